/*
 * Each tick an after-image appends one record of its owner's state to a queue and, once the delay
 * has passed, plays back the oldest one. initWithOwner() must run first, as doLogic() removes an
 * object without an owner. A played record sets place, frame and height; one taken at an attack
 * frame's start also runs the hit test, which leads through doKeyFrameLogicTo() to the target's
 * reaction and damage.
 */
#include "game/Game/SceneObject/GameShadowObject.h"

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/SceneObject/AttackGeometry.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SoulObject.h"

namespace tw {

namespace {

// Must match the number of values replay() inserts per tick and the indexes it reads back.
constexpr size_t kRecord = 6;
// The fighters' depth band when a frame names none.
constexpr int32_t kDepthBand = 36;

SceneObject* asFighter(GameObject* o) {
    return o && o->objCategory() == GameObject::kCategoryScene ? dynamic_cast<SceneObject*>(o) : nullptr;
}

int32_t frameValue(const GameObject* o, int32_t kind) {
    const AniPlayer* p = o->getAniPlayer();
    return p ? p->getCurFrameValue(kind) : 0;
}

}  // namespace

GameShadowObject* GameShadowObject::create() {
    return engine::createWith<GameShadowObject>([](GameShadowObject* o) { return o->init(); });
}

GameShadowObject::~GameShadowObject() = default;

void GameShadowObject::initAfterCreate() { objCategory_ = kCategoryAfterImage; }
void GameShadowObject::updateScreenPosition() {}
void GameShadowObject::initObjectData() {}

// The figure is built on the first call that has an owner; a later call leaves it as it is and
// only takes the new owner, times and properties.
void GameShadowObject::initWithOwner(GameObject* owner, int32_t liveTime, int32_t delay) {
    if (!aniPlayer_ && owner) {
        const AniPlayer* op = owner->getAniPlayer();
        const int action = op ? op->curAction() : owner->actionID();
        aniPlayer_ = AniPlayer::create(CompactFrameID(0, owner->animationID(), static_cast<unsigned int>(action < 0 ? 0 : action)),
                                       engine::Vec2::ZERO);
        if (aniPlayer_) {
            animationID_ = owner->animationID();
            addChild(aniPlayer_);
            setPosition(Tools::ConvertPointToGL(mapPos_));
            setFaceDirection(owner->faceDirection());
            aniPlayer_->setColor(engine::Color3B(0, 0, 0));
            aniPlayer_->setOpacity(kOpacity);
            aniPlayer_->silent_ = true;
        }
    }
    owner_ = owner;
    liveTime_ = liveTime;
    delay_ = delay;
    if (owner) properties_ = owner->properties();
}

void GameShadowObject::postRemoval() {
    // One tick can ask twice, for an expired life and for a missing owner; the flag lets only the
    // first request post.
    if (removalPosted_) return;
    removalPosted_ = true;
    // Removed from its parent at the end of the scheduler step.
    engine::RefPtr<GameShadowObject> self(this);
    Tools::pushFunctionToEngineThread([self] { self->removeFromParentAndCleanup(true); });
}

void GameShadowObject::doCheckLiveTimeLogic() {
    if (SoulObject* soul = ObjectWorld::get().getSoulObject())
        if (soul->isMerged()) lived_ = liveTime_;
    // The count is compared before it grows: with a liveTime_ of 10, calls one to ten pass with
    // lived_ at 0 to 9 and the eleventh posts the removal. A merged soul puts the count at the
    // limit, so this very call posts.
    if (lived_++ >= liveTime_) postRemoval();
}

void GameShadowObject::doLogic() {
    if (removalPosted_) return;
    doCheckLiveTimeLogic();
    // Without its owner there is nothing to replay.
    if (!owner_) {
        postRemoval();
        return;
    }
    replay();
}

void GameShadowObject::replay() {
    GameObject* owner = owner_.get();
    ++frameCounter_;
    const AniPlayer* op = owner->getAniPlayer();
    history_.insert(history_.end(), {owner->mapPos().x, owner->mapPos().y, float(op ? op->curAction() : owner->actionID()),
                                     float(op ? op->curFrameIndex() : 0), owner->heightOffset(),
                                     owner->isAttackFrameStart() ? 1.0f : 0.0f});
    // With a delay of 6, ticks 1 to 6 only record. Tick 7 adds the seventh record and plays the
    // first; from then on each tick adds one and removes one, so six records, or 36 floats, stay
    // queued between ticks.
    if (frameCounter_ <= delay_ || history_.size() < kRecord) return;
    float r[kRecord];
    for (size_t k = 0; k < kRecord; ++k) r[k] = history_[k];
    history_.erase(history_.begin(), history_.begin() + kRecord);
    mapPos_ = engine::Vec2(r[0], r[1]);
    if (aniPlayer_) {
        aniPlayer_->setActionAtFrame(static_cast<int>(r[2]), static_cast<int>(r[3]), AniPlayer::kFrozen);
        aniPlayer_->setPosition(0, -r[4]);
    }
    heightOffset_ = r[4];
    const engine::Vec2 origin = ObjectWorld::get().getViewOrigin();
    const engine::Vec2 gl = Tools::ConvertPointToGL(mapPos_);
    setPosition(gl.x - origin.x, gl.y + origin.y);
    // Behind an object standing on the same spot.
    setLocalZOrder(static_cast<int32_t>(mapPos_.y - 1.0f));
    // Facing and target groups are read from the owner as it is now; they are not in the record
    // and so are not delayed.
    setFaceDirection(owner->faceDirection());
    setTargetGroups(owner->targetGroups());
    if (r[5] == 0.0f || !aniPlayer_) return;

    const engine::Rect attack = getAttackBox();
    const std::vector<GameObject*>& objects = GameObjectManager::instance().getActorObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i];
        if (o->groupID() == -1) continue;
        bool targeted = false;
        for (GameObjGroupID g : targetGroups_) targeted = targeted || g == o->groupID();
        if (!targeted || !aniPlayer_->hasCurFrameFlags()) continue;
        const engine::Rect body = o->getBodyBox();
        isAttackHitTo(o);
        if (o != this && o->isVisible() && isInAttackDepth(o) && Tools::isIntersectsRect(body, attack))
            doKeyFrameLogicTo(o);
    }
}

bool GameShadowObject::isInAttackDepth(GameObject* target) { return isInFrameDepth(this, target, kDepthBand, false); }

void GameShadowObject::doKeyFrameLogicTo(GameObject* target) {
    // The fighters' own miss test (nothing airborne misses); a miss shows
    // nothing.
    if (isMiss(target)) return;
    SceneObject* fighter = asFighter(target);
    const int32_t reaction = aniPlayer_ ? aniPlayer_->getCurFrameAttr1() : 0;
    if (fighter && reaction != 0 && frameValue(target, 7) == 0 && frameValue(target, 6) == 0 &&
        !fighter->isFloating()) {
        // Reactions 1, 2 and 3 choose a group; another non-zero value changes no group but still
        // calls onHurt().
        const char* group = reaction == 3 ? "hurt_floating" : reaction == 2 ? "hurt2" : reaction == 1 ? "hurt1" : nullptr;
        if (group) fighter->getCurAIMachine().changeGroup(group);
        fighter->onHurt();
    }
    // Damage does not depend on the reaction: a target that is floating or is no SceneObject skips
    // the block above and can still be damaged here.
    if (getCurFrameHitFlag() == 1) addAttackEffectAndMakeDamage(target);
}

}  // namespace tw

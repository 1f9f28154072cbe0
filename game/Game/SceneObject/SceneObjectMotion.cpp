// A fighter in the air, its death and the hero's level-up.

#include <algorithm>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/SceneObject/ControlFieldObject.h"
#include "game/Game/SceneObject/FighterData.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw {

namespace {

// Moves a fighter through the air, takes it through death and raises the hero's level. launch sets
// the speeds and updateAirborne integrates them on each call into heightOffset_ and moveDelta_,
// where height is negative in the air and a value above 0 means the ground was reached. checkDying
// starts the death group once the body is down, and checkDeathEnd waits for that animation before
// it hands out drops or reports the hero's death. doCheckLevelUpLogic is independent of these but
// also waits until the hero stands on the ground.
constexpr int32_t kActionFall = 2;
constexpr int32_t kActionRise = 3;
constexpr int32_t kActionLaunched = 4;
constexpr int32_t kActionRelaunched = 5;

void playAction(SceneObject& o, int32_t action) {
    o.setActionID(action);
    if (!o.getAniPlayer()) return;
    // Assigned rather than or-ed, so a kFinished left by the previous action is cleared and
    // actionFinished does not fire at once.
    o.getAniPlayer()->playFlags_ = AniPlayer::kHold;
    o.getAniPlayer()->setAction(action);
}

bool actionFinished(const SceneObject& o) {
    return o.getAniPlayer() && (o.getAniPlayer()->playFlags_ & AniPlayer::kFinished) != 0;
}

}  // namespace

void SceneObject::launch(bool floating, int32_t up, int32_t side) {
    if (!(hasBuffer(special::kFreeze) && hasBuffer(special::kPetrify)))
        playAction(*this, isFloating_ ? kActionRelaunched : kActionLaunched);
    // Changed only after the action above is picked, since that choice depends on whether the
    // fighter was already floating.
    isFloating_ = floating;
    // A negative up lifts at once: -10 gives -17. A positive one slams down and bounces: 8 gives
    // 136, the first step stops at height 1, and the next call turns about 136.5 into roughly
    // -11.4.
    if (up > 0) up = static_cast<int32_t>(float(up) * 10);
    floatSpeedY_ = float(up) * 1.7f;
    floatAccelY_ = 0;
    // Added to the speed left from earlier hits, so repeated launches build up or cancel out.
    hitSpeedX_ += float(side) * 1.5f;
}

void SceneObject::updateAirborne() {
    ObjectWorld& world = ObjectWorld::get();
    // One step of the flight; the edges of the map and of a camera lock
    // send it back.
    auto fly = [this, &world](bool shake) {
        const engine::Rect b = getBodyBox();
        // The cap at 1 leaves the body just past the ground, which the next call recognises as a
        // landing by testing for a height above 0.
        heightOffset_ = std::min(heightOffset_ + floatSpeedY_, 1.0f);
        floatSpeedY_ += floatAccelY_ + 0.5f;
        // The pull itself grows with each step, so a long flight falls ever faster.
        floatAccelY_ += 0.12f;
        const float L = b.origin.x + moveDelta_.x + hitSpeedX_;
        const float R = b.origin.x + b.size.width + moveDelta_.x + hitSpeedX_;
        bool reverse = L < 0 || R > world.getMapSize().width;
        if (!reverse && world.getLockMode() != 0) {
            const engine::Rect lock = world.getLockRect();
            reverse = L < lock.origin.x || R > lock.origin.x + lock.size.width;
        }
        // The edge test includes this tick's move, so the push is turned round before it is
        // applied. A step already in moveDelta_ is not reversed.
        if (reverse) {
            if (shake && std::abs(hitSpeedX_) > 2) world.shakeScreen(4, 0, 4);
            hitSpeedX_ = -hitSpeedX_;
        }
        moveDelta_.x += hitSpeedX_;
    };
    const float speed = aniPlayer_ ? aniPlayer_->getSpeed() : 1.0f;
    const int32_t hold = aniPlayer_ ? aniPlayer_->getFrameDelayOffset() : 0;
    if (isFloating_) {
        if (heightOffset_ > 0) {
            heightOffset_ = 0;
            const float v = floatSpeedY_;
            // A landing slower than 25 ends the flight. A faster one bounces with a twelfth of its
            // speed and a third of its sideways push: 60 goes back up at 5.
            if (v > -25 && v < 25) {
                floatSpeedY_ = floatAccelY_ = hitSpeedX_ = 0;
                isFloating_ = false;
                getCurAIMachine().changeGroup("land");
            } else {
                floatSpeedY_ = v / -12;
                floatAccelY_ = 0;
                hitSpeedX_ /= 3;
                if (!hasBuffer(special::kFreeze)) playAction(*this, kActionRise);
            }
        }
        // Below normal animation speed the flight advances only on a frame's first tick, so it
        // slows down along with the animation.
        bool moves = speed >= 1 ? hold == 0 : (aniPlayer_ && aniPlayer_->getFrameTime() == 0 && hold == 0);
        if (hasBuffer(special::kFreeze)) moves = true;
        // Tested after freeze so that petrify wins: a frozen body keeps flying, while a petrified
        // one hangs still even if it is also frozen.
        if (hasBuffer(special::kPetrify)) moves = false;
        // Floating is tested again because the landing above may just have ended it.
        if (moves && isFloating_) fly(true);
        if (isFloating_ && !hasBuffer(special::kFreeze) && actionFinished(*this))
            playAction(*this, floatSpeedY_ >= 0 ? kActionFall : kActionRise);
    }
    if (isJumping_) {
        if (heightOffset_ > 0) {
            isJumping_ = false;
            heightOffset_ = floatSpeedY_ = floatAccelY_ = hitSpeedX_ = 0;
            return;
        }
        // Only a frame carrying a jump value of 0 holds the jump; a frame
        // without one lets it fly on, so a jump always comes down.
        if (speed < 1 || hold != 0 || !aniPlayer_) return;
        if (aniPlayer_->hasCurFrameValue(12) && aniPlayer_->getCurFrameValue(12) == 0) return;
        fly(false);
    }
}

void SceneObject::checkDying() {
    if (getObjPropertyValue(kHP) > 0) {
        // Health above 0 rearms the once-per-death flag, so a revived hero can die again.
        heroDeathHandled_ = false;
        return;
    }
    ObjectWorld& world = ObjectWorld::get();
    if (curAIMachine_ == 1) {
        if (world.hasSoulObject()) world.soulStopMerge();
        switchAIMachine(0);
    }
    setObjPropertyValue(kHP, 0);
    // A floating body gets its death group only after it has landed, and the name test keeps later
    // calls from restarting the animation.
    if (!isFloating_ && getCurAIMachine().getCurGroupName() != "die1" && !hasBuffer(special::kFreeze))
        getCurAIMachine().changeGroup("die1");
}

void SceneObject::checkDeathEnd(bool dropAtOnce) {
    ObjectWorld& world = ObjectWorld::get();
    const bool dieFinished = getCurAIMachine().getCurGroupName() == "die1" && aniPlayer_ &&
                             (aniPlayer_->playFlags_ & AniPlayer::kFinished) &&
                             !(aniPlayer_->playFlags_ & AniPlayer::kFrozen) && isVisible();
    if (isHero()) {
        // Once per death: the offer would otherwise come every frame the
        // hero lies there.
        if (dieFinished && !heroDeathHandled_ && world.onHeroDead(this)) {
            heroDeathHandled_ = true;
            endAllBuffers();
        }
        return;
    }
    const int32_t id = static_cast<int32_t>(objDataID_.raw());
    if (monsterRank_ == kRankBoss && getObjPropertyValue(kHP) <= 0 && objDataID_.valid() && world.isBossID(id)) {
        // Counted before this boss's id is removed below, so 1 means it is the last one. Fighters
        // of rank 0 and 1 then only lose their health here; their own checks carry out the death.
        if (world.getBossCount() == 1) {
            for (GameObject* o : GameObjectManager::instance().getActorObjects()) {
                if (o->objCategory() != kCategoryScene) continue;
                auto* fighter = static_cast<SceneObject*>(o);
                if (fighter->monsterRank_ == 0 || fighter->monsterRank_ == 1) fighter->setObjPropertyValue(kHP, 0);
            }
            world.startLevelEndEffect();
        }
        world.removeBossID(id);
    }
    // Boss bookkeeping above does not wait for the animation, but drops, hiding and the field's
    // enemy count do unless dropAtOnce is set.
    if (!(dropAtOnce || dieFinished)) return;
    for (const auto& good : dropGoods_) createDropGoodTempObj(good, this);
    setHidden(true);
    if (ControlFieldObject* field = controlField_.get()) field->decreaseEnemyCount();
}

void SceneObject::doCheckLevelUpLogic() {
    if (!isHero()) return;
    ObjectWorld& world = ObjectWorld::get();
    // One call grants at most one level, and the experience is not reduced here. A hero off the
    // ground levels up on a later call.
    if (world.getHeroInfo(heroinfo::kExperience) < getObjPropertyValue(kExperienceThreshold) || heightOffset_ != 0)
        return;
    // The level is kept both as an object property and in the hero info, so both must rise
    // together, ahead of the property refresh.
    setObjPropertyValue(kLevel, getObjPropertyValue(kLevel) + 1);
    world.changeHeroInfo(heroinfo::kSkillPoints, 1, true);
    world.changeHeroInfo(heroinfo::kLevel, 1, true);
    refreshHeroProperty(false, true, true);
    SoundManager::instance().playSound(SoundManager::kRefine);
    const std::vector<int>& effect =
        fighterdata::pairCell(tables::kConfig, tables::config::kRow, tables::config::kLevelUpEffect);
    fighterdata::spawnOneShotEffect(effect[0], effect[1], mapPos_, 0, static_cast<int32_t>(mapPos_.y) + 1,
                                    [] { screen::setHudSkillLight(true); });
    screen::setHubSkillLight(true);
    // A new level can make a level reward claimable.
    screen::setHubAwardLight(GoodsManager::instance().hasReceivableReward());
}

}  // namespace tw

// What a fighter's own animation does to the fighter: steps, jumps,
// after-image attackers, shake, the endure glow, self buffers, bullets and
// slow motion; and the black after-image a cancelled skill leaves.

#include <cstdint>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/SceneObject/Bullet.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/GameShadowObject.h"
#include "game/Game/SceneObject/MapHolder.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"

namespace tw {

namespace {

// Turns the values stored on the current animation frame into actions of the fighter.
// doAniFrameEventLogic reads the frame on each tick: most events fire on its first tick, while the
// glow is worked out every time so that the outline copy keeps up with the body.
// setEndureEffectVisible makes that copy when first needed and mirrors the body's frame onto it.
// addHeroCancelSkillEffect is separate and leaves a frozen black ghost that fades out.
const engine::Color3B kInvulnerableGlow(255, 0, 0);
const engine::Color3B kArmourGlow(255, 215, 0);

}  // namespace

void SceneObject::doAniFrameEventLogic() {
    AniPlayer* p = aniPlayer_;
    if (!p) return;
    ObjectWorld& world = ObjectWorld::get();
    const int action = p->curAction(), frame = p->curFrameIndex();
    auto has = [&](int kind) { return p->hasFrameValue(action, frame, kind); };
    // A missing value reads as 0, so events for which 0 is meaningful test has() instead.
    auto val = [&](int kind) { return p->hasFrameValue(action, frame, kind) ? p->getFrameValue(action, frame, kind) : 0; };
    // Events act on the frame's first tick: a held frame acts once.
    const bool start = p->getFrameTime() == 0.0f;

    const int32_t step = p->getFrameAttr(3, action, frame);
    // Steps are stored for a fighter facing right: a step of 5 gives -5 when faceDirection_ is 0.
    if (start && step != 0) moveDelta_.x = float(faceDirection_ == 0 ? -step : step);

    // Negative speed goes up. A value of -10 becomes -17, while a positive one is scaled by 10
    // first, so 2 becomes 34. A value of 0 starts no jump; updateAirborne uses it to hold one.
    if (start && val(12) != 0) {
        isJumping_ = true;
        int32_t v = val(12);
        if (v > 0) v = static_cast<int32_t>(float(v) * 10);
        floatSpeedY_ = float(v) * 1.7f;
        floatAccelY_ = 0;
    }

    if (start && has(14)) {
        GameShadowObject* shadow = GameShadowObject::create();
        shadow->initAfterCreate();
        shadow->initWithOwner(this, val(14), has(16) ? val(16) : GameShadowObject::kDefaultDelay);
        if (has(15)) shadow->damagePercent_ = val(15);
        // This tick runs inside the actors' visit: it joins them at the end
        // of the scheduler step, held until then.
        engine::RefPtr<GameShadowObject> held(shadow);
        Tools::pushFunctionToEngineThread([held] {
            if (engine::Node* actors = GameObjectManager::instance().getActorsNode()) actors->addChild(held.get());
            else dropUnplaced(held.get());
        });
    }

    // Value 11 alone triggers the shake; 9 and 10 fall back to 0 when absent.
    if (start && has(11)) world.shakeScreen(val(9), val(10), val(11));

    const bool armour = has(7) || hasBuffer(special::kSuperArmour) || (isHero() && world.isSoulEndure());
    // Value 6 of at least 1 wins over any armour and glows red. A 6 stored as 0 still lets armour
    // glow gold, and a 7 stored as 0 with no buffer or soul endure hides the copy.
    if (!has(6) && !armour) {
        setEndureEffectVisible(false, engine::Color3B::WHITE);
    } else if (val(6) >= 1) {
        setEndureEffectVisible(true, kInvulnerableGlow);
    } else if (val(7) >= 1 || hasBuffer(special::kSuperArmour) || (isHero() && world.isSoulEndure())) {
        setEndureEffectVisible(true, kArmourGlow);
    } else {
        setEndureEffectVisible(false, engine::Color3B::WHITE);
    }

    if (start && has(19)) addBuffer(loadSpecialData(val(19)), 0);

    if (start && has(2)) Bullet::fire(val(2), this);

    // The value is a percentage: 50 passes 0.5.
    if (start && has(4)) world.setSlowMotion(float(val(4)) / 100, 1);
}

void SceneObject::setEndureEffectVisible(bool show, const engine::Color3B& colour) {
    if (!show) {
        if (endureEffect_) endureEffect_->setVisible(false);
        return;
    }
    if (!endureEffect_) createEndureEffect();
    // createEndureEffect may leave the copy null, for example when the scene has no outline
    // effect.
    if (!endureEffect_ || !aniPlayer_) return;
    if (endureEffect_->getColor() != colour) endureEffect_->setColor(colour);
    endureEffect_->setVisible(true);
    // The copy is frozen and does not advance by itself, so it needs the body's action and frame
    // on every call.
    endureEffect_->setActionAtFrame(aniPlayer_->curAction(), aniPlayer_->curFrameIndex(),
                                    endureEffect_->playFlags_ | AniPlayer::kFrozen);
    endureEffect_->setFlipX(aniPlayer_->isFlipX());
    // The copy hangs on the object, not on the body's player, so it has to be raised separately: a
    // height of -50 puts it at +50.
    endureEffect_->setPosition(0, -heightOffset_);
}

void SceneObject::addHeroCancelSkillEffect() {
    // A negative id must stop here, because it is cast to unsigned below.
    if (!aniPlayer_ || animationID_ < 0) return;
    GameObjectManager& manager = GameObjectManager::instance();
    GameObjectManager::AniRef ref;
    ref.aniId.setValue(static_cast<unsigned int>(animationID_));
    const int action = aniPlayer_->curAction(), frame = aniPlayer_->curFrameIndex();
    GameObject* ghost = manager.createGameObject(ref, IDBase<unsigned int>(static_cast<unsigned int>(action)),
                                                 AniPlayer::kFrozen, 0);
    if (AniPlayer* p = ghost->getAniPlayer()) p->setActionAtFrame(action, frame, AniPlayer::kFrozen);
    ghost->setPosition(getPosition());
    ghost->setMapPos(mapPos_);
    ghost->setHeightOffset(heightOffset_);
    // Behind the object on the same spot.
    ghost->setFixedZOrder(static_cast<int32_t>(mapPos_.y - 1));
    ghost->setLocalZOrder(ghost->fixedZOrder());
    // Colour and opacity must cascade, or the black tint and the fade would not reach the ghost's
    // child sprites.
    ghost->setCascadeOpacityEnabled(true);
    ghost->setCascadeColorEnabled(true);
    ghost->setColor(engine::Color3B::BLACK);
    ghost->setFaceDirection(faceDirection_);
    ghost->runAction(engine::Sequence::create(engine::FadeOut::create(2.0f), engine::CallFuncN::create([](engine::Node* n) {
        GameObjectManager::instance().postRemoveFromScene(static_cast<GameObject*>(n));
    })));
    manager.postAddToScene(ghost);
}

}  // namespace tw

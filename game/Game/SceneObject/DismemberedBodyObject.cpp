/*
 * Flies a small sprite across the map: it spins, falls, bounces and, once it lands slowly enough,
 * fades out and leaves the scene. A part comes from the pool or is built new, initAfterCreate
 * hangs the sprite in a holder, initFloatingMotion gives the speeds and doLogic moves it on by a
 * tick. The object follows the map position while the holder carries the spin and the height. A
 * negative heightOffset_ is above the ground.
 */
#include "game/Game/SceneObject/DismemberedBodyObject.h"

#include <algorithm>
#include <typeinfo>

#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "game/Base/tools/ObjectPool.h"
#include "game/Base/tools/Tools.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

using BodyPartPool = ObjectPool<DismemberedBodyObject>;

DismemberedBodyObject::DismemberedBodyObject() = default;
DismemberedBodyObject::~DismemberedBodyObject() = default;

DismemberedBodyObject* DismemberedBodyObject::create() {
    return BodyPartPool::instance().takeOrMake([](DismemberedBodyObject* o) { return o->init(); }, [] {
        return engine::createWith<DismemberedBodyObject>([](DismemberedBodyObject* o) { return o->init(); });
    });
}

bool DismemberedBodyObject::keptForReuse() {
    // A subclass would be handed out as a plain part.
    if (typeid(*this) != typeid(DismemberedBodyObject) || !BodyPartPool::exists()) return false;
    makeParts();
    // It keeps no level image alive, and its next throw starts upright.
    partSprite_->setTexture(nullptr);
    holder_->stopAllActions();
    holder_->setRotation(0);
    holder_->setPosition(engine::Vec2::ZERO);
    resetToNew();
    // The fields of this class are cleared by hand, so a new one needs its own line here. The hit
    // speeds matter most: initFloatingMotion adds to them, and a reused part would inherit its
    // last throw.
    flying_ = false;
    floatSpeedY_ = floatAccelY_ = hitSpeedX_ = hitSpeedY_ = 0;
    return BodyPartPool::instance().keep(this);
}

// Builds only what is missing, so it can be called from several places in any order, and a reused
// part keeps its nodes and actions.
void DismemberedBodyObject::makeParts() {
    if (!partSprite_) partSprite_ = engine::Sprite::create();
    if (!holder_) {
        holder_ = engine::Node::create();
        holder_->setCascadeOpacityEnabled(true);
        holder_->setCascadeColorEnabled(true);
    }
    if (!fadeAway_) {
        // The removal waits for the queue so that no action step takes the
        // part out of the tree; the post holds the part until it runs.
        fadeAway_ = engine::Sequence::create(
            engine::Spawn::create(engine::FadeOut::create(1.5f), engine::TintTo::create(1.5f, 0, 0, 0)),
            engine::CallFunc::create([this] {
                Tools::pushFunctionToEngineThread(this, [this] { removeFromParentAndCleanup(true); });
            }));
    }
    if (!hold_) hold_ = engine::DelayTime::create(0.1f);
}

void DismemberedBodyObject::holdBriefly() {
    makeParts();
    stopAction(hold_.get());  // one run at a time
    runAction(hold_.get());
}

void DismemberedBodyObject::onExit() { engine::Node::onExit(); }

void DismemberedBodyObject::initAfterCreate() {
    makeParts();
    // A reused part may still have its nodes in place, and a node that has a parent must not be
    // added again.
    if (!partSprite_->getParent()) holder_->addChild(partSprite_.get());
    if (!holder_->getParent()) addChild(holder_.get());
    // The fade runs on the object itself and reaches the sprite only if both this node and the
    // holder pass opacity and colour on.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    objCategory_ = kCategoryBodyPart;
}

void DismemberedBodyObject::initFloatingMotion(bool flying, int32_t up, int32_t dx, int32_t dy) {
    flying_ = flying;
    // Positive speeds point down, so a positive value drives the part into the ground for a hard
    // bounce: 3 becomes a speed of 45. A negative value throws it upwards.
    if (up >= 1) up = static_cast<int32_t>(static_cast<float>(up) * 10.0f);
    floatSpeedY_ = static_cast<float>(up) * 1.5f;
    floatAccelY_ = 0;
    hitSpeedX_ += static_cast<float>(dx) * 1.5f;
    hitSpeedY_ += static_cast<float>(dy) * 1.5f;
}

// The flight adds this tick's travel to moveDelta_, which is cleared last so that it does not pile
// up from tick to tick.
void DismemberedBodyObject::doLogic() {
    doFloatingLogic();
    updateScreenPosition();
    resetMoveDelta();
}

engine::Rect DismemberedBodyObject::pieceBox() const {
    return engine::Rect(mapPos_.x - 3, mapPos_.y + heightOffset_ - 3, 6, 6);
}

void DismemberedBodyObject::doFloatingLogic() {
    if (!flying_) return;
    holder_->setRotation(holder_->getRotation() + 15.0f);
    // The height is capped at 1 when it moves, so above 0 means the ground was reached in the tick
    // before.
    if (heightOffset_ > 0) {
        if (floatSpeedY_ > -25 && floatSpeedY_ < 25) {
            flying_ = false;
            heightOffset_ = 0;
            floatSpeedY_ = floatAccelY_ = hitSpeedX_ = hitSpeedY_ = 0;
            // The same action object serves each fade, so an earlier run is stopped before it
            // starts again.
            stopAction(fadeAway_.get());
            runAction(fadeAway_.get());
        } else {
            heightOffset_ = 0;
            // The negative divisor turns the fall into a weaker climb: 35 becomes -5.
            floatSpeedY_ /= -7.0f;
            floatAccelY_ = 0;
            hitSpeedX_ /= 3.0f;
            hitSpeedY_ /= 2.1f;
        }
    }
    const engine::Rect box = pieceBox();
    heightOffset_ = std::min(heightOffset_ + floatSpeedY_, 1.0f);
    // The pull itself grows by 0.05 a tick, so a long fall speeds up more and more; a bounce sets
    // that growth back to 0.
    floatSpeedY_ += floatAccelY_ + 0.5f;
    floatAccelY_ += 0.05f;

    ObjectWorld& world = ObjectWorld::get();
    const float left = box.origin.x + moveDelta_.x + hitSpeedX_;
    // The map's edges turn the part round at full speed, while the edges of a locked camera area
    // leave a third of it: 9 becomes -3.
    if (left < 0) {
        hitSpeedX_ = -hitSpeedX_;
    } else {
        const float right = box.origin.x + box.size.width + moveDelta_.x + hitSpeedX_;
        if (right > world.getMapSize().width) {
            hitSpeedX_ = -hitSpeedX_;
        } else if (world.getLockMode() != 0) {
            const engine::Rect lock = world.getLockRect();
            if (left < lock.origin.x || right > lock.origin.x + lock.size.width) hitSpeedX_ /= -3.0f;
        }
    }
    moveDelta_.x += hitSpeedX_;
    moveDelta_.y += hitSpeedY_;
}

void DismemberedBodyObject::updateScreenPosition() {
    moveOnMap(pieceBox());
    if (holder_) holder_->setPosition(0, -heightOffset_);
}

}  // namespace tw

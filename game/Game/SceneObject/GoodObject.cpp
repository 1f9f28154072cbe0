/*
 * Runs the drops on the ground, taking them from a pool and giving them back to it. After
 * create(), setMoney() or setLinkedGood() decides what the object holds and how high it rests, and
 * initFloatingMotion() may throw it. doLogic() then moves it, places it, and fits label and shadow
 * to the new height before it looks for the hero. heightOffset_ ties these steps together: the
 * flight writes it, the visuals follow it, and copper is credited only when it equals the resting
 * height. keptForReuse() has to undo all of this, as the next drop may get the same object.
 */
#include "game/Game/SceneObject/GoodObject.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/2d/particles/ParticleSystemQuad.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/label/Label.h"
#include "game/Base/tools/ObjectPool.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/SceneObject/FighterData.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Wiki/WikiMarkup.h"

namespace tw {

namespace groundgoods {

constexpr int32_t kCopperCollectedText = 92;
constexpr int kTextSize = 20;
constexpr float kLabelSize = 18;
constexpr int kOutline = 1;
// A good's name in UTF-8 bytes: sixteen CJK characters.
constexpr size_t kLongestName = 48;
constexpr int kGlowZ = 100;

// The glows of goods objects kept for reuse.
struct GlowTag {};
using GlowPool = ObjectPool<engine::ParticleSystemQuad, GlowTag>;

// Returns null when the particle system cannot be made; both callers then go on without a glow.
engine::ParticleSystemQuad* makeGlow() {
    engine::ParticleSystemQuad* glow = engine::ParticleSystemQuad::create(GoodObject::kGlowFile);
    if (!glow) return nullptr;
    glow->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
    glow->setCascadeOpacityEnabled(true);
    glow->setCascadeColorEnabled(true);
    return glow;
}

}  // namespace groundgoods


using GroundGoodsPool = ObjectPool<GoodObject>;

GoodObject::GoodObject() = default;

GoodObject* GoodObject::create() {
    return GroundGoodsPool::instance().takeOrMake([](GoodObject* o) { return o->init(); }, [] {
        return engine::createWith<GoodObject>([](GoodObject* o) { return o->init(); });
    });
}

bool GoodObject::keptForReuse() {
    // A subclass would be handed out as a plain goods object.
    if (typeid(*this) != typeid(GoodObject) || !GroundGoodsPool::exists()) return false;
    // What the destructors would do: out of the lists, no schedules,
    // listeners or children left.
    if (GameObjectManager::exists()) GameObjectManager::instance().forgetObject(this);
    // The glow is a child and would go with the other children in resetToNew(), so it is retained
    // first. That reference passes to the pool, or is released again if the pool refuses it.
    if (glow_ && groundgoods::GlowPool::exists()) {
        glow_->retain();
        if (!groundgoods::GlowPool::instance().keep(glow_)) glow_->release();
    }
    resetToNew();
    linkedGood_.reset();
    flying_ = false;
    floatSpeedY_ = floatAccelY_ = hitSpeedX_ = hitSpeedY_ = 0;
    liftOffset_ = labelOffset_ = 0;
    money_ = 0;
    // Both are plain pointers to children that are gone by now. Left set, they would keep
    // updateShadow() and setLinkedGood() from making new ones for the next drop.
    shadow_ = nullptr;  // was a child
    glow_ = nullptr;    // was a child
    if (nameLabel_) nameLabel_->setPosition(engine::Vec2::ZERO);
    return GroundGoodsPool::instance().keep(this);
}

void GoodObject::reserve(size_t count) {
    GroundGoodsPool::instance().reserve(count, [](GoodObject* o) { o->makeParts(); });
}

// Each part is made only if it is missing, so repeated calls cost little and a label that could
// not be made is tried again.
void GoodObject::makeParts() {
    if (!grow_) grow_ = engine::ScaleTo::create(0.1f, 1.0f);
    if (!nameLabel_) {
        // Made with its outline: a plain atlas first would be made and
        // thrown away at once.
        const engine::TTFConfig config(kLabelFont, int(groundgoods::kLabelSize), engine::GlyphCollection::DYNAMIC,
                                       nullptr, false, groundgoods::kOutline);
        nameLabel_ = engine::Label::createWithTTF(config, "", engine::TextHAlignment::LEFT);
        if (nameLabel_) {
            nameLabel_->enableOutline(engine::Color4B(0, 0, 0, 255), groundgoods::kOutline);
            nameLabel_->reserveString(groundgoods::kLongestName);
        }
    }
}

void GoodObject::reserveGlows(size_t count) {
    groundgoods::GlowPool& pool = groundgoods::GlowPool::instance();
    while (pool.size() < count) {
        engine::ParticleSystemQuad* glow = groundgoods::makeGlow();
        if (!glow) return;
        glow->retain();
        // A refused or failed glow ends the loop; the pool would not grow, and the size test above
        // would stay true for ever.
        if (!pool.keep(glow)) {
            glow->release();
            return;
        }
    }
}

void GoodObject::growIn() {
    makeParts();
    stopAction(grow_.get());  // one run at a time
    runAction(grow_.get());
}

GoodObject::~GoodObject() = default;

// Leaving the scene lets go of the good, so code that needs it must take its own shared pointer
// before the object is removed.
void GoodObject::onExit() {
    linkedGood_.reset();
    engine::Node::onExit();
}

void GoodObject::initAfterCreate() {
    // An animationID_ of -1 means there is no figure to make. The category below is set either
    // way.
    if (!aniPlayer_ && animationID_ != -1) {
        setCascadeOpacityEnabled(true);
        aniPlayer_ = AniPlayer::create(CompactFrameID(0, animationID_, static_cast<unsigned int>(actionID_)),
                                       engine::Vec2::ZERO);
        if (aniPlayer_) {
            addChild(aniPlayer_);
            setPosition(Tools::ConvertPointToGL(mapPos_));
            setFaceDirection(hasStateFlags(kFaceLeftFlag) ? 0 : 1);
        }
    }
    objCategory_ = kGoodsState;
}

// ------------------------------------------------------------ content

void GoodObject::setMoney(int32_t amount) {
    money_ = amount;
    liftOffset_ = getBodyBox().size.height * 0.5f;
}

void GoodObject::setLinkedGood(std::shared_ptr<BaseGood> good) {
    linkedGood_ = std::move(good);
    makeParts();
    // A kept object still holds its label, but the label lost its parent in the reset. The test
    // adds it again in that case and avoids a second addChild() when a good is set twice.
    if (nameLabel_ && !nameLabel_->getParent()) {
        // Shown from the next tick on, once it stands under the icon.
        nameLabel_->setVisible(false);
        addChild(nameLabel_.get());
    }
    if (nameLabel_ && linkedGood_) {
        // The colour is packed as red, green, blue from the high byte down: 0xFF8000 gives 255,
        // 128, 0.
        const int rgb = linkedGood_->getQualityColor();
        nameLabel_->setColor(engine::Color3B(uint8_t((rgb >> 16) & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t(rgb & 0xFF)));
        nameLabel_->setString(linkedGood_->getName());
    }
    if (aniPlayer_) aniPlayer_->setScale(0.7f);
    // The 0.7 repeats the icon's scale set just above, so the two must change together. A body box
    // 50 high gives 50 * 0.7 * 0.5 = 17.5 for both offsets.
    liftOffset_ = labelOffset_ = getBodyBox().size.height * 0.7f * 0.5f;
    // A good without a quality counts as 0 and gets no glow. A glow already shown stays as it is,
    // colour included.
    if (glow_ || !linkedGood_ || linkedGood_->getType() != BaseGood::eEquipment ||
        linkedGood_->getPropertyOr(BaseGood::kQuality, 0) < 1)
        return;
    // A glow a kept goods object showed starts again: its file is not read
    // and parsed for every drop.
    engine::RefPtr<engine::ParticleSystemQuad> glow;
    if (engine::ParticleSystemQuad* kept = groundgoods::GlowPool::instance().take()) {
        glow = kept;
        kept->release();  // the pool's reference, now glow's
        glow->resetSystem();
    } else {
        glow = groundgoods::makeGlow();
        if (!glow) return;
    }
    // glow_ owns nothing. The local reference keeps the glow alive until addChild() below gives it
    // to this node.
    glow_ = glow.get();
    glow_->setPosition(engine::Vec2::ZERO);
    glow_->setStartColor(Tools::getColor4FFromRGB(linkedGood_->getQualityColor()));
    addChild(glow_, groundgoods::kGlowZ);
}

void GoodObject::initFloatingMotion(bool flying, int32_t up, int32_t dx, int32_t dy) {
    if (flying_) return;
    flying_ = flying;
    // An up of 3 becomes 30 and then a speed of 51, downwards; an up of -10 skips the factor and
    // gives -17, upwards.
    if (up >= 1) up = static_cast<int32_t>(static_cast<float>(up) * 10.0f);
    floatSpeedY_ = static_cast<float>(up) * 1.7f;
    floatAccelY_ = 0;
    hitSpeedX_ += static_cast<float>(dx) * 1.5f;
    hitSpeedY_ += static_cast<float>(dy) * 1.5f;
}

void GoodObject::removeFromGameObjManager() {
    GameObjectManager& manager = GameObjectManager::instance();
    // Out of the list now: a second pick-up in this frame must not find it.
    manager.forgetObject(this);
    manager.postRemoveGoodObject(this);
}

// ------------------------------------------------------------ the tick

void GoodObject::doLogic() {
    doFloatingLogic();
    updateScreenPosition();
    resetMoveDelta();
    updateNameLabel();
    updateShadow();
    doCheckHeroAndAddMoneyLogic();
    updateAniSpeed();
}

void GoodObject::doFloatingLogic() {
    if (!flying_) {
        if (aniPlayer_) aniPlayer_->setRotation(0);
        // Assigned afresh on each tick at rest, which is what lets the copper check compare the
        // two values exactly. An object with neither copper nor a good keeps its height.
        if (money_ >= 1 || linkedGood_) heightOffset_ = -liftOffset_;
        return;
    }
    if (aniPlayer_) aniPlayer_->setRotation(aniPlayer_->getRotation() + 15.0f);
    // A height above 0 means the last step passed the ground. A fall speed of 35 bounces back at
    // 35 / -7 = -5, with the sideways speed cut to a third; a speed between -25 and 25 ends the
    // flight.
    if (heightOffset_ > 0) {
        if (floatSpeedY_ > -25 && floatSpeedY_ < 25) {
            flying_ = false;
            heightOffset_ = 0;
            floatSpeedY_ = floatAccelY_ = hitSpeedX_ = hitSpeedY_ = 0;
        } else {
            heightOffset_ = 0;
            floatSpeedY_ /= -7.0f;
            floatAccelY_ = 0;
            hitSpeedX_ /= 3.0f;
            hitSpeedY_ /= 2.1f;
        }
    }
    // Held frames hold the flight; under slow motion it moves only as its
    // animation enters a new frame.
    if (aniPlayer_) {
        if (aniPlayer_->getSpeed() >= 1.0f) {
            if (aniPlayer_->getFrameDelayOffset() != 0) return;
        } else if (aniPlayer_->getFrameTime() != 0.0f || aniPlayer_->getFrameDelayOffset() != 0) {
            return;
        }
    }
    const engine::Rect body = getBodyBox();
    // The cap of 1 limits how far a fast fall sinks but still leaves a height above 0, the sign of
    // a landing for the next tick. From -3 at speed 10 the height becomes 1, not 7.
    heightOffset_ = std::min(heightOffset_ + floatSpeedY_, 1.0f);
    // The speed takes the old acceleration before that grows, so from 0 the speed gains 0.5, then
    // 0.62, then 0.74 per step.
    floatSpeedY_ += floatAccelY_ + 0.5f;
    floatAccelY_ += 0.12f;

    ObjectWorld& world = ObjectWorld::get();
    // The edges are tested where this step would take them. The map's border turns the sideways
    // speed round in full; the lock rectangle turns it round at a third, so 9 becomes -3.
    const float left = body.origin.x + moveDelta_.x + hitSpeedX_;
    if (left < 0) {
        hitSpeedX_ = -hitSpeedX_;
    } else {
        const float right = body.origin.x + body.size.width + moveDelta_.x + hitSpeedX_;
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

void GoodObject::updateScreenPosition() {
    GameObject::updateScreenPosition();
    // The glow is placed in the node's own coordinates, where y grows upwards: a height of -20
    // puts it at 20.
    if (glow_) glow_->setPosition(0, -heightOffset_);
}

void GoodObject::updateNameLabel() {
    if (!nameLabel_) return;
    nameLabel_->setVisible(true);
    // At rest a good's height is -liftOffset_, and setLinkedGood() gave both offsets the same
    // value, so the label comes to y 0, the node's own origin. In flight it rises with the icon.
    nameLabel_->setPositionY(-heightOffset_ - labelOffset_);
}

void GoodObject::updateShadow() {
    // Made on the first tick that needs it; if that fails, the next tick tries again.
    if (!shadow_) {
        const std::vector<int>& pair = fighterdata::pairCell(tables::kConfig, tables::config::kRow, tables::config::kShadow);
        shadow_ = AniPlayer::create(CompactFrameID(0, pair[0], static_cast<unsigned int>(pair[1])), engine::Vec2::ZERO);
        if (!shadow_) return;
        addChild(shadow_, -1);
    }
    const engine::Rect b = getBodyBox();
    // The body box is in map coordinates, so mapPos_.x is taken off to get an offset inside this
    // node.
    shadow_->setPositionX(b.origin.x + b.size.width * 0.5f - mapPos_.x);
    const float w = b.size.width;
    float scale;
    if (flying_) {
        // A body 74 wide has a shadow of scale 1 at height 0 and 0.5 at -250. From -500 on it
        // stays at 0.01, as the formula would reach zero and then turn negative.
        scale = heightOffset_ <= -500 ? 0.01f : w * (heightOffset_ / 500 + 1) / 74;
    } else {
        const float d = (b.origin.y + b.size.height) - mapPos_.y;
        // At rest the gap between the body's lower edge and the ground point takes the place of
        // the height, shrinking to the minimum over 300 instead of 500.
        scale = d >= 0 ? w / 74 : (d <= -300 ? 0.01f : w * (d / 300 + 1) / 74);
    }
    shadow_->setScale(scale);
}

void GoodObject::doCheckHeroAndAddMoneyLogic() {
    if (money_ == 0 || heightOffset_ != -liftOffset_) return;
    ObjectWorld& world = ObjectWorld::get();
    GameObject* hero = world.getHero();
    if (!hero) return;
    const engine::Vec2 at = mapPos_, h = hero->mapPos();
    const engine::Rect contact(at.x - 20, at.y - 20, 40, 40);
    const float dx = h.x - at.x, dy = h.y - at.y;
    // Within 100 points (10000 is the square) the heap covers a third of the remaining way per
    // tick: from 90 away it moves 30.
    if (dx * dx + dy * dy < 10000) moveDelta_ = engine::Vec2(dx / 3, dy / 3);
    // Edges included.
    if (!(h.x >= contact.origin.x && h.x <= contact.origin.x + contact.size.width && h.y >= contact.origin.y &&
          h.y <= contact.origin.y + contact.size.height))
        return;
    const int32_t amount = money_;
    world.changeHeroInfo(heroinfo::kCopper, amount, true);
    // The post holds the heap; the text goes over the hero in play then.
    Tools::pushFunctionToEngineThread(this, [this, amount] {
        // Nothing after the removal reads a member: the amount is a captured copy and
        // showTextOverHero() is static.
        removeFromParent();
        auto* fighter = ObjectWorld::installed() ? dynamic_cast<SceneObject*>(ObjectWorld::get().getHero()) : nullptr;
        if (!fighter) return;
        const std::string text =
            GameDataManager::instance().getConfigString(groundgoods::kCopperCollectedText) + Tools::toString(amount);
        showTextOverHero(fighter, text);
    });
}

void GoodObject::showTextOverHero(SceneObject* hero, const std::string& text) {
    const std::string markup = makeWikiText(text, groundgoods::kTextSize, kWikiYellow, true, 0, false);
    const float height = hero->getBodyBox().size.height;
    // The callback captures the height by value and not the hero, so it does not depend on the
    // hero when it runs.
    hero->addEffectWiki(markup, [height](engine::Node* holder, engine::Node* line) {
        if (!line) return;
        line->setPositionY(height);
        // The line is the holder's child: a handle, not a hold, or the two
        // would keep each other alive.
        engine::WeakRef<engine::Node> gone(holder);
        line->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveBy::create(1.0f, engine::Vec2(0, 50)), engine::FadeOut::create(1.0f)),
            engine::CallFunc::create([gone] {
                if (engine::Node* h = gone.get()) h->removeFromParent();
            })));
    });
}

void GoodObject::updateAniSpeed() {
    if (!aniPlayer_) return;
    ObjectWorld& world = ObjectWorld::get();
    const int32_t mode = world.getSlowMotionMode();
    // In other modes the player's speed settings stay as they were last set.
    if (!(mode == 0 || (mode == 1 && actorKind_ == 4))) return;
    const float factor = world.getMoveScale();
    if (factor == 1.0f) {
        aniPlayer_->ownSpeedEnabled_ = false;
    } else {
        aniPlayer_->ownSpeedEnabled_ = true;
        aniPlayer_->ownSpeed_ = factor;
    }
}

}  // namespace tw

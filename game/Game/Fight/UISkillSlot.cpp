/*
 * Builds a skill button out of stacked child nodes and refreshes them from the slot's skill when
 * it is visited. Touches go only into the key records: the press callback marks the key held, and
 * the two touch-end overrides release it through one shared path. Icon removals and picture
 * switches are queued for a later step, so an icon can still be a child after the slot has let go
 * of it, and the icon methods allow for that.
 */
#include "game/Game/Fight/UISkillSlot.h"

#include "engine/2d/ProgressTimer.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/Skill/SkillManager.h"

namespace tw {

namespace {

constexpr int32_t kSlotKeyPress = 1;
constexpr int32_t kSlotKeyRelease = 2;
constexpr float kPressedScale = 0.8f;

// Takes a node off its parent on the next scheduler step, keeping it alive
// until then.
void removeLater(engine::Node* node) {
    Tools::pushFunctionToEngineThread(node, [node] { node->removeFromParent(); });
}

}  // namespace

UISkillSlot::UISkillSlot(int form, int element, int key) : UIButtonFEdit(form, element), keyIndex_(key) {}

UISkillSlot* UISkillSlot::create(int form, int element, int key) {
    return engine::createWith<UISkillSlot>(
        [](UISkillSlot* slot) {
            if (!slot->initSlot()) return false;
            slot->initCooldown();
            slot->initKeyState();
            slot->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            return true;
        },
        form, element, key);
}

bool UISkillSlot::initSlot() {
    face_ = AniPlayerUINode::create(formId_, elementId_, false);
    if (face_) {
        face_->setContentSize(getContentSize());
        face_->setPosition(centre_);
        addChild(face_);
    }
    createTouchListener(false, true, false, 0);
    setTouchFlags(true, false, false, false);
    setVisible(true);
    return true;
}

void UISkillSlot::initCooldown() {
    if (engine::Sprite* sweep = engine::Sprite::create(kCooldownImage)) {
        cooldownTimer_ = engine::ProgressTimer::create(sweep);
        cooldownTimer_->setType(engine::ProgressTimer::Type::RADIAL);
        cooldownTimer_->setReverseDirection(true);
        cooldownTimer_->setPosition(centre_);
        addChild(cooldownTimer_, 3);
    }
    readyEffect_ = AniPlayerUINode::create(kEffectForm, kEffectElement, true);
    if (readyEffect_) {
        readyEffect_->setPosition(centre_);
        readyEffect_->setVisible(false);
        addChild(readyEffect_, 4);
    }
    mpShortMask_ = engine::Sprite::create(kCooldownImage);
    if (mpShortMask_) {
        mpShortMask_->setPosition(centre_);
        mpShortMask_->setVisible(false);
        addChild(mpShortMask_, 5);
    }
}

void UISkillSlot::initKeyState() {
    setVisible(true);
    // A slot with a negative key gets no press callback, so keyHeld_ stays false and releaseKey
    // does nothing for it.
    if (keyIndex_ < 0) return;
    setTouchDownCallback([this](engine::Ref*) {
        KeyStateManager::instance().setTouchState(keyIndex_, kSlotKeyPress);
        keyHeld_ = true;
    });
}

void UISkillSlot::releaseKey() {
    // Only a press made through this slot is released, and only once; the keyboard writes the same
    // key records, and a stray release here would end its hold.
    if (!keyHeld_) return;
    keyHeld_ = false;
    KeyStateManager::instance().setTouchState(keyIndex_, kSlotKeyRelease);
}

void UISkillSlot::onButtonTouchEnded(engine::Touch* touch, engine::Event* event) {
    UIButtonFEdit::onButtonTouchEnded(touch, event);
    releaseKey();
}

void UISkillSlot::onButtonTouchCancelled(engine::Touch* touch, engine::Event* event) {
    UIButtonFEdit::onButtonTouchCancelled(touch, event);
    pressed_ = false;
    releaseKey();
}

void UISkillSlot::setSkillIcon(AniPlayerUINode* icon) {
    // The new icon must not be null, since it is used at once. The old one stays a child until its
    // queued removal runs.
    if (icon_) removeLater(icon_);
    icon_ = icon;
    icon_->setPosition(centre_);
    addChild(icon_, 1);
}

void UISkillSlot::switchIconLater(const CompactFrameID& record) {
    if (!icon_) return;
    // The queued step may run after either node is gone; weak references let it notice that.
    engine::WeakRef<AniPlayerUINode> icon(icon_);
    engine::WeakRef<UISkillSlot> slot(this);
    Tools::pushFunctionToEngineThread([icon, slot, record] {
        // An icon taken off or replaced meanwhile is left as it is.
        AniPlayerUINode* shown = icon.get();
        UISkillSlot* self = slot.get();
        if (!shown || !self || self->icon_ != shown) return;
        if (shown->getAnimationId() != record.animationId) shown->switchAnimation(record);
    });
}

void UISkillSlot::uninstallIcon() {
    if (!icon_) return;
    // Hidden now because the removal waits in the queue. The reference in spareIcon_ keeps the
    // icon alive once it has left the slot.
    icon_->setVisible(false);
    removeLater(icon_);
    spareIcon_ = icon_;
    icon_ = nullptr;
}

AniPlayerUINode* UISkillSlot::takeSpareIcon(int animationId, int action) {
    AniPlayerUINode* spare = spareIcon_.get();
    // A spare that still has a parent has its removal pending; put back now, it would be taken off
    // again by that step.
    if (!spare || spare->getParent() || spare->getAnimationId() != animationId || spare->getAction() != action ||
        (spare->getPlayer() && !spare->getPlayer()->runningLights().empty()))
        return nullptr;
    engine::RefPtr<AniPlayerUINode> held = std::move(spareIcon_);
    spare->setVisible(true);
    setSkillIcon(spare);
    return spare;
}

void UISkillSlot::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    UIButtonFEdit::visit(renderer, parentTransform, parentFlags);
    if (!showCooldown_) return;
    refreshCooldown();
    if (cooldownTimer_) cooldownTimer_->setPercentage(cooldownPercent_);
    // The call also updates the mask, so it comes before the other early returns. While MP is
    // short the scale is left as it is.
    if (!checkMpShort()) return;
    if (!face_ || !isListenerEnabled() || face_->isLoop()) return;
    setScale(isPressed() ? kPressedScale : 1.0f);
}

void UISkillSlot::refreshCooldown() {
    // Keys count from 1 and skill slots from 0, so key 0 and negative keys have no skill.
    std::shared_ptr<Skill> skill = keyIndex_ >= 1 ? SkillManager::instance().getSlotSkill(keyIndex_ - 1) : nullptr;
    if (!skill) {
        cooldownPercent_ = 0;
        if (mpShortMask_) mpShortMask_->setVisible(false);
        return;
    }
    const int32_t length = skill->getCooldown(), left = skill->getCooldownCounter();
    // Whole percent, rounded down: 50 left of 300 is 16.67 and gives 16. Testing length for 0 also
    // avoids a division by zero.
    cooldownPercent_ = length == 0 || left == 0 ? 0.0f : static_cast<float>(static_cast<int32_t>(float(left) / float(length) * 100));
    if (readyEffect_) {
        const int32_t window = skill->getWindowLength();
        // The same rounding decides here: 1 left of 200 is 0.5 percent, becomes 0 and counts as
        // closed.
        const bool open = window != 0 && static_cast<int32_t>(float(skill->getWindowCounter()) / float(window) * 100) > 0;
        readyEffect_->setVisible(open);
    }
}

bool UISkillSlot::checkMpShort() {
    std::shared_ptr<Skill> skill = keyIndex_ >= 1 ? SkillManager::instance().getSlotSkill(keyIndex_ - 1) : nullptr;
    // No skill or no mask image counts as enough MP, so visit goes on to the press scaling.
    if (!skill || !mpShortMask_) return true;
    const bool enough = skill->getManaCost() <= SkillWorld::heroMP();
    mpShortMask_->setVisible(!enough);
    return enough;
}

}  // namespace tw

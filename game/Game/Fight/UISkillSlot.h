#pragma once

#include <cstdint>

#include "engine/base/RefPtr.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIButton.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

namespace tw {

class AniPlayerUINode;

// A skill button of the fight HUD: the form element's animation as its
// face, the installed skill icon above it, a radial cooldown sweep, an
// effect while a follow-up window lasts and a mask while the hero lacks the
// skill's MP. A press writes its key into the key records, which the hero's
// AI reads to cast the skill of slot key - 1; the slot never starts a skill
// itself. The skill screen uses it with key -1 and the cooldown display off.
class UISkillSlot : public UIButtonFEdit {
public:
    static constexpr const char* kCooldownImage = "CD1.png";
    static constexpr int kEffectForm = 14;
    static constexpr int kEffectElement = 30;

    static UISkillSlot* create(int form, int element, int key);

    // Replaces the icon; the old one leaves on the next scheduler step, so a
    // slot can change icons while the HUD is drawn.
    void setSkillIcon(AniPlayerUINode* icon);
    void uninstallIcon();
    AniPlayerUINode* getSkillIcon() const { return icon_; }
    // The icon shown switched to another skill's picture on the next
    // scheduler step: one icon, never two drawn together.
    void switchIconLater(const CompactFrameID& record);
    // The icon taken off last, shown again when the skill comes back as it
    // was (the companion's merge empties the slots for its time); null when
    // it was of another animation or action, is still on the slot or has a
    // running light that its removal stopped.
    AniPlayerUINode* takeSpareIcon(int animationId, int action);

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using engine::Node::visit;

    // Releases the key on every end of the touch that pressed it: on the
    // slot, off it or cancelled.
    void onButtonTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onButtonTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    int32_t getKeyIndex() const { return keyIndex_; }
    float getCooldownPercent() const { return cooldownPercent_; }
    void setShowCooldown(bool show) { showCooldown_ = show; }
    bool isShowingCooldown() const { return showCooldown_; }
    AniPlayerUINode* getFace() const { return face_; }
    AniPlayerUINode* getReadyEffect() const { return readyEffect_; }
    engine::ProgressTimer* getCooldownTimer() const { return cooldownTimer_; }
    engine::Sprite* getMpShortMask() const { return mpShortMask_; }

protected:
    friend struct engine::Creator;
    UISkillSlot(int form, int element, int key);

    bool initSlot();
    void initCooldown();
    void initKeyState();
    void refreshCooldown();
    // Hides the mask when the hero has the skill's MP; false when it lacks it.
    bool checkMpShort();
    void releaseKey();

    // Children of the slot: they live as long as it does.
    AniPlayerUINode* face_ = nullptr;
    AniPlayerUINode* icon_ = nullptr;
    engine::RefPtr<AniPlayerUINode> spareIcon_;  // off the slot once its removal has run
    AniPlayerUINode* readyEffect_ = nullptr;
    engine::ProgressTimer* cooldownTimer_ = nullptr;
    engine::Sprite* mpShortMask_ = nullptr;
    float cooldownPercent_ = 0;
    int32_t keyIndex_ = -1;
    bool showCooldown_ = true;
    // This slot's press holds the key until the touch ends.
    bool keyHeld_ = false;
};

}  // namespace tw

#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Fight/FightKeyboard.h"
#include "game/Game/Fight/UISkillSlot.h"

namespace engine {
class Action;
class Label;
struct Creator;
}  // namespace engine

namespace tw {

class AniUIButton;
class PopupLayer;
class ProgressBarUIButton;
class ProgressMultBarUIButton;
class SceneObject;
class SoulObject;
class StringUIButton;
class UIJoyStick;

// The fight HUD (tag 1): a level's joystick, skill pad, hero panel, combo,
// timer and boss bar, the soul fighter's controls, the bag and skill
// shortcuts and the way out of the level. Every widget comes from UI form 14
// (form 30 for the second hero's controls). It copies the game's values into
// its widgets every frame and never writes them back; its controls reach the
// hero only through the key and joystick records.
class GUIfightLayer : public TWUILayer {
public:
    static constexpr int kForm = 14;
    static constexpr int kSecondHeroForm = 30;
    enum Element : int {
        kHpBar = 1,
        kExpBar = 2,
        kHpFrame = 3,
        kPortrait = 4,
        kPortraitBadge = 5,
        kBossHpBar = 6,
        kBossFrame = 7,
        kBossPortrait = 10,
        kComboBack = 11,
        kSpecialButton = 18,
        kSpecialSlot = 19,
        kSlotKey4 = 20,
        kSlotKey3 = 21,
        kSlotKey2 = 22,
        kSlotKey1 = 23,
        kSwapButton = 24,
        kSoulFrameB = 25,
        kEnergyBar = 26,
        kSoulFrameC = 27,
        kSoulFrameA = 28,
        kSpecialMark = 29,
        kEnergyHint = 31,
        kComboFrame = 32,
        kComboBar = 33,
        kSoulButton = 34,
        kLevelCaption = 35,
        kSoulGlow = 36,
        kLevelLabel = 38,
        kSoulPortrait = 39,
        kFightValueCaption = 41,
        kFightValueLabel = 42,
        kJoystick = 43,
        kExitButton = 44,
        kDirectionArrow = 45,
        kHours = 46,
        kMinutes = 47,
        kSeconds = 48,
        kPortraitGlow = 49,
        kBossCount = 50,
        kFloorText = 51,
        kPackageHintA = 52,
        kSkillHintA = 53,
        kSkillHintB = 54,
        kPackageHintB = 55,
        kPackageButton = 56,
        kSkillButton = 57,
    };
    enum SecondHeroElement : int {
        kSecondSpecialButton = 1,
        kSecondSpecialSlot = 2,
        kBeadBase = 3,
    };
    static constexpr int kBeadCount = 5;
    // Bead n (1 to 5) is this element of form 30.
    static constexpr int kBeadElements[kBeadCount] = {4, 5, 8, 6, 7};
    // Actions of a bead's animation: appearing (once), resting (looping),
    // vanishing (once).
    enum BeadAction : int { kBeadAppear = 31, kBeadRest = 32, kBeadVanish = 33 };
    // Face actions of the first hero's special button, key-9 slot and mark:
    // normal and transformed.
    enum FaceAction : int {
        kButtonTransformed = 5,
        kSlotNormal = 6,
        kButtonNormal = 7,
        kSlotTransformed = 8,
        kMarkNormal = 14,
        kMarkStart = 15,
        kMarkTransformed = 16,
    };
    // The combo's back: the bump (once) and its glow after it.
    enum ComboAction : int { kComboBump = 0, kComboGlow = 1 };
    static constexpr int kKeyRecords = 13;
    static constexpr int kOpaque = 255, kBehindHero = 190;
    static constexpr float kSwapSeconds = 0.1f;
    static constexpr float kBossBlinkSeconds = 1.0f;
    static constexpr const char* kExitQuestion = "是否退出游戏？";
    static constexpr const char* kExitYes = "是";
    static constexpr const char* kExitNo = "否";
    enum ExitPopupTag : int { kExitYesTag = 0, kExitNoTag = 1 };

    // The elements of form 14 (or of form 30) the HUD reads; what the
    // checker asks of the data.
    static const std::vector<int>& usedElements(int form);

    static GUIfightLayer* create(engine::Touch::DispatchMode mode);
    ~GUIfightLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using engine::Node::visit;
    void doLogic() override;
    void onKeyPressed(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

    // The game's switches (through the screen table's HUD hooks).
    void setSkillLight(bool on);
    void setPackagetVisibel(bool on);
    void setExitButtonVisible(bool on);

    // Moves slot i to home j, then lets the swap button act again.
    void createSkillAction(int i, int j);
    void setSkillPageFirst();
    void setSkillPageSecond();

    // Shows the boss bar bound to the boss; null changes nothing.
    void setBossObject(SceneObject* boss);
    void initBossHp(int layers);
    // Blinks, then hides the boss bar and forgets the boss.
    void runBossHpVisibleFalseAction();
    // Starts the level timer's display; (0, 0, 0) is a level without one.
    void initTimer(const engine::Vec3& time);
    void updateTimer(float delta);

    // What the player sees, for tests and the gallery.
    const engine::Vector<UISkillSlot*>& getSkillSlots() const { return skillSlots_; }
    const std::vector<engine::Vec2>& getSlotHomes() const { return slotHomes_; }
    UIJoyStick* getJoyStick() const { return joyStick_; }
    AniUIButton* getSwapButton() const { return swapButton_; }
    AniUIButton* getSpecialButton() const { return specialButton_; }
    UISkillSlot* getSpecialSlot() const { return specialSlot_; }
    AniUIButton* getSpecialMark() const { return specialMark_; }
    AniUIButton* getEnergyHint() const { return energyHint_; }
    ProgressBarUIButton* getHpBar() const { return hpBar_; }
    ProgressBarUIButton* getExpBar() const { return expBar_; }
    ProgressBarUIButton* getEnergyBar() const { return energyBar_; }
    ProgressBarUIButton* getSoulBar() const { return soulBar_; }
    ProgressBarUIButton* getComboBar() const { return comboBar_; }
    ProgressMultBarUIButton* getBossHpBar() const { return bossHpBar_; }
    AniUIButton* getBossPortrait() const { return bossPortrait_; }
    AniUIButton* getBossFrame() const { return bossFrame_; }
    engine::Label* getBossCountLabel() const { return bossCountLabel_; }
    SceneObject* getBossObject() const { return bossObject_.get(); }
    bool isBossHiding() const { return bossHiding_; }
    AniUIButton* getComboBack() const { return comboBack_; }
    engine::Label* getComboLabel() const { return comboLabel_; }
    engine::Node* getComboNode() const { return comboNode_; }
    AniUIButton* getSoulPortrait() const { return soulPortrait_; }
    AniUIButton* getSoulFrame(int k) const { return k == 0 ? soulFrameA_ : k == 1 ? soulFrameB_ : soulFrameC_; }
    AniUIButton* getSoulButton() const { return soulButton_; }
    AniUIButton* getSoulGlow() const { return soulGlow_; }
    AniUIButton* getBeadBase() const { return beadBase_; }
    // Bead n, 1 to 5; null for another n or a hero without beads.
    AniUIButton* getBead(int n) const { return n >= 1 && n <= kBeadCount ? beads_[n - 1] : nullptr; }
    int getBeadsShown() const { return beadsShown_; }
    AniUIButton* getExitButton() const { return exitButton_; }
    AniUIButton* getPackageButton() const { return packageButton_; }
    AniUIButton* getPackageHint(int k) const { return k == 0 ? packageHintA_ : packageHintB_; }
    AniUIButton* getSkillButton() const { return skillButton_; }
    AniUIButton* getSkillHint(int k) const { return k == 0 ? skillHintA_ : skillHintB_; }
    AniUIButton* getDirectionArrow() const { return directionArrow_; }
    engine::Label* getLevelLabel() const { return levelLabel_; }
    engine::Label* getHeroInfoLabel() const { return heroInfoLabel_; }
    engine::Label* getTimerLabel(int k) const { return k == 0 ? hourLabel_ : k == 1 ? minuteLabel_ : secondLabel_; }
    StringUIButton* getFloorText() const { return floorText_; }
    int getSkillPage() const { return skillPage_; }
    bool isSwapReady() const { return swapReady_; }

protected:
    friend struct engine::Creator;
    explicit GUIfightLayer(engine::Touch::DispatchMode mode);

private:
    // ---- building ----
    void initJoystick();
    void initHeroPanel();
    void initHeroHp();
    void initHeroInfo();
    void initShenJiang();
    void initLingHou();
    void initKeyBoard();
    void initCombo();
    void initSkillIcons();
    void initButtons();
    void initKeyboardListener();
    // A display-only animated button of the element, added at its z.
    AniUIButton* addAniNode(int form, int element, bool loop);
    // The soul companion's portrait, in the companion's own picture.
    AniUIButton* addSoulPortrait();
    ProgressBarUIButton* addBar(int element, const char* image, int front, int trailing);
    // The key-0 button of the hero's form: held down while a touch that
    // pressed it lasts.
    AniUIButton* addSpecialButton(int form, int element);
    UISkillSlot* addSlot(int form, int element, int key);
    void swapRows();
    void setSkillPage(int page);
    void showExitPopup();
    void onExitPopupButton(engine::Node* button);
    void pressSoulButton();

    // ---- every frame ----
    void updateBars();
    void updateBossBar(SceneObject* boss);
    void updateButtonOpacity();
    void updateSkillIcons();
    void updateCombo();
    void bumpCombo(int count);
    void updateHeroMode();
    void layoutShenJiangSoul();
    // The two forms outside the soul merge; the special slot's faces turn
    // with the form.
    void layoutShenJiangForm(bool transformed);
    void layoutLingHouSoul();
    void layoutLingHouNormal();
    void updateBeads();
    void showBead(int n);
    void hideBead(int n);
    void checkBead(int n);
    void updateSoulButtons();
    void updateDirectionArrow();
    void showFloorText();
    void checkTimerWarning();
    void setTimerTexts();
    // The boss bar and its parts go, the boss is forgotten.
    void hideBossBar();
    // Scales a head icon larger than the portrait's frame into it, once it
    // has been drawn.
    void fitBossPortrait();
    // Loads the latest struck boss's portrait (posted by setBossObject).
    void showBossPortrait();
    SoulObject* soul() const;

    FightKeyboard keyboard_;
    engine::Vector<UISkillSlot*> skillSlots_;
    std::vector<engine::Vec2> slotHomes_;
    // The boss can leave the level before the HUD.
    engine::WeakRef<SceneObject> bossObject_;
    uint32_t bossBarDataId_ = 0;
    // A boss is bound (it may have been freed since).
    bool bossBound_ = false;
    bool fitBossPortrait_ = false;
    // The portrait the posted load takes: the latest boss's, however many
    // were struck in the step.
    int32_t portraitSource_ = 0, portraitAnimation_ = -1, portraitAction_ = -1;
    bool portraitPosted_ = false;
    // Children of the HUD: they live as long as it does.
    UIJoyStick* joyStick_ = nullptr;
    engine::Label* levelLabel_ = nullptr;
    engine::Label* heroInfoLabel_ = nullptr;
    AniUIButton* swapButton_ = nullptr;
    AniUIButton* specialButton_ = nullptr;
    AniUIButton* energyHint_ = nullptr;
    UISkillSlot* specialSlot_ = nullptr;
    AniUIButton* bossFrame_ = nullptr;
    AniUIButton* bossPortrait_ = nullptr;
    engine::Label* bossCountLabel_ = nullptr;
    ProgressBarUIButton* hpBar_ = nullptr;
    ProgressBarUIButton* expBar_ = nullptr;
    ProgressMultBarUIButton* bossHpBar_ = nullptr;
    ProgressBarUIButton* energyBar_ = nullptr;
    bool bossHiding_ = false;
    ProgressBarUIButton* comboBar_ = nullptr;
    AniUIButton* comboBack_ = nullptr;
    AniUIButton* comboFrame_ = nullptr;
    engine::Label* comboLabel_ = nullptr;
    engine::Node* comboNode_ = nullptr;
    engine::Vec2 comboHome_;
    engine::RefPtr<engine::Action> comboBumpAction_;  // the bump from comboHome_, run again on each count
    AniUIButton* specialMark_ = nullptr;
    AniUIButton* exitButton_ = nullptr;
    engine::WeakRef<PopupLayer> exitPopup_;  // the open leave question, a child
    AniUIButton* packageHintA_ = nullptr;
    AniUIButton* packageHintB_ = nullptr;
    AniUIButton* packageButton_ = nullptr;
    AniUIButton* skillHintA_ = nullptr;
    AniUIButton* skillHintB_ = nullptr;
    AniUIButton* skillButton_ = nullptr;
    AniUIButton* directionArrow_ = nullptr;
    ProgressBarUIButton* soulBar_ = nullptr;
    AniUIButton* soulPortrait_ = nullptr;
    AniUIButton* soulFrameA_ = nullptr;
    AniUIButton* soulFrameB_ = nullptr;
    AniUIButton* soulFrameC_ = nullptr;
    int32_t shownCombo_ = 0;
    int32_t skillPage_ = 0;
    bool swapReady_ = true;
    bool floorShown_ = false;
    StringUIButton* floorText_ = nullptr;
    AniUIButton* soulButton_ = nullptr;
    AniUIButton* soulGlow_ = nullptr;
    AniUIButton* beadBase_ = nullptr;
    AniUIButton* beads_[kBeadCount] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    engine::Label* hourLabel_ = nullptr;
    engine::Label* minuteLabel_ = nullptr;
    engine::Label* secondLabel_ = nullptr;
    engine::Vec3 timeShown_;
    bool timerRunning_ = false;
    int32_t beadTarget_ = 0;
    int32_t beadsShown_ = 0;
};

}  // namespace tw

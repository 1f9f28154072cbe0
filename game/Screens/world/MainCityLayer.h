#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/WeakRef.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Fight/FightKeyboard.h"

namespace engine {
class Label;
class LayerColor;
struct Creator;
}  // namespace engine

namespace tw {

class AniUIButton;
class ProgressBarUIButton;
class StringUIButton;
class TWUIManageLayer;
class UIButton;
class UIJoyStick;
class dynamicButtonManagement;

// The hub (tag 6) over the town: the walking joystick, the hero panel
// (portrait, level, experience, copper, ingots, fight value), the feature
// buttons that open the hub's screens, the foldable bar of growth buttons,
// two quick purchases and the highlights of a claimable reward, unspent
// skill points, goods in the unlimited storage and the store. Every widget
// comes from UI form 31. While it is on the stage the game reaches it
// through the screen table's hub hooks. W, A, S and D steer the stick too;
// the back key opens the exit box. While a screen above it has the focus a
// dark veil lies over the town and every widget of the hub.
class MainCityLayer : public TWUILayer {
public:
    static constexpr int kForm = 31;
    static constexpr int kWidgetCount = 76;
    // The fight HUD's joystick element gives the stick its place and size.
    static constexpr int kStickForm = 14;
    static constexpr int kStickElement = 43;
    // The start role of a hero chosen on the hero selection: only then are
    // the soul cards on the bar.
    static constexpr int32_t kChosenRole = 100;
    enum Element : int {
        kBarToggle = 1,
        kRewardPlate = 2,
        kUnlimitedPlate = 4,
        kStore = 10,
        kAwardGlow = 13,
        kSoulCardLabel = 17,
        kLevelChallenge = 24,
        kStrengthen = 25,
        kGodFight = 26,
        kSkillGlow = 27,
        kSkills = 28,
        kInlay = 29,
        kRewards = 30,
        kSoulCards = 31,
        kBarMarkA = 33,
        kUnlimitedMarkA = 34,
        kMissions = 35,
        kRefine = 36,
        kBag = 37,
        kXPBar = 43,
        kPanel = 44,
        kPortrait = 45,
        kQuickPurchase2 = 46,
        kPortraitFrame = 47,
        kQuickPurchase1 = 48,
        kIngots = 53,
        kCopper = 54,
        kLevelCaption = 55,
        kLevel = 57,
        kFightCaption = 60,
        kFightValue = 61,
        kOptions = 63,
        kXPText = 64,
        kOutfit = 65,
        kUnlimitedPackage = 67,
        kStorage = 68,
        kFirstGift = 69,
        kNewbieGift = 70,
        kPowerUp = 71,
        kBarMarkB = 72,
        kSkillBadge = 73,
        kUnlimitedMarkB = 74,
        // The store's mark and the reward's badge are both drawn from it.
        kBadge = 75,
    };
    // Configuration strings: the level and fight value captions, the
    // experience separator, the level cap, the unlimited storage reminder.
    static constexpr int kLevelCaptionText = 11, kFightCaptionText = 84, kXPSeparatorText = 85,
                         kLevelCapText = 24, kReminderTitleText = 2024, kReminderLineText = 2025;
    // System variables: the level challenge and the soul cards open at 1.
    static constexpr int kChallengeVariable = 86, kSoulCardVariable = 87;
    // The ingot pack quick purchase 1 buys in pack mode 1.
    static constexpr int32_t kQuickIngotPack = 5;
    static constexpr const char* kExperiencePayPoint = "ChaoZhiLiBao";
    static constexpr const char* kExperiencePackName = "5元经验礼包计费点";
    static constexpr const char* kXPWord = "经验值   ";

    // Every element the hub reads of form 31.
    static const std::vector<int>& usedElements();
    // The bar's slots and its managed widgets, in order (the same list).
    static std::vector<int> barElements(bool soulCards);

    static MainCityLayer* create(engine::Touch::DispatchMode mode);
    ~MainCityLayer() override;

    void onEnter() override;
    void onExit() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using TWUILayer::visit;
    void doLogic() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    void onKeyPressed(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

    // The unlimited package button and its three decorations.
    void setVeskVisible(bool visible);
    // Showing a highlight unfolds the bar first.
    void setAwardLightVisible(bool visible);
    void setSkillLight(bool visible);
    void unfoldFunctionButtons();

    void onJoyStickPress();
    void onJoyStickMove();
    void onJoyStickRelease();

    // What the player sees, for tests and the gallery; null before onEnter
    // or for an element the hub does not make.
    UIButton* getWidget(int element) const;
    dynamicButtonManagement* getFunctionBar() const { return functionBar_; }
    UIJoyStick* getJoyStick() const { return joyStick_; }
    ProgressBarUIButton* getXPBar() const { return heroXPBar_; }
    StringUIButton* getXPText() const { return xpText_; }
    engine::Label* getCopperLabel() const { return copperLabel_; }
    engine::Label* getIngotLabel() const { return ingotLabel_; }
    engine::Label* getFightValueLabel() const { return fightValueLabel_; }
    engine::Label* getLevelLabel() const { return levelLabel_; }
    AniUIButton* getStoreMark() const { return storeMark_; }
    // Shown while another screen has the focus.
    engine::LayerColor* getVeil() const { return veil_; }
    AniUIButton* getAwardLight(int i) const { return awardLights_[static_cast<size_t>(i)]; }
    AniUIButton* getSkillLight(int i) const { return skillLights_[static_cast<size_t>(i)]; }
    // The percentage the experience bar is led to.
    float getXPPercent() const { return xpPercent_; }

protected:
    friend struct engine::Creator;
    explicit MainCityLayer(engine::Touch::DispatchMode mode);

private:
    AniUIButton* addAniButton(int form, int element, bool listenerEnabled, bool loop, bool swallow);
    StringUIButton* addStringButton(int form, int element, const std::string& text, int colour, int fontSize);
    // "A": the element's button, still, at its z; "C": the builder's.
    AniUIButton* plainButton(int element, bool swallow);
    AniUIButton* builtButton(int element, bool listenerEnabled, bool swallow, bool loop);
    AniUIButton* keep(int element, AniUIButton* button);

    void initHeroPanel();
    void initFeatureWidgets(bool soulCards);
    void initFunctionBar(bool soulCards);
    void initJoyStick();
    void showUnlimitedReminder();
    void refreshHeroValues();
    // The text of the hero's experience, the bar's percentage kept; "" (and
    // nothing kept) without a hero.
    std::string experienceText();
    void refreshExperience();
    void setClick(int element, void (MainCityLayer::*action)());
    void open(TWUILayer* screen);

    void openBag();
    void openSkills();
    void openSoulCards();
    void openInlay();
    void openRefine();
    void openStrengthen();
    void openOptions();
    void openMissions();
    void openPowerUp();
    void openFirstGift();
    void openNewbieGift();
    void openStorage();
    void openUnlimitedPackage();
    void openOutfit();
    void openRewards();
    void openGodFight();
    void openStore();
    void startLevelChallenge();
    void quickPurchase1();
    void quickPurchase2();
    void onBackKey();

    bool skillLightOn_ = false;
    float xpPercent_ = 0;
    // Every widget below is a child of the layer and goes with it.
    dynamicButtonManagement* functionBar_ = nullptr;
    UIJoyStick* joyStick_ = nullptr;
    engine::WeakRef<TWUIManageLayer> uiManageLayer_;
    ProgressBarUIButton* heroXPBar_ = nullptr;
    AniUIButton* noLimitButton_ = nullptr;
    std::array<AniUIButton*, 3> noLimitMarks_{};
    std::array<AniUIButton*, 2> awardLights_{};
    std::array<AniUIButton*, 2> barMarks_{};
    std::array<AniUIButton*, 2> skillLights_{};
    engine::Label* copperLabel_ = nullptr;
    engine::Label* ingotLabel_ = nullptr;
    engine::Label* fightValueLabel_ = nullptr;
    engine::Label* levelLabel_ = nullptr;
    StringUIButton* xpText_ = nullptr;
    AniUIButton* storeMark_ = nullptr;
    engine::LayerColor* veil_ = nullptr;
    std::array<UIButton*, kWidgetCount> widgets_{};
    FightKeyboard keyboard_;
};

}  // namespace tw

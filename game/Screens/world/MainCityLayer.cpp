/*
 * Runs the hub screen: it builds the widgets of one form, keeps the hero's figures on them
 * current, and turns clicks into pushed screens or purchases and the stick and keys into steering.
 * The builders file widgets by element number in widgets_, from which click wiring and the
 * function bar pick them up, so widgets have to exist before either runs. onEnter builds
 * everything on the first entry only, but registers the hooks through which other screens reach
 * the hub on each entry. Whether the layer's touch is enabled serves as the sign that the hub is
 * the top screen; the veil, the direction keys and the back key go by it.
 */
#include "game/Screens/world/MainCityLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/2d/Layer.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Console.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/label/Label.h"
#include "game/Component/UI/DynamicButtonBar.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIJoyStick.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/ShopRecords.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Wiki/WikiMarkup.h"
#include "game/Screens/frontend/GUIOptionLayer.h"
#include "game/Screens/goods/GUIassignmentLayer.h"
#include "game/Screens/goods/GUIrewardLayer.h"

namespace tw {

namespace {

// Text colours are packed as red, green and blue bytes: 0xFCFF00 is red 252, green 255, blue 0.
constexpr int kHubWhite = 0xFFFFFF;
constexpr int kHubYellow = 0xFCFF00;
constexpr int kHubGreen = 0x0ED600;
constexpr int kCaptionSize = 28;
constexpr int kXPTextSize = 20;
// The experience bar: yellow over its picture, trailing quickly.
constexpr const char* kXPBarImage = "heroXP.png";
// The upper three bytes are those of kHubYellow, moved up by one byte. The literal is too large
// for a signed int, hence the suffix and the cast.
constexpr int kXPBarColour = static_cast<int>(0xFCFF0000u);
constexpr float kXPTrailSpeed = 5.0f;
// "This feature is not open yet" (configuration string 2023).
constexpr auto kNotOpenYet = static_cast<GameInfo::info>(33);
// The store in pack mode 1: the props pack first, whose pending action
// opens the store.
constexpr int32_t kPropsPackOffer = 5;
constexpr int32_t kOpenStoreAfterOffer = 3;
constexpr float kReminderDelay = 1.0f;
// Over every widget of the form and the stick; dark enough that the
// buttons a screen leaves uncovered no longer look as if they answered.
constexpr int kVeilZ = 100;
// 150 of 255 is an opacity of about 59 percent.
constexpr uint8_t kVeilOpacity = 150;
const engine::Size kBoxSize(400, 200);

// Brackets would end the box's text item early.
void show(engine::Node* node, bool visible) {
    // The builders give null for an element they cannot make, so callers may pass their results
    // and the stored members here untested.
    if (node) node->setVisible(visible);
}

}  // namespace

const std::vector<int>& MainCityLayer::usedElements() {
    static const std::vector<int> elements = [] {
        // Places of the form the hub leaves alone.
        static constexpr int kUnused[] = {0, 22, 41, 49, 50, 56, 58, 59, 62};
        std::vector<int> e;
        for (int i = 0; i < kWidgetCount; ++i)
            if (std::find(std::begin(kUnused), std::end(kUnused), i) == std::end(kUnused)) e.push_back(i);
        return e;
    }();
    return elements;
}

// The order of this list is the order of the bar's slots. Without soul cards their label and
// button are left out and what follows moves up two places: element 16 then has index 6 instead of
// 8.
std::vector<int> MainCityLayer::barElements(bool soulCards) {
    std::vector<int> e = {20, kStrengthen, 19, kRefine, 18, kInlay};
    if (soulCards) e.insert(e.end(), {kSoulCardLabel, kSoulCards});
    e.insert(e.end(), {16, kSkills, kSkillGlow, kSkillBadge, 15, kBarMarkA, kBag, kBarMarkB, kGodFight, 6, 5,
                       kStorage, kOptions, 12});
    return e;
}

MainCityLayer::MainCityLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {
    setTag(kTagHub);
    // The back key is the exit box's (onBackKey), not a pop of the hub.
    backKeyEnabled_ = true;
    setBackKeyCallback([this](engine::Ref*) { onBackKey(); });
}

// onExit closes the hooks as well; closing here too makes sure that no hook keeps a pointer to a
// destroyed hub.
MainCityLayer::~MainCityLayer() { screenTable().hub.close(this); }

MainCityLayer* MainCityLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<MainCityLayer>([](MainCityLayer* layer) { return layer->init(); }, mode);
}

// Gives null both for a number out of range and for an element that was not built, so one test by
// the caller covers both.
UIButton* MainCityLayer::getWidget(int element) const {
    if (element < 0 || element >= kWidgetCount) return nullptr;
    return widgets_[static_cast<size_t>(element)];
}

// ---- building ----

AniUIButton* MainCityLayer::keep(int element, AniUIButton* button) {
    // Null and out-of-range elements pass through unrecorded, which lets the builders wrap their
    // result in this call. A second widget for the same element takes over the entry, while the
    // first stays a child of the layer.
    if (button && element >= 0 && element < kWidgetCount) widgets_[static_cast<size_t>(element)] = button;
    return button;
}

AniUIButton* MainCityLayer::addAniButton(int form, int element, bool listenerEnabled, bool loop, bool swallow) {
    AniUIButton* button = AniUIButton::create(form, element, loop);
    if (!button) return nullptr;
    button->setTouchEnabled(listenerEnabled);
    button->setSwallowTouches(swallow);
    addChild(button, button->getElementZOrder());
    // Widgets of other forms are not recorded, because their element numbers would collide with
    // those of the hub's form.
    return form == kForm ? keep(element, button) : button;
}

StringUIButton* MainCityLayer::addStringButton(int form, int element, const std::string& text, int colour,
                                               int fontSize) {
    StringUIButton* button = StringUIButton::create(form, element);
    if (!button) return nullptr;
    // The label is made by the first text: size and colour follow it.
    button->setString(text);
    if (StringUINode* label = button->getLabelNode()) {
        label->reSetFontSize(static_cast<float>(fontSize));
        setNodeColorRGB(label->getLabel(), colour);
    }
    button->setTouchEnabled(false);
    addChild(button, button->getElementZOrder());
    // Stored by hand with the same range test as keep, which accepts only an AniUIButton.
    if (form == kForm && element >= 0 && element < kWidgetCount) widgets_[static_cast<size_t>(element)] = button;
    return button;
}

// Leaves the touch state as the button was created with; callers that want a mere picture switch
// it off themselves.
AniUIButton* MainCityLayer::plainButton(int element, bool swallow) {
    AniUIButton* button = AniUIButton::create(kForm, element, false);
    if (!button) return nullptr;
    button->setSwallowTouches(swallow);
    addChild(button, button->getElementZOrder());
    return keep(element, button);
}

// Unlike the other two button builders it hands the layer to createAniButton as the parent, so
// there is no addChild here, and it asks for press feedback.
AniUIButton* MainCityLayer::builtButton(int element, bool listenerEnabled, bool swallow, bool loop) {
    return keep(
        element,
        createAniButton(FormID(kForm), element, this,
                        {.touchEnabled = listenerEnabled, .swallow = swallow, .loop = loop, .pressFeedback = true}));
}

void MainCityLayer::setClick(int element, void (MainCityLayer::*action)()) {
    UIButton* button = getWidget(element);
    if (!button) return;
    // The button is this layer's child: it never outlives it.
    button->setClickCallback([this, action](engine::Ref*) { (this->*action)(); });
}

void MainCityLayer::onEnter() {
    TWUILayer::onEnter();
    GameManager& game = GameManager::instance();
    // Registered before the first-entry test, because onExit withdraws the hooks and a hub that is
    // entered again needs them back.
    screenTable().hub.open(this, HubHooks{
                                     [this] { unfoldFunctionButtons(); },
                                     [this](bool visible) { setAwardLightVisible(visible); },
                                     [this](bool visible) { setSkillLight(visible); },
                                     [this](bool follow) {
                                         // The test is needed because the hooks are registered
                                         // before initJoyStick runs, and the hub may end up
                                         // without a stick.
                                         if (joyStick_) joyStick_->setJoyStickFollow(follow);
                                     },
                                 });
    // The widgets, the stick, the veil and the key listener survive an exit; building them again
    // would double them.
    if (!firstEnter()) return;
    uiManageLayer_ = game.getUIManager();
    // One fixed role alone has soul cards. The flag goes to both init calls so that the widgets
    // built and the slots of the bar agree.
    const bool soulCards = game.getFixedHeroRole() == kChosenRole;

    // initFunctionBar has to come after initFeatureWidgets: it collects widget pointers, and a
    // button built later would be missing from the bar.
    initHeroPanel();
    initFeatureWidgets(soulCards);
    initFunctionBar(soulCards);
    // The first frame already shows the bar laid out and the unlimited
    // package as the storage has it.
    if (functionBar_) functionBar_->update(0);
    setVeskVisible(!GoodsManager::instance().getNoLimitedStorage().empty());
    initJoyStick();
    veil_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, kVeilOpacity));
    if (veil_) {
        veil_->setVisible(false);
        addChild(veil_, kVeilZ);
    }
    // The action belongs to this layer, so the bare this it captures is used only while the layer
    // exists.
    runAction(engine::Sequence::create(engine::DelayTime::create(kReminderDelay),
                                       engine::CallFunc::create([this] { showUnlimitedReminder(); })));
    // Showing the lights goes through the setter because that also unfolds the bar; hiding them
    // needs no more than the loop.
    if (GoodsManager::instance().hasReceivableReward())
        setAwardLightVisible(true);
    else
        for (AniUIButton* light : awardLights_) show(light, false);
    // One unspent skill point is enough to light the highlight. The bar must exist by now, since
    // lighting it unfolds the bar.
    setSkillLight(game.getHeroInfo(GameManager::kSkillPoints) >= 1);

    // W, A, S and D; their releases and the back key come through the
    // layer's own key-release listener.
    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        onKeyPressed(code, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

// The hooks go first, so that no other screen calls into a hub that is already leaving.
void MainCityLayer::onExit() {
    screenTable().hub.close(this);
    TWUILayer::onExit();
}

void MainCityLayer::initHeroPanel() {
    GameManager& game = GameManager::instance();
    // The role is used directly as a frame index below, so the portrait and its frame need one
    // animation frame for each role, in role order.
    const int role = game.getHeroInfo(GameManager::kRole);
    for (int element : {kPortrait, kPortraitFrame}) {
        AniUIButton* button = plainButton(element, true);
        if (!button) continue;
        button->setTouchEnabled(false);
        // The portrait and its frame show the hero's role.
        if (button->getAniNode()) button->getAniNode()->setFrameIndex(role);
    }
    addAniButton(kForm, kPanel, false, false, true);

    heroXPBar_ = ProgressBarUIButton::create(kForm, kXPBar, engine::Vec2::ZERO);
    if (heroXPBar_) {
        heroXPBar_->setBarImage(kXPBarImage);
        heroXPBar_->setFrontBar(kXPBarColour);
        heroXPBar_->trailSpeed_ = kXPTrailSpeed;
        heroXPBar_->setTouchEnabled(false);
        addChild(heroXPBar_, heroXPBar_->getElementZOrder());
        widgets_[kXPBar] = heroXPBar_;
    }
    const GameDataManager& data = GameDataManager::instance();
    addStringButton(kForm, kLevelCaption, data.getConfigString(kLevelCaptionText), kHubYellow, kCaptionSize);
    const SceneObject* hero = game.getHeroObject();
    // Without a hero the label starts at 0, and refreshHeroValues replaces it once there is one.
    const std::string level = std::to_string(hero ? hero->getObjPropertyValue(SceneObject::kLevel) : 0);
    levelLabel_ = createNumberLabel(FormID(kForm), kLevel, level, this, kHubWhite, kAlignCentre);
    addStringButton(kForm, kFightCaption, data.getConfigString(kFightCaptionText), kHubYellow, kCaptionSize);
    xpText_ = addStringButton(kForm, kXPText, experienceText(), kHubWhite, kXPTextSize);
    // experienceText has computed the percentage by now, but only the text was used; this call
    // also moves the bar.
    refreshExperience();
}

// Builds the widgets first and wires the clicks at the end, because setClick finds a button by its
// element number and skips one that is not there yet.
void MainCityLayer::initFeatureWidgets(bool soulCards) {
    const GameManager& game = GameManager::instance();
    // The three flags of builtButton are touch, swallow and loop, in that order; addAniButton
    // takes touch, loop and swallow, so the same row of values means something else there.
    builtButton(kQuickPurchase1, true, true, false);
    builtButton(kQuickPurchase2, true, true, false);
    for (int element : {42, 39})
        if (AniUIButton* button = plainButton(element, true)) button->setTouchEnabled(false);
    auto value = [&game](GameManager::HeroInfo key) { return std::to_string(game.getHeroInfo(key)); };
    copperLabel_ = createNumberLabel(FormID(kForm), kCopper, value(GameManager::kCopper), this, kHubWhite, kAlignLeft);
    if (copperLabel_) copperLabel_->setHorizontalAlignment(engine::TextHAlignment::LEFT);
    ingotLabel_ = createNumberLabel(FormID(kForm), kIngots, value(GameManager::kIngots), this, kHubWhite, kAlignLeft);
    if (ingotLabel_) ingotLabel_->setHorizontalAlignment(engine::TextHAlignment::LEFT);
    fightValueLabel_ =
        createNumberLabel(FormID(kForm), kFightValue, value(GameManager::kFightValue), this, kHubWhite, kAlignCentre);
    builtButton(66, false, false, true);
    for (int element : {52, 40, 51, 38})
        if (AniUIButton* button = plainButton(element, true)) button->setTouchEnabled(false);
    // Made before the reward's badge, which shares its element.
    storeMark_ = createAniButton(FormID(kForm), kBadge, this, {.loop = true, .pressFeedback = true});
    addAniButton(kForm, 23, false, true, false);
    if (AniUIButton* store = addAniButton(kForm, kStore, true, false, true); store && storeMark_) {
        const FormID form(kForm);
        // Reuses the form's distance between the reward plate and its badge, so the mark sits on
        // the store button as the badge sits on the rewards.
        storeMark_->setPosition(store->getPosition() - getUIElementOffset(form, kRewardPlate, kBadge));
    }
    plainButton(kLevelChallenge, false);
    addAniButton(kForm, 7, false, false, true);
    plainButton(kGodFight, false);
    addAniButton(kForm, 6, false, false, true);
    plainButton(kRewards, false);
    addAniButton(kForm, kRewardPlate, false, false, true);
    // Glow and badge are kept as a pair, because setAwardLightVisible switches both together.
    awardLights_[0] = addAniButton(kForm, kAwardGlow, false, true, false);
    awardLights_[1] = builtButton(kBadge, false, false, true);
    builtButton(kOutfit, true, false, false);
    builtButton(3, false, true, false);
    // These four widgets form one group that setVeskVisible shows or hides as the unlimited
    // package fills or empties.
    noLimitButton_ = builtButton(kUnlimitedPackage, true, false, false);
    noLimitMarks_[0] = builtButton(kUnlimitedPlate, false, true, false);
    noLimitMarks_[1] = builtButton(kUnlimitedMarkA, false, false, true);
    noLimitMarks_[2] = builtButton(kUnlimitedMarkB, false, false, true);
    builtButton(kStorage, true, false, false);
    builtButton(5, false, true, false);
    AniUIButton* newbie = builtButton(kNewbieGift, true, false, true);
    AniUIButton* newbieMark = builtButton(9, false, true, false);
    // Only the exact "false" switches the newbie gift off.
    if (GamePay::instance().getKeyValue("XinShouLiBao.include") == "false") {
        show(newbie, false);
        show(newbieMark, false);
    }
    builtButton(kFirstGift, true, false, true);
    builtButton(8, false, true, false);
    builtButton(kPowerUp, true, false, false);
    builtButton(11, false, true, false);
    builtButton(14, false, true, true);
    if (AniUIButton* missions = plainButton(kMissions, false)) {
        missions->setTouchEnabled(true);
        missions->setVisible(true);
    }
    addAniButton(kForm, 32, false, true, false);
    addAniButton(kForm, 21, false, false, true);
    plainButton(kOptions, false);
    addAniButton(kForm, 12, false, false, true);
    // The bar's buttons wait hidden for its first layout.
    for (int element : {kStrengthen, kRefine, kInlay}) show(plainButton(element, false), false);
    if (soulCards) show(plainButton(kSoulCards, false), false);
    show(plainButton(kSkills, false), false);
    // Both highlights are also slots of the function bar, which is why visit has to hide them
    // again when the bar has shown them.
    skillLights_[0] = builtButton(kSkillGlow, false, false, true);
    skillLights_[1] = builtButton(kSkillBadge, false, false, true);
    show(plainButton(kBag, false), false);
    for (int element : {20, 19, 18}) addAniButton(kForm, element, false, false, true);
    if (soulCards) addAniButton(kForm, kSoulCardLabel, false, false, true);
    for (int element : {16, 15}) addAniButton(kForm, element, false, false, true);
    barMarks_[0] = builtButton(kBarMarkA, false, false, true);
    barMarks_[1] = builtButton(kBarMarkB, false, false, true);

    setClick(kBag, &MainCityLayer::openBag);
    setClick(kSkills, &MainCityLayer::openSkills);
    // For a role without soul cards this button was not built, and the call does nothing.
    setClick(kSoulCards, &MainCityLayer::openSoulCards);
    setClick(kInlay, &MainCityLayer::openInlay);
    setClick(kRefine, &MainCityLayer::openRefine);
    setClick(kStrengthen, &MainCityLayer::openStrengthen);
    setClick(kOptions, &MainCityLayer::openOptions);
    setClick(kMissions, &MainCityLayer::openMissions);
    setClick(kPowerUp, &MainCityLayer::openPowerUp);
    setClick(kFirstGift, &MainCityLayer::openFirstGift);
    setClick(kNewbieGift, &MainCityLayer::openNewbieGift);
    setClick(kStorage, &MainCityLayer::openStorage);
    setClick(kUnlimitedPackage, &MainCityLayer::openUnlimitedPackage);
    setClick(kOutfit, &MainCityLayer::openOutfit);
    setClick(kRewards, &MainCityLayer::openRewards);
    setClick(kGodFight, &MainCityLayer::openGodFight);
    setClick(kStore, &MainCityLayer::openStore);
    setClick(kLevelChallenge, &MainCityLayer::startLevelChallenge);
    setClick(kQuickPurchase1, &MainCityLayer::quickPurchase1);
    setClick(kQuickPurchase2, &MainCityLayer::quickPurchase2);
}

void MainCityLayer::initFunctionBar(bool soulCards) {
    functionBar_ = dynamicButtonManagement::create(kForm, kBarToggle);
    if (!functionBar_) return;
    addChild(functionBar_, functionBar_->getElementZOrder());
    widgets_[kBarToggle] = functionBar_;
    std::vector<UIButton*> buttons;
    for (int element : barElements(soulCards)) {
        // Slot and button are added in the same pass so that their indices match. An element that
        // was not built still goes into the list as null, which keeps the later ones from
        // shifting.
        functionBar_->addButtonSlot(kForm, element);
        buttons.push_back(getWidget(element));
    }
    functionBar_->setButtons(buttons);
}

void MainCityLayer::initJoyStick() {
    // The hub has no stick of its own place: without the HUD's element
    // there is none.
    if (UIResourceData::instance().getWidgetCount(kStickForm) <= kStickElement) {
        engine::log("hub: no joystick: form %d has no element %d", kStickForm, kStickElement);
        return;
    }
    engine::Sprite* knob = engine::Sprite::create("joy_mid.png");
    engine::Sprite* back = engine::Sprite::create("joy_back.png");
    if (!knob || !back) {
        engine::log("hub: no joystick: joy_mid.png or joy_back.png is missing");
        return;
    }
    const FormID form(kStickForm);
    const engine::Size size = getUIElementSize(form, kStickElement);
    // The stick wants a centre, the form gives a corner: an element at (40, 30) of size 200 by 200
    // has its centre at (140, 130), and half its width, 100, goes in as the last argument.
    const engine::Vec2 centre = getUIElementPosition(form, kStickElement) + engine::Vec2(size.width / 2, size.height / 2);
    joyStick_ = UIJoyStick::create(centre, knob, back, GameManager::instance().isJoyStickFollow(), true,
                                   size.width / 2);
    if (!joyStick_) return;
    // The three callbacks use joyStick_ without a test, which holds because they are set only on a
    // stick that was created.
    joyStick_->setPressCallback([this] { onJoyStickPress(); });
    joyStick_->setMoveCallback([this] { onJoyStickMove(); });
    joyStick_->setReleaseCallback([this] { onJoyStickRelease(); });
    addChild(joyStick_, 1);
}

void MainCityLayer::showUnlimitedReminder() {
    // Tested when the delay has passed rather than when it was started, since the package can run
    // empty in between.
    if (GoodsManager::instance().getNoLimitedStorage().empty()) return;
    const GameDataManager& data = GameDataManager::instance();
    // The box text is two markup units in a row: a yellow title of size 25 and a green line of
    // size 20.
    const std::string text = makeWikiText(data.getConfigString(kReminderTitleText), 25, kHubYellow, true, kWikiCentred,
                                          false) +
                             makeWikiText(data.getConfigString(kReminderLineText), 20, kHubGreen, true, kWikiCentred,
                                          false);
    GameManager::instance().showReminderBox(0, text, nullptr, kBoxSize);
}

// ---- every frame ----

void MainCityLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    // The stack gives the focus to the top screen only.
    show(veil_, !isTouchEnabled());
    TWUILayer::visit(renderer, parentTransform, parentFlags);
    // Comes after the drawing, so a change in the storage shows from the next frame on.
    if (noLimitButton_) setVeskVisible(!GoodsManager::instance().getNoLimitedStorage().empty());
    // The bar shows all it holds when it lays out or unfolds; the skill
    // highlight stays as its setter left it.
    if (!skillLightOn_)
        for (AniUIButton* light : skillLights_) show(light, false);
}

void MainCityLayer::doLogic() {
    // While there is no hero the labels keep their last values instead of dropping to 0.
    if (!GameManager::instance().getHeroObject()) return;
    refreshHeroValues();
}

void MainCityLayer::refreshHeroValues() {
    const GameManager& game = GameManager::instance();
    if (copperLabel_) copperLabel_->setString(std::to_string(game.getHeroInfo(GameManager::kCopper)));
    if (ingotLabel_) ingotLabel_->setString(std::to_string(game.getHeroInfo(GameManager::kIngots)));
    if (fightValueLabel_) fightValueLabel_->setString(std::to_string(game.getHeroInfo(GameManager::kFightValue)));
    if (const SceneObject* hero = game.getHeroObject(); hero && levelLabel_)
        levelLabel_->setString(std::to_string(hero->getObjPropertyValue(SceneObject::kLevel)));
    refreshExperience();
}

// Returns the text and, as a side effect, sets xpPercent_ for the bar. With a previous threshold
// of 100, a next one of 300 and an experience of 150, 50 of 200 are done: the text carries 50 and
// 200 and the percentage is 25.
std::string MainCityLayer::experienceText() {
    const SceneObject* hero = GameManager::instance().getHeroObject();
    // An empty string means there is no hero; xpPercent_ is left alone and refreshExperience then
    // changes nothing.
    if (!hero) return std::string();
    const float e = static_cast<float>(hero->getObjPropertyValue(SceneObject::kExperience));
    const float next = static_cast<float>(hero->getObjPropertyValue(SceneObject::kExperienceThreshold));
    const float start = static_cast<float>(hero->getObjPropertyValue(SceneObject::kPreviousThreshold));
    const int d = static_cast<int>(e - start);
    const int n = static_cast<int>(next - start);
    const GameDataManager& data = GameDataManager::instance();
    // This test also keeps the division below from meeting a zero span.
    if (n > 0) {
        // The clamp holds the bar within its ends: with thresholds 100 and 300, an experience of
        // 350 would give 125 percent and is cut to 100, while the text still shows 250 of 200.
        xpPercent_ = std::clamp(static_cast<float>(d) * 100.0f / static_cast<float>(n), 0.0f, 100.0f);
        return kXPWord + std::to_string(d) + data.getConfigString(kXPSeparatorText) + std::to_string(n);
    }
    if (e >= next) {
        // No span left to fill and the experience has reached it: the cap.
        xpPercent_ = 100.0f;
        return kXPWord + data.getConfigString(kLevelCapText);
    }
    // Reached when there is no span and the experience is below the threshold, for example 450
    // with both thresholds at 500: the bar is empty and the text reads 0 of 0.
    xpPercent_ = 0.0f;
    return kXPWord + std::string("0") + data.getConfigString(kXPSeparatorText) + "0";
}

void MainCityLayer::refreshExperience() {
    // Has to run before the bar is set, because it is this call that updates xpPercent_.
    const std::string text = experienceText();
    if (text.empty()) return;
    if (heroXPBar_) heroXPBar_->setPercentage(xpPercent_);
    if (xpText_) xpText_->setString(text);
}

// ---- the hooks ----

void MainCityLayer::setVeskVisible(bool visible) {
    show(noLimitMarks_[1], visible);
    show(noLimitMarks_[2], visible);
    show(noLimitButton_, visible);
    show(noLimitMarks_[0], visible);
}

void MainCityLayer::setAwardLightVisible(bool visible) {
    // Only showing unfolds the bar; hiding the lights leaves it folded or open as it is.
    if (visible) unfoldFunctionButtons();
    for (AniUIButton* light : awardLights_) show(light, visible);
}

void MainCityLayer::setSkillLight(bool visible) {
    if (visible) unfoldFunctionButtons();
    // Remembered because the bar shows all its slots when it unfolds, the highlights among them;
    // visit reads this flag and hides them again while it is false.
    skillLightOn_ = visible;
    for (AniUIButton* light : skillLights_) show(light, visible);
}

void MainCityLayer::unfoldFunctionButtons() {
    // Acts on a fully folded bar only, so repeated calls do not restart a movement that is under
    // way or disturb an open bar.
    if (!functionBar_ || functionBar_->state_ != dynamicButtonManagement::kFolded) return;
    // Set ahead of moveButtons, which is given no direction of its own.
    functionBar_->state_ = dynamicButtonManagement::kUnfolding;
    functionBar_->moveButtons();
}

// ---- the stick and the keys ----

void MainCityLayer::onJoyStickPress() {
    // The three stick callbacks differ only in the state they report: this one for a press,
    // kStickHeld for a move and kStickReleased for a release. Angle and distance are read from the
    // stick at the moment of the call.
    JoyStateManager::instance().setJoyState(JoyStateManager::kMainStick, JoyStateManager::JoyStateManager::kStickDoubleTap, joyStick_->getAngle(),
                                            joyStick_->getDistanceRatio());
}

void MainCityLayer::onJoyStickMove() {
    JoyStateManager::instance().setJoyState(JoyStateManager::kMainStick, JoyStateManager::kStickHeld, joyStick_->getAngle(), joyStick_->getDistanceRatio());
}

void MainCityLayer::onJoyStickRelease() {
    JoyStateManager::instance().setJoyState(JoyStateManager::kMainStick, JoyStateManager::kStickReleased, joyStick_->getAngle(),
                                            joyStick_->getDistanceRatio());
}

void MainCityLayer::onKeyPressed(engine::EventKeyboard::KeyCode keyCode, engine::Event*) {
    // directionFor needs somewhere to write the angle; here only its answer counts, whether the
    // key is a direction key.
    float angle = 0;
    const int32_t code = static_cast<int32_t>(keyCode);
    // As the stick: no steering while another screen has the focus.
    if (!FightKeyboard::directionFor(code, angle) || !isTouchEnabled() || !isVisibleOnScreen()) return;
    keyboard_.onKeyPressed(code);
}

void MainCityLayer::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {
    float angle = 0;
    const int32_t code = static_cast<int32_t>(keyCode);
    if (FightKeyboard::directionFor(code, angle)) {
        // Unlike a press, a release is passed on without asking for the focus: a key held down
        // while another screen opens must still be let go, or the hero would keep walking.
        keyboard_.onKeyReleased(code);
        return;
    }
    // Other keys go to the base class, which is how the back key gets to onBackKey.
    TWUILayer::onKeyReleased(keyCode, event);
}

void MainCityLayer::onBackKey() {
    // Only while the hub is the top screen: a screen above it has its own.
    if (!isTouchEnabled()) return;
    screen::exitBox();
}

// ---- the buttons ----

void MainCityLayer::open(TWUILayer* screen) { screen::push(uiManageLayer_.get(), screen); }

// The openers from here to openRewards have no condition: they make a screen and pass it to open,
// which pushes it on the stack fetched at the first entry. Features with a condition have
// functions of their own below.
void MainCityLayer::openBag() { open(screen::bag()); }
void MainCityLayer::openSkills() { open(screen::skills()); }
void MainCityLayer::openInlay() { open(screen::inlay()); }
void MainCityLayer::openRefine() { open(screen::refine()); }
void MainCityLayer::openStrengthen() { open(screen::strengthen()); }
void MainCityLayer::openPowerUp() { open(screen::powerUpHub()); }
void MainCityLayer::openFirstGift() { open(screen::firstGift()); }
void MainCityLayer::openNewbieGift() { open(screen::newbieGift(false)); }
void MainCityLayer::openStorage() { open(screen::storage()); }
void MainCityLayer::openUnlimitedPackage() { open(screen::unlimitedPackage()); }
void MainCityLayer::openOutfit() { open(screen::outfit()); }
void MainCityLayer::openGodFight() { open(screen::godFight()); }
void MainCityLayer::openOptions() { open(GUIOptionLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE)); }
void MainCityLayer::openMissions() { open(GUIassignmentLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE)); }
void MainCityLayer::openRewards() { open(GUIrewardLayer::create()); }

void MainCityLayer::openSoulCards() {
    // The role decides whether the button exists, this variable whether the feature is open: below
    // 1 the player gets a message instead of the screen.
    if (GameDataManager::instance().getSystemVariateValue(kSoulCardVariable) < 1) {
        GameManager::instance().showMessageBoxByGameInfo(kNotOpenYet, 0);
        return;
    }
    open(screen::soulCardScreen());
}

void MainCityLayer::openStore() {
    // Once tapped, the store's mark stays hidden.
    show(storeMark_, false);
    GameManager& game = GameManager::instance();
    if (game.getPackMode() == 1) {
        game.showPayPackageLayer(kPropsPackOffer, kOpenStoreAfterOffer);
        // Leaves without pushing the store, since the offer's pending action opens it; pushing it
        // here too would open it twice.
        return;
    }
    open(screen::store());
}

// Passes two gates, the variable that opens the feature and a record with a valid scene. After
// that a ticket starts the fight at once, while without one a box asks first and its confirm
// button starts the same fight. The ticket count is only read here.
void MainCityLayer::startLevelChallenge() {
    GameManager& game = GameManager::instance();
    GameDataManager& data = GameDataManager::instance();
    if (data.getSystemVariateValue(kChallengeVariable) < 1) {
        game.showMessageBoxByGameInfo(kNotOpenYet, 0);
        return;
    }
    const int32_t tickets = data.getSystemVariateValue(LevelChallengeInfo::kTicketVariable);
    const LevelChallengeInfo record = GoodsManager::instance().getLevelChallengeInfo();
    if (record.sceneID < 0) {
        // No challenge row the hero's level can take: nothing to enter.
        engine::log("hub: no level challenge for hero level %d", game.getHeroInfo(GameManager::kLevel));
        return;
    }
    if (tickets >= 1) {
        record.startFight();
        return;
    }
    // The record's text is the content of one markup unit, as written.
    const std::string text = "[" + record.text + "]" + wikiAbsLF();
    // The record is captured by value, because the button is pressed long after this function and
    // its local record are gone.
    GUIreminderLayer* box = GUIreminderLayer::createWithSureButton(
        text, [record](engine::Ref*) { record.startFight(); }, kBoxSize, kBoxImage);
    if (!box) return;
    // The box goes on the game's box layer, not into the hub, and is attached only if that layer
    // exists.
    if (engine::Node* boxes = game.getBoxLayer()) boxes->addChild(box, kZBox);
}

void MainCityLayer::quickPurchase1() {
    PayManager& pay = PayManager::instance();
    // A tap while a purchase runs changes nothing, not even what the
    // running one would grant: the flag is tested first.
    if (pay.isPaying()) return;
    // The pack mode decides what this button buys: the ingot pack in mode 1, the experience pack
    // otherwise.
    if (GameManager::instance().getPackMode() == 1) {
        const std::string payPoint = pay.getPayPointNameByIndex(kQuickIngotPack);
        // An empty name means the pack has no pay point, so the tap ends with a log line and no
        // purchase is started.
        if (payPoint.empty()) {
            engine::log("hub: quick purchase: ingot pack %d has no pay point", kQuickIngotPack);
            return;
        }
        pay.startPurchase(payPoint, kQuickIngotPack);
        return;
    }
    pay.startPurchaseByName(kExperiencePayPoint, kExperiencePackName);
}

// In pack mode 1 this button opens a screen and buys nothing itself, so the paying flag is tested
// only after that branch. Outside that mode it buys the same experience pack as the first button.
void MainCityLayer::quickPurchase2() {
    if (GameManager::instance().getPackMode() == 1) {
        open(screen::propsPack());
        return;
    }
    PayManager& pay = PayManager::instance();
    if (pay.isPaying()) return;
    pay.startPurchaseByName(kExperiencePayPoint, kExperiencePackName);
}

}  // namespace tw

/*
 * Builds and runs the fight screen: hero bars and portraits, skill slots, joystick, combo counter,
 * boss bar, timer and hint buttons. The first onEnter builds the child nodes in a fixed order,
 * while each entry and exit opens and closes the hooks through which other code reaches the boss
 * bar, hint lights and exit button. After that the screen mostly polls: doLogic feeds the bars
 * from the hero, boss and companion, and visit adjusts visibility, opacity, icons and animations
 * after drawing. The hero's role (0 or 1) decides which special button and energy display exist,
 * so many member pointers may be null and are tested before use. Work that loads pictures or adds
 * or hides nodes during a frame is posted through Tools::pushFunctionToEngineThread.
 */
#include "game/Screens/world/GUIfightLayer.h"

#include <algorithm>
#include <string>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIJoyStick.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/Fight/UISkillSlot.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/SoulObject.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Wiki/PopupLayer.h"

namespace tw {

namespace {

constexpr const char* kKnobImage = "joy_mid.png";
constexpr const char* kStickImage = "joy_back.png";
constexpr const char* kHpImage = "hp1.png";
constexpr const char* kExpImage = "lv.png";
constexpr const char* kEnergyImage = "sjlingqitiao.png";
constexpr const char* kComboImage = "combotime.png";
constexpr const char* kBossImage = "bosshp.png";
constexpr const char* kPopupButton = "normal.png";
constexpr const char* kPopupButtonHeld = "selected.png";

// Colours as 0xRRGGBBAA.
constexpr uint32_t kHpFront = 0xFF000000u, kTrailRed = 0xF00F0F00u, kExpFront = 0xFCFF0000u;
constexpr uint32_t kEnergyFront = 0x0096FF00u, kSoulFront = 0xD80BE000u;
constexpr uint32_t kBossLast = 0xFF000000u;
// The boss bar's layers above the last, by layer index modulo 5.
constexpr uint32_t kBossLayers[5][2] = {{0xF4A70100u, 0xFCFF0000u},
                                        {0xFCFF0000u, 0xFCFF0000u},
                                        {0x0ED60000u, 0x0ED60000u},
                                        {0x0096FF00u, 0x0096FF00u},
                                        {0xB272EA00u, 0xB272EA00u}};
constexpr float kTrailSpeed = 5.0f;
constexpr float kBossHighlight = 50.0f;
// Stands in for the layer count when the boss's own property is below 1.
constexpr int kDefaultBossLayers = 10;
constexpr int kCaptionColour = 0xFCFF00;
constexpr int kWhite = 0xFFFFFF;
constexpr int kCaptionFontSize = 28;
constexpr int kFloorFontSize = 28;
// Indexes into the configuration strings: the first is the level caption, the second the fight
// value caption.
constexpr int kLevelStrings[2] = {11, 84};
constexpr int kFloorStringBefore = 130, kFloorStringAfter = 131;
// Index of the system variable read by showFloorText, which needs more than 7 variables to exist
// before it reads this one.
constexpr int kFloorVariable = 7;
// These two are flag bits, combined into a player's playFlags_ with |=, so the other flags set
// there stay.
constexpr int kPlayModeStatic = AniPlayer::kFrozen;
constexpr int kPlayModeHold = AniPlayer::kHold;
// The hero's properties the HUD shows.
constexpr int32_t kPropHP = 0, kPropMaxHP = 1, kPropMP = 2, kPropMaxMP = 3, kPropExp = 6, kPropNextExp = 7,
                  kPropLevel = 12, kPropForm = 15, kPropLevelStartExp = 24, kPropBossLayers = 25;

// The key the special button holds, and its slot's.
constexpr int32_t kSpecialKey = 0, kSpecialSlotKey = 9;
// States written to KeyStateManager by KeyButton; each press it writes is matched by one release.
constexpr int32_t kKeyPress = 1, kKeyRelease = 2;
// Keys 1 to 4 are the first row and 5 to 8 the second. setSkillPage also uses this as the distance
// between a slot and its partner in the other row.
constexpr int kSlotsPerRow = 4;
constexpr int kComboZ = 100;
// The count rests 50 above the combo's back picture, and a bump lifts it 25 more for a moment.
constexpr float kComboLift = 50.0f, kComboBumpLift = 25.0f;
constexpr float kComboBumpUp = 0.05f, kComboBumpDown = 0.2f, kComboBumpScale = 1.5f;
const engine::Color3B kComboColour(254, 255, 0);
// Lets checkTimerWarning find a blink that is still running on a label, so that it does not start
// a second one each frame.
constexpr int kTimerBlinkTag = 7140;
constexpr float kTimerBlinkHalf = 0.25f;
constexpr int kJoystickZ = 1;

// A percentage of value over its maximum; an empty maximum shows nothing.
float percentOf(float value, float maximum) { return maximum > 0 ? value / maximum * 100.0f : 0.0f; }

// Cuts off the fraction instead of rounding, so 9.7 seconds reads "9".
std::string wholeNumber(float value) { return std::to_string(static_cast<int64_t>(value)); }

// Ignores null, so callers can pass parts that were not built for this role, and calls setVisible
// only on a real change, because most callers run every frame.
void setShown(engine::Node* node, bool visible) {
    if (node && node->isVisible() != visible) node->setVisible(visible);
}

void setFaceAction(AniPlayerUINode* face, int action) {
    if (face) face->setAction(action);
}
// A missing face reads as -1 rather than as an action.
int faceAction(AniPlayerUINode* face) { return face ? face->getAction() : -1; }

// A button that holds its key from the touch that pressed it until that
// touch ends, on the button, off it or cancelled: a finger that slides off
// must not leave the hero charging.
class KeyButton : public AniUIButton {
public:
    // The form and element go both to the constructor and to the picture node. If initWithNode
    // fails the lambda returns false and no key or callback is set.
    static KeyButton* create(int form, int element, int32_t key) {
        return engine::createWith<KeyButton>(
            [&](KeyButton* b) {
                if (!b->initWithNode(AniPlayerUINode::create(form, element, false), false)) return false;
                b->key_ = key;
                // The key goes down with the touch itself, not with a completed click, so it can
                // be held. held_ records that a release is now owed.
                b->setTouchDownCallback([b](engine::Ref*) {
                    KeyStateManager::instance().setTouchState(b->key_, kKeyPress);
                    b->held_ = true;
                });
                return true;
            },
            form, element);
    }

    // The base class finishes its own handling first, then the key is let go whether or not the
    // finger was still on the button.
    void onButtonTouchEnded(engine::Touch* touch, engine::Event* event) override {
        AniUIButton::onButtonTouchEnded(touch, event);
        releaseKey();
    }
    void onButtonTouchCancelled(engine::Touch* touch, engine::Event* event) override {
        AniUIButton::onButtonTouchCancelled(touch, event);
        // Clears the pressed state by hand, so a cancelled touch does not leave the button looking
        // or acting as pressed.
        pressed_ = false;
        releaseKey();
    }

protected:
    friend struct engine::Creator;
    using AniUIButton::AniUIButton;

private:
    // Writes the release once per press: held_ is cleared first, so a touch end without a press,
    // or a second end, does nothing.
    void releaseKey() {
        if (!held_) return;
        held_ = false;
        KeyStateManager::instance().setTouchState(key_, kKeyRelease);
    }

    // Stays -1 until create stores the real key.
    int32_t key_ = -1;
    bool held_ = false;
};

// Rises and grows to 1.5 times in 0.05 s, then returns in 0.2 s. The moves go to absolute points,
// not by offsets, so a bump that is cut short and run again still ends exactly at home. With home
// at y 300 the count climbs to 325 and comes back to 300.
engine::ActionInterval* comboBump(const engine::Vec2& home) {
    return engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kComboBumpUp, home + engine::Vec2(0, kComboBumpLift)),
                              engine::ScaleTo::create(kComboBumpUp, kComboBumpScale), nullptr),
        engine::Spawn::create(engine::MoveTo::create(kComboBumpDown, home), engine::ScaleTo::create(kComboBumpDown, 1.0f),
                              nullptr),
        nullptr);
}

}  // namespace

// Tells which elements of a form this screen uses. The lists are static, so the returned reference
// stays valid after the call; a form that is neither of the two gets the empty list. An element
// newly used by the building code belongs here as well.
const std::vector<int>& GUIfightLayer::usedElements(int form) {
    static const std::vector<int> hud = {
        kHpBar,         kExpBar,       kHpFrame,        kPortrait,     kPortraitBadge, kBossHpBar,   kBossFrame,
        kBossPortrait,  kComboBack,    kSpecialButton,  kSpecialSlot,  kSlotKey4,      kSlotKey3,    kSlotKey2,
        kSlotKey1,      kSwapButton,   kSoulFrameB,     kEnergyBar,    kSoulFrameC,    kSoulFrameA,  kSpecialMark,
        UISkillSlot::kEffectElement,   kEnergyHint,     kComboFrame,   kComboBar,      kSoulButton,  kLevelCaption,
        kSoulGlow,      kLevelLabel,   kSoulPortrait,   kFightValueCaption,            kFightValueLabel,
        kJoystick,      kExitButton,   kDirectionArrow, kHours,        kMinutes,       kSeconds,     kPortraitGlow,
        kBossCount,     kFloorText,    kPackageHintA,   kSkillHintA,   kSkillHintB,    kPackageHintB, kPackageButton,
        kSkillButton};
    static const std::vector<int> second = {kSecondSpecialButton, kSecondSpecialSlot, kBeadBase,
                                            kBeadElements[0],     kBeadElements[1],   kBeadElements[2],
                                            kBeadElements[3],     kBeadElements[4]};
    static const std::vector<int> none;
    return form == kForm ? hud : form == kSecondHeroForm ? second : none;
}

GUIfightLayer::GUIfightLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {}

GUIfightLayer::~GUIfightLayer() = default;

GUIfightLayer* GUIfightLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIfightLayer>([](GUIfightLayer* layer) { return layer->init(); }, mode);
}

// The key records are sized here, before onEnter builds the buttons and slots that work with keys.
bool GUIfightLayer::init() {
    if (!TWUILayer::init()) return false;
    KeyStateManager::instance().resize(kKeyRecords);
    return true;
}

// ------------------------------------------------------------ building

void GUIfightLayer::onEnter() {
    TWUILayer::onEnter();
    // Registered on every entry, not just the first, because onExit closes it each time. The hooks
    // capture a bare pointer to this screen, so they must not stay open after it has left.
    screenTable().hud.open(this, HudHooks{[this](SceneObject* boss) { setBossObject(boss); },
                                          [this](bool on) { setPackagetVisibel(on); },
                                          [this](bool on) { setSkillLight(on); },
                                          [this](bool on) { setExitButtonVisible(on); }});
    // The children survive an exit and a later entry, so they are built once. The order below
    // matters: initKeyBoard raises the special button that initHeroPanel made, and initSkillIcons
    // fills the slots that initKeyBoard made.
    if (!firstEnter()) return;
    initJoystick();
    initHeroPanel();
    initKeyBoard();
    initCombo();
    initSkillIcons();
    initButtons();
    initTimer(GameManager::instance().getGameTime());
    initKeyboardListener();
    // Both groups start hidden. This has to follow initButtons, since the setters act on the
    // buttons made there.
    setSkillLight(false);
    setPackagetVisibel(false);
    // With at least one skill point waiting, the light is requested after the hide above, so
    // nothing here switches it off again.
    if (GameManager::instance().getHeroInfo(GameManager::kSkillPoints) >= 1) GameManager::instance().setFightSkillLight(true);
    energyHint_ = createAniButton(FormID(kForm), kEnergyHint, this, {.loop = true});
    // Hidden until updateHeroMode decides from the hero's mode and energy whether to show it.
    setShown(energyHint_, false);
}

void GUIfightLayer::onExit() {
    // Closes the hooks opened in onEnter before the base class leaves, so that no call reaches
    // this screen through them afterwards.
    screenTable().hud.close(this);
    TWUILayer::onExit();
}

AniUIButton* GUIfightLayer::addAniNode(int form, int element, bool loop) {
    return createAniButton(FormID(form), element, this, {.loop = loop});
}

// Makes a bar that takes no touches and adds it at its element's own layer. A trailing colour of 0
// means no back bar is set, as for the experience and combo bars. Returns null if the bar can't be
// made, which is why callers test the pointer.
ProgressBarUIButton* GUIfightLayer::addBar(int element, const char* image, int front, int trailing) {
    ProgressBarUIButton* bar = ProgressBarUIButton::create(kForm, element, engine::Vec2(0, 0));
    if (!bar) return nullptr;
    bar->setTouchEnabled(false);
    bar->setBarImage(image);
    if (trailing != 0) bar->setBackBar(trailing);
    bar->setFrontBar(front);
    bar->trailSpeed_ = kTrailSpeed;
    addChild(bar, bar->getElementZOrder());
    return bar;
}

// Both roles use this with their own form and element but the same key, so the fight code sees one
// special key whichever hero is played.
AniUIButton* GUIfightLayer::addSpecialButton(int form, int element) {
    KeyButton* button = KeyButton::create(form, element, kSpecialKey);
    if (!button) return nullptr;
    // Keeps a touch on this button from also reaching what lies below it, such as the joystick on
    // its lower layer.
    button->setSwallowTouches(true);
    addChild(button, button->getElementZOrder());
    return button;
}

UISkillSlot* GUIfightLayer::addSlot(int form, int element, int key) {
    UISkillSlot* slot = UISkillSlot::create(form, element, key);
    if (!slot) return nullptr;
    slot->setSwallowTouches(true);
    addChild(slot, slot->getElementZOrder());
    return slot;
}

void GUIfightLayer::initJoystick() {
    const FormID form(kForm);
    const engine::Size size = getUIElementSize(form, kJoystick);
    // Turns the element's corner position into its centre. An element at (100, 80) sized 200 by
    // 200 gives (200, 180), and half the width, 100, is passed on to the joystick.
    const engine::Vec2 centre = getUIElementPosition(form, kJoystick) + engine::Vec2(size.width / 2, size.height / 2);
    engine::Sprite* knob = engine::Sprite::create(kKnobImage);
    engine::Sprite* back = engine::Sprite::create(kStickImage);
    // Both images are required. Without them the HUD is still built, just without a joystick, and
    // a line is logged.
    if (!knob || !back) {
        engine::log("fight HUD: no joystick without \"%s\" and \"%s\"", kKnobImage, kStickImage);
        return;
    }
    joyStick_ = UIJoyStick::create(centre, knob, back, GameManager::instance().isJoyStickFollow(), true,
                                   size.width / 2);
    if (!joyStick_) return;
    // The callbacks capture the stick rather than this screen, since the stick's angle and
    // distance are all they pass on.
    UIJoyStick* stick = joyStick_;
    joyStick_->setMoveCallback([stick] {
        JoyStateManager::instance().setJoyState(JoyStateManager::kMainStick, JoyStateManager::kStickHeld, stick->getAngle(), stick->getDistanceRatio());
    });
    joyStick_->setReleaseCallback([stick] {
        JoyStateManager::instance().setJoyState(JoyStateManager::kMainStick, JoyStateManager::kStickReleased, stick->getAngle(), stick->getDistanceRatio());
    });
    // A press callback is reported to JoyStateManager as a double tap, not as a plain hold; the
    // move callback covers holding.
    joyStick_->setPressCallback([stick] {
        JoyStateManager::instance().setJoyState(JoyStateManager::kMainStick, JoyStateManager::kStickDoubleTap, stick->getAngle(), stick->getDistanceRatio());
    });
    addChild(joyStick_, kJoystickZ);
}

// The health bars and hero information are shared by all roles. Only roles 0 and 1 get a special
// button, slot and soul parts; for another value those pointers are not filled in here.
void GUIfightLayer::initHeroPanel() {
    initHeroHp();
    initHeroInfo();
    const int32_t role = GameManager::instance().getHeroInfo(GameManager::kRole);
    if (role == 0) initShenJiang();
    else if (role == 1) initLingHou();
}

void GUIfightLayer::initHeroHp() {
    addAniNode(kForm, kHpFrame, false);
    hpBar_ = addBar(kHpBar, kHpImage, static_cast<int>(kHpFront), static_cast<int>(kTrailRed));
    expBar_ = addBar(kExpBar, kExpImage, static_cast<int>(kExpFront), 0);
}

void GUIfightLayer::initHeroInfo() {
    GameManager& game = GameManager::instance();
    const int32_t role = game.getHeroInfo(GameManager::kRole);
    // The portrait and its badge hold one frame per role, so the role number is the frame index. A
    // negative role leaves the frame as it was created.
    for (int element : {kPortrait, kPortraitBadge})
        if (AniUIButton* portrait = addAniNode(kForm, element, false))
            if (role >= 0) portrait->getAniNode()->setFrameIndex(role);
    addAniNode(kForm, kPortraitGlow, true);
    GameDataManager& data = GameDataManager::instance();
    createStringButton(FormID(kForm), kLevelCaption, data.getConfigString(kLevelStrings[0]), this, kCaptionColour,
                       kCaptionFontSize, kAlignLeft);
    createStringButton(FormID(kForm), kFightValueCaption, data.getConfigString(kLevelStrings[1]), this,
                       kCaptionColour, kCaptionFontSize, kAlignLeft);
    SceneObject* hero = game.getHeroObject();
    // The hero object may not exist yet, in which case the stored hero information supplies the
    // level. Negative values are shown as 0; updateBars rewrites the label once there is a hero.
    const int32_t level = hero ? hero->getObjPropertyValue(kPropLevel) : game.getHeroInfo(GameManager::kLevel);
    levelLabel_ = createNumberLabel(FormID(kForm), kLevelLabel, std::to_string(std::max(level, 0)), this, kWhite,
                                    kAlignCentre);
    heroInfoLabel_ = createNumberLabel(FormID(kForm), kFightValueLabel,
                                       std::to_string(std::max(game.getHeroInfo(GameManager::kFightValue), 0)), this,
                                       kWhite, kAlignCentre);
}

// Builds the special parts of role 0: button, slot and mark, plus an energy bar for MP. The soul
// portrait and soul bar are made now but stay hidden until updateHeroMode finds the companion
// merged.
void GUIfightLayer::initShenJiang() {
    specialButton_ = addSpecialButton(kForm, kSpecialButton);
    specialSlot_ = addSlot(kForm, kSpecialSlot, kSpecialSlotKey);
    specialMark_ = addAniNode(kForm, kSpecialMark, true);
    if (specialMark_) {
        // The hold flag is set before the starting action, so that the action already plays under
        // it.
        if (AniPlayer* player = specialMark_->getAniNode()->getPlayer()) player->playFlags_ |= kPlayModeHold;
        specialMark_->getAniNode()->setAction(kMarkStart);
    }
    soulPortrait_ = addSoulPortrait();
    if (soulPortrait_) {
        if (AniPlayer* player = soulPortrait_->getAniNode()->getPlayer()) player->playFlags_ |= kPlayModeHold;
        setShown(soulPortrait_, false);
    }
    // The layout methods of this role do not touch these three frames, so they stay visible in
    // both modes. For role 1 they are shown only while merged.
    soulFrameA_ = addAniNode(kForm, kSoulFrameA, false);
    soulFrameB_ = addAniNode(kForm, kSoulFrameB, true);
    soulFrameC_ = addAniNode(kForm, kSoulFrameC, false);
    energyBar_ = addBar(kEnergyBar, kEnergyImage, static_cast<int>(kEnergyFront), static_cast<int>(kTrailRed));
    if (energyBar_) energyBar_->setPercentage(0);
    // Uses the same element as the energy bar and so lies in the same place. layoutShenJiangSoul
    // and layoutShenJiangForm show one of the two and hide the other.
    soulBar_ = addBar(kEnergyBar, kEnergyImage, static_cast<int>(kSoulFront), 0);
    if (soulBar_) {
        soulBar_->setPercentage(0);
        setShown(soulBar_, false);
    }
}

// Shared by both roles. The element is created with its form picture, which is replaced by the
// companion's portrait if there is a companion and its animation and action are valid; otherwise
// the form picture stays. The caller hides the result.
AniUIButton* GUIfightLayer::addSoulPortrait() {
    AniUIButton* portraitNode = addAniNode(kForm, kSoulPortrait, true);
    if (SoulObject* companion = soul(); companion && portraitNode) {
        const CompactFrameID& portrait = companion->getExtraReference();
        if (AniPlayer* player = portraitNode->getAniNode()->getPlayer();
            player && portrait.animationId >= 0 && portrait.actionId.valid())
            player->changeAnimation(portrait.source, portrait.animationId,
                                    static_cast<int>(portrait.actionId.raw()), 0);
    }
    return portraitNode;
}

// Builds the special parts of role 1 from the second form. This role has no energy bar; its MP is
// shown as beads, one per point, by updateBeads.
void GUIfightLayer::initLingHou() {
    specialButton_ = addSpecialButton(kSecondHeroForm, kSecondSpecialButton);
    specialSlot_ = addSlot(kSecondHeroForm, kSecondSpecialSlot, kSpecialSlotKey);
    beadBase_ = addAniNode(kSecondHeroForm, kBeadBase, false);
    for (int n = 0; n < kBeadCount; ++n) {
        beads_[n] = addAniNode(kSecondHeroForm, kBeadElements[n], true);
        // All beads start hidden, which matches a shown count of zero; updateBeads brings them in
        // one by one with their animation.
        setShown(beads_[n], false);
    }
    soulPortrait_ = addSoulPortrait();
    setShown(soulPortrait_, false);
    soulFrameA_ = addAniNode(kForm, kSoulFrameA, false);
    soulFrameB_ = addAniNode(kForm, kSoulFrameB, true);
    soulFrameC_ = addAniNode(kForm, kSoulFrameC, false);
    for (AniUIButton* frame : {soulFrameA_, soulFrameB_, soulFrameC_}) setShown(frame, false);
    soulBar_ = addBar(kEnergyBar, kEnergyImage, static_cast<int>(kSoulFront), 0);
    if (soulBar_) {
        soulBar_->setPercentage(0);
        setShown(soulBar_, false);
    }
}

void GUIfightLayer::initKeyBoard() {
    const FormID form(kForm);
    swapButton_ =
        createAniButton(form, kSwapButton, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (swapButton_) swapButton_->setClickCallback([this](engine::Ref*) { swapRows(); });
    // Listed in key order, so the slot at index k holds key k + 1. initSkillIcons, setSkillPage
    // and createSkillAction rely on keys and indexes running in step.
    const int firstRow[kSlotsPerRow] = {kSlotKey1, kSlotKey2, kSlotKey3, kSlotKey4};
    for (int k = 0; k < kSlotsPerRow; ++k)
        if (UISkillSlot* slot = addSlot(kForm, firstRow[k], k + 1)) skillSlots_.pushBack(slot);
    // The second row folds into one point under the pad until it is swapped in.
    engine::Vec2 p = getUIElementPosition(form, kSpecialButton);
    const engine::Size s = getUIElementSize(form, kSpecialButton);
    p.y -= s.height;
    // The element gives a slot its picture and layer here; its position is overwritten below. Key
    // 5 is thus made from kSlotKey4 but slides to the home of key 1 when the second page comes in.
    const int secondRow[kSlotsPerRow] = {kSlotKey4, kSlotKey3, kSlotKey2, kSlotKey1};
    for (int k = 0; k < kSlotsPerRow; ++k) {
        UISkillSlot* slot = addSlot(kForm, secondRow[k], kSlotsPerRow + k + 1);
        if (!slot) continue;
        if (k == 0) {
            const engine::Size own = slot->getContentSize();
            // Worked example: a pad at (1000, 200) sized 120 by 120 first gives y 80. With a slot
            // of 90 by 90 the point becomes x = 1000 + 240 - 45 = 1195 and y = 80 - 120 - 45 =
            // -85, below the bottom edge. The other three slots reuse this point.
            p = engine::Vec2(p.x + 2 * s.width - own.width / 2, p.y - s.height - own.height / 2);
        }
        slot->setPosition(p);
        skillSlots_.pushBack(slot);
    }
    // The homes are the resting places with page 0 showing: indexes 0 to 3 on the pad, 4 to 7 at
    // the folded point. They must be taken here, before any page change starts to move the slots.
    slotHomes_.clear();
    for (UISkillSlot* slot : skillSlots_) slotHomes_.push_back(slot->getPosition());
    if (specialButton_ && !skillSlots_.empty()) {
        // The special button and its slot go one layer above the first skill slot.
        const int z = skillSlots_.at(0)->getLocalZOrder() + 1;
        specialButton_->setLocalZOrder(z);
        if (specialSlot_) specialSlot_->setLocalZOrder(z);
    }
    // The soul button and its glow are made only if the companion exists while the HUD is being
    // built. updateSoulButtons does nothing when there is no button.
    if (SoulObject* companion = soul()) {
        const CompactFrameID& icon = companion->getUIReference();
        // The companion's own icon is used when its reference is valid, else the picture the form
        // gives this element.
        soulButton_ = icon.animationId >= 0 && icon.actionId.valid()
                          ? AniUIButton::createWithInfo(kForm, kSoulButton, icon, false)
                          : AniUIButton::create(kForm, kSoulButton, false);
        if (soulButton_) {
            if (AniPlayer* player = soulButton_->getAniNode()->getPlayer()) player->playFlags_ |= kPlayModeStatic;
            soulButton_->setClickCallback([this](engine::Ref*) { pressSoulButton(); });
            addChild(soulButton_, soulButton_->getElementZOrder());
        }
        soulGlow_ = createAniButton(form, kSoulGlow, this, {.loop = true});
        setShown(soulButton_, companion->isReadyFlagSet());
        setShown(soulGlow_, companion->isReadyFlagSet());
    }
    directionArrow_ = addAniNode(kForm, kDirectionArrow, true);
    setShown(directionArrow_, false);
    // Restores the page kept in GameManager, where any value but 0 means the second. This has to
    // be the last step on the slots, because it moves them to the homes recorded above.
    if (GameManager::instance().getSkillPage() == 0) setSkillPageFirst();
    else setSkillPageSecond();
}

void GUIfightLayer::initCombo() {
    // Holds just the number, so a bump can move and scale the count while the bar, frame and back
    // picture, which are children of the screen, stay still.
    comboNode_ = engine::Node::create();
    // Together with the same setting on the label, this lets updateCombo fade the digits by
    // setting the opacity of the node alone.
    comboNode_->setCascadeOpacityEnabled(true);
    comboNode_->setAnchorPoint(engine::Vec2(0, 0));
    comboBar_ = addBar(kComboBar, kComboImage, 0, 0);
    comboFrame_ = addAniNode(kForm, kComboFrame, false);
    comboBack_ = addAniNode(kForm, kComboBack, true);
    if (comboBack_) {
        if (AniPlayer* player = comboBack_->getAniNode()->getPlayer()) player->playFlags_ |= kPlayModeHold;
        setShown(comboBack_, false);
    }
    comboLabel_ = engine::Label::createWithBMFont(kNumberFont, "", engine::TextHAlignment::LEFT);
    if (comboLabel_) {
        comboLabel_->setColor(kComboColour);
        comboLabel_->setCascadeOpacityEnabled(true);
        comboLabel_->setPosition(engine::Vec2(0, 0));
        comboNode_->addChild(comboLabel_);
    }
    // Without the back picture the position comes straight from the element table, so the node
    // still gets a sensible home.
    const engine::Vec2 back = comboBack_ ? comboBack_->getPosition() : getUIElementPosition(FormID(kForm), kComboBack);
    comboHome_ = back + engine::Vec2(0, kComboLift);
    comboNode_->setPosition(comboHome_);
    addChild(comboNode_, kComboZ);
}

void GUIfightLayer::initSkillIcons() {
    SkillManager& skills = SkillManager::instance();
    for (UISkillSlot* slot : skillSlots_) {
        // Keys count from 1 and skill slots from 0, so key 5 reads skill slot 4. A slot without a
        // skill is left empty; updateSkillIcons fills it if a skill is set later.
        std::shared_ptr<Skill> skill = skills.getSlotSkill(slot->getKeyIndex() - 1);
        if (!skill) continue;
        if (AniPlayerUINode* icon = AniPlayerUINode::createWithInfo(skill->getActionRef(Skill::kIcon), false))
            slot->setSkillIcon(icon);
    }
}

void GUIfightLayer::initButtons() {
    const FormID form(kForm);
    exitButton_ =
        createAniButton(form, kExitButton, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (exitButton_) {
        exitButton_->setClickCallback([this](engine::Ref*) { showExitPopup(); });
        // Reads the state the manager holds now; later changes arrive through the hook that calls
        // setExitButtonVisible.
        setShown(exitButton_, GameManager::instance().isExitButtonVisible());
    }
    packageHintA_ = createAniButton(form, kPackageHintA, this, {.touchEnabled = true, .pressFeedback = true});
    packageHintB_ = createAniButton(form, kPackageHintB, this, {.loop = true, .pressFeedback = true});
    packageButton_ = createAniButton(form, kPackageButton, this, {.touchEnabled = true, .pressFeedback = true});
    if (packageButton_)
        packageButton_->setClickCallback(
            [](engine::Ref*) { screen::push(GameManager::instance().getUIManager(), screen::bag()); });
    skillHintB_ = createAniButton(form, kSkillHintB, this, {.loop = true, .pressFeedback = true});
    skillHintA_ = createAniButton(form, kSkillHintA, this, {.touchEnabled = true, .pressFeedback = true});
    skillButton_ = createAniButton(form, kSkillButton, this, {.touchEnabled = true, .pressFeedback = true});
    if (skillButton_)
        skillButton_->setClickCallback(
            [](engine::Ref*) { screen::push(GameManager::instance().getUIManager(), screen::skills()); });
}

void GUIfightLayer::initKeyboardListener() {
    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) { onKeyPressed(code, event); };
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        onKeyReleased(code, event);
    };
    // Tied to this node, so the listener follows the screen's place in the scene and goes when the
    // node goes.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

// ------------------------------------------------------------ controls

void GUIfightLayer::setSkillLight(bool on) {
    // The button and its two hints are switched as one group, and parts that could not be made are
    // skipped.
    for (AniUIButton* b : {skillButton_, skillHintA_, skillHintB_}) setShown(b, on);
}

void GUIfightLayer::setPackagetVisibel(bool on) {
    for (AniUIButton* b : {packageButton_, packageHintA_, packageHintB_}) setShown(b, on);
}

void GUIfightLayer::setExitButtonVisible(bool on) { setShown(exitButton_, on); }

// Slides slot i to home j and re-arms swapRows at the end. Every slot carries its own callback,
// and as all slides last kSwapSeconds they finish together. Both indexes must be in range, which
// setSkillPage sees to.
void GUIfightLayer::createSkillAction(int i, int j) {
    UISkillSlot* slot = skillSlots_.at(static_cast<size_t>(i));
    const engine::Vec2 home = slotHomes_.at(static_cast<size_t>(j));
    slot->runAction(engine::Sequence::create(engine::EaseBackOut::create(engine::MoveTo::create(kSwapSeconds, home)),
                                             engine::CallFunc::create([this] { swapReady_ = true; }), nullptr));
}

// Remembers the page here and in GameManager, from which initKeyBoard reads it back, then sends
// all slots to their places. On page 0 each goes to its own home; on page 1 the rows trade places,
// so slot 2 goes to home 6 and slot 6 to home 2.
void GUIfightLayer::setSkillPage(int page) {
    skillPage_ = page;
    GameManager::instance().setSkillPage(page);
    const int slots = static_cast<int>(skillSlots_.size());
    for (int i = 0; i < slots; ++i) {
        int home = i;
        if (page == 1) home = i < kSlotsPerRow ? i + kSlotsPerRow : i - kSlotsPerRow;
        // If some slots could not be made, a partner home may lie past the end of the list; such a
        // slot stays where it is.
        if (home < slots) createSkillAction(i, home);
    }
}

void GUIfightLayer::setSkillPageFirst() { setSkillPage(0); }
void GUIfightLayer::setSkillPageSecond() { setSkillPage(1); }

// swapReady_ acts as a lock: it is cleared when a swap starts and set again when the slide ends,
// so quick taps cannot start a second slide over the first.
void GUIfightLayer::swapRows() {
    if (!swapReady_) return;
    swapReady_ = false;
    setSkillPage(skillPage_ == 0 ? 1 : 0);
}

void GUIfightLayer::showExitPopup() {
    PopupLayer* popup = PopupLayer::createAutoClose(kBoxImage, 400, 200, 0);
    if (!popup) return;
    // Turns automatic closing off again, so the question waits for an answer.
    popup->setAutoClose(false, 0);
    popup->setContentText(kExitQuestion, 28, 50, 160);
    popup->setContentAlignment(kAlignCentre);
    popup->addButton(kPopupButton, kPopupButtonHeld, kExitYes, kExitYesTag, 520, 200);
    popup->addButton(kPopupButton, kPopupButtonHeld, kExitNo, kExitNoTag, 760, 200);
    // The popup calls back through a pointer to one of this class's methods, so the target passed
    // with it must be this very screen. onExitPopupButton must keep the signature the cast
    // expects.
    popup->setCallbackFunc(this, static_cast<PopupLayer::Callback>(&GUIfightLayer::onExitPopupButton));
    // While the question is open, the back key counts as answering No.
    popup->setBackKeyButton(kExitNoTag);
    addChild(popup, kZOffer);
    // Kept so that onKeyReleased does not open a second question over this one.
    exitPopup_ = popup;
}

void GUIfightLayer::onExitPopupButton(engine::Node* button) {
    // Only Yes has an effect here. No, another tag or a null button leaves the fight running.
    if (button && button->getTag() == kExitYesTag) GameManager::instance().backToMainCity();
}

void GUIfightLayer::pressSoulButton() {
    // The companion is looked up at the moment of the press, not captured when the button was
    // made, so one that has gone is simply skipped.
    if (SoulObject* companion = soul()) companion->pressSoulButton();
}

void GUIfightLayer::onKeyPressed(engine::EventKeyboard::KeyCode keyCode, engine::Event*) {
    keyboard_.onKeyPressed(static_cast<int32_t>(keyCode));
}

void GUIfightLayer::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {
    // The release is passed on before any back key test, so that no key stays down in keyboard_
    // because of an early return below.
    keyboard_.onKeyReleased(static_cast<int32_t>(keyCode));
    // The back key is the exit button's: it asks to leave, while the HUD is
    // the top screen and the button is offered. An open question above
    // (this one included) takes the key before the HUD does.
    if (!isBackKey(keyCode) || !isBackKeyForThisLayer()) return;
    // The key is used up as soon as it is known to be for this screen, even if the checks below
    // then open no question, as with a hidden exit button.
    if (event) event->stopPropagation();
    if (!exitButton_ || !exitButton_->isVisible() || exitPopup_) return;
    if (isBoxOpen(engine::Director::getInstance()->getRunningScene())) return;
    showExitPopup();
}

// ------------------------------------------------------------ the boss bar

void GUIfightLayer::setBossObject(SceneObject* boss) {
    // Null does not clear the bar; the boss shown so far stays bound. Clearing is the work of
    // hideBossBar.
    if (!boss) return;
    // Being called again with the same boss does not reload its portrait.
    if (boss != bossObject_.get()) {
        // A new boss cancels a hide still in progress: the closure posted at the end of the blink
        // checks this flag and then leaves the bar alone.
        bossHiding_ = false;
        const SceneObject::AniInfo portrait = boss->getHeadIconAni();
        if (portrait.actionID != -1) {
            portraitSource_ = portrait.source;
            portraitAnimation_ = portrait.animationID;
            portraitAction_ = portrait.actionID;
            // One load a step, of the latest portrait. The post holds the
            // HUD, so the closure carries only its pointer and needs no heap.
            if (!portraitPosted_) {
                // Several bosses set before the post runs share this one post, which reads the
                // portrait members and so shows the last one set.
                portraitPosted_ = true;
                Tools::pushFunctionToEngineThread(this, [this] { showBossPortrait(); });
            }
        }
    }
    // Must come before initBossHp, which takes the data id and health from this reference.
    bossObject_ = boss;
    // Needed beside the reference, since that alone cannot tell a boss that has vanished from no
    // boss at all; updateBars hides the bar only in the first case.
    bossBound_ = true;
    // The layers are rebuilt only for a boss with another data id; a second boss of the same kind
    // reuses them. A layer count of 0 from the boss becomes 10 here.
    if (!bossHpBar_ || boss->objDataID().raw() != bossBarDataId_) {
        const int layers = boss->getObjPropertyValue(kPropBossLayers);
        initBossHp(layers < 1 ? kDefaultBossLayers : layers);
    }
}

void GUIfightLayer::showBossPortrait() {
    // Cleared first, so that a boss set from now on can post its own load.
    portraitPosted_ = false;
    if (bossPortrait_)
        if (AniPlayer* player = bossPortrait_->getAniNode()->getPlayer()) {
            player->changeAnimation(portraitSource_, portraitAnimation_, portraitAction_, 0);
            // Undoes the shift and scale that fitBossPortrait may have given the previous icon, so
            // the new one is measured at its natural size.
            player->setPosition(engine::Vec2::ZERO);
            player->setScale(1.0f);
            // Drawn clear until it is fitted to its frame.
            bossPortrait_->getAniNode()->setOpacity(0);
            // Asks visit to fit the icon once it has been drawn; fitBossPortrait clears the flag
            // and restores the opacity.
            fitBossPortrait_ = true;
        }
    // This is where the hidden boss parts become visible, all in the same step. It happens even if
    // the portrait has no player to load into.
    for (engine::Node* part : {static_cast<engine::Node*>(bossPortrait_), static_cast<engine::Node*>(bossFrame_),
                               static_cast<engine::Node*>(bossHpBar_), static_cast<engine::Node*>(bossCountLabel_)})
        setShown(part, true);
}

// Called for the first boss and again whenever the kind of boss changes, so each part is created
// only if missing, and an existing bar just gets new colours.
void GUIfightLayer::initBossHp(int layers) {
    std::vector<int> colours;
    // Each layer adds two colours. For 3 layers this loop adds pairs 0 and 1, and the last layer's
    // pair follows, making 6 values. For 1 layer the loop adds nothing and only the last pair
    // remains. From the sixth added layer on, the table repeats.
    for (int k = 0; k < layers - 1; ++k)
        for (uint32_t c : kBossLayers[k % 5]) colours.push_back(static_cast<int>(c));
    colours.push_back(static_cast<int>(kBossLast));
    colours.push_back(static_cast<int>(kBossLast));
    if (!bossPortrait_) {
        bossPortrait_ = addAniNode(kForm, kBossPortrait, false);
        bossFrame_ = addAniNode(kForm, kBossFrame, false);
        // Created hidden, like the bar and the count below, so that nothing shows before
        // showBossPortrait reveals the parts together.
        for (AniUIButton* part : {bossPortrait_, bossFrame_}) setShown(part, false);
    }
    if (!bossHpBar_) {
        bossHpBar_ = ProgressMultBarUIButton::create(kForm, kBossHpBar, engine::Vec2(0, 0));
        if (!bossHpBar_) return;
        bossHpBar_->setTouchEnabled(false);
        bossHpBar_->setBarImage(kBossImage);
        bossHpBar_->setBarsFromColors(colours);
        bossHpBar_->trailSpeed_ = kTrailSpeed;
        bossHpBar_->setTrailLighten(kBossHighlight);
        bossHpBar_->setVisible(false);
        addChild(bossHpBar_, bossHpBar_->getElementZOrder());
    } else {
        // The count label is not rewritten here; updateBossBar sets it from the bar's current
        // layer.
        bossHpBar_->setBarsFromColors(colours);
    }
    if (!bossCountLabel_) {
        bossCountLabel_ = createNumberLabel(FormID(kForm), kBossCount, "*" + std::to_string(bossHpBar_->getLayerCount()),
                                            this, kWhite, kAlignCentre);
        setShown(bossCountLabel_, false);
    }
    if (SceneObject* boss = bossObject_.get()) {
        // Remembered so that setBossObject can tell whether the next boss needs other layers.
        bossBarDataId_ = boss->objDataID().raw();
        // The percentage is of the boss's whole health over all layers. It is set after the
        // colours, so the bar already has its layers.
        bossHpBar_->setPercentage(percentOf(float(boss->getObjPropertyValue(kPropHP)),
                                            float(boss->getObjPropertyValue(kPropMaxHP))));
    }
}

void GUIfightLayer::fitBossPortrait() {
    // Runs after each draw but works only while a fit is pending.
    if (!fitBossPortrait_ || !bossPortrait_) return;
    AniPlayerUINode* node = bossPortrait_->getAniNode();
    AniPlayer* player = node->getPlayer();
    // With no player there is nothing to measure, so the request is dropped and the node made
    // visible again.
    if (!player) {
        fitBossPortrait_ = false;
        node->setOpacity(kOpaque);
        return;
    }
    // The parts' extent once the icon has been drawn.
    float left = 0, bottom = 0, right = 0, top = 0;
    // Tells the first visible part, which sets all four edges, from later ones, which only widen
    // them. Starting from zero edges alone would wrongly stretch the extent to the origin.
    bool drawn = false;
    for (engine::Sprite* part : player->partSprites()) {
        if (!part->isVisible()) continue;
        const engine::Rect r = part->getBoundingBox();
        left = drawn ? std::min(left, r.getMinX()) : r.getMinX();
        bottom = drawn ? std::min(bottom, r.getMinY()) : r.getMinY();
        right = drawn ? std::max(right, r.getMaxX()) : r.getMaxX();
        top = drawn ? std::max(top, r.getMaxY()) : r.getMaxY();
        drawn = true;
    }
    // Nothing has been drawn yet. The request stays pending and the icon clear, and the next frame
    // tries again.
    if (!drawn) return;
    fitBossPortrait_ = false;
    node->setOpacity(kOpaque);
    const engine::Size frame = bossPortrait_->getContentSize();
    const float width = right - left, height = top - bottom;
    if (width <= frame.width && height <= frame.height) return;
    // A head icon larger than its frame is scaled into it, centred.
    const float scale = std::min(frame.width / width, frame.height / height);
    // The smaller ratio is used, so both sides fit and the proportions stay. With a frame of 100
    // by 100 and parts from (-50, 0) to (150, 100), the ratios are 0.5 and 1, so the scale is 0.5.
    player->setScale(scale);
    // The centre of the parts is brought to the node's origin. The offset is scaled too, as it is
    // applied after the scaling: in the example above the centre (50, 50) gives (-25, -25).
    player->setPosition(engine::Vec2(-(left + right) / 2, -(bottom + top) / 2) * scale);
}

void GUIfightLayer::runBossHpVisibleFalseAction() {
    // Set at once, so updateBossBar, which goes on seeing zero health each frame, does not start
    // the blink again.
    bossHiding_ = true;
    if (bossPortrait_) bossPortrait_->runAction(engine::Blink::create(kBossBlinkSeconds, 3));
    if (bossHpBar_) bossHpBar_->runAction(engine::Blink::create(kBossBlinkSeconds, 3));
    // Hidden once every blink of this step has ended (a blink that stops
    // later would show its part again); a boss struck meanwhile keeps it.
    engine::RefPtr<GUIfightLayer> self(this);
    // The closures hold a counted reference, so the screen lives until the posted step has run.
    // Posting moves the hiding out of the running actions and lets the blinks of this step finish
    // first.
    engine::CallFunc* done = engine::CallFunc::create([self] {
        Tools::pushFunctionToEngineThread([self] {
            if (self->bossHiding_) self->hideBossBar();
        });
    });
    // The end is timed by the frame's blink, or without a frame by a plain delay of the same
    // length on the screen itself.
    if (bossFrame_) bossFrame_->runAction(engine::Sequence::create(engine::Blink::create(kBossBlinkSeconds, 3), done, nullptr));
    else runAction(engine::Sequence::create(engine::DelayTime::create(kBossBlinkSeconds), done, nullptr));
}

void GUIfightLayer::hideBossBar() {
    for (engine::Node* part : {static_cast<engine::Node*>(bossPortrait_), static_cast<engine::Node*>(bossFrame_),
                               static_cast<engine::Node*>(bossHpBar_), static_cast<engine::Node*>(bossCountLabel_)}) {
        if (!part) continue;
        // Stops blinks still running, which would otherwise make a part visible again after it was
        // hidden.
        part->stopAllActions();
        part->setVisible(false);
    }
    // With the reference gone, the next setBossObject treats any boss as new, even the same one,
    // and shows the portrait and bar again. The bar and its colours are kept for reuse.
    bossObject_.reset();
    bossBound_ = false;
    bossHiding_ = false;
}

void GUIfightLayer::updateBossBar(SceneObject* boss) {
    if (!bossHpBar_) return;
    const int32_t hp = boss->getObjPropertyValue(kPropHP);
    bossHpBar_->setPercentage(percentOf(float(hp), float(boss->getObjPropertyValue(kPropMaxHP))));
    // The percentage is written first, so the bar is already empty when the blink begins. This
    // starts once per fall, as the call sets bossHiding_.
    if (hp <= 0 && !bossHiding_) runBossHpVisibleFalseAction();
    if (bossCountLabel_) {
        const std::string count = std::to_string(bossHpBar_->getCurrentLayer());
        if (bossCountLabel_->getString() != count) bossCountLabel_->setString(count);
    }
}

// ------------------------------------------------------------ the timer

void GUIfightLayer::initTimer(const engine::Vec3& time) {
    // A time of all zeros means the level has no limit to show, so no labels are made and nothing
    // is scheduled.
    if (time.x == 0 && time.y == 0 && time.z == 0) return;
    timeShown_ = time;
    const FormID form(kForm);
    if (!hourLabel_) {
        hourLabel_ = createNumberLabel(form, kHours, "", this, kWhite, kAlignRight);
        if (hourLabel_) hourLabel_->setScale(0.5f);
    }
    if (!minuteLabel_) {
        minuteLabel_ = createNumberLabel(form, kMinutes, "", this, kWhite, kAlignCentre);
        if (minuteLabel_) minuteLabel_->setScale(0.5f);
    }
    if (!secondLabel_) {
        secondLabel_ = createNumberLabel(form, kSeconds, "", this, kWhite, kAlignLeft);
        if (secondLabel_) secondLabel_->setScale(0.25f);
    }
    setTimerTexts();
    // Calling this again only resets the time; the flag keeps updateTimer from being scheduled
    // twice.
    if (!timerRunning_) {
        timerRunning_ = true;
        schedule(ENGINE_SCHEDULE_SELECTOR(GUIfightLayer::updateTimer));
    }
}

void GUIfightLayer::setTimerTexts() {
    // Label text is replaced only when it differs, as this runs every frame. A time of (1, 5, 9.7)
    // reads "1:", "5:" and "9", without leading zeros.
    auto set = [](engine::Label* label, const std::string& text) {
        if (label && label->getString() != text) label->setString(text);
    };
    set(hourLabel_, wholeNumber(timeShown_.x) + ":");
    set(minuteLabel_, wholeNumber(timeShown_.y) + ":");
    set(secondLabel_, wholeNumber(timeShown_.z));
}

void GUIfightLayer::updateTimer(float) {
    // The time is read from GameManager each frame instead of being counted here, so the labels
    // cannot drift from the game's own clock.
    timeShown_ = GameManager::instance().getGameTime();
    checkTimerWarning();
    setTimerTexts();
}

void GUIfightLayer::checkTimerWarning() {
    engine::Label* labels[3] = {hourLabel_, minuteLabel_, secondLabel_};
    if (timeShown_.x == 0 && timeShown_.y == 3 && timeShown_.z == 0) {
        // Three minutes left: the labels blink while the time reads so.
        for (engine::Label* label : labels) {
            // One blink lasts half a second. A label whose tagged blink is still running is passed
            // over, and a new one starts when it has ended if the time still matches.
            if (!label || label->getActionByTag(kTimerBlinkTag)) continue;
            engine::Action* blink = engine::Sequence::create(engine::FadeOut::create(kTimerBlinkHalf),
                                                             engine::FadeIn::create(kTimerBlinkHalf), nullptr);
            blink->setTag(kTimerBlinkTag);
            label->runAction(blink);
        }
    }
    // At zero the labels are hidden and this method unschedules itself. Clearing timerRunning_
    // lets a later initTimer schedule it again.
    if (timeShown_.x == 0 && timeShown_.y == 0 && timeShown_.z == 0) {
        for (engine::Label* label : labels) setShown(label, false);
        timerRunning_ = false;
        unschedule(ENGINE_SCHEDULE_SELECTOR(GUIfightLayer::updateTimer));
    }
}

// ------------------------------------------------------------ every frame

SoulObject* GUIfightLayer::soul() const { return dynamic_cast<SoulObject*>(GameManager::instance().getSoulObject()); }

// Handles values that follow the game's state; what depends on the drawn frame is handled in
// visit.
void GUIfightLayer::doLogic() {
    TWUILayer::doLogic();
    updateBars();
    if (heroInfoLabel_) {
        const std::string value = std::to_string(GameManager::instance().getHeroInfo(GameManager::kFightValue));
        if (heroInfoLabel_->getString() != value) heroInfoLabel_->setString(value);
    }
}

void GUIfightLayer::updateBars() {
    GameManager& game = GameManager::instance();
    // Without a hero the boss bar is left as it is too, since its update sits inside this block.
    if (SceneObject* hero = game.getHeroObject()) {
        auto prop = [hero](int32_t kind) { return hero->getObjPropertyValue(kind); };
        if (hpBar_) hpBar_->setPercentage(percentOf(float(prop(kPropHP)), float(prop(kPropMaxHP))));
        // Role 1 has no energy bar; its MP goes to updateBeads instead.
        if (energyBar_) energyBar_->setPercentage(percentOf(float(prop(kPropMP)), float(prop(kPropMaxMP))));
        if (expBar_) {
            // A level cap leaves no span to fill: the bar stands full.
            const int32_t gained = prop(kPropExp) - prop(kPropLevelStartExp);
            // Progress is counted within the level. With a level start of 1000, the next level at
            // 1500 and 1200 earned, 200 of 500 gives 40 percent. Experience beyond the span is
            // capped at 100.
            const int32_t span = prop(kPropNextExp) - prop(kPropLevelStartExp);
            expBar_->setPercentage(span > 0 ? std::min(float(gained) * 100.0f / float(span), 100.0f) : 100.0f);
        }
        if (levelLabel_) {
            const std::string level = std::to_string(prop(kPropLevel));
            if (levelLabel_->getString() != level) levelLabel_->setString(level);
        }
        // A boss that left the level without falling takes its bar with it.
        SceneObject* boss = bossObject_.get();
        // Covers a boss object that was destroyed as well as one that is no longer running. While
        // bossHiding_ is set the blink is left to finish, and its end hides the bar.
        if (bossBound_ && !bossHiding_ && (!boss || !boss->isRunning())) hideBossBar();
        else if (boss) updateBossBar(boss);
    }
    SoulObject* companion = soul();
    // The soul bar counts down the time left in the merged state; outside that state its value is
    // left alone, as the bar is hidden then.
    if (companion && companion->getState() == SoulObject::kMerged && soulBar_)
        soulBar_->setPercentage(percentOf(float(companion->getMergedTimeLeft()), float(companion->getMergedDuration())));
}

void GUIfightLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    // Drawing comes first, because fitBossPortrait measures the sprites as they were just laid
    // out. Changes made by the calls below appear on the next frame.
    TWUILayer::visit(renderer, parentTransform, parentFlags);
    fitBossPortrait();
    updateButtonOpacity();
    updateSkillIcons();
    updateCombo();
    updateHeroMode();
    SoulObject* companion = soul();
    // While merged the beads are hidden and their count is zero; updating them would bring them
    // back. This follows updateHeroMode, so the base is already shown again when the beads return.
    if (!companion || companion->getState() != SoulObject::kMerged) updateBeads();
    updateSoulButtons();
    updateDirectionArrow();
    showFloorText();
}

void GUIfightLayer::updateButtonOpacity() {
    SceneObject* hero = GameManager::instance().getHeroObject();
    if (!hero) return;
    // Turns the hero's map position into a screen position. At map x 1500 with the view starting
    // at 1000 the hero stands at 500: a button at 600 stays opaque, while one at 480 gets
    // kBehindHero.
    const float x = hero->mapPos().x - CameraManager::instance().viewOrigin.x;
    auto fade = [x](engine::Node* button) {
        if (!button) return;
        const uint8_t opacity = x <= button->getPositionX() ? kOpaque : kBehindHero;
        if (button->getOpacity() != opacity) button->setOpacity(opacity);
    };
    fade(swapButton_);
    fade(specialButton_);
    fade(specialSlot_);
    for (UISkillSlot* slot : skillSlots_) fade(slot);
}

void GUIfightLayer::updateSkillIcons() {
    SkillManager& skills = SkillManager::instance();
    for (UISkillSlot* slot : skillSlots_) {
        std::shared_ptr<Skill> skill = skills.getSlotSkill(slot->getKeyIndex() - 1);
        AniPlayerUINode* icon = slot->getSkillIcon();
        if (!skill) {
            // The skill was taken out of this slot, so its icon goes as well.
            if (icon) slot->uninstallIcon();
            continue;
        }
        const CompactFrameID& ref = skill->getActionRef(Skill::kIcon);
        // An invalid action is passed on as -1.
        const int action = ref.actionId.valid() ? static_cast<int>(ref.actionId.raw()) : -1;
        if (!icon) {
            // An icon the slot has kept and that matches is taken back before a new one is
            // created.
            if (slot->takeSpareIcon(ref.animationId, action)) continue;
            if (AniPlayerUINode* made = AniPlayerUINode::createWithInfo(ref, false)) slot->setSkillIcon(made);
        } else if (icon->getAnimationId() == ref.animationId) {
            // Within the same animation a change of action is enough and needs no new node.
            if (icon->getAction() != action) icon->setAction(action);
        } else {
            // Another animation: switched on the next step, so that the
            // one drawn now stays whole.
            slot->switchIconLater(ref);
        }
    }
}

void GUIfightLayer::updateCombo() {
    // The back, label and bar are all needed; without any one of them the combo is not updated.
    if (!comboBack_ || !comboLabel_ || !comboBar_) return;
    GameManager& game = GameManager::instance();
    const int32_t count = game.getComboCount();
    if (count <= 0) {
        setShown(comboBack_, false);
    } else {
        AniPlayerUINode* back = comboBack_->getAniNode();
        // Once the bump animation has run out, the back picture goes over to its glow until the
        // next hit.
        if (back->isFinished()) {
            back->setAction(kComboGlow);
            if (AniPlayer* player = back->getPlayer()) player->setAction(kComboGlow);
        }
        const std::string text = std::to_string(count);
        if (comboLabel_->getString() != text) comboLabel_->setString(text);
        // The share of the combo's window still open; no window, none open.
        const int32_t limit = game.getComboTimeLimit();
        // With a limit of 200 and a timer at 50, f is 0.75: the bar stands at 75 percent and the
        // opacity is 191. The clamp below keeps a timer past the limit from giving negative
        // values.
        float f = limit > 0 ? float(limit - game.getComboTimer()) / float(limit) : 0.0f;
        f = std::clamp(f, 0.0f, 1.0f);
        comboBar_->setPercentage(f * 100.0f);
        setShown(comboBack_, true);
        // Comes before the fade, since a bump sets full opacity; the lines below then put in the
        // value that belongs to the time left.
        bumpCombo(count);
        const uint8_t opacity = static_cast<uint8_t>(f * 255.0f);
        comboNode_->setOpacity(opacity);
        comboBack_->setOpacity(opacity);
    }
    // The back picture's visibility decides for the label, bar and frame, so both branches above
    // need to set only that one.
    const bool shown = comboBack_->isVisible();
    setShown(comboLabel_, shown);
    setShown(comboBar_, shown);
    setShown(comboFrame_, shown);
}

void GUIfightLayer::bumpCombo(int count) {
    // Runs once per change of the count, not once per frame.
    if (count == shownCombo_) return;
    AniPlayerUINode* back = comboBack_->getAniNode();
    back->setAction(kComboBump);
    // Starts the bump from its first frame even if the previous one is still playing, so quick
    // hits each show.
    if (AniPlayer* player = back->getPlayer()) player->setActionAtFrame(kComboBump, 0, 0);
    // Needed before the same action object is run again, as one action must not run twice at once.
    // It also leaves the count at any scale in between, which the next line resets.
    comboNode_->stopAllActions();
    comboNode_->setScale(1.0f);
    comboNode_->setOpacity(kOpaque);
    comboBack_->setOpacity(kOpaque);
    // Made once and run again: every hit bumps the count.
    if (!comboBumpAction_) comboBumpAction_ = engine::RefPtr<engine::Action>(comboBump(comboHome_));
    comboNode_->runAction(comboBumpAction_.get());
    shownCombo_ = count;
}

void GUIfightLayer::updateHeroMode() {
    GameManager& game = GameManager::instance();
    SceneObject* hero = game.getHeroObject();
    // Decides the layout anew each frame from role, merged state and form, so the HUD follows
    // changes without being told. Setting the same layout again is cheap because setShown skips
    // parts that already match.
    if (!hero) return;
    const int32_t role = game.getHeroInfo(GameManager::kRole);
    const int32_t mp = hero->getObjPropertyValue(kPropMP);
    SoulObject* companion = soul();
    const bool merged = companion && companion->getState() == SoulObject::kMerged;
    if (role == 0) {
        if (merged) {
            layoutShenJiangSoul();
            setShown(energyHint_, false);
        } else if (hero->getObjPropertyValue(kPropForm) == 0) {
            layoutShenJiangForm(false);
            // In the base form the hint warns of low energy: it shows at 19 but not at 20. In the
            // other form it shows from 120 upwards.
            setShown(energyHint_, mp < 20);
        } else {
            layoutShenJiangForm(true);
            setShown(energyHint_, mp >= 120);
        }
    } else if (role == 1) {
        if (merged) {
            layoutLingHouSoul();
            setShown(energyHint_, false);
        } else {
            layoutLingHouNormal();
            // For role 1 the hint shows when no beads are left.
            setShown(energyHint_, mp <= 0);
        }
    }
}

void GUIfightLayer::layoutShenJiangSoul() {
    setShown(swapButton_, false);
    setShown(specialSlot_, false);
    setShown(energyBar_, false);
    for (UISkillSlot* slot : skillSlots_) setShown(slot, true);
    // The swap button is hidden while merged, so the first row is brought back for the player.
    // skillPage_ then reads 0, and the slide starts just once.
    if (skillPage_ == 1) setSkillPageFirst();
    setShown(specialMark_, false);
    setShown(soulPortrait_, true);
    setShown(soulBar_, true);
}

void GUIfightLayer::layoutShenJiangForm(bool transformed) {
    setShown(swapButton_, !transformed);
    setShown(specialSlot_, true);
    setShown(energyBar_, true);
    // The transformed hero has no skill slots and no page swap on screen, just the special button
    // and its slot.
    for (UISkillSlot* slot : skillSlots_) setShown(slot, !transformed);
    setShown(specialMark_, true);
    // Faces change only while the slot still shows the face of the other form, so this per-frame
    // call does not restart animations. When transformed, it waits for kSlotNormal and then
    // switches button, slot and mark together.
    const int otherSlotFace = transformed ? kSlotNormal : kSlotTransformed;
    if (specialSlot_ && faceAction(specialSlot_->getFace()) == otherSlotFace) {
        if (specialButton_)
            setFaceAction(specialButton_->getAniNode(), transformed ? kButtonTransformed : kButtonNormal);
        setFaceAction(specialSlot_->getFace(), transformed ? kSlotTransformed : kSlotNormal);
        if (specialMark_) setFaceAction(specialMark_->getAniNode(), transformed ? kMarkTransformed : kMarkNormal);
    }
    setShown(soulPortrait_, false);
    setShown(soulBar_, false);
}

void GUIfightLayer::layoutLingHouSoul() {
    if (skillPage_ == 1) setSkillPageFirst();
    setShown(swapButton_, false);
    setShown(specialSlot_, false);
    for (UISkillSlot* slot : skillSlots_) setShown(slot, true);
    setShown(beadBase_, false);
    for (AniUIButton* bead : beads_) setShown(bead, false);
    // Makes updateBeads start from nothing after the merge ends, so that the beads appear again
    // one by one up to the current MP.
    beadsShown_ = 0;
    setShown(soulPortrait_, true);
    for (AniUIButton* frame : {soulFrameA_, soulFrameB_, soulFrameC_}) setShown(frame, true);
    setShown(soulBar_, true);
}

void GUIfightLayer::layoutLingHouNormal() {
    setShown(swapButton_, true);
    setShown(specialSlot_, true);
    for (UISkillSlot* slot : skillSlots_) setShown(slot, true);
    // Shows only the base; the single beads belong to updateBeads, which runs right after this in
    // visit.
    setShown(beadBase_, true);
    setShown(soulPortrait_, false);
    for (AniUIButton* frame : {soulFrameA_, soulFrameB_, soulFrameC_}) setShown(frame, false);
    setShown(soulBar_, false);
}

void GUIfightLayer::updateBeads() {
    GameManager& game = GameManager::instance();
    SceneObject* hero = game.getHeroObject();
    if (!hero) return;
    // MP is the number of beads wanted. Going from 2 to 4 shows beads 3 and 4; going from 4 to 1
    // hides 4, 3 and 2 in that order. A negative value stops at zero beads.
    beadTarget_ = hero->getObjPropertyValue(kPropMP);
    if (game.getHeroInfo(GameManager::kRole) != 1) return;
    while (beadsShown_ < beadTarget_) showBead(++beadsShown_);
    while (beadsShown_ > beadTarget_ && beadsShown_ > 0) hideBead(beadsShown_--);
    // Runs for all beads every frame, because their animations end some time after the count has
    // changed.
    for (int n = 1; n <= kBeadCount; ++n) checkBead(n);
}

void GUIfightLayer::showBead(int n) {
    AniUIButton* bead = getBead(n);
    if (!bead) return;
    AniPlayerUINode* node = bead->getAniNode();
    AniPlayer* player = node->getPlayer();
    // Clears a leftover finished mark; otherwise checkBead would take the appearance for done
    // before it has played.
    if (player) player->playFlags_ &= ~uint32_t(AniPlayer::kFinished);
    bead->setVisible(true);
    if (node->getAction() != kBeadAppear) node->setAction(kBeadAppear);
}

// Starts the vanishing animation and leaves the bead visible. checkBead hides it once that
// animation has finished.
void GUIfightLayer::hideBead(int n) {
    AniUIButton* bead = getBead(n);
    if (!bead) return;
    AniPlayerUINode* node = bead->getAniNode();
    AniPlayer* player = node->getPlayer();
    // With the hold flag set the animation can end and be seen as finished, which checkBead waits
    // for.
    if (player) player->playFlags_ |= kPlayModeHold;
    node->setAction(kBeadVanish);
    // Cleared after the action is set, so the finished mark can come only from the vanishing
    // animation.
    if (player) player->playFlags_ &= ~uint32_t(AniPlayer::kFinished);
}

void GUIfightLayer::checkBead(int n) {
    AniUIButton* bead = getBead(n);
    if (!bead) return;
    AniPlayerUINode* node = bead->getAniNode();
    AniPlayer* player = node->getPlayer();
    if (!player || !node->isFinished()) return;
    if (node->getAction() == kBeadAppear) {
        // Drops the hold flag that hideBead may have set, so the resting animation does not play
        // under it.
        player->playFlags_ &= ~uint32_t(kPlayModeHold);
        node->setAction(kBeadRest);
    } else if (node->getAction() == kBeadVanish) {
        setShown(bead, false);
    }
}

void GUIfightLayer::updateSoulButtons() {
    if (!soulButton_) return;
    SoulObject* companion = soul();
    // No companion counts as not ready, so the button and glow disappear together with it.
    const bool ready = companion && companion->isReadyFlagSet();
    setShown(soulButton_, ready);
    setShown(soulGlow_, ready);
}

void GUIfightLayer::updateDirectionArrow() {
    if (!directionArrow_) return;
    const int32_t hint = GameManager::instance().getDirectionHint();
    // A hint of 2 means no arrow. Otherwise 0 shows it mirrored and any other value shows it as
    // drawn.
    if (hint == 2) {
        setShown(directionArrow_, false);
        return;
    }
    setShown(directionArrow_, true);
    if (AniPlayer* player = directionArrow_->getAniNode()->getPlayer()) {
        const bool mirrored = hint == 0;
        if (player->isFlipX() != mirrored) player->setFlipX(mirrored);
    }
}

void GUIfightLayer::showFloorText() {
    // Called every frame until the text has been requested once; while the variable is below 1 it
    // keeps looking.
    if (floorShown_) return;
    // Without the system variables (no game loaded) there is nothing to show.
    if (GameDataManager::instance().getSystemVariateCount() <= kFloorVariable) return;
    const int value = GameDataManager::instance().getSystemVariateValue(kFloorVariable);
    if (value < 1) return;
    // Set before the post runs, so that the following frames do not queue a second text.
    floorShown_ = true;
    engine::RefPtr<GUIfightLayer> self(this);
    // Adding the label is put off because this runs inside visit, while the children are being
    // drawn. The closure holds a counted reference to the screen and its own copy of the value; 5
    // gives the first string, "5" and the second string.
    Tools::pushFunctionToEngineThread([self, value] {
        GameDataManager& data = GameDataManager::instance();
        const std::string text =
            data.getConfigString(kFloorStringBefore) + std::to_string(value) + data.getConfigString(kFloorStringAfter);
        self->floorText_ =
            createStringButton(FormID(kForm), kFloorText, text, self.get(), kWhite, kFloorFontSize, kAlignCentre);
    });
}

}  // namespace tw

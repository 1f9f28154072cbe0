// The fight HUD on writer-made forms 14 and 30 with the demo's UI art, over
// the real game manager with a bare hero (and a soul fighter from a small
// soul table where a case needs one): keys and stick through the real view,
// the row swap, the special button's key, what each hero role shows, the
// bars' denominators, the boss bar and the leave pop-up.
#include "game/Screens/world/GUIfightLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/2d/MenuItem.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIJoyStick.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/FrameRate.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Script/StoryLink.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/SoulObject.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Wiki/PopupLayer.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Goods/GoodsTestData.h"
#include "tests/game/Game/Scene/ReminderTestKit.h"
#include "tests/game/Game/Skill/SkillFakes.h"
#include "tests/support/Files.h"
#include "tools/datafmt/FontFormats.h"
#include "tools/datafmt/GameDataFormats.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/demoart/DemoArt.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using R = datafmt::UIWidgetRecord;
using H = GUIfightLayer;
using D = test::GoodsTestData;

// Object properties the HUD reads.
enum Prop : int32_t {
    kHP = 0, kMaxHP = 1, kMP = 2, kMaxMP = 3, kExp = 6, kNextExp = 7, kLevel = 12, kForm = 15, kStartExp = 24,
    kLayers = 25
};
constexpr int kNoSoul = -1;
// Soul fighter rows: 0 merges for 300 frames, 1 for none.
constexpr int kSoulRow = 0, kTimelessSoulRow = 1;

std::string whitePNG(int w, int h) {
    datafmt::RgbaImage image(w, h);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = 255;
    return datafmt::encodePNG(image);
}

// Digits, ':' and '*' of the number font, 6 x 16 each.
std::string numberFont() {
    datafmt::FntSpec fnt;
    fnt.lineHeight = 16;
    fnt.base = 13;
    fnt.scaleW = 96;
    fnt.scaleH = 16;
    fnt.page = "num.png";
    const std::string chars = "0123456789:*";
    for (uint32_t k = 0; k < chars.size(); ++k)
        fnt.chars.push_back({uint32_t(chars[k]), uint16_t(k * 6), 0, 6, 16, 0, 0, 7, 0, 15});
    return datafmt::writeFntText(fnt);
}

// Forms 14 and 30: each widget the HUD reads at a place of its own; the pad
// on the right half (the stick takes the left one), the keys' buttons drawn
// by the demo's HUD art, whose actions the HUD switches.
datafmt::UIFormFile hudForms() {
    auto ui = [](const char* name) { return static_cast<int16_t>(demoart::uiAnimationId(name)); };
    auto img = [](int16_t anim, int16_t action, int16_t x, int16_t y, int16_t w, int16_t h) {
        return R::make(R::kImage, 2, anim, action, 0, 0, x, y, w, h);
    };
    auto button = [](int16_t anim, int16_t action, int16_t x, int16_t y, int16_t w, int16_t h) {
        return R::make(R::kButton, 3, anim, action, 0, 0, x, y, w, h);
    };
    auto text = [](int16_t x, int16_t y, int16_t w, int16_t h) { return R::make(R::kText, 3, -1, 0, 0, 0, x, y, w, h); };
    auto bar = [](int16_t x, int16_t y, int16_t w, int16_t h) { return R::make(R::kBar, 2, -1, 0, 0, 0, x, y, w, h); };
    datafmt::UIFormFile file;
    file.forms.resize(31);
    std::vector<R>& f = file.forms[H::kForm];
    f.assign(58, R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1));
    const int16_t special = ui("ui.hud.special"), cell = ui("ui.cell"), panel = ui("ui.hud.panel");
    f[H::kHpBar] = bar(200, 20, 100, 10);
    f[H::kExpBar] = bar(200, 40, 100, 10);
    f[H::kEnergyBar] = bar(200, 60, 100, 10);
    f[H::kComboBar] = bar(900, 220, 100, 10);
    f[H::kBossHpBar] = R::make(R::kMultiBar, 2, -1, 0, 0, 0, 500, 20, 200, 20);
    f[H::kHpFrame] = img(panel, 0, 10, 10, 300, 100);
    f[H::kPortrait] = img(ui("ui.hud.face"), 0, 10, 10, 60, 60);
    f[H::kPortraitBadge] = img(ui("ui.hud.badge"), 0, 60, 60, 20, 20);
    f[H::kPortraitGlow] = img(ui("ui.hud.glow"), 0, 10, 10, 60, 60);
    f[H::kBossFrame] = img(ui("ui.hud.boss.frame"), 0, 480, 10, 260, 40);
    f[H::kBossPortrait] = img(ui("ui.hud.boss.face"), 0, 480, 10, 40, 40);
    f[H::kBossCount] = text(710, 20, 40, 20);
    f[H::kComboBack] = img(ui("ui.hud.combo"), 0, 900, 160, 200, 50);
    f[H::kComboFrame] = img(-1, 0, 900, 218, 100, 14);
    f[H::kSpecialButton] = button(special, H::kButtonNormal, 1000, 480, 100, 100);
    f[H::kSpecialSlot] = button(special, H::kSlotNormal, 1120, 490, 90, 90);
    f[H::kSlotKey1] = button(cell, 0, 1100, 610, 90, 90);
    f[H::kSlotKey2] = button(cell, 0, 990, 610, 90, 90);
    f[H::kSlotKey3] = button(cell, 0, 880, 610, 90, 90);
    f[H::kSlotKey4] = button(cell, 0, 770, 610, 90, 90);
    f[H::kSwapButton] = button(ui("ui.hud.swap"), 0, 690, 630, 60, 60);
    f[H::kSpecialMark] = img(special, H::kMarkStart, 1080, 460, 30, 30);
    f[UISkillSlot::kEffectElement] = img(ui("ui.spinner"), 0, 0, 0, 40, 40);
    f[H::kEnergyHint] = img(ui("ui.hud.alert"), 0, 310, 60, 20, 20);
    f[H::kSoulFrameA] = img(ui("ui.hud.soul.ring"), 0, 10, 120, 60, 60);
    f[H::kSoulFrameB] = img(ui("ui.hud.soul.aura"), 0, 10, 120, 60, 60);
    f[H::kSoulFrameC] = img(ui("ui.hud.soul.plate"), 0, 10, 180, 60, 14);
    f[H::kSoulPortrait] = img(ui("ui.hud.soul.empty"), 0, 15, 125, 50, 50);
    f[H::kSoulButton] = button(ui("ui.hud.soul.button"), 0, 880, 480, 80, 80);
    f[H::kSoulGlow] = img(ui("ui.hud.glow"), 0, 875, 475, 90, 90);
    f[H::kLevelCaption] = text(80, 70, 60, 20);
    f[H::kFightValueCaption] = text(180, 70, 60, 20);
    f[H::kLevelLabel] = text(140, 70, 30, 20);
    f[H::kFightValueLabel] = text(240, 70, 50, 20);
    f[H::kJoystick] = img(-1, 0, 60, 400, 240, 240);
    f[H::kExitButton] = button(ui("ui.hud.exit"), 0, 1180, 10, 80, 80);
    f[H::kDirectionArrow] = img(ui("ui.hud.arrow"), 0, 1180, 300, 80, 80);
    f[H::kHours] = text(560, 90, 40, 30);
    f[H::kMinutes] = text(600, 90, 40, 30);
    f[H::kSeconds] = text(640, 90, 40, 30);
    f[H::kFloorText] = text(440, 150, 400, 40);
    f[H::kPackageHintA] = button(ui("ui.hud.ring"), 0, 1080, 10, 80, 80);
    f[H::kPackageHintB] = img(ui("ui.hud.alert"), 0, 1140, 10, 20, 20);
    f[H::kPackageButton] = button(ui("ui.hud.bag"), 0, 1090, 20, 60, 60);
    f[H::kSkillHintA] = button(ui("ui.hud.ring"), 0, 980, 10, 80, 80);
    f[H::kSkillHintB] = img(ui("ui.hud.alert"), 0, 1040, 10, 20, 20);
    f[H::kSkillButton] = button(ui("ui.hud.book"), 0, 990, 20, 60, 60);
    std::vector<R>& second = file.forms[H::kSecondHeroForm];
    second.assign(9, R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1));
    second[H::kSecondSpecialButton] = button(special, 9, 1000, 480, 100, 100);
    second[H::kSecondSpecialSlot] = button(special, 10, 1120, 490, 90, 90);
    second[H::kBeadBase] = img(ui("ui.hud.beadbase"), 0, 200, 60, 200, 20);
    for (int n = 0; n < H::kBeadCount; ++n)
        second[H::kBeadElements[n]] = img(ui("ui.hud.bead"), H::kBeadAppear, int16_t(200 + 40 * n), 56, 28, 28);
    return file;
}

// The goods tables with a soul fighter table the companion can be made
// from: no figure of its own, row 0 merging for 300 frames, row 1 for none.
std::vector<datafmt::DataTable> soulTables() {
    std::vector<datafmt::DataTable> t = D::tables();
    datafmt::DataTable& fighters = t[11];
    for (size_t r = 0; r < fighters.rows.size(); ++r) {
        auto& c = fighters.rows[r].cells;
        c[2] = D::p(-1, 0);
        c[4] = D::i(100);
        c[5] = D::i(r == kTimelessSoulRow ? 0 : 300);
        c[36] = D::p(0, 0);
        c[73] = D::p(-1, -1);
    }
    return t;
}

// A boss as the hit code shows it: one with a head icon (an animation this
// test does not load).
class Boss : public SceneObject {
public:
    static Boss* create(uint32_t dataId, int32_t hp, int32_t maxHp, int32_t layers = -1) {
        return engine::createWith<Boss>([&](Boss* b) {
            if (!b->init()) return false;
            b->setObjDataID(IDBase<unsigned int>(dataId));
            b->setObjPropertyValue(kHP, hp);
            b->setObjPropertyValue(kMaxHP, maxHp);
            if (layers >= 0) b->setObjPropertyValue(kLayers, layers);
            return true;
        });
    }
    AniInfo getHeadIconAni() override { return {0, 0, 2}; }

protected:
    friend struct engine::Creator;
    Boss() = default;
};

// A skill whose HUD icon the test sets.
struct IconSkill : test::HandMadeSkill {
    IconSkill(int32_t id, int32_t animation, int32_t action) : HandMadeSkill(id, 60, 10) {
        actions_.assign(Skill::kActionCount, CompactFrameID(0, 0, 0));
        setIcon(animation, action);
    }
    void setIcon(int32_t animation, int32_t action) {
        actions_[Skill::kIcon] = CompactFrameID(0, animation, static_cast<unsigned>(action));
    }
};

class FightHudTest : public UITest {
protected:
    FightHudTest() {
        GameLifetime::shutdown();
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        bundle_.put("fonts/NumDamage.fnt", numberFont());
        bundle_.put("fonts/num.png", whitePNG(96, 16));
        for (const char* image : {"hp1.png", "lv.png", "sjlingqitiao.png", "combotime.png", "bosshp.png"})
            bundle_.put(image, whitePNG(100, 10));
        bundle_.put("joy_back.png", whitePNG(200, 200));
        bundle_.put("joy_mid.png", whitePNG(60, 60));
        bundle_.put(UISkillSlot::kCooldownImage, whitePNG(80, 80));
        bundle_.put("k.png", test::boxBackgroundPNG());
        bundle_.put("normal.png", whitePNG(120, 50));
        bundle_.put("selected.png", whitePNG(120, 50));
        // Drawn once: the demo's UI art takes a while.
        static const test::DemoUIArt art = test::demoUIArt();
        bundle_.put(UIResourceData::kArchive, art.bytes);
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeUIForm(hudForms(), bytes, error)) << error;
        bundle_.put(UIResourceData::kFormFile, bytes);
        testing::internal::CaptureStdout();
        UIResourceData& ui = UIResourceData::instance();
        const int count = static_cast<int>(art.ids.size());
        ui.loadUIForm(count, art.images, count);
        TWVectorT<int> ids = test::idList(art.ids);
        ui.loadUIAnimations(ids);
        D::load(soulTables());
        testing::internal::GetCapturedStdout();
        ObjectWorldLink::install();

        // The level: a hero, the objects' node in the scene (hidden, so that
        // nobody ticks), the screen stack.
        GameManager& game = this->game();
        game.setGameMode(GameManager::kLevelMode);
        game.setHeroInfo(GameManager::kSkillPoints, 0);
        game.setHeroInfo(GameManager::kFightValue, 345);
        game.setHeroInfo(GameManager::kHubScene, 0);
        game.setSkillPage(0);
        game.setGameTimer(0);
        JoyStateManager::instance().initJoys(1);
        CameraManager::instance().viewOrigin = Vec2(0, 0);
        objects_ = engine::Node::create();
        objects_->setVisible(false);
        scene_->addChild(objects_);
        actors_ = engine::Node::create();
        objects_->addChild(actors_);
        GameObjectManager::instance().setObjectRoot(actors_, nullptr);
        stack_ = TWUIManageLayer::create();
        scene_->addChild(stack_);
        game.setUIManager(stack_);
        SkillManager& skills = SkillManager::instance();
        skills.getSkills().clear();
        for (int32_t s = 0; s < SkillManager::kSlotCount; ++s) skills.setSlotSkill(s, -1);
    }
    ~FightHudTest() override {
        scene_->removeAllChildren();
        hud_.reset();
        hero_.reset();
        frames(1);
        SkillManager::instance().getSkills().clear();
        GameStateManager::setCreator(GameStateManager::kLevelLoading, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
        ObjectWorld::install(nullptr);
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }

    static GameManager& game() { return GameManager::instance(); }

    // The hero of `role` with 50 of 100 HP, `mp` of 100 MP, the experience
    // half way through its level, level 4, in `form`.
    SceneObject* makeHero(int role, int mp = 50, int form = 0) {
        game().setHeroInfo(GameManager::kRole, role);
        hero_ = SceneObject::create();
        const int32_t values[][2] = {{kHP, 50},   {kMaxHP, 100},    {kMP, mp},   {kMaxMP, 100}, {kExp, 300},
                                     {kNextExp, 400}, {kStartExp, 200}, {kLevel, 4}, {kForm, form}};
        for (const auto& v : values) hero_->setObjPropertyValue(v[0], v[1]);
        hero_->setMapPos(Vec2(400, 500));
        objects_->addChild(hero_.get());
        game().setHeroObject(hero_.get());
        return hero_.get();
    }
    // The worn soul fighter of `row`, its companion in `state` (2 ready, 4
    // merged with `timeLeft` frames to go).
    SoulObject* makeSoul(int state, int row = kSoulRow, int timeLeft = 120) {
        game().setHeroEquipment(GameManager::kSoulFighterSlot, createGoodByType(BaseGood::eSoulFighter, row));
        SoulInfo info;
        info.valid = true;
        info.state = state;
        info.charge = 0;
        info.mergedTimeLeft = timeLeft;
        game().setSoulInfo(info);
        game().createSoulObject();
        runPosted();
        auto* soul = dynamic_cast<SoulObject*>(game().getSoulObject());
        EXPECT_NE(soul, nullptr);
        return soul;
    }
    void dropSoul() {
        if (GameObject* soul = game().getSoulObject()) GameObjectManager::instance().removeObject(soul);
        game().clearHeroEquipments();
        game().setSoulInfo(SoulInfo());
    }
    GUIfightLayer* openHud() {
        if (hud_) closeHud();
        hud_ = GUIfightLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        hud_->setTag(kTagFightHUD);
        EXPECT_TRUE(screen::push(stack_, hud_.get()));
        frame();
        return hud_.get();
    }
    void closeHud() {
        stack_->removeUILayer(hud_.get());
        hud_.reset();
        frames(1);
    }
    // One frame of the game: the screens' per-frame hook at the end of the
    // frame logic, then the step and the draw.
    void frame(int n = 1) {
        for (int k = 0; k < n; ++k) {
            stack_->doLayersLogic();
            frames(1);
        }
    }
    static void runPosted() { engine::Director::getInstance()->getScheduler()->update(0); }

    void keyEvent(bool down, int sdlKey) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.type = e.type;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sdlKey;
        view_->handleEvent(e);
    }
    static const JoyStateManager::JoyState& stick() { return JoyStateManager::instance().getJoyState(0); }
    static bool keyTest(int key, int test) { return KeyStateManager::instance().testKeyState(key, test); }
    static void ageKeys() {
        KeyStateManager::instance().update();
        KeyStateManager::instance().update();
    }
    static float front(ProgressBarUIButton* bar) { return bar->getFrontBar()->getPercentage(); }
    static bool shown(engine::Node* node) { return node && node->isVisible(); }

    static Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        engine::Vec2 anchor(node->getAnchorPoint().x * size.width, node->getAnchorPoint().y * size.height);
        if (node->isIgnoreAnchorPointForPosition()) anchor = Vec2::ZERO;
        return node->getParent()->convertToWorldSpace(node->getPosition() - anchor +
                                                      Vec2(size.width / 2, size.height / 2));
    }
    PopupLayer* exitPopup() const {
        for (engine::Node* child : hud_->getChildren())
            if (auto* popup = dynamic_cast<PopupLayer*>(child)) return popup;
        return nullptr;
    }
    static engine::MenuItemImage* popupButton(PopupLayer* popup, int tag) {
        for (engine::MenuItemImage* item : popup->getMenuItems())
            if (item->getTag() == tag) return item;
        return nullptr;
    }

    testsupport::BundleDir bundle_;
    FakeScreens screens_;
    TWUIManageLayer* stack_ = nullptr;  // a child of the scene
    engine::Node* objects_ = nullptr;   // a child of the scene, hidden
    engine::Node* actors_ = nullptr;    // the object manager's node, under objects_
    engine::RefPtr<SceneObject> hero_;
    engine::RefPtr<GUIfightLayer> hud_;
};

// One table of key events through the view: the stick follows the direction
// keys still held (both passes of a release see the same held set), any
// other release leaves it alone, and the letters press and release keys.
TEST_F(FightHudTest, KeyEventsWriteTheKeyAndStickRecords) {
    makeHero(0);
    openHud();
    EXPECT_EQ(KeyStateManager::instance().getKeyCount(), H::kKeyRecords);
    struct Step {
        const char* what;
        bool down;
        int key;
        int state;
        float angle;
        int pressedKey, releasedKey;  // -1 none
    };
    const Step steps[] = {
        {"press A", true, SDLK_a, 3, -90, -1, -1},
        {"press D", true, SDLK_d, 3, 90, -1, -1},
        {"release D: A is still held", false, SDLK_d, 3, -90, -1, -1},
        {"release A: none is held", false, SDLK_a, 2, 0, -1, -1},
        {"press W", true, SDLK_w, 3, 0, -1, -1},
        {"release an unbound key", false, SDLK_z, 3, 0, -1, -1},
        {"press N: key 0", true, SDLK_n, 3, 0, 0, -1},
        {"release N", false, SDLK_n, 3, 0, -1, 0},
        {"press Q: key 9", true, SDLK_q, 3, 0, 9, -1},
        {"release Q", false, SDLK_q, 3, 0, -1, 9},
        {"release W", false, SDLK_w, 2, 0, -1, -1},
        {"press Y: key 1, the stick released stays so", true, SDLK_y, 2, 0, 1, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        keyEvent(s.down, s.key);
        EXPECT_EQ(stick().state, s.state);
        EXPECT_EQ(stick().angle, s.angle);
        for (int key = 0; key < H::kKeyRecords; ++key) {
            EXPECT_EQ(keyTest(key, 1), key == s.pressedKey) << "key " << key << " pressed";
            EXPECT_EQ(keyTest(key, 2), key == s.releasedKey) << "key " << key << " released";
        }
        ageKeys();
    }
}

// The on-screen stick is wired to joystick record 0: held, it writes its
// angle and ratio on its ticks; let go, state 2.
TEST_F(FightHudTest, TheStickWritesJoystickRecordZero) {
    makeHero(0);
    GUIfightLayer* hud = openHud();
    ASSERT_NE(hud->getJoyStick(), nullptr);
    // Form 14's widget 43: 240 points wide from (60, 400), its centre (180, 200).
    const Vec2 centre(180, 200);
    EXPECT_EQ(hud->getJoyStick()->getCentre(), centre);
    touchDown(centre);
    touchMove(centre + Vec2(120, 0));
    frame(3);
    EXPECT_EQ(stick().state, 3);
    EXPECT_NEAR(stick().angle, 90, 0.1);
    EXPECT_FLOAT_EQ(stick().ratio, 1.0f);
    touchUp(centre + Vec2(120, 0));
    EXPECT_EQ(stick().state, 2);
}

// The swap moves the rows over 0.1 s; a tap meanwhile is ignored, and the
// page is the game manager's.
TEST_F(FightHudTest, ASwapIsIgnoredWhileTheRowsMove) {
    makeHero(0);
    GUIfightLayer* hud = openHud();
    const std::vector<Vec2> homes = hud->getSlotHomes();
    ASSERT_EQ(homes.size(), 8u);
    EXPECT_EQ(homes[4], homes[7]) << "the second row is folded into one point";
    EXPECT_LT(homes[4].y, 0) << "below the screen";
    tap(middleOf(hud->getSwapButton()));
    EXPECT_EQ(hud->getSkillPage(), 1);
    EXPECT_FALSE(hud->isSwapReady());
    frame();
    tap(middleOf(hud->getSwapButton()));
    EXPECT_EQ(hud->getSkillPage(), 1) << "the second tap came while the rows moved";
    EXPECT_EQ(game().getSkillPage(), 1);
    frame(6);
    EXPECT_TRUE(hud->isSwapReady());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(hud->getSkillSlots().at(size_t(i))->getPosition(), homes[size_t((i + 4) % 8)]) << i;
    tap(middleOf(hud->getSwapButton()));
    frame(6);
    EXPECT_EQ(game().getSkillPage(), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(hud->getSkillSlots().at(size_t(i))->getPosition(), homes[size_t(i)]) << i;
}

TEST_F(FightHudTest, ASavedSecondPageStartsInFront) {
    makeHero(0);
    game().setSkillPage(1);
    GUIfightLayer* hud = openHud();
    frame(6);
    EXPECT_EQ(hud->getSkillPage(), 1);
    EXPECT_EQ(hud->getSkillSlots().at(4)->getPosition(), hud->getSlotHomes()[0]);
    EXPECT_EQ(hud->getSkillSlots().at(0)->getPosition(), hud->getSlotHomes()[4]);
}

// The special button holds key 0, and the key-1 slot key 1, from the touch
// down to any end of that touch: on the button, slid off, or cancelled.
TEST_F(FightHudTest, EveryEndOfAPressingTouchReleasesItsKey) {
    makeHero(0);
    GUIfightLayer* hud = openHud();
    struct Control {
        const char* name;
        engine::Node* node;
        int key;
    } controls[] = {{"special button", hud->getSpecialButton(), 0}, {"key-1 slot", hud->getSkillSlots().at(0), 1}};
    enum End { kOnIt, kSlidOff, kCancelled };
    for (const Control& c : controls)
        for (End end : {kOnIt, kSlidOff, kCancelled}) {
            SCOPED_TRACE(std::string(c.name) + (end == kOnIt ? " clicked" : end == kSlidOff ? " slid off" : " cancelled"));
            const Vec2 at = middleOf(c.node), away(at.x, 300);
            touchDown(at);
            EXPECT_TRUE(keyTest(c.key, 1));
            EXPECT_TRUE(keyTest(c.key, 3));
            if (end == kSlidOff) touchMove(away);
            if (end == kCancelled) touchCancel(at);
            else touchUp(end == kOnIt ? at : away);
            EXPECT_TRUE(keyTest(c.key, 2)) << "released";
            ageKeys();
            EXPECT_TRUE(keyTest(c.key, 0)) << "idle";
        }
}

// (role, form, MP, soul state) -> what the hero's controls show.
TEST_F(FightHudTest, WhatEachRoleShowsByFormMpAndSoul) {
    struct Case {
        const char* what;
        int role, form, mp, soul;
        bool swap, specialSlot, energyBar, slots, mark, soulPortrait, soulBar, beadBase;
        int beads;
        bool hint, soulButton;
    };
    const Case cases[] = {
        {"first hero, MP 19", 0, 0, 19, kNoSoul, true, true, true, true, true, false, false, false, 0, true, false},
        {"first hero, MP 20", 0, 0, 20, kNoSoul, true, true, true, true, true, false, false, false, 0, false, false},
        {"transformed, MP 120", 0, 1, 120, kNoSoul, false, true, true, false, true, false, false, false, 0, true, false},
        {"transformed, MP 119", 0, 1, 119, kNoSoul, false, true, true, false, true, false, false, false, 0, false, false},
        {"first hero merged", 0, 0, 10, 4, false, false, false, true, false, true, true, false, 0, false, false},
        {"first hero, soul ready", 0, 0, 50, 2, true, true, true, true, true, false, false, false, 0, false, true},
        {"second hero, MP 0", 1, 0, 0, kNoSoul, true, true, false, true, false, false, false, true, 0, true, false},
        {"second hero, MP 3", 1, 0, 3, kNoSoul, true, true, false, true, false, false, false, true, 3, false, false},
        {"second hero, MP 5", 1, 0, 5, kNoSoul, true, true, false, true, false, false, false, true, 5, false, false},
        {"second hero, MP 7", 1, 0, 7, kNoSoul, true, true, false, true, false, false, false, true, 5, false, false},
        {"second hero merged", 1, 0, 7, 4, false, false, false, true, false, true, true, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeHero(c.role, c.mp, c.form);
        if (c.soul != kNoSoul) makeSoul(c.soul);
        GUIfightLayer* hud = openHud();
        frame(2);
        EXPECT_EQ(shown(hud->getSwapButton()), c.swap);
        EXPECT_EQ(shown(hud->getSpecialSlot()), c.specialSlot);
        EXPECT_EQ(shown(hud->getEnergyBar()), c.energyBar);
        for (UISkillSlot* slot : hud->getSkillSlots()) EXPECT_EQ(slot->isVisible(), c.slots);
        EXPECT_EQ(shown(hud->getSpecialMark()), c.mark);
        EXPECT_EQ(shown(hud->getSoulPortrait()), c.soulPortrait);
        EXPECT_EQ(shown(hud->getSoulBar()), c.soulBar);
        EXPECT_EQ(shown(hud->getBeadBase()), c.beadBase);
        int beads = 0;
        for (int n = 1; n <= H::kBeadCount; ++n) beads += shown(hud->getBead(n)) ? 1 : 0;
        EXPECT_EQ(beads, c.beads);
        if (c.role == 1) EXPECT_EQ(hud->getBeadsShown(), c.soul == 4 ? 0 : c.mp) << "beads past five are counted";
        EXPECT_EQ(shown(hud->getEnergyHint()), c.hint);
        EXPECT_EQ(shown(hud->getSoulButton()), c.soulButton);
        for (int k = 0; k < 3 && c.role == 1; ++k) EXPECT_EQ(shown(hud->getSoulFrame(k)), c.soul == 4);
        EXPECT_EQ(hud->getSkillPage(), 0);
        closeHud();
        dropSoul();
    }
}

// The first hero's special button, slot and mark change faces with its
// form, and a merge brings the second page back to the front.
TEST_F(FightHudTest, TheFirstHerosFacesFollowItsFormAndAMergeShowsTheFirstPage) {
    SceneObject* hero = makeHero(0, 50, 0);
    GUIfightLayer* hud = openHud();
    auto faces = [hud] {
        return std::vector<int>{hud->getSpecialButton()->getAniNode()->getAction(),
                                hud->getSpecialSlot()->getFace()->getAction(),
                                hud->getSpecialMark()->getAniNode()->getAction()};
    };
    EXPECT_EQ(faces(), (std::vector<int>{H::kButtonNormal, H::kSlotNormal, H::kMarkStart}));
    hero->setObjPropertyValue(kForm, 1);
    frame();
    EXPECT_EQ(faces(), (std::vector<int>{H::kButtonTransformed, H::kSlotTransformed, H::kMarkTransformed}));
    hero->setObjPropertyValue(kForm, 0);
    frame();
    EXPECT_EQ(faces(), (std::vector<int>{H::kButtonNormal, H::kSlotNormal, H::kMarkNormal}));

    tap(middleOf(hud->getSwapButton()));
    frame(6);
    ASSERT_EQ(hud->getSkillPage(), 1);
    makeSoul(4);
    frame(6);
    EXPECT_EQ(hud->getSkillPage(), 0);
    EXPECT_EQ(game().getSkillPage(), 0);
    EXPECT_EQ(hud->getSkillSlots().at(0)->getPosition(), hud->getSlotHomes()[0]);
}

// Each bar's denominator at zero, beside the same bar with a whole one.
TEST_F(FightHudTest, EveryBarKeepsToItsRangeWhateverItsDenominator) {
    struct Case {
        const char* what;
        int32_t prop, value;  // the hero's property changed (-1 none)
        int soulRow;          // a merged companion (-1 none)
        int comboLimit;
        int bar;  // 0 HP, 1 energy, 2 experience, 3 soul, 4 combo
        float percent;
    };
    const Case cases[] = {
        {"HP 50 of 100", -1, 0, -1, 120, 0, 50},
        {"no maximum HP", kMaxHP, 0, -1, 120, 0, 0},
        {"MP 50 of 100", -1, 0, -1, 120, 1, 50},
        {"no maximum MP", kMaxMP, 0, -1, 120, 1, 0},
        {"half through the level", -1, 0, -1, 120, 2, 50},
        {"at the level cap", kNextExp, 200, -1, 120, 2, 100},
        {"merged, 120 of 300 frames left", -1, 0, kSoulRow, 120, 3, 40},
        {"merged, no merge time", -1, 0, kTimelessSoulRow, 120, 3, 0},
        {"a combo just hit", -1, 0, -1, 120, 4, 100},
        {"a combo without a time limit", -1, 0, -1, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* hero = makeHero(0);
        if (c.prop >= 0) hero->setObjPropertyValue(c.prop, c.value);
        if (c.soulRow >= 0) makeSoul(4, c.soulRow);
        game().setComboTimeLimit(c.comboLimit);
        game().addComboHit();
        GUIfightLayer* hud = openHud();
        frame(2);
        ProgressBarUIButton* bars[] = {hud->getHpBar(), hud->getEnergyBar(), hud->getExpBar(), hud->getSoulBar(),
                                       hud->getComboBar()};
        EXPECT_FLOAT_EQ(front(bars[c.bar]), c.percent);
        closeHud();
        dropSoul();
    }
}

// The combo's bump is one motion run again on every new count: a bump
// after the last has ended moves and scales the count as the first did,
// and one that cuts a bump short replaces it and still ends at home.
TEST_F(FightHudTest, TheComboBumpRunAgainIsAsNew) {
    makeHero(0);
    game().setComboTimeLimit(600);
    GUIfightLayer* hud = openHud();
    engine::Node* count = hud->getComboNode();
    ASSERT_NE(count, nullptr);
    const engine::Vec2 home = count->getPosition();
    auto bump = [&] {
        game().addComboHit();
        std::vector<std::string> path;
        for (int i = 0; i < 20; ++i) {
            frame();
            path.push_back(std::to_string(count->getPositionX()) + " " + std::to_string(count->getPositionY()) + " " +
                           std::to_string(count->getScaleX()) + " " +
                           std::to_string(count->getNumberOfRunningActions()));
        }
        return path;
    };
    const std::vector<std::string> first = bump();
    EXPECT_NE(first.front(), first.back()) << "it moves";
    EXPECT_EQ(bump(), first);
    EXPECT_EQ(count->getPosition(), home);

    game().addComboHit();
    frame(3);
    EXPECT_NE(count->getPosition(), home);
    game().addComboHit();
    frame();
    EXPECT_EQ(count->getNumberOfRunningActions(), 1) << "the cut bump has gone";
    frame(20);
    EXPECT_EQ(count->getPosition(), home);
    EXPECT_FLOAT_EQ(count->getScaleX(), 1.0f);
    EXPECT_EQ(count->getNumberOfRunningActions(), 0);
    EXPECT_EQ(bump(), first) << "and the next is as new";
}

// Property 25 gives the boss bar's layers: 0 (or none) ten, 1 a single red
// layer; the count shows beside it, the portrait fits its frame.
TEST_F(FightHudTest, TheBossBarTakesItsLayersFromTheBoss) {
    makeHero(0);
    GUIfightLayer* hud = openHud();
    struct Case {
        int32_t layers;
        int expected;
    } cases[] = {{0, 10}, {1, 1}, {3, 3}};
    uint32_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        engine::RefPtr<SceneObject> boss(Boss::create(id++, 500, 1000, c.layers));
        objects_->addChild(boss.get());
        hud->setBossObject(boss.get());
        frame(2);
        ProgressMultBarUIButton* bar = hud->getBossHpBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getLayerCount(), c.expected);
        EXPECT_EQ(bar->getBars().size(), size_t(2 * c.expected));
        const engine::Color3B bottom = bar->getBars()[1]->getSprite()->getColor();
        EXPECT_EQ(bottom, engine::Color3B(255, 0, 0)) << "the last layer is red";
        if (c.expected > 1) {
            const engine::Color3B top = bar->getBars().back()->getSprite()->getColor();
            EXPECT_EQ(top, engine::Color3B(0xF4, 0xA7, 0x01)) << "the first layer's front";
        }
        EXPECT_TRUE(shown(bar) && shown(hud->getBossPortrait()) && shown(hud->getBossCountLabel()));
        EXPECT_EQ(hud->getBossCountLabel()->getString(), std::to_string(bar->getCurrentLayer()));
        EXPECT_EQ(hud->getBossObject(), boss.get());
        boss->removeFromParent();
    }
}

// A boss freed or taken off the level without falling takes the bar away at
// once (no blink); one at 0 HP blinks for 1 s first. Either way the HUD
// forgets it and keeps working (clean under AddressSanitizer).
TEST_F(FightHudTest, TheBossBarGoesWithTheBoss) {
    makeHero(0);
    GUIfightLayer* hud = openHud();
    enum How { kFreed, kRemovedAlive, kFallen };
    for (How how : {kFreed, kRemovedAlive, kFallen}) {
        SCOPED_TRACE(how == kFreed ? "freed" : how == kRemovedAlive ? "removed, still held" : "fallen");
        engine::RefPtr<SceneObject> boss(Boss::create(30, 450, 1000));
        objects_->addChild(boss.get());
        hud->setBossObject(boss.get());
        frame(2);
        EXPECT_TRUE(shown(hud->getBossHpBar()));
        // 45 % of ten layers: four whole, the fifth half.
        EXPECT_EQ(hud->getBossHpBar()->getCurrentLayer(), 5);
        EXPECT_FLOAT_EQ(hud->getBossHpBar()->getFrontBar()->getPercentage(), 50.0f);
        switch (how) {
            case kFreed:
                boss->removeFromParent();
                boss.reset();
                break;
            case kRemovedAlive:
                GameObjectManager::instance().removeObject(boss.get());
                boss->removeFromParent();
                break;
            case kFallen:
                boss->setObjPropertyValue(kHP, 0);
                break;
        }
        frame();
        if (how == kFallen) {
            EXPECT_TRUE(hud->isBossHiding());
            EXPECT_EQ(hud->getBossObject(), boss.get()) << "kept through the blink";
            frame(41);
        }
        EXPECT_FALSE(shown(hud->getBossHpBar()));
        EXPECT_FALSE(shown(hud->getBossPortrait()));
        EXPECT_FALSE(shown(hud->getBossCountLabel()));
        EXPECT_EQ(hud->getBossObject(), nullptr);
        EXPECT_FALSE(hud->isBossHiding());
        frame(2);
        if (boss) boss->removeFromParent();
    }
}

// "否" closes the pop-up and the level goes on; "是" goes back to the hub
// through the loading state.
TEST_F(FightHudTest, TheLeavePopupGoesBackToTheHubOnlyOnYes) {
    int loadingAsked = 0;
    GameStateManager::setStoreHeroStateHook([] { GameManager::instance().storeHeroStateOnLeave(); });
    GameStateManager::setCreator(GameStateManager::kLevelLoading, [&loadingAsked] {
        ++loadingAsked;
        return engine::Scene::create();
    });
    game().setHeroInfo(GameManager::kHubScene, 5);
    game().setNextSceneID(3);
    game().setGameTimer(900);
    makeHero(0);
    GUIfightLayer* hud = openHud();
    ASSERT_TRUE(shown(hud->getExitButton()));
    for (int tag : {H::kExitNoTag, H::kExitYesTag}) {
        SCOPED_TRACE(tag == H::kExitNoTag ? "no" : "yes");
        tap(middleOf(hud->getExitButton()));
        frame(12);
        PopupLayer* popup = exitPopup();
        ASSERT_NE(popup, nullptr);
        engine::MenuItemImage* button = popupButton(popup, tag);
        ASSERT_NE(button, nullptr);
        tap(middleOf(button));
        if (tag == H::kExitNoTag) {
            frame(2);
            EXPECT_EQ(exitPopup(), nullptr);
            EXPECT_EQ(loadingAsked, 0);
            EXPECT_EQ(game().getNextSceneID(), 3);
            EXPECT_EQ(game().getGameTimer(), 900);
            EXPECT_FALSE(game().isLevelEnded());
        } else {
            EXPECT_EQ(loadingAsked, 1);
            EXPECT_EQ(GameStateManager::instance().getState(), GameStateManager::kLevelLoading);
            EXPECT_EQ(game().getNextSceneID(), 5) << "the hub";
            EXPECT_EQ(game().getGameTimer(), 0);
            EXPECT_TRUE(game().isLevelEnded());
            EXPECT_EQ(game().getLevelFlow(), GameManager::LevelFlow::kHub);
            // The loading scene takes over on the next frame, and the HUD
            // leaves with the level's scene.
            frames(1);
            scene_ = director_->getRunningScene();
            EXPECT_EQ(scene_->getTag(), GameStateManager::kLevelLoading);
            EXPECT_FALSE(screen::setHudSkillLight(true));
        }
    }
}

// In a level the back key is the exit button's: it asks to leave, once; the
// question refuses on the back key; with the button hidden, or a box open,
// or another screen on top, it asks nothing.
TEST_F(FightHudTest, TheBackKeyAsksToLeaveNeverOverAnOpenQuestion) {
    makeHero(0);
    GUIfightLayer* hud = openHud();
    ASSERT_TRUE(shown(hud->getExitButton()));
    key(SDLK_ESCAPE);
    frame(12);
    PopupLayer* popup = exitPopup();
    ASSERT_NE(popup, nullptr) << "asked";
    key(SDLK_ESCAPE);
    frame(2);
    EXPECT_EQ(exitPopup(), nullptr) << "refused, as its no";
    EXPECT_FALSE(game().isLevelEnded());

    key(SDLK_ESCAPE);
    frame(2);
    ASSERT_NE(exitPopup(), nullptr) << "asked again";
    int popups = 0;
    for (engine::Node* child : hud->getChildren()) popups += dynamic_cast<PopupLayer*>(child) != nullptr;
    EXPECT_EQ(popups, 1);
    exitPopup()->removeFromParent();

    game().setExitButtonVisible(false);
    key(SDLK_ESCAPE);
    frame(2);
    EXPECT_EQ(exitPopup(), nullptr) << "no exit button, no question";
    game().setExitButtonVisible(true);

    // A wait box: no button, no timer; the key goes through it.
    PopupLayer* box = PopupLayer::createAutoClose("k.png", 400, 200, 0);
    ASSERT_NE(box, nullptr);
    box->setAutoClose(false, 0);
    scene_->addChild(box, 50);
    frame(2);
    key(SDLK_ESCAPE);
    frame(2);
    EXPECT_EQ(exitPopup(), nullptr) << "not over an open box";
    box->removeFromParent();

    TWUILayer* above = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    screen::push(stack_, above);
    key(SDLK_ESCAPE);
    frame(2);
    EXPECT_EQ(exitPopup(), nullptr) << "not under another screen";
}

// The game's switches reach the open HUD through the screen table; the lit
// shortcuts open the bag and the skills.
TEST_F(FightHudTest, TheGamesSwitchesLightTheShortcutsThatOpenTheirScreens) {
    makeHero(0);
    game().setHeroInfo(GameManager::kSkillPoints, 1);
    GUIfightLayer* hud = openHud();
    EXPECT_TRUE(shown(hud->getSkillButton())) << "a skill point lights it at once";
    EXPECT_FALSE(shown(hud->getPackageButton()));
    game().setFightPackageVisible(true);
    EXPECT_TRUE(shown(hud->getPackageButton()));
    EXPECT_TRUE(shown(hud->getPackageHint(0)) && shown(hud->getPackageHint(1)));
    game().setExitButtonVisible(false);
    EXPECT_FALSE(shown(hud->getExitButton()));
    game().setExitButtonVisible(true);
    tap(middleOf(hud->getPackageButton()));
    auto* bag = dynamic_cast<TWUILayer*>(stack_->getChildByName("bag"));
    ASSERT_NE(bag, nullptr) << "pushed on the stack";
    tap(middleOf(hud->getSkillButton()));
    EXPECT_EQ(screens_.calls, (std::vector<std::string>{"bag"})) << "the bag has the focus";
    stack_->removeUILayer(bag);
    tap(middleOf(hud->getSkillButton()));
    EXPECT_EQ(screens_.calls, (std::vector<std::string>{"bag", "skills"}));
    game().setFightSkillLight(false);
    EXPECT_FALSE(shown(hud->getSkillButton()) || shown(hud->getSkillHint(0)) || shown(hud->getSkillHint(1)));
    closeHud();
    EXPECT_FALSE(screen::setHudSkillLight(true)) << "closed with the HUD";
}

// Icons follow the skills in the slots every frame: installed, switched to
// another action in place, switched to another animation on the next step
// (one icon, never two drawn), and taken off an emptied slot.
TEST_F(FightHudTest, TheSlotsIconsFollowTheirSkills) {
    SkillManager& skills = SkillManager::instance();
    auto first = std::make_shared<IconSkill>(3, 7, 1);
    auto second = std::make_shared<IconSkill>(4, 8, 0);
    skills.getSkills()[3] = first;
    skills.getSkills()[4] = second;
    skills.setSlotSkill(0, 3);
    makeHero(0);
    GUIfightLayer* hud = openHud();
    UISkillSlot* slot = hud->getSkillSlots().at(0);
    AniPlayerUINode* icon = slot->getSkillIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getAnimationId(), 7);
    EXPECT_EQ(icon->getAction(), 1);
    EXPECT_EQ(hud->getSkillSlots().at(1)->getSkillIcon(), nullptr) << "an empty slot";
    first->setIcon(7, 2);
    frame();
    EXPECT_EQ(slot->getSkillIcon(), icon) << "the same icon";
    EXPECT_EQ(icon->getAction(), 2);
    auto iconsOn = [](UISkillSlot* s) {
        int n = 0;
        for (engine::Node* child : s->getChildren())
            if (child != s->getFace() && dynamic_cast<AniPlayerUINode*>(child) && child->isVisible()) ++n;
        return n;
    };
    skills.setSlotSkill(0, 4);
    // Seen while drawn: this frame still shows the old picture whole.
    frame();
    EXPECT_EQ(slot->getSkillIcon(), icon);
    EXPECT_EQ(icon->getAnimationId(), 7);
    // Switched on the next step, the same node.
    frame();
    EXPECT_EQ(slot->getSkillIcon(), icon) << "switched, not replaced";
    EXPECT_EQ(icon->getAnimationId(), 8);
    EXPECT_EQ(icon->getAction(), 0);
    ASSERT_NE(icon->getPlayer(), nullptr);
    EXPECT_EQ(icon->getPlayer()->getCurFrame().animationId, 8);
    EXPECT_EQ(iconsOn(slot), 1) << "one icon drawn";
    frame();
    EXPECT_EQ(iconsOn(slot), 1);
    AniPlayerUINode* last = slot->getSkillIcon();
    skills.setSlotSkill(0, -1);
    frame(2);
    EXPECT_EQ(slot->getSkillIcon(), nullptr);
    // Back as it was (a merge's end): the icon taken off serves again.
    skills.setSlotSkill(0, 4);
    frame();
    EXPECT_EQ(slot->getSkillIcon(), last);
    EXPECT_TRUE(last->isVisible());
}

// A button left of the hero on the screen is drawn translucent.
TEST_F(FightHudTest, ButtonsBehindTheHeroAreTranslucent) {
    SceneObject* hero = makeHero(0);
    GUIfightLayer* hud = openHud();
    struct Case {
        float heroX, viewX;
        uint8_t swap, special, keyOne;  // at x 690, 1000 and 1100
    } cases[] = {{400, 0, 255, 255, 255}, {1100, 0, 190, 190, 255}, {1101, 0, 190, 190, 190}, {1100, 200, 190, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero at " << c.heroX << ", view at " << c.viewX);
        hero->setMapPosX(c.heroX);
        CameraManager::instance().viewOrigin.x = c.viewX;
        frame();
        EXPECT_EQ(hud->getSwapButton()->getOpacity(), c.swap);
        EXPECT_EQ(hud->getSpecialButton()->getOpacity(), c.special);
        EXPECT_EQ(hud->getSkillSlots().at(0)->getOpacity(), c.keyOne);
    }
}

// The guide direction: 2 hides the arrow, 0 mirrors it (left), 1 not.
TEST_F(FightHudTest, TheDirectionArrowPointsToTheExit) {
    makeHero(0);
    GUIfightLayer* hud = openHud();
    struct Case {
        int hint;
        bool shown, mirrored;
    } cases[] = {{2, false, false}, {0, true, true}, {1, true, false}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        game().setDirectionHint(c.hint);
        frame();
        AniUIButton* arrow = hud->getDirectionArrow();
        EXPECT_EQ(arrow->isVisible(), c.shown);
        if (c.shown) EXPECT_EQ(arrow->getAniNode()->getPlayer()->isFlipX(), c.mirrored);
    }
}

// The level's time as hours, minutes and seconds, a second less once a
// second of the game's frames has run, blinking at three minutes left and
// gone at none; a level without a limit has no timer.
TEST_F(FightHudTest, TheTimerShowsTheTimeLeftUntilNoneIsLeft) {
    makeHero(0);
    EXPECT_EQ(openHud()->getTimerLabel(0), nullptr) << "no limit, no timer";
    game().setGameTimer(181);
    GUIfightLayer* hud = openHud();
    auto texts = [hud] {
        return std::vector<std::string>{hud->getTimerLabel(0)->getString(), hud->getTimerLabel(1)->getString(),
                                        hud->getTimerLabel(2)->getString()};
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"0:", "3:", "1"}));
    // The game's frame logic, then the step and the draw.
    linkStoryScripts();
    auto gameFrames = [this](int n) {
        for (int k = 0; k < n; ++k) {
            game().runFrameLogic();
            frames(1);
        }
    };
    gameFrames(kFramesPerSecond - 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0:", "3:", "1"}));
    EXPECT_EQ(hud->getTimerLabel(1)->getNumberOfRunningActions(), 0);
    gameFrames(1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0:", "3:", "0"})) << "a second later";
    EXPECT_GT(hud->getTimerLabel(1)->getNumberOfRunningActions(), 0) << "the warning at three minutes";
    game().setGameTimer(0);
    frame();
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(hud->getTimerLabel(k)->isVisible());
}

// System variable 7 at 0 shows no floor text; the first frame it is
// positive shows it, once.
TEST_F(FightHudTest, TheFloorTextShowsOnceTheVariableIsSet) {
    datafmt::QuestVarFile quests;
    quests.kinds.assign(10, 0);
    std::string bytes, error;
    ASSERT_TRUE(datafmt::writeQuestVar(quests, bytes, error)) << error;
    ASSERT_TRUE(GameDataManager::instance().loadQuestVar(*testsupport::streamOf(bytes), error)) << error;
    GameDataManager::instance().loadStringTable(datafmt::writeStringTable({{130, "Floor "}, {131, " up"}}));
    makeHero(0);
    GUIfightLayer* hud = openHud();
    frame(3);
    EXPECT_EQ(hud->getFloorText(), nullptr);
    GameDataManager::instance().setSystemVariateValue(7, 3);
    frame(2);
    ASSERT_NE(hud->getFloorText(), nullptr);
    EXPECT_EQ(hud->getFloorText()->getLabelNode()->getString(), "Floor 3 up");
    StringUIButton* shown = hud->getFloorText();
    GameDataManager::instance().setSystemVariateValue(7, 4);
    frame(2);
    EXPECT_EQ(hud->getFloorText(), shown) << "shown once";
    int texts = 0;
    for (engine::Node* child : hud->getChildren()) texts += dynamic_cast<StringUIButton*>(child) != nullptr;
    EXPECT_EQ(texts, 3) << "the two captions and the floor text";
}

}  // namespace
}  // namespace tw::uitest

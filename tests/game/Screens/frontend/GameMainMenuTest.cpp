// The main menu on a hand-made form 6 (plain rectangles), the states it
// switches to and the recharge-gift offer faked, touches through the view.
#include "game/Screens/frontend/GameMainMenu.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/particles/ParticleSystemQuad.h"
#include "engine/base/Director.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Screens/frontend/GUIOptionLayer.h"
#include "game/Screens/frontend/GUIabout.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Game/Goods/GoodsTestData.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/support/Files.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/GameKeys.h"
#include "tools/datafmt/AnimationFormats.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/datafmt/ParticleFormats.h"
#include "tools/datafmt/UIFormFormats.h"
#include "tools/demoart/DemoArt.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using Record = datafmt::UIWidgetRecord;

// Calls decideMenuStart directly, with no layer or fixture. The rows fix the order of the checks:
// an offer that is due wins over saves and role, existing saves win over the role, and only
// without saves does the role count. There 100 leads to the hero selection, while 0 and 2 go
// straight to a new game.
TEST(MenuStartDecision, SavesRoleAndPackModeChooseTheWay) {
    struct Case {
        bool saves;
        int role, packMode;
        const char* noPop;
        MenuStart start;
    };
    const Case cases[] = {
        {false, 100, 0, "", MenuStart::kHeroSelect},
        {false, 2, 0, "", MenuStart::kNewGame},
        {true, 100, 0, "", MenuStart::kSaveSlots},
        {true, 2, 0, "", MenuStart::kSaveSlots},
        {true, 2, 2, "", MenuStart::kSaveSlots},
        // Pack mode 1 offers the recharge gift unless the key is exactly "true".
        {false, 100, 1, "", MenuStart::kRechargeOffer},
        {true, 2, 1, "True", MenuStart::kRechargeOffer},
        {true, 2, 1, "true ", MenuStart::kRechargeOffer},
        {true, 2, 1, "true", MenuStart::kSaveSlots},
        {false, 100, 1, "true", MenuStart::kHeroSelect},
        {false, 0, 1, "true", MenuStart::kNewGame},
    };
    for (const Case& c : cases) {
        // The quotes around the key keep a trailing space, as in "true ", visible when a row
        // fails.
        SCOPED_TRACE(std::string(c.saves ? "saves" : "no saves") + ", role " + std::to_string(c.role) +
                     ", pack mode " + std::to_string(c.packMode) + ", nopopFreq '" + c.noPop + "'");
        EXPECT_EQ(decideMenuStart(c.saves, c.role, c.packMode, c.noPop), c.start);
    }
}

// The tests share one order of work: set the pack mode and the fixed role, open() the menu, tap at
// points worked out from the form, then read what the fakes recorded. A switch lands in switched_,
// and a faked box or offer lands in screens_.calls.
class MainMenuTest : public UITest {
protected:
    MainMenuTest() {
        testsupport::testKeys();
        GameLifetime::shutdown();
        datafmt::UIFormFile forms;
        forms.forms.resize(7);
        // This reference points into the vector, and the resize to 61 below may move its contents.
        // Push every menu widget before that resize and do not use the reference after it.
        std::vector<Record>& menu = forms.forms[6];
        // A record's index is its element id, so the order of the pushes matters. This background
        // is 0, the loop adds 1 to 5, and start therefore lands on 6. A widget inserted in between
        // would shift all the ids after it.
        menu.push_back(Record::make(Record::kImage, 0, -1, 0, 0, 0, 0, 0, 1280, 720));
        // The decorations stand at x 200, 400, 600, 800 and 1000. The decoration test works out
        // its taps from the same k * 200, so both have to change together.
        for (int k = 1; k <= 5; ++k)
            menu.push_back(Record::make(Record::kImage, 1, -1, 0, 0, 0, static_cast<int16_t>(k * 200), 100, 100, 100));
        menu.push_back(Record::make(Record::kButton, 2, -1, 0, 0, 0, 520, 400, 240, 80));  // 6 start
        menu.push_back(Record::make(Record::kButton, 2, -1, 0, 0, 0, 520, 500, 240, 64));  // 7 options
        menu.push_back(Record::make(Record::kButton, 2, -1, 0, 0, 0, 520, 580, 240, 64));  // 8 about
        menu.push_back(Record::make(Record::kButton, 2, -1, 0, 0, 0, 1120, 20, 140, 60));  // 9 platform
        // The options and about boxes the menu opens: places only.
        forms.forms.resize(61);
        forms.forms[38].assign(15, Record::make(Record::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1));
        forms.forms[60].assign(4, Record::make(Record::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1));
        useForms(forms);
        // Each fake creator notes its state number and returns an empty scene, so a switch really
        // takes place without building the target screen.
        for (int state : {GameStateManager::kHeroSelect, GameStateManager::kSaveSlots, GameStateManager::kLevelLoading})
            GameStateManager::setCreator(state, [this, state] {
                switched_.push_back(state);
                return engine::Scene::create();
            });
        GameStateManager::setStoreHeroStateHook([] {});
    }
    // The creators hold a pointer to this fixture. They are cleared first, since a switch after
    // its end would otherwise write into a destroyed switched_.
    ~MainMenuTest() override {
        for (int state : {GameStateManager::kHeroSelect, GameStateManager::kSaveSlots, GameStateManager::kLevelLoading})
            GameStateManager::setCreator(state, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
        // A switch replaced the menu's scene: the fixture's goes with it.
        scene_ = testsupport::FrameStepper::director()->getRunningScene();
        GameLifetime::shutdown();
    }
    // Pack mode, fixed role, hooks and bundle files have to be in place before this call, because
    // the menu makes its start choice while it enters. The layer belongs to the scene, so the
    // returned pointer is good only until a switch replaces that scene.
    GameMainMenuLayer* open() {
        GameMainMenuLayer* layer = GameMainMenuLayer::create();
        scene_->addChild(layer);
        frames(2);
        return layer;
    }
    // Looks through the direct children only and gives null when no button has the id, which
    // callers have to check before using the result.
    static AniUIButton* element(GameMainMenuLayer* layer, int id) {
        for (engine::Node* child : layer->getChildren())
            if (auto* button = dynamic_cast<AniUIButton*>(child); button && button->getElementId() == id) return button;
        return nullptr;
    }
    // Design point (origin bottom left) of a form element's centre.
    static Vec2 centreOf(int x, int y, int w, int h) { return Vec2(x + w / 2.0f, 720 - (y + h / 2.0f)); }

    testsupport::BundleDir bundle_;
    FakeScreens screens_;
    // State numbers in the order of the switches. An empty list means the menu stayed where it
    // was.
    std::vector<int> switched_;
};

// With no saves and pack mode 0, role 100 gives the hero selection, while role 1 would give a new
// game. Ending in kHeroSelect although the role is 1 by the time of the tap shows that the choice
// was kept from entry.
TEST_F(MainMenuTest, StartGoesWhereTheMenuSawItShouldWhenItEntered) {
    GameManager::instance().setPackMode(0);
    GameManager::instance().setFixedHeroRole(100);
    open();
    // A role fixed after the menu entered does not change its choice.
    GameManager::instance().setFixedHeroRole(1);
    // The button's rectangle gives x 520 + 120 = 640 and y 720 - (400 + 40) = 280, counted from
    // the bottom.
    tap(centreOf(520, 400, 240, 80));
    frames(2);
    EXPECT_EQ(switched_, (std::vector<int>{GameStateManager::kHeroSelect}));
    EXPECT_TRUE(screens_.calls.empty());
}

TEST_F(MainMenuTest, PackModeOneOffersTheRechargeGiftFirst) {
    // Role 100 would lead to the hero selection by itself, so an empty switched_ at the end shows
    // that the offer really holds the start back.
    GameManager::instance().setPackMode(1);
    GameManager::instance().setFixedHeroRole(100);
    open();
    tap(centreOf(520, 400, 240, 80));
    frames(2);
    EXPECT_EQ(screens_.calls, (std::vector<std::string>{"rechargeGift"}));
    EXPECT_TRUE(switched_.empty()) << "the rest of the start waits for the offer";
}

TEST_F(MainMenuTest, DecorationsTakeNoTouchAndTheBackKeyAsksToQuitOncePerPress) {
    GameManager::instance().setPackMode(0);
    GameManager::instance().setFixedHeroRole(100);
    GameMainMenuLayer* layer = open();
    int decorations = 0;
    for (engine::Node* child : layer->getChildren()) {
        auto* button = dynamic_cast<AniUIButton*>(child);
        if (!button) continue;
        const int element = button->getElementId();
        // Skips the background and the real buttons, which are elements 0 and 6 upwards.
        if (element < 1 || element > 5) continue;
        ++decorations;
        EXPECT_FALSE(button->isListenerEnabled()) << "element " << element;
    }
    // Without this count the loop would also pass if it had found no decoration at all.
    EXPECT_EQ(decorations, 5);
    for (int k = 1; k <= 5; ++k) tap(centreOf(k * 200, 100, 100, 100));
    frames(2);
    EXPECT_TRUE(switched_.empty());
    EXPECT_TRUE(screens_.calls.empty());

    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(screens_.calls, (std::vector<std::string>{"exitBox"}));
    // The platform button never shows here.
    for (engine::Node* child : layer->getChildren())
        if (auto* button = dynamic_cast<AniUIButton*>(child)) EXPECT_NE(button->getElementId(), 9);
}

TEST_F(MainMenuTest, OptionsAndAboutOpenOverTheMenu) {
    GameManager::instance().setPackMode(0);
    GameManager::instance().setFixedHeroRole(100);
    open();
    // The argument is a typed null pointer that only lets the compiler deduce Screen; its value is
    // never read. The search covers the scene's children because the boxes are opened beside the
    // menu, not inside it.
    auto opened = [this]<typename Screen>(Screen*) -> Screen* {
        for (engine::Node* child : scene_->getChildren())
            if (auto* s = dynamic_cast<Screen*>(child)) return s;
        return nullptr;
    };
    tap(centreOf(520, 500, 240, 64));
    frames(1);
    GUIOptionLayer* options = opened(static_cast<GUIOptionLayer*>(nullptr));
    ASSERT_NE(options, nullptr);
    // The menu was added with the default order 0, so 10 puts the box above it.
    EXPECT_EQ(options->getLocalZOrder(), 10);
    // The options box goes before the next tap, so that it no longer lies over the about button.
    options->removeFromParent();
    tap(centreOf(520, 580, 240, 64));
    frames(1);
    GUIabout* about = opened(static_cast<GUIabout*>(nullptr));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->getLocalZOrder(), 10);
    EXPECT_TRUE(switched_.empty());
}

TEST_F(MainMenuTest, TheMotesRiseBehindTheStartButton) {
    GameManager::instance().setPackMode(0);
    GameManager::instance().setFixedHeroRole(100);
    datafmt::ParticleSpec spec;
    spec.textureFileName = "dot.png";
    // Both files have to be in the bundle before open(), as the menu makes its particles from
    // them.
    bundle_.put("partical/particle_texture.plist", datafmt::writeParticlePlist(spec));
    bundle_.put("partical/dot.png", datafmt::encodePNG(datafmt::RgbaImage(4, 4)));
    GameMainMenuLayer* layer = open();
    std::vector<engine::ParticleSystemQuad*> motes;
    for (engine::Node* child : layer->getChildren())
        if (auto* m = dynamic_cast<engine::ParticleSystemQuad*>(child)) motes.push_back(m);
    ASSERT_EQ(motes.size(), 1u);
    AniUIButton* start = element(layer, GameMainMenuLayer::kStart);
    ASSERT_NE(start, nullptr);
    // One order below the button means the motes are drawn before it and so appear behind it.
    EXPECT_EQ(motes[0]->getLocalZOrder(), start->getLocalZOrder() - 1);
    // Half the design width less 50 gives x 590, on the bottom edge.
    EXPECT_EQ(motes[0]->getPosition(), Vec2(1280 * 0.5f - 50, 0));
    EXPECT_TRUE(motes[0]->isAutoRemoveOnFinish());
}

// Animations 1 and 2 are the two heroes' figures (column 19 of table 3),
// animation 0 the third row's: what is decoded follows the fixed role.
TEST_F(MainMenuTest, TheHeroFiguresAreDecodedAsTheMenuEnters) {
    datafmt::AniArchiveSpec archive = demoart::markersArchive();
    // Three copies of one record make the animation ids 0, 1 and 2 valid. Their pictures are the
    // same, since the test only asks which ids get decoded.
    archive.records = {archive.records[0], archive.records[0], archive.records[0]};
    std::map<std::string, std::string> files;
    std::string error;
    ASSERT_TRUE(datafmt::writeSplitArchive(archive, files, error)) << error;
    for (const auto& [name, bytes] : files) bundle_.put(name, bytes);
    using G = test::GoodsTestData;
    std::vector<datafmt::DataTable> tables = G::tables();
    datafmt::DataTable& roles = tables[3];
    // Adds a third role by copying the second, so that there is a row beyond the two heroes.
    roles.rows.push_back(roles.rows[1]);
    // Column 19 becomes 1, 2 and 0 for rows 0, 1 and 2. As no row points at its own number, mixing
    // up role and animation id would fail the test.
    for (int row : {0, 1, 2}) roles.rows[size_t(row)].cells[19] = G::p(static_cast<int16_t>((row + 1) % 3), 0);
    G::load(tables);
    GameManager::instance().setPackMode(0);
    struct Case {
        int fixedRole;
        std::vector<bool> loaded;  // animations 0, 1, 2
    };
    // Role 100 decodes the figures of rows 0 and 1, animations 1 and 2, but not the third row's.
    // Role 1 decodes only animation 2, and role 2 only animation 0.
    for (const Case& c : {Case{100, {false, true, true}}, Case{1, {false, false, true}}, Case{2, {true, false, false}}}) {
        SCOPED_TRACE(c.fixedRole);
        // Made anew for each case, so that an animation decoded for the previous role cannot count
        // for this one.
        test::LevelTables levels(3, static_cast<int>(archive.images.size()));
        GameManager::instance().setFixedHeroRole(c.fixedRole);
        const bool deferred = deferMLGCompletion;
        GameMainMenuLayer* layer = GameMainMenuLayer::create();
        // No frame runs between this line and the checks, so decoding put off to a later frame
        // would show up as a missing animation.
        scene_->addChild(layer);
        EXPECT_EQ(deferMLGCompletion, deferred) << "the switch is put back";
        EXPECT_EQ(pendingMLGCompletions, 0) << "decoded at once, not on the next frame";
        for (int id = 0; id < 3; ++id) EXPECT_EQ(levels.animations()[uint32_t(id)] != nullptr, c.loaded[size_t(id)]) << id;
        // The layer leaves before levels is destroyed at the end of the pass.
        layer->removeFromParent();
    }
}

TEST_F(MainMenuTest, ThePlatformButtonRestsTwoSecondsAfterAClick) {
    GameManager::instance().setPackMode(0);
    GameManager::instance().setFixedHeroRole(100);
    int calls = 0;
    // Set before the menu opens, because without the hook the menu has no element 9, as the
    // decoration test checks.
    GamePay::instance().setExtraMenuButtonHook([&calls] { ++calls; });
    GameMainMenuLayer* layer = open();
    AniUIButton* platform = element(layer, GameMainMenuLayer::kPlatform);
    ASSERT_NE(platform, nullptr);
    const Vec2 at = centreOf(1120, 20, 140, 60);
    tap(at);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(platform->isListenerEnabled());
    tap(at);
    frames(70);  // 1.75 s
    tap(at);
    EXPECT_EQ(calls, 1) << "a tap within the 2 s calls nothing";
    // At 25 ms a frame, 1 + 70 + 12 frames make 2.075 s since the click, just past the rest. The
    // last ignored tap came at about 1.775 s and did not start the wait again.
    frames(12);
    EXPECT_TRUE(platform->isListenerEnabled());
    tap(at);
    frames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(switched_.empty());
    // The hook refers to the local counter, so it is taken away before that goes out of scope.
    GamePay::instance().setExtraMenuButtonHook(nullptr);
}

}  // namespace
}  // namespace tw::uitest

// The time-out box over a stand-in fight screen: it takes every touch,
// its button goes to town, the back key pops it.
#include "game/Screens/settlement/GUItimeModeFail.h"

#include "game/Component/UI/ScreenTable.h"
#include "game/Screens/ScreenRegistry.h"
#include "game/Screens/settlement/GUIreliveLayer.h"
#include "game/Screens/settlement/GUIstatementLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/2d/Scene.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "tests/game/Screens/settlement/SettlementTestKit.h"
#include "tests/support/FrameStepper.h"

namespace tw::uitest {
namespace {

// Puts a plain layer with one counted button under the box, both on the same stack with the box
// shown last, so a touch that leaks through shows up in hudTaps.
class TimeFailTest : public SettlementScreenTest {
protected:
    TimeFailTest() {
        // A tap on the return button ends in the level-loading state; this creator counts the
        // scenes asked for and hands back an empty one. It captures the fixture, so the destructor
        // has to clear it.
        GameStateManager::setCreator(GameStateManager::kLevelLoading, [this] {
            ++loadingScenes;
            return engine::Scene::create();
        });
        GameStateManager::setStoreHeroStateHook([] {});
        hud = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        stack->addUILayer(hud);
        stack->showUILayer(hud);
        // Built from the same form and element as the box's own button, so both cover the same
        // rectangle and one tap point tests them both.
        hudButton = AniUIButton::create(55, GUItimeModeFail::kReturn, false);
        hudButton->setClickCallback([this](engine::Ref*) { ++hudTaps; });
        hud->addChild(hudButton);
        screen = GUItimeModeFail::create();
        stack->addUILayer(screen);
        stack->showUILayer(screen);
        frames(2);
    }
    ~TimeFailTest() override {
        GameStateManager::setCreator(GameStateManager::kLevelLoading, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
        // The return button replaces the running scene. The base destructor runs after this one
        // and empties scene_, so scene_ must name the scene running now, not the one the fixture
        // began with.
        scene_ = testsupport::FrameStepper::director()->getRunningScene();
    }
    engine::Vec2 returnPoint() const { return middleOf(screen->getReturnButton()); }

    TWUILayer* hud = nullptr;
    AniUIButton* hudButton = nullptr;  // under the box's return button
    GUItimeModeFail* screen = nullptr;
    int hudTaps = 0;
    int loadingScenes = 0;
};

TEST_F(TimeFailTest, TheReturnButtonGoesToTownAndNothingUnderTheBoxReacts) {
    tap(engine::Vec2(100, 100));
    EXPECT_EQ(hudTaps, 0);
    tap(returnPoint());
    EXPECT_EQ(hudTaps, 0);
    EXPECT_EQ(GameManager::instance().getLevelFlow(), GameManager::LevelFlow::kHub);
    // The level flow has changed by the end of the tap, but the loading scene is checked two
    // frames later; a count of exactly 1 also rules out a second change.
    frames(2);
    EXPECT_EQ(loadingScenes, 1);
}

TEST_F(TimeFailTest, TheBackKeyPopsItAndTheFightScreenTakesTouchesAgain) {
    // A weak reference, because the pop may free the box and leave screen dangling. Being freed
    // and merely having no parent both count as popped.
    engine::WeakRef<GUItimeModeFail> weak(screen);
    key(SDLK_ESCAPE);
    frames(2);
    EXPECT_TRUE(weak.get() == nullptr || weak.get()->getParent() == nullptr);
    EXPECT_EQ(loadingScenes, 0) << "the player stays in the failed level";
    // The spot the box's button covered before, so this tap counts only if the layer below gets
    // touches again.
    tap(middleOf(hudButton));
    EXPECT_EQ(hudTaps, 1);
}

// The game opens these through its screen table: the start-up registration
// fills the entries with these screens.
TEST(SettlementRegistration, TheScreenTableMakesTheseScreens) {
    registerScreens();
    ScreenTable& table = screenTable();
    // The new layers have no parent, so these references hold them until the test ends.
    engine::RefPtr<TWUILayer> settlement(screen::settlement());
    engine::RefPtr<TWUILayer> revive(screen::revive());
    engine::RefPtr<TWUILayer> timeFail(screen::timeModeFail());
    EXPECT_NE(dynamic_cast<GUIstatementLayer*>(settlement.get()), nullptr);
    EXPECT_NE(dynamic_cast<GUIreliveLayer*>(revive.get()), nullptr);
    EXPECT_NE(dynamic_cast<GUItimeModeFail*>(timeFail.get()), nullptr);
    EXPECT_TRUE(revive->isSwallowTouches());
    EXPECT_EQ(settlement->getDispatchMode(), engine::Touch::DispatchMode::ONE_BY_ONE);
    ASSERT_TRUE(static_cast<bool>(table.resetRevivePrice));
    // The table is shared by reference, so it goes back to empty entries, and the state creators
    // below are cleared, to keep this registration out of later tests.
    table = ScreenTable();
    for (int state : {GameStateManager::kPreLoad, GameStateManager::kMainMenu, GameStateManager::kDeveloperMenu})
        GameStateManager::setCreator(state, nullptr);
}

}  // namespace
}  // namespace tw::uitest

// The screen table: each call reaches its own creator with its arguments, a
// creator nobody registered stops the program naming its screen, and the
// hooks of open screens act only while the screen that opened them is open.
#include "game/Component/UI/ScreenTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIManageLayer.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Component/UI/UITestKit.h"

namespace tw::uitest {
namespace {

// Drives the free functions of screen:: and checks what comes out of the shared table behind them.
// Creation calls are compared with the log kept by a FakeScreens object, hook calls with what
// lambdas write into locals of the test. A set of hooks is opened and closed under the node that
// stands for its screen, and the bool a hook call returns tells whether an open screen took it.
// The table outlives a test, so the fixture's destructor assigns a fresh one; otherwise creators
// and lambdas that refer to dead locals would reach the next test.
class ScreenTableTest : public UITest {
protected:
    ~ScreenTableTest() override { screenTable() = ScreenTable(); }
};

TEST_F(ScreenTableTest, EachCallReachesItsCreatorWithItsArguments) {
    FakeScreens fakes;
    const struct {
        std::function<TWUILayer*()> call;
        const char* screen;
    } cases[] = {
        {[] { return screen::settlement(); }, "settlement"},
        {[] { return screen::finish(7); }, "finish 7"},
        {[] { return screen::timeModeFail(); }, "timeModeFail"},
        {[] { return screen::revive(); }, "revive"},
        {[] { return screen::newbieGift(true); }, "newbieGift"},
        {[] { return screen::newbieGift(false); }, "newbieGift plain"},
        {[] { return screen::firstGift(); }, "firstGift"},
        {[] { return screen::relicPack(3); }, "relicPack 3"},
        {[] { return screen::propsPack(); }, "propsPack"},
        {[] { return screen::rechargeGift(); }, "rechargeGift"},
        {[] { return screen::store(); }, "store"},
        {[] { return screen::powerUpHub(); }, "powerUpHub"},
        {[] { return screen::dungeonSelect(nullptr, nullptr); }, "dungeonSelect"},
        {[] { return screen::demonTower(GoodsCountInfo(nullptr, 2), 5); }, "demonTower x2 5"},
        {[] { return screen::bag(); }, "bag"},
        {[] { return screen::skills(); }, "skills"},
        {[] { return screen::soulCardScreen(); }, "soulCardScreen"},
        {[] { return screen::strengthen(); }, "strengthen"},
        {[] { return screen::inlay(); }, "inlay"},
        {[] { return screen::refine(); }, "refine"},
        {[] { return screen::storage(); }, "storage"},
        {[] { return screen::unlimitedPackage(); }, "unlimitedPackage"},
        {[] { return screen::outfit(); }, "outfit"},
        {[] { return screen::godFight(); }, "godFight"},
    };
    for (const auto& c : cases) {
        // The log grows with each call, so it is emptied first; the comparison with a one-element
        // vector then also fails if a second creator ran.
        fakes.calls.clear();
        TWUILayer* made = c.call();
        ASSERT_NE(made, nullptr) << c.screen;
        EXPECT_EQ(fakes.calls, std::vector<std::string>{c.screen});
        // The node's name is the logged text up to the first space: "demonTower x2 5" gives
        // "demonTower". For "bag" find returns npos, and substr(0, npos) keeps the whole string.
        EXPECT_EQ(made->getName(), std::string(c.screen).substr(0, std::string(c.screen).find(' ')));
    }
    fakes.calls.clear();
    // Checked apart from the rows above because it yields no layer whose name could be compared.
    screen::resetRevivePrice();
    EXPECT_EQ(fakes.calls, std::vector<std::string>{"resetRevivePrice"});
}

using ScreenTableDeathTest = ScreenTableTest;

// No FakeScreens is made here, so the creators are missing. GoogleTest runs suites whose name ends
// in DeathTest before the others, which is why the fixture has this second name.
TEST_F(ScreenTableDeathTest, AMissingEntryStopsNamingItsScreen) {
    // The pattern is a regular expression searched for in the error output, with [0-9]+ standing
    // for the line number so that edits to ScreenTable.cpp do not break it. The call dies in a
    // child process, so this test goes on with its own table unchanged.
    EXPECT_DEATH(screen::finish(1), "game/Component/UI/ScreenTable.cpp:[0-9]+: tw::GUIfinishLayer: check "
                                    "`tw::GUIfinishLayer is registered by tw::registerScreens' failed");
    EXPECT_DEATH(screen::dungeonSelect(nullptr, nullptr), ": tw::GUIFuBenLayer: check");
    EXPECT_DEATH(screen::resetRevivePrice(), ": tw::GUIreliveLayer::resetRelivePrice: check");
    // An open hub that left one of its hooks empty.
    engine::RefPtr<engine::Node> hub = engine::Node::create();
    HubHooks hooks;
    // One hook is filled and the rest stay empty, so the same open hub can show both outcomes.
    hooks.unfoldFunctionButtons = [] {};
    screenTable().hub.open(hub.get(), hooks);
    // The filled hook works, which shows that the hub counts as open and that the stop below comes
    // from the empty hook. A closed screen would give false instead of stopping.
    EXPECT_TRUE(screen::unfoldHubButtons());
    EXPECT_DEATH(screen::setHubAwardLight(true),
                 ": tw::MainCityLayer::setAwardLightVisible: check `the open screen gives "
                 "tw::MainCityLayer::setAwardLightVisible' failed");
}

TEST_F(ScreenTableTest, HooksActWhileTheirScreenIsOpen) {
    std::vector<std::string> seen;
    HudHooks hooks;
    // The hook turns the pointer into text, so the null passed below shows up as "no boss" and
    // proves that null is handed on to the hook.
    hooks.setBossObject = [&seen](SceneObject* boss) { seen.push_back(boss ? "boss" : "no boss"); };
    hooks.setPackageVisible = [&seen](bool on) { seen.push_back(on ? "bag full" : "bag"); };
    hooks.setSkillLight = [&seen](bool on) { seen.push_back(on ? "skills lit" : "skills"); };
    hooks.setExitButtonVisible = [&seen](bool on) { seen.push_back(on ? "exit" : "no exit"); };

    EXPECT_FALSE(screen::setHudPackageVisible(true)) << "no HUD open: nothing happens";
    EXPECT_FALSE(screen::setHudBoss(nullptr));

    engine::RefPtr<engine::Node> hud = engine::Node::create();
    screenTable().hud.open(hud.get(), hooks);
    EXPECT_TRUE(screen::setHudPackageVisible(true));
    EXPECT_TRUE(screen::setHudSkillLight(false));
    EXPECT_TRUE(screen::setHudExitButtonVisible(false));
    EXPECT_TRUE(screen::setHudBoss(nullptr));
    EXPECT_EQ(seen, (std::vector<std::string>{"bag full", "skills", "no exit", "no boss"}));

    // During a transition the next scene's HUD opens before this one goes:
    // the leaving one closes nothing of the new one's.
    engine::RefPtr<engine::Node> next = engine::Node::create();
    // The copy differs in one hook that logs its own text, so the log tells which of the two sets
    // was called.
    HudHooks nextHooks = hooks;
    nextHooks.setPackageVisible = [&seen](bool) { seen.push_back("next HUD"); };
    screenTable().hud.open(next.get(), nextHooks);
    // The order matters: closing names the old node while the new one is already open, and must
    // leave the new hooks in place.
    screenTable().hud.close(hud.get());
    seen.clear();
    EXPECT_TRUE(screen::setHudPackageVisible(false));
    EXPECT_EQ(seen, std::vector<std::string>{"next HUD"});

    screenTable().hud.close(next.get());
    EXPECT_FALSE(screen::setHudPackageVisible(false));
}

// A screen freed without closing (it never left the stage properly) is
// taken as closed: its hooks are not called into a freed screen.
TEST_F(ScreenTableTest, AFreedScreensHooksAreClosed) {
    int cards = 0;
    {
        // Two holders keep this node alive: the RefPtr until the block ends, and the autorelease
        // pool until it is cleared below. Both must let go before the node is freed.
        engine::RefPtr<engine::Node> soulScreen = engine::Node::create();
        screenTable().soulCards.open(soulScreen.get(), [&cards](int32_t card) { cards = card; });
        EXPECT_TRUE(screen::selectSoulCard(4));
        EXPECT_EQ(cards, 4);
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // The argument differs from the earlier 4, so a hook that still ran would show as 2 in the
    // next check.
    EXPECT_FALSE(screen::selectSoulCard(2));
    EXPECT_EQ(cards, 4);
}

TEST_F(ScreenTableTest, PushPutsTheScreenOnTopOfTheStack) {
    TWUIManageLayer* stack = TWUIManageLayer::create();
    scene_->addChild(stack);
    TWUILayer* below = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    TWUILayer* made = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    // Two layers are pushed so that the second has something to take the touches from; with one
    // layer the check on the lower screen would be impossible.
    EXPECT_TRUE(screen::push(stack, below));
    EXPECT_TRUE(screen::push(stack, made));
    EXPECT_EQ(made->getParent(), stack);
    EXPECT_EQ(stack->getTopZOrder(), made->getLocalZOrder());
    EXPECT_TRUE(made->isTouchEnabled());
    EXPECT_FALSE(below->isTouchEnabled()) << "only the top screen takes touches";
    // With either argument null, push reports false rather than stopping the program.
    EXPECT_FALSE(screen::push(nullptr, TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE)));
    EXPECT_FALSE(screen::push(stack, nullptr));
}

}  // namespace
}  // namespace tw::uitest

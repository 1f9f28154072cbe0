// What the three goods screens share: the screen table makes them, and the
// close button and the back key each take the screen off the stack.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/Component/UI/ScreenTable.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Screens/ScreenRegistry.h"
#include "game/Screens/bag/GUInoLimitPackageLayer.h"
#include "game/Screens/bag/GUIparcelLayer.h"
#include "game/Screens/bag/GUIstorageLayer.h"
#include "tests/game/Screens/bag/BagTestKit.h"

namespace tw::uitest {
namespace {

// Runs one test over the three goods screens, each described by how to make it, its tag and its
// close button's id. The fixture fills the global screen table before the body runs and empties it
// afterwards. The body makes each screen twice, since one instance leaves the stack by the back
// key and the other by the close button.
struct ScreenCase {
    const char* name;
    // A function and not a finished screen, because the parameters are built before the fixture's
    // constructor has registered the screens.
    std::function<TWUILayer*()> make;  // through the screen table
    int tag;
    int close;  // the close button's element
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScreenCase.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class GoodsScreens : public BagScreenTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    GoodsScreens() { registerScreens(); }
    ~GoodsScreens() override {
        // The table and the state creators are global and outlive the fixture, so they are reset
        // here to keep them from later tests.
        screenTable() = ScreenTable();
        for (int state : {GameStateManager::kPreLoad, GameStateManager::kMainMenu, GameStateManager::kDeveloperMenu})
            GameStateManager::setCreator(state, nullptr);
    }
    bool onStack(TWUILayer* screen) const { return screen->getParent() == stackLayer_.get(); }
};

TEST_P(GoodsScreens, TheTableMakesThemAndCloseOrBackTakesThemOff) {
    const ScreenCase& c = GetParam();
    // The reference keeps the screen alive once the stack lets go of it, so onStack can still read
    // its parent.
    engine::RefPtr<TWUILayer> screen(c.make());
    ASSERT_NE(screen, nullptr);
    open(screen.get());
    EXPECT_EQ(screen->getTag(), c.tag);
    key(SDLK_ESCAPE);
    frames(1);
    EXPECT_FALSE(onStack(screen.get()));

    engine::RefPtr<TWUILayer> again(c.make());
    open(again.get());
    AniUIButton* close = nullptr;
    // Looks at direct children only; a close button nested deeper would leave the pointer null and
    // stop the test at the assertion.
    for (engine::Node* child : again->getChildren())
        if (auto* button = dynamic_cast<AniUIButton*>(child); button && button->getElementId() == c.close) close = button;
    ASSERT_NE(close, nullptr);
    tapNode(close);
    EXPECT_FALSE(onStack(again.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Bag, GoodsScreens,
    ::testing::Values(
        ScreenCase{"Bag", [] { return screen::bag(); }, kTagBag, GUIparcelLayer::kClose},
        ScreenCase{"Storage", [] { return screen::storage(); }, kTagStorage, GUIstorageLayer::kClose},
        ScreenCase{"Unlimited", [] { return screen::unlimitedPackage(); }, kTagUnlimitedPackage,
                   GUInoLimitPackageLayer::kClose}),
    [](const auto& info) { return testsupport::paramName(info.param.name); });

}  // namespace
}  // namespace tw::uitest

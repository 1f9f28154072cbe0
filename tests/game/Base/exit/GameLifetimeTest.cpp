#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/Base/exit/GameLifetime.h"
#include "game/Base/file/FileManager.h"
#include "game/Base/tools/Tools.h"

namespace {

std::vector<std::string> g_log;

template <int N>
struct Manager : tw::Singleton<Manager<N>> {
    Manager() { g_log.push_back("built " + std::to_string(N)); }
    ~Manager() { g_log.push_back("down " + std::to_string(N)); }
    int value = N;
};

// Built first, and asks for manager 1 again while going down.
struct NeedsOneAtShutdown : tw::Singleton<NeedsOneAtShutdown> {
    ~NeedsOneAtShutdown() {
        g_log.push_back("down needs-one");
        g_log.push_back("asks " + std::to_string(Manager<1>::instance().value));
    }
};

bool isRegistered(const std::string& name) {
    auto names = tw::GameLifetime::registered();
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(GameLifetime, ManagersGoDownLastBuiltFirstAndAreBuiltAfreshWhenAskedAgain) {
    tw::GameLifetime::shutdown();  // whatever earlier tests built
    g_log.clear();

    NeedsOneAtShutdown::instance();
    Manager<1>& first = Manager<1>::instance();
    EXPECT_EQ(&first, &Manager<1>::instance());
    tw::GameLifetime::atShutdown("plain function", [] { g_log.push_back("down function"); });
    Manager<2>::instance();
    EXPECT_TRUE(isRegistered("(anonymous namespace)::Manager<2>"));

    // The manager rebuilt by a destructor goes down too.
    EXPECT_EQ(tw::GameLifetime::shutdown(), 5u);
    EXPECT_EQ(g_log, (std::vector<std::string>{"built 1", "built 2", "down 2", "down function", "down 1",
                                               "down needs-one", "built 1", "asks 1", "down 1"}));
    EXPECT_FALSE(Manager<1>::exists());
    EXPECT_FALSE(NeedsOneAtShutdown::exists());
    EXPECT_TRUE(tw::GameLifetime::registered().empty());

    g_log.clear();
    EXPECT_EQ(Manager<1>::instance().value, 1);
    EXPECT_EQ(g_log, std::vector<std::string>{"built 1"});
    tw::GameLifetime::shutdown();
}

// The game's own managers register through the same Singleton as they are
// built. (Not the file manager here: its keys would stay in the codec for the
// rest of the program.)
TEST(GameLifetime, TheGameManagersRegister) {
    tw::GameLifetime::shutdown();
    tw::GameDevice::instance();
    EXPECT_EQ(tw::GameLifetime::registered(), std::vector<std::string>{"tw::GameDevice"});
    tw::GameLifetime::shutdown();
    EXPECT_FALSE(tw::GameDevice::exists());
}

}  // namespace

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/TestHooks.h"

namespace testsupport {

namespace {
std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void afterEachTest(std::function<void()> hook) { hooks().push_back(std::move(hook)); }

void runAfterEachTest() {
    for (const auto& hook : hooks()) hook();
    // The C locale the program started in, whatever a test switched to.
    std::setlocale(LC_ALL, "C");
}

}  // namespace testsupport

namespace {

// Every test program runs headless and deterministic whoever starts it:
// ctest, a developer, or a debugger. Values already set are kept.
void setTestEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("LC_ALL", "C", 0);
    setenv("VANTOR_TEST_DATA", VANTOR_TEST_DATA_DIR, 0);
}

// Runs the registered hooks after each test, and names the shuffle seed in
// brief output too (gtest names it only in full output), so that a failing
// order can be run again.
class HarnessListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestIterationStart(const ::testing::UnitTest& unit, int) override {
        if (GTEST_FLAG_GET(shuffle) && GTEST_FLAG_GET(brief))
            std::printf("Shuffled with seed %d (again: --gtest_shuffle --gtest_random_seed=%d)\n",
                        unit.random_seed(), unit.random_seed());
        std::fflush(stdout);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { testsupport::runAfterEachTest(); }
};

}  // namespace

int main(int argc, char** argv) {
    setTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HarnessListener);
    return RUN_ALL_TESTS();
}

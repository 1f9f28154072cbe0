#include <gtest/gtest.h>

#include <cstdlib>

// Every test program runs headless and deterministic whoever starts it:
// ctest, a developer, or a debugger. Values already set are kept.
static void setTestEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("LC_ALL", "C", 0);
    setenv("VANTOR_TEST_DATA", VANTOR_TEST_DATA_DIR, 0);
}

int main(int argc, char** argv) {
    setTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#pragma once

#include "engine/platform/ApplicationProtocol.h"

namespace engine {

// How the desktop stand-in for the phone runs: set by the program (or a
// test) before the GL view is made.
struct PlatformSettings {
    bool headless = false;  // SDL's offscreen video driver, no window on screen
    int windowWidth = 1280;
    int windowHeight = 720;
    ApplicationProtocol::Platform targetPlatform = ApplicationProtocol::Platform::OS_IPHONE;

    static PlatformSettings& get();
};

}  // namespace engine

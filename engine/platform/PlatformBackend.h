#pragma once

#include <string>

#include "engine/platform/ApplicationProtocol.h"

namespace engine {

class FileUtils;

// What a platform backend gives the engine. The platform-neutral engine
// reaches the platform only through what this header lists: the functions
// below, and the classes whose bodies the backend supplies. The one backend
// is engine/platform/desktop/ (SDL2, SDL2_mixer, FreeType); no engine or game
// file includes its headers (cmake/layers.txt), only the programs and tests
// that drive the desktop.
//
// Window and GL context  A GLView (GLView.h) over a native window with an
//                        OpenGL ES 2.0 context: it presents frames
//                        (swapBuffers), reports its frame size and takes its
//                        context with it when it ends.
//                        Desktop: GLViewImpl, an SDL window (offscreen when
//                        headless) with an EGL context.
// Events                 The view pumps the platform's input between frames
//                        (GLView::pollInputEvents): touches into the view's
//                        handleTouches*, keys into the director's event
//                        dispatcher, text into the IMEDispatcher.
//                        Desktop: SDL events; the mouse is one touch, Escape
//                        the back key.
// Time and frames        runFrameLoop and setFrameInterval below tick the
//                        director's main loop. The engine's clock is the
//                        monotonic std::chrono::steady_clock (tests install
//                        their own through Director::setTimeSource).
//                        Desktop: DisplayLink, a 60 Hz display-link stand-in.
// Files                  createFileUtils below: FileUtils with a resource root
//                        and a writable path.
//                        Desktop: FileUtilsDesktop.
// Fonts                  Device::getTextureDataForText and
//                        Device::calculateStringSize (Device.h): text in the
//                        system's fonts as premultiplied RGBA.
//                        Desktop: FreeType over Debian's fonts (Device.cpp).
// Audio                  audio::SoundPlayer (SoundPlayer.h): effects with ids,
//                        one music, volumes, finished-sound notices on the
//                        main thread.
//                        Desktop: SDL2_mixer (SoundPlayer.cpp).
// Device questions       The functions below: language, platform, URLs.
namespace backend {

// The shared FileUtils, made on first use by FileUtils::getInstance (which
// runs its init); null when it cannot be made.
FileUtils* createFileUtils();

// Runs the frame driver until the director ends; Application::run calls it
// after a successful launch.
void runFrameLoop();
// Ticks every `seconds` (the director's animation interval).
void setFrameInterval(double seconds);

// The user's preferred language as two lower-case letters ("zh", "en"), or
// empty when the platform names none.
std::string preferredLanguageCode();
ApplicationProtocol::Platform targetPlatform();
// Hands a non-empty URL to the platform's opener; false when it refuses.
bool openURL(const std::string& url);

}  // namespace backend
}  // namespace engine

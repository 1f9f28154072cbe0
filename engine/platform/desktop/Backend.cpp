// The desktop's side of engine/platform/PlatformBackend.h.
#include "engine/platform/PlatformBackend.h"

#include <SDL.h>

#include <cstdlib>
#include <new>

#include "engine/platform/Application.h"
#include "engine/platform/desktop/DisplayLink.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"
#include "engine/platform/desktop/PlatformSettings.h"

namespace engine {

PlatformSettings& PlatformSettings::get() {
    static PlatformSettings settings;
    return settings;
}

namespace backend {

// Null when memory runs out, as the new does not throw.
FileUtils* createFileUtils() { return new (std::nothrow) FileUtilsDesktop(); }

// Returns only once runUntilStopped does, so the caller's code after it runs when the loop is
// over.
void runFrameLoop() {
    DisplayLink* link = DisplayLink::getInstance();
    link->startMainLoop();
    link->runUntilStopped();
}

void setFrameInterval(double seconds) { DisplayLink::getInstance()->setAnimationInterval(seconds); }

// Takes the first locale SDL lists, then LANG if that gave nothing; the result is empty when
// neither helps.
std::string preferredLanguageCode() {
    std::string code;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The list ends with an entry whose language is null, so an empty list is caught here. The
        // strings go with the list and must be used before SDL_free.
        if (locales[0].language) code = Application::languageCodeFromLocale(locales[0].language);
        SDL_free(locales);
    }
    if (code.empty()) {
        if (const char* lang = std::getenv("LANG")) code = Application::languageCodeFromLocale(lang);
    }
    return code;
}

ApplicationProtocol::Platform targetPlatform() { return PlatformSettings::get().targetPlatform; }

bool openURL(const std::string& url) {
    // SDL hands the URL to the desktop's opener directly, never through a shell.
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace backend
}  // namespace engine

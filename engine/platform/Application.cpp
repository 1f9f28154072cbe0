/*
 * Runs the application's life cycle and passes device questions to the platform backend. The
 * constructor registers the object as the shared instance; run then sets the context attributes,
 * launches the game and enters the frame loop. Language queries take the backend's code, keep two
 * letters of it in a static buffer and map them to a LanguageType.
 */
#include "engine/platform/Application.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/base/Services.h"
#include "engine/platform/PlatformBackend.h"

namespace engine {

namespace {
Application* g_sharedApplication = nullptr;
// Two letters and the terminating 0.
char g_languageCode[3] = {};
}  // namespace

// As the base destructor this runs after the derived ones, so the process services are still there
// while the game's application object is torn down.
ApplicationProtocol::~ApplicationProtocol() { services::purgeProcessServices(); }

Application::Application() { g_sharedApplication = this; }

Application::~Application() {
    // Only the registered object clears the pointer; an older one dying after a newer was built
    // leaves the newer in place.
    if (g_sharedApplication == this) g_sharedApplication = nullptr;
}

Application* Application::getInstance() { return g_sharedApplication; }

int Application::run() {
    // The context attributes are chosen before any view is made.
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return 0;
    backend::runFrameLoop();
    return 0;
}

void Application::setAnimationInterval(double interval) { backend::setFrameInterval(interval); }

std::string Application::languageCodeFromLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        // The cast matters: isalpha is undefined for negative char values, which UTF-8 bytes can
        // be. "en-GB" stops at the dash with "en".
        if (!std::isalpha(static_cast<unsigned char>(c)) || code.size() == 2) break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // "C" and "POSIX" name no language.
    if (code.size() < 2) code.clear();
    return code;
}

LanguageType Application::languageTypeFromCode(const std::string& code) {
    static const struct {
        const char* code;
        LanguageType type;
    } table[] = {
        {"zh", LanguageType::CHINESE},   {"en", LanguageType::ENGLISH},   {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
    };
    for (const auto& entry : table)
        if (code == entry.code) return entry.type;
    // Codes outside the table, the empty one included, count as English.
    return LanguageType::ENGLISH;
}

// The result points into the static buffer, so the next call overwrites it; copy it to keep it.
// Clearing all three bytes first keeps the text terminated when the backend's code is shorter than
// two letters.
const char* Application::getCurrentLanguageCode() {
    const std::string code = backend::preferredLanguageCode();
    std::memset(g_languageCode, 0, sizeof(g_languageCode));
    std::memcpy(g_languageCode, code.data(), std::min<size_t>(code.size(), 2));
    return g_languageCode;
}

LanguageType Application::getCurrentLanguage() { return languageTypeFromCode(getCurrentLanguageCode()); }

ApplicationProtocol::Platform Application::getTargetPlatform() { return backend::targetPlatform(); }

bool Application::openURL(const std::string& url) {
    if (url.empty()) return false;
    return backend::openURL(url);
}

const char* engineVersion() { return "engine 1.0"; }

}  // namespace engine

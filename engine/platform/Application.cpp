#include "engine/platform/Application.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/DisplayLink.h"
#include "engine/platform/PlatformSettings.h"

namespace engine {

namespace {
Application* g_sharedApplication = nullptr;
char g_languageCode[3] = {};
}  // namespace

PlatformSettings& PlatformSettings::get() {
    static PlatformSettings settings;
    return settings;
}

ApplicationProtocol::~ApplicationProtocol() {
    // No script engine is ever registered, so only the pools go.
    PoolManager::destroyInstance();
}

Application::Application() { g_sharedApplication = this; }

Application::~Application() {
    if (g_sharedApplication == this) g_sharedApplication = nullptr;
}

Application* Application::getInstance() { return g_sharedApplication; }

int Application::run() {
    if (!applicationDidFinishLaunching()) return 0;
    DisplayLink* link = DisplayLink::getInstance();
    link->startMainLoop();
    link->runUntilStopped();
    return 0;
}

void Application::setAnimationInterval(double interval) { DisplayLink::getInstance()->setAnimationInterval(interval); }

std::string Application::languageCodeFromLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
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
    return LanguageType::ENGLISH;
}

const char* Application::getCurrentLanguageCode() {
    std::string code;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) code = languageCodeFromLocale(locales[0].language);
        SDL_free(locales);
    }
    if (code.empty()) {
        const char* lang = std::getenv("LANG");
        if (lang) code = languageCodeFromLocale(lang);
    }
    std::memset(g_languageCode, 0, sizeof(g_languageCode));
    std::memcpy(g_languageCode, code.data(), std::min<size_t>(code.size(), 2));
    return g_languageCode;
}

LanguageType Application::getCurrentLanguage() { return languageTypeFromCode(getCurrentLanguageCode()); }

ApplicationProtocol::Platform Application::getTargetPlatform() { return PlatformSettings::get().targetPlatform; }

bool Application::openURL(const std::string& url) {
    // SDL hands the URL to the desktop's opener directly, never through a shell.
    if (url.empty()) return false;
    return SDL_OpenURL(url.c_str()) == 0;
}

const char* engineVersion() { return "engine 1.0"; }

}  // namespace engine

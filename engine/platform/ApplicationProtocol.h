#pragma once

#include <string>

namespace engine {

enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
};

// The application life cycle as the engine sees it; the game's application
// object implements the three hooks.
class ApplicationProtocol {
public:
    // The desktop answers the phone or the tablet the game is laid out for
    // (the platform settings choose).
    enum class Platform {
        OS_WINDOWS = 0,
        OS_LINUX = 1,
        OS_MAC = 2,
        OS_IPHONE = 4,
        OS_IPAD = 5,
    };

    virtual ~ApplicationProtocol();

    // Engine set-up and the first scene; false leaves the program without a frame loop.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(double interval) = 0;
    virtual void initGLContextAttrs() {}
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
    virtual bool openURL(const std::string& url) = 0;
};

}  // namespace engine

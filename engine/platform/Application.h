#pragma once

#include <string>

#include "engine/platform/ApplicationProtocol.h"

namespace engine {

// The single shared application: starts the frame loop once the game has
// launched and answers questions about the device.
class Application : public ApplicationProtocol {
public:
    Application();
    ~Application() override;

    static Application* getInstance();

    // Launches, then runs the display link until the director ends. Answers 0.
    int run();

    void setAnimationInterval(double interval) override;
    LanguageType getCurrentLanguage() override;
    const char* getCurrentLanguageCode() override;
    Platform getTargetPlatform() override;
    bool openURL(const std::string& url) override;
    virtual void applicationScreenSizeChanged(int newWidth, int newHeight) {}

    // "zh_CN.UTF-8", "en-GB", "zh_Hans" -> "zh"; at most two letters, lower case.
    static std::string languageCodeFromLocale(const std::string& locale);
    static LanguageType languageTypeFromCode(const std::string& code);
};

const char* engineVersion();

}  // namespace engine

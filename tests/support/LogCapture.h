#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace testsupport {

// Catches what engine::log writes (standard output) from construction until
// text() is first asked or the capture goes.
class LogCapture {
public:
    LogCapture() { testing::internal::CaptureStdout(); }
    ~LogCapture() { text(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() {
        if (!taken_) {
            text_ = testing::internal::GetCapturedStdout();
            taken_ = true;
        }
        return text_;
    }
    // How many lines mention `needle`.
    int linesWith(const std::string& needle) {
        std::istringstream in(text());
        int count = 0;
        for (std::string line; std::getline(in, line);) count += line.find(needle) != std::string::npos;
        return count;
    }

private:
    std::string text_;
    bool taken_ = false;
};

}  // namespace testsupport

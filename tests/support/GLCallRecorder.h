#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Every test program defines the GL entry points that the state cache,
// programs, buffers and textures use (GLCallRecorder.cpp): each call is
// logged while a test records, then forwarded to the driver's own function.
struct GLCall {
    std::string name;
    long a = 0;  // the first interesting argument
    long b = 0;  // the second
    std::string text;
};

class GLCallLog {
public:
    // Clears the log and records until stop(); GLTest stops it after each test.
    static void start();
    static void stop();
    static const std::vector<GLCall>& calls();
    static int count(const std::string& name);
    static void record(const char* name, long a, long b, const char* text = nullptr);
};

}  // namespace testsupport

/*
 * Prints log text to standard output and runs the text commands of a debug console. Logged text is
 * printed first, then offered to the console registered in s_liveConsole, which keeps a copy while
 * forwarding is on until takeDebugStrings collects it. execute cuts a line into a name and the
 * rest, looks the name up in the table that addCommand fills, and passes the caller's output on to
 * the command.
 */
#include "engine/base/Console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

constexpr size_t kMaxLogLength = 16381;  // including the terminator
constexpr size_t kMaxSendLength = 16385;

std::atomic<Console*> s_liveConsole{nullptr};

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    _log(format, args);
    va_end(args);
}

void _log(const char* format, va_list args) {
    // Room for the longest text, the newline and the terminator.
    char buf[kMaxLogLength + 1];
    int n = vsnprintf(buf, kMaxLogLength, format, args);
    // vsnprintf returns the length the full text would have had, so 20000 characters are clamped
    // to 16380; the newline then lands at index 16380 and the terminator at 16381, the last slot.
    // A formatting error leaves just the newline.
    size_t length = n < 0 ? 0 : std::min(static_cast<size_t>(n), kMaxLogLength - 1);
    buf[length] = '\n';
    buf[length + 1] = '\0';
    std::fprintf(stdout, "engine: %s", buf);
    std::fflush(stdout);
    // Forwarded only to a console that exists: logging never creates the
    // director, which may happen on a thread other than the main one.
    if (Console* console = Console::getLive()) console->log(buf);
}

Console* Console::getLive() { return s_liveConsole.load(); }

void Console::setLive(Console* console) { s_liveConsole.store(console); }

Console::~Console() {
    Console* self = this;
    // Clears the pointer only if it still names this console, so one registered later stays live.
    s_liveConsole.compare_exchange_strong(self, nullptr);
}

void Console::log(const char* text) {
    if (!sendDebugStrings_.load()) return;
    std::lock_guard<std::mutex> lock(debugStringsMutex_);
    debugStrings_.emplace_back(text);
}

std::vector<std::string> Console::takeDebugStrings() {
    std::lock_guard<std::mutex> lock(debugStringsMutex_);
    std::vector<std::string> taken;
    taken.swap(debugStrings_);
    return taken;
}

void Console::addCommand(const Command& command) { commands_[command.name] = command; }

// For "  touch tap 1" the name is "touch" and args is "tap 1"; a blank line does nothing and keeps
// the session open.
bool Console::execute(const std::string& line, const Output& out) {
    std::string trimmed = line;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.pop_back();
    size_t start = trimmed.find_first_not_of(' ');
    if (start == std::string::npos) return true;
    size_t end = trimmed.find(' ', start);
    std::string name = trimmed.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string args;
    if (end != std::string::npos) {
        size_t argStart = trimmed.find_first_not_of(' ', end);
        if (argStart != std::string::npos) args = trimmed.substr(argStart);
    }
    auto it = commands_.find(name);
    if (it == commands_.end()) {
        sendFormatted(out, "Unknown command %s. Type 'help' for options\n", name.c_str());
        return true;
    }
    // Reset on both sides of the callback, so a close request counts for the command that made it
    // and no other.
    closeRequested_ = false;
    it->second.callback(out, args);
    bool keepOpen = !closeRequested_;
    closeRequested_ = false;
    return keepOpen;
}

void Console::sendFormatted(const Output& out, const char* format, ...) {
    char buf[kMaxSendLength];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    if (out) out(buf);
}

std::vector<std::string> Console::split(const std::string& text) {
    std::vector<std::string> parts;
    size_t pos = 0;
    // Runs of spaces yield no empty parts: "a  b" gives "a" and "b".
    while (pos <= text.size()) {
        size_t next = text.find(' ', pos);
        if (next == std::string::npos) next = text.size();
        if (next > pos) parts.push_back(text.substr(pos, next - pos));
        pos = next + 1;
    }
    return parts;
}

bool Console::isFloat(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtof(text.c_str(), &end);
    // The number must reach the end of the text: "1.5" passes, "1.5x" does not.
    return end && *end == '\0' && end != text.c_str();
}

}  // namespace engine

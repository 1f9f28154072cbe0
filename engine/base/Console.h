#pragma once

#include <atomic>
#include <cstdarg>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Node;

// printf-style log: one line "engine: <text>" on standard output, also
// offered to the director's console.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void _log(const char* format, va_list args);

// The director's debug console: a table of text commands. It never listens
// on a network port; commands are run through execute(), replies go to the
// caller's output. The constructor and the commands, which reach the
// director and the scene graph, are in engine/2d/ConsoleCommands.cpp.
class Console : public Ref {
public:
    using Output = std::function<void(const std::string&)>;

    struct Command {
        std::string name;
        std::string help;
        std::function<void(const Output&, const std::string&)> callback;
    };

    Console();
    ~Console() override;

    // Keeps a copy of the text while forwarding is on.
    void log(const char* text);

    void addCommand(const Command& command);
    const std::map<std::string, Command>& getCommands() const { return commands_; }

    // Runs "name args" from the table. Answers false when the session should
    // end ("exit").
    bool execute(const std::string& line, const Output& out);

    bool isForwardingDebugStrings() const { return sendDebugStrings_.load(); }
    void setForwardingDebugStrings(bool on) { sendDebugStrings_.store(on); }
    // Hands over the texts kept for forwarding, oldest first.
    std::vector<std::string> takeDebugStrings();

    static void sendFormatted(const Output& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static std::vector<std::string> split(const std::string& text);
    static bool isFloat(const std::string& text);
    static int printSceneGraph(const Output& out, Node* node, int level);
    void printFileUtils(const Output& out);

    const std::string& getWritablePath() const { return writablePath_; }
    void setWritablePath(const std::string& path) { writablePath_ = path; }

    // The console the log forwards to: the director's, set by the director.
    static Console* getLive();
    static void setLive(Console* console);

private:
    void createCommands();
    void commandDirector(const Output& out, const std::string& args);
    void commandTouch(const Output& out, const std::string& args);
    void commandUpload(const Output& out, const std::string& args);
    void commandFileUtils(const Output& out, const std::string& args);
    void commandResolution(const Output& out, const std::string& args);

    std::string writablePath_;
    std::map<std::string, Command> commands_;
    std::atomic<bool> sendDebugStrings_{false};
    std::mutex debugStringsMutex_;
    std::vector<std::string> debugStrings_;
    int touchId_ = 0;
    bool closeRequested_ = false;
};

}  // namespace engine

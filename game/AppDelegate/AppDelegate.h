#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/Application.h"
#include "game/Game/GameState/FrameRate.h"

namespace tw {

// The game's application object: brings the game up on the engine (file
// manager, view, design size, frame interval and pacer), loads the start-up
// data and shows the first scene; and takes the game down before the engine
// goes. One exists while the program runs.
class AppDelegate : private engine::Application {
public:
    static constexpr const char* kGameName = "gameVantor2";
    // The font of the game's labels, checked at the start on the
    // characters the start-up screens draw.
    static constexpr const char* kUIFont = "fonts/msyh.ttf";
    static constexpr const char* kStartTexts =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz%/:.,!?()+-";
    static constexpr float kAnimationInterval = 1.0f / kFramesPerSecond;

    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The engine's launch and frame loop; answers 0.
    int run() { return engine::Application::run(); }

    // The file manager and its databases, the view's design size and
    // interval, and (once) the frame pacer. False, with a message naming the
    // file to mend, when the databases cannot be opened.
    static bool initGameEngine(std::string& error);

    // Scripted runs: the frame pacer never sleeps (the shell ticks back to
    // back on a clock of one animation interval a frame). Set before run().
    static void setTurbo(bool on);
    static bool isTurbo();

    // A run straight into one level (test tooling): a new game of the role
    // in the scene a key or id names, entered through the loading scene,
    // each change of the level's flow printed; the fighters written to
    // dumpFile (when set) as the game goes down. Set before run().
    struct LevelRun {
        std::string level;
        int32_t role = 0;
        std::string dumpFile;
    };
    static void setLevelRun(const LevelRun& run);
    // Back to the ordinary start (a process that launches more than once).
    static void clearLevelRun();

    // Called when a start is given up after the launch (a start-up data
    // file missing or damaged), once the file manager has taken away what
    // it made: the shell removes what it made itself. Set before run().
    static void setOnStartDiscarded(void (*hook)());

    // The director's statistics overlay (off unless asked for).
    void setShowStats(bool show) { showStats_ = show; }

    // Why the last launch stopped before the first frame; empty after a
    // launch that went through.
    const std::string& launchError() const { return launchError_; }

    // Asks the game to end: the next beforeTick() takes it down.
    static void requestQuit();
    static bool isQuitRequested();
    // The shell calls this before every tick. When a quit was asked for, the
    // scenes leave, the game's managers go down and the director ends, so
    // that this very tick purges the engine; answers whether it did.
    static bool beforeTick();

private:
    bool checkResources();
    bool startLevelRun();

    std::string launchError_;
    bool showStats_ = false;
};

}  // namespace tw

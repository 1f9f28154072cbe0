// The desktop program: stands in for the phone's shell. It makes the
// engine's GL view, checks the data and save folders, and runs the game's
// application object; every way out (the window, Ctrl+C, SIGTERM, the back
// key, --frames) goes through the game's exit path.

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/ScreenshotWriter.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/platform/desktop/DebugTouches.h"
#include "engine/platform/desktop/DisplayLink.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/InputScript.h"
#include "engine/platform/desktop/PlatformSettings.h"
#include "engine/platform/RegularFile.h"
#include "engine/renderer/Renderer.h"
#include "game/AppDelegate/AppDelegate.h"
#include "game/AppDelegate/AppExit.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Pay/SimulatedStore.h"

namespace {

// What the command line asked for. An empty string or optional means the option was not given, and
// main() then picks the default, which for some depends on --headless.
struct Options {
    bool headless = false;
    uint64_t frames = 0;  // 0: until the window closes
    std::string screenshot;
    bool stats = false;
    bool statsOverlay = false;
    std::string dataDir;
    std::string saveDir;
    // Optional, so that 0 can be told from no seed at all; the same goes for the hero.
    std::optional<uint32_t> seed;
    bool debug = false;
    std::string inputScript;
    std::string shotsDir;
    bool drawShotsOnly = false;
    bool turbo = false;
    bool traceStates = false;
    std::string level;
    std::optional<uint32_t> hero;
    std::string dumpFighters;
    // The simulated store's mode; by default ask in a window, decline headless.
    std::optional<tw::SimulatedStore::Setting> store;
};

const char* kUsage =
    "usage: vantor2 [options]\n"
    "  --headless         render offscreen, no window\n"
    "  --frames N         exit after N frames\n"
    "  --screenshot FILE  write the last frame as a PNG\n"
    "  --stats            print frame statistics at exit\n"
    "  --stats-overlay    show the frame rate, draw calls and vertices on screen\n"
    "  --data DIR         resource root (default: <program dir>/../data)\n"
    "  --save-dir DIR     writable folder (default: $XDG_DATA_HOME/vantor2/)\n"
    "  --seed N           seed the random engine\n"
    "  --debug            debug keys: F7 touches the screen with seven fingers\n"
    "  --input-script FILE  touches, releases and keys at given frames (test tooling;\n"
    "                     see engine/platform/desktop/InputScript.h for the lines)\n"
    "  --shots DIR        write each \"shot NAME\" of the input script as DIR/NAME.png\n"
    "                     and print \"shot NAME frame F\" (test tooling)\n"
    "  --draw-shots-only  with --shots: the other frames run whole but are drawn (and\n"
    "                     cleared) into one pixel, sparing the rasteriser (test tooling)\n"
    "  --turbo            frames back to back on a clock of 25 ms a frame, no sleeping\n"
    "                     (test tooling, for repeatable scripted runs)\n"
    "  --trace-states     print \"state N frame F ms T\" at each game state switch\n"
    "                     (test tooling; T: milliseconds since the launch)\n"
    "  --level KEY        start a new game straight in a level, named by its scene\n"
    "                     key (data/scenekeys.txt) or id, through the loading\n"
    "                     scene into the game scene; prints each change of the\n"
    "                     level's flow (test tooling)\n"
    "  --hero ROLE        the hero role of --level (default 0, the swordsman)\n"
    "  --dump-fighters FILE  with --level: every fighter's actor id, HP, MP and map\n"
    "                     position at exit\n"
    "  --store MODE       the simulated store (no money changes hands): ask (the\n"
    "                     default in a window), approve, decline (the headless\n"
    "                     default), fail, or delay:N (approves after N frames)\n"
    "  --help             show this help\n";

// Reads a decimal number up to max and leaves out alone on failure. A sign in front is refused
// first, because strtoull takes one itself and would turn "-1" into the largest number. "12x"
// stops at the x and fails, as does 1001 with a max of 1000.
bool parseUnsigned(const char* text, uint64_t max, uint64_t& out) {
    if (!text || !*text || *text == '-' || *text == '+') return false;
    // strtoull sets errno on overflow but does not clear it, so an old value would look like a
    // failure.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > max) return false;
    out = value;
    return true;
}

// Answers -1 to go on, else the exit status.
int parseOptions(int argc, char** argv, Options& options) {
    // Prints the reason and gives 2, the status that sets a wrong command line apart from a start
    // that failed (1).
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "vantor2: %s\nTry 'vantor2 --help'.\n", message.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It takes whatever stands there: "--data --debug" names a folder "--debug". At the end of
        // the line it answers false and v stays null, which is why the callers test it before they
        // look at *v.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        // Ends the parsing at once: a mistake before --help is still reported, one after it is not
        // looked at.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--debug") {
            options.debug = true;
        } else if (arg == "--turbo") {
            options.turbo = true;
        } else if (arg == "--trace-states") {
            options.traceStates = true;
        } else if (arg == "--input-script") {
            if (!value(v) || !*v) return fail("--input-script needs a file name");
            options.inputScript = v;
        } else if (arg == "--shots") {
            if (!value(v) || !*v) return fail("--shots needs a folder");
            options.shotsDir = v;
        } else if (arg == "--draw-shots-only") {
            options.drawShotsOnly = true;
        } else if (arg == "--level") {
            if (!value(v) || !*v) return fail("--level needs a scene key or id");
            options.level = v;
        } else if (arg == "--hero") {
            uint64_t n = 0;
            if (!value(v) || !parseUnsigned(v, 1000, n)) return fail("--hero needs a role number");
            options.hero = uint32_t(n);
        } else if (arg == "--dump-fighters") {
            if (!value(v) || !*v) return fail("--dump-fighters needs a file name");
            options.dumpFighters = v;
        } else if (arg == "--stats-overlay") {
            options.statsOverlay = true;
        } else if (arg == "--frames") {
            uint64_t n = 0;
            // 0 is refused because options.frames uses it for "no limit".
            if (!value(v) || !parseUnsigned(v, UINT64_MAX, n) || n == 0)
                return fail("--frames needs a whole number of frames above 0");
            options.frames = n;
        } else if (arg == "--screenshot") {
            if (!value(v) || !*v) return fail("--screenshot needs a file name");
            options.screenshot = v;
        } else if (arg == "--data") {
            if (!value(v) || !*v) return fail("--data needs a folder");
            options.dataDir = v;
        } else if (arg == "--save-dir") {
            if (!value(v) || !*v) return fail("--save-dir needs a folder");
            options.saveDir = v;
        } else if (arg == "--seed") {
            uint64_t n = 0;
            if (!value(v) || !parseUnsigned(v, UINT32_MAX, n)) return fail("--seed needs a number from 0 to 4294967295");
            options.seed = uint32_t(n);
        } else if (arg == "--store") {
            tw::SimulatedStore::Setting setting;
            std::string error;
            if (!value(v)) return fail("--store needs a mode: ask, approve, decline, fail or delay:N");
            if (!tw::SimulatedStore::parseMode(v, setting, error)) return fail(error);
            options.store = setting;
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    // Checked after the loop, so that the options may come in any order.
    if (!options.shotsDir.empty() && options.inputScript.empty()) return fail("--shots goes with --input-script");
    if (options.drawShotsOnly && options.shotsDir.empty()) return fail("--draw-shots-only goes with --shots");
    if (options.level.empty() && (options.hero || !options.dumpFighters.empty()))
        return fail("--hero and --dump-fighters go with --level");
    return -1;
}

// The data folder must be a folder with something in it.
bool checkDataFolder(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Follows links, so a link to a folder will do. The error code keeps the call from throwing,
    // and an unreachable path turns into a message.
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        error = "the data folder " + path + " does not exist (build the data, or name it with --data)";
        return false;
    }
    if (!fs::is_directory(status)) {
        error = "the data folder " + path + " is not a folder";
        return false;
    }
    fs::directory_iterator entries(path, ec);
    if (ec) {
        error = "the data folder " + path + " cannot be read: " + ec.message();
        return false;
    }
    // A default-made iterator is the end, so only the first entry is looked for and a large folder
    // costs nothing more.
    if (entries == fs::directory_iterator()) {
        error = "the data folder " + path + " is empty";
        return false;
    }
    return true;
}

// The save folder is made when missing and must take a new file.
// The save folder's levels that this start made, deepest last: a start that
// is refused takes them away again, so that it leaves nothing behind.
std::vector<std::string> g_madeSaveFolders;

// Goes from the deepest level up, since a folder must be empty before rmdir takes it: a/b before
// a. The list is emptied, so a second call does nothing.
void removeMadeSaveFolders() {
    // rmdir leaves a folder that holds anything.
    for (auto it = g_madeSaveFolders.rbegin(); it != g_madeSaveFolders.rend(); ++it) ::rmdir(it->c_str());
    g_madeSaveFolders.clear();
}

// Makes the folder with its missing parents, notes which levels are new and tries to create a file
// in it. The --shots folder goes through here too, so a refused start takes that away as well.
bool checkSaveFolder(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> missing;
    // Climbs until a level exists. For a/b/c with only a there, it collects a/b/c and then a/b.
    // Links are not followed, so a dangling link counts as existing and is not listed as made
    // here.
    for (fs::path p = fs::path(path).lexically_normal(); !p.empty() && !fs::exists(fs::symlink_status(p, ec));
         p = p.parent_path()) {
        missing.push_back(p.string());
        // The root is its own parent; without this the climb would not end.
        if (p == p.parent_path()) break;
    }
    fs::create_directories(path, ec);
    // Reversed so that parents come first in the list. This runs before the error is looked at:
    // when creation stops halfway, the levels already made are still noted and can be removed.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (fs::is_directory(fs::symlink_status(*it))) g_madeSaveFolders.push_back(*it);
    if (ec || !fs::is_directory(path)) {
        error = "the save folder " + path + " cannot be made: " + (ec ? ec.message() : "not a folder");
        return false;
    }
    // mkstemp writes the unique name over the X's in place, so it needs a writable string and
    // cannot hit an existing file. Creating a file also shows a full or read-only disk, which
    // permission bits would not.
    std::string probe = (fs::path(path) / ".vantor2-write-test-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        error = "the save folder " + path + " cannot be written: " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// A window needs a display; SDL would quietly fall back to drawing offscreen.
bool checkDisplay(std::string& error) {
    // Video is started only to see which driver SDL picks, and stopped again before the game's
    // view is made.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool onScreen = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!onScreen) {
        // SDL falls back to drawing offscreen both when no display is named
        // and when the one named cannot be opened.
        std::string named;
        // Collects the displays that were named, for instance "DISPLAY=:5 or
        // WAYLAND_DISPLAY=wayland-9". A variable set to nothing counts as not set.
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* value = std::getenv(variable);
            if (!value || !*value) continue;
            named += std::string(named.empty() ? "" : " or ") + variable + "=" + value;
        }
        // The messages of this function begin with "no display"; main() looks for those words to
        // add its hint about --headless.
        error = named.empty() ? "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)"
                              : "no display to open a window on (cannot open " + named + ")";
        return false;
    }
    return true;
}

// The screenshot and the fighters' dump are written after the run: a place
// one cannot go is told before the first frame. An existing file is opened
// for writing without being changed; a new one is made and taken away again.
bool checkOutputFile(const std::string& what, const std::string& path, std::string& error) {
    const std::string cannot = "cannot write " + what + " " + path + ": ";
    struct stat st {};
    // stat follows links, so a link to an existing file is judged by that file.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = cannot + "it is a folder";
            return false;
        }
        // A pipe or a device would take the output somewhere else, or wait.
        if (!S_ISREG(st.st_mode)) {
            error = cannot + "not a regular file";
            return false;
        }
        // Opened without O_TRUNC, so the content stays. O_NONBLOCK keeps the open from waiting
        // should the path have become a pipe since the stat.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            error = cannot + std::strerror(errno);
            return false;
        }
        ::close(fd);
        return true;
    }
    // Only "not there" goes on to the trial below; a closed folder or a file used as a folder in
    // the path is reported as it is.
    if (errno != ENOENT) {
        error = cannot + std::strerror(errno);
        return false;
    }
    struct stat link {};
    // stat found nothing but lstat did, so this is a link without its target. The trial below
    // would refuse it, as O_EXCL does not accept an existing link.
    if (::lstat(path.c_str(), &link) == 0) return true;  // a link to a file still to be made
    // O_EXCL makes sure that the file removed below is the one made here, not one that appeared in
    // the meantime.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = cannot + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(path.c_str());
    return true;
}

// The whole script read and checked before the first frame.
bool readInputScript(const std::string& path, std::vector<engine::InputScriptEvent>& events, std::string& error) {
    engine::RegularFile in;
    if (!in.open(path)) {
        error = "cannot read the input script " + in.error();
        return false;
    }
    // One byte past the limit, so that the parser sees it is too long.
    std::string text(engine::InputScriptLimits::kMaxBytes + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        // read may hand over less than was asked for, so the loop goes on until the end of the
        // file or a full buffer; a call broken off by a signal is repeated.
        const ssize_t n = ::read(in.fd(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    text.resize(got);
    if (!engine::parseInputScript(text, events, error)) {
        // The parser does not get the path, so it is put in front of its message here.
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The renderer's counters of the last drawn frame.
struct DrawCounters {
    uint64_t drawCalls = 0;
    uint64_t vertices = 0;
};
// Called right after each playing tick. main() keeps the copy, because the renderer cannot be
// asked any more when --stats prints at the end.
DrawCounters drawCounters() {
    const engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    return {renderer->getDrawnBatches(), renderer->getDrawnVertices()};
}

}  // namespace

// Goes from what can refuse the start (options, script, files, folders, display) to the view, then
// runs the game in a block of its own, and last writes what was copied out of the frames. Answers
// 2 for a wrong command line, 1 for a failed start or screenshot, and 0 otherwise; a shot that
// cannot be written is only reported.
int main(int argc, char** argv) {
    Options options;
    // --help comes back as 0 and ends the program here too; only -1 goes on.
    if (int status = parseOptions(argc, argv, options); status >= 0) return status;

    engine::PlatformSettings::get().headless = options.headless;
    if (options.seed) engine::RandomHelper::seed(*options.seed);
    tw::SimulatedStore::instance().setSetting(
        options.store ? *options.store
                      : tw::SimulatedStore::Setting{options.headless ? tw::SimulatedStore::Mode::kDecline
                                                                     : tw::SimulatedStore::Mode::kAsk,
                                                    0});
    engine::FileUtilsDesktop* files = engine::FileUtilsDesktop::getDesktopInstance();
    if (!files) {
        std::fprintf(stderr, "vantor2: the file utilities could not start\n");
        return 1;
    }
    if (!options.dataDir.empty()) files->setResourceRoot(options.dataDir);
    if (!options.saveDir.empty()) files->setWritablePath(options.saveDir);
    std::string error;
    std::unique_ptr<engine::InputScriptPlayer> script;
    if (!options.inputScript.empty()) {
        std::vector<engine::InputScriptEvent> events;
        // Read ahead of the folder checks, so a script with a mistake ends the start before
        // checkSaveFolder() has made anything.
        if (!readInputScript(options.inputScript, events, error)) {
            std::fprintf(stderr, "vantor2: %s\n", error.c_str());
            return 1;
        }
        script = std::make_unique<engine::InputScriptPlayer>(std::move(events));
    }
    const std::string saveDir = options.saveDir.empty() ? files->getWritablePath() : options.saveDir;
    const std::string dataDir = options.dataDir.empty() ? files->getResourceRoot() : options.dataDir;
    // The chain stops at the first failure, so error holds that one message. Output files and the
    // data folder come before the save folder, because only checkSaveFolder() leaves something on
    // the disk.
    if ((!options.screenshot.empty() && !checkOutputFile("the screenshot", options.screenshot, error)) ||
        (!options.dumpFighters.empty() && !checkOutputFile("the fighters' dump", options.dumpFighters, error)) ||
        !checkDataFolder(dataDir, error) || !checkSaveFolder(saveDir, error) ||
        (!options.shotsDir.empty() && !checkSaveFolder(options.shotsDir, error)) ||
        (!options.headless && !checkDisplay(error))) {
        std::fprintf(stderr, "vantor2: %s\n", error.c_str());
        // rfind from position 0 tests the beginning only, so the hint follows the messages of
        // checkDisplay() and no others.
        if (error.rfind("no display", 0) == 0) std::fprintf(stderr, "Pass --headless to run without a window.\n");
        removeMadeSaveFolders();
        return 1;
    }

    // The platform's half of the start-up: the view the game draws into.
    engine::Director* director = engine::Director::getInstance();
    engine::GLViewImpl* view = engine::GLViewImpl::create("vantor2");
    if (!view) {
        std::fprintf(stderr, "vantor2: no OpenGL ES 2.0 view could be made%s\n",
                     options.headless ? "" : " (try --headless)");
        removeMadeSaveFolders();
        return 1;
    }
    view->setCloseHandler([] { tw::AppExit::instance().exitNow(); });
    director->setOpenGLView(view);
    director->setDepthTest(true);
    // A frame drawn into one pixel is cleared there too.
    director->setClearsViewportOnly(options.drawShotsOnly);
    if (options.debug) engine::DebugTouches::install(view);

    // Declared outside the game's block: the screenshot and the statistics are written from these
    // after the engine is gone.
    std::vector<uint8_t> lastFrame;
    int lastWidth = 0, lastHeight = 0;
    DrawCounters counters;
    int status = 0;
    {
        // Lives in this block so that it is destroyed before the look at rebuilt managers and
        // before SDL_Quit().
        tw::AppDelegate app;
        if (options.traceStates) {
            // A steady clock, so setting the system time does not disturb the figures. The
            // observer takes its own copy and needs nothing from this block.
            const auto launched = std::chrono::steady_clock::now();
            tw::GameStateManager::setSwitchObserver([launched](int state) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - launched)
                                    .count();
                std::printf("state %d frame %u ms %lld\n", state, engine::Director::getInstance()->getTotalFrames(),
                            static_cast<long long>(ms));
                // Output to a pipe is held back in a buffer; flushing lets a script that reads
                // along see each line at once.
                std::fflush(stdout);
            });
        }
        app.setShowStats(options.statsOverlay);
        tw::AppDelegate::setOnStartDiscarded(removeMadeSaveFolders);
        if (!options.level.empty())
            tw::AppDelegate::setLevelRun({options.level, int32_t(options.hero.value_or(0)), options.dumpFighters});
        engine::DisplayLink* link = engine::DisplayLink::getInstance();
        link->setMaxTicks(options.frames);
        // Turbo: ticks back to back, each one animation interval later on
        // the director's clock, and a pacer that does not sleep.
        double turboClock = 1000.0;
        if (options.turbo) {
            link->setFreeRunning(true);
            tw::AppDelegate::setTurbo(true);
            // Holds a reference to turboClock, which therefore has to outlive this source.
            engine::Director::setTimeSource([&turboClock] { return turboClock; });
        }
        uint64_t frame = 0;
        // Set when the tick function has taken the game down itself, so that the code after run()
        // does not do it again.
        bool ended = false;
        bool finalFrameDrawn = false;
        // Limits the extra ticks spent on the screenshot to five; a game that draws nothing would
        // otherwise keep the program from ending.
        int finalFrameTries = 0;
        // Copies the size and pixels out of the engine. finalFrameDrawn is set inside the
        // callback, so it tells that a frame was really captured, not merely asked for.
        auto capture = [&](engine::GLViewImpl* v) {
            v->setFrameCapture([&](int w, int h, const std::vector<uint8_t>& px) {
                lastWidth = w;
                lastHeight = h;
                lastFrame = px;
                finalFrameDrawn = true;
            });
        };
        // Runs once a tick. While the game plays it moves the turbo clock, feeds the script, arms
        // the capture, ticks the director and writes the shots, in that order. Once a quit is
        // asked for it first tries for a last picture if one is wanted, then makes the closing
        // tick and stops the link.
        link->setTickFunction([&] {
            // Looked up anew each tick. The cast gives null when there is no view of this kind,
            // and no capture is armed then.
            auto* current = dynamic_cast<engine::GLViewImpl*>(engine::Director::getInstance()->getOpenGLView());
            if (tw::AppDelegate::isQuitRequested()) {
                // One more frame for the screenshot (a tick right after the
                // launch draws nothing), then the game goes down and this
                // tick purges the engine: the view is not touched after it.
                if (!options.screenshot.empty() && !finalFrameDrawn && current && finalFrameTries++ < 5) {
                    // The turbo clock moves for this frame too: a tick with
                    // no time passed draws nothing.
                    if (options.turbo) turboClock += tw::AppDelegate::kAnimationInterval;
                    capture(current);
                    engine::DisplayLink::tickDirector();
                    current->setFrameCapture(nullptr);
                    // Leaves without setting ended, so the next tick comes back to this branch and
                    // either tries again or closes down.
                    return;
                }
                tw::AppDelegate::beforeTick();
                engine::DisplayLink::tickDirector();
                ended = true;
                link->stop();
                return;
            }
            // With --frames 3 this holds when the count of ticks reads 2, so the pixels are caught
            // on the run's final tick.
            const bool last = options.frames != 0 && link->getStats().ticks + 1 == options.frames;
            // Raised before the script is played, so the first tick is frame 1 for the script and
            // for the printed shot lines.
            ++frame;
            if (options.turbo) turboClock += tw::AppDelegate::kAnimationInterval;
            std::vector<std::string> shots;
            if (script) shots = script->playFrame(frame, current);
            // Without --shots the script still plays, but the names it gives are dropped and
            // nothing is captured for them.
            if (options.shotsDir.empty()) shots.clear();
            const bool keepLast = last && !options.screenshot.empty();
            bool shotDrawn = false;
            std::vector<uint8_t> shotPixels;
            int shotWidth = 0, shotHeight = 0;
            // A frame nobody keeps still runs its update, visit and draw;
            // only its pixels are spared.
            if (options.drawShotsOnly) {
                // An earlier frame may have left the viewport at one pixel, so a frame to be kept
                // puts the full one back before it is drawn.
                if (keepLast || !shots.empty())
                    engine::Director::getInstance()->setViewport();
                else
                    glViewport(0, 0, 1, 1);
            }
            if (current && (keepLast || !shots.empty()))
                current->setFrameCapture([&](int w, int h, const std::vector<uint8_t>& px) {
                    // One capture serves both uses: a last frame that is also a shot goes into
                    // both sets of variables.
                    if (keepLast) {
                        lastWidth = w;
                        lastHeight = h;
                        lastFrame = px;
                        finalFrameDrawn = true;
                    }
                    shotWidth = w;
                    shotHeight = h;
                    shotPixels = px;
                    shotDrawn = true;
                });
            engine::DisplayLink::tickDirector();
            counters = drawCounters();
            // The callback refers to shotPixels and other locals of this call, so it must not stay
            // on the view after the tick function returns.
            if (current) current->setFrameCapture(nullptr);
            // Several names in one frame share the same pixels and give a file each. When the tick
            // drew nothing, each name is reported on stderr and the run goes on.
            for (const std::string& name : shots) {
                const std::string path = (std::filesystem::path(options.shotsDir) / (name + ".png")).string();
                const std::string failed = shotDrawn ? desktop::writePNG(path, shotWidth, shotHeight, shotPixels)
                                                     : std::string("nothing was drawn");
                if (!failed.empty())
                    std::fprintf(stderr, "vantor2: cannot write the shot %s: %s\n", path.c_str(), failed.c_str());
                else
                    std::printf("shot %s frame %llu\n", name.c_str(), static_cast<unsigned long long>(frame));
                std::fflush(stdout);
            }
        });

        app.run();
        // run() comes back both after a played game and after a failed launch; the error text
        // tells them apart.
        if (!app.launchError().empty()) {
            std::fprintf(stderr, "vantor2: cannot start the game: %s\n", app.launchError().c_str());
            status = 1;
        }

        // Stopped by --frames (or a failed launch): the same way out.
        if (!ended) {
            // Does by hand what the closing tick does: the quit is requested first, then
            // beforeTick() and one pass of the main loop act on it. A launch that failed skips
            // exitNow().
            if (status == 0) tw::AppExit::instance().exitNow();
            tw::AppDelegate::requestQuit();
            tw::AppDelegate::beforeTick();
            engine::Director::getInstance()->mainLoop();
        }
        // link must not be used from here on; --stats reads its figures through getLastRunStats()
        // instead.
        engine::DisplayLink::destroyInstance();
        // The turbo source refers to a local of this block, so it is taken off before the block
        // ends.
        engine::Director::setTimeSource(nullptr);
    }
    // A manager looked up after the game went down is built again, empty,
    // and saves or reads nothing of the game: a teardown out of order.
    const std::vector<std::string> rebuilt = tw::GameLifetime::registered();
    if (!rebuilt.empty()) {
        std::string names;
        // Joins the names with commas, the first without one in front: "A, B".
        for (const std::string& name : rebuilt) names += (names.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "vantor2: built again after the game ended: %s\n", names.c_str());
        tw::GameLifetime::shutdown();
    }
    // After a failed launch no screenshot or statistics are written, and the folders made for this
    // start go away again.
    if (status != 0) {
        removeMadeSaveFolders();
        SDL_Quit();
        return status;
    }

    if (!options.screenshot.empty()) {
        // If no frame was ever captured the size is still 0 by 0, so writePNG() answers "no frame
        // to write" without opening the file, and the exit status becomes 1.
        error = desktop::writePNG(options.screenshot, lastWidth, lastHeight, lastFrame);
        if (!error.empty()) {
            std::fprintf(stderr, "vantor2: cannot write %s: %s\n", options.screenshot.c_str(), error.c_str());
            status = 1;
        }
    }

    if (options.stats) {
        // The timing covers the whole run, while the draw calls and vertices are those of the last
        // playing tick; closing ticks do not update them. This prints even when the screenshot
        // failed.
        const engine::DisplayLink::Stats& stats = engine::DisplayLink::getLastRunStats();
        std::printf("stats: frames %llu, mean interval %.2f ms, neither one nor two refreshes %.1f %%, "
                    "longest %.2f ms, mean busy %.2f ms, draw calls %llu, vertices %llu\n",
                    static_cast<unsigned long long>(stats.ticks), stats.meanIntervalMs(),
                    100.0 * stats.offBeatShare(), stats.maxIntervalMs, stats.meanBusyMs(),
                    static_cast<unsigned long long>(counters.drawCalls),
                    static_cast<unsigned long long>(counters.vertices));
    }

    SDL_Quit();
    return status;
}

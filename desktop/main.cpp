// The desktop program: stands in for the phone's shell. Until the game's own
// shell exists it runs an empty scene.

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "desktop/ScreenshotWriter.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/desktop/DisplayLink.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/desktop/PlatformSettings.h"
#include "engine/renderer/Renderer.h"

namespace {

struct Options {
    bool headless = false;
    uint64_t frames = 0;  // 0: until the window closes
    std::string screenshot;
    bool stats = false;
    bool statsOverlay = false;
    std::string dataDir;
    std::string saveDir;
    std::optional<uint32_t> seed;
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
    "  --help             show this help\n";

bool parseUnsigned(const char* text, uint64_t max, uint64_t& out) {
    if (!text || !*text || *text == '-' || *text == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > max) return false;
    out = value;
    return true;
}

// Answers -1 to go on, else the exit status.
int parseOptions(int argc, char** argv, Options& options) {
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "vantor2: %s\nTry 'vantor2 --help'.\n", message.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--stats-overlay") {
            options.statsOverlay = true;
        } else if (arg == "--frames") {
            uint64_t n = 0;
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
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    return -1;
}

// The renderer's counters of the last drawn frame.
struct DrawCounters {
    uint64_t drawCalls = 0;
    uint64_t vertices = 0;
};
DrawCounters drawCounters() {
    const engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    return {renderer->getDrawnBatches(), renderer->getDrawnVertices()};
}

class DesktopApp : public engine::Application {
public:
    bool launched = false;
    bool statsOverlay = false;

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        if (!director->getOpenGLView()) {
            engine::GLViewImpl* view = engine::GLViewImpl::create("vantor2");
            if (!view) return false;
            director->setOpenGLView(view);
        }
        director->getOpenGLView()->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::EXACT_FIT);
        director->setAnimationInterval(1.0 / 60);
        director->setDisplayStats(statsOverlay);
        director->runWithScene(engine::Scene::create());
        launched = true;
        return true;
    }
    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int status = parseOptions(argc, argv, options); status >= 0) return status;

    engine::PlatformSettings::get().headless = options.headless;
    if (options.seed) engine::RandomHelper::seed(*options.seed);
    if (!options.dataDir.empty() || !options.saveDir.empty()) {
        engine::FileUtilsDesktop* files = engine::FileUtilsDesktop::getDesktopInstance();
        if (!files) {
            std::fprintf(stderr, "vantor2: the file utilities could not start\n");
            return 1;
        }
        if (!options.dataDir.empty()) files->setResourceRoot(options.dataDir);
        if (!options.saveDir.empty()) files->setWritablePath(options.saveDir);
    }

    std::vector<uint8_t> lastFrame;
    int lastWidth = 0, lastHeight = 0;
    DrawCounters counters;
    bool closed = false;
    int status = 0;
    {
        DesktopApp app;
        app.statsOverlay = options.statsOverlay;
        engine::DisplayLink* link = engine::DisplayLink::getInstance();
        link->setMaxTicks(options.frames);
        link->setTickFunction([&] {
            engine::Director* director = engine::Director::getInstance();
            auto* view = dynamic_cast<engine::GLViewImpl*>(director->getOpenGLView());
            const bool closing = view && view->windowShouldClose();
            // Read back only the frame that will be the last, unless the
            // window decides when that is.
            const bool capture = view && !options.screenshot.empty() &&
                                 (options.frames == 0 || link->getStats().ticks + 1 == options.frames);
            if (capture) {
                view->setFrameCapture([&](int w, int h, const std::vector<uint8_t>& px) {
                    lastWidth = w;
                    lastHeight = h;
                    lastFrame = px;
                });
            }
            engine::DisplayLink::tickDirector();
            if (!closing) counters = drawCounters();  // a closing tick purged the director
            if (capture && view) view->setFrameCapture(nullptr);
            if (closing) {
                closed = true;  // that tick purged the director
                link->stop();
            }
        });

        app.run();
        if (!app.launched) {
            std::fprintf(stderr, "vantor2: no OpenGL ES 2.0 window could be made (try --headless)\n");
            return 1;
        }

        // Stopped by --frames: end the director the way closing the window does.
        engine::Director* director = closed ? nullptr : engine::Director::getInstance();
        if (auto* view = director ? dynamic_cast<engine::GLViewImpl*>(director->getOpenGLView()) : nullptr) {
            if (!options.screenshot.empty() && lastFrame.empty()) {
                view->makeContextCurrent();
                lastWidth = int(view->getFrameSize().width);
                lastHeight = int(view->getFrameSize().height);
                if (!view->readPixels(0, 0, lastWidth, lastHeight, lastFrame)) lastFrame.clear();
            }
            director->end();
            director->mainLoop();
        }
        engine::DisplayLink::destroyInstance();
    }

    if (!options.screenshot.empty()) {
        const std::string error = desktop::writePNG(options.screenshot, lastWidth, lastHeight, lastFrame);
        if (!error.empty()) {
            std::fprintf(stderr, "vantor2: cannot write %s: %s\n", options.screenshot.c_str(), error.c_str());
            status = 1;
        }
    }

    if (options.stats) {
        const engine::DisplayLink::Stats& stats = engine::DisplayLink::getLastRunStats();
        std::printf("stats: frames %llu, mean interval %.2f ms, mean busy %.2f ms, draw calls %llu, vertices %llu\n",
                    static_cast<unsigned long long>(stats.ticks), stats.meanIntervalMs(), stats.meanBusyMs(),
                    static_cast<unsigned long long>(counters.drawCalls),
                    static_cast<unsigned long long>(counters.vertices));
    }

    SDL_Quit();
    return status;
}

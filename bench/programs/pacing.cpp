// Frame pacing of the game loop under load, with the game's frame pacer
// (tw::FPSDelay) on the scheduler as the program has it, while a neighbour
// process keeps cores busy (one thread by default, --busy-threads N for
// more, 0 for none). Two forms of the display link:
//   --form interval (the program's): the link ticks on the first refresh at
//     or after each 0.025 s, on every second and third 60 Hz refresh, so
//     swaps are one or two refreshes apart by design;
//   --form refresh: the link ticks on every refresh (a frame interval of
//     floor(0.025 x 60) = 1) and the pacer alone slows the loop, sleeping
//     15 ms whenever its next frame is 15 ms or more ahead.
// Prints the mean interval between buffer swaps, the share of intervals that
// are neither one nor two refreshes (within DisplayLink::ON_BEAT_SLACK_MS; 0
// on a quiet machine), the share more than 2 ms from 25 ms on average over
// each pair of swaps, and the longest interval.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/desktop/DisplayLink.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/desktop/PlatformSettings.h"
#include "game/AppDelegate/FPSDelay.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    long frames = 400;
    long sprites = 1000;
    long busyThreads = 1;
    bool headless = false;
    bool everyRefresh = false;  // --form refresh
};

bool parseCount(const char* text, long min, long max, long* out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!text[0] || *end || value < min || value > max) return false;
    *out = value;
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: bench_pacing [--frames N] [--sprites N] [--busy-threads N] [--form interval|refresh] "
                 "[--headless]\n");
    return 2;
}

// The neighbour: a process of its own whose threads spin until it is
// killed. Forked before this process starts threads of its own.
struct BusyNeighbour {
    pid_t pid = 0;

    explicit BusyNeighbour(long threads) {
        if (threads <= 0) return;
        pid = fork();
        if (pid != 0) return;
        std::vector<std::thread> spinners;
        for (long i = 0; i < threads; ++i) {
            spinners.emplace_back([] {
                volatile uint64_t x = 1;
                for (;;) x = x * 6364136223846793005ull + 1442695040888963407ull;
            });
        }
        for (std::thread& t : spinners) t.join();
        _exit(0);
    }
    ~BusyNeighbour() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            if (!parseCount(argv[++i], 2, 1000000, &options.frames)) return usage();
        } else if (arg == "--sprites" && i + 1 < argc) {
            if (!parseCount(argv[++i], 0, 1000000, &options.sprites)) return usage();
        } else if (arg == "--busy-threads" && i + 1 < argc) {
            if (!parseCount(argv[++i], 0, 1024, &options.busyThreads)) return usage();
        } else if (arg == "--form" && i + 1 < argc) {
            const std::string form = argv[++i];
            if (form != "interval" && form != "refresh") return usage();
            options.everyRefresh = form == "refresh";
        } else if (arg == "--headless") {
            options.headless = true;
        } else {
            return usage();
        }
    }
    const BusyNeighbour neighbour(options.busyThreads);
    if (neighbour.pid < 0) {
        std::fprintf(stderr, "bench_pacing: the busy neighbour could not be started\n");
        return 1;
    }

    engine::PlatformSettings::get().headless = options.headless;
    engine::GLViewImpl* view = engine::GLViewImpl::createWithRect("bench_pacing", engine::Rect(0, 0, 1280, 720));
    if (!view) {
        std::fprintf(stderr, "bench_pacing: no OpenGL ES 2.0 context could be made (try --headless)\n");
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);

    // Moving sprites of the white texture, so each frame has work to do.
    engine::RandomHelper::seed(20240601u);
    engine::Scene* scene = engine::Scene::create();
    const engine::Size win = director->getWinSize();
    struct Mover {
        engine::Sprite* sprite;
        float vx, vy;
    };
    std::vector<Mover> movers;
    for (long i = 0; i < options.sprites; ++i) {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->setTextureRect(engine::Rect(0, 0, 24, 24));
        sprite->setPosition(float(engine::RandomHelper::random01() * win.width),
                            float(engine::RandomHelper::random01() * win.height));
        scene->addChild(sprite);
        movers.push_back({sprite, float(engine::RandomHelper::random01() * 6.0 - 3.0),
                          float(engine::RandomHelper::random01() * 6.0 - 3.0)});
    }
    director->getScheduler()->schedulePerFrame(
        [&movers, win](float) {
            for (Mover& m : movers) {
                engine::Vec2 p = m.sprite->getPosition() + engine::Vec2(m.vx, m.vy);
                if (p.x < 0.0f || p.x > win.width) m.vx = -m.vx;
                if (p.y < 0.0f || p.y > win.height) m.vy = -m.vy;
                m.sprite->setPosition(p);
            }
        },
        &movers, 0, false);

    // The game's interval and its pacer, scheduled as the program does.
    director->setAnimationInterval(0.025);
    director->runWithScene(scene);
    engine::RefPtr<tw::FPSDelay> pacer(tw::FPSDelay::create());
    director->getScheduler()->schedule(ENGINE_SCHEDULE_SELECTOR(tw::FPSDelay::update), pacer.get(), 0.0f, false);

    engine::DisplayLink* link = engine::DisplayLink::getInstance();
    link->setAnimationInterval(options.everyRefresh
                                   ? engine::DisplayLink::frameIntervalFor(0.025) / engine::DisplayLink::REFRESH_RATE
                                   : 0.025);
    std::vector<Clock::time_point> swaps;
    swaps.reserve(size_t(options.frames) + 1);
    link->setTickFunction([&] {
        const unsigned int before = director->getTotalFrames();
        engine::DisplayLink::tickDirector();
        // The swap ends the drawn frame; a skipped frame swaps nothing.
        if (director->getTotalFrames() != before) swaps.push_back(Clock::now());
        if (swaps.size() > size_t(options.frames)) link->stop();
    });
    link->setPollFunction([] {});

    link->startMainLoop();
    link->runUntilStopped();

    std::vector<double> intervals;
    for (size_t i = 1; i < swaps.size(); ++i)
        intervals.push_back(std::chrono::duration<double, std::milli>(swaps[i] - swaps[i - 1]).count());
    double sum = 0.0, longest = 0.0;
    long offBeat = 0, offPace = 0, pairs = 0;
    for (size_t i = 0; i < intervals.size(); ++i) {
        const double ms = intervals[i];
        sum += ms;
        longest = std::max(longest, ms);
        if (!engine::DisplayLink::isOnBeat(ms)) ++offBeat;
        // One and two refreshes alternate at 25 ms: a pair of swaps says
        // whether the loop keeps the game's pace.
        if (i + 1 < intervals.size()) {
            ++pairs;
            if (std::fabs((ms + intervals[i + 1]) / 2.0 - 25.0) > 2.0) ++offPace;
        }
    }
    const double mean = intervals.empty() ? 0.0 : sum / double(intervals.size());
    std::printf("form %s, frames %zu, sprites %ld, busy neighbour threads %ld: swap interval mean %.2f ms, "
                "neither one nor two refreshes %ld (%.1f %%), pairs off 25 ms %ld (%.1f %%), longest %.2f ms\n",
                options.everyRefresh ? "refresh" : "interval", intervals.size(), options.sprites,
                options.busyThreads, mean, offBeat,
                intervals.empty() ? 0.0 : 100.0 * double(offBeat) / double(intervals.size()), offPace,
                pairs ? 100.0 * double(offPace) / double(pairs) : 0.0, longest);

    director->getScheduler()->unschedule(ENGINE_SCHEDULE_SELECTOR(tw::FPSDelay::update), pacer.get());
    pacer = nullptr;

    director->end();
    director->mainLoop();  // the purge runs on the next tick
    engine::DisplayLink::destroyInstance();
    return 0;
}

/*
 * Runs the desktop main loop: a pass of runUntilStopped() pumps input, ticks the director if a
 * tick is due, then sleeps until the next refresh. startMainLoop() must come first, since it
 * raises the flag the loop tests and clears the statistics. Stopping is cooperative: stop(),
 * destroyInstance() or the tick limit lowers the flag, and the loop looks at it after the poll and
 * after the tick. On return the statistics go to a global, where they outlive the instance.
 */
#include "engine/platform/desktop/DisplayLink.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"

namespace engine {

namespace {
DisplayLink* g_displayLink = nullptr;
DisplayLink::Stats g_lastRunStats;
using Clock = std::chrono::steady_clock;
}  // namespace

DisplayLink* DisplayLink::getInstance() {
    if (!g_displayLink) g_displayLink = new DisplayLink();
    return g_displayLink;
}

void DisplayLink::destroyInstance() {
    if (!g_displayLink) return;
    g_displayLink->stop();
    if (g_displayLink->inLoop_) {
        g_displayLink->destroyRequested_ = true;  // deleted when the loop returns
    } else {
        delete g_displayLink;
    }
    // Cleared in both cases, so the next getInstance() builds a fresh link even while the old one
    // is still on its way out of its loop.
    g_displayLink = nullptr;
}

int DisplayLink::frameIntervalFor(double seconds) {
    // An interval below one refresh would mean "never": tick every refresh.
    const double refreshes = std::floor(seconds * REFRESH_RATE);
    // Written as a negation so that NaN, as well as zero and negative intervals, ends up at 1.
    // 0.025 s gives floor(1.5) = 1.
    if (!(refreshes >= 1.0)) return 1;
    // Capped before the cast, because converting a double beyond int's range is undefined.
    if (refreshes > 1e6) return 1000000;
    return static_cast<int>(refreshes);
}

double DisplayLink::refreshesPerTickFor(double seconds) {
    const double refreshes = seconds * REFRESH_RATE;
    if (!(refreshes >= 1.0)) return 1.0;
    return refreshes > 1e6 ? 1e6 : refreshes;
}

void DisplayLink::setAnimationInterval(double seconds) {
    frameInterval_ = frameIntervalFor(seconds);
    refreshesPerTick_ = refreshesPerTickFor(seconds);
}

const DisplayLink::Stats& DisplayLink::getLastRunStats() { return g_lastRunStats; }

bool DisplayLink::isOnBeat(double intervalMs) {
    const double refreshMs = 1000.0 / REFRESH_RATE;
    // One refresh is 16.67 ms, so about 14.67 to 18.67 and 31.33 to 35.33 pass; an even 25 ms does
    // not.
    return std::fabs(intervalMs - refreshMs) <= ON_BEAT_SLACK_MS ||
           std::fabs(intervalMs - 2.0 * refreshMs) <= ON_BEAT_SLACK_MS;
}

void DisplayLink::startMainLoop() {
    running_ = true;
    stats_ = Stats();
}

void DisplayLink::stop() { running_ = false; }

void DisplayLink::pollDirectorView() {
    Director* director = Director::getInstance();
    if (GLView* view = director->getOpenGLView()) view->pollInputEvents();
}

void DisplayLink::tickDirector() {
    Director* director = Director::getInstance();
    if (auto* view = dynamic_cast<GLViewImpl*>(director->getOpenGLView())) view->makeContextCurrent();
    director->mainLoop();
}

void DisplayLink::finishDirectorView() {
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    if (!view || !view->isOpenGLReady()) return;
    view->makeContextCurrent();
    glFinish();
}

void DisplayLink::runUntilStopped() {
    inLoop_ = true;
    const auto refresh = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / REFRESH_RATE));
    auto nextRefresh = Clock::now();
    Clock::time_point lastTickStart{};
    uint64_t refreshCount = 0;
    // A float interval widened to double lands a hair past its refresh.
    constexpr double kSlack = 1e-4;
    double nextTickRefresh = refreshesPerTick_;

    while (running_) {
        if (poll_) poll_(); else pollDirectorView();
        // The poll may have closed the game; no tick may follow that.
        if (!running_) break;

        if (freeRunning_ || double(++refreshCount) + kSlack >= nextTickRefresh) {
            // Advances by the exact fraction, not from the current refresh, so the rate holds: at
            // 1.5 the targets 1.5, 3, 4.5, 6 fall on refreshes 2, 3, 5, 6.
            nextTickRefresh += refreshesPerTick_;
            const auto start = Clock::now();
            if (stats_.ticks > 0) {
                const double ms = std::chrono::duration<double, std::milli>(start - lastTickStart).count();
                stats_.totalIntervalMs += ms;
                stats_.maxIntervalMs = std::max(stats_.maxIntervalMs, ms);
                if (!isOnBeat(ms)) ++stats_.offBeatIntervals;
            }
            lastTickStart = start;

            if (tick_) tick_(); else tickDirector();
            // The drain is the tick's own work: it counts in its busy time.
            if (freeRunning_ && (stats_.ticks + 1) % FREE_RUNNING_FINISH_EVERY == 0) {
                if (finish_) finish_(); else finishDirectorView();
            }

            stats_.totalBusyMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            ++stats_.ticks;
            if (maxTicks_ && stats_.ticks >= maxTicks_) running_ = false;
        }
        if (!running_) break;
        if (freeRunning_) continue;

        // Deadlines step by a fixed amount, so a late wake-up shortens the next sleep instead of
        // adding up.
        nextRefresh += refresh;
        const auto now = Clock::now();
        if (now < nextRefresh) {
            std::this_thread::sleep_until(nextRefresh);
        } else if (now - nextRefresh > refresh * 4) {
            // Fell far behind (a long frame or a stop in a debugger): resume
            // from now instead of racing through the missed refreshes.
            nextRefresh = now;
        }
    }

    inLoop_ = false;
    // Saved before the instance may delete itself; after that no member may be touched.
    g_lastRunStats = stats_;
    if (destroyRequested_) delete this;
}

}  // namespace engine

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

// Stand-in for the phone's display link: ticks the director on the main
// thread on the refreshes of a 60 Hz clock, sleeping in between, so pacing
// does not depend on vsync. Input is pumped every refresh. A tick comes on
// the first refresh at or after each animation interval: a whole number of
// refreshes ticks every that many, and 0.025 s ticks on refreshes 2, 3, 5,
// 6, ... (40 a second), which a phone's frame pacer gets by sleeping inside
// the frame while a desktop frame is too short to miss a refresh.
class DisplayLink {
public:
    static constexpr double REFRESH_RATE = 60.0;

    static DisplayLink* getInstance();
    // Stops the loop; the instance goes away once the loop has returned.
    static void destroyInstance();

    // Frame interval = floor(seconds * 60) refreshes, at least one (the
    // phone's whole-refresh interval); ticks follow the interval itself.
    void setAnimationInterval(double seconds);
    int getFrameInterval() const { return frameInterval_; }
    static int frameIntervalFor(double seconds);
    // Refreshes per tick: seconds * 60, at least one.
    double getRefreshesPerTick() const { return refreshesPerTick_; }
    static double refreshesPerTickFor(double seconds);

    void startMainLoop();
    void stop();
    bool isRunning() const { return running_; }

    // Blocks, running refreshes until stop() (or destroyInstance()).
    void runUntilStopped();

    // Stop by itself after this many ticks (0: never).
    void setMaxTicks(uint64_t ticks) { maxTicks_ = ticks; }
    // Ticks back to back, waiting for no refresh (scripted runs).
    void setFreeRunning(bool on) { freeRunning_ = on; }
    bool isFreeRunning() const { return freeRunning_; }
    // Back to back, ticks queue GL work faster than a software rasteriser
    // draws it: the queued frames pile up (ticks of seconds, GBs of pending
    // scenes). A free-running loop drains the queue after every this many
    // ticks; a paced loop's sleeps do that by themselves. Each drain stops
    // the CPU and the rasteriser overlapping for a frame: every 4 ticks
    // made 2,000 turbo frames a third slower on two cores, every 32 costs
    // about 2 % and still holds the peak below a paced run's.
    static constexpr uint64_t FREE_RUNNING_FINISH_EVERY = 32;

    struct Stats {
        uint64_t ticks = 0;
        double totalIntervalMs = 0;  // between the starts of consecutive ticks
        double totalBusyMs = 0;      // inside ticks, excluding sleeping
        double maxIntervalMs = 0;
        uint64_t offBeatIntervals = 0;  // neither one nor two refreshes (isOnBeat)
        double meanIntervalMs() const { return ticks > 1 ? totalIntervalMs / double(ticks - 1) : 0.0; }
        double meanBusyMs() const { return ticks ? totalBusyMs / double(ticks) : 0.0; }
        double offBeatShare() const { return ticks > 1 ? double(offBeatIntervals) / double(ticks - 1) : 0.0; }
    };
    // Whether an interval is one or two refreshes, within ON_BEAT_SLACK_MS:
    // at the game's 25 ms frames intervals alternate between the two, so
    // anything else is a frame the loop did not pace.
    static constexpr double ON_BEAT_SLACK_MS = 2.0;
    static bool isOnBeat(double intervalMs);
    const Stats& getStats() const { return stats_; }
    // The stats of the last loop that returned, kept after the instance is gone.
    static const Stats& getLastRunStats();

    // What a tick does; by default the director's main loop with the GL
    // view's context current. Tests replace it.
    void setTickFunction(std::function<void()> tick) { tick_ = std::move(tick); }
    // What a refresh pumps; by default the director's GL view's events.
    void setPollFunction(std::function<void()> poll) { poll_ = std::move(poll); }
    // How a free-running loop drains the GL queue; by default glFinish on
    // the director's GL view.
    void setFinishFunction(std::function<void()> finish) { finish_ = std::move(finish); }

    // The default tick, poll and finish, for callers that wrap them.
    static void tickDirector();
    static void pollDirectorView();
    static void finishDirectorView();

private:
    DisplayLink() = default;

    int frameInterval_ = 1;
    double refreshesPerTick_ = 1.0;
    bool running_ = false;
    bool inLoop_ = false;
    bool destroyRequested_ = false;
    uint64_t maxTicks_ = 0;
    bool freeRunning_ = false;
    Stats stats_;
    std::function<void()> tick_;
    std::function<void()> poll_;
    std::function<void()> finish_;
};

}  // namespace engine

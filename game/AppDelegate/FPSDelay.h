#pragma once

#include <cstdint>
#include <functional>

#include "engine/2d/Node.h"
#include "engine/base/Create.h"
#include "game/Game/GameState/FrameRate.h"

namespace tw {

// A moment as the pacer counts it: whole seconds and microseconds.
struct TimeValue {
    int64_t seconds = 0;
    int32_t microseconds = 0;
};

// The game's frame pacer: keeps a next-frame time that advances by 25 ms per
// frame and sleeps 15 ms, once, whenever that time is at least 15 ms ahead;
// a late frame moves the next-frame time to itself, so late frames are
// never made up. It reads a monotonic clock, so setting the wall clock back
// cannot stall the game; tests hand it their own clock and sleeper.
class FPSDelay : public engine::Node {
public:
    using Clock = std::function<TimeValue()>;
    using Sleeper = std::function<void(uint32_t microseconds)>;

    static constexpr int32_t kFrameMicroseconds = 1000000 / kFramesPerSecond;
    static constexpr int32_t kSleepMicroseconds = 15000;

    // The monotonic clock and the real sleep unless given.
    static FPSDelay* create(Clock clock = Clock(), Sleeper sleeper = Sleeper());

    // Once per frame; the frame time plays no part.
    void update(float frameTime) override;
    // Moves the next-frame time on by one frame (catching up first when the
    // frame is late).
    void step();

    const TimeValue& now() const { return now_; }
    const TimeValue& next() const { return next_; }

    static TimeValue monotonicNow();
    static void sleepMicroseconds(uint32_t microseconds);
    // a < b.
    static bool less(const TimeValue& a, const TimeValue& b);

protected:
    friend struct engine::Creator;
    FPSDelay(Clock clock, Sleeper sleeper);

private:
    Clock clock_;
    Sleeper sleeper_;
    TimeValue now_;
    TimeValue next_;
};

}  // namespace tw

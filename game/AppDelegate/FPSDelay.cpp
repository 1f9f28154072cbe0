/*
 * Paces frames against a stored deadline: update() reads the clock, sleeps one fixed slice if the
 * deadline is far enough ahead, and step() then moves the deadline on. The schedule lives wholly
 * in now_ and next_, which step() reads, so the clock has to be read first.
 */
#include "game/AppDelegate/FPSDelay.h"

#include <time.h>

#include <cerrno>

#include "game/Base/exit/FatalCheck.h"

namespace tw {

FPSDelay::FPSDelay(Clock clock, Sleeper sleeper)
    : clock_(clock ? std::move(clock) : Clock(&FPSDelay::monotonicNow)),
      sleeper_(sleeper ? std::move(sleeper) : Sleeper(&FPSDelay::sleepMicroseconds)) {}

FPSDelay* FPSDelay::create(Clock clock, Sleeper sleeper) {
    return engine::createWith<FPSDelay>([](FPSDelay* node) { return node->init(); }, std::move(clock),
                                        std::move(sleeper));
}

TimeValue FPSDelay::monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return {static_cast<int64_t>(ts.tv_sec), static_cast<int32_t>(ts.tv_nsec / 1000)};
}

void FPSDelay::sleepMicroseconds(uint32_t microseconds) {
    timespec wanted{static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000};
    // nanosleep writes the unslept time back into wanted, so a sleep cut short by a signal goes on
    // for the rest only.
    while (nanosleep(&wanted, &wanted) != 0 && errno == EINTR) {
    }
}

bool FPSDelay::less(const TimeValue& a, const TimeValue& b) {
    return a.seconds < b.seconds || (a.seconds == b.seconds && a.microseconds < b.microseconds);
}

void FPSDelay::update(float) {
    now_ = clock_();
    if (next_.seconds == 0) next_ = now_;  // the first frame
    if (!less(next_, now_)) {
        // The gap in 32-bit unsigned arithmetic, as the pacer always had it.
        const uint32_t gap = static_cast<uint32_t>(next_.seconds - now_.seconds) * 1000000u +
                             static_cast<uint32_t>(next_.microseconds) - static_cast<uint32_t>(now_.microseconds);
        // With next_ at 11 s 5000 us and now_ at 10 s 990000 us the gap is 15000, just enough to
        // sleep; at 14999 the frame goes straight on.
        if (gap >= static_cast<uint32_t>(kSleepMicroseconds)) sleeper_(static_cast<uint32_t>(kSleepMicroseconds));
    }
    step();
}

void FPSDelay::step() {
    if (less(next_, now_)) next_ = now_;  // late: never made up
    next_.microseconds += kFrameMicroseconds;
    // One carry is enough, as a frame is shorter than a second: 990000 + 25000 becomes 15000 in
    // the next second.
    if (next_.microseconds >= 1000000) {
        next_.microseconds -= 1000000;
        next_.seconds += 1;
    }
    TW_CHECK(less(now_, next_));
}

}  // namespace tw

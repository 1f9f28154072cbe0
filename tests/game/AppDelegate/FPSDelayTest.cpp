#include <gtest/gtest.h>

#include <vector>

#include "game/AppDelegate/FPSDelay.h"

namespace {

using tw::FPSDelay;
using tw::TimeValue;

// Frames at given moments on an injected clock: what the pacer slept and
// where its next-frame time went.
struct Frame {
    TimeValue now;
    uint32_t slept;  // 0: no sleep
    TimeValue next;
};

void run(const std::vector<Frame>& frames) {
    size_t at = 0;
    std::vector<uint32_t> sleeps;
    FPSDelay* pacer = FPSDelay::create([&] { return frames[at].now; }, [&](uint32_t us) { sleeps.push_back(us); });
    ASSERT_NE(pacer, nullptr);
    for (at = 0; at < frames.size(); ++at) {
        SCOPED_TRACE(testing::Message() << "frame " << at << " at " << frames[at].now.seconds << "s "
                                        << frames[at].now.microseconds << "us");
        sleeps.clear();
        pacer->update(1.0f / 60);
        EXPECT_EQ(sleeps, frames[at].slept ? std::vector<uint32_t>{frames[at].slept} : std::vector<uint32_t>{});
        EXPECT_EQ(pacer->next().seconds, frames[at].next.seconds);
        EXPECT_EQ(pacer->next().microseconds, frames[at].next.microseconds);
    }
}

TEST(FPSDelay, FirstFrameSetsThePaceWithoutSleeping) {
    run({{{100, 0}, 0, {100, 25000}}});
}

TEST(FPSDelay, EarlyFramesSleepOnceOnlyWhenFifteenMillisecondsAhead) {
    run({
        {{100, 0}, 0, {100, 25000}},
        {{100, 5000}, 15000, {100, 50000}},   // 20 ms early: one 15 ms sleep
        {{100, 40000}, 0, {100, 75000}},      // 10 ms early: none
        {{100, 60000}, 15000, {100, 100000}},  // exactly 15 ms early
        {{100, 85001}, 0, {100, 125000}},     // a microsecond short of it
    });
}

TEST(FPSDelay, LateFramesAreNotMadeUp) {
    run({
        {{100, 0}, 0, {100, 25000}},
        {{100, 40000}, 0, {100, 65000}},      // late: paced from itself
        {{101, 500000}, 0, {101, 525000}},    // a long stall
        {{101, 505000}, 15000, {101, 550000}},  // the next frame is paced, not rushed
        {{101, 545000}, 0, {101, 575000}},
    });
}

TEST(FPSDelay, MicrosecondsCarryIntoSeconds) {
    run({
        {{7, 990000}, 0, {8, 15000}},
        {{8, 15000}, 0, {8, 40000}},
    });
}

TEST(FPSDelay, TheDefaultClockOnlyMovesForward) {
    TimeValue a = FPSDelay::monotonicNow();
    FPSDelay::sleepMicroseconds(1000);
    TimeValue b = FPSDelay::monotonicNow();
    EXPECT_TRUE(FPSDelay::less(a, b));
    EXPECT_GE(b.microseconds, 0);
    EXPECT_LT(b.microseconds, 1000000);
}

}  // namespace

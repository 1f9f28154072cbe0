/*
 * Drives a Scheduler by hand with fixed time steps and compares the order and timing of its
 * callbacks with a shared log. One update runs the per-frame callbacks by priority, then the
 * timers target by target; posted functions run after the per-frame callbacks of the step. A
 * timer's first step only starts its clock, so firings trail the number of frames by at least one.
 * The tests also change the schedule from inside callbacks, pause and resume targets, and post
 * from several threads. A target must outlive its entries.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Scheduler.h"

namespace {

using engine::Scheduler;

// Target whose selectors write "<name>:<what>" lines into a shared log.
class Target : public engine::Ref {
public:
    Target(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}

    void tick(float elapsed) {
        log_->push_back(name_ + ":tick");
        elapsedSeen.push_back(elapsed);
    }
    void other(float) { log_->push_back(name_ + ":other"); }
    void update(float dt) {
        log_->push_back(name_ + ":update");
        if (onUpdate) onUpdate();
    }
    void wipe(float) {
        log_->push_back(name_ + ":wipe");
        scheduler->unscheduleAllForTarget(this);
    }
    void selfRemoving(float) {
        log_->push_back(name_ + ":self");
        scheduler->unschedule(ENGINE_SCHEDULE_SELECTOR(Target::selfRemoving), this);
    }

    // Set by the fixture for its four targets. A Target made elsewhere keeps null here and so must
    // not run wipe or selfRemoving.
    Scheduler* scheduler = nullptr;
    // Lets a test call into the scheduler in the middle of a step.
    std::function<void()> onUpdate;
    std::vector<float> elapsedSeen;

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// Lives on the stack; the scheduler never retains its targets.
struct Fixture : ::testing::Test {
    Scheduler* scheduler = new Scheduler();
    std::vector<std::string> log;
    Target a{&log, "a"}, b{&log, "b"}, c{&log, "c"}, d{&log, "d"};

    Fixture() {
        for (Target* t : {&a, &b, &c, &d}) t->scheduler = scheduler;
    }
    // Runs before the members are destroyed, so the scheduler is released while the targets and
    // the log still exist.
    ~Fixture() override { scheduler->release(); }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) scheduler->update(dt);
    }
};

using SchedulerTest = Fixture;

TEST_F(SchedulerTest, PerFrameOrderIsPriorityThenRegistration) {
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->scheduleUpdate(&b, -5, false);
    scheduler->scheduleUpdate(&c, 3, false);
    scheduler->scheduleUpdate(&d, -5, false);
    // Never filled: only its address is used, as the target of a per-frame entry that has no
    // Target object.
    std::vector<std::string> order;
    scheduler->schedulePerFrame([&](float) { log.push_back("actions"); }, &order, engine::kPriorityActionManager,
                                false);
    scheduler->update(0.016f);
    // Lower numbers run first, and b and d, both at -5, keep the order in which they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"actions", "b:update", "d:update", "a:update", "c:update"}));
}

TEST_F(SchedulerTest, PriorityChangeOutsideTheStepMovesTheEntry) {
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->scheduleUpdate(&b, 0, false);
    // Scheduling again with another priority moves the existing entry instead of adding a second,
    // so a runs once, now behind b.
    scheduler->scheduleUpdate(&a, 1, false);
    scheduler->update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"b:update", "a:update"}));
}

TEST_F(SchedulerTest, PriorityChangeDuringTheStepIsIgnored) {
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->scheduleUpdate(&b, 0, false);
    // The request is made in both frames and dropped each time, not put off: in frame 2 a still
    // runs before b.
    a.onUpdate = [&] { scheduler->scheduleUpdate(&a, 10, false); };
    frames(2, 0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "b:update", "a:update", "b:update"}));
}

TEST_F(SchedulerTest, PerFrameCallbacksRunBeforeTimersAndPostedFunctionsLast) {
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.0f, false);
    scheduler->scheduleUpdate(&b, 5, false);
    scheduler->performFunctionInEngineThread([&] { log.push_back("posted"); });
    scheduler->update(0.016f);  // the timer's first step only starts its clock
    scheduler->update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"b:update", "posted", "b:update", "a:tick"}));
}

TEST_F(SchedulerTest, TimerFiresWithAccumulatedElapsedNotLastDelta) {
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.5f, false);
    scheduler->update(0.3f);  // starts the clock, not counted
    scheduler->update(0.2f);
    scheduler->update(0.2f);
    EXPECT_TRUE(a.elapsedSeen.empty());
    scheduler->update(0.2f);  // 0.6 accumulated
    ASSERT_EQ(a.elapsedSeen.size(), 1u);
    EXPECT_FLOAT_EQ(a.elapsedSeen[0], 0.6f);
    // Overshoot is dropped: the next firing needs a full interval again.
    frames(2, 0.2f);
    EXPECT_EQ(a.elapsedSeen.size(), 1u);
    // 0.2 + 0.2 + 0.2 passes 0.5 again. With the earlier 0.1 of overshoot kept, the second of
    // these steps would already have reached it.
    scheduler->update(0.2f);
    EXPECT_EQ(a.elapsedSeen.size(), 2u);
}

TEST_F(SchedulerTest, FiresAtMostOncePerFrameWhateverTheDelta) {
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.1f, false);
    // The first step starts the clock; the second brings 5.0, fifty intervals' worth, yet gives a
    // single firing.
    frames(2, 5.0f);
    EXPECT_EQ(a.elapsedSeen.size(), 1u);
}

TEST_F(SchedulerTest, RepeatCountsAndDelay) {
    struct Case {
        // Firings after the first, so a value of 2 means three in all.
        unsigned int repeat;
        float interval, delay;
        int frames;
        float dt;
        std::vector<float> expectedElapsed;
    };
    // Row two traced: step 1 starts the clock, steps 2 to 4 add up to 1.125 and fire, 0.125 past
    // the delay. Step 5 makes 0.125 + 0.375 = 0.5 and fires; steps 6 and 7 start from 0 and fire
    // at 0.75. In row three 0.25 + 0.25 + 0.25 = 0.75 is the first sum to pass 0.6.
    const Case cases[] = {
        // repeat 2: exactly three firings, then the timer is gone.
        {2, 0.0f, 0.0f, 10, 0.25f, {0.25f, 0.25f, 0.25f}},
        // delay 1.0 then every 0.5: overshoot over the delay carries into the
        // first interval; interval overshoot is dropped.
        {engine::kRepeatForever, 0.5f, 1.0f, 7, 0.375f, {1.125f, 0.5f, 0.75f}},
        // delay with repeat 0: once, after the delay.
        {0, 0.3f, 0.6f, 12, 0.25f, {0.75f}},
    };
    for (const Case& k : cases) {
        Target t(&log, "t");
        scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &t, k.interval, k.repeat, k.delay, false);
        frames(k.frames, k.dt);
        ASSERT_EQ(t.elapsedSeen.size(), k.expectedElapsed.size()) << "repeat " << k.repeat;
        for (size_t i = 0; i < t.elapsedSeen.size(); ++i)
            EXPECT_FLOAT_EQ(t.elapsedSeen[i], k.expectedElapsed[i]) << "firing " << i;
        // A timer with a finite repeat count removes itself after its last firing.
        EXPECT_EQ(scheduler->isScheduled(ENGINE_SCHEDULE_SELECTOR(Target::tick), &t),
                  k.repeat == engine::kRepeatForever);
        // t dies at the end of this pass, and the endless timer would otherwise keep pointing at
        // it.
        scheduler->unscheduleAllForTarget(&t);
    }
}

TEST_F(SchedulerTest, RepeatForeverNeverStops) {
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.0f, engine::kRepeatForever, 0.0f, false);
    frames(1001, 0.016f);
    EXPECT_EQ(a.elapsedSeen.size(), 1000u);
    EXPECT_TRUE(scheduler->isScheduled(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a));
}

TEST_F(SchedulerTest, SecondScheduleOfSameSelectorOnlyChangesInterval) {
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.0f, 1, 0.0f, false);
    frames(2, 0.1f);  // one firing
    // Only the 0.15 is taken over; the 100 is ignored. Of the two firings allowed by repeat 1 one
    // is left, and it comes when 0.1 + 0.1 = 0.2 passes 0.15.
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.15f, 100, 0.0f, false);
    frames(10, 0.1f);  // repeat stays 1: one more firing only
    EXPECT_EQ(a.elapsedSeen.size(), 2u);
    EXPECT_FLOAT_EQ(a.elapsedSeen[1], 0.2f);
}

TEST_F(SchedulerTest, TimerUnschedulingItselfFinishesAndNextTimerStillRuns) {
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::selfRemoving), &a, 0.0f, false);
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.0f, false);
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::other), &a, 0.0f, false);
    // Frame 2 runs all three: removing the first timer during its own call must not make the walk
    // skip tick. In frame 3 only tick and other remain.
    frames(3, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:self", "a:tick", "a:other", "a:tick", "a:other"}));
    EXPECT_FALSE(scheduler->isScheduled(ENGINE_SCHEDULE_SELECTOR(Target::selfRemoving), &a));
}

TEST_F(SchedulerTest, LastTimerRemovingItselfRemovesTargetRecordAfterItsStep) {
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::selfRemoving), &a, 0.0f, false);
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &b, 0.0f, false);
    frames(3, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:self", "b:tick", "b:tick"}));
    // The record is gone: a new schedule makes a fresh record with its own paused flag.
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.0f, true);
    // Had the old record survived, its unpaused flag would have won over the true passed here.
    EXPECT_TRUE(scheduler->isTargetPaused(&a));
}

TEST_F(SchedulerTest, UnscheduleAllForTargetFromItsOwnTimer) {
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::wipe), &a, 0.0f, false);
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.0f, false);
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &b, 0.0f, false);
    frames(3, 0.1f);
    // Frame 2 runs a:update and then a:wipe. The tick on a was due in that frame too but is gone
    // before its turn, and frame 3 has only b left.
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "a:update", "a:wipe", "b:tick", "b:tick"}));
    EXPECT_FALSE(scheduler->hasPerFrameEntry(&a));
    EXPECT_FALSE(scheduler->isScheduled(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a));
}

TEST_F(SchedulerTest, UnscheduleAllForTargetFromAnotherCallback) {
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.0f, false);
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::other), &a, 0.0f, false);
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->schedulePerFrame(
        [&](float) {
            // The log holds 1 line at this point in frame 1 and 2 in frame 2; a's two timers then
            // bring it to 4, so frame 3 arrives here with 5 and removes a.
            if (log.size() > 2) scheduler->unscheduleAllForTarget(&a);
        },
        &b, 1, false);
    frames(3, 0.1f);
    // Frame 3: a's update runs, then b's callback removes all of a before its timers.
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "a:update", "a:tick", "a:other", "a:update"}));
    EXPECT_FALSE(scheduler->hasPerFrameEntry(&a));
}

TEST_F(SchedulerTest, TimersWalkTargetsInFirstRegistrationOrder) {
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &c, 0.0f, false);
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.0f, false);
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &b, 0.0f, false);
    // a loses its only timer and with it its place, so scheduling it again puts it behind b. c
    // still has a timer, so other joins it there at the front.
    scheduler->unschedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a);
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::other), &c, 0.0f, false);
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.0f, false);
    frames(2, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"c:tick", "c:other", "b:tick", "a:tick"}));
}

TEST_F(SchedulerTest, UnscheduleUpdateInsideCallbackStopsItForTheRestOfTheFrame) {
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->scheduleUpdate(&b, 0, false);
    // b comes later in the same walk and must be skipped, even though the step began with it
    // scheduled.
    a.onUpdate = [&] { scheduler->unscheduleUpdate(&b); };
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:update"}));
    EXPECT_FALSE(scheduler->hasPerFrameEntry(&b));
    // Rescheduling after removal works and appends behind a.
    a.onUpdate = nullptr;
    scheduler->scheduleUpdate(&b, 0, false);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "a:update", "b:update"}));
}

TEST_F(SchedulerTest, UnscheduleAndRescheduleInSameFrameKeepsTheEntry) {
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->scheduleUpdate(&b, 0, false);
    a.onUpdate = [&] {
        scheduler->unscheduleUpdate(&b);
        // Unlike removal alone, this leaves b scheduled, and it still gets its call in the current
        // frame, once.
        scheduler->scheduleUpdate(&b, 0, false);
    };
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "b:update"}));
    EXPECT_TRUE(scheduler->hasPerFrameEntry(&b));
}

TEST_F(SchedulerTest, FunctionPostedDuringDrainRunsOneFrameLater) {
    scheduler->performFunctionInEngineThread([&] {
        log.push_back("first");
        // Runs after the outer function is finished, which works because the inner lambda captures
        // the fixture's this pointer and no locals of the outer one.
        scheduler->performFunctionInEngineThread([&] { log.push_back("second"); });
    });
    scheduler->performFunctionInEngineThread([&] { log.push_back("first-b"); });
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first-b"}));
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first-b", "second"}));
    scheduler->update(0.1f);
    EXPECT_EQ(log.size(), 3u);
}

// The lists of posted functions are kept from frame to frame: a step run
// from inside a posted function (a tool draining what is posted) runs the
// newer posts without touching the list being walked.
TEST_F(SchedulerTest, StepFromPostedFunctionRunsNewerPostsAndKeepsTheWalk) {
    scheduler->performFunctionInEngineThread([&] {
        log.push_back("outer");
        scheduler->performFunctionInEngineThread([&] { log.push_back("inner"); });
        // The nested step runs inner but not next, which belongs to the batch the outer step is
        // still working through.
        scheduler->update(0.0f);
        log.push_back("outer-end");
    });
    scheduler->performFunctionInEngineThread([&] { log.push_back("next"); });
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner", "outer-end", "next"}));
    // Nothing is left or run twice, and the lists work on after it.
    scheduler->update(0.1f);
    scheduler->performFunctionInEngineThread([&] { log.push_back("later"); });
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner", "outer-end", "next", "later"}));
}

// An object a post keeps alive outlives every other holder until the
// function has run, or the post is dropped (a teardown, or the scheduler's
// end), and is let go then.
TEST_F(SchedulerTest, APostKeepsItsObjectAliveUntilItRunsOrIsDropped) {
    struct Tracked : engine::Ref {
        explicit Tracked(bool* gone) : gone_(gone) {}
        ~Tracked() override { *gone_ = true; }
        bool* gone_;
    };
    enum Drop { kRun, kDiscard, kDestroy };
    for (Drop drop : {kRun, kDiscard, kDestroy}) {
        SCOPED_TRACE(int(drop));
        Scheduler* own = new Scheduler();
        bool gone = false;
        int seen = -1;
        auto* held = new Tracked(&gone);
        own->performFunctionInEngineThread(held, [held, &seen] { seen = int(held->getReferenceCount()); });
        held->release();  // the post's reference is the only one left
        EXPECT_FALSE(gone);
        if (drop == kRun) own->update(0.1f);
        if (drop == kDiscard) own->discardPostedFunctions();
        // A count of 1 seen inside the function means the post still held its reference during the
        // call; -1 means the function never ran.
        EXPECT_EQ(seen, drop == kRun ? 1 : -1);
        // A run or a discard lets the object go at once; in the third case it stays until the
        // scheduler is released below.
        EXPECT_EQ(gone, drop != kDestroy);
        own->release();
        EXPECT_TRUE(gone);
    }
}

TEST_F(SchedulerTest, FunctionPostedByPerFrameCallbackRunsAtEndOfSameStep) {
    scheduler->scheduleUpdate(&a, 0, false);
    a.onUpdate = [&] {
        a.onUpdate = nullptr;
        // Posted before the step reaches its posted functions, so it need not wait a frame as a
        // post made by another posted function does.
        scheduler->performFunctionInEngineThread([&] { log.push_back("posted"); });
    };
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "posted"}));
}

TEST_F(SchedulerTest, PostingFromOtherThreadsIsSafe) {
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) scheduler->performFunctionInEngineThread([&] { ran++; });
        });
    // The main thread keeps stepping while the others post.
    while (ran < 2000) scheduler->update(0.001f);
    for (auto& th : threads) th.join();
    // Every post has arrived by now, 4 * 500 = 2000, so anything queued twice would show up in
    // this extra step.
    scheduler->update(0.001f);
    EXPECT_EQ(ran.load(), 2000);  // nothing lost, nothing run twice
}

TEST_F(SchedulerTest, PauseStopsTimersAndUpdatesWithoutCatchingUp) {
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.5f, false);
    scheduler->scheduleUpdate(&a, 0, false);
    scheduler->update(0.2f);  // start the clock
    scheduler->update(0.2f);
    scheduler->pauseTarget(&a);
    EXPECT_TRUE(scheduler->isTargetPaused(&a));
    frames(10, 0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "a:update"}));
    // Resuming keeps the 0.2 gathered before the pause: 0.2 + 0.2 = 0.4, then 0.6, which fires.
    scheduler->resumeTarget(&a);
    scheduler->update(0.2f);  // 0.4 elapsed: paused time was not counted
    EXPECT_TRUE(a.elapsedSeen.empty());
    scheduler->update(0.2f);
    ASSERT_EQ(a.elapsedSeen.size(), 1u);
    EXPECT_FLOAT_EQ(a.elapsedSeen[0], 0.6f);
}

TEST_F(SchedulerTest, ScheduleIntoPausedRecordKeepsItsFlag) {
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.0f, true);
    // The paused flag belongs to the target's record, not to one timer, so the false passed here
    // wakes neither selector.
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::other), &a, 0.0f, false);
    frames(3, 0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsLowerEntries) {
    scheduler->scheduleUpdate(&a, -10, false);
    scheduler->scheduleUpdate(&b, -1, false);
    scheduler->scheduleUpdate(&c, 0, false);
    scheduler->scheduleUpdate(&d, 4, false);
    // Removes priorities of -1 and above, the limit included: b, c and d go, a at -10 stays.
    scheduler->unscheduleAllWithMinPriority(-1);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:update"}));

    scheduler->scheduleUpdate(&d, 4, false);
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &c, 0.0f, false);
    scheduler->unscheduleAll();
    frames(2, 0.1f);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(scheduler->hasPerFrameEntry(&a));
}

TEST_F(SchedulerTest, TimeScaleMultipliesDelta) {
    scheduler->setTimeScale(2.0f);
    scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a, 0.5f, false);
    // Each 0.25 counts as 0.5, so the second step reaches the interval exactly and fires; unscaled
    // it would not.
    frames(2, 0.25f);
    ASSERT_EQ(a.elapsedSeen.size(), 1u);
    EXPECT_FLOAT_EQ(a.elapsedSeen[0], 0.5f);
}

TEST_F(SchedulerTest, NullTargetOrSelectorIsIgnored) {
    scheduler->unschedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), nullptr);
    scheduler->unschedule(nullptr, &a);
    scheduler->unschedule(ENGINE_SCHEDULE_SELECTOR(Target::tick), &a);  // not scheduled
    scheduler->unscheduleUpdate(&a);
    // a has no entry at this point, so pausing it must pass without effect, like the removals
    // above.
    scheduler->pauseTarget(&a);
    scheduler->update(0.1f);
    EXPECT_TRUE(log.empty());
}

}  // namespace

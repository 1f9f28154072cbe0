/*
 * Pins down how composite actions hand progress to their parts: a sequence splits it between two
 * parts, a spawn pads its shorter part, and an endless repeat carries leftover time into the next
 * pass. Probe actions append their start, update and stop events to a shared log, which is
 * compared with an exact list, so order and progress values both count. Some tests step with frame
 * times, others call update with a progress from 0 to 1 to hit a precise point. In the logged
 * names a quote marks a reversed probe and a hash a cloned one.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "tests/engine/actions/ActionProbe.h"

namespace {

using actions_test::Log;
using actions_test::ProbeInstant;
using actions_test::ProbeInterval;
using namespace engine;

// A part that cannot be undone.
class OneWay : public ActionInterval {
public:
    // Hands the new part to the autorelease pool, so the caller owns no reference. The class
    // defines no reverse of its own, which the null checks on reversed composites rely on.
    static OneWay* create() {
        auto* a = new OneWay();
        a->initWithDuration(1);
        a->autorelease();
        return a;
    }
};

// Actions made in a test stay alive until TearDown drains the pool. The probes hold a pointer to
// log, which as a member outlives that drain.
struct CompositeTest : ::testing::Test {
    Log log;
    Node* node = Node::create();

    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Runs like the action manager: start, then step until done.
    void run(Action* action, float dt, int maxFrames = 1000) {
        action->startWithTarget(node);
        // The frame limit keeps an action that never finishes from hanging the test; stop is then
        // not called.
        for (int i = 0; i < maxFrames; ++i) {
            action->step(dt);
            if (action->isDone()) {
                action->stop();
                return;
            }
        }
    }
};

TEST_F(CompositeTest, SequenceOfOneActionPadsWithExtraAction) {
    auto* a = ProbeInterval::create(1.0f, &log, "a");
    Sequence* seq = Sequence::create(a, nullptr);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getAction(0), a);
    EXPECT_NE(dynamic_cast<ExtraAction*>(seq->getAction(1)), nullptr);
    EXPECT_FLOAT_EQ(seq->getDuration(), 1.0f);
    run(seq, 0.5f);
    // The split is the first part's share of the duration, here 1 / (1 + 0), so the padding takes
    // up no progress.
    EXPECT_FLOAT_EQ(seq->getSplit(), 1.0f);
    // The first step counts as elapsed 0 whatever its length, so three steps of 0.5 give 0, 0.5
    // and 1.
    EXPECT_EQ(log, (Log{"a:start", "a:update(0)", "a:update(0.5)", "a:update(1)", "a:stop"}));
    // The list ends at its first null, so a leading one means no parts and no sequence, even with
    // an action behind it.
    EXPECT_EQ(Sequence::create(static_cast<FiniteTimeAction*>(nullptr), a, nullptr), nullptr);
}

TEST_F(CompositeTest, InstantFirstPartFiresOnTheFirstTick) {
    Sequence* seq = Sequence::create(ProbeInstant::create(&log, "i"), ProbeInterval::create(1, &log, "d"), nullptr);
    seq->startWithTarget(node);
    EXPECT_FLOAT_EQ(seq->getSplit(), 0.0f);
    // With a split of 0 the instant gets its whole run within this tick, before the second part
    // starts. That part sees 0 and not 0.1, as the first step counts no time.
    seq->step(0.1f);
    EXPECT_EQ(log, (Log{"i:start", "i:update(1)", "i:stop", "d:start", "d:update(0)"}));
}

TEST_F(CompositeTest, MixedLengthsSplitTheProgress) {
    auto* a = ProbeInterval::create(1, &log, "a");
    auto* b = ProbeInterval::create(3, &log, "b");
    Sequence* seq = Sequence::create(a, b, nullptr);
    EXPECT_FLOAT_EQ(seq->getDuration(), 4.0f);
    seq->startWithTarget(node);
    EXPECT_FLOAT_EQ(seq->getSplit(), 0.25f);
    // Before the split, a gets 0.125 / 0.25 = 0.5. At 0.5 it is first finished with update(1) and
    // stop, then b gets (0.5 - 0.25) / 0.75 = 0.3333.
    seq->update(0.125f);
    seq->update(0.5f);
    EXPECT_EQ(log, (Log{"a:start", "a:update(0.5)", "a:update(1)", "a:stop", "b:start", "b:update(0.3333)"}));

    // An overshooting driver going back re-enters the first part.
    log.clear();
    // b is brought back to 0 and stopped before a starts anew at 0.1 / 0.25 = 0.4.
    seq->update(0.1f);
    EXPECT_EQ(log, (Log{"b:update(0)", "b:stop", "a:start", "a:update(0.4)"}));
    EXPECT_EQ(seq->getLast(), 0);
    log.clear();
    // Only the current part is stopped; b had its stop on the way back.
    seq->stop();
    EXPECT_EQ(log, (Log{"a:stop"}));
}

TEST_F(CompositeTest, FirstPartThatNeverRanGetsItsWholeRun) {
    Sequence* seq = Sequence::create(ProbeInterval::create(1, &log, "a"), ProbeInterval::create(1, &log, "b"), nullptr);
    seq->startWithTarget(node);
    // The jump passes the split of 0.5 without a ever being updated, so a gets start, update(1)
    // and stop at once, and b lands at (0.75 - 0.5) / 0.5 = 0.5.
    seq->update(0.75f);
    EXPECT_EQ(log, (Log{"a:start", "a:update(1)", "a:stop", "b:start", "b:update(0.5)"}));
}

TEST_F(CompositeTest, LongerListsNestToTheLeft) {
    auto* a = ProbeInterval::create(1, &log, "a");
    auto* b = ProbeInterval::create(1, &log, "b");
    auto* c = ProbeInterval::create(2, &log, "c");
    // Three parts become a pair of pairs, ((a, b), c), with a two-part sequence at each level.
    Sequence* seq = Sequence::create(a, b, c, nullptr);
    auto* inner = dynamic_cast<Sequence*>(seq->getAction(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getAction(0), a);
    EXPECT_EQ(inner->getAction(1), b);
    EXPECT_EQ(seq->getAction(1), c);
    // The total is 4 s and the outer split 2 / 4. A progress exactly on a split already belongs to
    // the second part, which is why b and c each begin with an update of 0.
    run(seq, 1.0f);
    EXPECT_EQ(log, (Log{"a:start", "a:update(0)", "a:update(1)", "a:stop", "b:start", "b:update(0)", "b:update(1)",
                        "b:stop", "c:start", "c:update(0)", "c:update(0.5)", "c:update(1)", "c:stop"}));
}

TEST_F(CompositeTest, CloneAndReverseOfSequence) {
    Sequence* seq = Sequence::create(ProbeInterval::create(1, &log, "a"), ProbeInterval::create(2, &log, "b"), nullptr);
    Sequence* rev = seq->reverse();
    ASSERT_NE(rev, nullptr);
    rev->startWithTarget(node);
    // Reversed, the 2 s part comes first and the split is 2 / 3, so 0.5 / (2 / 3) = 0.75 reaches
    // b'.
    rev->update(0.5f);
    EXPECT_EQ(log, (Log{"b':start", "b':update(0.75)"}));
    log.clear();
    // The parts are cloned along with the sequence, as the hash in the logged name shows.
    Sequence* copy = seq->clone();
    copy->startWithTarget(node);
    copy->update(0.0f);
    EXPECT_EQ(log, (Log{"a#:start", "a#:update(0)"}));
    // A part without reverse makes the whole reverse null rather than crash.
    EXPECT_EQ(Spawn::create(DelayTime::create(1), OneWay::create(), nullptr)->reverse(), nullptr);
    // The part without a reverse comes first here and second above, so both positions are covered.
    EXPECT_EQ(Sequence::create(OneWay::create(), DelayTime::create(1), nullptr)->reverse(), nullptr);
}

TEST_F(CompositeTest, SpawnPadsTheShorterPartWithADelay) {
    auto* move = ProbeInterval::create(1, &log, "move");
    auto* fade = ProbeInterval::create(3, &log, "fade");
    Spawn* spawn = Spawn::create(move, fade, nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);
    auto* wrapped = dynamic_cast<Sequence*>(spawn->getFirst());
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->getAction(0), move);
    EXPECT_FLOAT_EQ(wrapped->getAction(1)->getDuration(), 2.0f);
    EXPECT_EQ(spawn->getSecond(), fade);

    spawn->startWithTarget(node);
    // The padded side is move for 1 s and then a delay of 2 s, so a third of the spawn ends move
    // exactly, while fade gets the same third unscaled.
    spawn->update(1.0f / 3.0f);
    EXPECT_FLOAT_EQ(move->lastT, 1.0f);
    EXPECT_NEAR(fade->lastT, 1.0f / 3.0f, 1e-6);
    spawn->update(1.0f);
    spawn->stop();
    // fade is logged before move although move is on the first side: the wrapping sequence starts
    // its part only at the first update, whereas fade starts together with the spawn.
    EXPECT_EQ(log, (Log{"fade:start", "move:start", "move:update(1)", "move:stop", "fade:update(0.3333)",
                        "fade:update(1)", "fade:stop"}));

    // The shorter action is now the second one, so the padding has to be on that side.
    Spawn* other = Spawn::createWithTwoActions(ProbeInterval::create(3, &log, "x"), ProbeInterval::create(1, &log, "y"));
    EXPECT_NE(dynamic_cast<Sequence*>(other->getSecond()), nullptr);
    // A lone part is paired with an extra action of zero length, which is then padded to 2 s like
    // any shorter part.
    Spawn* single = Spawn::create(ProbeInterval::create(2, &log, "s"), nullptr);
    EXPECT_NE(dynamic_cast<ExtraAction*>(dynamic_cast<Sequence*>(single->getSecond())->getAction(0)), nullptr);
}

TEST_F(CompositeTest, RepeatCarriesTheOverflowIntoTheNextPass) {
    auto* inner = ProbeInterval::create(1, &log, "in");
    RepeatForever* repeat = RepeatForever::create(inner);
    repeat->startWithTarget(node);
    repeat->step(0.4f);  // first tick: elapsed 0
    repeat->step(0.4f);
    repeat->step(0.4f);
    EXPECT_FALSE(repeat->isDone());
    log.clear();
    repeat->step(0.4f);  // elapsed reaches 1.2
    // The restarted part gets a step that counts no time before the 0.2 left over; without it the
    // first step after a start would swallow the remainder. No stop is logged between passes.
    EXPECT_EQ(log, (Log{"in:update(1)", "in:start", "in:update(0)", "in:update(0.2)"}));
    EXPECT_NEAR(inner->getElapsed(), 0.2f, 1e-5);

    // More than two durations in one frame: only the remainder is carried.
    repeat->step(2.5f);
    // Elapsed goes from 0.2 to 2.7, which is 1.7 past the end; the whole second in that is dropped
    // and 0.7 remains.
    EXPECT_NEAR(inner->getElapsed(), std::fmod(2.7f - 1.0f, 1.0f), 1e-5);
    EXPECT_FALSE(repeat->isDone());
}

TEST_F(CompositeTest, RepeatedCallRunsOncePerPass) {
    int calls = 0;
    auto* pass = Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { ++calls; }), nullptr);
    RepeatForever* repeat = RepeatForever::create(pass);
    repeat->startWithTarget(node);
    for (int frame = 1; frame <= 41; ++frame) {
        repeat->step(0.25f);
        // The first pass ends at frame 5, then one every four frames.
        EXPECT_EQ(calls, frame < 5 ? 0 : 1 + (frame - 5) / 4) << "frame " << frame;
    }
    // 1 + (41 - 5) / 4 = 10. Only the first pass loses a frame to the step that counts no time;
    // later ones have it made up at the restart.
    EXPECT_EQ(calls, 10);
    EXPECT_NE(repeat->clone(), nullptr);
}

TEST_F(CompositeTest, DelayOfZeroLastsTwoFrames) {
    DelayTime* delay = DelayTime::create(0);
    // Zero is replaced by FLT_EPSILON. The first step leaves elapsed at 0, still below that, so a
    // second frame is needed.
    EXPECT_EQ(delay->getDuration(), FLT_EPSILON);
    delay->startWithTarget(node);
    delay->step(1.0f / 60);
    EXPECT_FALSE(delay->isDone());
    delay->step(1.0f / 60);
    EXPECT_TRUE(delay->isDone());
    EXPECT_FLOAT_EQ(DelayTime::create(2)->reverse()->getDuration(), 2.0f);
}

TEST_F(CompositeTest, ExtraActionIsDoneAndEmpty) {
    ExtraAction* extra = ExtraAction::create();
    EXPECT_EQ(extra->getDuration(), 0.0f);
    // Done without being started or stepped, so padding with it adds no time to a sequence.
    EXPECT_TRUE(extra->isDone());
    EXPECT_NE(extra->clone(), nullptr);
    EXPECT_NE(extra->reverse(), nullptr);
    EXPECT_EQ(extra->description(), "<Action | Tag = -1");
}

}  // namespace

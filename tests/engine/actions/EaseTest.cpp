/*
 * Checks the easing curves on their own, then the ease actions that apply them. The curve table
 * compares tween functions with worked values; the fixture then wraps a ProbeInterval in an ease,
 * steps the ease and reads from the probe which progress reached it. The probes also log start and
 * stop into the fixture's log, which shows that the ease passes both on. The last tests cover
 * reversing, cloning, null inner actions and an inner action without duration.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/TweenFunction.h"
#include "engine/base/AutoreleasePool.h"
#include "tests/engine/actions/ActionProbe.h"

namespace {

using actions_test::Log;
using actions_test::ProbeInterval;
using namespace engine;

struct CurveCase {
    const char* name;
    std::function<float(float)> curve;
    float t;
    float expected;
};

TEST(TweenFunctions, EveryCurveMatchesItsFormula) {
    // Values follow from the formulas: exponentialIn is 2^(10(t - 1)) - 0.001, so 0.5 gives
    // 0.03125 - 0.001 = 0.03025. backOut mirrors backIn as 1 - backIn(1 - t), so 0.25 gives 1 -
    // 0.1825903 = 0.8174097.
    const std::vector<CurveCase> cases = {
        {"rateIn 2", [](float t) { return tween::rateIn(t, 2); }, 0.5f, 0.25f},
        {"rateIn 2", [](float t) { return tween::rateIn(t, 2); }, 0.75f, 0.5625f},
        {"rateIn 0.5", [](float t) { return tween::rateIn(t, 0.5f); }, 0.25f, 0.5f},
        {"rateIn 0.5", [](float t) { return tween::rateIn(t, 0.5f); }, 0.75f, 0.8660254f},
        {"exponentialIn", tween::exponentialIn, 0.0f, 0.0f},
        {"exponentialIn", tween::exponentialIn, 0.1f, 0.000953125f},
        {"exponentialIn", tween::exponentialIn, 0.25f, 0.0045242717f},
        {"exponentialIn", tween::exponentialIn, 0.5f, 0.03025f},
        {"exponentialIn", tween::exponentialIn, 0.75f, 0.1757767f},
        {"exponentialIn", tween::exponentialIn, 1.0f, 0.999f},
        {"exponentialOut", tween::exponentialOut, 0.0f, 0.0f},
        {"exponentialOut", tween::exponentialOut, 0.25f, 0.8232233f},
        {"exponentialOut", tween::exponentialOut, 0.5f, 0.96875f},
        {"exponentialOut", tween::exponentialOut, 0.75f, 0.9944757f},
        {"exponentialOut", tween::exponentialOut, 1.0f, 1.0f},
        {"backIn", tween::backIn, 0.0f, 0.0f},
        {"backIn", tween::backIn, 0.25f, -0.0641366f},
        {"backIn", tween::backIn, 0.42f, -0.1000040f},
        {"backIn", tween::backIn, 0.5f, -0.0876975f},
        {"backIn", tween::backIn, 0.75f, 0.1825903f},
        {"backIn", tween::backIn, 1.0f, 1.0f},
        {"backOut", tween::backOut, 0.0f, 0.0f},
        {"backOut", tween::backOut, 0.25f, 0.8174097f},
        {"backOut", tween::backOut, 0.5f, 1.0876975f},
        {"backOut", tween::backOut, 0.58f, 1.1000040f},
        {"backOut", tween::backOut, 0.75f, 1.0641366f},
        {"backOut", tween::backOut, 1.0f, 1.0f},
    };
    // The margin is absolute because some expected values are 0, where a relative one would leave
    // no room.
    for (const CurveCase& c : cases) EXPECT_NEAR(c.curve(c.t), c.expected, 2e-6) << c.name << " at " << c.t;

    // Exact ends where the formula special-cases them.
    EXPECT_EQ(tween::exponentialIn(0.0f), 0.0f);
    EXPECT_EQ(tween::exponentialOut(1.0f), 1.0f);
    // The subtracted 0.001 outweighs the power here: 2^-9.999 is about 0.000977, which leaves
    // about -0.00002. Only t = 0 itself is pinned to 0.
    EXPECT_LT(tween::exponentialIn(1e-4f), 0.0f);  // just below 0 after the start
    // The end is not pinned: 2^0 - 0.001 = 0.999, so an action eased this way stops just short of
    // its goal.
    EXPECT_NE(tween::exponentialIn(1.0f), 1.0f);
}

struct EaseTest : ::testing::Test {
    Log log;
    Node* node = Node::create();
    // Runs before the fixture's members are destroyed, so pooled probes are dropped while log
    // still exists.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Steps the easing like the manager and returns the inner progress per frame.
    std::vector<float> drive(ActionEase* ease, ProbeInterval* inner, float dt) {
        std::vector<float> seen;
        ease->startWithTarget(node);
        // Steps before it asks isDone, because the first step only starts the clock and yields
        // progress 0. Two seconds in steps of 0.5 thus give five entries, for 0, 0.25, 0.5, 0.75
        // and 1.
        do {
            ease->step(dt);
            seen.push_back(inner->lastT);
        } while (!ease->isDone());
        ease->stop();
        return seen;
    }
};

TEST_F(EaseTest, EachEasingPassesItsCurveToTheInnerAction) {
    struct Case {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> make;
        std::function<float(float)> curve;
    };
    const std::vector<Case> cases = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 3.0f); },
         [](float t) { return tween::rateIn(t, 3.0f); }},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, tween::exponentialIn},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, tween::exponentialOut},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, tween::backIn},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, tween::backOut},
    };
    for (const Case& c : cases) {
        auto* inner = ProbeInterval::create(2.0f, &log, "in");
        ActionEase* ease = c.make(inner);
        ASSERT_NE(ease, nullptr) << c.name;
        EXPECT_EQ(ease->getInnerAction(), inner);
        EXPECT_FLOAT_EQ(ease->getDuration(), 2.0f);
        std::vector<float> seen = drive(ease, inner, 0.5f);
        std::vector<float> expected = {c.curve(0), c.curve(0.25f), c.curve(0.5f), c.curve(0.75f), c.curve(1)};
        // Exact comparison works because the quarters have exact float values, so the ease and the
        // direct call feed the same number to the same curve.
        EXPECT_EQ(seen, expected) << c.name;
        // The inner action was only updated, never stepped.
        EXPECT_EQ(inner->getElapsed(), 0.0f) << c.name;
        EXPECT_EQ(log.front(), "in:start");
        EXPECT_EQ(log.back(), "in:stop");
        // Without this, front() in the next round would still see the start entry of the previous
        // one.
        log.clear();
    }
}

TEST_F(EaseTest, ReversesSwapInAndOutAndInvertTheRate) {
    auto* in = ProbeInterval::create(1, &log, "p");
    EaseIn* rate = EaseIn::create(in, 2.0f);
    EaseIn* rev = rate->reverse();
    ASSERT_NE(rev, nullptr);
    // The reverse is again an EaseIn, with the rate inverted: 1 / 2 = 0.5, so t^2 becomes t^0.5.
    EXPECT_FLOAT_EQ(rev->getRate(), 0.5f);
    EXPECT_FLOAT_EQ(rate->clone()->getRate(), 2.0f);

    EXPECT_NE(dynamic_cast<EaseExponentialOut*>(EaseExponentialIn::create(in)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseExponentialIn*>(EaseExponentialOut::create(in)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseBackOut*>(EaseBackIn::create(in)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseBackIn*>(EaseBackOut::create(in)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseBackOut*>(EaseBackOut::create(in)->clone()), nullptr);

    // The reversed easing wraps the reverse of the inner action.
    auto* inner = dynamic_cast<ProbeInterval*>(EaseBackIn::create(in)->reverse()->getInnerAction());
    ASSERT_NE(inner, nullptr);
    inner->startWithTarget(node);
    // The quote is added by ProbeInterval::reverse, so this entry proves that the inner action was
    // reversed along with the curve.
    EXPECT_EQ(log.back(), "p':start");

    // Without an inner action create returns null, so callers have to check the result.
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
}

TEST_F(EaseTest, ZeroDurationInnerGivesEpsilonEasing) {
    auto* inner = ProbeInterval::create(0, &log, "z");
    EaseExponentialIn* ease = EaseExponentialIn::create(inner);
    EXPECT_EQ(ease->getDuration(), FLT_EPSILON);
    std::vector<float> seen = drive(ease, inner, 1.0f / 60);
    // The first frame yields 0. The next adds 1/60 s, far more than FLT_EPSILON, so progress is
    // capped at 1 and the curve turns that into 0.999.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.999f}));
}

}  // namespace

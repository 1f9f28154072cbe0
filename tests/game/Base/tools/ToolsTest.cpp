/*
 * Checks small helpers for rectangles, random numbers, text conversion, splitting, deferred calls,
 * object factories and singletons. Most cases sit in tables of inputs and expected results, chosen
 * around limits such as overflow, empty text and zero sizes. The queue and factory tests go
 * through the engine's shared scheduler and autorelease pool, so they have to run or clear these
 * themselves before they check the outcome.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "game/Base/tools/Tools.h"

namespace {

using engine::Rect;
namespace Tools = tw::Tools;

TEST(Tools, RectangleTests) {
    struct Case {
        Rect a, b;
        bool intersects;
        Rect overlap;
    };
    // Touching edges count as meeting: in the second case the rectangles share x = 10, and the
    // overlap is 0 wide and 5 high. A zero height, as in the first case, rules out an intersection
    // even though an overlap is still returned.
    const Case cases[] = {
        {{0, 0, 10, 0}, {0, 0, 10, 10}, false, {0, 0, 10, 0}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, true, {10, 0, 0, 5}},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}},
        {{0, 0, -4, 10}, {-5, 0, 6, 1}, true, {0, 0, 0, 0}},  // negative sizes pass the zero test
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tools::isIntersectsRect(c.a, c.b), c.intersects);
        Rect r = Tools::getIntersectsRect(c.a, c.b);
        EXPECT_EQ(r, c.overlap) << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height;
    }
}

TEST(Tools, RandomStaysInsideItsRange) {
    // A fixed seed makes each run draw the same numbers.
    engine::RandomHelper::seed(1234);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Tools::Random(3, 3), 3);
    // A range whose start lies above its end gives 0.
    EXPECT_EQ(Tools::Random(5, 4), 0);
    bool seen[4] = {};
    for (int i = 0; i < 2000; ++i) {
        int v = Tools::Random(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 4);
        seen[v - 1] = true;
        int n = Tools::Random(-3, -1);  // truncation toward zero, still inside
        ASSERT_GE(n, -3);
        ASSERT_LE(n, -1);
        float f = Tools::randomFraction();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        int below = Tools::randomBelow(7);
        ASSERT_GE(below, 0);
        ASSERT_LT(below, 7);
    }
    // With 2000 draws over four values, a missing one points to a fault in the scaling and not to
    // bad luck.
    for (bool s : seen) EXPECT_TRUE(s);

    // The top draws round to 2^32 in single precision; they must not give b + 1.
    for (uint32_t draw : {0xFFFFFFFFu, 0xFFFFFF80u, 0xFFFFFF7Fu}) {
        EXPECT_LT(Tools::detail::fractionOf(draw), 1.0f);
        EXPECT_EQ(Tools::detail::scaleDraw(draw, 0, 9), 9);
        EXPECT_EQ(Tools::detail::scaleDraw(draw, 100, 100000000), 100000000);
        // The range holds INT_MAX values, a count that rounds up to 2^31 as a float and no longer
        // fits an int, so only the bounds are checked.
        int wide = Tools::detail::scaleDraw(draw, 0, INT_MAX - 1);
        EXPECT_GE(wide, 0);
        EXPECT_LE(wide, INT_MAX - 1);
    }
    EXPECT_EQ(Tools::detail::scaleDraw(0, 10, 20), 10);
    // Half of the 32-bit range is the fraction 0.5, and 0.5 times 10 values gives 5.
    EXPECT_EQ(Tools::detail::scaleDraw(0x80000000u, 0, 9), 5);
}

TEST(Tools, TextConversions) {
    EXPECT_EQ(Tools::toString<float>(0.1f), "0.1");
    EXPECT_EQ(Tools::toString<float>(0.5f), "0.5");
    EXPECT_EQ(Tools::toString<float>(3.0f), "3");
    // Floats are written with six significant digits, so 1234567 loses its last one and switches
    // to exponent form.
    EXPECT_EQ(Tools::toString<float>(1234567.0f), "1.23457e+06");
    EXPECT_EQ(Tools::toString<int>(-7), "-7");
    EXPECT_EQ(Tools::toString<unsigned long>(4000000000ul), "4000000000");

    // Reading stops at the first character that is not a digit, text without a number gives 0, and
    // values out of range are clamped to the int limits.
    const std::pair<const char*, int> ints[] = {
        {"12abc", 12}, {"abc", 0}, {"  -5", -5}, {"", 0}, {"+8", 8},
        {"99999999999", INT_MAX}, {"-99999999999999999999999", INT_MIN},
    };
    for (const auto& [text, value] : ints) EXPECT_EQ(Tools::toInt(text), value) << text;

    // Hexadecimal is not read: "0x10" stops at the x and gives 0. Values too large for a float
    // become FLT_MAX with their sign, not infinity.
    const std::pair<const char*, float> floats[] = {
        {"1", 1.0f},      {"0.5", 0.5f},     {" \t2.25x", 2.25f}, {".5", 0.5f},  {"-1.5", -1.5f},
        {"1e3", 1000.0f}, {"abc", 0.0f},     {"", 0.0f},         {"0x10", 0.0f}, {"+3", 3.0f},
        {"1e60", FLT_MAX}, {"-1e60", -FLT_MAX},
    };
    for (const auto& [text, value] : floats) EXPECT_EQ(Tools::toFloat(text), value) << text;
}

TEST(Tools, SplitKeepsEmptyPieces) {
    struct Case {
        std::string text, delimiters;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,b", ",", {"a", "b"}},          {"a,,b", ",", {"a", "", "b"}}, {"a,b,", ",", {"a", "b", ""}},
        {"", ",", {""}},                   {"x|y", "|,", {"x", "y"}},     {"a,b", "", {"a,b"}},
    };
    for (Case c : cases) {
        // The entry placed here beforehand shows that split appends to the vector without clearing
        // it.
        std::vector<std::string> out = {"kept"};
        Tools::split(c.text, c.delimiters, &out);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << c.text;
    }
}

TEST(Tools, DesignPointsAndTheMainThreadQueue) {
    // The y axis is flipped within a design height of 720, so a point at y = 0 lands at 720.
    engine::Vec2 p = Tools::ConvertPointToGL(engine::Vec2(100, 0));
    EXPECT_EQ(p, engine::Vec2(100, 720));

    std::vector<int> order;
    Tools::pushFunctionToEngineThread([&] { order.push_back(1); });
    // Calling an empty std::function throws, so the queue has to pass over it and still run the
    // next entry.
    Tools::pushFunctionToEngineThread(std::function<void()>());
    Tools::pushFunctionToEngineThread([&] { order.push_back(2); });
    // Nothing may run at the time of the push; the calls wait for the scheduler's update.
    EXPECT_TRUE(order.empty());
    engine::Director::getInstance()->getScheduler()->update(0.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// The constructor decides what init returns, so a test can force a failed init.
struct Widget : engine::Ref {
    int argument = 0;
    bool initResult = true;
    explicit Widget(int a = 0, bool ok = true) : argument(a), initResult(ok) {}
    bool init() { return initResult; }
};
struct MadeWidget : tw::SimpleCreateT<MadeWidget, Widget> {
    using SimpleCreateT::SimpleCreateT;
};
struct ArgWidget : tw::CreateT<ArgWidget, Widget> {
    using CreateT::CreateT;
};

TEST(Tools, FactoriesInitAndAutorelease) {
    MadeWidget* w = MadeWidget::create();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getReferenceCount(), 1u);
    // A second reference keeps the object alive when the pool drops its own; without it the count
    // check after clear() would read freed memory.
    w->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(w->getReferenceCount(), 1u);  // the pool gave its reference up
    w->release();

    ArgWidget* a = ArgWidget::create(42);
    EXPECT_EQ(a->argument, 42);
    // The statement runs in a child process, and its error output has to match the pattern. The
    // line number is left open so that edits to the header do not break the test.
    EXPECT_DEATH(ArgWidget::create(1, false), "game/Base/tools/Tools.h:[0-9]+:init failed");
}

struct Counter : tw::Singleton<Counter> {
    int value = 0;
};

TEST(Tools, SingletonIsOneObject) {
    Counter::instance().value = 5;
    // Compares addresses, since two separate objects could hold equal values.
    EXPECT_EQ(&Counter::instance(), &Counter::instance());
    EXPECT_EQ(Counter::instance().value, 5);
}

}  // namespace

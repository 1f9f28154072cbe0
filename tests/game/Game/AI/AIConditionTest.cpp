/*
 * Exercises AI conditions directly, calling them as functions on an object's machine and context
 * instead of running the machine's rules. A test first writes the state a condition reads, such as
 * a timer, a named datum, a stick record or a position, and then asks. The group searches also
 * write: they leave their pick as the machine's target, where later asks in the same test find it,
 * so the order of lines matters there. Several conditions take the numeric comparison codes pinned
 * down in the first test.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/base/Random.h"
#include "game/Game/AI/AICondition.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {
namespace {

using namespace tw::cond;

// GoogleTest builds a new fixture for every test, so the owner's timers, data and target never
// carry over from one test to the next. Within a test they do persist between calls of ask().
class AIConditionTest : public ObjectTest {
protected:
    AIConditionTest() { owner_ = object().at({0, 100}); }
    template <typename C>
    bool ask(const C& c) {
        return c(machine(), machine().context);
    }
    GameObject::Machine& machine() { return owner_->getCurAIMachine(); }

    GameObject* owner_ = nullptr;
};

TEST(AICompare, CodesOneToSeven) {
    // Code 7 asks whether a is a multiple of b, and two rows guard its division. With b = 0 only a
    // = 0 passes, and the lowest int32 with -1 must answer true although the plain remainder
    // overflows in C++. Codes outside 1 to 7 answer false even for equal values.
    struct Case {
        int32_t op, a, b;
        bool expected;
    } cases[] = {
        {1, 3, 3, true},   {1, 3, 4, false}, {2, 3, 4, true},   {2, 3, 3, false}, {3, 4, 3, true},
        {3, 3, 3, false},  {4, 3, 3, true},  {4, 2, 3, false},  {5, 2, 3, true},  {5, 3, 3, false},
        {6, 3, 3, true},   {6, 4, 3, false}, {7, 20, 10, true}, {7, 25, 10, false}, {7, -20, 10, true},
        {7, 0, 0, true},   {7, 5, 0, false}, {7, -2147483647 - 1, -1, true}, {0, 1, 1, false}, {8, 1, 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(compareValue(c.op, c.a, c.b), c.expected) << c.op << " " << c.a << " " << c.b;
    EXPECT_EQ(playModeFlags(3), 1u);
    EXPECT_EQ(playModeFlags(4), 8u);
    EXPECT_EQ(playModeFlags(16), 16u);
    EXPECT_EQ(playModeFlags(-1), 0xFFFFFFFFu);
}

TEST_F(AIConditionTest, TimersContextAndFlags) {
    std::vector<int32_t> held;
    for (int32_t t = 1; t <= 35; ++t) {
        machine().context.groupTimer = t;
        if (ask(CondGroupTimerTest{7, 10})) held.push_back(t);
        EXPECT_FALSE(ask(CondGroupTimerTest{7, 0})) << "timer 0 is never seen by a run";
    }
    EXPECT_EQ(held, (std::vector<int32_t>{10, 20, 30}));
    // Entering a group is recognised by a timer of exactly 1, the value its first run sees.
    machine().context.groupTimer = 1;
    EXPECT_TRUE(ask(CondOnEnterGroup{}));
    machine().context.groupTimer = 2;
    EXPECT_FALSE(ask(CondOnEnterGroup{}));

    // Frames shown in a row, counted by the object's own tick.
    GameObject* seen = object().at({0, 0}).shown();
    AIMachineT<AINameContext>& sm = seen->getCurAIMachine();
    for (int i = 0; i < 12; ++i) seen->doLogic();
    // At least 12 holds and more than 12 fails, so the two checks together pin the count to
    // exactly 12. The outer parentheses are needed because the macro would otherwise split its
    // argument at the comma inside the braces.
    EXPECT_TRUE((CondObjectTimerTest{4, 12}(sm, sm.context)));
    EXPECT_FALSE((CondObjectTimerTest{3, 12}(sm, sm.context)));

    // The second value picks the sense of the test: 0 asks for the same name, while 1 and 3 ask
    // for a different one.
    machine().context.preGroupName = "walk";
    EXPECT_TRUE(ask(CondPreGroupNameTest{"walk", 0}));
    EXPECT_FALSE(ask(CondPreGroupNameTest{"walk", 1}));
    EXPECT_TRUE(ask(CondPreGroupNameTest{"run", 3}));

    EXPECT_FALSE(ask(CondContextDataInGameTest{"hp", 1, 0})) << "an absent datum is false";
    setDatum(machine(), "hp", 40);
    EXPECT_TRUE(ask(CondContextDataInGameTest{"hp", 5, 50}));
    EXPECT_FALSE(ask(CondContextDataInGameTest{"hp", 3, 50}));

    GameObject* player = object().at({0, 0});
    player->getAniPlayer()->playFlags_ = AniPlayer::kFinished | AniPlayer::kHold;
    AIMachineT<AINameContext>& pm = player->getCurAIMachine();
    auto flagsOf = [&](uint32_t mask) { return CondAniActionFlagTest{mask}(pm, pm.context); };
    EXPECT_TRUE(flagsOf(playModeFlags(2)));
    EXPECT_TRUE(flagsOf(playModeFlags(2) | playModeFlags(4)));
    EXPECT_FALSE(flagsOf(playModeFlags(3)));
    // An empty mask demands no flag and so holds; a test for "at least one shared bit" would
    // answer false here.
    EXPECT_TRUE(flagsOf(0));
}

TEST_F(AIConditionTest, RandomDrawsFromTheSeededEngine) {
    // A fixed seed makes the sequence repeatable, so the bounds below cannot fail by chance from
    // run to run.
    engine::RandomHelper::seed(19);
    int held = 0;
    // The draw runs from 0 to 3 and must be below 1, so about 1000 of 4000 hold. With a limit of
    // 0, as in the loop further down, no draw is low enough.
    for (int i = 0; i < 4000; ++i) held += ask(CondRandomValueTest{1, 3});
    EXPECT_GT(held, 900) << "one in four";
    EXPECT_LT(held, 1100);
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(ask(CondRandomValueTest{0, 3}));
    EXPECT_TRUE(ask(CondRandomValueTest{1, -1})) << "range + 1 = 0 draws 0";
}

TEST_F(AIConditionTest, JoystickAndKeyRecords) {
    JoyStateManager& joys = JoyStateManager::instance();
    joys.initJoys(1);
    // The writes are replayed in order and the last one is the current state. The condition lists
    // stick, state, comparison code and amount; code 0 leaves the amount out. State 2 also ignores
    // it: a ratio of 0 passes "at least 0.5" there, but fails while the stick is held in state 3.
    struct Case {
        const char* name;
        std::vector<std::tuple<int32_t, float, float>> writes;  // state, angle, ratio
        CondJoyStateTest cond;
        bool expected;
    } cases[] = {
        {"held, state only", {{3, 90, 0.5f}}, {0, 3, 0, 0}, true},
        {"released, state only", {{3, 90, 0.5f}, {2, 0, 0}}, {0, 3, 0, 0}, false},
        {"double tap answers the flag while held", {{4, 90, 1}, {3, 90, 1}}, {0, 4, 0, 0}, true},
        {"no tap", {{3, 90, 1}}, {0, 4, 0, 0}, false},
        {"pushed past half", {{3, 90, 0.6f}}, {0, 3, 4, 0.5f}, true},
        {"pushed short of half", {{3, 90, 0.4f}}, {0, 3, 4, 0.5f}, false},
        {"at the centre and released: state only", {{2, 0, 0}}, {0, 2, 4, 0.5f}, true},
        {"held at the centre: the amount counts", {{3, 0, 0}}, {0, 3, 4, 0.5f}, false},
        {"multiple of a zero amount", {{3, 0, 0.001f}}, {0, 3, 7, 0}, true},
        {"unknown comparison", {{3, 0, 0.5f}}, {0, 3, 9, 0.5f}, false},
        {"another stick", {{3, 0, 0.5f}}, {5, 3, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Starts from fresh records for every case. A double tap is remembered while the stick
        // stays held, so without this the "no tap" case would still see the tap of the case before
        // it.
        joys.initJoys(1);
        for (const auto& [state, angle, ratio] : c.writes) joys.setJoyState(0, state, angle, ratio);
        EXPECT_EQ(ask(c.cond), c.expected) << c.name;
    }

    KeyStateManager& keys = KeyStateManager::instance();
    keys.resize(10);
    keys.setTouchState(2, 1);
    EXPECT_TRUE(ask(CondKeyStateTest{2, 1}));
    EXPECT_TRUE(ask(CondKeyStateTest{2, 3}));
    EXPECT_FALSE(ask(CondKeyStateTest{2, 0}));
    EXPECT_TRUE(ask(CondKeyStateTest{3, 0}));
    // Records run from 0 to 9. Key 3, never touched, answers state 0, but a key without a record
    // does not count as untouched.
    EXPECT_FALSE(ask(CondKeyStateTest{10, 0})) << "a key past the records";
    EXPECT_FALSE(ask(CondKeyStateTest{2, 4}));
}

TEST_F(AIConditionTest, DistanceAndContact) {
    // The owner at (0, 100); two members of group 1 at the same distance,
    // one of group 2 nearer.
    GameObject* a = object().at({30, 100}).group(1);
    GameObject* b = object().at({0, 130}).group(1);
    GameObject* c = object().at({10, 100}).group(2);

    EXPECT_TRUE(ask(CondDistanceGameObjectGroup{{1}, 30}));
    EXPECT_EQ(targetOf(machine()), b) << "a tie goes to the later object";
    // Clears the pick by hand, since a search keeps a target that is already set.
    aimAt(machine(), nullptr);
    EXPECT_FALSE(ask(CondDistanceGameObjectGroup{{1}, 29}));
    EXPECT_TRUE(ask(CondDistanceGameObjectGroupEx{6, 30, {1}}));
    EXPECT_EQ(targetOf(machine()), a) << "the first that passes";
    // Object c is only 10 away and would win a fresh search, which shows that the earlier target
    // is kept.
    EXPECT_TRUE(ask(CondDistanceGameObjectGroup{{1, 2}, 30}));
    EXPECT_EQ(targetOf(machine()), a) << "a target chosen earlier in the run stays";
    aimAt(machine(), nullptr);
    // The limit is compared as a square: c is 10 away, so 10 * 10 is not below 10 * 10.
    EXPECT_FALSE(ask(CondDistanceGameObjectGroupEx{5, 10, {2}})) << "100 < 100 fails";
    EXPECT_FALSE(ask(CondDistanceGameObjectGroup{{-1}, 1000})) << "objects in no group are never found";

    world_.hero = c;
    EXPECT_TRUE(ask(CondDistanceGameObjectGroupEx{4, 10, {-1}}));
    EXPECT_EQ(targetOf(machine()), c) << "{-1} is the hero";
    aimAt(machine(), b);
    EXPECT_TRUE(ask(CondDistanceGameObjectGroupEx{4, 10, {-1}}));
    EXPECT_EQ(targetOf(machine()), b) << "the hero does not displace a target chosen earlier in the run";
    world_.hero = nullptr;
    aimAt(machine(), nullptr);
    EXPECT_FALSE(ask(CondDistanceGameObjectGroupEx{4, 10, {-1}}));

    // The target's start position counts, not where it walked to.
    aimAt(machine(), object().at({0, 102}).movedTo({0, 400}));
    // The start position is 2 from the owner's y of 100, and the limit is exclusive: 2 < 3 holds,
    // 2 < 2 does not. The walked-to position would give 300.
    EXPECT_TRUE(ask(CondDistanceInAxisY{3}));
    EXPECT_FALSE(ask(CondDistanceInAxisY{2}));
    aimAt(machine(), nullptr);
    EXPECT_FALSE(ask(CondDistanceInAxisY{1000}));

    // Body boxes: 50 x 80 standing on the map point.
    GameObject* owner = object().at({0, 100});
    object().at({40, 100}).group(3).build();
    GameObject* far = object().at({200, 100}).group(4).hero();
    AIMachineT<AINameContext>& m = owner->getCurAIMachine();
    EXPECT_TRUE(CondCollsionGameObjectGroup{{3}}(m, m.context));
    EXPECT_FALSE(CondCollsionGameObjectGroup{{4}}(m, m.context));
    EXPECT_FALSE(CondCollsionGameObjectGroup{{-1}}(m, m.context)) << "the hero is the group 4 object";
    // Boxes 50 wide centred on x = 0 and x = 49 still overlap by 1.
    moveTo(far, {49, 100});
    EXPECT_TRUE(CondCollsionGameObjectGroup{{-1}}(m, m.context));
}

TEST_F(AIConditionTest, PropertiesAndGoods) {
    owner_->setObjPropertyValue(0, 29);
    owner_->setObjPropertyValue(1, 99);
    // The share is cut to a whole number: 99 * 30 / 100 = 29.7 becomes 29, and 29 < 29 fails. Kept
    // as a fraction, it would hold.
    EXPECT_FALSE(ask(CondObjectPropertyPercentDetermine{0, 1, 5, 30})) << "30 % of 99 is 29";
    EXPECT_TRUE(ask(CondObjectPropertyPercentDetermine{0, 1, 6, 30}));
    owner_->changeObjProperty(0, -1);
    EXPECT_TRUE(ask(CondObjectPropertyPercentDetermine{0, 1, 5, 30}));
    EXPECT_FALSE(ask(CondObjectPropertyPercentDetermine{0, 1, 7, 30})) << "no multiple test here";
    EXPECT_TRUE(ask(CondObjectPropertyDetermine{1, 1, 99}));
    EXPECT_TRUE(ask(CondObjectPropertyDetermine{7, 1, -1})) << "an absent property reads -1";

    EXPECT_FALSE(ask(CondCheckNearestGoodByDistance{100}));
    object().at({60, 100}).noAnimation().goods().build();
    // The item lies 60 from the owner and the limit is exclusive, so 61 finds it and 60 does not.
    EXPECT_TRUE(ask(CondCheckNearestGoodByDistance{61}));
    EXPECT_FALSE(ask(CondCheckNearestGoodByDistance{60}));

    SceneObject* fighter = object(SceneObject::create()).at({60, 100}).noAnimation().category(GameObject::kCategoryScene).unlisted();
    AIMachineT<AINameContext>& m = fighter->getCurAIMachine();
    EXPECT_TRUE(CondCheckNearestGoodByDistance{10}(m, m.context));
    // The fighter stands right on the item, so only the cooldown can turn the answer to false.
    fighter->setPickupCooldown(100);
    EXPECT_FALSE(CondCheckNearestGoodByDistance{10}(m, m.context)) << "the full-bag pause";
}

}  // namespace
}  // namespace tw::test

/*
 * Runs AI actions one by one on objects in a test world and checks the step, facing, opacity or
 * context data that results. An action is called with an object's machine and context; a moving
 * action only asks for a step, which the fixture takes afterwards as a frame would. Some actions
 * keep counters or choices in their own fields, so repeated runs must use the same instance. The
 * last two tests build actions and conditions from records through the registry, with unknown ids,
 * missing keys and short records among them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Random.h"
#include "game/Component/AI/AICondActionCreater.h"
#include "game/Game/AI/AIAction.h"
#include "game/Game/AI/AICondition.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {
namespace {

using namespace tw::action;
using Creater = AICondActionCreater<AINameContext>;

// An object that records what the attack and skill actions ask of it.
class Fighter : public GameObject {
public:
    static Fighter* create() {
        return engine::createWith<Fighter>([](Fighter* f) { return f->init(); });
    }
    bool isInAttackDepth(GameObject*) override { return true; }
    // The false answer does not keep hits away: in the attack test an object still lands in hit.
    // touched lists whom the action asked about, hit whom it let the key frame act on.
    bool isAttackHitTo(GameObject* target) override {
        touched.push_back(target);
        return false;
    }
    void doKeyFrameLogicTo(GameObject* target) override { hit.push_back(target); }
    bool useSkillBySlot(int32_t slot) override {
        slots.push_back(slot);
        // Slot 3 is the one skill that works, so a test can see both outcomes by choosing the
        // slot.
        return slot == 3;
    }
    std::vector<GameObject*> touched, hit;
    std::vector<int32_t> slots;

protected:
    friend struct engine::Creator;
    Fighter() = default;
};

class AIActionTest : public ObjectTest {
protected:
    static constexpr engine::Vec2 kHome{1000, 300};
    AIActionTest() { owner_ = object().at(kHome); }
    // The action comes by reference because its fields carry state from run to run; a null who
    // means owner_.
    template <typename A>
    Ret act(A& a, GameObject* who = nullptr) {
        GameObject::Machine& m = (who ? who : owner_)->getCurAIMachine();
        return a(m, m.context);
    }
    // Runs the action once and takes the step it asked for, as a frame does;
    // answers the step.
    template <typename A>
    engine::Vec2 stepBy(A& a, GameObject* who = nullptr) {
        GameObject* o = who ? who : owner_;
        o->resetMoveDelta();
        act(a, o);
        return takeStep(o);
    }
    template <typename A>
    void walk(A& a, int n) {
        for (int i = 0; i < n; ++i) stepBy(a);
    }
    GameObject* owner_ = nullptr;
};

TEST_F(AIActionTest, JoystickMovesAndFacing) {
    JoyStateManager& joys = JoyStateManager::instance();
    joys.initJoys(1);
    // Property 16 is the object's own speed, and a tenth of it is the step length: 80 gives 8, and
    // 8 * sin 45 = 5.66 is cut to 5. ActionMoveGameObjectByJoy falls back on it when its own speed
    // is 0; with 100 the length is 10 and 7.07 is cut to 7.
    owner_->setObjPropertyValue(16, 80);
    struct Case {
        const char* name;
        int kind;  // 4 quick, 5 slow, 18 by speed, 6 facing only
        // 3 stands for a held stick, 2 for a released one.
        int32_t state;
        float angle;
        int32_t speed;
        // Map y grows downwards and angle 0 points up, so the step goes along (sin, -cos) of the
        // angle.
        engine::Vec2 step;
        bool left;
    } cases[] = {
        {"quick 45", 4, 3, 45, 0, {5, -5}, false},
        {"slow 45", 5, 3, 45, 0, {2, -2}, false},
        {"by speed 100 at 45", 18, 3, 45, 100, {7, -7}, false},
        {"own speed 80 at 45", 18, 3, 45, 0, {5, -5}, false},
        // Radians in single precision leave sin 90 and cos 180 a hair
        // short of 1: trunc(8 x 0.99999999) = 7.
        {"quick left", 4, 3, -90, 0, {-7, 0}, true},
        {"quick down, 180 faces right", 4, 3, 180, 0, {0, 7}, false},
        {"180.5 faces left", 4, 3, 180.5f, 0, {0, 7}, true},
        {"facing while held", 6, 3, -90, 0, {0, 0}, true},
        {"released: facing kept", 6, 2, 90, 0, {0, 0}, true},
        {"quick moves even when released", 4, 2, 90, 0, {7, 0}, false},
    };
    // The rows run in order on the same owner and its facing carries over: "released: facing kept"
    // expects left only because the row before it turned the owner left.
    for (const Case& c : cases) {
        joys.setJoyState(0, c.state, c.angle, 0.5f);
        engine::Vec2 step;
        if (c.kind == 4) {
            ActionQuickMoveGameObjectByJoy a{0};
            step = stepBy(a);
        } else if (c.kind == 5) {
            ActionSlowMoveGameObjectByJoy a{0};
            step = stepBy(a);
        } else if (c.kind == 18) {
            ActionMoveGameObjectByJoy a{0, c.speed};
            step = stepBy(a);
        } else {
            ActionChangeGameObjectDirByJoy a{0};
            step = stepBy(a);
        }
        EXPECT_EQ(step, c.step) << c.name;
        EXPECT_EQ(facesLeft(owner_), c.left) << c.name;
    }
}

TEST_F(AIActionTest, PatrolPeriodAndReturn) {
    engine::RandomHelper::seed(3);
    // The third field, 1, starts the patrol as returning; the first run finds the object at home,
    // clears the flag and does not move. The last two fields are the run counter and the
    // direction.
    ActionPatrol patrol{10, 100, 1, 0, 0};
    walk(patrol, 1);
    EXPECT_EQ(patrol.returning, 0) << "the first run finds the object at home";
    EXPECT_EQ(mapPointOf(owner_), kHome);
    for (int i = 0; i < 6; ++i) {
        walk(patrol, 1);
        EXPECT_EQ(patrol.direction, 0) << "run " << i;
    }
    EXPECT_EQ(mapPointOf(owner_), kHome + engine::Vec2(60, 0)) << "six runs to the right";
    const int counter = patrol.counter;
    walk(patrol, 1);
    EXPECT_EQ(counter, 6);
    EXPECT_EQ(patrol.counter, 0) << "the seventh run draws a direction";
    EXPECT_GE(patrol.direction, 1);
    EXPECT_LE(patrol.direction, 8);

    // Pushed beyond the range: back at full speed on both axes until both
    // distances are under half the range.
    moveTo(owner_, kHome + engine::Vec2(150, 60));
    std::vector<engine::Vec2> steps;
    // The first run sets returning, so the loop has to be let in once while it is still 0. The
    // limit of 30 ends the loop if the object does not get home.
    for (int i = 0; i < 30 && (i == 0 || patrol.returning); ++i) steps.push_back(stepBy(patrol));
    EXPECT_EQ(steps.front(), engine::Vec2(-10, -10));
    EXPECT_TRUE(facesLeft(owner_));
    EXPECT_EQ(patrol.returning, 0);
    EXPECT_LT(std::abs(mapPointOf(owner_).x - kHome.x), 50);
    EXPECT_LT(std::abs(mapPointOf(owner_).y - kHome.y), 50);

    ActionPatrol still{10, 100, 0, 0, 8};
    moveTo(owner_, kHome);
    // Five runs stay short of the seventh, which would draw a new direction.
    walk(still, 5);
    EXPECT_EQ(mapPointOf(owner_), kHome) << "direction 8 stands still";
}

TEST_F(AIActionTest, FadeSteps) {
    GameObject* o = object().at({0, 0});
    ActionSetPlayerOpacity fade{10, 0, 0};
    // Ten frames from 255 come to 26 a run: 229, 203 and on to 21. The tenth run stops at 0, where
    // 21 - 26 would be -5, and two more runs show that it stays there.
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i) {
        act(fade, o);
        seen.push_back(o->getAniPlayer()->getOpacity());
    }
    EXPECT_EQ(seen, (std::vector<int>{229, 203, 177, 151, 125, 99, 73, 47, 21, 0, 0, 0}));
    EXPECT_EQ(fade.step, 0) << "reaching the opacity resets the step";
    ActionSetPlayerOpacity never{0, 100, 0};
    act(never, o);
    EXPECT_EQ(o->getAniPlayer()->getOpacity(), 0) << "zero frames never change it";
}

// For a mode other than 0, its size is the distance from the hero and its sign the side, positive
// for behind. A wall behind the hero sends the owner in front; with both sides blocked it stops
// one pixel short of the farther wall, so walls at 950 and 1040 give 951.
TEST_F(AIActionTest, FlashNextToTheHero) {
    object().at(kHome).hero().build();  // facing right
    struct Case {
        const char* name;
        int32_t mode;
        std::vector<float> walls;
        bool lock;
        float x;
        bool left;
    } cases[] = {
        {"behind the hero", 100, {}, false, 900, false},
        {"a wall behind: in front", 100, {950}, false, 1100, true},
        {"walls both ways: the farther wall", 100, {950, 1040}, false, 951, false},
        {"negative mode: in front", -100, {}, false, 1100, true},
        {"clamped into the lock", 100, {}, true, 1000, false},
    };
    for (const Case& c : cases) {
        world_.wallsX = c.walls;
        world_.lockMode = c.lock ? 3 : 0;
        // The lock's left edge is at 1000, so the place behind the hero, 900, is pulled in to it.
        world_.lockRect = engine::Rect(1000, 0, 1280, 720);
        ActionGameObjectFlash flash{300, c.mode};
        act(flash);
        EXPECT_EQ(mapPointOf(owner_), engine::Vec2(c.x, 300)) << c.name;
        EXPECT_EQ(facesLeft(owner_), c.left) << c.name;
    }
    // Behind a hero facing left is to its right.
    world_.lockMode = 0;
    world_.wallsX.clear();
    object().at(kHome).facingLeft().hero().build();
    ActionGameObjectFlash behind{300, 100};
    act(behind);
    EXPECT_EQ(mapPointOf(owner_), engine::Vec2(1100, 300));
    EXPECT_TRUE(facesLeft(owner_));

    // Mode 0: a free place within the range, inside the walls and the lock.
    engine::RandomHelper::seed(5);
    // The wall at 900 makes 901 the lowest x, the lock's right edge makes 1150 the highest, and
    // the wall at 350 caps y at 349. Fifty draws from a fixed seed try this repeatably.
    world_.wallsX = {900};
    world_.wallsY = {350};
    world_.lockMode = 1;
    world_.lockRect = engine::Rect(0, 0, 1150, 720);
    for (int i = 0; i < 50; ++i) {
        ActionGameObjectFlash flash{300, 0};
        act(flash);
        const engine::Vec2 p = mapPointOf(owner_);
        EXPECT_GE(p.x, 901);
        EXPECT_LE(p.x, 1150);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 349);
    }
}

TEST_F(AIActionTest, WalkToAPointAndAbsentData) {
    datafmt::AIBlockSpec walk;
    // Speed 10 towards (1300, 300). From x 1000 that takes 30 frames, so the 40 run below leave
    // some to spare.
    walk.actions = {datafmt::AIActionSpec{11, {I(10), I(1300), I(300)}}};
    loadAI(aiFile({{"walk", {walk}}, {"stand", {}}}));
    // Ticking on its own: every frame runs its machine and takes its step.
    GameObject* walker = object().at(kHome).shown().ai(0);
    GameObject::Machine& m = walker->getCurAIMachine();

    // Without "moveToPos" the record's point is the target.
    for (int frames = 0; frames < 40; ++frames) walker->doLogic();
    EXPECT_NEAR(mapPointOf(walker).x, 1300, 1e-3) << "the last step covers the rest";
    EXPECT_EQ(mapPointOf(walker).y, 300);
    EXPECT_EQ(m.getCurGroupName(), "walk") << "no datum: no arrival change";
    EXPECT_FALSE(facesLeft(walker));

    // The target is packed into one int, x in the upper 16 bits and y in the lower, and it takes
    // precedence over the record's point.
    setDatum(m, "moveToPos", (1000 << 16) | 200);
    engine::Vec2 before;
    // before is read ahead of each frame, so after the loop it holds the place from which arrival
    // was noticed; the 625 below is 25 squared.
    for (int frames = 0; frames < 100 && m.getCurGroupName() == "walk"; ++frames) {
        before = mapPointOf(walker);
        walker->doLogic();
    }
    EXPECT_EQ(m.getCurGroupName(), "stand");
    EXPECT_LT(before.distanceSquared({1000, 200}), 625.0f) << "arrives within 25 pixels";
    EXPECT_EQ(datum(m, "moveToPos"), -1);
    EXPECT_TRUE(facesLeft(walker));

    m.changeGroup("walk");
    world_.scriptPaused = true;
    // (5, 5) is far away, so the change to "stand" comes from the pause and not from arriving. The
    // datum is cleared all the same, which keeps a later walk from picking up this target.
    setDatum(m, "moveToPos", (5 << 16) | 5);
    before = mapPointOf(walker);
    walker->doLogic();
    EXPECT_EQ(mapPointOf(walker), before);
    EXPECT_EQ(m.getCurGroupName(), "stand");
    EXPECT_EQ(datum(m, "moveToPos"), -1);

    Fighter* f = Fighter::create();
    ActionSkill skill;
    EXPECT_EQ(act(skill, f), AIMachine::kContinue) << "no skill without the datum";
    EXPECT_TRUE(f->slots.empty());
    // Fighter accepts slot 3, which gives Return, and refuses slot 4, which gives kContinue. The
    // call without the datum asked for no slot at all.
    setDatum(f->getCurAIMachine(), "skillIndex", 3);
    EXPECT_EQ(act(skill, f), AIMachine::Return);
    setDatum(f->getCurAIMachine(), "skillIndex", 4);
    EXPECT_EQ(act(skill, f), AIMachine::kContinue);
    EXPECT_EQ(f->slots, (std::vector<int32_t>{3, 4}));
}

TEST_F(AIActionTest, ContextStateAndGroups) {
    GameObject::Machine& m = owner_->getCurAIMachine();
    // The middle field chooses between adding, 1, and setting, 0: n goes 0 + 5, then 5 + 5, then 2
    // whatever was there.
    ActionSetGameDataInContextEx add{"n", 1, 5}, set{"n", 0, 2};
    act(add);
    EXPECT_EQ(datum(m, "n"), 5) << "absent: 0 first";
    act(add);
    EXPECT_EQ(datum(m, "n"), 10);
    act(set);
    EXPECT_EQ(datum(m, "n"), 2);
    ActionSetGameDataInContext plain{"p", 7};
    act(plain);
    EXPECT_EQ(datum(m, "p"), 7);

    // The new group is where the target searches find it.
    GameObject* seeker = object().at(kHome);
    GameObject::Machine& sm = seeker->getCurAIMachine();
    // The seeker stands on the owner's spot, so the distance passes and only the group decides.
    // When the condition holds it also stores the object it found as the target.
    EXPECT_FALSE((cond::CondDistanceGameObjectGroup{{4}, 10}(sm, sm.context)));
    ActionSetGameObjectGroupID group{4};
    act(group);
    EXPECT_TRUE((cond::CondDistanceGameObjectGroup{{4}, 10}(sm, sm.context)));
    EXPECT_EQ(targetOf(sm), owner_);
    ActionChangeActorProperty property{5, 1234};
    act(property);
    EXPECT_EQ(owner_->getObjPropertyValue(5), 1234);

    // A script's hiding outlasts the visible bit: the next frame that would
    // show the object leaves it hidden.
    struct StateCase {
        int32_t state;
        bool frozen, visible, hidden;
    } states[] = {{0, true, true, false}, {1, false, false, false}, {2, false, false, true},
                  {3, true, false, false}, {4, false, true, false}};
    for (const StateCase& s : states) {
        GameObject* o = object().at({0, 0}).shown();
        o->doLogic();
        ActionSetGameObjectState a{s.state};
        act(a, o);
        EXPECT_EQ(o->hasStateFlags(GameObject::kFrozenFlag), s.frozen) << s.state;
        EXPECT_EQ(o->isVisible(), s.visible) << s.state;
        // Setting the visible bit and running a frame tries to bring the object back. That works
        // for states 1 and 3 but not for the hiding of state 2.
        o->addStateFlags(GameObject::kVisibleFlag);
        o->doLogic();
        EXPECT_EQ(o->isVisible(), !s.hidden) << s.state;
    }
}

TEST_F(AIActionTest, ChaseFleeAndAttack) {
    engine::RandomHelper::seed(11);
    // The owner is in group 1 for the attack below.
    Fighter* owner = object(Fighter::create()).at({100, 300}).group(1);
    GameObject* target = object().at({300, 320}).group(1);
    GameObject::Machine& m = owner->getCurAIMachine();
    // Every move starts from the same place.
    auto chase = [&](ActionMoveGameObjectByCondDistanceGameObjectGroup& a) {
        moveTo(owner, {100, 300});
        return stepBy(a, owner);
    };
    ActionMoveGameObjectByCondDistanceGameObjectGroup approach{0, 0, 6, -1, 2};
    EXPECT_EQ(chase(approach), engine::Vec2::ZERO) << "no target: nothing";
    aimAt(m, target);
    // The target is 200 to the right and 20 down, yet both axes step by the full speed of 6 and
    // not in proportion to the way left.
    EXPECT_EQ(chase(approach), engine::Vec2(6, 6));
    EXPECT_FALSE(facesLeft(owner));
    moveTo(target, {140, 303});
    // Only 3 are left in y, so the step is cut to that and does not overshoot.
    EXPECT_EQ(chase(approach), engine::Vec2(0, 3)) << "bodies overlapping across: no step sideways";

    // Fleeing: the vertical choice is drawn on the first run in the group
    // and kept after.
    ActionMoveGameObjectByCondDistanceGameObjectGroup flee{1, 1, 4, -1, 2};
    m.context.groupTimer = 1;
    const engine::Vec2 first = chase(flee);
    EXPECT_EQ(first.x, -4);
    EXPECT_TRUE(facesLeft(owner)) << "face 1 turns away";
    // Later timer values must reuse the first choice; a new draw on each run would make the
    // fleeing object jitter up and down.
    for (int i = 2; i < 6; ++i) {
        m.context.groupTimer = i;
        EXPECT_EQ(chase(flee), first);
    }

    // The attack on the first tick of an attack frame: group members in
    // reach, visible, not the owner.
    moveTo(owner, {100, 300});
    // Restarts the animation, so the attack frame is on its first tick.
    owner->getAniPlayer()->setAction(0);
    // The owner faces left: its attack box (-3, 2)-(-1, 4) reaches bodies
    // standing on y 302 to 384.
    GameObject* inReach = object().at({100, 303}).group(1);
    // It shares a spot with inReach, so being invisible is the one thing that rules it out.
    // otherGroup is ruled out by its group alone, and target by its distance.
    GameObject* hidden = object().at({100, 303}).group(1);
    hidden->setVisible(false);
    GameObject* otherGroup = object().at({100, 303}).group(2);
    moveTo(target, {900, 300});
    ActionAttackGameObjectByAniAtkSequence attack{{1}};
    attack(m, m.context);
    EXPECT_EQ(owner->hit, (std::vector<GameObject*>{inReach}));
    EXPECT_EQ(owner->touched.size(), 4u) << "every member is touched, the owner too";
    EXPECT_EQ(owner->targetGroups(), (std::vector<GameObjGroupID>{1}));
    (void)otherGroup;
    owner->getAniPlayer()->elapsed_ = 1;
    attack(m, m.context);
    EXPECT_EQ(owner->hit.size(), 1u) << "later ticks of the frame hit nothing";
}

TEST_F(AIActionTest, RegistriesReadThePools) {
    datafmt::AIBlockSpec block;
    // The last values, 1, 50 and 100, come out as 1, 0.5 and 1: the larger ones are read as
    // percent, while 1 already means the whole.
    block.conditions = {cond(6, {I(0), I(3), I(4), I(1)}), cond(6, {I(0), I(3), I(4), I(50)}),
                        cond(6, {I(0), I(3), I(4), I(100)}), cond(4, {I(3)}), cond(4, {I(16)})};
    block.actions = {datafmt::AIActionSpec{1, {L({7, 2}), I(4)}}, datafmt::AIActionSpec{10, {I(3), I(90)}}};
    loadAI(aiFile({{"s", {block}}}));
    const AICondActionBlock& b = AIDataLoader::instance().vecAITypes_[0].states[0].blocks[0];
    // Each callable is kept while its functor is looked at.
    auto joyPercent = [&](size_t i) {
        auto c = Creater::createCond(6, b.conditions[i]);
        return c.target<cond::CondJoyStateTest>()->percent;
    };
    EXPECT_EQ(joyPercent(0), 1.0f) << "1 stays 1";
    EXPECT_EQ(joyPercent(1), 0.5f);
    EXPECT_EQ(joyPercent(2), 1.0f);
    auto flagMask = [&](size_t i) {
        auto c = Creater::createCond(4, b.conditions[i]);
        return c.target<cond::CondAniActionFlagTest>()->mask;
    };
    EXPECT_EQ(flagMask(3), 1u);
    EXPECT_EQ(flagMask(4), 16u);
    auto playCall = Creater::createAction(1, b.actions[0]);
    const auto* play = playCall.target<ActionPlayAniAction>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->actionId, 2) << "the list's second int";
    EXPECT_EQ(play->flags, 8u);
    auto patrolCall = Creater::createAction(10, b.actions[1]);
    const auto* patrol = patrolCall.target<ActionPatrol>();
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->speed, 3);
    EXPECT_EQ(patrol->range, 90);
    // A patrol made from a record starts out returning, which is why its first run looks for home.
    EXPECT_EQ(patrol->returning, 1);

    auto unknown = Creater::createCond(99, AICond());
    EXPECT_NE(unknown.target<cond::CondAlways>(), nullptr) << "unknown ids: the first unit";
    EXPECT_EQ(&Creater::getCondDict(), &Creater::getCondDict());
    EXPECT_EQ(Creater::getCondDict().size(), 17u);
    EXPECT_EQ(Creater::getActionDict().size(), 23u);
    // Each action sits at the index equal to its id, so a new one goes at the end with the next
    // id.
    for (size_t i = 0; i < Creater::getActionDict().size(); ++i) EXPECT_EQ(Creater::getActionDict()[i].id, int32_t(i));
}

TEST_F(AIActionTest, ShortRecordsStopAtSetUp) {
    // The threadsafe style runs the test again in a new process for each death check, so the
    // set-up below is repeated there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    datafmt::AIBlockSpec block;
    block.actions = {datafmt::AIActionSpec{1, {L({7}), I(0)}}};
    datafmt::AIDataFile f = aiFile({{"s", {block}}});
    f.actionTypes[1] = {1, {6, 0}};  // a counted list, so that it can be short
    loadAI(f);
    const AICondActionBlock& b = AIDataLoader::instance().vecAITypes_[0].states[0].blocks[0];
    auto withSlots = [](size_t n) {
        AICond c;
        c.vectorData.assign(n, 0);
        return c;
    };
    auto actionWithSlots = [](size_t n) {
        AIAction a;
        a.vectorData.assign(n, 0);
        return a;
    };
    // One creator of each minimum, patrol and unknown ids included.
    EXPECT_DEATH(Creater::createCond(4, withSlots(0)), "cond.vectorData.size\\(\\) >= 1");
    EXPECT_DEATH(Creater::createCond(5, withSlots(1)), "cond.vectorData.size\\(\\) >= 2");
    EXPECT_DEATH(Creater::createCond(8, withSlots(2)), "cond.vectorData.size\\(\\) >= 3");
    EXPECT_DEATH(Creater::createCond(6, withSlots(3)), "cond.vectorData.size\\(\\) >= 4");
    // The ids end at 22, so 23 is unknown and falls back to an action that needs one slot.
    EXPECT_DEATH(Creater::createAction(23, actionWithSlots(0)), "action.vectorData.size\\(\\) >= 1");
    EXPECT_DEATH(Creater::createAction(10, actionWithSlots(1)), "action.vectorData.size\\(\\) >= 2");
    EXPECT_DEATH(Creater::createAction(22, actionWithSlots(2)), "action.vectorData.size\\(\\) >= 3");
    // The record has its slots here; it is the list {7} that is short, since the action id is read
    // from the list's second int.
    EXPECT_DEATH(Creater::createAction(1, b.actions[0]), "list.size\\(\\) >= 2");
    // The frame count of a timer test must be in the pool.
    AICond missingKey = withSlots(2);
    // A slot holds a key into a value pool, and 12345 is not among the keys. The timer creator
    // insists on finding it, while the random one takes the missing value as 0.
    missingKey.vectorData[1] = 12345;
    EXPECT_DEATH(Creater::createCond(2, missingKey), "it != ints.end\\(\\)");
    // A key missing elsewhere reads as an empty value.
    auto random = Creater::createCond(5, missingKey);
    EXPECT_EQ(random.target<cond::CondRandomValueTest>()->range, 0);
}

}  // namespace
}  // namespace tw::test

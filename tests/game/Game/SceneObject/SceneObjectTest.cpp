#include <gtest/gtest.h>

#include "game/Game/SceneObject/SceneObject.h"
#include "tests/game/Game/SceneObject/FighterTestSupport.h"

namespace tw::test {
namespace {

class SceneObjectTest : public ObjectTest {};

// The soul companion's merged machine and form take over and give back.
TEST_F(SceneObjectTest, SwitchingToTheMergedMachineAndBack) {
    datafmt::AIDataFile f = aiFile({{"walk", {}}, {"stand", {}}});
    datafmt::AITypeSpec merged;
    merged.name = "merged";
    merged.states = {{"claw", {}}};
    f.types.push_back(merged);
    loadAI(f);
    SceneObject* o = object(SceneObject::create()).at({0, 0}).ai(0);
    auto onMerged = [&] { return &o->getCurAIMachine() == &o->getAIMachine(1); };

    o->switchAIMachine(1);
    EXPECT_FALSE(onMerged()) << "no companion: nothing changes";
    EXPECT_EQ(o->getCurAIMachine().getCurGroupName(), "walk");

    world_.soul = true;
    world_.soulAI = 1;
    world_.soulAnimation = 0;
    world_.soulAction = 1;
    o->switchAIMachine(1);
    EXPECT_EQ(o->getAIMachine(0).getCurGroupName(), "stand") << "the own machine rests in \"stand\"";
    EXPECT_TRUE(onMerged());
    EXPECT_EQ(o->getCurAIMachine().getCurGroupName(), "claw");
    EXPECT_EQ(o->getAniPlayer()->curAction(), 1) << "the merged form";

    o->getCurAIMachine().context.runCounter = 7;
    o->switchAIMachine(0);
    EXPECT_FALSE(onMerged());
    EXPECT_EQ(o->getAniPlayer()->curAction(), 0) << "its own form again";
    o->switchAIMachine(1);
    EXPECT_EQ(o->getCurAIMachine().context.runCounter, 7) << "the merged machine is built once";
}

class FighterTickTest : public FighterTest {
protected:
    FighterTickTest() { loadFighterAI(); }
};

// Where a fighter's step takes it, by map edge, camera lock and the time
// factor (the map's collision takes the whole step).
TEST_F(FighterTickTest, ScreenPositionGates) {
    struct Case {
        const char* name;
        float bodyLeft;  // where the body's left edge stands
        float dx;
        int lockMode;
        float scale;
        float moved;
    } cases[] = {
        {"free", 400, -10, 0, 1, -10},
        {"left edge, moving left", 5, -10, 0, 1, 0},
        {"left edge, standing", 0.5f, 0, 0, 1, 0},
        {"left edge, moving right", 0.5f, 10, 0, 1, 10},
        {"lock's left edge", 105, -10, 1, 1, 0},
        {"inside the lock", 200, -10, 1, 1, -10},
        {"time factor 0.5", 400, -10, 0, 0.5f, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = fighter(kMonster, FighterTestData::kGrunt, {400, 500}, 0);
        const engine::Rect b = o->getBodyBox();
        moveTo(o, {400 - b.origin.x + c.bodyLeft, 500});
        world_.lockMode = c.lockMode;
        world_.lockRect = engine::Rect(100, 0, 1000, 720);
        world_.moveScale = c.scale;
        requestMove(o, {c.dx, 0});
        EXPECT_FLOAT_EQ(takeStep(o).x, c.moved);
    }
}

// The shadow is as wide as the body on the ground, half at 250 points up
// while launched and a dot from 500 on.
TEST_F(FighterTickTest, ShadowScaleByHeight) {
    SceneObject* o = fighter(kMonster, FighterTestData::kGrunt, {400, 500}, 0);
    o->updateShadow();
    ASSERT_NE(o->shadow_, nullptr);
    const float w = o->getBodyBox().size.width;
    ASSERT_GT(w, 0);
    o->isFloating_ = true;
    const std::pair<float, float> cases[] = {{0, w / 74}, {-250, w * 0.5f / 74}, {-500, 0.01f}, {-700, 0.01f}};
    for (auto [h, scale] : cases) {
        o->heightOffset_ = h;
        o->updateShadow();
        EXPECT_FLOAT_EQ(o->shadow_->getScaleX(), scale) << "height " << h;
    }
}

// An invisible fighter runs only the base steps (its triggers are tested);
// a frozen one keeps its buffers and place but runs no AI and no flight.
TEST_F(FighterTickTest, InvisibleAndFrozenFightersRunPartOfTheTick) {
    SceneObject* o = fighter(kMonster, FighterTestData::kGrunt, {400, 500}, 0);
    o->addBuffer(SceneObject::loadSpecialData(FighterTestData::kStun), 0);
    o->setObjPropertyValue(SceneObject::kShown, 0);
    o->doLogic();
    EXPECT_FALSE(o->isVisible()) << "key 27 at 0 keeps it invisible";
    EXPECT_EQ(world_.triggerRuns.size(), 1u);
    EXPECT_EQ(o->getBufferData(special::kStun).remainFrames_, 20) << "no buffer step";

    o->setObjPropertyValue(SceneObject::kShown, 1);
    o->addStateFlags(GameObject::kFrozenFlag);
    o->launch(true, -10, 0);
    const int runs = o->getCurAIMachine().context.runCounter;
    o->doLogic();
    EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(o->getBufferData(special::kStun).remainFrames_, 19) << "buffers tick";
    EXPECT_EQ(o->heightOffset_, 0) << "no flight";
    EXPECT_EQ(o->getCurAIMachine().context.runCounter, runs) << "no AI";

    o->removeStateFlags(GameObject::kFrozenFlag);
    o->doLogic();
    EXPECT_FLOAT_EQ(o->heightOffset_, -17);
    EXPECT_EQ(o->getCurAIMachine().context.runCounter, runs + 1);
    o->addBuffer(SceneObject::loadSpecialData(FighterTestData::kFreeze), 0);
    o->doLogic();
    EXPECT_EQ(o->getCurAIMachine().context.runCounter, runs + 1) << "a freeze stops the AI";
}

}  // namespace
}  // namespace tw::test

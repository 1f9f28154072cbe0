#include <gtest/gtest.h>

#include "game/Game/SceneObject/SceneObject.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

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
    SceneObject* o = SceneObject::create();
    o->animationID_ = 0;
    o->actionID_ = 0;
    o->initAfterCreate();
    o->initAIByID(0);
    o->getCurAIMachine().setFirstGroup();
    manager().addObject(o);

    o->switchAIMachine(1);
    EXPECT_EQ(o->curAIMachine_, 0) << "no companion: nothing changes";
    EXPECT_EQ(o->getCurAIMachine().getCurGroupName(), "walk");

    world_.soul = true;
    world_.soulAI = 1;
    world_.soulAnimation = 0;
    world_.soulAction = 1;
    o->switchAIMachine(1);
    EXPECT_EQ(o->getAIMachine(0).getCurGroupName(), "stand") << "the own machine rests in \"stand\"";
    EXPECT_EQ(o->curAIMachine_, 1);
    EXPECT_EQ(o->getCurAIMachine().getCurGroupName(), "claw");
    EXPECT_EQ(o->getAniPlayer()->curAction(), 1) << "the merged form";

    o->getCurAIMachine().context.runCounter = 7;
    o->switchAIMachine(0);
    EXPECT_EQ(o->curAIMachine_, 0);
    EXPECT_EQ(o->getAniPlayer()->curAction(), 0) << "its own form again";
    o->switchAIMachine(1);
    EXPECT_EQ(o->getCurAIMachine().context.runCounter, 7) << "the merged machine is built once";
}

}  // namespace
}  // namespace tw::test

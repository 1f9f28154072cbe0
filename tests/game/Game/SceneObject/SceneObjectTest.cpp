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

}  // namespace
}  // namespace tw::test

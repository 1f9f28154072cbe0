/*
 * Checks that an object the manager builds from level tables as a NetObject starts in the AI group
 * found only in the fixture's last AI type, shows one id label, and packs each target position
 * into a single AI datum.
 */
#include <gtest/gtest.h>

#include "engine/label/Label.h"
#include "game/Game/SceneObject/NetObject.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {
namespace {

class NetObjectTest : public ObjectTest {
protected:
    NetObjectTest() {
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        // 36 AI types; only type 35 has the group "walk".
        datafmt::AIDataFile f;
        declareAITypes(f);
        // Types are numbered by position, so any index but 35 would start in "other" and fail the
        // group check.
        for (int t = 0; t < 36; ++t) {
            datafmt::AITypeSpec type;
            type.name = "t" + std::to_string(t);
            type.states = {{t == 35 ? "walk" : "other", {}}};
            f.types.push_back(type);
        }
        loadAI(f);
    }
};

TEST_F(NetObjectTest, StartsWalkingUnderItsOwnAIWithItsUserIDShown) {
    // Actor type 0 names AI 4 and is a hero kind; type 1 an enemy kind.
    LevelData level({{0, 110, 3}, {0, 110, 4}}, {actorWords(0, {123, 45}), actorWords(1, {10, 20})});
    // The level tables must be filled before this call, which builds the objects from them.
    manager().createLevelObjects();
    auto* net = dynamic_cast<NetObject*>(manager().getLevelObject(0));
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->getCurAIMachine().getCurGroupName(), "walk") << "AI type 35's first group";
    EXPECT_FALSE(net->isHero()) << "whatever its actor type";
    EXPECT_TRUE(dynamic_cast<NetObject*>(manager().getLevelObject(1))->isEnemy()) << "as any scene object";
    EXPECT_EQ(net->objCategory(), GameObject::kCategoryBase);
    EXPECT_EQ(net->getObjPropertyValue(0), 300000);
    EXPECT_EQ(net->getObjPropertyValue(1), 300000);
    // Spawn x goes in the high 16 bits and y in the low: 123 * 65536 + 45 = 8060973.
    EXPECT_EQ(datum(net->getCurAIMachine(), "moveToPos"), (123 << 16) | 45) << "the target is where it stands";

    // The id it shows: one label among its children.
    auto labels = [&] {
        // Scans the children afresh on each call, so a second label added later would be counted.
        std::vector<engine::Label*> found;
        for (engine::Node* child : net->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) found.push_back(label);
        return found;
    };
    ASSERT_EQ(labels().size(), 1u);
    EXPECT_EQ(labels()[0]->getString(), "0");
    EXPECT_EQ(labels()[0]->getPosition(), engine::Vec2(0, 100));
    net->initNetUserIDShow();
    EXPECT_EQ(labels().size(), 1u) << "made once";

    // Fractions are cut toward zero before packing: -1.9 becomes -1, giving 0xFFFF0003, where
    // rounding down would give 0xFFFE0003. With y = -1 every bit is set, so the x of 2 is lost.
    struct Case {
        engine::Vec2 p;
        int32_t stored;
    } cases[] = {
        {{123.7f, 45.2f}, (123 << 16) + 45},
        {{0, 0}, 0},
        {{2, -1}, -1},  // the y is not masked: a negative y reads as "no target"
        {{-1.9f, 3}, static_cast<int32_t>(0xFFFF0003u)},
    };
    for (const Case& c : cases) {
        net->setTargetPos(c.p);
        EXPECT_EQ(datum(net->getCurAIMachine(), "moveToPos"), c.stored) << c.p.x << ", " << c.p.y;
        // The object's own copy keeps the fractions and signs that the packed datum loses.
        EXPECT_EQ(net->targetPos_, c.p);
    }
}

}  // namespace
}  // namespace tw::test

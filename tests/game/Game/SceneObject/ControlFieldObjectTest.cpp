/*
 * Drives control fields tick by tick through small levels and checks what they do to other actors
 * and to the camera state kept in world_. The level objects are created first and the hero is put
 * into world_ before the first doLogic. That first tick links the enemies; a field then locks,
 * waits for its enemy count to reach 0 and releases. Within a test each step starts from the state
 * the last one left, so the steps can't be reordered.
 */
#include <gtest/gtest.h>

#include "game/Game/SceneObject/ControlFieldObject.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {
namespace {

// Actor types: 0 control field, 1 enemy, 2 hero, 3 other object.
const std::vector<ActorTypeSpec> kTypes = {{-1, 101, 0}, {-1, 0, 4}, {-1, 0, 3}, {-1, 0, 0}};

class ControlFieldObjectTest : public ObjectTest {
protected:
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // A wrong index is therefore reported here, but the null still reaches the caller.
    ControlFieldObject* field(uint32_t levelIndex) {
        auto* f = dynamic_cast<ControlFieldObject*>(manager().getLevelObject(levelIndex));
        EXPECT_NE(f, nullptr) << levelIndex;
        return f;
    }
};

// A 4000-wide map: area A (actor 1) spans 3000 to 4500 and locks when the
// hero stands in it; it holds actor 3 back and chains to area B (actor 4),
// which locks as soon as it is in view and has no enemies.
TEST_F(ControlFieldObjectTest, LocksHoldsReleasesAndChains) {
    // An actor's place in this list is its level index, and the words refer to it: 16 is an
    // enemy's field, 18 the actor held back, 23 the next area. Word 15 picks the lock condition (0
    // hero inside, 1 in view) and 17 the camera mode.
    LevelData level(kTypes, {
                                actorWords(2, {100, 300}, {}, {{19, 1}}),
                                actorWords(0, {3500, 300}, {3000, 0, 1500, 720},
                                           {{2, 8}, {15, 0}, {17, 1}, {18, 3}, {23, 4}}),
                                actorWords(1, {3500, 300}, {}, {{16, 1}}),
                                actorWords(3, {3600, 300}),
                                actorWords(0, {200, 300}, {100, 0, 500, 720}, {{15, 1}, {17, 0}}),
                            });
    world_.map = {4000, 720};
    world_.view = {2000, 0, 1280, 720};
    manager().createLevelObjects();
    GameObject* hero = manager().getLevelObject(0);
    GameObject* enemy = manager().getLevelObject(2);
    GameObject* held = manager().getLevelObject(3);
    ControlFieldObject* a = field(1);
    ControlFieldObject* b = field(4);
    world_.hero = hero;
    // Makes sure there is a visible bit for the first tick to take away and for the release to
    // give back.
    held->addStateFlags(GameObject::kVisibleFlag);
    EXPECT_EQ(a->objCategory(), GameObject::kCategoryControlField);
    EXPECT_EQ(a->getAniPlayer(), nullptr);
    EXPECT_EQ(a->aiID(), 101) << "the object type as stored";

    a->doLogic();
    EXPECT_FALSE(a->isVisible()) << "the visible bit is dropped and the field hidden";
    EXPECT_TRUE(held->hasStateFlags(GameObject::kFrozenFlag));
    EXPECT_FALSE(held->hasStateFlags(GameObject::kVisibleFlag));
    EXPECT_TRUE(a->armed_) << "the hero's word 19 names it";
    EXPECT_FALSE(a->isActivated());
    EXPECT_EQ(world_.hint, 1) << "the area lies right of the view";
    EXPECT_EQ(fieldOf(enemy), a);
    EXPECT_EQ(a->enemyCount_, 1);
    EXPECT_EQ(nextAreaOf(a), b);
    EXPECT_EQ(world_.triggerRuns, std::vector<GameObject*>{a});

    moveTo(hero, {3200, 300});
    a->doLogic();
    EXPECT_TRUE(a->isActivated());
    // The area starts at 3000, but a 1280-wide screen must end by 4000, so x becomes 4000 - 1280 =
    // 2720. The width stays 1500.
    EXPECT_EQ(world_.lockRect, engine::Rect(2720, 0, 1500, 720)) << "moved left by one screen from the map's end";
    EXPECT_EQ(world_.lockMode, 1);
    EXPECT_EQ(world_.hint, 2);

    a->decreaseEnemyCount();
    // One enemy is linked, so the first call reaches 0 and this one tries to go below it.
    a->decreaseEnemyCount();
    EXPECT_EQ(a->enemyCount_, 0) << "never below 0";
    world_.summary = true;
    a->doLogic();
    EXPECT_FALSE(a->hiddenByScript()) << "not while the level summary shows";
    world_.summary = false;
    a->doLogic();
    EXPECT_TRUE(a->hiddenByScript());
    EXPECT_EQ(world_.lockMode, 0) << "the camera is let go";
    EXPECT_FALSE(held->hasStateFlags(GameObject::kFrozenFlag));
    EXPECT_TRUE(held->hasStateFlags(GameObject::kVisibleFlag));
    EXPECT_TRUE(b->armed_);

    // B: camera mode 0, no enemies, in view once the view reaches it.
    world_.lockRect = {1, 2, 3, 4};
    // The lock rectangle was just filled with marker values, so a write by B would show even
    // though its mode is 0. The view still spans 2000 to 3280, clear of B's 100 to 600.
    b->doLogic();
    EXPECT_FALSE(b->isActivated());
    EXPECT_EQ(world_.hint, 0) << "the area lies left of the view";
    world_.view = {0, 0, 1280, 720};
    b->doLogic();
    EXPECT_TRUE(b->isActivated());
    EXPECT_TRUE(b->hiddenByScript()) << "no enemies: unlocked on the frame it locked";
    EXPECT_EQ(world_.lockMode, 0);
    EXPECT_EQ(world_.lockRect, engine::Rect(1, 2, 3, 4)) << "camera mode 0 never locks the camera";

    // A frozen field does nothing, not even its script triggers.
    const size_t runs = world_.triggerRuns.size();
    b->addStateFlags(GameObject::kFrozenFlag);
    b->doLogic();
    EXPECT_EQ(world_.triggerRuns.size(), runs);
}

TEST_F(ControlFieldObjectTest, NarrowAreasAreWidenedAndRelinkedEnemiesWarn) {
    LevelData level(kTypes, {
                                actorWords(2, {0, 300}, {}, {{19, 1}}),
                                actorWords(0, {0, 0}, {-100, 50, 500, 300}, {{15, 1}, {17, 2}}),
                                actorWords(1, {0, 0}, {}, {{16, 1}}),
                            });
    world_.map = {4000, 720};
    manager().createLevelObjects();
    world_.hero = manager().getLevelObject(0);
    ControlFieldObject* other = ControlFieldObject::create();
    GameObject* enemy = manager().getLevelObject(2);
    // The link must exist before the field's first tick, since that tick does the linking and only
    // then can find the enemy taken.
    linkToField(enemy, other);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    field(1)->doLogic();
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // From (-100, 50, 500, 300): x is raised to 0, y becomes 0 and the width grows to one screen,
    // while the height stays 300. The linked enemy keeps the count at 1, so the lock still stands
    // after this single tick.
    EXPECT_EQ(world_.lockRect, engine::Rect(0, 0, 1280, 300));
    EXPECT_EQ(world_.lockMode, 2);
    EXPECT_NE(log.find("策划bug:锁定区域宽度不足一屏"), std::string::npos) << log;
    EXPECT_NE(log.find("警告:已关联对象重新链接"), std::string::npos) << log;
    EXPECT_EQ(fieldOf(enemy), field(1));
}

}  // namespace
}  // namespace tw::test

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "tests/game/Game/SceneObject/DropTestSupport.h"

namespace tw::test {
namespace pickuptest {

using PickupTest = DropTest;

struct Reach {
    const char* name;
    std::vector<engine::Vec2> offsets;  // goods around the hero, in list order
    int taken;                          // index, -1 none
    bool flying = false;
};
void PrintTo(const Reach& r, std::ostream* os) { *os << r.name; }

class PickupReachTest : public PickupTest, public testing::WithParamInterface<Reach> {};

// The nearest listed good strictly within the distance; ties keep the
// earlier one; flying goods count like resting ones.
TEST_P(PickupReachTest, TheNearestGoodWithinTheDistanceIsTaken) {
    const Reach& r = GetParam();
    const engine::Vec2 at(500, 500);
    SceneObject* h = hero(at);
    std::vector<GoodObject*> goods;
    for (const engine::Vec2& o : r.offsets) {
        goods.push_back(ground(at + o, make(BaseGood::eSundry, GoodsTestData::kStone)));
        if (r.flying) goods.back()->initFloatingMotion(true, -10, 0, 0);
    }
    h->pickupNearestGood(20);
    std::vector<GameObject*> left(goods.begin(), goods.end());
    if (r.taken >= 0) left.erase(left.begin() + r.taken);
    EXPECT_EQ(manager().getGoodObjects(), left);
    EXPECT_EQ(bagCount(GoodsManager::kItemBag), r.taken >= 0 ? 1 : 0);
    runPosted();
    for (size_t k = 0; k < goods.size(); ++k)
        EXPECT_EQ(goods[k]->getParent() == nullptr, int(k) == r.taken) << "good " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Goods, PickupReachTest,
    testing::Values(Reach{"tieKeepsTheEarlier", {{10, 0}, {0, 10}}, 0},
                    Reach{"nearerLaterWins", {{15, 0}, {-5, 0}}, 1},
                    Reach{"exactlyAtTheDistanceIsOut", {{20, 0}}, -1},
                    Reach{"justInside", {{19.9f, 0}}, 0},
                    Reach{"flyingTakenLikeResting", {{0, 12}}, 0, true},
                    Reach{"nothingAround", {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickupTest, CurrencyGoodsBecomeHeroValues) {
    SceneObject* h = hero({500, 500});
    ground({505, 500}, make(BaseGood::eSundry, GoodsTestData::kCopper, 30));
    h->pickupNearestGood(20);
    EXPECT_EQ(heroCopper(), 30);
    EXPECT_TRUE(manager().getGoodObjects().empty());
}

// A monster carries what it walks over and throws it out again when it dies.
TEST_F(PickupTest, AMonsterCarriesAGoodUntilItDies) {
    SceneObject* m = fighter(kMonster, FighterTestData::kGrunt, {700, 500});
    SceneObject* npc = fighter(kNpc, 0, {700, 500});
    std::shared_ptr<BaseGood> stone = make(BaseGood::eSundry, GoodsTestData::kStone);
    GoodObject* g = ground({705, 500}, stone);
    npc->pickupNearestGood(20);
    EXPECT_EQ(manager().getGoodObjects().size(), 1u) << "nobody else takes goods";
    m->pickupNearestGood(20);
    EXPECT_TRUE(manager().getGoodObjects().empty());
    ASSERT_EQ(m->dropGoods_.size(), 1u);
    EXPECT_EQ(m->dropGoods_[0], stone);
    runPosted();
    EXPECT_EQ(g->getParent(), nullptr);

    m->checkDeathEnd(true);
    runPosted();
    ASSERT_EQ(manager().getGoodObjects().size(), 1u);
    auto* again = dynamic_cast<GoodObject*>(manager().getGoodObjects()[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getLinkedGood(), stone);
    EXPECT_TRUE(again->isFlying());
}

// Two pick-ups in one frame (the hero's and a monster's): the good is out of
// the list at once, so it is taken once; the object goes at the end of the
// step and is freed with its good.
TEST_F(PickupTest, TwoPickUpsInOneFrameTakeTheGoodOnce) {
    SceneObject* h = hero({500, 500});
    SceneObject* m = fighter(kMonster, FighterTestData::kGrunt, {500, 500});
    std::shared_ptr<BaseGood> sword = make(BaseGood::eEquipment, GoodsTestData::kSword);
    ground({505, 500}, sword);
    h->pickupNearestGood(20);
    h->pickupNearestGood(20);
    m->pickupNearestGood(20);
    EXPECT_EQ(bagCount(GoodsManager::kEquipmentBag), 1);
    EXPECT_TRUE(m->dropGoods_.empty());
    runPosted();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(sword.use_count(), 2) << "held by the test and the bag only";
}

// The removal of a good taken in the level's last frame finds no root: it
// says so and leaves the object where it is.
TEST_F(PickupTest, ARemovalWithoutTheLevelRootLeavesTheObject) {
    SceneObject* h = hero({500, 500});
    GoodObject* g = ground({505, 500}, make(BaseGood::eSundry, GoodsTestData::kStone));
    h->pickupNearestGood(20);
    manager().setObjectRoot(nullptr, nullptr);
    testing::internal::CaptureStdout();
    runPosted();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("actorsNode is nullptr"), std::string::npos);
    EXPECT_EQ(g->getParent(), root_);
    EXPECT_TRUE(manager().getGoodObjects().empty());
}

}  // namespace pickuptest
}  // namespace tw::test

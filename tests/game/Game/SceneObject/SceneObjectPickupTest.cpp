#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Game/SceneObject/MapHolder.h"
#include "game/Game/Wiki/UIWiki.h"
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

// The effect texts that entered the level at the end of the step.
std::vector<MapHolder*> textsUnder(engine::Node* root) {
    std::vector<MapHolder*> out;
    for (engine::Node* child : root->getChildren())
        if (auto* h = dynamic_cast<MapHolder*>(child)) out.push_back(h);
    return out;
}

// No room: the good jumps back up, the HUD marks the bag, a line rises over
// the hero and the pick-up pauses; once there is room the same good goes in.
TEST_F(PickupTest, AFullBagThrowsTheGoodBackUntilThereIsRoom) {
    bool marked = false;
    HudHooks hud;
    hud.setPackageVisible = [&](bool v) { marked = v; };
    screenTable().hud.open(root_, hud);
    SceneObject* h = hero({500, 500});
    std::shared_ptr<BaseGood> ring = make(BaseGood::eEquipment, GoodsTestData::kRing);
    ASSERT_EQ(GoodsManager::instance().addGoodToPackage(ring, false), 0);
    ASSERT_EQ(GoodsManager::instance().addGoodToPackage(make(BaseGood::eEquipment, GoodsTestData::kRing), false), 0);
    std::shared_ptr<BaseGood> sword = make(BaseGood::eEquipment, GoodsTestData::kSword);
    GoodObject* g = ground({505, 500}, sword);

    h->pickupNearestGood(20);
    EXPECT_EQ(manager().getGoodObjects(), std::vector<GameObject*>{g}) << "still on the ground";
    EXPECT_TRUE(g->isFlying());
    EXPECT_FLOAT_EQ(g->floatSpeedY_, -8 * 1.7f);
    EXPECT_EQ(h->pickupCooldown(), 100);
    EXPECT_TRUE(marked);
    runPosted();
    const std::vector<MapHolder*> texts = textsUnder(root_);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->mapPosition, h->mapPos());
    ASSERT_EQ(texts[0]->getChildrenCount(), 1);
    engine::Node* line = texts[0]->getChildren().at(0);
    EXPECT_NE(dynamic_cast<UIWiki*>(line), nullptr);
    EXPECT_FLOAT_EQ(line->getPositionY(), 80.0f) << "at the top of the hero's body";
    EXPECT_EQ(line->getNumberOfRunningActions(), 1) << "rising and fading";
    h->doLogic();
    EXPECT_EQ(h->pickupCooldown(), 99) << "counted down by the tick";

    GoodsManager::instance().removeGood(ring);
    h->pickupNearestGood(20);
    EXPECT_TRUE(manager().getGoodObjects().empty());
    EXPECT_EQ(bagCount(GoodsManager::kEquipmentBag), 2);
    screenTable().hud.close(root_);
}

// A hero that is a fighter is told what it picked up.
TEST_F(PickupTest, CopperTakenShowsItsLineOverTheHero) {
    SceneObject* h = hero({500, 500});
    GoodObject* heap = ground({500, 510}, nullptr, 45);
    heap->doLogic();
    EXPECT_EQ(heroCopper(), 45);
    EXPECT_TRUE(textsUnder(root_).empty()) << "the line waits for the end of the step";
    runPosted();
    EXPECT_EQ(heap->getParent(), nullptr);
    runPosted();
    const std::vector<MapHolder*> texts = textsUnder(root_);
    ASSERT_EQ(texts.size(), 1u);
    engine::Node* line = texts[0]->getChildren().at(0);
    EXPECT_FLOAT_EQ(line->getPositionY(), 80.0f);
    EXPECT_EQ(line->getNumberOfRunningActions(), 1);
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
    ASSERT_EQ(m->dropGoods().size(), 1u);
    EXPECT_EQ(m->dropGoods()[0], stone);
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
    EXPECT_TRUE(m->dropGoods().empty());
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

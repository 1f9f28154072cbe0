/*
 * Calls giveKillRewards on monsters set up by hand and checks the experience, healing, copper
 * heaps and goods that come of it. Experience and HP change during the call, while drops are only
 * posted and reach the level when runPosted runs, so the tests collect them through landedDrops
 * afterwards. Victims start with drop chances of 0, and a test raises a chance to 101 when it
 * needs that drop for certain. Boss IDs, the boss drop row and the hero's running experience live
 * in the GameManager, not on the fighters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "tests/game/Game/SceneObject/DropTestSupport.h"

namespace tw::test {
namespace killrewardstest {

// Each call of victim or killer makes a new fighter, which matters because a monster pays out
// once. By default the killer stands 200 to the left of the victim, so drops thrown away from him
// go right.
class KillRewardsTest : public DropTest {
protected:
    // A monster that drops nothing unless told, worth 100 experience at
    // level 10.
    SceneObject* victim(engine::Vec2 at = {600, 500}) {
        SceneObject* m = fighter(kMonster, FighterTestData::kGrunt, at);
        m->setObjPropertyValue(SceneObject::kLevel, 10);
        m->setObjPropertyValue(SceneObject::kExperienceReward, 100);
        m->setObjPropertyValue(SceneObject::kGoodsDropChance, 0);
        m->setObjPropertyValue(SceneObject::kCopperDropChance, 0);
        m->setObjPropertyValue(SceneObject::kCopperAmount, 0);
        m->setObjPropertyValue(SceneObject::kGoodsDropRow, DropTestData::kStoneRow);
        return m;
    }
    SceneObject* killer(int level = 10, engine::Vec2 at = {400, 500}) {
        SceneObject* h = hero(at);
        h->setObjPropertyValue(SceneObject::kLevel, level);
        // Starting from 0 lets a test read the property afterwards as the amount gained.
        h->setObjPropertyValue(SceneObject::kExperience, 0);
        return h;
    }
    static void makeBoss(SceneObject* m) {
        m->setMonsterRank(SceneObject::kRankBoss);
        GameManager::instance().registerBossID(static_cast<int32_t>(m->objDataID().raw()));
    }
    // An ability that always acts.
    static void give(SceneObject* o, ObjectSpecialEffectType type, int value) {
        ObjectSpecialData d;
        d.type_ = type;
        d.chance_ = 101;
        d.value_ = value;
        o->setSpecialData(type, d);
    }
    // The drops that entered the level at the end of the step, and take
    // them away again.
    std::vector<GoodObject*> landedDrops() {
        // The snapshot must be taken before the posted work runs. Drops from an earlier call may
        // still lie there and are left out, so a second call with no new reward gives an empty
        // list even while the first drop is on the ground.
        std::vector<GoodObject*> before = onTheGround();
        runPosted();
        std::vector<GoodObject*> out;
        for (GoodObject* g : onTheGround())
            if (std::find(before.begin(), before.end(), g) == before.end()) out.push_back(g);
        return out;
    }
    void clearGround() {
        for (GoodObject* g : onTheGround()) {
            // The manager forgets the drop first, while the pointer is still good, since leaving
            // the parent may release the object.
            manager().forgetObject(g);
            g->removeFromParent();
        }
    }
    static int heroExperience() { return GameManager::instance().getHeroInfo(heroinfo::kExperience); }
};

// The monster is level 10, so a hero of level 10 or below gets the full 100, and each level above
// cuts it to 60, 40, 20 and then 1. Ability 17 adds its value in percent after that cut: 60 with 7
// percent is 64.2, which gives 64, and 20 gives 21.
TEST_F(KillRewardsTest, ExperienceFallsWithTheLevelGap) {
    struct Case {
        int heroLevel, bonus, gained;
    };
    const Case cases[] = {{9, 0, 100},  {10, 0, 100}, {11, 0, 60}, {12, 0, 40}, {13, 0, 20},
                          {14, 0, 1},   {30, 0, 1},   {11, 7, 64}, {13, 7, 21}, {14, 7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero level " << c.heroLevel << " bonus " << c.bonus);
        SceneObject* h = killer(c.heroLevel);
        if (c.bonus) give(h, 17, c.bonus);
        // The GameManager's total carries over from case to case, unlike the new hero's own
        // property, so only the difference is compared.
        const int before = heroExperience();
        victim()->giveKillRewards(h);
        EXPECT_EQ(h->getObjPropertyValue(SceneObject::kExperience), c.gained);
        EXPECT_EQ(heroExperience() - before, c.gained);
    }
}

TEST_F(KillRewardsTest, RewardsAreGivenOnceAndOnlyToAFighter) {
    SceneObject* h = killer();
    give(h, 18, 25);  // heal on kill
    h->setObjPropertyValue(SceneObject::kHP, 100);
    SceneObject* m = victim();
    m->setObjPropertyValue(SceneObject::kGoodsDropChance, 101);
    m->giveKillRewards(h);
    EXPECT_EQ(h->getObjPropertyValue(SceneObject::kExperience), 100);
    EXPECT_EQ(hp(h), 125);
    EXPECT_EQ(landedDrops().size(), 1u);
    m->giveKillRewards(h);
    EXPECT_EQ(h->getObjPropertyValue(SceneObject::kExperience), 100) << "nothing the second time";
    EXPECT_EQ(hp(h), 125);
    EXPECT_TRUE(landedDrops().empty());

    // Killed by something that is no fighter: nothing, and nothing later.
    SceneObject* other = victim();
    other->setObjPropertyValue(SceneObject::kGoodsDropChance, 101);
    GameObject* trap = object().at({500, 500}).unlisted();
    // This call uses up the monster's reward although the trap gets nothing. The order matters:
    // with the hero first, he would be paid.
    other->giveKillRewards(trap);
    other->giveKillRewards(h);
    EXPECT_EQ(h->getObjPropertyValue(SceneObject::kExperience), 100);
    EXPECT_TRUE(landedDrops().empty());
    // A monster killing a monster gives it no experience.
    SceneObject* third = victim();
    SceneObject* rival = fighter(kMonster);
    rival->setObjPropertyValue(SceneObject::kExperience, 0);
    third->giveKillRewards(rival);
    EXPECT_EQ(rival->getObjPropertyValue(SceneObject::kExperience), 0);
}

struct Heaps {
    const char* name;
    bool boss;
    int amount;
    int action;  // the look by heap size
};
// GoogleTest picks this overload up to show the case by its name instead of dumping the struct's
// bytes.
void PrintTo(const Heaps& h, std::ostream* os) { *os << h.name; }

class CopperHeapsTest : public KillRewardsTest, public testing::WithParamInterface<Heaps> {};

// Over many kills: 10 to 15 heaps for a boss and 1 to 5 otherwise, each of
// total / n with the total within amount / 20 of the amount; the look by
// heap size; thrown up, bosses' both ways, others' away from the killer.
TEST_P(CopperHeapsTest, HeapsShareTheTotalAndLoseTheRemainder) {
    const Heaps& c = GetParam();
    SceneObject* h = killer(10, {400, 500});
    std::set<size_t> counts;
    // Fixed seeds make the run repeatable, and 80 of them are enough for every possible heap count
    // to turn up, which the last check of the test relies on.
    for (uint32_t seed = 0; seed < 80; ++seed) {
        engine::RandomHelper::seed(seed);
        SceneObject* m = victim({600, 500});
        if (c.boss) makeBoss(m);
        m->setObjPropertyValue(SceneObject::kCopperDropChance, 101);
        m->setObjPropertyValue(SceneObject::kCopperAmount, c.amount);
        m->giveKillRewards(h);
        const std::vector<GoodObject*> heaps = landedDrops();
        ASSERT_FALSE(heaps.empty());
        counts.insert(heaps.size());
        const int n = static_cast<int>(heaps.size());
        const int each = heaps[0]->getMoney();
        const int spread = c.amount / 20;
        // Dividing the total by n loses at most n - 1 copper, so that much is allowed back here.
        // For an amount of 2000 the spread is 100; a total of 1950 in 12 heaps gives 162 each,
        // 1944 in all, and 6 are lost.
        EXPECT_GE(each * n + (n - 1), c.amount - spread);
        EXPECT_LE(each * n, c.amount + spread);
        for (GoodObject* heap : heaps) {
            EXPECT_EQ(heap->getMoney(), each);
            EXPECT_EQ(heap->getAniPlayer()->curAction(), c.action);
            EXPECT_TRUE(heap->isFlying());
            EXPECT_EQ(heap->mapPos(), m->mapPos());
            // Dividing by the two factors brings the speeds back to the ranges checked below. A
            // negative vertical speed goes up, and the extra 0.01 in those bounds absorbs float
            // rounding.
            const float up = heap->floatSpeedY_ / 1.7f, side = heap->hitSpeedX_ / 1.5f;
            if (c.boss) {
                EXPECT_GE(up, -20.01f);
                EXPECT_LE(up, -14.99f);
                EXPECT_GE(side, -15.0f);
                EXPECT_LE(side, 15.0f);
            } else {
                EXPECT_GE(up, -14.01f);
                EXPECT_LE(up, -9.99f);
                EXPECT_GE(side, 3.0f) << "away from the killer on its left";
                EXPECT_LE(side, 5.0f);
            }
        }
        EXPECT_TRUE(manager().getGoodObjects().empty()) << "copper is never listed";
        // The pointers in heaps must not be used after this.
        clearGround();
    }
    const std::set<size_t> all = c.boss ? std::set<size_t>{10, 11, 12, 13, 14, 15} : std::set<size_t>{1, 2, 3, 4, 5};
    EXPECT_EQ(counts, all);
}

// The amounts keep every heap within one look whatever the count and spread. For 2000 a heap holds
// 126 to 210, for 8000 it holds 506 to 840 and for 20000 it holds 1266 to 2100. An amount of 0
// still drops heaps, each worth 0, with look 3.
INSTANTIATE_TEST_SUITE_P(Amounts, CopperHeapsTest,
                         testing::Values(Heaps{"small", false, 60, 0}, Heaps{"bossHundreds", true, 2000, 1},
                                         Heaps{"bossFiveHundreds", true, 8000, 2},
                                         Heaps{"bossThousands", true, 20000, 3}, Heaps{"nothing", false, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KillRewardsTest, CopperAndGoodsChancesAddTheKillersAbilities) {
    SceneObject* h = killer(10, {800, 500});
    SceneObject* plain = victim();
    plain->setObjPropertyValue(SceneObject::kCopperAmount, 50);
    plain->giveKillRewards(h);
    EXPECT_TRUE(landedDrops().empty()) << "chances of 0 drop nothing";

    // The monster's own chances stay at 0, so whatever falls now comes from these two abilities of
    // the killer.
    give(h, 19, 101);
    give(h, 20, 101);
    SceneObject* m = victim();
    m->setObjPropertyValue(SceneObject::kCopperAmount, 50);
    m->giveKillRewards(h);
    const std::vector<GoodObject*> drops = landedDrops();
    // One heap at the least and one piece of goods.
    ASSERT_GE(drops.size(), 2u);
    int goods = 0;
    for (GoodObject* d : drops) {
        // A copper heap has no linked good, so this counts the goods alone.
        goods += d->getLinkedGood() != nullptr;
        EXPECT_LT(d->hitSpeedX_, 0) << "the killer stands right of the monster";
    }
    EXPECT_EQ(goods, 1);
    EXPECT_EQ(manager().getGoodObjects().size(), 1u);
}

struct GoodsCase {
    const char* name;
    bool boss;
    int bossRow;
    int goodsRow;
    std::map<std::string, int> names;
};
void PrintTo(const GoodsCase& g, std::ostream* os) { *os << g.name; }

class DropGoodsTest : public KillRewardsTest, public testing::WithParamInterface<GoodsCase> {};

TEST_P(DropGoodsTest, GoodsOfTheRowAndABossRowOnTop) {
    const GoodsCase& c = GetParam();
    // Set in every case, also to -1 for no row, so that a row from an earlier case cannot add
    // drops.
    GameManager::instance().setBossDropRow(c.bossRow);
    SceneObject* h = killer();
    SceneObject* m = victim();
    if (c.boss) makeBoss(m);
    m->setObjPropertyValue(SceneObject::kGoodsDropChance, 101);
    m->setObjPropertyValue(SceneObject::kGoodsDropRow, c.goodsRow);
    m->giveKillRewards(h);
    EXPECT_TRUE(manager().getGoodObjects().empty()) << "added at the end of the step";
    std::map<std::string, int> names;
    for (GoodObject* d : landedDrops()) {
        ASSERT_NE(d->getLinkedGood(), nullptr);
        ++names[d->getLinkedGood()->getName()];
        EXPECT_TRUE(d->isFlying());
        const float up = d->floatSpeedY_ / 1.7f;
        // Only the weakest throw is bounded: at least 14 upward for a boss and 10 for others.
        EXPECT_LE(up, c.boss ? -13.99f : -9.99f);
    }
    EXPECT_EQ(names, c.names);
    // The expected size is the sum of the counts by name, so one stone and two swords make 3.
    EXPECT_EQ(manager().getGoodObjects().size(), size_t(std::max(0, [&] {
                  int n = 0;
                  for (const auto& [k, v] : c.names) n += v;
                  return n;
              }())));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DropGoodsTest,
    testing::Values(GoodsCase{"oneStone", false, -1, DropTestData::kStoneRow, {{"stone", 1}}},
                    GoodsCase{"bossRowOnTop", true, DropTestData::kBossRow, DropTestData::kStoneRow,
                              {{"stone", 1}, {"sword", 2}}},
                    GoodsCase{"bossRowNeedsABoss", false, DropTestData::kBossRow, DropTestData::kStoneRow,
                              {{"stone", 1}}},
                    GoodsCase{"bossWithoutRow", true, -1, DropTestData::kStoneRow, {{"stone", 1}}},
                    GoodsCase{"boundsRaisedToOne", false, -1, DropTestData::kZeroBoundsRow, {{"iron", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The level's last frame: the drops posted then find no root and are freed
// with their grow-in action instead of being kept alive by it.
TEST_F(KillRewardsTest, ADropPostedInTheLastFrameIsFreed) {
    SceneObject* h = killer();
    SceneObject* m = victim();
    std::shared_ptr<BaseGood> sword = make(BaseGood::eEquipment, GoodsTestData::kSword);
    m->createDropGoodTempObj(sword, h);
    // A null good or a null killer must be survived, and the count at the end shows that neither
    // call leaves a holder of the sword behind.
    m->createDropGoodTempObj(nullptr, h);
    m->createDropGoodTempObj(sword, nullptr);
    EXPECT_GT(sword.use_count(), 1) << "shown by a goods object";
    // The root has to go after the drops are posted and before the posted work runs, or they would
    // be added as usual.
    root_->removeFromParent();  // the level ends
    testing::internal::CaptureStdout();
    runPosted();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("not added"), std::string::npos);
    // The autorelease pool can still hold the rejected drops, so it is emptied before the count is
    // read. Only the test's own pointer to the sword may then remain.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(sword.use_count(), 1) << "the goods object is gone";
    EXPECT_TRUE(manager().getGoodObjects().empty());
}

}  // namespace killrewardstest
}  // namespace tw::test

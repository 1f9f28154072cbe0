/*
 * Checks the numbers a fighter ends up with: the hero's from level, worn equipment, gems and set
 * groups, a monster's from its table row, an NPC's fixed ones, and how abilities merge. Equipment
 * is built by way of a saved row, so its values are exact instead of rolled, and is then put into
 * the GameManager singleton. A fighter takes it up only when its properties are refreshed, either
 * as the fixture's helper creates the hero or by a later refreshHeroProperty call. Results are
 * read from the object, from the manager's hero info and from the world's list of fight value
 * changes. Since the manager outlives a test, state set there has to be put back.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/base/Random.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameState/GameManager.h"
#include "tests/game/Game/SceneObject/FighterTestSupport.h"

namespace tw::test {
namespace {

using Good = std::shared_ptr<BaseGood>;

// A piece of the test tables with chosen strengthen grades, rare
// attributes, gems and properties, as a save gives it back.
Good piece(int id, std::vector<int> grades, std::vector<int> rares, std::vector<int> gems,
           std::map<int, int> properties) {
    Good made = createGoodByType(BaseGood::eEquipment, id);
    // The good is saved under id 1 into a database in memory, which yields a complete row in the
    // real save format. Only the chosen entries are then replaced in a copy of that row.
    auto db = std::make_shared<SQLite>();
    EXPECT_EQ(db->openPlain(":memory:"), 0);
    KVStorage2D table(db, "goods");
    made->save(table, 1);
    BaseGood::SavedRow row = table.rows().at(IntCode::encode(1));
    // Drops the grade and rare entries the new good was saved with, so a shorter chosen list
    // leaves no old ones behind. Keys from 0x1000000 up go, while plain property keys and keys
    // that do not decode stay. The iterator moves on by erase's result, as the erased one is no
    // longer valid.
    for (auto it = row.begin(); it != row.end();) {
        int32_t key = 0;
        if (IntCode::decode(it->first, key) && uint32_t(key) >= 0x1000000u) it = row.erase(it);
        else ++it;
    }
    // Grades {2, 3, 3} become the keys 0x1000000, 0x1000001 and 0x1000002 with those values; the
    // rare attributes below do the same from 0x2000000.
    for (size_t i = 0; i < grades.size(); ++i)
        row[IntCode::encode(0x1000000u | uint32_t(i))] = IntCode::encode(uint32_t(grades[i]));
    for (size_t i = 0; i < rares.size(); ++i)
        row[IntCode::encode(0x2000000u | uint32_t(i))] = IntCode::encode(uint32_t(rares[i]));
    // All four gem keys are written, -1 for a place without a gem. A gem passed in through
    // properties is therefore overwritten; use the gems argument.
    for (int g = 0; g < 4; ++g)
        properties[BaseGood::kGem1 + g] = g < int(gems.size()) ? gems[size_t(g)] : -1;
    // Comes last among the writes, so a chosen property replaces the saved one, and properties not
    // named keep the value from the tables.
    for (auto [key, value] : properties) row[IntCode::encode(uint32_t(key))] = IntCode::encode(uint32_t(value));
    return createGoodByType(BaseGood::eEquipment, id, row);
}

class FighterPropertyTest : public FighterTest {
protected:
    // The worn goods are held by the singleton, not by the fixture. Without emptying the six slots
    // the next test's hero would start with this test's equipment.
    ~FighterPropertyTest() override {
        for (int slot = 0; slot < 6; ++slot) game().setHeroEquipment(GameManager::HeroEquipInfo(slot), nullptr);
    }
    static GameManager& game() { return GameManager::instance(); }
    // The slot comes from the good's own detail type, so a second good of the same type replaces
    // the first. This does not touch an existing hero's properties: create the hero afterwards or
    // refresh it.
    static void wear(const Good& good) {
        game().setHeroEquipment(GameManager::HeroEquipInfo(good->getProperty(BaseGood::kDetailType)), good);
    }
    // The blade (slot 0, quality 3): HP 500, vitality 10, MP 30, attack 100,
    // defence 40, power 5, hit 60, dodge 70, critical 250, its own fight
    // value 100, a ruby (HP 100, attack 10, critical 250).
    static Good blade(std::vector<int> grades = {}) {
        return piece(FighterTestData::kFixedBlade, std::move(grades), {}, {FighterTestData::kRuby},
                     {{BaseGood::kFightValue, 100}});
    }
    // The helm (slot 1, quality 2): HP 300, defence 50, critical 100, fight value
    // 50, a sapphire (defence 20, hit 30).
    static Good helm() {
        return piece(FighterTestData::kFixedHelm, {}, {}, {FighterTestData::kSapphire},
                     {{BaseGood::kFightValue, 50}});
    }
    // The armour (slot 2, white): HP 100, defence 10, fight value 30.
    static Good armour() {
        // Every property from kHP to kCritical is first set to 0 to override what the tables gave
        // the piece; only then are HP and defence set. Otherwise table values would slip into the
        // expected sums.
        std::map<int, int> p = {{BaseGood::kFightValue, 30}, {BaseGood::kQuality, 0}};
        for (int k = BaseGood::kHP; k <= BaseGood::kCritical; ++k) p[k] = 0;
        p[BaseGood::kHP] = 100;
        p[BaseGood::kDefence] = 10;
        return piece(FighterTestData::kArmour, {}, {}, {}, p);
    }
};

// The role at level 1 gives HP 320, MP 55, attack 44, defence 22, hit
// 9010, dodge 507, critical 303, power 12, vitality 6: a fight value of
// 11 + 36.666668 + 1.8 + 0.9 + 0.5 + 0.35 + 0.3 + 12.8 = 64.31667 before
// the goods. Two set pieces add their own values (100 + 50) and the first
// set group (maximum HP +100, weight 1: +10); the third adds 30 and the
// second group (attack +20, weight 2: +20).
TEST_F(FighterPropertyTest, EquipmentSetsAndGemsGiveTheFightValueAndMaximumHp) {
    wear(blade());
    wear(helm());
    SceneObject* h = hero();
    // Each sum is role + blade + ruby + helm + sapphire where they have the value: attack 44 + 100
    // + 10 = 154, defence 22 + 40 + 50 + 20 = 132, critical 303 + 250 + 250 + 100 = 903, hit 9010
    // + 60 + 30 = 9100. The 16 in the HP factor is the vitality, 6 + 10.
    const std::pair<int, int> two[] = {
        {SceneObject::kMaxHP, 1328},  // (320 + 500 + 100 + 300 + 100) x (1 + 16 / 2500) = 1328.448
        {SceneObject::kMaxMP, 85},    {SceneObject::kAttack, 154},  {SceneObject::kDefence, 132},
        {SceneObject::kHit, 9100},    {SceneObject::kCritical, 903}, {SceneObject::kDodge, 577},
        {SceneObject::kPower, 17},    {SceneObject::kVitality, 16},  {SceneObject::kMoveSpeed, 60},
        {SceneObject::kLevel, 1},     {SceneObject::kExperienceThreshold, 153}};
    for (auto [key, value] : two) EXPECT_EQ(h->getObjPropertyValue(key), value) << "key " << key;
    // 64.31667 + 100 + 50 for the two pieces + 10 for the first set group = 224.31667, cut to 224.
    EXPECT_EQ(game().getHeroInfo(heroinfo::kFightValue), 224);
    EXPECT_EQ(game().getHeroInfo(heroinfo::kMaxHP), 1328);

    wear(armour());
    h->refreshHeroProperty(false, false, false);
    EXPECT_EQ(h->getObjPropertyValue(SceneObject::kMaxHP), 1429) << "1420 x 1.0064 = 1429.088";
    EXPECT_EQ(h->getObjPropertyValue(SceneObject::kAttack), 174) << "the second group's +20";
    EXPECT_EQ(h->getObjPropertyValue(SceneObject::kDefence), 142);
    // The armour adds 30 and the second group 20 to the 224.31667 from before: 274.31667, cut to
    // 274.
    EXPECT_EQ(game().getHeroInfo(heroinfo::kFightValue), 274);

    // The looks: slot 0's part image and colour (quality 3), nothing for
    // the white armour.
    EXPECT_EQ(game().getHeroInfo(heroinfo::kPartImage0), (1 << 16) | 5);
    EXPECT_EQ(game().getHeroInfo(heroinfo::kPartColor0), (1 << 24) | 0xf4a701);
    EXPECT_EQ(game().getHeroInfo(heroinfo::Key(heroinfo::kPartColor0 + 2)), 0) << "white sets no colour";
}

TEST_F(FighterPropertyTest, StrengthenGradesGiveTheGlow) {
    // The same hero is refreshed for each case, and the cases without a glow follow those with
    // one, so a refresh that left the old record in place would fail here.
    struct Case {
        std::vector<int> grades;
        int recorded;  // HeroInfo 24: (glow slot << 16) | value, 0 for none
    } cases[] = {{{0, 0, 0}, (1 << 16) | 131}, {{1, 1, 1}, (1 << 16) | 115}, {{2, 3, 3}, 0}, {{}, 0}};
    SceneObject* h = hero();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.grades));
        wear(blade(c.grades));
        h->refreshHeroProperty(false, false, false);
        EXPECT_EQ(game().getHeroInfo(heroinfo::kPartEffect0), c.recorded);
    }
}

TEST_F(FighterPropertyTest, PreviousThresholdAtLevelsOneAndTwo) {
    SceneObject* h = hero();
    EXPECT_EQ(h->getObjPropertyValue(SceneObject::kPreviousThreshold), 0);
    game().setHeroInfo(heroinfo::kLevel, 2);
    h->refreshHeroProperty(false, false, false);
    // 153, the same number that is the experience threshold at level 1: the previous threshold at
    // level 2 is where level 1 ended.
    EXPECT_EQ(h->getObjPropertyValue(SceneObject::kPreviousThreshold), 0 + 1 + 2 + 100 + 50);
    EXPECT_EQ(h->getObjPropertyValue(SceneObject::kExperienceThreshold), 8 + 8 + 200 + 50);
}

TEST_F(FighterPropertyTest, MergingAbilitiesStacksOrKeepsTheLarger) {
    SceneObject* o = fighter(kNpc);
    o->addSpecialData(FighterTestData::kStackAttack);
    o->addSpecialData(FighterTestData::kStackAttack);
    EXPECT_EQ(o->getSpecialData(special::kNone + 3).value_, 10) << "stackable: values add";
    EXPECT_EQ(o->getSpecialData(3).chance_, 20);
    // The stacked value 10 has to go first, or it would outweigh the 8 expected below.
    o->setSpecialDatas({});
    o->addSpecialData(FighterTestData::kStackAttack);
    o->addSpecialData(FighterTestData::kFixedAttack);
    EXPECT_EQ(o->getSpecialValue(3), 8) << "the new one is not stackable: the larger stays";
    EXPECT_EQ(o->getSpecialData(3).chance_, 30);
    o->addSpecialData(FighterTestData::kPoison);
    o->addSpecialData(FighterTestData::kStrongPoison);
    EXPECT_EQ(o->getSpecialData(special::kPoison).value2_, 9);
    EXPECT_EQ(o->getSpecialData(special::kPoison).frames_, 30);
    EXPECT_EQ(o->getSpecialData(special::kPoison).interval_, 10);
}

TEST_F(FighterPropertyTest, MonstersTakeTheirRowAndTheShownChance) {
    SceneObject* grunt = fighter(kMonster, FighterTestData::kGrunt);
    const std::pair<int, int> expected[] = {
        {SceneObject::kHP, 500}, {SceneObject::kMaxHP, 500},        {SceneObject::kAttack, 30},
        {SceneObject::kLevel, 3}, {SceneObject::kGoodsDropRow, 4},  {SceneObject::kMoveSpeed, 8},
        {SceneObject::kCopperPerHit, 2}, {SceneObject::kShown, 1}, {SceneObject::kExperienceReward, 60}};
    for (auto [key, value] : expected) EXPECT_EQ(grunt->getObjPropertyValue(key), value) << "key " << key;
    EXPECT_EQ(grunt->getSpecialValue(3), 8) << "the row list's abilities (kind 5 entries only)";
    // Calls the refresh again on a finished monster: the ability must neither vanish nor be added
    // a second time.
    grunt->refreshHeroProperty(false, false, false);
    EXPECT_EQ(grunt->getSpecialValue(3), 8) << "monsters keep their abilities";

    SceneObject* shy = fighter(kMonster, FighterTestData::kShy);
    // A fixed seed makes the count below the same on every run.
    engine::RandomHelper::seed(7);
    int shown = 0;
    // Every refresh draws anew whether the monster is shown. 1010 draws are 10 x 101, so about 300
    // should show it; the bounds leave 50 on either side.
    for (int n = 0; n < 1010; ++n) {
        shy->refreshHeroProperty(false, false, false);
        shown += shy->getObjPropertyValue(SceneObject::kShown);
    }
    // 30 of 101 equally likely draws show it.
    EXPECT_GT(shown, 250);
    EXPECT_LT(shown, 350);
    SceneObject* bare = fighter(kMonster, FighterTestData::kBare);
    // Repeated because a single draw could come out as shown by luck.
    for (int n = 0; n < 20; ++n) {
        bare->refreshHeroProperty(false, false, false);
        EXPECT_EQ(bare->getObjPropertyValue(SceneObject::kShown), 1) << "column 28 at 100";
    }
}

TEST_F(FighterPropertyTest, AnNpcHasThreeHundredThousandHpAndNothingElse) {
    SceneObject* npc = fighter(kNpc);
    EXPECT_EQ(hp(npc), 300000);
    EXPECT_EQ(npc->getObjPropertyValue(SceneObject::kMaxHP), 300000);
    // Asks whether the key exists at all, which reading a value would not tell apart as clearly.
    EXPECT_FALSE(npc->hasObjProperty(SceneObject::kAttack));
    EXPECT_FALSE(npc->hasObjProperty(SceneObject::kMP));
}

// What a refresh writes back by its flags, the scene flag and the first map
// of a freshly entered dungeon. Carried: HP 77, MP 11, key 15 9; full: HP
// 320 x 1.0024, MP 55; the fight value 64 shows as a change from 0.
TEST_F(FighterPropertyTest, WriteBackRules) {
    // A change is reported only in the rows where both show and sceneFlag are set. With restore
    // off, the stored MP 11 and carried 9 are not taken over and both read -1. With the scene flag
    // clear, HP is refilled while a restored MP stays at 11.
    struct Case {
        const char* name;
        bool restore, fill, show, sceneFlag, fresh;
        int mode;
        int hp, mp, carried;
        bool changeShown;
    } cases[] = {
        {"carried values in a level", true, false, true, true, false, 0, 77, 11, 9, true},
        {"first map of a fresh dungeon", true, false, true, true, true, 0, 320, 55, 9, true},
        {"in the hub", true, false, false, true, false, 1, 320, 55, 9, false},
        {"fill only", false, true, true, true, false, 0, 320, -1, -1, true},
        {"scene flag clear refills", true, false, true, false, false, 0, 320, 11, 9, false},
        {"scene flag clear, fill", false, true, true, false, false, 0, 320, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for every case, since a refresh writes to the hero info: a fight value of 64
        // left by the case before would no longer be a change from 0.
        game().setHeroInfo(heroinfo::kHP, 77);
        game().setHeroInfo(heroinfo::kMP, 11);
        game().setHeroInfo(heroinfo::kCarriedProperty15, 9);
        game().setHeroInfo(heroinfo::kFightValue, 0);
        game().setFightChangeShown(c.sceneFlag);
        game().setFreshEntry(c.fresh);
        world_.gameMode = c.mode;
        // Built by hand because hero() already refreshes the properties with flags of its own. The
        // list of changes is cleared just before the call, so it holds only what this refresh
        // reports.
        SceneObject* h = SceneObject::create();
        h->setActorKind(kHero);
        h->setObjDataID(IDBase<unsigned int>(0));
        world_.fightChanges.clear();
        h->refreshHeroProperty(c.restore, c.fill, c.show);
        EXPECT_EQ(hp(h), c.hp);
        EXPECT_EQ(h->getObjPropertyValue(SceneObject::kMP), c.mp);
        EXPECT_EQ(h->getObjPropertyValue(SceneObject::kCarried), c.carried);
        EXPECT_EQ(world_.fightChanges, c.changeShown ? std::vector<int32_t>{64} : std::vector<int32_t>{});
    }
    // Puts the shared flags back, both for the check below and for later tests.
    game().setFightChangeShown(true);
    world_.gameMode = 0;
    game().setFreshEntry(false);
    game().setHeroInfo(heroinfo::kCarriedProperty15, -5);
    SceneObject* h = hero();
    EXPECT_EQ(h->getObjPropertyValue(SceneObject::kCarried), 0) << "a negative carried value gives 0";
}

TEST_F(FighterPropertyTest, AMissingCellStopsNamingTableRowAndColumn) {
    // The statement runs in a child process that must die, so this process goes on unharmed. The
    // text is matched against the child's error output, which has to name the missing row 99.
    EXPECT_DEATH(fighter(kMonster, 99), "table 4 row 99 column 27");
}

}  // namespace
}  // namespace tw::test

// Equipment growth over the goods test data: strengthen steps (cost, grade
// draws, what is paid), dismantling, inlaying gems and refining rare
// attributes, with what each refusal leaves untouched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Goods/SundryGood.h"
#include "tests/game/Game/Goods/GoodsGameFixture.h"
#include "tests/game/Game/Goods/RecordingGoodsGame.h"

namespace tw::test {
namespace {

using G = GoodsTestData;

// Shared helpers for the growth tests, all working on the game and goods singletons. A test that
// does not call setCopper() starts from 1000 copper, and refusals are collected in messages as
// pairs of code and amount.
class EquipmentGrowthTest : public GoodsGameTest {
protected:
    static int copper() { return game().getHeroInfo(GameManager::kCopper); }
    static void setCopper(int value) { game().setHeroInfo(GameManager::kCopper, value); }
    // Units of a sundry good in the item bag.
    static int itemCount(int id) {
        // Summed over the bag's goods instead of read from one, since the same id may lie in more
        // than one stack.
        int n = 0;
        bag(GoodsManager::kItemBag).forEachGood([&](int32_t, int32_t, const Good& good) {
            if (good->getProperty(BaseGood::kId) == id) n += good->getProperty(BaseGood::kCount);
            return true;
        });
        return n;
    }
    static Good give(int id, int count) {
        Good good = make(BaseGood::eSundry, id, count);
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a function that returns one. A failed add is reported and the good is still returned.
        EXPECT_EQ(goods().addGoodToPackage(good, false), 0);
        return good;
    }
    // A piece in the equipment bag at a strengthen level, its wear level
    // (property 12) given.
    static std::shared_ptr<Equipment> held(int id, int level, int wearLevel = 1, std::map<int, int> more = {}) {
        // Written after the caller's map is filled, so the two level arguments win over the same
        // keys in it.
        more[BaseGood::kStrengthenLevel] = level;
        more[BaseGood::kWearLevel] = wearLevel;
        // One grade per level already gained, each of grade 2, so the grade list is as long as the
        // level. A negative level counts as 0, because cast to size_t it would ask for an enormous
        // vector.
        std::vector<int> grades(static_cast<size_t>(std::max(level, 0)), 2);
        auto piece = saved(id, more, grades);
        EXPECT_EQ(goods().addGoodToPackage(piece, false), 0);
        return piece;
    }
    static std::vector<int> codes(const std::vector<std::pair<int, int>>& messages) {
        std::vector<int> out;
        for (const auto& m : messages) out.push_back(m.first);
        return out;
    }
};

// ---- strengthening ----

// Step row 0 (base 100, growth 10 %) over the level steps of property 12:
// 1 from -4 to 9, then property 12 / 5 truncated.
TEST_F(EquipmentGrowthTest, TheCostGrowsWithTheLevelStepsOfTheWearLevel) {
    struct Case {
        int wearLevel;
        int cost;
    };
    // The cost is 100 + 100 x 1.1 to the power of the steps, cut to a whole number. Wear level 10
    // is 2 steps, 100 + 121 = 221; 20 is 4 steps, 246.4 cut to 246. From -4 to 4 the division by 5
    // gives 0, which counts as 1 step, while -5 gives -1 step: 100 + 90.9, cut to 190.
    const Case cases[] = {{3, 210}, {-4, 210}, {4, 210}, {5, 210}, {9, 210}, {10, 221}, {12, 221},
                          {20, 246}, {25, 261}, {-5, 190}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wearLevel);
        auto piece = saved(G::kFixedBlade, {{BaseGood::kWearLevel, c.wearLevel}});
        EXPECT_EQ(piece->getStrengthenCostMoney(), c.cost);
        EXPECT_EQ(piece->getStrengthenInfo().copper, c.cost);
    }
    // At the highest level there is no next step.
    auto top = saved(G::kFixedBlade, {{BaseGood::kStrengthenLevel, 5}});
    EXPECT_EQ(top->getStrengthenCostMoney(), 0);
}

TEST_F(EquipmentGrowthTest, ThePreviewNamesTheMaterialsOfTheNextStep) {
    give(G::kStone, 4);
    give(G::kCrystal, 1);
    // Level 1: step row 2 needs 1, 2 and 3.
    Equipment::StrengthenInfo info = held(G::kFixedBlade, 1)->getStrengthenInfo();
    EXPECT_FALSE(info.atMaximum);
    EXPECT_EQ(info.copper, 440);  // 200 + 200 x 1.2
    // Iron is needed but none is held, and it is still named with a held count of 0. A null
    // material therefore means that the step does not need it, not that the bag lacks it.
    const int need[] = {1, 2, 3}, have[] = {4, 0, 1};
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(info.material[k], nullptr);
        EXPECT_EQ(info.material[k]->getProperty(BaseGood::kId), 3 + k);
        EXPECT_EQ(info.need[k], need[k]);
        EXPECT_EQ(info.held[k], have[k]);
    }
    // Level 2: step row 1 needs none of them.
    info = held(G::kFixedBlade, 2)->getStrengthenInfo();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(info.material[k], nullptr);
        EXPECT_EQ(info.need[k], 0);
        EXPECT_EQ(info.held[k], 0);
    }
    EXPECT_EQ(info.copper, 100);
    // At the highest level only the flag.
    info = held(G::kFixedBlade, 5)->getStrengthenInfo();
    // Callers have to look at atMaximum first: a copper cost of 0 alone does not say whether a
    // step is free or impossible.
    EXPECT_TRUE(info.atMaximum);
    EXPECT_EQ(info.copper, 0);
    EXPECT_EQ(info.material[0], nullptr);
}

// The grade is drawn at random here, so the test accepts each of the four and works out the
// expected attack from the one returned.
TEST_F(EquipmentGrowthTest, AStepPaysCopperAndMaterialsAndGrowsTheAttributeByItsGrade) {
    give(G::kStone, 5);
    auto blade = held(G::kFixedBlade, 0);  // rolled attack 100
    const int fight = blade->getProperty(BaseGood::kFightValue);
    // Grade by the thresholds 10 / 30 / 60 of row 0; its bonus column.
    const int result = blade->strengthen(nullptr);
    // The codes for the four grades follow one another, so subtracting the first gives the grade.
    // These are ASSERTs because a refusal code would otherwise index outside bonus.
    ASSERT_GE(result, GameInfo::kStrengthenedGrade0);
    ASSERT_LE(result, GameInfo::kStrengthenedGrade3);
    const int grade = result - GameInfo::kStrengthenedGrade0;
    const int bonus[] = {1500, 1000, 700, 500};
    // The bonus is in ten-thousandths of the attribute, so 1500 is 15 %. Dividing by 100 gives the
    // gain here because the blade's attack is exactly 100: grade 0 leads to 115 and grade 3 to
    // 105.
    EXPECT_EQ(blade->getProperty(BaseGood::kAttack), 100 + bonus[grade] / 100);
    EXPECT_EQ(blade->getProperty(BaseGood::kDefence), 40);
    EXPECT_EQ(blade->getProperty(BaseGood::kStrengthenLevel), 1);
    EXPECT_EQ(blade->getStrengthenQualities(), std::vector<int>{grade});
    EXPECT_GT(blade->getProperty(BaseGood::kFightValue), fight);
    EXPECT_EQ(copper(), 1000 - 210);
    // A step at level 0 takes two stones, so 5 become 3.
    EXPECT_EQ(itemCount(G::kStone), 3);
    EXPECT_TRUE(game().isSaveRequested());
    EXPECT_TRUE(messages.empty());
}

// Each case leaves one possible grade, and eight seeds show that the result does not hang on a
// lucky draw.
TEST_F(EquipmentGrowthTest, GradesThatTheDataOrThePresetMakeCertain) {
    auto talisman = give(G::kTalisman, 40);
    // Enough for all 48 steps: the 24 at level 0 take two stones each and the 24 at level 1 take
    // one, 72 together. Level 1 also takes 48 iron and 72 crystals, and 24 of the 40 talismans go.
    // More cases or seeds need larger stocks.
    give(G::kStone, 99);
    give(G::kIron, 99);
    give(G::kCrystal, 99);
    setCopper(1000000);
    struct Case {
        const char* name;
        int level;         // 0: row 0 (10 / 30 / 60); 1: row 2 (0 / 0 / 0)
        int extra51;       // the talisman's key 51, -1 for no talisman
        int presetCode;
        int grade;
    };
    // Key 51 raises the chance of grade 0: the first threshold of 10 plus 95 is 105, past 101.
    // With thresholds of 0 and no help the draw falls through to grade 3. Preset codes 4 and 1
    // override the draw, giving grades 0 and 3 even against a certain outcome.
    const Case cases[] = {
        {"thresholds 0, 0, 0 and no extra material", 1, -1, 0, 3},
        {"an extra material that lifts grade 0 past 101", 0, 95, 0, 0},
        {"key 51 of 101 on thresholds 0", 1, 101, 0, 0},
        {"preset code 4", 0, -1, 4, 0},
        {"preset code 1 over a certain grade 0", 0, 95, 1, 3},
        {"preset code 5 changes nothing", 1, -1, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().setEquipPreset(GameManager::kPresetGradeCode, c.presetCode);
        // Set on the held talisman itself. The -1 of a case without one never reaches a step,
        // since extra is null there.
        talisman->setProperty(BaseGood::kSundryValue51, c.extra51);
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            engine::RandomHelper::seed(seed);
            auto piece = saved(G::kFixedBlade, {{BaseGood::kStrengthenLevel, c.level}});
            ASSERT_EQ(goods().addGoodToPackage(piece, false), 0);
            const Good extra = c.extra51 >= 0 ? talisman : nullptr;
            EXPECT_EQ(piece->strengthen(extra), GameInfo::kStrengthenedGrade0 + c.grade) << "seed " << seed;
            // Takes the piece out again so that 48 of them do not pile up in the bag.
            goods().removeGood(piece);
        }
    }
    // The preset lives in the game manager and would go on forcing grades if it were left set.
    game().setEquipPreset(GameManager::kPresetGradeCode, 0);
}

TEST_F(EquipmentGrowthTest, ThePiecesAttributeByItsSlot) {
    give(G::kStone, 10);
    // At the blade's price of 210, five steps come to 1050, more than the 1000 a test starts with.
    setCopper(2000);
    struct Case {
        const char* name;
        int id;
        int slot;
        // A bonus of 1500 is 15 % with fractions dropped: 100 becomes 115, 40 becomes 46, and 50
        // becomes 57 from 57.5.
        int attack, defence;  // after a grade-0 step (bonus 1500)
    };
    // The fixed blade rolls attack 100 and defence 40; the helm defence 50.
    const Case cases[] = {{"a weapon: attack", G::kFixedBlade, 0, 115, 40},
                          {"a helmet: defence", G::kFixedHelm, 1, 0, 57},
                          {"slot 4: defence", G::kFixedBlade, 4, 100, 46},
                          {"slot 5: no value", G::kFixedBlade, 5, 100, 40},
                          {"slot -1: no value", G::kFixedBlade, -1, 100, 40}};
    game().setEquipPreset(GameManager::kPresetGradeCode, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The slot given here replaces the one from the data row, so the same blade can stand for
        // a weapon, another slot or no valid slot.
        auto piece = held(c.id, 0, 1, {{BaseGood::kDetailType, c.slot}});
        EXPECT_EQ(piece->strengthen(nullptr), GameInfo::kStrengthenedGrade0);
        EXPECT_EQ(piece->getProperty(BaseGood::kAttack), c.attack);
        EXPECT_EQ(piece->getProperty(BaseGood::kDefence), c.defence);
        // The step counts even for slots 5 and -1: level and grade are recorded although no
        // attribute grows.
        EXPECT_EQ(piece->getProperty(BaseGood::kStrengthenLevel), 1);
        EXPECT_EQ(piece->getStrengthenQualities(), std::vector<int>{0});
        goods().removeGood(piece);
    }
    game().setEquipPreset(GameManager::kPresetGradeCode, 0);
}

// Stones, iron, crystals and copper are checked before anything is paid, and the first shortage
// ends the step with a single message.
TEST_F(EquipmentGrowthTest, ARefusedStepSpendsNothing) {
    struct Case {
        const char* name;
        int stones, iron, crystals, copper;
        int result;
        // The amount is what is missing, not what is needed: 3 crystals needed with 1 held gives
        // 2, and 440 copper needed with 439 held gives 1.
        std::pair<int, int> message;  // (code, amount); code 0 for none
    };
    // Level 1: step row 2 takes 1, 2 and 3 and 440 copper.
    const Case cases[] = {
        {"stones short", 0, 2, 3, 1000, GameInfo::kMaterialShort, {14, 1}},
        {"iron short after enough stones", 1, 1, 0, 1000, GameInfo::kMaterialShort, {14, 1}},
        {"crystals short", 1, 2, 1, 1000, GameInfo::kMaterialShort, {14, 2}},
        {"copper short by one", 1, 2, 3, 439, GameInfo::kNotEnoughCopper, {13, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The singletons keep their state between cases, so stocks and messages of the last case
        // have to go before the new ones are counted.
        goods().clearAllGoods(false);
        messages.clear();
        for (auto [id, n] : {std::pair{G::kStone, c.stones}, {G::kIron, c.iron}, {G::kCrystal, c.crystals}})
            if (n > 0) give(id, n);
        setCopper(c.copper);
        auto piece = held(G::kFixedBlade, 1);
        // A talisman is offered as well, to show that a refused step leaves the extra material
        // alone too.
        auto talisman = give(G::kTalisman, 1);
        EXPECT_EQ(piece->strengthen(talisman), c.result);
        EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{c.message}));
        EXPECT_EQ(copper(), c.copper);
        EXPECT_EQ(itemCount(G::kStone), c.stones);
        EXPECT_EQ(itemCount(G::kIron), c.iron);
        EXPECT_EQ(itemCount(G::kCrystal), c.crystals);
        EXPECT_EQ(itemCount(G::kTalisman), 1);
        EXPECT_EQ(piece->getProperty(BaseGood::kStrengthenLevel), 1);
        // The one grade is the one held() gave the piece for its level 1; the refused step adds
        // none.
        EXPECT_EQ(piece->getStrengthenQualities().size(), 1u);
    }
    // At the highest level: 12 and no message.
    messages.clear();
    EXPECT_EQ(held(G::kFixedBlade, 5)->strengthen(nullptr), GameInfo::kMaxStrengthenLevel);
    EXPECT_TRUE(messages.empty());
}

TEST_F(EquipmentGrowthTest, AStepWithoutMaterialsCostsOnlyCopperAndTheExtraMaterial) {
    auto talisman = give(G::kTalisman, 2);
    goods().setStrengthenUseGood(talisman);
    auto piece = held(G::kFixedBlade, 2);  // step row 1: no materials, 50 + 50 copper
    // With a talisman chosen but no piece, the call returns a code and leaves the talisman
    // selected, so the next call can use it.
    EXPECT_EQ(goods().strengthenEquip(), GameInfo::kNothingChosen) << "nothing chosen yet";
    goods().setStrengthenEquip(piece);
    EXPECT_GE(goods().strengthenEquip(), GameInfo::kStrengthenedGrade0);
    // 1000 less the 50 + 50 of step row 1.
    EXPECT_EQ(copper(), 900);
    EXPECT_EQ(itemCount(G::kTalisman), 1) << "the extra material goes whatever the grade";
    EXPECT_EQ(piece->getProperty(BaseGood::kStrengthenLevel), 3);
}

// An extra material chosen but no longer held (the last one went in an
// earlier step) is dropped before anything is paid; the step goes on
// without it.
TEST_F(EquipmentGrowthTest, AnExtraMaterialNoLongerHeldIsDroppedBeforePaying) {
    give(G::kStone, 2);
    // Made but never added to a bag, which is the state of a selection whose last unit has been
    // used up.
    const Good gone = make(BaseGood::eSundry, G::kTalisman, 1);
    gone->setProperty(BaseGood::kSundryValue51, 95);  // would make grade 0 certain
    goods().setStrengthenUseGood(gone);
    auto piece = held(G::kFixedBlade, 0);
    goods().setStrengthenEquip(piece);
    // The seed is fixed because a thresholds draw could also give grade 0 by chance, and the check
    // below has to tell the two apart.
    engine::RandomHelper::seed(3);
    const int result = goods().strengthenEquip();
    EXPECT_GE(result, GameInfo::kStrengthenedGrade0);
    EXPECT_EQ(goods().getStrengthenUseGood(), nullptr);
    // The full price of 210 and both stones are paid, as in a step without extra material.
    EXPECT_EQ(copper(), 790);
    EXPECT_EQ(itemCount(G::kStone), 0);
    // Without the material the thresholds of row 0 decide: seed 3 draws no 0.
    EXPECT_NE(result, GameInfo::kStrengthenedGrade0);

    // The preview drops such a selection too.
    goods().setStrengthenUseGood(gone);
    // Called for its side effect: the preview is not a pure read, it also clears a chosen extra
    // material that is no longer held.
    piece->getStrengthenInfo();
    EXPECT_EQ(goods().getStrengthenUseGood(), nullptr);
    auto talisman = give(G::kTalisman, 1);
    goods().setStrengthenUseGood(talisman);
    piece->getStrengthenInfo();
    EXPECT_EQ(goods().getStrengthenUseGood(), talisman) << "one still held stays chosen";
}

TEST_F(EquipmentGrowthTest, AWornPieceRefreshesTheHeroAfterAStep) {
    RecordingGoodsGame recording;
    // Level 2 is used because its step needs no materials, so the bag can stay empty.
    auto piece = held(G::kFixedBlade, 2);
    piece->doEquipOperation();
    // Putting the piece on may record calls of its own; clearing them leaves those of the step.
    recording.calls.clear();
    EXPECT_GE(piece->strengthen(nullptr), GameInfo::kStrengthenedGrade0);
    EXPECT_EQ(recording.calls, std::vector<std::string>{"refreshHero"});
    auto unworn = held(G::kFixedHelm, 2);
    recording.calls.clear();
    EXPECT_GE(unworn->strengthen(nullptr), GameInfo::kStrengthenedGrade0);
    EXPECT_TRUE(recording.calls.empty());
}

// ---- dismantling ----

// Cell 0 of the row is step row 0: stones 1 + 1 per level step, iron 0 + 1
// per level step, no crystals; cell 1 is row 2: stones 2, iron 1, crystals
// 1 + 1 per step.
TEST_F(EquipmentGrowthTest, DismantlingGivesCountsByLevelAndLevelSteps) {
    struct Case {
        int level, wearLevel;
        int stones, iron, crystals;  // 0: no good
    };
    // Wear level 20 is 20 / 5 = 4 steps, so level 0 gives 1 + 4 = 5 stones and 0 + 4 = 4 iron. At
    // level 1 and one step the second cell gives 2 stones, 1 iron and 1 + 1 = 2 crystals. Level 2
    // yields nothing.
    const Case cases[] = {{0, 1, 2, 1, 0}, {0, 20, 5, 4, 0}, {1, 1, 2, 1, 2}, {2, 1, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " wear level " + std::to_string(c.wearLevel));
        auto piece = saved(G::kFixedBlade, {{BaseGood::kStrengthenLevel, c.level}, {BaseGood::kWearLevel, c.wearLevel}});
        const Equipment::ResolveInfo info = piece->getResolveInfo();
        EXPECT_EQ(info.fee, 0);
        const int counts[] = {c.stones, c.iron, c.crystals};
        for (int k = 0; k < 3; ++k) {
            // A material with a count of 0 is a null pointer, not a good with count 0, so callers
            // have to test the pointer.
            if (counts[k] == 0) {
                EXPECT_EQ(info.materials[k], nullptr) << k;
                continue;
            }
            ASSERT_NE(info.materials[k], nullptr) << k;
            EXPECT_EQ(info.materials[k]->getProperty(BaseGood::kId), 3 + k);
            EXPECT_EQ(info.materials[k]->getProperty(BaseGood::kCount), counts[k]);
        }
    }
}

TEST_F(EquipmentGrowthTest, DismantlingTakesThePieceAndGivesMaterialsTheBagDidNotHold) {
    auto piece = held(G::kFixedBlade, 1);
    ASSERT_EQ(itemCount(G::kStone), 0);
    EXPECT_EQ(piece->resolve(), 0);
    // No cell holds the piece any more; cellOf() gives -1 for that.
    EXPECT_EQ(cellOf(piece), -1);
    EXPECT_EQ(itemCount(G::kStone), 2);
    EXPECT_EQ(itemCount(G::kIron), 1);
    EXPECT_EQ(itemCount(G::kCrystal), 2);
    EXPECT_EQ(copper(), 1000) << "dismantling is free";
    EXPECT_TRUE(game().isSaveRequested());
}

// Refused with nothing given or taken: a worn piece, a piece no package
// holds (a stale selection), and a level at or past the levels known.
TEST_F(EquipmentGrowthTest, DismantlingRefusesAWornAStaleOrAnUnknownLevelPiece) {
    auto worn = held(G::kFixedBlade, 0);
    worn->doEquipOperation();
    auto stale = held(G::kFixedHelm, 0);
    goods().removeGood(stale);
    // The piece's own maximum is raised to 8, so levels 6 and 7 are valid for the piece and the
    // refusal comes from the number of levels that dismantling knows.
    auto atCount = held(G::kSword, 6, 1, {{BaseGood::kMaxStrengthenLevel, 8}});
    auto pastCount = held(G::kHelmet, 7, 1, {{BaseGood::kMaxStrengthenLevel, 8}});
    // Drops a request the setup may have raised, so the check at the end speaks for resolve()
    // alone.
    game().clearSaveRequest();
    for (const auto& piece : {worn, stale, atCount, pastCount}) {
        SCOPED_TRACE(piece->getName());
        EXPECT_EQ(piece->resolve(), GameInfo::kNothingDone);
        EXPECT_EQ(itemCount(G::kStone) + itemCount(G::kIron) + itemCount(G::kCrystal), 0);
    }
    EXPECT_NE(cellOf(worn), -1);
    EXPECT_NE(cellOf(atCount), -1);
    EXPECT_NE(cellOf(pastCount), -1);
    // The preview agrees with the refusal and promises no material.
    EXPECT_EQ(atCount->getResolveInfo().materials[0], nullptr);
    EXPECT_FALSE(game().isSaveRequested());
    EXPECT_TRUE(messages.empty());
}

// The bulk dismantling of the game manager's resolve-all: real materials,
// summed, and pieces at an unknown level left.
TEST_F(EquipmentGrowthTest, DismantlingAllSumsTheMaterialsOfThePiecesItTakes) {
    held(G::kSword, 0);      // quality 1: stones 2, iron 1
    held(G::kHelmet, 1);     // stones 2, iron 1, crystals 2
    auto odd = held(G::kArmour, 6, 1, {{BaseGood::kMaxStrengthenLevel, 8}});
    // Success is code 0 even though one piece is left behind, so the code does not say that the
    // bag is free of equipment.
    const GoodsManager::ResolveResult result = goods().resolveAllEquip();
    EXPECT_EQ(result.code, 0);
    // Stones 2 + 2, iron 1 + 1, crystals 0 + 2, each returned as one good for the whole run. The
    // piece at level 6 adds nothing.
    const int sums[] = {4, 2, 2};
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(result.goods[k], nullptr);
        EXPECT_EQ(result.goods[k]->getProperty(BaseGood::kCount), sums[k]);
    }
    EXPECT_EQ(itemCount(G::kStone), 4);
    EXPECT_NE(cellOf(odd), -1);
}

// ---- inlaying ----

TEST_F(EquipmentGrowthTest, TheSlotStatesFollowTheOpenSlotsAndTheGems) {
    struct Case {
        const char* name;
        int open;
        std::vector<int> gems;  // properties 40 to 43
        std::vector<int> states;
    };
    // State 0 is an open empty slot, 1 a filled one and 2 a locked one. A count of 5 open slots
    // gives the empty record, all 0 and without gems, even though the piece carries a ruby.
    const Case cases[] = {
        {"no open slot: four locked", 0, {-1, -1, -1, -1}, {2, 2, 2, 2}},
        {"two open, a gem in slot 1", 2, {G::kRuby, -1, -1, -1}, {1, 0, 2, 2}},
        {"four open and filled", 4, {G::kRuby, G::kSapphire, G::kRuby, G::kRuby}, {1, 1, 1, 1}},
        {"one open, empty", 1, {-1, -1, -1, -1}, {0, 2, 2, 2}},
        {"five: out of range, the empty record", 5, {G::kRuby, -1, -1, -1}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, int> set = {{BaseGood::kGemSlots, c.open}};
        // The four gem keys follow one another from kGem1, and -1 stands for no gem.
        for (int i = 0; i < 4; ++i) set[BaseGood::kGem1 + i] = c.gems[static_cast<size_t>(i)];
        auto piece = saved(G::kFixedBlade, set);
        // The slot goods are kept for the chosen piece, so it has to be chosen before the preview
        // for getMountSlotGood() to return the same objects.
        goods().setMountEquip(piece);
        const Equipment::InlayInfo info = piece->getInlayInfo();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(info.state[i], c.states[static_cast<size_t>(i)]) << i;
            if (info.state[i] == 1) {
                ASSERT_NE(info.gem[i], nullptr);
                EXPECT_EQ(info.gem[i]->getProperty(BaseGood::kId), c.gems[static_cast<size_t>(i)]);
                EXPECT_EQ(goods().getMountSlotGood(i), info.gem[i]);
            } else {
                EXPECT_EQ(info.gem[i], nullptr);
            }
        }
    }
}

TEST_F(EquipmentGrowthTest, TheFirstEmptyOpenSlotTakesTheGemAndThePriceFollowsIt) {
    auto ruby = give(G::kRuby, 2);  // price 200
    // Slot 2 is filled while slots 1 and 3 are open and empty, so the test can tell the first
    // empty slot from the next one after a gem.
    auto piece = held(G::kFixedBlade, 0, 1,
                      {{BaseGood::kGemSlots, 3}, {BaseGood::kGem1, -1}, {BaseGood::kGem1 + 1, G::kSapphire}});
    goods().setMountEquip(piece);
    EXPECT_EQ(piece->getInlayInfo().copper, 0) << "no gem chosen";
    // Kept to compare pointers below: choosing a gem changes the price but must not rebuild the
    // goods shown in the slots.
    const Equipment::InlayInfo before = piece->getInlayInfo();
    goods().setMountUseGood(ruby);
    EXPECT_EQ(piece->getInlayInfo().copper, 200);
    EXPECT_EQ(piece->getInlayInfo().gem[1], before.gem[1]) << "the same slot goods while on one piece";
    const int fight = piece->getProperty(BaseGood::kFightValue);

    EXPECT_EQ(goods().mountEquip(), 0);
    EXPECT_EQ(piece->getProperty(BaseGood::kGem1), G::kRuby) << "slot 1, not slot 3";
    EXPECT_EQ(piece->getProperty(BaseGood::kGem1 + 2), -1);
    EXPECT_EQ(copper(), 800);
    EXPECT_EQ(itemCount(G::kRuby), 1);
    // The selection is cleared after an inlay even though one ruby is left, so the gem has to be
    // chosen again for the next slot.
    EXPECT_EQ(goods().getMountUseGood(), nullptr);
    EXPECT_GT(piece->getProperty(BaseGood::kFightValue), fight);
    // The price is back to 0 because no gem is chosen any more, not because the slots are full.
    EXPECT_EQ(piece->getInlayInfo().copper, 0);
    EXPECT_TRUE(game().isSaveRequested());

    // A free gem: nothing paid; then every open slot is filled.
    ruby->setProperty(BaseGood::kInlayPrice, 0);
    // The second gem passes the filled slots 1 and 2 and goes into slot 3.
    goods().setMountUseGood(ruby);
    EXPECT_EQ(goods().mountEquip(), 0);
    EXPECT_EQ(piece->getProperty(BaseGood::kGem1 + 2), G::kRuby);
    EXPECT_EQ(copper(), 800);
    EXPECT_EQ(piece->getInlayInfo().state[2], Equipment::kSlotFilled);
}

TEST_F(EquipmentGrowthTest, ARefusedInlaySpendsNothing) {
    struct Case {
        const char* name;
        int open;
        bool chosen;     // a gem is chosen
        bool heldToo;    // and held
        int copper;
        int result;
        std::vector<std::pair<int, int>> messages;
    };
    // The price is 200, so 150 copper is short by 50, which is the amount in the message. Having
    // no gem to use is refused silently, while a missing slot sends its code with amount 0.
    const Case cases[] = {
        {"no gem chosen", 2, false, false, 1000, 19, {}},
        {"the chosen gem is no longer held", 2, true, false, 1000, 19, {}},
        {"copper short of the price", 2, true, true, 150, 13, {{13, 50}}},
        {"no open slot", 0, true, true, 1000, 20, {{20, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        goods().clearAllGoods(false);
        messages.clear();
        setCopper(c.copper);
        auto piece = held(G::kFixedBlade, 0, 1, {{BaseGood::kGemSlots, c.open}});
        goods().setMountEquip(piece);
        // A ruby that is not to be held is made without being added, so it can be chosen but not
        // found in the bag.
        Good ruby = c.heldToo ? give(G::kRuby, 1) : make(BaseGood::eSundry, G::kRuby, 1);
        if (c.chosen) goods().setMountUseGood(ruby);
        EXPECT_EQ(goods().mountEquip(), c.result);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(copper(), c.copper);
        EXPECT_EQ(itemCount(G::kRuby), c.heldToo ? 1 : 0);
        if (c.chosen && !c.heldToo) EXPECT_EQ(goods().getMountUseGood(), nullptr) << "a gem gone is no longer chosen";
        for (int i = 0; i < 4; ++i) EXPECT_EQ(piece->getProperty(BaseGood::kGem1 + i), -1);
    }
    // The last case left its piece without open slots and its ruby selected, so the same refusal
    // comes again. Reordering the cases would break this check.
    EXPECT_EQ(goods().mountEquip(), GameInfo::kNoGemSlot);
    goods().clearMountData();
    EXPECT_EQ(goods().mountEquip(), GameInfo::kNothingChosen);
}

TEST_F(EquipmentGrowthTest, AWornPieceTakesItsGemToTheHeroAtOnce) {
    RecordingGoodsGame recording;
    auto piece = held(G::kFixedBlade, 0, 1, {{BaseGood::kGemSlots, 1}});
    piece->doEquipOperation();
    goods().setMountEquip(piece);
    goods().setMountUseGood(give(G::kRuby, 1));
    // Wearing and choosing are done by now, so the single refresh recorded below belongs to the
    // inlay.
    recording.calls.clear();
    EXPECT_EQ(goods().mountEquip(), 0);
    EXPECT_EQ(recording.calls, std::vector<std::string>{"refreshHero"});
}

// ---- refining ----

class RefineTest : public EquipmentGrowthTest {
protected:
    RefineTest() {
        // The fixed blade lists rare attributes 1 to 7 (0 and 7 weigh
        // nothing); good 4 is a refine material too, sorting before good 9.
        std::vector<datafmt::DataTable> t = GoodsTestData::tables();
        t[2].rows[G::kFixedBlade].list = {{5, 1, 0, 0}, {5, 2, 0, 0}, {5, 3, 0, 0}, {5, 4, 0, 0},
                                          {1, 6, 0, 0}, {5, 5, 0, 0}, {5, 6, 0, 0}, {5, 7, 0, 0}};
        t[2].rows[G::kFixedBlade].cells[37] = datafmt::DataCell::integer(2);
        t[1].rows[G::kIron].cells[6] = datafmt::DataCell::integer(6);
        // Loaded in the constructor, before a test makes its goods, so that they read the altered
        // rows.
        GoodsTestData::load(t);
    }
    // A piece in the bag with these rare attributes, refining index idx.
    std::shared_ptr<Equipment> choose(std::vector<int> rare, int idx) {
        auto piece = saved(G::kFixedBlade, {}, {}, rare);
        EXPECT_EQ(goods().addGoodToPackage(piece, false), 0);
        goods().setRefineEquip(piece);
        // Whatever its name says, this index picks the rare attribute that RefineEquip() replaces.
        goods().setWillInlayIndex(idx);
        return piece;
    }
};

TEST_F(RefineTest, ThePreviewShowsFourAttributesAndTheCandidatesOfTheRest) {
    give(G::kIron, 7);  // another detail-6 good, first in the bag's order
    give(G::kRefineStone, 3);
    // Five attributes on purpose: the preview has room for four, and the fifth is left out of the
    // names but also out of the candidates.
    auto piece = choose({1, 2, 3, 4, 5}, 0);
    const Equipment::RefineInfo info = piece->getRefineInfo();
    const char* names[] = {"rare 1", "rare 2", "rare 3", "rare 4"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(info.names[i], names[i]);
        EXPECT_EQ(info.price[i], 100 * (i + 1));
    }
    // Rare 7 is listed as a candidate although its weight of 0 keeps it from being drawn.
    EXPECT_EQ(info.candidates, (std::vector<std::string>{"rare 6", "rare 7"}));
    ASSERT_NE(info.material, nullptr);
    EXPECT_EQ(info.material->getProperty(BaseGood::kId), G::kRefineStone);
    // The 7 units of iron share the detail type but are not added to the count, nor is iron picked
    // for coming first.
    EXPECT_EQ(info.held, 3) << "good 9's own count";
    EXPECT_EQ(info.need, 2);
    EXPECT_EQ(info.colour, 0xfcff00);

    const Equipment::RefineInfo two = choose({6, 2}, 0)->getRefineInfo();
    EXPECT_EQ(two.names[1], "rare 2");
    // Places past the piece's attributes stay in the record with an empty name and a price of 0.
    EXPECT_EQ(two.names[2], "");
    EXPECT_EQ(two.price[2], 0);
}

TEST_F(RefineTest, ARefineNeverDrawsAnAttributeThePieceHas) {
    // At two stones a refine, the 30 rounds use 60 of the 99.
    give(G::kRefineStone, 99);
    setCopper(1000000);
    auto piece = choose({1, 3, 5}, 1);
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        engine::RandomHelper::seed(seed);
        const std::vector<int> before = rowsOf(piece->getRareAttributes());
        // The remainder moves the choice through all three places, and each round starts from the
        // attributes the last one left.
        goods().setWillInlayIndex(static_cast<int>(seed % 3));
        ASSERT_EQ(goods().RefineEquip(), 0);
        const std::vector<int> after = rowsOf(piece->getRareAttributes());
        ASSERT_EQ(after.size(), 3u);
        const int changed = static_cast<int>(seed % 3);
        for (int i = 0; i < 3; ++i) {
            if (i != changed) {
                EXPECT_EQ(after[size_t(i)], before[size_t(i)]);
                continue;
            }
            // The old list includes the attribute being replaced, so a refine cannot hand the same
            // one back.
            EXPECT_EQ(std::count(before.begin(), before.end(), after[size_t(i)]), 0) << "seed " << seed;
            EXPECT_NE(after[size_t(i)], 7) << "weight 0 is never drawn";
        }
    }
}

TEST_F(RefineTest, ARefinePaysTheReplacedAttributesPriceAndTheMaterial) {
    give(G::kRefineStone, 3);
    // Index 2 is rare 5. Of the attributes the piece lacks, 2, 4 and 6 can be drawn, as 7 weighs
    // nothing.
    auto piece = choose({1, 3, 5}, 2);
    // Computed before the refine as the base for the check below: drawing rare 2 in place of rare
    // 5 lowers it by 3.
    const int fight = piece->computeFightValue();
    EXPECT_EQ(goods().RefineEquip(), 0);
    EXPECT_EQ(copper(), 500) << "rare 5 costs 500";
    EXPECT_EQ(itemCount(G::kRefineStone), 1);
    const int drawn = piece->getRareAttributes()[2];
    EXPECT_TRUE(drawn == 2 || drawn == 4 || drawn == 6) << drawn;
    // The fight value takes the new attribute's bonus (its row number) at once.
    EXPECT_EQ(piece->getProperty(BaseGood::kFightValue), fight - 5 + drawn);
    EXPECT_TRUE(game().isSaveRequested());
}

TEST_F(RefineTest, ARefusedRefineSpendsNothing) {
    struct Case {
        const char* name;
        std::vector<int> rare;
        int index;
        int stones;  // good 9 held; good 4 (detail 6 too) is always 5
        int copper;
        int result;
        std::vector<int> messages;
    };
    // Index 1 is rare 3 at a price of 300, so 299 copper is one short. With attributes 1 to 6 on
    // the piece just the weightless 7 is left, and the refine ends with code 1 before anything is
    // paid.
    const Case cases[] = {
        {"index -1, its value before the screen chooses", {1, 3}, -1, 5, 1000, 11, {}},
        {"index past the attributes", {1, 3}, 2, 5, 1000, 11, {}},
        {"too little of good 9, whatever good 4 holds", {1, 3}, 0, 1, 1000, 21, {21}},
        {"nothing left to draw", {1, 2, 3, 4, 5, 6}, 0, 5, 1000, 1, {}},
        {"copper short of the price", {1, 3}, 1, 5, 299, 13, {13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        goods().clearAllGoods(false);
        messages.clear();
        // Made anew for each case, so its list of calls starts empty.
        RecordingGoodsGame recording;
        give(G::kIron, 5);
        if (c.stones > 0) give(G::kRefineStone, c.stones);
        setCopper(c.copper);
        auto piece = choose(c.rare, c.index);
        EXPECT_EQ(goods().RefineEquip(), c.result);
        EXPECT_EQ(codes(messages), c.messages);
        // Having nothing to draw is reported through this call instead of a message; the other
        // refusals must not make it.
        EXPECT_EQ(recording.calls, c.result == 1 ? std::vector<std::string>{"config 138 goods 0"}
                                                 : std::vector<std::string>{});
        EXPECT_EQ(copper(), c.copper);
        EXPECT_EQ(itemCount(G::kRefineStone), c.stones);
        EXPECT_EQ(rowsOf(piece->getRareAttributes()), c.rare);
    }
    goods().setRefineEquip(nullptr);
    EXPECT_EQ(goods().RefineEquip(), GameInfo::kNothingChosen);
}

}  // namespace
}  // namespace tw::test

// Goods through the real save: the game manager's save owners, the storage
// manager and the encrypted save database.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <set>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Goods/SundryGood.h"
#include "game/Game/Script/ScriptActions.h"
#include "game/Game/Storage/StorageManager.h"
#include "tests/game/Game/Goods/GoodsGameFixture.h"
#include "tests/support/Files.h"

namespace {

using tw::BaseGood;
using tw::Equipment;
using tw::GameManager;
using tw::GoodsManager;
using tw::IntCode;
using tw::KVStorage2D;
using tw::StorageManager;
using tw::test::GoodsTestData;

using Rows = std::map<std::string, KVStorage2D::Row>;

// Gives each test its own encrypted database in a temporary directory, wired into the storage
// manager. Tests write through saveAll and look at the result in two ways: as raw rows with
// table(), or as goods after forgetEverything() and a load.
class GoodsSaveTest : public tw::test::GoodsGameTest {
protected:
    GoodsSaveTest() {
        db_ = std::make_shared<tw::SQLite>();
        // EXPECT, because ASSERT's return does not compile in a constructor. The directory exists
        // by now: members are built before this body runs.
        EXPECT_EQ(db_->open(dir_ / "archives.bin", testsupport::testKeys().passphrase), SQLITE_OK);
        StorageManager::instance().setDatabase(db_);
        game().setHeroInfo(GameManager::kSlot, 0);
    }

    // A new KVStorage2D is loaded at each call, so the rows are those of the database and not of
    // an object the game has already filled.
    Rows table(const std::string& name) {
        KVStorage2D kv(db_, name);
        kv.load();
        return kv.rows();
    }
    // The three goods sections as the file holds them.
    std::vector<Rows> goodsSections() { return {table("packageData0"), table("lSData"), table("noLSData0")}; }

    // What a loaded slot starts from: no goods, nothing worn.
    void forgetEverything() {
        // Must run between a save and the load that checks it; otherwise goods still in memory
        // could pass for loaded ones.
        goods().clearAllGoods(true);
        // With 0 here, an open cell count seen after a load cannot be a leftover.
        goods().getLimitedStorage()->setUnlockCellCount(0);
        // What is worn is held apart from the bags, so the six slots are emptied one by one; slot
        // 5 is the soul fighter's.
        for (int slot = 0; slot < 6; ++slot) game().setHeroEquipment(GameManager::HeroEquipInfo(slot), nullptr);
    }

    // Where each good of a package sits, with its kind, id and count.
    static std::vector<std::tuple<int, int, int, int>> layout(tw::GoodPackage& package) {
        std::vector<std::tuple<int, int, int, int>> out;
        package.forEachGood([&](int32_t r, int32_t c, const std::shared_ptr<BaseGood>& g) {
            // The cell is one number, row times columns plus column, so two layouts compare equal
            // only when every good sits in the same place.
            out.emplace_back(r * package.getColumnCount() + c, g->getType(), g->getProperty(BaseGood::kId),
                             g->getProperty(BaseGood::kCount));
            return true;
        });
        return out;
    }

    // Declared before db_ and so destroyed after it: the fixture lets go of the database before
    // the directory goes.
    testsupport::TempDir dir_;
    std::shared_ptr<tw::SQLite> db_;
};

TEST_F(GoodsSaveTest, EveryKindInEveryPackageRoundTrips) {
    // The presets act on pieces made while they are set. They go back to 0 right after the sword,
    // so the ring and the helmet are made without them.
    game().setEquipPreset(GameManager::kPresetStrengthenLevel, 2);
    game().setEquipPreset(GameManager::kPresetRareCount, 2);
    auto sword = piece(GoodsTestData::kSword);  // strengthened, two rare attributes
    game().setEquipPreset(GameManager::kPresetStrengthenLevel, 0);
    game().setEquipPreset(GameManager::kPresetRareCount, 0);
    sword->setProperty(BaseGood::kGem1, GoodsTestData::kRuby);
    goods().addGoodToPackage(sword, false);
    goods().addGoodToPackage(piece(GoodsTestData::kRing), false);
    // A worn piece stays in its bag cell. The save therefore has to carry both the cell and the
    // fact that it is worn.
    sword->doEquipOperation();
    // The stack limit is 5, so 7 potions take two cells and later two rows.
    goods().addGoodToPackage(make(BaseGood::eSundry, GoodsTestData::kPotion, 7), false);  // 5 and 2
    goods().addGoodToPackage(make(BaseGood::eSoulScrap, 1, 3), false);
    auto fighter = make(BaseGood::eSoulFighter, 2);
    goods().addGoodToPackage(fighter, false);
    std::static_pointer_cast<tw::SoulFighter>(fighter)->goToBattle();
    auto stored = make(BaseGood::eSundry, GoodsTestData::kStone, 2);
    goods().addGoodToPackage(stored, false);
    // Moves the stones from the item bag to the limited storage, so they count in that section and
    // not among the bag rows.
    ASSERT_EQ(stored->store(), 0);
    goods().addGoodToNoLimitedStorage(piece(GoodsTestData::kHelmet));
    goods().addGoodToNoLimitedStorage(make(BaseGood::eSundry, GoodsTestData::kPotion, 4));
    // Taken after the last move and before the save; a snapshot made earlier would still show the
    // stones in the item bag.
    const auto bagBefore = layout(bag(GoodsManager::kEquipmentBag));
    const auto itemsBefore = layout(bag(GoodsManager::kItemBag));
    const auto soulsBefore = layout(bag(GoodsManager::kSoulPackage));
    const auto storageBefore = layout(*goods().getLimitedStorage());
    const auto rare = tw::test::rowsOf(sword->getRareAttributes());
    ASSERT_EQ(rare.size(), 2u);

    ASSERT_TRUE(StorageManager::instance().saveAll());
    const std::vector<Rows> first = goodsSections();
    // Sword, ring, potions of 5 and of 2, soul scrap and soul fighter: the bags share one section.
    EXPECT_EQ(first[0].size(), 6u);
    EXPECT_EQ(first[1].size(), 2u) << "the count row and the stone";
    EXPECT_EQ(first[2].size(), 2u);

    forgetEverything();
    StorageManager::instance().loadAll();
    game().syncUnlockedCellCounts();
    EXPECT_EQ(layout(bag(GoodsManager::kEquipmentBag)), bagBefore);
    EXPECT_EQ(layout(bag(GoodsManager::kItemBag)), itemsBefore);
    EXPECT_EQ(layout(bag(GoodsManager::kSoulPackage)), soulsBefore);
    EXPECT_EQ(layout(*goods().getLimitedStorage()), storageBefore);
    // The limited storage's free cells in the test's package table; forgetEverything had set the
    // count to 0.
    EXPECT_EQ(goods().getLimitedStorage()->getUnlockCellCount(), 4);
    ASSERT_EQ(goods().getNoLimitedStorage().size(), 2u);
    // The unlimited storage keeps its order: the helmet went in first, the potions second.
    EXPECT_EQ(goods().getNoLimitedStorage()[1]->getProperty(BaseGood::kCount), 4);

    // Worn again without a wear operation; the lists as they were.
    auto loadedSword = std::static_pointer_cast<Equipment>(at(GoodsManager::kEquipmentBag, 0, 0));
    // Shared pointers compare by address: the worn piece must be the very object in the bag, not
    // an equal copy, or a change to one would miss the other.
    EXPECT_EQ(game().getHeroEquipmentByDetailType(GameManager::HeroEquipInfo(0)), loadedSword);
    EXPECT_EQ(game().getHeroEquipmentByDetailType(GameManager::HeroEquipInfo(5)), at(GoodsManager::kSoulPackage, 0, 0));
    // Being in the hero's slot is not enough; the fighter's own flag has to come back too.
    EXPECT_TRUE(std::static_pointer_cast<tw::SoulFighter>(at(GoodsManager::kSoulPackage, 0, 0))->fighting_);
    EXPECT_EQ(tw::test::rowsOf(loadedSword->getRareAttributes()), rare);
    // The local pointer keeps the piece from before the clear alive, so the loaded one can be held
    // against it.
    EXPECT_EQ(loadedSword->getStrengthenQualities(), sword->getStrengthenQualities());
    EXPECT_EQ(loadedSword->getProperty(BaseGood::kGem1), GoodsTestData::kRuby);

    ASSERT_TRUE(StorageManager::instance().saveAll());
    // The maps compare every key and value, so a property lost or changed by the load shows up
    // here even if no check above names it.
    EXPECT_EQ(goodsSections(), first) << "save, load, save: the same rows";
}

TEST_F(GoodsSaveTest, RowKeysAndPlainValuesInTheFile) {
    goods().addGoodToPackage(make(BaseGood::eSundry, GoodsTestData::kPotion, 3), false);
    auto potions = at(GoodsManager::kItemBag, 0, 0);
    // Moved by hand from the first cell to row 2, column 3. In cell 0, 0 the key would not show
    // where the row and the column go.
    goods().removeGood(potions);
    bag(GoodsManager::kItemBag).addGood(2, 3, potions);
    ASSERT_TRUE(StorageManager::instance().saveAll());
    const Rows rows = table("packageData0");
    ASSERT_EQ(rows.size(), 1u);
    // Bag in the top byte, row in the next 12 bits, column in the low 12: 16777216 + 8192 + 3 =
    // 16785411 for the item bag.
    const std::string key = IntCode::encode(1u * 16777216u + 2u * 4096u + 3u);
    ASSERT_TRUE(rows.count(key));
    // Every property as its value: no bias reaches the file.
    for (const auto& [k, v] : rows.at(key)) {
        int32_t property = 0, value = 0;
        ASSERT_TRUE(IntCode::decode(k, property) && IntCode::decode(v, value));
        // getProperty gives the plain value, while the good keeps it biased in memory, so a save
        // that copied the raw number would fail here.
        EXPECT_EQ(value, potions->getProperty(property)) << "property " << property;
    }
    // The loop above checks only the entries that are there. This one must exist, as at() throws
    // when it is absent.
    EXPECT_EQ(rows.at(key).at(IntCode::encode(uint32_t(BaseGood::kCount))), IntCode::encode(3u));
}

TEST_F(GoodsSaveTest, MisplacedAndUnknownRowsAreRelocatedOrSkipped) {
    // Builds a row as the save would: the bias is taken off each value before it is encoded.
    auto rowOf = [](const std::shared_ptr<BaseGood>& good) {
        KVStorage2D::Row row;
        for (const auto& [key, value] : good->properties())
            row[IntCode::encode(uint32_t(key))] = IntCode::encode(uint32_t(tw::GoodsBias::get(value)));
        return row;
    };
    // The layout of the key as in the save: key(0, 4, 0) is 16384 and key(1, 0, 2) is 16777218.
    auto key = [](unsigned type, unsigned r, unsigned c) { return (type << 24) | (r << 12) | c; };
    {
        KVStorage2D kv(db_, "packageData0");
        kv.load();
        // Written straight into the section, since the game itself would not place goods like
        // this. In the hand-made rows entry 1 is the kind and entry 4 the id.
        const std::map<unsigned, KVStorage2D::Row> rows = {
            {key(0, 0, 1), rowOf(piece(GoodsTestData::kSword))},
            // The top byte is not read: this helmet of the equipment bag
            // names the sword's cell too.
            {key(2, 0, 1), rowOf(piece(GoodsTestData::kHelmet))},
            {key(0, 4, 0), rowOf(piece(GoodsTestData::kRing))},   // a locked cell
            {key(0, 9, 9), rowOf(piece(GoodsTestData::kBoots))},  // outside the grid
            {key(1, 0, 0), {{IntCode::encode(1u), IntCode::encode(3u)}, {IntCode::encode(4u), IntCode::encode(0u)}}},
            {key(1, 0, 1), {{IntCode::encode(1u), IntCode::encode(2u)}, {IntCode::encode(4u), IntCode::encode(999u)}}},
            {key(1, 0, 2), {{IntCode::encode(6u), IntCode::encode(2u)}}},  // neither kind nor id
        };
        for (const auto& [k, row] : rows)
            for (const auto& [e, v] : row) kv.set(IntCode::encode(k), e, v);
        ASSERT_TRUE(kv.save());
    }
    // The loader reports on standard output, so its lines are captured to be checked below.
    testing::internal::CaptureStdout();
    StorageManager::instance().loadPackageData();
    const std::string log = testing::internal::GetCapturedStdout();
    // The sword keeps its cell; the helmet, the ring and the boots move to
    // the first free cells; the unknown kind, the unknown id and the row
    // without kind or id are skipped, each with a line.
    EXPECT_EQ(at(0, 0, 1)->getProperty(BaseGood::kId), GoodsTestData::kSword);
    // Only the ids are compared, not the cells: which free cell each piece gets depends on the
    // order in which the rows are handled. Cell 1 is left out as the sword's.
    std::multiset<int> relocated;
    for (auto [cell, kind, id, count] : layout(bag(GoodsManager::kEquipmentBag)))
        if (cell != 1) relocated.insert(id);
    EXPECT_EQ(relocated, (std::multiset<int>{GoodsTestData::kHelmet, GoodsTestData::kRing, GoodsTestData::kBoots}));
    // The three rows meant for the item bag are the ones skipped, so nothing may appear there.
    EXPECT_TRUE(layout(bag(GoodsManager::kItemBag)).empty());
    // The first text covers the helmet, the ring and the boots: a taken cell, a locked one and one
    // outside the grid are reported alike.
    for (const char* line : {"not free or not open", "unknown kind 3", "that the data does not have", "no kind or id"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

    // A full bag sends what is left to the unlimited storage.
    forgetEverything();
    // One open cell for four pieces. The section still holds the rows written above, so the same
    // load now runs short of room.
    goods().setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 1);
    game().syncUnlockedCellCounts();
    testing::internal::CaptureStdout();
    StorageManager::instance().loadPackageData();
    // Ends the capture; the text is not needed this time, but a capture left open would swallow
    // later output.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(layout(bag(GoodsManager::kEquipmentBag)).size(), 1u);
    // One in the bag and three here make the four pieces: none is lost for want of space.
    EXPECT_EQ(goods().getNoLimitedStorage().size(), 3u);
}

TEST_F(GoodsSaveTest, ASaveWhileTheBagsAreTakenOutKeepsEveryGood) {
    goods().addGoodToPackage(piece(GoodsTestData::kSword), false);
    goods().addGoodToPackage(make(BaseGood::eSundry, GoodsTestData::kPotion, 4), false);
    const auto bagBefore = layout(bag(GoodsManager::kEquipmentBag));
    const auto itemsBefore = layout(bag(GoodsManager::kItemBag));
    // The sword and the potions leave the bags for the taken-out list, where the save has to find
    // them as well.
    goods().takeOutAllGoods();
    // A good gained meanwhile takes the potion's cell.
    goods().addGoodToPackage(make(BaseGood::eSundry, GoodsTestData::kStone, 1), false);
    ASSERT_TRUE(StorageManager::instance().saveAll());
    EXPECT_EQ(goods().getTakenOutGoods().size(), 2u) << "memory is unchanged";
    // Sword, potions and stone. The stone and the potions both belong to cell 0 of the item bag,
    // yet each needs a row of its own, or one would overwrite the other.
    EXPECT_EQ(table("packageData0").size(), 3u);

    forgetEverything();
    StorageManager::instance().loadAll();
    EXPECT_EQ(layout(bag(GoodsManager::kEquipmentBag)), bagBefore);
    // Each entry is cell, kind, id and count. The stone, which was in the bag during the save,
    // keeps cell 0; the taken-out potions move on to cell 1.
    EXPECT_EQ(layout(bag(GoodsManager::kItemBag)),
              (std::vector<std::tuple<int, int, int, int>>{{0, 1, GoodsTestData::kStone, 1},
                                                            {1, 1, GoodsTestData::kPotion, 4}}));
    (void)itemsBefore;
}

// The script's variable 73 takes the goods out and puts them back; a save
// in between keeps every good at its cell, whether the game goes on or the
// slot is loaded again.
TEST_F(GoodsSaveTest, ScriptVariable73WithASaveBetween) {
    goods().addGoodToPackage(piece(GoodsTestData::kSword), false);
    goods().addGoodToPackage(make(BaseGood::eSundry, GoodsTestData::kPotion, 4), false);
    const auto bagBefore = layout(bag(GoodsManager::kEquipmentBag));
    const auto itemsBefore = layout(bag(GoodsManager::kItemBag));
    // Runs the script step afresh at each call: value 1 takes the goods out, 0 puts them back. A
    // step result of 0 means it succeeded.
    auto variable73 = [](int value) {
        auto step = tw::scriptAction::createStep(16);
        for (int v : {73, 1, value}) step->pushData(v);
        EXPECT_EQ((*step)(), 0);
    };
    variable73(1);
    EXPECT_TRUE(layout(bag(GoodsManager::kEquipmentBag)).empty());
    EXPECT_TRUE(layout(bag(GoodsManager::kItemBag)).empty());
    // First case, the game goes on: the save must leave the taken-out goods in memory, or the next
    // call would have nothing to put back.
    ASSERT_TRUE(StorageManager::instance().saveAll());
    variable73(0);
    EXPECT_EQ(layout(bag(GoodsManager::kEquipmentBag)), bagBefore);
    EXPECT_EQ(layout(bag(GoodsManager::kItemBag)), itemsBefore);

    // Second case, the slot is loaded again while the goods are out. The load already places them
    // in the bags, so putting back afterwards must add nothing.
    variable73(1);
    ASSERT_TRUE(StorageManager::instance().saveAll());
    forgetEverything();
    StorageManager::instance().loadAll();
    variable73(0);
    EXPECT_EQ(layout(bag(GoodsManager::kEquipmentBag)), bagBefore) << "loaded at their cells, none twice";
    EXPECT_EQ(layout(bag(GoodsManager::kItemBag)), itemsBefore);
}

// Every good of the two bags in full, cell by cell: its properties as the
// game reads them, and for equipment its grades and rare attributes.
struct GoodDump {
    // Numbered as in layout(): row times columns plus column.
    int cell;
    std::map<int, int> properties;
    // Both stay empty for a good that is no equipment.
    std::vector<int> grades, rare;
    // Compares all four members, so two dumps are equal only if cell, properties, grades and rare
    // attributes agree.
    bool operator==(const GoodDump&) const = default;
};
// Copies values and keeps no pointers, so a dump taken before forgetEverything() still holds the
// old state after it.
std::vector<GoodDump> dump(tw::GoodPackage& package) {
    std::vector<GoodDump> out;
    package.forEachGood([&](int32_t r, int32_t c, const std::shared_ptr<BaseGood>& g) {
        GoodDump d{r * package.getColumnCount() + c, {}, {}, {}};
        for (const auto& [key, value] : g->properties()) d.properties[key] = tw::GoodsBias::get(value);
        // A null result marks a good that is no equipment, which has no grades or rare attributes
        // to copy.
        if (auto* e = dynamic_cast<Equipment*>(g.get())) {
            d.grades = e->getStrengthenQualities();
            d.rare = tw::test::rowsOf(e->getRareAttributes());
        }
        out.push_back(std::move(d));
        return true;
    });
    return out;
}

// After each growth step the slot is saved and loaded again: the bags, the
// pieces' grades, gems and rare attributes and the copper come back as
// they were, and a second save writes the same rows.
TEST_F(GoodsSaveTest, EachGrowthStepSurvivesASaveAndAReload) {
    // The steps are paid from this: the first strengthening costs 100 copper, composing 100 copper
    // and 10 ingots.
    game().setHeroInfo(GameManager::kCopper, 5000);
    game().setHeroInfo(GameManager::kIngots, 50);
    // Starts with rare attributes 1 and 3 out of the sword's candidates 1, 2 and 3, so refining
    // has just one other to choose.
    goods().addGoodToPackage(saved(GoodsTestData::kSword, {{BaseGood::kGemSlots, 2}}, {}, {1, 3}), false);
    // Lands in cell 0, 1, beside the sword, where the resolve step looks for it.
    goods().addGoodToPackage(saved(GoodsTestData::kFixedHelm, {}, {}, {}), false);
    for (auto [id, count] : {std::pair{GoodsTestData::kStone, 9}, {GoodsTestData::kRuby, 2},
                             {GoodsTestData::kRefineStone, 3}, {GoodsTestData::kComposeMaterial, 4}})
        goods().addGoodToPackage(make(BaseGood::eSundry, id, count), false);
    // Looked up at each use: a reload makes new objects, and a pointer kept from before would act
    // on a piece that is no longer in the bag.
    auto blade = [&] { return std::static_pointer_cast<Equipment>(at(GoodsManager::kEquipmentBag, 0, 0)); };
    // Gives nullptr when the item bag has no good of this id, which the last check relies on.
    auto itemAt = [&](int id) {
        std::shared_ptr<BaseGood> found;
        bag(GoodsManager::kItemBag).forEachGood([&](int32_t, int32_t, const std::shared_ptr<BaseGood>& g) {
            if (g->getProperty(BaseGood::kId) == id) found = g;
            return !found;
        });
        return found;
    };
    struct Step {
        const char* name;
        // Returns 0 on success, whatever the game's own call returns.
        std::function<int()> run;
    };
    // The order counts: strengthen, inlay and refine build on the same sword, and each starts from
    // goods that have just been saved and loaded.
    const Step steps[] = {
        {"strengthen", [&] {
             goods().setStrengthenEquip(blade());
             // The game returns kStrengthenedGrade0 plus the grade. The grade is rolled, so any
             // grade passes: grade 2 gives a difference of 2 and so 0, while a code below the base
             // gives 1.
             return goods().strengthenEquip() - tw::GameInfo::kStrengthenedGrade0 >= 0 ? 0 : 1;
         }},
        {"inlay", [&] {
             goods().setMountEquip(blade());
             goods().setMountUseGood(itemAt(GoodsTestData::kRuby));
             return goods().mountEquip();
         }},
        {"refine", [&] {
             goods().setRefineEquip(blade());
             // Index 1 is the second rare attribute, so {1, 3} becomes {1, 2} and the first stays.
             goods().setWillInlayIndex(1);
             return goods().RefineEquip();
         }},
        {"resolve", [&] { return std::static_pointer_cast<Equipment>(at(GoodsManager::kEquipmentBag, 0, 1))->resolve(); }},
        {"compose", [&] { return std::static_pointer_cast<tw::SundryGood>(itemAt(GoodsTestData::kComposeMaterial))->compose(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // ASSERT, since a failed step would leave the later ones without the state they expect.
        ASSERT_EQ(step.run(), 0);
        // Taken after the step and before the save: this is what the reload has to bring back.
        const auto equipment = dump(bag(GoodsManager::kEquipmentBag));
        const auto items = dump(bag(GoodsManager::kItemBag));
        const int copper = game().getHeroInfo(GameManager::kCopper);
        ASSERT_TRUE(StorageManager::instance().saveAll());
        const std::vector<Rows> first = goodsSections();
        forgetEverything();
        StorageManager::instance().loadAll();
        EXPECT_TRUE(dump(bag(GoodsManager::kEquipmentBag)) == equipment);
        EXPECT_TRUE(dump(bag(GoodsManager::kItemBag)) == items);
        EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), copper);
        ASSERT_TRUE(StorageManager::instance().saveAll());
        // The rows from the loaded goods against those from the played ones: a difference means
        // the load lost or altered something.
        EXPECT_EQ(goodsSections(), first);
    }
    // What the steps left: a strengthened, gemmed, refined sword; no helm.
    EXPECT_EQ(blade()->getStrengthenQualities().size(), 1u);
    EXPECT_EQ(blade()->getProperty(BaseGood::kGem1), GoodsTestData::kRuby);
    EXPECT_EQ(tw::test::rowsOf(blade()->getRareAttributes()), (std::vector<int>{1, 2})) << "the sword's one candidate left";
    // The resolved helm is gone and its cell stayed empty through the reloads, so its old row did
    // not survive in the file.
    EXPECT_EQ(at(GoodsManager::kEquipmentBag, 0, 1), nullptr);
    EXPECT_NE(itemAt(GoodsTestData::kSapphire), nullptr);
}

}  // namespace

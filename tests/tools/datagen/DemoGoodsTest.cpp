// The demo data's goods as the goods code makes them.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include <sqlite3.h>

#include "engine/base/Random.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/LoaderChecks.h"
#include "tests/support/Programs.h"
#include "tests/tools/datagen/DemoSupport.h"

namespace {

using tw::BaseGood;

// googletest builds a new fixture for each test, so the tables are loaded and the generator seeded
// again before each body, while the demo set itself is built once and shared through builtDemo.
class DemoGoods : public ::testing::Test {
protected:
    DemoGoods() {
        std::string error;
        tw::GameDataManager& data = tw::GameDataManager::instance();
        const auto& built = demotest::builtDemo();
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load marks the test as failed but its body still runs.
        EXPECT_TRUE(data.loadTables(*testsupport::streamOf(built.at("GameDataNew.bin").bytes), error)) << error;
        data.loadStringTable(built.at("xml/string.xml").bytes);
        // A fixed seed makes whatever the goods code draws from this generator repeat from run to
        // run.
        engine::RandomHelper::seed(7);
    }
};

TEST_F(DemoGoods, EveryRowOfEveryKindMakesAGood) {
    const tw::GameDataManager& data = tw::GameDataManager::instance();
    // The kind doubles as the table's number: the same value counts the rows and picks what
    // createGoodByType makes, with ids from 0 up to the row count less one.
    for (int kind : {BaseGood::eSundry, BaseGood::eEquipment, BaseGood::eSoulFighter, BaseGood::eSoulScrap}) {
        // Without this check an empty table would skip the inner loop and pass unnoticed.
        ASSERT_GT(data.getRowCount(kind), 0) << kind;
        for (int id = 0; id < data.getRowCount(kind); ++id) {
            SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(id));
            std::shared_ptr<BaseGood> good = tw::createGoodByType(kind, id);
            ASSERT_TRUE(good);
            EXPECT_FALSE(good->getName().empty());
            EXPECT_GE(good->getProperty(BaseGood::kPackage), 0);
            EXPECT_LE(good->getProperty(BaseGood::kPackage), 2);
            EXPECT_GE(good->getEffectiveStackLimit(), 1);
            // The result is dropped on purpose: the icon lookup only has to get through for each
            // row, and the test further down compares the icons themselves.
            good->getIcon();
        }
    }
}

TEST_F(DemoGoods, BothHeroesHaveAFullSetOfEquipment) {
    const tw::GameDataManager& data = tw::GameDataManager::instance();
    for (int role : {0, 1}) {
        // A set, so several pieces for the same slot count once. The comparison below is for
        // equality, so a missing detail type fails and so does one outside 0 to 4.
        std::set<int> slots;
        for (int id = 0; id < data.getRowCount(BaseGood::eEquipment); ++id) {
            auto piece = tw::createGoodByType(BaseGood::eEquipment, id);
            if (piece->getProperty(BaseGood::kHeroRole) == role) slots.insert(piece->getProperty(BaseGood::kDetailType));
        }
        EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3, 4})) << "role " << role;
    }
    // Copper, ingots and experience are currencies; the materials 3, 4, 5
    // and 9 are what strengthening and refining name.
    for (auto [id, detail] : {std::pair{0, 7}, {1, 8}, {2, 10}, {3, 3}, {4, 3}, {5, 3}, {9, 6}})
        EXPECT_EQ(tw::createGoodByType(BaseGood::eSundry, id)->getProperty(BaseGood::kDetailType), detail) << id;
}

// Every good of the demo shows an icon no other good shows, and every skill
// (all its level rows, tree and slot alike) one no other skill shows.
TEST_F(DemoGoods, EveryGoodAndEverySkillHasAnIconOfItsOwn) {
    const tw::GameDataManager& data = tw::GameDataManager::instance();
    // Maps an icon (source, animation, action) to the first owner that claimed it.
    std::map<std::tuple<int, int, unsigned>, std::string> owners;
    auto claim = [&](int source, int animation, unsigned action, const std::string& who) {
        // emplace leaves an existing entry alone and returns it, so a repeated claim is held
        // against the first owner. Level 2 of a skill claiming the icon of level 1 is not fresh,
        // but carries the same owner text and passes; another skill claiming it fails with both
        // names.
        auto [it, fresh] = owners.emplace(std::make_tuple(source, animation, action), who);
        EXPECT_TRUE(fresh || it->second == who) << who << " shows the icon of " << it->second;
    };
    for (int kind : {BaseGood::eSundry, BaseGood::eEquipment})
        for (int id = 0; id < data.getRowCount(kind); ++id) {
            const tw::CompactFrameID icon = tw::createGoodByType(kind, id)->getIcon();
            claim(icon.source, icon.animationId, icon.actionId.raw(), "good " + std::to_string(kind) + "/" + std::to_string(id));
        }
    auto pairClaim = [&](int table, int row, int column, const std::string& who) {
        const std::vector<int>* pair = data.getPairData(table, row, column);
        // ASSERT inside a lambda returns from the lambda alone: the bad pair is never
        // dereferenced, the test is marked failed and the loop goes on with the next claim.
        ASSERT_TRUE(pair && pair->size() >= 2) << who;
        // A table pair holds just animation and action, so it is claimed under source 0 and can
        // clash with a good's icon only where that icon's source is 0 too.
        claim(0, (*pair)[0], static_cast<unsigned>((*pair)[1]), who);
    };
    namespace skill = tw::tables::skill;
    for (int row = 0; row < data.getRowCount(tw::tables::kSkill); ++row) {
        // The owner is named by the skill id and not by the row, which is what lets all level rows
        // of one skill share an icon.
        const std::string who = "skill " + std::to_string(data.getIntData(tw::tables::kSkill, row, skill::kSkillID));
        pairClaim(tw::tables::kSkill, row, skill::kPicture, who);
        pairClaim(tw::tables::kSkill, row, skill::kIcon, who);
    }
    // Column numbers in the soul skill table, written out here while the skill table's come from
    // named constants.
    constexpr int kSoulSkillPicture = 4, kSoulSkillIcon = 14;
    for (int row = 0; row < data.getRowCount(tw::tables::kSoulSkill); ++row) {
        // Here each row is an owner of its own, so two rows with the same icon fail, though one
        // row may use the same icon for both columns.
        const std::string who = "soul skill " + std::to_string(row);
        pairClaim(tw::tables::kSoulSkill, row, kSoulSkillPicture, who);
        pairClaim(tw::tables::kSoulSkill, row, kSoulSkillIcon, who);
    }
    // A lower bound, 13 + 11 + 10 + 2 = 36: a skill whose picture and icon differ adds two
    // entries. It also catches tables so short that the loops above had little to compare.
    EXPECT_GE(owners.size(), 36u);  // 13 sundry goods, 11 pieces, 10 hero skills, 2 soul skills
}

// A slot saved with goods of the demo data reads back in the plain export:
// one packageData0 row per occupied cell.
TEST_F(DemoGoods, ASavedSlotsGoodsShowInThePlainExport) {
    using tw::GameManager;
    using tw::GoodsManager;
    // The codec takes its parameters once: the test keys, before the game
    // brings up its file manager.
    const std::string passphrase = testsupport::testKeys().passphrase;
    const tw::GameDataManager& data = tw::GameDataManager::instance();
    GameManager& game = GameManager::instance();
    GoodsManager& goods = GoodsManager::instance();
    game.setMessageHandler([](tw::GameInfo::info, int32_t) {});
    for (int type : {GoodsManager::kEquipmentBag, GoodsManager::kItemBag}) {
        // The package type is also the row in table 32; column 0 gives the cells and column 1 how
        // many are unlocked. With 4 passed as the other dimension, 24 cells become 6 by 4. The
        // division drops a remainder, so the cell counts have to be multiples of 4.
        goods.createPackage(type, *static_cast<const int*>(data.getData(32, type, 0)) / 4, 4);
        goods.setPackageUnlockCellCount(type, *static_cast<const int*>(data.getData(32, type, 1)));
    }
    goods.createPackage(GoodsManager::kSoulPackage, 6, 4);
    goods.setPackageUnlockCellCount(GoodsManager::kSoulPackage, 24);
    goods.createLimitedStorage(*static_cast<const int*>(data.getData(32, 2, 0)) / 4, 4);
    game.syncUnlockedCellCounts();
    // Slot 0 matches the packageData0 table counted at the end; both numbers have to change
    // together.
    game.setHeroInfo(GameManager::kSlot, 0);
    game.setHeroInfo(GameManager::kRole, 0);
    game.setHeroInfo(GameManager::kLevel, 1);

    // The swordsman's equipment, one of every sundry good that is not money,
    // the first soul fighter.
    for (int id = 0; id < data.getRowCount(BaseGood::eEquipment); ++id) {
        auto piece = tw::createGoodByType(BaseGood::eEquipment, id);
        if (piece->getProperty(BaseGood::kHeroRole) == 0) goods.addGoodToPackage(piece, true);
    }
    for (int id = 0; id < data.getRowCount(BaseGood::eSundry); ++id) {
        auto good = tw::createGoodByType(BaseGood::eSundry, id);
        if (!GoodsManager::isCurrencyGood(good)) goods.addGoodToPackage(good, true);
    }
    goods.addGoodToPackage(tw::createGoodByType(BaseGood::eSoulFighter, 0), true);
    // Counted from the packages and not from the calls above, whose results are ignored, so the
    // figure is the cells really filled, however the goods were placed.
    size_t occupied = 0;
    for (int type = 0; type < GoodsManager::kPackageCount; ++type)
        goods.getPackage(type)->forEachGood([&](int32_t, int32_t, const std::shared_ptr<BaseGood>&) {
            ++occupied;
            return true;
        });
    // Keeps the last comparison meaningful: with nothing stored, an empty export would match a
    // count of 0.
    ASSERT_GT(occupied, 10u);

    testsupport::TempDir dir;
    {
        // The block ends the use of the database before the export opens the file:
        // setDatabase(nullptr) takes the manager's pointer away and the closing brace drops the
        // local one.
        auto db = std::make_shared<tw::SQLite>();
        ASSERT_EQ(db->open(dir / "archives.bin", passphrase), SQLITE_OK);
        tw::StorageManager::instance().setDatabase(db);
        ASSERT_TRUE(tw::StorageManager::instance().saveAll());
        tw::StorageManager::instance().setDatabase(nullptr);
    }
    tw::GameLifetime::shutdown();
    const testsupport::ProgramRun exported =
        testsupport::runProgram({testsupport::builtProgram("vantor2-resdb"), "--keys",
                                 testsupport::dataPath("gamebase/test.keys"), "export-plain", dir / "archives.bin",
                                 dir / "out.db"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const testsupport::ProgramRun count =
        testsupport::runProgram({"sqlite3", dir / "out.db", "select count(*) from packageData0"});
    // The sqlite3 command-line program has to be installed; a failure to run the query is told
    // apart here from a wrong count.
    ASSERT_EQ(count.status, 0) << count.err;
    EXPECT_EQ(count.out, std::to_string(occupied) + "\n");
}

}  // namespace

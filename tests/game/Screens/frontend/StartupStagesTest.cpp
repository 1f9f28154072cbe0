// The start-up stages on a small data set served from a bundle folder: the
// configuration row's settings, the bags, the pay key and the save sections.
#include "game/Screens/frontend/StartupStages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "tests/game/Game/SmallGameData.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/SceneTest.h"
#include "tools/datafmt/GameDataFormats.h"
#include "tools/datafmt/PayFormats.h"

namespace tw {
namespace {

// Runs the stages against a bundle folder. The managers, the global resource tables and the debug
// switches outlive a single test, so they are reset both before and after each one.
class StartupStagesTest : public testsupport::SceneTest {
protected:
    StartupStagesTest() {
        testsupport::testKeys();
        GameLifetime::shutdown();
        ResourceLoader::globals() = GlobalResourceTables();
        Tools::gDebugDisplay = false;
    }
    // The tests also turn on the shell's statistics and the director's display, so both are
    // switched off here. The body runs before bundle_ is destroyed, so the game shuts down with
    // its files still in place.
    ~StartupStagesTest() override {
        GameLifetime::shutdown();
        ResourceLoader::globals() = GlobalResourceTables();
        Tools::gDebugDisplay = false;
        startup::setShellStats(false);
        engine::Director::getInstance()->setDisplayStats(false);
    }
    // The small data set with `edit` applied to its tables.
    template <typename Edit>
    void putData(Edit edit, const std::string& partnerLogo = "") {
        // The unedited files go in first. The edited tables are then written over GameDataNew.bin,
        // so this order decides which data the stages read.
        for (const auto& [name, bytes] : test::SmallGameData::files()) bundle_.put(name, bytes);
        std::vector<datafmt::DataTable> tables = test::SmallGameData::tables();
        edit(tables);
        std::string bytes, error;
        // ASSERT_ leaves only this helper, which has to return void for it; the calling test goes
        // on.
        ASSERT_TRUE(datafmt::writeGameData(tables, bytes, error)) << error;
        bundle_.put("GameDataNew.bin", bytes);
        if (!partnerLogo.empty())
            bundle_.put("pay.kv.txt", datafmt::writePayKeyValues({{}, {{"pay.partnerLogoDisplay", partnerLogo}}}));
    }
    // The pay keys as the launch reads them, then the data stages as the
    // screen runs them, posted functions drained.
    void runDataStages() {
        // The pay keys come first because the last stage looks at the partner logo key. Ticks 49
        // and 69, which the start-up screen also runs, are left out of the list. The step after
        // each stage lets its posted functions run before the next one begins.
        GamePay::instance().init();
        for (int tick : {4, 9, 19, 29, 89}) {
            std::string error;
            ASSERT_TRUE(startup::runStage(tick, error)) << "stage " << tick << ": " << error;
            step();
        }
    }

    testsupport::BundleDir bundle_;
};

TEST_F(StartupStagesTest, TheConfigurationRowGivesTheStartupSettings) {
    struct Case {
        // The inputs, written to columns 1, 32, 33, 34 and 37 of the first row of table 0; the
        // fields after them are the settings expected from it.
        int debugColumn, roleSwitch, fixedRole, giftGate, packMode;
        bool debug;
        int role;
        bool gate;
        int pack;  // the pack mode set before is 3
    };
    // Only a 0 in column 1 turns the debug display on; 1, 5 and -1 leave it off. The fixed role
    // counts while the role switch is 0, otherwise the role is 100. A gate other than 0 is on,
    // even -2. A pack mode of -1 keeps the 3 set before, while 0, 1 and 2 replace it.
    const Case cases[] = {
        {0, 0, 1, 1, 1, true, 1, true, 1},
        {1, 1, 1, 0, -1, false, 100, false, 3},  // a role switch of 1 or more: the player picks
        {5, 2, 7, 3, 0, false, 100, true, 0},
        {-1, 0, 7, -2, 2, false, 7, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("column 1 = " + std::to_string(c.debugColumn) + ", 32 = " + std::to_string(c.roleSwitch) +
                     ", 37 = " + std::to_string(c.packMode));
        // Each case starts from managers that hold nothing of the case before.
        GameLifetime::shutdown();
        putData([&](std::vector<datafmt::DataTable>& t) {
            auto& row = t[0].rows[0].cells;
            row[1] = datafmt::DataCell::integer(c.debugColumn);
            row[32] = datafmt::DataCell::integer(c.roleSwitch);
            // The role is the second half of the pair; the first half stays 0.
            row[33] = datafmt::DataCell::pair(0, static_cast<int16_t>(c.fixedRole));
            row[34] = datafmt::DataCell::integer(c.giftGate);
            row[37] = datafmt::DataCell::integer(c.packMode);
        });
        // Set after the shutdown and before the stages, so that the case with -1 has an earlier
        // mode to keep.
        GameManager::instance().setPackMode(3);
        // Starts the statistics at the opposite of what is expected, so the check passes only if
        // the stages really set them.
        engine::Director::getInstance()->setDisplayStats(!c.debug);
        runDataStages();
        EXPECT_EQ(Tools::gDebugDisplay, c.debug);
        EXPECT_EQ(engine::Director::getInstance()->isDisplayStats(), c.debug) << "the statistics follow the switch";
        GameManager& game = GameManager::instance();
        EXPECT_EQ(game.getFixedHeroRole(), c.role);
        EXPECT_EQ(game.isFirstGiftGate(), c.gate);
        EXPECT_EQ(game.getPackMode(), c.pack);
    }
}

// The shell's statistics option outlasts a data switch that is off.
TEST_F(StartupStagesTest, TheShellsStatisticsStayOnWhateverTheSwitch) {
    // A 1 in this column means off; the debug display comes on only with 0.
    putData([](std::vector<datafmt::DataTable>& t) { t[0].rows[0].cells[1] = datafmt::DataCell::integer(1); });
    startup::setShellStats(true);
    engine::Director::getInstance()->setDisplayStats(true);
    runDataStages();
    // The option is taken back before the checks, so a failing one cannot leave it set; the
    // director keeps the state the stages left.
    startup::setShellStats(false);
    EXPECT_FALSE(Tools::gDebugDisplay);
    EXPECT_TRUE(engine::Director::getInstance()->isDisplayStats());
}

// The partner logo's key is told last in the last stage: after the goods
// lists, whose refusals are logged first.
TEST_F(StartupStagesTest, ThePartnerLogoIsToldAfterTheGoodsLists) {
    putData(
        [](std::vector<datafmt::DataTable>& t) {
            // Makes room for table 26, which gets one row of nine cells.
            t.resize(40);
            // A gift pack naming a pay-point row that is not there.
            t[26].types.assign(9, 1);
            datafmt::DataRow row;
            row.cells.assign(9, datafmt::DataCell::integer(0));
            // Cell 8 names the pay-point row. The 5 has no row to match, and the refusal in the
            // log names table 26, row 0 and that 5.
            row.cells[8] = datafmt::DataCell::integer(5);
            t[26].rows.push_back(row);
        },
        "full");
    testing::internal::CaptureStdout();
    runDataStages();
    const std::string log = testing::internal::GetCapturedStdout();
    const size_t refused = log.find("pay records: table 26 row 0 names pay-point row 5");
    const size_t keys = log.find("isMMOperator_ is true");
    // Both lines must be found before their places are compared: npos is the largest size_t, so a
    // missing second line would pass as coming later.
    ASSERT_NE(refused, std::string::npos) << log;
    ASSERT_NE(keys, std::string::npos) << log;
    EXPECT_LT(refused, keys);
}

TEST_F(StartupStagesTest, BagsTakeWholeRowsOfFourAndTheLimitedStorageIsMadeOnce) {
    putData([](std::vector<datafmt::DataTable>& t) {
        // Divided by four and rounded down, 30 gives 7 rows, 43 gives 10 and 61 gives 15; the
        // places left over are dropped. The 6 rows of the soul package come from none of these
        // three numbers.
        t[32].rows[0].cells[0] = datafmt::DataCell::integer(30);
        t[32].rows[1].cells[0] = datafmt::DataCell::integer(43);
        t[32].rows[2].cells[0] = datafmt::DataCell::integer(61);
    });
    runDataStages();
    GoodsManager& goods = GoodsManager::instance();
    ASSERT_TRUE(goods.getPackage(GoodsManager::kEquipmentBag));
    EXPECT_EQ(goods.getPackage(GoodsManager::kEquipmentBag)->getRowCount(), 7);
    EXPECT_EQ(goods.getPackage(GoodsManager::kItemBag)->getRowCount(), 10);
    EXPECT_EQ(goods.getPackage(GoodsManager::kSoulPackage)->getRowCount(), 6);
    EXPECT_EQ(goods.getPackage(GoodsManager::kSoulPackage)->getColumnCount(), 4);
    ASSERT_TRUE(goods.getLimitedStorage());
    EXPECT_EQ(goods.getLimitedStorage()->getRowCount(), 15);
    // A second pass replaces the bags but keeps the storage it made.
    const auto storage = goods.getLimitedStorage();
    std::string error;
    ASSERT_TRUE(startup::runStage(89, error)) << error;
    // The same object is expected and not just an equal one, so whatever the storage holds
    // outlasts a second run of the stage.
    EXPECT_EQ(goods.getLimitedStorage(), storage);
}

TEST_F(StartupStagesTest, ThePartnerLogoKeyMatchesOnlyFullExactly) {
    for (const auto& [value, full] : std::vector<std::pair<std::string, bool>>{
             {"full", true}, {"Full", false}, {"full ", false}, {"fullx", false}}) {
        SCOPED_TRACE("'" + value + "'");
        GameLifetime::shutdown();
        putData([](std::vector<datafmt::DataTable>&) {}, value);
        // GoogleTest allows one capture of the output at a time, so each pass collects its log
        // before the next begins.
        testing::internal::CaptureStdout();
        runDataStages();
        const std::string log = testing::internal::GetCapturedStdout();
        // Shows that the value arrived unchanged, trailing space included. A logo that is not full
        // is then due to the comparison and not to a key that was never read.
        EXPECT_EQ(GamePay::instance().getKeyValue("pay.partnerLogoDisplay"), value) << "the key was read";
        EXPECT_EQ(startup::isPartnerLogoFull(), full);
        EXPECT_EQ(log.find("isMMOperator_ is true") != std::string::npos, full);
    }
}

// A stage outside the schedule loads nothing and names no text.
TEST_F(StartupStagesTest, OnlyTheScheduledTicksAreStages) {
    // Mostly direct neighbours of real stages, such as 3 and 5 around 4 or 88 and 90 around 89,
    // which would catch a schedule shifted by one.
    for (int tick : {0, 3, 5, 10, 48, 88, 90, 99}) {
        std::string error;
        EXPECT_FALSE(startup::isStage(tick)) << tick;
        // A tick without a stage counts as success, so a caller may ask on every tick and treat
        // false as a real failure.
        EXPECT_TRUE(startup::runStage(tick, error)) << tick;
        EXPECT_EQ(startup::stageText(tick), nullptr) << tick;
    }
    // No text means that the label stays as it is, so the screen still shows the text of stage 69
    // up to its last call.
    EXPECT_EQ(startup::stageText(89), nullptr) << "the last stage leaves the text it found";
}

}  // namespace
}  // namespace tw

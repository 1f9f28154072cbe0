// The newbie gift bought from the hub through the program: an input script
// starts a new game, taps the hub's gift and its buy button, the simulated
// store approves, and the back key's exit box saves; the save, deciphered,
// holds the gift's goods, its bought flag and the raised purchase total.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Pay/PayManager.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace buypackrun {

namespace fs = std::filesystem;

std::string program() { return testsupport::builtProgram("vantor2"); }
std::string demoData() { return (fs::path(program()).parent_path().parent_path() / "data").string(); }

// The demo's goods of the newbie gift (table 35: ten life pills, sundry
// row 6, and twenty stones, row 3) and its price in yuan (table 39: 10
// tenths).
constexpr int32_t kLifePill = 6, kStone = 3;
constexpr int32_t kNewbiePrice = 1;

int32_t intOf(const std::string& bytes) {
    int32_t value = -1;
    EXPECT_TRUE(tw::IntCode::decode(bytes, value)) << "a value of " << bytes.size() << " bytes";
    return value;
}

// A save section read as the game reads it.
std::unique_ptr<tw::KVStorage2D> section(const std::shared_ptr<tw::SQLite>& db, const std::string& name) {
    auto table = std::make_unique<tw::KVStorage2D>(db, name);
    table->load();
    EXPECT_TRUE(table->damagedRows().empty()) << name;
    return table;
}

TEST(BuyPackRun, TheNewbieGiftBoughtFromTheHubIsSaved) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    const std::string save = dir / "save";
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    const testsupport::ProgramRun run = testsupport::runProgram(
        {program(), "--headless", "--turbo", "--store", "approve", "--trace-states", "--input-script",
         testsupport::dataPath("road/buy-pack.txt"), "--frames", "420", "--data", demoData(), "--save-dir", save},
        {}, guard);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(testsupport::contains(run.out, "pay: purchase 1 (XinShouLiBao): success")) << run.out;
    // The exit box's OK was taken: from the hub (state 11) to the main menu
    // (state 5), which saved.
    const size_t hub = run.out.find("state 11 frame");
    ASSERT_NE(hub, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("state 5 frame", hub), std::string::npos) << "the script never left the hub";

    const std::string plain = dir / "plain.db";
    const testsupport::ProgramRun exported =
        testsupport::runProgram({testsupport::builtProgram("vantor2-resdb"), "--keys", demoData() + "/vantor2.keys",
                                 "export-plain", save + "/archives.bin", plain});
    ASSERT_EQ(exported.status, 0) << exported.err;
    auto db = std::make_shared<tw::SQLite>();
    ASSERT_EQ(db->openPlain(plain), 0) << db->errorMessage();

    // The new game's bags start empty: what they hold is the gift.
    std::map<std::pair<int32_t, int32_t>, int32_t> held;
    const auto bags = section(db, "packageData0");
    for (const auto& [key, row] : bags->rows()) {
        auto entry = [&row = row](int32_t k) {
            auto found = row.find(tw::IntCode::encode(static_cast<uint32_t>(k)));
            return found == row.end() ? -1 : intOf(found->second);
        };
        held[{entry(tw::BaseGood::kType), entry(tw::BaseGood::kId)}] += entry(tw::BaseGood::kCount);
    }
    const int32_t sundry = tw::BaseGood::eSundry;
    EXPECT_EQ(held, (std::map<std::pair<int32_t, int32_t>, int32_t>{{{sundry, kStone}, 20}, {{sundry, kLifePill}, 10}}));

    // Slot 0's flags: the newbie gift's alone is set.
    const auto pay = section(db, "payData");
    for (unsigned flag = 0; flag < tw::PayManager::kBuyFlagCount; ++flag) {
        std::string value;
        ASSERT_TRUE(pay->get(0, flag, value)) << "flag " << flag;
        EXPECT_EQ(intOf(value), flag == tw::PayManager::kXinShouFlag ? 1 : 0) << "flag " << flag;
    }
    // The swordsman, who as a new hero had paid nothing: the total is the
    // gift's price.
    const auto role = section(db, "roleData");
    int32_t hero = -1, paid = -1;
    ASSERT_TRUE(role->getInt(0, tw::heroinfo::kRole, hero));
    EXPECT_EQ(hero, 0);
    ASSERT_TRUE(role->getInt(0, tw::heroinfo::kPaidTotal, paid));
    EXPECT_EQ(paid, kNewbiePrice);
}

}  // namespace buypackrun

// The demo's economy played through the program: what a new player meets
// when short of money. The hub's "+" sells the value pack, which brings the
// copper, ingots and experience it promises; a new hero who dies buys the
// revive box's offer once and its ingots pay the revive.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameData/Tables.h"
#include "tests/demo/DemoRunKit.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"

namespace tw::demorun {
namespace {

namespace fs = std::filesystem;


size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Slot 0's hero value `key` in a save folder, read as the game reads it.
int32_t savedHeroValue(const std::string& saveDir, const std::string& scratch, int32_t key) {
    const std::string plain = scratch + "/plain.db";
    const testsupport::ProgramRun exported =
        testsupport::runProgram({testsupport::builtProgram("vantor2-resdb"), "--keys", demoData() + "/vantor2.keys",
                                 "export-plain", saveDir + "/archives.bin", plain});
    EXPECT_EQ(exported.status, 0) << exported.err;
    auto db = std::make_shared<SQLite>();
    EXPECT_EQ(db->openPlain(plain), 0) << db->errorMessage();
    KVStorage2D role(db, "roleData");
    role.load();
    int32_t value = -1;
    EXPECT_TRUE(role.getInt(0, key, value)) << "hero value " << key;
    return value;
}

TEST(EconomyRun, TheHubsPlusSellsCopperIngotsAndExperience) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    const std::string save = dir / "save";
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    const testsupport::ProgramRun run = testsupport::runProgram(
        {program(), "--headless", "--turbo", "--store", "approve", "--trace-states", "--input-script",
         testsupport::dataPath("demo/hub-plus.txt"), "--frames", "420", "--data", demoData(), "--save-dir", save},
        {}, guard);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(testsupport::contains(run.out, "pay: purchase 1 (ChaoZhiLiBao): success")) << run.out;
    ASSERT_NE(run.out.find("state 5 frame", run.out.find("state 11 frame")), std::string::npos)
        << "the script never saved on its way out of the hub";
    // A new hero holds nothing: what he holds is the pack's (table 26 row 0).
    EXPECT_EQ(savedHeroValue(save, dir.path(), heroinfo::kCopper), 2000);
    EXPECT_EQ(savedHeroValue(save, dir.path(), heroinfo::kIngots), 50);
    EXPECT_GT(savedHeroValue(save, dir.path(), heroinfo::kLevel), 1) << "the pack's experience raised no level";
}

TEST(EconomyRun, ANewHeroRevivesAfterOnePurchase) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    const testsupport::ProgramRun run = testsupport::runProgram(
        {program(), "--headless", "--turbo", "--seed", "3", "--level", "road", "--store", "approve", "--trace-states",
         "--input-script", testsupport::dataPath("demo/revive-once.txt"), "--frames", "5804", "--data", demoData(),
         "--save-dir", dir / "save"},
        {}, guard);
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t dead = run.out.find("level hero dead frame");
    ASSERT_NE(dead, std::string::npos) << "the hero did not fall: " << run.out;
    const size_t bought = run.out.find("pay: purchase 1 (YouHuiLiBao): success", dead);
    ASSERT_NE(bought, std::string::npos) << "the revive's offer was not the discount pack, or not bought: " << run.out;
    EXPECT_EQ(count(run.out, "pay: purchase "), 2u) << "one purchase, started and ended: " << run.out;
    // The pack's ingots paid the revive: the level plays on.
    EXPECT_NE(run.out.find("level playing frame", bought), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tw::demorun

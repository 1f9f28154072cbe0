// The pack-mode-1 data set (build/data-pack1, built from the demo's sources
// with data/demo/variants/pack1.json) played through the program: the
// offers its gates open, reached by taps as a player reaches them.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/BaseGood.h"
#include "tests/demo/DemoRunKit.h"
#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/Pixels.h"
#include "tests/support/Programs.h"

namespace tw::demorun {
namespace {

namespace fs = std::filesystem;

std::string packOneData() { return demoData() + "-pack1"; }

// The demo's life and mana pills (sundry rows 6 and 7).
constexpr int32_t kLifePill = 6, kManaPill = 7;

testsupport::ProgramRun play(const std::string& saveDir, int frames, const std::string& screenshot = {}) {
    std::vector<std::string> args = {program(), "--headless", "--turbo", "--store", "approve", "--trace-states",
                                     "--input-script", testsupport::dataPath("demo/pack1-offers.txt"), "--frames",
                                     std::to_string(frames), "--data", packOneData(), "--save-dir", saveDir};
    if (!screenshot.empty()) args.insert(args.end(), {"--screenshot", screenshot});
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    return testsupport::runProgram(args, {}, guard);
}

int32_t intOf(const std::string& bytes) {
    int32_t value = -1;
    EXPECT_TRUE(IntCode::decode(bytes, value));
    return value;
}

TEST(PackModeOneRun, TheGatedOffersArePlayedAndPaidInIngots) {
    ASSERT_TRUE(fs::exists(fs::path(packOneData()) / "encode.bin")) << "the pack-mode-1 data set is not built";
    testsupport::TempDir dir;
    const std::string save = dir / "save";
    const testsupport::ProgramRun run = play(save, 600);
    ASSERT_EQ(run.status, 0) << run.err;
    // The recharge gift held the main menu's start: the hero selection
    // (state 7) came with the gift's close at frame 200, not with the
    // start's tap.
    EXPECT_TRUE(testsupport::contains(run.out, "state 7 frame 200 ")) << run.out;
    // The props pack's shortage was topped up by the sixty-ingot pack, the
    // one purchase of the run.
    EXPECT_TRUE(testsupport::contains(run.out, "pay: purchase 1 (YuanBao60): success")) << run.out;
    EXPECT_FALSE(testsupport::contains(run.out, "pay: purchase 2")) << run.out;
    ASSERT_TRUE(testsupport::contains(run.out, "state 5 frame")) << "the script never saved: " << run.out;

    const std::string plain = dir / "plain.db";
    const testsupport::ProgramRun exported =
        testsupport::runProgram({testsupport::builtProgram("vantor2-resdb"), "--keys", packOneData() + "/vantor2.keys",
                                 "export-plain", save + "/archives.bin", plain});
    ASSERT_EQ(exported.status, 0) << exported.err;
    auto db = std::make_shared<SQLite>();
    ASSERT_EQ(db->openPlain(plain), 0) << db->errorMessage();
    KVStorage2D role(db, "roleData");
    role.load();
    int32_t ingots = -1;
    ASSERT_TRUE(role.getInt(0, heroinfo::kIngots, ingots));
    // 60 topped up, 20 for the props pack, 20 for the discount pack, which
    // brings 20 back.
    EXPECT_EQ(ingots, 40);
    std::map<int32_t, int32_t> pills;
    KVStorage2D bags(db, "packageData0");
    bags.load();
    for (const auto& [key, row] : bags.rows()) {
        auto entry = [&row = row](int32_t k) {
            auto found = row.find(IntCode::encode(static_cast<uint32_t>(k)));
            return found == row.end() ? -1 : intOf(found->second);
        };
        if (entry(BaseGood::kType) == BaseGood::eSundry) pills[entry(BaseGood::kId)] += entry(BaseGood::kCount);
    }
    // The props pack's twenty of each and the discount pack's five.
    EXPECT_EQ(pills[kLifePill], 25);
    EXPECT_EQ(pills[kManaPill], 25);
}

TEST(PackModeOneRun, TheHubsFirstTopUpButtonOpensTheFirstTopUpGift) {
    ASSERT_TRUE(fs::exists(fs::path(packOneData()) / "encode.bin")) << "the pack-mode-1 data set is not built";
    testsupport::TempDir dir;
    const std::string shot = dir / "first-gift.png";
    // The frame before the gift's close.
    const testsupport::ProgramRun run = play(dir / "save", 556, shot);
    ASSERT_EQ(run.status, 0) << run.err;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(testsupport::readPNG(shot, width, height, rgba));
    ASSERT_EQ(width, 1280);
    auto at = [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return testsupport::RGBA{p[0], p[1], p[2], p[3]};
    };
    // Its two purple pack panels where the hub shows its ground, and their
    // red buy buttons.
    for (int x : {150, 1130}) {
        const testsupport::RGBA panel = at(x, 300);
        EXPECT_GT(int(panel.b), panel.g + 20) << "panel at x " << x << ": " << panel;
        EXPECT_GT(int(panel.r), int(panel.g)) << "panel at x " << x << ": " << panel;
    }
    for (int x : {300, 860}) {
        const testsupport::RGBA buy = at(x, 600);
        EXPECT_GT(int(buy.r), 150) << "buy button at x " << x << ": " << buy;
        EXPECT_LT(int(buy.g), 110) << "buy button at x " << x << ": " << buy;
    }
}

}  // namespace
}  // namespace tw::demorun

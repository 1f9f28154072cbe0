// The goods manager's record lists built from the demo set's data tables
// (shop, lottery, rewards, sets, suits, god fights, help, tips and, in pack
// mode 1, relics): the start-up preload does it inside one frame. Goal: at
// most 5 ms on one core.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "game/Base/file/KeySettings.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "tools/datafmt/ResourceDatabase.h"

namespace fs = std::filesystem;

namespace {

// The built demo set's tables, strings and variables into the game's data
// manager; an error text when they cannot be read.
std::string loadDemoTables() {
    std::error_code ec;
    fs::path root = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "data";
    tw::KeySettings keys;
    std::string error;
    if (!tw::KeySettings::loadFile((root / tw::KeySettings::kFileName).string(), keys, error, true)) return error;
    keys.applyToCodec();
    auto stream = [&](const char* name) -> std::unique_ptr<tw::TWInputStream> {
        auto buffer = std::make_unique<tw::FileBuffer>();
        if (!tw::datafmt::extractResource((root / "encode.bin").string(), keys.passphrase, name, buffer->bytes, error))
            return nullptr;
        return std::make_unique<tw::TWInputStream>(std::move(buffer));
    };
    tw::GameDataManager& data = tw::GameDataManager::instance();
    auto tables = stream("GameDataNew.bin");
    if (!tables || !data.loadTables(*tables, error)) return error + " (build the demo_data target first)";
    auto quests = stream("questvar.bin");
    if (!quests || !data.loadVariableKinds(*quests, error)) return error;
    return "";
}

void BM_GoodsLoadTablesDemo(benchmark::State& state) {
    // The loaders log; the measurement is of building the lists.
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, STDOUT_FILENO);
    close(null);
    const std::string error = loadDemoTables();
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    tw::GameManager::instance().setPackMode(1);
    tw::GameManager::instance().setHeroInfo(tw::GameManager::kRole, 0);
    tw::GoodsManager& goods = tw::GoodsManager::instance();
    for (auto _ : state) {
        goods.loadTables();
        benchmark::DoNotOptimize(goods.getIngotShopInfos().data());
    }
    state.counters["rewards"] = static_cast<double>(goods.getRewardInfos().size());
    state.counters["relicsFound"] = goods.getArtifactExchange(2).name_.empty() ? 0 : 1;
}
BENCHMARK(BM_GoodsLoadTablesDemo)->Unit(benchmark::kMicrosecond);

}  // namespace

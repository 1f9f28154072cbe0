// Loading every data table of the built demo set (build/data): the game's
// preload files and every scene's records, scripts, strings and key arrays.
// From memory, and through the enciphered resource database as the game
// reads them at start-up. Goal: all of it in at most 100 ms on one core;
// the goods manager's record lists from the tables in at most 5 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "game/Base/file/FileManager.h"
#include "game/Base/file/KeySettings.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Base/storage/SQLite.h"
#include "game/Component/AI/AIDataLoader.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/MissionData.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/GameData/ScriptData.h"
#include "tools/datafmt/ResourceDatabase.h"

namespace fs = std::filesystem;

namespace {

const char* kTableFiles[] = {"GameDataNew.bin", "xml/string.xml", "questvar.bin", "AIData.bin", "config.bin",
                             "scenes.bin",      "string.bin",     "keyArray.bin", "script.bin"};

struct DemoSet {
    std::string error;
    std::string database;
    tw::KeySettings keys;
    std::map<std::string, std::string> files;

    DemoSet() {
        std::error_code ec;
        fs::path root = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "data";
        database = (root / "encode.bin").string();
        if (!tw::KeySettings::loadFile((root / tw::KeySettings::kFileName).string(), keys, error, true)) return;
        keys.applyToCodec();
        for (const char* name : kTableFiles) {
            if (!tw::datafmt::extractResource(database, keys.passphrase, name, files[name], error)) {
                error += " (build the demo_data target first)";
                return;
            }
        }
    }
};

const DemoSet& demo() {
    static const DemoSet set;
    return set;
}

// The loaders log every file they read; the measurement is of loading.
class QuietStdout {
public:
    QuietStdout() : saved_(dup(STDOUT_FILENO)) {
        fflush(stdout);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout() {
        fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

// Everything the start-up preload reads, then every scene as a level load
// reads it; false when a loader refuses. read(name) gives a file's bytes.
template <typename Read>
bool loadAll(Read read) {
    auto stream = [&](const char* name) {
        std::unique_ptr<tw::FileBuffer> bytes = read(name);
        return std::make_unique<tw::TWInputStream>(bytes ? std::move(bytes) : std::make_unique<tw::FileBuffer>());
    };
    std::string error;
    tw::GameDataManager data;
    if (!data.loadTables(*stream("GameDataNew.bin"), error)) return false;
    auto xml = read("xml/string.xml");
    if (!xml || data.loadStringTable(xml->bytes) == 0) return false;
    tw::MissionData missions;
    auto quests = stream("questvar.bin");
    if (!data.loadVariableKinds(*quests, error) || !missions.loadMissions(*quests, data, error)) return false;
    tw::AIDataLoader ai;
    if (!ai.load(*stream("AIData.bin"), error)) return false;
    tw::GlobalResourceTables global;
    if (!tw::ResourceLoader::loadGlobalData(*stream("config.bin"), global, error)) return false;
    for (int scene = 0; scene < global.sceneCount; ++scene) {
        tw::SceneResourceTables tables;
        if (!tw::ResourceLoader::loadSceneRecord(*stream("scenes.bin"), global, scene, tables, error) ||
            !tw::ResourceLoader::loadStringSections(*stream("string.bin"), tables, error))
            return false;
        if (tables.sceneKeyArrayIndex >= 0 &&
            !tw::ResourceLoader::loadKeyArrays(*stream("keyArray.bin"), tables.sceneKeyArrayIndex, tables, error))
            return false;
        tw::ScriptData scripts;
        if (!scripts.loadSceneScripts(*stream("script.bin"), scene, error)) return false;
    }
    return true;
}

void BM_LoadDemoTablesFromMemory(benchmark::State& state) {
    const DemoSet& set = demo();
    if (!set.error.empty()) {
        state.SkipWithError(set.error.c_str());
        return;
    }
    QuietStdout quiet;
    for (auto _ : state) {
        bool ok = loadAll([&](const char* name) {
            auto buffer = std::make_unique<tw::FileBuffer>();
            buffer->bytes = set.files.at(name);
            return buffer;
        });
        if (!ok) {
            state.SkipWithError("a loader refused the demo set");
            return;
        }
    }
}
BENCHMARK(BM_LoadDemoTablesFromMemory)->Unit(benchmark::kMillisecond);

// As the game does at start-up: every file read from the enciphered
// database (one lookup each, the codec deciphering its pages).
void BM_ReadAndLoadDemoTablesFromTheDatabase(benchmark::State& state) {
    const DemoSet& set = demo();
    if (!set.error.empty()) {
        state.SkipWithError(set.error.c_str());
        return;
    }
    auto db = std::make_shared<tw::SQLite>();
    if (db->open(set.database, set.keys.passphrase) != 0) {
        state.SkipWithError("encode.bin does not open with the staged keys");
        return;
    }
    QuietStdout quiet;
    for (auto _ : state) {
        bool ok = loadAll([&](const char* name) { return tw::FileManager::sqliteRead(db, name); });
        if (!ok) {
            state.SkipWithError("a loader refused the demo set");
            return;
        }
    }
}
BENCHMARK(BM_ReadAndLoadDemoTablesFromTheDatabase)->Unit(benchmark::kMillisecond);

// The goods manager's record lists built from the demo tables, as one
// start-up frame does: the shop, lottery, reward, set, god-fight, help and
// tip lists and the gift packs. Goal: at most 5 ms on one core.
void BM_BuildDemoRecordLists(benchmark::State& state) {
    const DemoSet& set = demo();
    if (!set.error.empty()) {
        state.SkipWithError(set.error.c_str());
        return;
    }
    QuietStdout quiet;
    std::string error;
    tw::GameDataManager& data = tw::GameDataManager::instance();
    if (!data.loadTables(*std::make_unique<tw::TWInputStream>(
                             std::make_unique<tw::FileBuffer>(tw::FileBuffer{0, set.files.at("GameDataNew.bin")})),
                         error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    data.loadStringTable(set.files.at("xml/string.xml"));
    tw::GameManager& game = tw::GameManager::instance();
    game.setHeroInfo(tw::GameManager::kRole, 0);
    game.setHeroInfo(tw::GameManager::kLevel, 20);
    tw::GoodsManager& goods = tw::GoodsManager::instance();
    for (auto _ : state) {
        goods.loadTables();
        goods.loadPayTables(game.getPackMode());
        benchmark::DoNotOptimize(goods.getRechargeShopInfos().size());
    }
}
BENCHMARK(BM_BuildDemoRecordLists)->Unit(benchmark::kMillisecond);

}  // namespace

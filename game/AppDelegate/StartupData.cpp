/*
 * Fills the game's managers from the data files at launch and stops at the first file that fails.
 * Four of the files go through loadFile, which opens a stream and hands it to a loader lambda; the
 * string table is read as raw bytes instead. The reason for a failure travels back in one error
 * string, set by the step that answers false. Later steps read what earlier ones stored, such as
 * the role and configuration rows, so the order in loadStartupData matters.
 */
#include "game/AppDelegate/StartupData.h"

#include "engine/base/Console.h"
#include "game/Base/file/FileManager.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Component/AI/AIDataLoader.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Game/Storage/StorageManager.h"

namespace tw {

// This list does not drive the loading: loadStartupData names the same constants in its own calls,
// so a change to the files or their order has to be made in both places.
const char* const kStartupFiles[] = {GameDataManager::kTableFile, GameDataManager::kStringFile,
                                     GameDataManager::kQuestVarFile, AIDataLoader::kFileName,
                                     ResourceLoader::kConfigFile};
const int kStartupFileCount = static_cast<int>(sizeof(kStartupFiles) / sizeof(kStartupFiles[0]));

namespace {

// A file not found, or found in a damaged database (named, to be mended).
std::string missingFile(const char* name) {
    // A recorded read failure wins over the plain "missing" text, because it tells more about why
    // the file could not be had.
    const std::string& failure = FileManager::instance().readFailure();
    if (!failure.empty()) return failure;
    return std::string(name) + ": missing from the game's data (encode.bin and the data folder)";
}

// Opens one data file and hands it to a loader, with the loaders' log lines.
template <typename Load>
bool loadFile(const char* name, std::string& error, Load load) {
    engine::log("Ready to load :%s", name);
    TWInputStream in(name);
    // A stream without a single byte ends here, so the loaders are not called on empty data.
    if (in.getDataSize() < 1) {
        engine::log("LoadFile :%s Failed!", name);
        error = missingFile(name);
        return false;
    }
    // The loader gives only the reason; the file's name is put in front of it here.
    std::string why;
    if (!load(in, why)) {
        error = std::string(name) + ": " + why;
        return false;
    }
    engine::log("Load file:%s finish!", name);
    return true;
}

bool loadStringTable(std::string& error) {
    const char* name = GameDataManager::kStringFile;
    auto xml = FileManager::instance().readFile(name);
    if (!xml || xml->bytes.empty()) {
        engine::log("LoadFile :%s Failed!", name);
        error = missingFile(name);
        return false;
    }
    if (GameDataManager::instance().loadStringTable(xml->bytes) < 1) {
        error = std::string(name) + ": no string could be read from it";
        return false;
    }
    return true;
}

// The level animation counter counts only the hero roles' animations.
void registerRoleAnimations() {
    const GameDataManager& data = GameDataManager::instance();
    auto& counts = ResourceLoader::globals().actorCountByAnimation;
    for (int row = 0; row < data.getRowCount(tables::kRole); ++row) {
        const std::vector<int>* pair = data.getPairData(tables::kRole, row, tables::role::kFigure);
        // The first number of the figure pair is the key. Storing 0 creates the entry, and two
        // roles with the same figure simply share it; a row without a pair adds nothing.
        if (pair && !pair->empty()) counts[(*pair)[0]] = 0;
    }
}

// The start-up settings of the configuration row.
void applyStartupSettings() {
    const GameDataManager& data = GameDataManager::instance();
    GameManager& game = GameManager::instance();
    namespace config = tables::config;
    game.setFirstGiftGate(data.getIntData(tables::kConfig, config::kRow, config::kFirstGiftSwitch) > 0);
    // 100 stays unless the switch is below 1 and the pair has a second value: switch 0 with the
    // pair {3, 7} gives 7, while switch 1, or a pair of one value, gives 100.
    int fixedRole = 100;
    if (data.getIntData(tables::kConfig, config::kRow, config::kStartRoleSwitch) < 1) {
        const std::vector<int>* pair = data.getPairData(tables::kConfig, config::kRow, config::kStartRole);
        if (pair && pair->size() >= 2) fixedRole = (*pair)[1];
    }
    game.setFixedHeroRole(fixedRole);
    const int packMode = data.getIntData(tables::kConfig, config::kRow, config::kPackMode, -1);
    // A negative mode leaves the manager's pack mode as it was.
    if (packMode >= 0) game.setPackMode(packMode);
}

}  // namespace

bool loadStartupData(std::string& error) {
    // The managers whose hooks the loaders call.
    SoundManager::instance();
    GameManager::instance();

    GameDataManager& data = GameDataManager::instance();
    // The || stops at the first failure, so the string table is not read after a failed table load
    // and error keeps the first message.
    if (!loadFile(GameDataManager::kTableFile, error,
                  [&](TWInputStream& in, std::string& why) { return data.loadTables(in, why); }) ||
        !loadStringTable(error))
        return false;
    if (!loadFile(GameDataManager::kQuestVarFile, error,
                  [&](TWInputStream& in, std::string& why) { return data.loadQuestVar(in, why); }))
        return false;
    // Walks the role table, so it has to come after loadTables.
    registerRoleAnimations();
    if (!loadFile(AIDataLoader::kFileName, error,
                  [](TWInputStream& in, std::string& why) { return AIDataLoader::instance().load(in, why); }))
        return false;
    if (!loadFile(ResourceLoader::kConfigFile, error, [](TWInputStream& in, std::string& why) {
            // Parsing works on a copy that already holds the role animation entries made above;
            // the shared tables are replaced only once the whole file has been read, so a failed
            // load leaves them as they were.
            GlobalResourceTables tables = ResourceLoader::globals();
            if (!ResourceLoader::loadGlobalData(in, tables, why)) return false;
            ResourceLoader::globals() = std::move(tables);
            return true;
        }))
        return false;

    applyStartupSettings();
    // The pay keys ship inside the data database; the pack lists depend on
    // the pack mode just applied, as do the shop and reward lists.
    GamePay::instance().init();
    GoodsManager::instance().loadTables();
    GoodsManager::instance().loadPayTables(GameManager::instance().getPackMode());
    StorageManager& storage = StorageManager::instance();
    storage.loadSaveFileCount();
    storage.loadPayForceData();
    storage.loadGameConfigData();
    return true;
}

}  // namespace tw

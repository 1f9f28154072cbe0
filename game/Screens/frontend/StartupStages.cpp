/*
 * Loads the game's global data in stages, each picked by a tick number. The file stages go through
 * loadFile or loadStringTable, which turn a failure into a message and a false result, while the
 * last stage sets up bags, settings and saved data from the tables. Later stages read what earlier
 * ones stored in the shared managers, so the ticks must run in ascending order. The loading screen
 * calls runStage frame by frame; loadStartupData runs the stages in one go, without the two UI
 * ones.
 */
#include "game/Screens/frontend/StartupStages.h"

#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/UI/UIResourceData.h"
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

const char* const kStartupFiles[] = {GameDataManager::kTableFile, GameDataManager::kStringFile,
                                     GameDataManager::kQuestVarFile, AIDataLoader::kFileName,
                                     ResourceLoader::kConfigFile};
const int kStartupFileCount = static_cast<int>(sizeof(kStartupFiles) / sizeof(kStartupFiles[0]));

namespace {

// A file not found, or found in a damaged database (named, to be mended).
std::string missingFile(const char* name) {
    const std::string& failure = FileManager::instance().readFailure();
    if (!failure.empty()) return failure;
    return std::string(name) + ": missing from the game's data (encode.bin and the data folder)";
}

// Opens one data file and hands it to a loader, with the loaders' log lines.
template <typename Load>
bool loadFile(const char* name, std::string& error, Load load) {
    engine::log("Ready to load :%s", name);
    TWInputStream in(name);
    // Two failures are told apart: a stream with no bytes is reported as a missing or damaged
    // file, while bytes the loader refuses give the file name followed by the loader's own reason.
    if (in.getDataSize() < 1) {
        engine::log("LoadFile :%s Failed!", name);
        error = missingFile(name);
        return false;
    }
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
    // This loader reports a number, not a bool: a file that was read but gave less than one string
    // still fails the stage.
    if (GameDataManager::instance().loadStringTable(xml->bytes) < 1) {
        error = std::string(name) + ": no string could be read from it";
        return false;
    }
    return true;
}

// The level animation counter counts only the hero roles' animations.
void registerRoleAnimations() {
    // The first number of each role's figure pair becomes a key with count 0. Rows without a pair
    // are skipped. It reads the role table, so tick 4 must have run.
    const GameDataManager& data = GameDataManager::instance();
    auto& counts = ResourceLoader::globals().actorCountByAnimation;
    for (int row = 0; row < data.getRowCount(tables::kRole); ++row) {
        const std::vector<int>* pair = data.getPairData(tables::kRole, row, tables::role::kFigure);
        if (pair && !pair->empty()) counts[(*pair)[0]] = 0;
    }
}

}  // namespace

namespace startup {

// The bags from the cell counts of the package table (whole rows of four).
void createPackages() {
    const GameDataManager& data = GameDataManager::instance();
    GoodsManager& goods = GoodsManager::instance();
    const int equipmentCells = data.getIntData(tables::kPackage, 0, 0);
    const int itemCells = data.getIntData(tables::kPackage, 1, 0);
    const int limitedCells = data.getIntData(tables::kPackage, 2, 0);
    // The division drops a remainder: 30 cells make 7 rows of four, which is 28 cells. The soul
    // package does not depend on the table and has 24.
    goods.createPackage(GoodsManager::kEquipmentBag, equipmentCells / 4, 4);
    goods.createPackage(GoodsManager::kItemBag, itemCells / 4, 4);
    goods.createPackage(GoodsManager::kSoulPackage, 6, 4);
    goods.createLimitedStorage(limitedCells / 4, 4);
}

}  // namespace startup

namespace startup {

namespace {
bool shellStats = false;
}  // namespace

void applySettings() {
    const GameDataManager& data = GameDataManager::instance();
    GameManager& game = GameManager::instance();
    namespace config = tables::config;
    game.setFirstGiftGate(data.getIntData(tables::kConfig, config::kRow, config::kFirstGiftSwitch) > 0);
    // 100 stays when the switch is 1 or more, and also when the switch is off but the pair is
    // absent or has fewer than two numbers. Otherwise the pair's second number is the role.
    int fixedRole = 100;
    if (data.getIntData(tables::kConfig, config::kRow, config::kStartRoleSwitch) < 1) {
        const std::vector<int>* pair = data.getPairData(tables::kConfig, config::kRow, config::kStartRole);
        if (pair && pair->size() >= 2) fixedRole = (*pair)[1];
    }
    game.setFixedHeroRole(fixedRole);
    // The default of -1 keeps a value that is not there apart from pack mode 0, which is a mode to
    // set; a negative value leaves the current mode alone.
    const int packMode = data.getIntData(tables::kConfig, config::kRow, config::kPackMode, -1);
    if (packMode >= 0) game.setPackMode(packMode);
}

// Must be called before the function queued by tick 4 runs, as that is where the flag is read; a
// later call does not change the display by itself.
void setShellStats(bool on) { shellStats = on; }

bool isPartnerLogoFull() { return GamePay::instance().getKeyValue("pay.partnerLogoDisplay") == "full"; }

bool isStage(int tick) {
    for (int stage : kStageTicks)
        if (stage == tick) return true;
    return false;
}

const char* stageText(int tick) {
    switch (tick) {
        case 4: return "加载数据编辑器数据及外部文本...";
        case 9: return "加载任务数据...";
        case 19: return "加载AI数据...";
        case 29: return "加载全局数据...";
        case 49: return "加载UI数据资源...";
        case 69: return "加载UI动画资源...";
        default: return nullptr;
    }
}

bool runStage(int tick, std::string& error) {
    // The managers whose hooks the loaders call.
    SoundManager::instance();
    GameManager::instance();
    GameDataManager& data = GameDataManager::instance();
    switch (tick) {
        case 4: {
            if (!loadFile(GameDataManager::kTableFile, error,
                          [&](TWInputStream& in, std::string& why) { return data.loadTables(in, why); }) ||
                !loadStringTable(error))
                return false;
            const bool debug = data.getIntData(tables::kConfig, tables::config::kRow, tables::config::kDebugDisplay) == 0;
            // The display settings are changed on the engine thread, not by whichever thread runs
            // the stage. debug is copied into the function, as this scope is gone when it runs,
            // while shellStats is read at that moment.
            Tools::pushFunctionToEngineThread([debug] {
                Tools::gDebugDisplay = debug;
                engine::Director::getInstance()->setDisplayStats(debug || shellStats);
            });
            return true;
        }
        case 9:
            if (!loadFile(GameDataManager::kQuestVarFile, error,
                          [&](TWInputStream& in, std::string& why) { return data.loadQuestVar(in, why); }))
                return false;
            registerRoleAnimations();
            return true;
        case 19:
            return loadFile(AIDataLoader::kFileName, error, [](TWInputStream& in, std::string& why) {
                return AIDataLoader::instance().load(in, why);
            });
        case 29:
            return loadFile(ResourceLoader::kConfigFile, error, [](TWInputStream& in, std::string& why) {
                // The loader works on a copy, so a failed load leaves the shared tables as they
                // were. The copy starts from the current tables, which already hold the role
                // counters of tick 9; starting from an empty one would lose them.
                GlobalResourceTables tables = ResourceLoader::globals();
                if (!ResourceLoader::loadGlobalData(in, tables, why)) return false;
                ResourceLoader::globals() = std::move(tables);
                return true;
            });
        case 49: {
            // A missing or damaged form file stops inside the loader, named.
            const GlobalResourceTables& global = ResourceLoader::globals();
            // The three counts come from the tables of tick 29, which must have been loaded by
            // now.
            UIResourceData::instance().loadUIForm(global.animationCount, global.uiMLGCount, global.uiAnimationCount);
            return true;
        }
        case 69: {
            TWVectorT<int> ids;
            ids.init(1);
            ids[0] = 14;
            // The flag is raised for this one load and lowered right after it; a call put between
            // the two lines would run with it on as well.
            preloadSoundsNow = true;
            UIResourceData::instance().loadUIAnimations(ids);
            preloadSoundsNow = false;
            return true;
        }
        case 89: {
            StorageManager& storage = StorageManager::instance();
            storage.loadSaveFileCount();
            // The bags and settings need the package and configuration tables of tick 4. The bags
            // also stand before the goods lists are loaded and before purchases are delivered at
            // the end of the stage.
            createPackages();
            applySettings();
            // The pack lists among them follow the pack mode just applied.
            GoodsManager::instance().loadTables();
            storage.loadGameConfigData();
            storage.loadPayForceData();
            // The pay keys were read at the launch, as the databases opened.
            if (isPartnerLogoFull()) engine::log("isMMOperator_ is true");
            // Then purchases the store approved that no save holds yet: their
            // store codes are pay keys.
            PayManager::instance().deliverAtStart();
            return true;
        }
        default:
            // A tick without a stage counts as a success, so false always means that a load
            // failed.
            return true;
    }
}

}  // namespace startup

bool loadStartupData(std::string& error) {
    // The pay keys first, as the launch reads them.
    GamePay::instance().init();
    for (int tick : startup::kStageTicks) {
        // The UI forms and animations belong to the screen's frames.
        if (tick == 49 || tick == 69) continue;
        if (!startup::runStage(tick, error)) return false;
    }
    return true;
}

}  // namespace tw

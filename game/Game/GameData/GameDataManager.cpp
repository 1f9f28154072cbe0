/*
 * Reads the game's tables from a binary stream and its texts from XML, then answers lookups by
 * table, row and column. A cell holds no value, only an index into a pool of distinct values
 * shared by all tables, and the column's type code says which pool, so each lookup passes through
 * the schema. The system variables live here too: their kinds come from the quest file, ahead of
 * the missions, and decide what a level reset clears. Each binary loader leaves the members as
 * they were when its input is bad.
 */
#include "game/Game/GameData/GameDataManager.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/file/DataLoad.h"
#include "game/Base/file/FileManager.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Game/GameData/MissionData.h"

namespace tw {

namespace {

struct PairHash {
    // Packs both halves into 64 bits. The casts through uint32_t keep a negative second value from
    // spreading its sign over the first: (1, -1) becomes 0x00000001FFFFFFFF.
    size_t operator()(const std::pair<int, int>& p) const {
        return std::hash<uint64_t>()((uint64_t(uint32_t(p.first)) << 32) | uint32_t(p.second));
    }
};

// Gives each distinct value the next index of its pool, in first-seen order.
template <typename Key, typename Hash = std::hash<Key>>
class Deduplicator {
public:
    // -1 once the pool is full.
    int indexOf(const Key& key, bool& added) {
        auto it = seen_.find(key);
        added = false;
        if (it != seen_.end()) return it->second;
        // Tested after the lookup, so a full pool still finds the values it already has and
        // refuses only new ones.
        if (static_cast<int>(seen_.size()) >= DataValuePool::kMaxPoolEntries) return -1;
        // The size before insertion is the next free index, so indices run from 0 without gaps.
        int index = static_cast<int>(seen_.size());
        seen_.emplace(key, index);
        added = true;
        return index;
    }

private:
    std::unordered_map<Key, int, Hash> seen_;
};

std::string where(int t, int r) { return "table " + std::to_string(t) + " row " + std::to_string(r); }

}  // namespace

GameDataManager::GameDataManager() = default;
GameDataManager::~GameDataManager() = default;

void GameDataManager::load() {
    engine::log("Ready to load :%s", kTableFile);
    {
        TWInputStream gamedata(kTableFile);
        // The tables are required and a failure goes to TW_DATA_FAIL, while a missing string file
        // below is only logged.
        if (!dataload::hasData(gamedata, kTableFile)) TW_DATA_FAIL(kTableFile, "the file is missing or empty");
        std::string error;
        if (!loadTables(gamedata, error)) TW_DATA_FAIL(kTableFile, error);
    }
    engine::log("Load file:%s finish!", kTableFile);

    auto xml = FileManager::instance().readFile(kStringFile);
    if (!xml || xml->bytes.empty()) {
        engine::log("LoadFile :%s Failed!", kStringFile);
        return;
    }
    loadStringTable(xml->bytes);
}

bool GameDataManager::loadTables(TWInputStream& in, std::string& error) {
    using namespace dataload;
    // Everything is read into locals and moved into the members at the very end, so a failure
    // halfway leaves the previous tables in use.
    std::vector<GameDataType> types;
    DataValuePool pools;
    TWVectorT<short, 3> cells;
    TWVectorT<short, 3> lists;

    int16_t tableCount = in.readInt16();
    if (!nonNegative(tableCount, "tables", error)) return false;
    types.resize(static_cast<size_t>(tableCount));
    for (auto& type : types) {
        type.name = in.readString();
        int16_t columns = in.readInt16();
        // Each column takes 4 bytes, the two 16-bit values read below. Checking the count against
        // the stream first keeps a damaged count from driving the reserve and the loop.
        if (!fits(in, columns, 4, "columns", error)) return false;
        type.vecTypes_.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            type.vecTypes_.push_back(static_cast<BaseDataElementType>(in.readInt16()));
            in.readInt16();  // a second value per column that nothing uses
        }
        if (!streamIntact(in, error)) return false;
    }
    // The table count is stored a second time after the schemas; a mismatch means that the schemas
    // were not read to their true end.
    int16_t listDataCount = in.readInt16();
    if (!streamIntact(in, error)) return false;
    if (listDataCount != tableCount) {
        error = "the table count " + std::to_string(listDataCount) + " after the schemas differs from " +
                std::to_string(tableCount) + " (listDataCount == dataTypeCount)";
        return false;
    }

    // These live outside the table loop, so equal values in different tables share one pool entry.
    Deduplicator<int> ints;
    Deduplicator<std::string> strings;
    Deduplicator<std::pair<int, int>, PairHash> pairs;
    // Returns false so that a caller can set the error and leave in one statement.
    auto full = [&](const char* pool, int t, int r) {
        error = where(t, r) + ": more than " + std::to_string(DataValuePool::kMaxPoolEntries) + " distinct " +
                pool + " values; a cell holds a 16-bit pool index";
        return false;
    };

    cells.init(static_cast<uint32_t>(tableCount));
    lists.init(static_cast<uint32_t>(tableCount));
    for (int t = 0; t < tableCount; ++t) {
        int16_t rows = in.readInt16();
        // A row takes at least 4 bytes: its 16-bit entry count and its 16-bit cell count, even
        // when both are 0.
        if (!fits(in, rows, 4, "rows", error)) return false;
        cells[t].init(static_cast<uint32_t>(rows));
        lists[t].init(static_cast<uint32_t>(rows));
        const auto& columnTypes = types[static_cast<size_t>(t)].vecTypes_;
        for (int r = 0; r < rows; ++r) {
            int16_t entries = in.readInt16();
            // An entry is four 16-bit values, hence 8 bytes.
            if (!fits(in, entries, 8, "row-list entries", error)) {
                error = where(t, r) + ": " + error;
                return false;
            }
            auto& list = lists[t][r];
            // Entries are stored flat: entry i fills places i * 4 to i * 4 + 3, the layout that
            // rowListItem and getRowListSize rely on.
            list.init(static_cast<uint32_t>(entries) * 4);
            for (int i = 0; i < entries * 4; ++i) list[i] = in.readInt16();
            int16_t dataElementCount = in.readInt16();
            if (!streamIntact(in, error)) {
                error = where(t, r) + ": " + error;
                return false;
            }
            // A negative count turns into a huge size_t and fails here as well. Past this test, a
            // cell's position is a valid index into the column types.
            if (static_cast<size_t>(dataElementCount) != columnTypes.size()) {
                error = where(t, r) + " has " + std::to_string(dataElementCount) + " cells, its schema " +
                        std::to_string(columnTypes.size()) + " columns";
                return false;
            }
            auto& row = cells[t][r];
            row.init(static_cast<uint32_t>(dataElementCount));
            for (int c = 0; c < dataElementCount; ++c) {
                int index = 0;
                bool added = false;
                switch (columnTypes[static_cast<size_t>(c)]) {
                    case kElementString: {
                        std::string s = in.readString();
                        index = strings.indexOf(s, added);
                        if (index < 0) return full("string", t, r);
                        // The deduplicator has its own copy as the key, so the string can be moved
                        // into the pool; a repeated one is simply dropped.
                        if (added) pools.strings.emplace(index, std::move(s));
                        break;
                    }
                    case kElementInt32:
                    case kElementInt16:
                    case kElementInt16B:
                    case kElementInt16C: {
                        // The column type sets how many bytes are read, but all integers share one
                        // pool: a 16-bit 5 and a 32-bit 5 get the same index.
                        int v = columnTypes[static_cast<size_t>(c)] == kElementInt32 ? in.readInt32()
                                                                                     : in.readInt16();
                        index = ints.indexOf(v, added);
                        if (index < 0) return full("integer", t, r);
                        if (added) pools.ints.emplace(index, v);
                        break;
                    }
                    case kElementPair:
                    case kElementPairAlt: {
                        int x = in.readInt16();
                        int y = in.readInt16();
                        index = pairs.indexOf({x, y}, added);
                        if (index < 0) return full("pair", t, r);
                        if (added) pools.vectors.emplace(index, std::vector<int>{x, y});
                        break;
                    }
                    // The cell keeps index 0, which is never looked up, because getData returns
                    // null for such a type.
                    default:
                        break;  // unknown codes carry no bytes
                }
                // The narrowing relies on indexOf refusing new values at kMaxPoolEntries.
                row[c] = static_cast<short>(index);
            }
            // One check after the row's cells covers all their reads, before the next row's counts
            // are trusted.
            if (!streamIntact(in, error)) {
                error = where(t, r) + ": " + error;
                return false;
            }
        }
    }

    if (!streamIntact(in, error)) return false;
    // Replaces all four members together, since cells make sense only with the pools and schemas
    // they were read with. Pointers handed out by getData before this are no longer valid.
    pools_ = std::move(pools);
    vecDataTypes = std::move(types);
    cells_ = std::move(cells);
    rowLists_ = std::move(lists);
    return true;
}

int GameDataManager::loadStringTable(const std::string& xml) {
    // The first argument has entities in the attribute values decoded.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        engine::log("%s: not well-formed XML (%s), no strings read", kStringFile, doc.ErrorStr());
        return 0;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (!root) {
        engine::log("%s: no root element, no strings read", kStringFile);
        return 0;
    }
    int taken = 0;
    // Entries sit two levels below the root. The element names are not looked at, only the two
    // attributes of each entry.
    for (auto* group = root->FirstChildElement(); group; group = group->NextSiblingElement()) {
        for (auto* entry = group->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
            const char* index = entry->Attribute("SIndex");
            const char* value = entry->Attribute("Value");
            if (!index || !value) {
                engine::log("%s: entry <%s> on line %d lacks %s, skipped", kStringFile, entry->Name(),
                            entry->GetLineNum(), index ? "Value" : "SIndex");
                continue;
            }
            // A repeated index overwrites the earlier text, also one from a previous call, as the
            // table is not cleared. The returned count includes such repeats.
            stringTable_[std::atoi(index)] = value;
            ++taken;
        }
    }
    return taken;
}

bool GameDataManager::validRow(int t, int r) const {
    if (t < 0 || r < 0 || t >= cells_.getSizeInt32()) return false;
    return r < cells_[t].getSizeInt32();
}

int GameDataManager::getRowCount(int t) const {
    if (t < 0 || t >= cells_.getSizeInt32()) return 0;
    return cells_[t].getSizeInt32();
}

int GameDataManager::getColumnCount(int t) const {
    // Loading gives every row as many cells as its schema has columns, so row 0 speaks for the
    // table. A table without rows reports 0 whatever its schema says.
    if (getRowCount(t) == 0) return 0;
    return cells_[t][0].getSizeInt32();
}

int GameDataManager::getColumnType(int t, int c) const {
    if (t < 0 || c < 0 || t >= static_cast<int>(vecDataTypes.size())) return -1;
    const auto& types = vecDataTypes[static_cast<size_t>(t)].vecTypes_;
    return c < static_cast<int>(types.size()) ? types[static_cast<size_t>(c)] : -1;
}

// The result points into a pool: a std::string, an int or a std::vector<int> according to the
// column type. The caller must know which, and must not keep the pointer across a new load.
const void* GameDataManager::getData(int t, int r, int c) const {
    if (c < 0 || !validRow(t, r)) return nullptr;
    const auto& row = cells_[t][r];
    if (c >= row.getSizeInt32()) return nullptr;
    int index = row[c];
    switch (getColumnType(t, c)) {
        case kElementString: {
            auto it = pools_.strings.find(index);
            return it == pools_.strings.end() ? nullptr : &it->second;
        }
        case kElementInt32:
        case kElementInt16:
        case kElementInt16B:
        case kElementInt16C: {
            auto it = pools_.ints.find(index);
            return it == pools_.ints.end() ? nullptr : &it->second;
        }
        case kElementPair:
        case kElementPairAlt: {
            auto it = pools_.vectors.find(index);
            return it == pools_.vectors.end() ? nullptr : &it->second;
        }
        default:
            return nullptr;
    }
}

int GameDataManager::getIntData(int t, int r, int c, int fallback) const {
    int type = getColumnType(t, c);
    // The type is tested before the cast, since getData gives an untyped pointer that could lead
    // to a string or a pair.
    if (type != kElementInt32 && type != kElementInt16 && type != kElementInt16B && type != kElementInt16C)
        return fallback;
    const void* p = getData(t, r, c);
    return p ? *static_cast<const int*>(p) : fallback;
}

const std::vector<int>* GameDataManager::getPairData(int t, int r, int c) const {
    int type = getColumnType(t, c);
    if (type != kElementPair && type != kElementPairAlt) return nullptr;
    return static_cast<const std::vector<int>*>(getData(t, r, c));
}

const std::string* GameDataManager::getStringData(int t, int r, int c) const {
    if (getColumnType(t, c) != kElementString) return nullptr;
    return static_cast<const std::string*>(getData(t, r, c));
}

int GameDataManager::getRowListSize(int t, int r) const {
    // Tells a row that does not exist (-1) from one with an empty list (0).
    if (!validRow(t, r)) return -1;
    return rowLists_[t][r].getSizeInt32() / 4;
}

int GameDataManager::rowListItem(int t, int r, int i, int item) const {
    // Only the table and row are checked here. The caller keeps i below getRowListSize and item
    // within 0 to 3; i 2 with item 1 reads place 9.
    if (!validRow(t, r)) return -1;
    return rowLists_[t][r][static_cast<uint32_t>(i * 4 + item)];
}

std::string GameDataManager::getConfigString(int index) const {
    auto it = stringTable_.find(index);
    // A missing index and an entry with an empty text look the same to the caller.
    return it == stringTable_.end() ? std::string() : it->second;
}

// ---- quest variables ----

void GameDataManager::loadQuestVar() {
    engine::log("Ready to load :%s", kQuestVarFile);
    TWInputStream questvar(kQuestVarFile);
    if (!dataload::hasData(questvar, kQuestVarFile)) TW_DATA_FAIL(kQuestVarFile, "the file is missing or empty");
    std::string error;
    if (!loadQuestVar(questvar, error)) TW_DATA_FAIL(kQuestVarFile, error);
    engine::log("Load file:%s finish!", kQuestVarFile);
}

bool GameDataManager::loadQuestVar(TWInputStream& in, std::string& error) {
    // loadVariableKinds replaces the members before the missions are read with this object at
    // hand, so a failure in the missions needs these copies to undo it.
    TWVectorT<short> savedValues = systemVariates;
    TWVectorT<signed char> savedKinds = systemVariateKinds_;
    if (!loadVariableKinds(in, error) || !MissionData::instance().loadMissions(in, *this, error)) {
        systemVariates = savedValues;
        systemVariateKinds_ = savedKinds;
        return false;
    }
    return true;
}

bool GameDataManager::loadVariableKinds(TWInputStream& in, std::string& error) {
    int16_t count = in.readInt16();
    // Each record is 2 bytes, an index and a kind. The count is both the number of variables and
    // the number of records.
    if (!dataload::fits(in, count, 2, "system variables", error)) return false;
    TWVectorT<short> values;
    TWVectorT<signed char> kinds;
    values.init(static_cast<uint32_t>(count));
    kinds.init(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        int index = in.readInt8();
        int8_t kind = in.readInt8();
        // Tested before the range, so a stream that ends early is reported as such and not as a
        // bad index.
        if (!dataload::streamIntact(in, error)) return false;
        if (index < 0 || index >= count) {
            error = "a kind for system variable " + std::to_string(index) + ", outside the " +
                    std::to_string(count) + " variables";
            return false;
        }
        kinds[index] = kind;
    }
    // With a count of 0 the loop never runs, and this is the check that covers the count itself.
    if (!dataload::streamIntact(in, error)) return false;
    systemVariates = std::move(values);
    systemVariateKinds_ = std::move(kinds);
    return true;
}

int GameDataManager::getSystemVariateValue(int index) const {
    TW_CHECK(systemVariates.getSizeInt32()>index);
    return systemVariates[static_cast<uint32_t>(index)];
}

void GameDataManager::setSystemVariateValue(int index, int value) {
    TW_CHECK(systemVariates.getSizeInt32()>index);
    // Values are kept in 16 bits: 70000 would be stored as 4464.
    systemVariates[static_cast<uint32_t>(index)] = static_cast<short>(value);
    // The hook runs on every such write, even when the value does not change, and tests the value
    // as passed in. changeSystemVariateValue does not run it.
    if (index == 78 && value >= 1 && awardLightHook_) awardLightHook_(true);
}

void GameDataManager::changeSystemVariateValue(int index, int delta) {
    TW_CHECK(systemVariates.getSizeInt32()>index);
    short& v = systemVariates[static_cast<uint32_t>(index)];
    // The sum is formed from unsigned halves and cut back to 16 bits, so it wraps: 32767 plus 1
    // gives -32768, and 5 with a delta of -1 gives 4.
    v = static_cast<short>(static_cast<uint16_t>(v) + static_cast<uint16_t>(delta));
}

int GameDataManager::getSystemVariateKind(int index) const {
    if (index < 0 || index >= systemVariateKinds_.getSizeInt32()) return -1;
    return systemVariateKinds_[static_cast<uint32_t>(index)];
}

void GameDataManager::resetLevelSystemVariates() {
    for (int i = 0; i < systemVariates.getSizeInt32(); ++i) {
        // Kinds below 2 keep their values through a level reset, and so does a variable that has
        // no kind record.
        if (i < systemVariateKinds_.getSizeInt32() && systemVariateKinds_[i] >= 2) systemVariates[i] = 0;
    }
}

void GameDataManager::resetAllSystemVariates() {
    // Clears values of every kind; the kinds themselves stay, so later level resets still work.
    for (int i = 0; i < systemVariates.getSizeInt32(); ++i) systemVariates[i] = 0;
}

}  // namespace tw

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/Base/file/DataLoad.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Base/tools/Tools.h"

namespace tw {

class TWInputStream;

// Column type codes of the data tables: where a cell keeps its value.
enum BaseDataElementType : int32_t {
    kElementString = 0,
    kElementInt32 = 1,
    kElementPair = 2,
    kElementPairAlt = 3,
    kElementInt16 = 4,
    kElementInt16B = 5,
    kElementInt16C = 6,
};

struct GameDataType {
    std::string name;
    std::vector<BaseDataElementType> vecTypes_;
};

// The game data tables of "GameDataNew.bin", the string table of
// "xml/string.xml" and the system variables of "questvar.bin".
class GameDataManager : public Singleton<GameDataManager> {
public:
    static constexpr const char* kTableFile = "GameDataNew.bin";
    static constexpr const char* kStringFile = "xml/string.xml";
    static constexpr const char* kQuestVarFile = "questvar.bin";

    GameDataManager();
    ~GameDataManager();

    // Reads the tables, then the string table. A missing, empty, truncated
    // or inconsistent table file stops the program with a message naming it.
    void load();
    // The table part on its own; on failure nothing changes.
    bool loadTables(TWInputStream& in, std::string& error);
    // The string table from XML text; malformed entries are skipped with a
    // log line. Returns the number of entries taken.
    int loadStringTable(const std::string& xml);

    int getRowCount(int t) const;
    int getColumnCount(int t) const;
    // int, std::vector<int> {x, y} or std::string by the column's type code;
    // null outside the tables or for an unknown code.
    const void* getData(int t, int r, int c) const;
    // Typed forms of getData: the fallback when the cell is missing or of
    // another kind.
    int getIntData(int t, int r, int c, int fallback = 0) const;
    const std::vector<int>* getPairData(int t, int r, int c) const;
    const std::string* getStringData(int t, int r, int c) const;
    int getColumnType(int t, int c) const;  // -1 when out of range

    int getRowListSize(int t, int r) const;
    int getRowListItem0(int t, int r, int i) const { return rowListItem(t, r, i, 0); }
    int getRowListItem1(int t, int r, int i) const { return rowListItem(t, r, i, 1); }
    int getRowListItem2(int t, int r, int i) const { return rowListItem(t, r, i, 2); }
    int getRowListItem3(int t, int r, int i) const { return rowListItem(t, r, i, 3); }

    std::string getConfigString(int index) const;

    // Quest variables: "questvar.bin" holds the variables and their kinds,
    // then the mission records (handed to the mission data).
    void loadQuestVar();
    bool loadQuestVar(TWInputStream& in, std::string& error);
    // Only the variable part; the stream is left at the mission records.
    bool loadVariableKinds(TWInputStream& in, std::string& error);

    int getSystemVariateValue(int index) const;
    void setSystemVariateValue(int index, int value);
    void changeSystemVariateValue(int index, int delta);
    void resetLevelSystemVariates();
    void resetAllSystemVariates();
    int getSystemVariateCount() const { return systemVariates.getSizeInt32(); }
    int getSystemVariateKind(int index) const;

    // Called with true when variable 78 is set to 1 or more (the game
    // manager lights the main city's award button).
    void setAwardLightHook(std::function<void(bool)> hook) { awardLightHook_ = std::move(hook); }

    const DataValuePool& pools() const { return pools_; }
    const std::vector<GameDataType>& dataTypes() const { return vecDataTypes; }
    const std::map<int, std::string>& stringTable() const { return stringTable_; }

private:
    int rowListItem(int t, int r, int i, int item) const;
    bool validRow(int t, int r) const;

    DataValuePool pools_;
    std::vector<GameDataType> vecDataTypes;
    TWVectorT<short, 3> cells_;
    TWVectorT<short, 3> rowLists_;
    TWVectorT<short> systemVariates;
    TWVectorT<signed char> systemVariateKinds_;
    std::map<int, std::string> stringTable_;
    std::function<void(bool)> awardLightHook_;
};

}  // namespace tw

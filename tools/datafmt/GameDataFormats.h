#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tw::datafmt {

// ---- GameDataNew.bin ----

// One cell; the column's type code says which member is written.
struct DataCell {
    int32_t value = 0;  // codes 1, 4, 5, 6 (the 16-bit codes must fit 16 bits)
    int16_t x = 0, y = 0;  // codes 2, 3
    std::string text;  // code 0

    static DataCell integer(int32_t v) { DataCell c; c.value = v; return c; }
    static DataCell pair(int16_t px, int16_t py) { DataCell c; c.x = px; c.y = py; return c; }
    static DataCell string(std::string s) { DataCell c; c.text = std::move(s); return c; }
};

struct DataRow {
    std::vector<std::array<int16_t, 4>> list;
    std::vector<DataCell> cells;  // one per column
};

struct DataTable {
    std::string name;
    std::vector<int16_t> types;  // type code per column
    std::vector<DataRow> rows;
};

// Refuses (false, error naming table and row) what the loader cannot hold:
// counts beyond 16 bits, a row whose cells do not match its schema, a 16-bit
// value out of range, more than 32768 distinct values in a pool, texts over
// 32767 bytes.
bool writeGameData(const std::vector<DataTable>& tables, std::string& out, std::string& error);

// ---- xml/string.xml ----

// Entries in index order, grouped perGroup to a group element.
std::string writeStringTable(const std::map<int, std::string>& strings, int perGroup = 100);

// ---- questvar.bin ----

struct MissionGroup {
    bool present = false;
    int16_t a = 0;
    int8_t b = 0;  // only in the first two groups
    int16_t c = 0;
};

struct MissionRecord {
    int8_t id = 0;
    int8_t type = 0;
    std::string name, description, text3, text4;
    std::array<MissionGroup, 4> groups;
};

struct QuestVarFile {
    // One kind per system variable (written as {index, kind} pairs, so at
    // most 128 variables: the index is a signed byte).
    std::vector<int8_t> kinds;
    std::vector<MissionRecord> missions;
};

bool writeQuestVar(const QuestVarFile& file, std::string& out, std::string& error);

}  // namespace tw::datafmt

/*
 * Serialises game tables, a string table and quest variables. The two binary writers check their
 * input while filling a local BinaryWriter and copy it to out only at the end, so a refusal leaves
 * out unchanged and puts its reason in error. The table file holds the schemas of all tables
 * before the first row, so a reader knows a column's type code before it meets a cell. The string
 * table is built as a tinyxml2 document instead and has no failure result.
 */
#include "tools/datafmt/GameDataFormats.h"

#include <tinyxml2.h>

#include <map>
#include <set>
#include <utility>

#include "tools/datafmt/BinaryWriter.h"

namespace tw::datafmt {

namespace {

// Indices 0 to 32767 can number this many entries: 32768 distinct values pass and one more is
// refused.
constexpr int kPoolLimit = 32768;

bool fitsI16(int64_t v) { return v >= -32768 && v <= 32767; }

// The result is always false, so a caller can set the message and leave in one statement.
bool refuse(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

}  // namespace

bool writeGameData(const std::vector<DataTable>& tables, std::string& out, std::string& error) {
    if (tables.size() > 32767) return refuse(error, "more than 32767 tables");
    BinaryWriter w;
    w.writeInt16(static_cast<int16_t>(tables.size()));
    for (size_t t = 0; t < tables.size(); ++t) {
        const DataTable& table = tables[t];
        if (table.types.size() > 32767) return refuse(error, "table " + std::to_string(t) + ": too many columns");
        if (!w.writeString(table.name)) return refuse(error, "table " + std::to_string(t) + ": name too long");
        w.writeInt16(static_cast<int16_t>(table.types.size()));
        for (int16_t type : table.types) {
            w.writeInt16(type);
            w.writeInt16(0);
        }
    }
    // The table count is written a second time, between the schemas and the rows.
    w.writeInt16(static_cast<int16_t>(tables.size()));

    // These sets are not written out. They count distinct values across all tables, so a repeated
    // value costs nothing. Codes 1, 4, 5 and 6 share the integer pool, and codes 2 and 3 share the
    // pair pool.
    std::set<int32_t> ints;
    std::set<std::string> strings;
    std::set<std::pair<int16_t, int16_t>> pairs;
    for (size_t t = 0; t < tables.size(); ++t) {
        const DataTable& table = tables[t];
        if (table.rows.size() > 32767) return refuse(error, "table " + std::to_string(t) + ": more than 32767 rows");
        w.writeInt16(static_cast<int16_t>(table.rows.size()));
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const DataRow& row = table.rows[r];
            std::string at = "table " + std::to_string(t) + " row " + std::to_string(r) + ": ";
            if (row.list.size() > 32767) return refuse(error, at + "more than 32767 row-list entries");
            // Cells carry no type code of their own, so a row that did not match the schema would
            // put a reader out of step for everything after it.
            if (row.cells.size() != table.types.size())
                return refuse(error, at + std::to_string(row.cells.size()) + " cells for " +
                                         std::to_string(table.types.size()) + " columns");
            w.writeInt16(static_cast<int16_t>(row.list.size()));
            for (const auto& entry : row.list)
                for (int16_t v : entry) w.writeInt16(v);
            w.writeInt16(static_cast<int16_t>(row.cells.size()));
            for (size_t c = 0; c < row.cells.size(); ++c) {
                const DataCell& cell = row.cells[c];
                std::string col = at + "column " + std::to_string(c) + ": ";
                // For types {1, 4} and an empty list, a row takes 2 + 2 bytes of counts and 4 + 2
                // bytes of cells, 10 in all.
                switch (table.types[c]) {
                    case 0:
                        if (!w.writeString(cell.text)) return refuse(error, col + "text longer than 32767 bytes");
                        strings.insert(cell.text);
                        if (strings.size() > kPoolLimit)
                            return refuse(error, col + "more than 32768 distinct strings");
                        break;
                    case 1:
                        w.writeInt32(cell.value);
                        ints.insert(cell.value);
                        break;
                    case 4:
                    case 5:
                    case 6:
                        if (!fitsI16(cell.value)) return refuse(error, col + "value does not fit 16 bits");
                        w.writeInt16(static_cast<int16_t>(cell.value));
                        ints.insert(cell.value);
                        break;
                    case 2:
                    case 3:
                        w.writeInt16(cell.x);
                        w.writeInt16(cell.y);
                        pairs.insert({cell.x, cell.y});
                        if (pairs.size() > kPoolLimit) return refuse(error, col + "more than 32768 distinct pairs");
                        break;
                    default:
                        break;  // carries no bytes
                }
                if (ints.size() > kPoolLimit) return refuse(error, col + "more than 32768 distinct integers");
            }
        }
    }
    out = w.bytes();
    return true;
}

std::string writeStringTable(const std::map<int, std::string>& strings, int perGroup) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement("Strings");
    doc.InsertEndChild(root);
    tinyxml2::XMLElement* group = nullptr;
    int inGroup = 0;
    for (const auto& [index, text] : strings) {
        // Opens a group for the first entry and whenever the current one is full: five entries
        // with perGroup 2 give groups of 2, 2 and 1. An empty map leaves the root without groups,
        // and a perGroup of 0 or less gives each entry its own.
        if (!group || inGroup >= perGroup) {
            group = doc.NewElement("Group");
            root->InsertEndChild(group);
            inGroup = 0;
        }
        tinyxml2::XMLElement* entry = doc.NewElement("String");
        entry->SetAttribute("SIndex", index);
        entry->SetAttribute("Value", text.c_str());
        group->InsertEndChild(entry);
        ++inGroup;
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the terminating zero, which must not become part of the string.
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

bool writeQuestVar(const QuestVarFile& file, std::string& out, std::string& error) {
    if (file.kinds.size() > 128) return refuse(error, "more than 128 system variables (indices are signed bytes)");
    if (file.missions.size() > 32767) return refuse(error, "more than 32767 missions");
    BinaryWriter w;
    w.writeInt16(static_cast<int16_t>(file.kinds.size()));
    for (size_t i = 0; i < file.kinds.size(); ++i) {
        // i is at most 127 after the check above, so the cast keeps its value.
        w.writeInt8(static_cast<int8_t>(i));
        w.writeInt8(file.kinds[i]);
    }
    w.writeInt16(static_cast<int16_t>(file.missions.size()));
    for (const MissionRecord& m : file.missions) {
        w.writeInt8(m.id);
        w.writeInt8(m.type);
        for (const std::string* s : {&m.name, &m.description, &m.text3, &m.text4}) {
            if (!w.writeString(*s))
                return refuse(error, "mission " + std::to_string(m.id) + ": text longer than 32767 bytes");
        }
        for (size_t g = 0; g < m.groups.size(); ++g) {
            const MissionGroup& group = m.groups[g];
            // An absent group is a single 0 byte. A present one takes 1 + 2 + 1 + 2 = 6 bytes in
            // the first two places and 5 in the last two, where b is left out, so a reader needs
            // the position to know the size.
            w.writeInt8(group.present ? 1 : 0);
            if (!group.present) continue;
            w.writeInt16(group.a);
            if (g < 2) w.writeInt8(group.b);
            w.writeInt16(group.c);
        }
    }
    out = w.bytes();
    return true;
}

}  // namespace tw::datafmt

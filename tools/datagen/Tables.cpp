// GameDataNew.bin from tables/*.json: one file per numbered table, columns
// declared in order with their type, rows as objects keyed by column name.
#include <map>
#include <set>

#include "tools/datafmt/GameDataFormats.h"
#include "tools/datagen/Context.h"

namespace tw::datagen {

namespace {

// The number of rows a table may have; the highest row id is one less, 32766.
constexpr int kMaxRows = 32767;

struct Column {
    std::string name;
    // The type number that goes into the table's type list: 0 string, 1 int, 2 pair, 4 short.
    // makeCell switches on the same numbers.
    int16_t type = 1;
    Json fallback;  // the cell a row gets when it leaves the column out
};

// Names a row in messages by its key if it has one, otherwise by its place in the source list,
// which can differ from its row id.
std::string rowName(const Json& row, size_t index) {
    if (row.is_object() && row.contains("key") && row["key"].is_string())
        return "row \"" + row["key"].get<std::string>() + "\"";
    return "row " + std::to_string(index);
}

// "[index ]name:type"; the index, when given, must be the column's place.
bool parseColumn(const Json& decl, size_t place, Column& out, const std::string& where, std::string& error) {
    // For place 3, "3 hp : int" splits at the colon into "3 hp" and "int", the index 3 matches,
    // and the name is "hp". The index is compared as text, so "03" is refused.
    std::string text;
    if (!getString(decl, text, where, error)) return false;
    size_t colon = text.find(':');
    if (colon == std::string::npos) return refuse(error, where + ": \"" + text + "\" is not \"name:type\"");
    std::string head = text.substr(0, colon), type = text.substr(colon + 1);
    auto trim = [](std::string s) {
        size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    head = trim(head);
    type = trim(type);
    // A blank inside the head always ends an index, so a column name with a blank in it needs the
    // index written in front.
    size_t blank = head.find(' ');
    if (blank != std::string::npos) {
        std::string index = head.substr(0, blank);
        if (index != std::to_string(place))
            return refuse(error, where + ": \"" + text + "\" is written as column " + index + " but is column " +
                                     std::to_string(place));
        head = trim(head.substr(blank + 1));
    }
    out.name = head;
    // makeRow accepts these three keys as the row's own fields, so a column of that name could not
    // be told apart from them.
    if (head == "key" || head == "row" || head == "list")
        return refuse(error, where + ": \"" + head + "\" names a row's own field, not a column");
    if (type == "string") {
        out.type = 0;
        out.fallback = "";
    } else if (type == "int") {
        out.type = 1;
        out.fallback = 0;
    } else if (type == "pair") {
        out.type = 2;
        out.fallback = Json::array({-1, -1});
    } else if (type == "short") {
        out.type = 4;
        out.fallback = 0;
    } else {
        return refuse(error, where + ": unknown column type \"" + type + "\" (string, int, short or pair)");
    }
    return true;
}

// Must hold before a value is cast to int16_t, as the cast would silently change a larger one.
bool fits16(int v) { return v >= -32768 && v <= 32767; }

// Numbers, including each half of a pair, go through resolve and may be @names. A string cell is
// taken literally, so "@sound.click" stays that text there.
bool makeCell(const Column& column, const Json& value, const Names& names, datafmt::DataCell& cell,
              const std::string& where, std::string& error) {
    switch (column.type) {
        case 0:
            return getString(value, cell.text, where, error);
        case 2: {
            if (!value.is_array() || value.size() != 2) return refuse(error, where + ": expected a pair [a, b]");
            int x = 0, y = 0;
            if (!names.resolve(value[0], x, where, error) || !names.resolve(value[1], y, where, error)) return false;
            if (!fits16(x) || !fits16(y)) return refuse(error, where + ": a pair value does not fit 16 bits");
            cell = datafmt::DataCell::pair(static_cast<int16_t>(x), static_cast<int16_t>(y));
            return true;
        }
        default: {
            int v = 0;
            if (!names.resolve(value, v, where, error)) return false;
            // Only type 4 needs this check; for type 1, resolve has already made sure of 32 bits.
            if (column.type == 4 && !fits16(v)) return refuse(error, where + ": " + std::to_string(v) + " does not fit 16 bits");
            cell = datafmt::DataCell::integer(v);
            return true;
        }
    }
}

// Fills one cell for each column, in column order, so cells and the table's types line up by
// index. It also builds the placeholder rows.
bool makeRow(const std::vector<Column>& columns, const Json& row, const Names& names, datafmt::DataRow& out,
             const std::string& where, std::string& error) {
    if (!row.is_object()) return refuse(error, where + ": a row is an object of cells");
    // Unknown keys are refused, so a misspelt column does not quietly turn into its default.
    std::set<std::string> known = {"key", "row", "list"};
    for (const Column& c : columns) known.insert(c.name);
    for (auto it = row.begin(); it != row.end(); ++it)
        if (!known.count(it.key())) return refuse(error, where + ": no column called \"" + it.key() + "\"");
    out.cells.resize(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        // A default takes the same path as a written cell: it may hold @names, and a wrong one is
        // reported only when some row falls back on it.
        const Json& value = row.contains(columns[c].name) ? row[columns[c].name] : columns[c].fallback;
        if (!makeCell(columns[c], value, names, out.cells[c], where + " column \"" + columns[c].name + "\"", error))
            return false;
    }
    out.list.clear();
    if (row.contains("list")) {
        const Json& list = row["list"];
        if (!list.is_array()) return refuse(error, where + " list: expected a list of [a, b, c, d] entries");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string at = where + " list entry " + std::to_string(i);
            if (!list[i].is_array() || list[i].size() != 4) return refuse(error, at + ": expected four values");
            std::array<int16_t, 4> entry{};
            for (size_t k = 0; k < 4; ++k) {
                int v = 0;
                if (!names.resolve(list[i][k], v, at, error)) return false;
                if (!fits16(v)) return refuse(error, at + ": " + std::to_string(v) + " does not fit 16 bits");
                entry[k] = static_cast<int16_t>(v);
            }
            out.list.push_back(entry);
        }
    }
    return true;
}

}  // namespace

// The first of two passes: it reads each file under "tables", gives each row its id and declares
// the row keys. No cell is resolved here, so cells may refer to rows of tables that come later.
// buildTables relies on the documents and ids stored in the context.
bool declareTables(Context& c, std::string& error) {
    auto& sources = c.tables;
    sources.clear();
    std::set<int> numbers;
    for (const std::string& path : listSources(c.root, "tables")) {
        Declared t;
        if (!c.read(path, t.file, error)) return false;
        const Json& doc = t.file.doc;
        if (!onlyKeys(doc, {"table", "name", "alias", "columns", "defaults", "placeholder", "rows"}, path, error))
            return false;
        if (!doc.contains("table") || !getInt(doc["table"], t.number, t.file.at("table"), error)) {
            // getInt has already written a message if the number is malformed; only a missing
            // field leaves error empty. This relies on error being empty on entry.
            if (error.empty()) error = path + ": no table number";
            return false;
        }
        if (t.number < 0 || t.number > 255) return refuse(error, t.file.at("table") + ": out of range");
        // The number becomes the table's index in buildTables, so two files with the same number
        // would share one slot.
        if (!numbers.insert(t.number).second)
            return refuse(error, t.file.at("table") + ": table " + std::to_string(t.number) + " has another file too");
        if (doc.contains("alias") && !getString(doc["alias"], t.alias, t.file.at("alias"), error)) return false;
        const Json& rows = doc.contains("rows") ? doc["rows"] : Json::array();
        if (!rows.is_array()) return refuse(error, t.file.at("rows") + ": expected a list of rows");
        std::vector<IdRequest> requests;
        for (size_t r = 0; r < rows.size(); ++r) {
            IdRequest req;
            req.where = t.file.at(rowName(rows[r], r));
            if (rows[r].is_object() && rows[r].contains("key") &&
                !getString(rows[r]["key"], req.key, req.where + " key", error))
                return false;
            // The alias is the space the key is declared in; without it assignIds would declare
            // nothing and the key would be lost.
            if (!req.key.empty() && t.alias.empty())
                return refuse(error, req.where + ": a keyed row needs the table's \"alias\"");
            // A pin given as an @name must already be declared at this point. To take its row id
            // from another table, that table's file must come earlier in the sorted order.
            if (!getPinned(rows[r], "row", c.names, req.pinned, req.where, error)) return false;
            requests.push_back(req);
        }
        // Leaves t.ids parallel to the rows: entry r is the id of source row r.
        if (!assignIds(requests, 0, kMaxRows - 1, t.alias, c.names, t.ids, error)) return false;
        sources.push_back(std::move(t));
    }
    return true;
}

// The second pass: turns the declared documents into tables and writes them. The names that cells
// refer to must all be declared before it runs.
bool buildTables(Context& c, std::string& error) {
    auto& sources = c.tables;
    int last = -1;
    for (const auto& t : sources) last = std::max(last, t.number);
    // A table's index is its number, so gaps need entries too. With tables 0 and 3 there are four
    // entries, and 1 and 2 are empty ones called "unused1" and "unused2". With no sources, last
    // stays -1 and the list is empty.
    std::vector<datafmt::DataTable> tables(static_cast<size_t>(last + 1));
    for (int n = 0; n <= last; ++n) tables[static_cast<size_t>(n)].name = "unused" + std::to_string(n);

    for (const Declared& t : sources) {
        const Json& doc = t.file.doc;
        datafmt::DataTable& table = tables[static_cast<size_t>(t.number)];
        if (!doc.contains("name") || !getString(doc["name"], table.name, t.file.at("name"), error)) {
            if (error.empty()) error = t.file.at("name") + ": every table is named";
            return false;
        }
        std::vector<Column> columns;
        const Json& decls = doc.contains("columns") ? doc["columns"] : Json::array();
        if (!decls.is_array()) return refuse(error, t.file.at("columns") + ": expected a list");
        std::set<std::string> seen;
        for (size_t i = 0; i < decls.size(); ++i) {
            Column col;
            if (!parseColumn(decls[i], i, col, t.file.at("column " + std::to_string(i)), error)) return false;
            if (!seen.insert(col.name).second)
                return refuse(error, t.file.at("column " + std::to_string(i)) + ": \"" + col.name + "\" is declared twice");
            columns.push_back(col);
            table.types.push_back(col.type);
        }
        if (doc.contains("defaults")) {
            // Replaces the fallback that parseColumn chose by type. This must come before the
            // first makeRow call, which reads the fallbacks.
            const Json& defaults = doc["defaults"];
            if (!defaults.is_object()) return refuse(error, t.file.at("defaults") + ": expected an object");
            for (auto it = defaults.begin(); it != defaults.end(); ++it) {
                auto col = std::find_if(columns.begin(), columns.end(), [&](const Column& k) { return k.name == it.key(); });
                if (col == columns.end()) return refuse(error, t.file.at("defaults") + ": no column called \"" + it.key() + "\"");
                col->fallback = it.value();
            }
        }
        const Json& rows = doc.contains("rows") ? doc["rows"] : Json::array();
        // Sized by the highest id, not by the number of source rows: ids 0 and 4 make five rows,
        // of which 1 to 3 are filled from the placeholder below.
        int rowCount = 0;
        for (int id : t.ids) rowCount = std::max(rowCount, id + 1);
        std::vector<bool> filled(static_cast<size_t>(rowCount), false);
        table.rows.resize(static_cast<size_t>(rowCount));
        for (size_t r = 0; r < rows.size(); ++r) {
            // Rows land at their assigned id, not at their place in the source; assignIds never
            // gives an id twice, so no row overwrites another.
            size_t id = static_cast<size_t>(t.ids[r]);
            if (!makeRow(columns, rows[r], c.names, table.rows[id], t.file.at(rowName(rows[r], r)), error)) return false;
            filled[id] = true;
        }
        // Rows nobody wrote keep every id below the last valid.
        Json placeholder = doc.contains("placeholder") ? doc["placeholder"] : Json::object();
        for (size_t id = 0; id < filled.size(); ++id) {
            if (filled[id]) continue;
            if (!makeRow(columns, placeholder, c.names, table.rows[id], t.file.at("placeholder"), error)) return false;
        }
    }

    return c.write("GameDataNew.bin",
                   [&](std::string& out, std::string& e) { return datafmt::writeGameData(tables, out, e); }, error);
}

}  // namespace tw::datagen

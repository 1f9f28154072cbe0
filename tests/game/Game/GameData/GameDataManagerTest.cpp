/*
 * Exercises the loading and lookup of game data: binary tables, the string table in XML and the
 * system variables. Most tests build a model, turn it into bytes with the datafmt writers, load
 * those through a stream or a bundle directory and compare the answers with the model. Refusals
 * are provoked with cut, hand-written or joined bytes. Each test works on local GameDataManager
 * objects, so loaded tables and variable values do not carry over between tests.
 */
#include <gtest/gtest.h>

#include "game/Base/file/FileManager.h"
#include "game/Game/GameData/GameDataManager.h"
#include "tests/support/Files.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/BinaryWriter.h"
#include "tools/datafmt/GameDataFormats.h"

namespace {

using tw::GameDataManager;
using tw::datafmt::DataCell;
using tw::datafmt::DataRow;
using tw::datafmt::DataTable;
using testsupport::streamOf;

// Three tables: every type code, a table without rows, a column of an
// unknown code, and values shared between tables and codes.
std::vector<DataTable> sampleTables() {
    DataTable a;
    a.name = "goods";
    // The code decides which kind of cell a column takes: 0 a string, 1, 4, 5 and 6 an integer, 2
    // and 3 a pair, and the unknown 9 an empty cell.
    a.types = {0, 1, 2, 3, 4, 5, 6, 9};
    DataRow r0;
    // List items are four numbers each, and the second one includes both ends of the signed 16-bit
    // range.
    r0.list = {{1, 2, 3, 4}, {-1, 32767, -32768, 0}};
    r0.cells = {DataCell::string("sword"), DataCell::integer(7),       DataCell::pair(3, 4), DataCell::pair(3, 4),
                DataCell::integer(7),      DataCell::integer(-5),      DataCell::integer(32767), DataCell()};
    DataRow r1;
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating it would not give an int literal.
    r1.cells = {DataCell::string(""),       DataCell::integer(-2147483647 - 1), DataCell::pair(-1, 0),
                DataCell::pair(0, -1),      DataCell::integer(-32768),          DataCell::integer(0),
                DataCell::integer(1),       DataCell()};
    a.rows = {r0, r1};
    DataTable empty;
    empty.name = "nothing";
    // The schema has two columns, yet the loaded table reports none, because it has no rows.
    empty.types = {1, 0};
    DataTable c;
    c.name = "\xE4\xB8\xAD\xE6\x96\x87";
    c.types = {0, 4};
    DataRow c0;
    // Repeats a string and an integer of the first table, so the pools have something to share
    // across tables.
    c0.cells = {DataCell::string("sword"), DataCell::integer(7)};
    c.rows = {c0};
    return {a, empty, c};
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. A failed
// write is reported here, and the caller goes on with whatever bytes there are.
std::string written(const std::vector<DataTable>& tables) {
    std::string bytes, error;
    EXPECT_TRUE(tw::datafmt::writeGameData(tables, bytes, error)) << error;
    return bytes;
}

TEST(GameDataTables, RoundTripKeepsEveryValueAndSharesPoolEntries) {
    auto tables = sampleTables();
    GameDataManager data;
    std::string error;
    auto in = streamOf(written(tables));
    ASSERT_TRUE(data.loadTables(*in, error)) << error;
    // The loader has to use up the stream exactly; bytes left over would mean that reader and
    // writer disagree on the layout.
    EXPECT_EQ(in->remaining(), 0);

    // The size checks are fatal since the lines after them index by these counts.
    ASSERT_EQ(data.dataTypes().size(), 3u);
    EXPECT_EQ(data.dataTypes()[2].name, tables[2].name);
    for (size_t t = 0; t < tables.size(); ++t) {
        ASSERT_EQ(data.getRowCount(int(t)), int(tables[t].rows.size()));
        for (size_t r = 0; r < tables[t].rows.size(); ++r) {
            const DataRow& row = tables[t].rows[r];
            ASSERT_EQ(data.getRowListSize(int(t), int(r)), int(row.list.size()));
            for (size_t i = 0; i < row.list.size(); ++i) {
                EXPECT_EQ(data.getRowListItem0(int(t), int(r), int(i)), row.list[i][0]);
                EXPECT_EQ(data.getRowListItem1(int(t), int(r), int(i)), row.list[i][1]);
                EXPECT_EQ(data.getRowListItem2(int(t), int(r), int(i)), row.list[i][2]);
                EXPECT_EQ(data.getRowListItem3(int(t), int(r), int(i)), row.list[i][3]);
            }
            for (size_t c = 0; c < tables[t].types.size(); ++c) {
                const void* p = data.getData(int(t), int(r), int(c));
                const DataCell& cell = row.cells[c];
                // getData returns an untyped pointer, so the column's code has to choose the cast:
                // a string, an int, or a vector of two ints for a pair.
                switch (tables[t].types[c]) {
                    case 0: ASSERT_TRUE(p); EXPECT_EQ(*static_cast<const std::string*>(p), cell.text); break;
                    case 1: case 4: case 5: case 6:
                        ASSERT_TRUE(p);
                        EXPECT_EQ(*static_cast<const int*>(p), cell.value);
                        break;
                    case 2: case 3:
                        ASSERT_TRUE(p);
                        EXPECT_EQ(*static_cast<const std::vector<int>*>(p), (std::vector<int>{cell.x, cell.y}));
                        break;
                    default: EXPECT_EQ(p, nullptr) << "unknown type codes have no value"; break;
                }
            }
        }
    }
    // "sword" twice, 7 as i32 and as i16, (3, 4) under codes 2 and 3: one entry each.
    EXPECT_EQ(data.pools().strings.size(), 2u);
    // The pairs are (3, 4), (-1, 0) and (0, -1); the same numbers in another order make another
    // entry.
    EXPECT_EQ(data.pools().vectors.size(), 3u);
    // Numbers from the row lists are not pooled: 2, 3 and 4 occur in the first row's list and are
    // missing from these seven.
    EXPECT_EQ(data.pools().ints.size(), 7u);  // 7 -5 32767 min -32768 0 1
    // Equal addresses prove that the cells point at one pool entry, which comparing values could
    // not show.
    EXPECT_EQ(data.getData(0, 0, 0), data.getData(2, 0, 0));
    EXPECT_EQ(data.getData(0, 0, 1), data.getData(0, 0, 4));
    EXPECT_EQ(data.getData(0, 0, 2), data.getData(0, 0, 3));
    EXPECT_EQ(data.getIntData(0, 0, 5), -5);
    EXPECT_EQ(data.getColumnCount(0), 8);
}

TEST(GameDataTables, QueriesOutsideTheTablesAnswerFailureValues) {
    GameDataManager data;
    EXPECT_EQ(data.getRowCount(0), 0) << "before loading";
    EXPECT_EQ(data.getData(0, 0, 0), nullptr);
    std::string error;
    auto in = streamOf(written(sampleTables()));
    ASSERT_TRUE(data.loadTables(*in, error));
    struct Case { int t, r, c; };
    // Each case breaks one index, either with -1 or with the first value past the end: 3 tables, 2
    // rows, 8 columns. The last case asks for row 0 of the table that has no rows.
    for (Case k : {Case{-1, 0, 0}, Case{3, 0, 0}, Case{0, -1, 0}, Case{0, 2, 0}, Case{0, 0, -1}, Case{0, 0, 8},
                   Case{1, 0, 0}}) {
        EXPECT_EQ(data.getData(k.t, k.r, k.c), nullptr) << k.t << "," << k.r << "," << k.c;
    }
    EXPECT_EQ(data.getRowCount(-1), 0);
    EXPECT_EQ(data.getRowCount(1), 0);
    EXPECT_EQ(data.getColumnCount(1), 0) << "a table without rows has no columns";
    // A table or row that does not exist gives -1, which keeps it apart from an existing row with
    // an empty list, whose size is 0.
    EXPECT_EQ(data.getRowListSize(-1, 0), -1);
    EXPECT_EQ(data.getRowListSize(0, 2), -1);
    EXPECT_EQ(data.getRowListItem0(0, 5, 0), -1);
    EXPECT_EQ(data.getRowListSize(0, 1), 0);
    // The typed getters check the column's kind: an integer read of a string cell gives the
    // caller's default, and a string read of an integer cell gives null.
    EXPECT_EQ(data.getIntData(0, 0, 0, 42), 42) << "a string cell read as an integer";
    EXPECT_EQ(data.getStringData(0, 0, 1), nullptr);
}

TEST(GameDataTables, TruncatedFilesAreRefusedAndChangeNothing) {
    // Each attempt gets a new manager, so no prefix can pass thanks to tables loaded by an earlier
    // one.
    testsupport::expectEveryPrefixFails(written(sampleTables()), [](tw::TWInputStream& in, std::string& error) {
        GameDataManager data;
        return data.loadTables(in, error);
    });
    GameDataManager data;
    std::string error;
    auto good = streamOf(written(sampleTables()));
    ASSERT_TRUE(data.loadTables(*good, error));
    std::string bytes = written(sampleTables());
    // Only the last three bytes are missing, so the load fails near the end of the data. The old
    // tables survive only if the loader replaces nothing before the whole file has been read.
    auto cut = streamOf(bytes.substr(0, bytes.size() - 3));
    EXPECT_FALSE(data.loadTables(*cut, error));
    EXPECT_EQ(data.getRowCount(0), 2) << "a failed load keeps the tables loaded before";
}

TEST(GameDataTables, InconsistentCountsAreNamed) {
    using tw::datafmt::BinaryWriter;
    // Writes the start of a file with one table of one column. The control number at the end has
    // to repeat the table count, so 1 is accepted and 2 is the mismatch.
    auto header = [](BinaryWriter& w, int16_t control) {
        w.writeInt16(1);
        w.writeString("t");
        w.writeInt16(1);
        w.writeInt16(1);
        w.writeInt16(0);
        w.writeInt16(control);
    };
    BinaryWriter mismatch;
    header(mismatch, 2);
    BinaryWriter cells;
    header(cells, 1);
    cells.writeInt16(1);  // one row
    cells.writeInt16(0);  // no list
    cells.writeInt16(2);  // two cells for one column
    cells.writeInt32(1);
    cells.writeInt32(2);
    BinaryWriter negative;
    // The first number of a file is its table count, so this one fails at once.
    negative.writeInt16(-1);
    struct Case { std::string bytes, message; };
    for (const Case& c : {Case{mismatch.bytes(), "listDataCount == dataTypeCount"},
                          Case{cells.bytes(), "table 0 row 0 has 2 cells, its schema 1 columns"},
                          Case{negative.bytes(), "negative count"}}) {
        GameDataManager data;
        std::string error;
        auto in = streamOf(c.bytes);
        EXPECT_FALSE(data.loadTables(*in, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(GameDataTables, PoolsHoldAtMost32768DistinctValues) {
    // Fills one integer column with 0, 3, 6 and so on. Negative numbers never occur in it, so -1
    // and -2 below are sure to be new pool values.
    auto tableOf = [](int distinct) {
        DataTable t;
        t.types = {1};
        for (int i = 0; i < distinct; ++i) {
            DataRow r;
            r.cells = {DataCell::integer(i * 3)};
            t.rows.push_back(r);
        }
        return t;
    };
    // 32768 values in one table reach index 32767, the last a cell can hold.
    std::string bytes, error;
    // The second table's only value, 0, is already in the first, so the pool holds 32767 integers,
    // one below the limit.
    ASSERT_TRUE(tw::datafmt::writeGameData({tableOf(32767), tableOf(1)}, bytes, error)) << error;
    DataTable last;
    last.types = {1};
    last.rows.resize(1);
    // This adds one new value and brings the pool to exactly 32768, which still has to be written
    // and loaded.
    last.rows[0].cells = {DataCell::integer(-1)};
    ASSERT_TRUE(tw::datafmt::writeGameData({tableOf(32767), last}, bytes, error)) << error;
    GameDataManager data;
    auto in = streamOf(bytes);
    ASSERT_TRUE(data.loadTables(*in, error)) << error;
    EXPECT_EQ(data.getIntData(1, 0, 0), -1);
    EXPECT_EQ(data.getIntData(0, 32766, 0), 32766 * 3);

    // One more distinct value: the writer refuses, and a file made anyway
    // (two tables written apart and joined) is refused by the loader.
    last.rows.push_back(last.rows[0]);
    // With -1 and -2 the two tables need 32769 distinct integers together.
    last.rows[1].cells[0] = DataCell::integer(-2);
    EXPECT_FALSE(tw::datafmt::writeGameData({tableOf(32767), last}, bytes, error));
    EXPECT_NE(error.find("more than 32768 distinct integers"), std::string::npos) << error;

    std::string big, small;
    // Written apart, the tables hold 32767 and 2 distinct values, so the writer accepts both; the
    // limit is passed only once they share a file.
    ASSERT_TRUE(tw::datafmt::writeGameData({tableOf(32767)}, big, error));
    ASSERT_TRUE(tw::datafmt::writeGameData({last}, small, error));
    // Join: header of two tables, then both bodies.
    tw::datafmt::BinaryWriter w;
    w.writeInt16(2);
    w.writeString("");
    w.writeInt16(1);
    w.writeInt16(1);
    w.writeInt16(0);
    w.writeString("");
    w.writeInt16(1);
    w.writeInt16(1);
    w.writeInt16(0);
    w.writeInt16(2);
    // An empty name takes two bytes and the three numbers after it six, which makes 8 for the
    // schema. With the table count and the control number that is 12 bytes to cut from each file,
    // leaving just its rows.
    size_t headerBytes = 2 + 8 + 2;  // count, one schema, control
    w.writeBytes(big.substr(headerBytes));
    w.writeBytes(small.substr(headerBytes));
    GameDataManager over;
    auto joined = streamOf(w.bytes());
    EXPECT_FALSE(over.loadTables(*joined, error));
    EXPECT_NE(error.find("more than 32768 distinct integer values"), std::string::npos) << error;
}

TEST(StringTable, EntriesLaterDuplicatesAndMalformedEntries) {
    GameDataManager data;
    std::string xml =
        "<?xml version=\"1.0\"?><root><g><e SIndex=\"5\" Value=\"first\"/><e SIndex=\"6\" Value=\" a  b \"/>"
        "<e Value=\"no index\"/><e SIndex=\"7\"/></g><g><e SIndex=\"5\" Value=\"second\"/></g></root>";
    testing::internal::CaptureStdout();
    // Counts entries accepted, not distinct indexes: index 5 is counted twice and index 6 once,
    // while the two incomplete entries are left out.
    EXPECT_EQ(data.loadStringTable(xml), 3);
    std::string log = testing::internal::GetCapturedStdout();
    // The later entry for an index replaces the earlier one. Spaces inside a value are kept, and a
    // skipped index reads as empty just like an unknown one.
    EXPECT_EQ(data.getConfigString(5), "second");
    EXPECT_EQ(data.getConfigString(6), " a  b ");
    EXPECT_EQ(data.getConfigString(7), "");
    EXPECT_EQ(data.getConfigString(99), "");
    EXPECT_NE(log.find("lacks SIndex, skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("lacks Value, skipped"), std::string::npos) << log;

    // Empty input, an element left unclosed and plain text all load nothing, and the log has to
    // name the file.
    for (const char* bad : {"", "<root><g><e SIndex=\"1\" Value=\"x\"></g>", "just text"}) {
        GameDataManager other;
        testing::internal::CaptureStdout();
        EXPECT_EQ(other.loadStringTable(bad), 0) << bad;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("xml/string.xml"), std::string::npos);
    }
}

TEST(StringTable, WriterRoundTripsTextsThatNeedEscaping) {
    std::map<int, std::string> strings = {
        {0, "plain"}, {1, "a < b & \"c\" > 'd'"}, {-3, "  spaced  "}, {250, "\xE9\x87\x91\xE5\xB8\x81"}, {81, ""}};
    GameDataManager data;
    EXPECT_EQ(data.loadStringTable(tw::datafmt::writeStringTable(strings, 2)), int(strings.size()));
    // Comparing the whole map also proves that the empty text under 81 was stored; getConfigString
    // would return the same empty string for a missing index.
    EXPECT_EQ(data.stringTable(), strings);
}

TEST(GameDataLoad, ReadsTheFilesByNameAndStopsOnAMissingTableFile) {
    testsupport::BundleDir files;
    files.put("GameDataNew.bin", written(sampleTables()));
    files.put("xml/string.xml", tw::datafmt::writeStringTable({{81, "done"}}));
    GameDataManager data;
    // The loader reports its progress on standard output, so that is captured around the load and
    // searched afterwards.
    testing::internal::CaptureStdout();
    data.load();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(data.getRowCount(0), 2);
    EXPECT_EQ(data.getConfigString(81), "done");
    EXPECT_NE(log.find("Ready to load :GameDataNew.bin"), std::string::npos);
    EXPECT_NE(log.find("Load file:GameDataNew.bin finish!"), std::string::npos);

    // In this style each death test starts the test program anew and runs this test from the top
    // to the death statement, so the child process repeats the steps above.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty file is treated like a missing one and ends the process with the same message.
    files.put("GameDataNew.bin", "");
    EXPECT_DEATH(GameDataManager().load(), "GameDataNew.bin: the file is missing or empty");
    std::string bytes = written(sampleTables());
    // Half of the bytes gets past the emptiness check, so the failure now comes from the table
    // reader and names the count it could not read.
    files.put("GameDataNew.bin", bytes.substr(0, bytes.size() / 2));
    EXPECT_DEATH(GameDataManager().load(), "GameDataNew.bin: count of rows");
}

TEST(SystemVariables, WrapKindsAndTheAwardLight) {
    tw::datafmt::QuestVarFile file;
    // The length of the kinds list sets how many variables exist, here 0 to 99.
    file.kinds.assign(100, 0);
    file.kinds[3] = 2;
    file.kinds[4] = 1;
    file.kinds[5] = 3;
    std::string bytes, error;
    ASSERT_TRUE(tw::datafmt::writeQuestVar(file, bytes, error)) << error;
    GameDataManager data;
    auto in = streamOf(bytes);
    ASSERT_TRUE(data.loadQuestVar(*in, error)) << error;
    EXPECT_EQ(data.getSystemVariateCount(), 100);
    EXPECT_EQ(data.getSystemVariateKind(3), 2);
    EXPECT_EQ(data.getSystemVariateKind(0), 0);

    std::vector<bool> lights;
    // The hook writes to lights by reference, so lights has to live for as long as values are set
    // below.
    data.setAwardLightHook([&](bool on) { lights.push_back(on); });
    // Variable 78 drives the light. Setting it to 0 does not call the hook, adding 1 through a
    // change does not either, and setting it to 2 calls it once with true.
    data.setSystemVariateValue(78, 0);
    EXPECT_TRUE(lights.empty());
    data.changeSystemVariateValue(78, 1);
    EXPECT_TRUE(lights.empty()) << "a change never lights the award button";
    data.setSystemVariateValue(78, 2);
    EXPECT_EQ(lights, std::vector<bool>{true});

    // Values are kept as signed 16-bit numbers: 32767 plus 1 wraps to -32768, and 0x12345 keeps
    // only its low 16 bits, 0x2345.
    data.setSystemVariateValue(10, 32767);
    data.changeSystemVariateValue(10, 1);
    EXPECT_EQ(data.getSystemVariateValue(10), -32768);
    data.setSystemVariateValue(11, 0x12345);
    EXPECT_EQ(data.getSystemVariateValue(11), 0x2345);

    // These three have kinds 2, 1 and 3. The level reset clears kinds 2 and 3 and leaves kind 1 at
    // 9, which only the full reset brings to 0.
    for (int i : {3, 4, 5}) data.setSystemVariateValue(i, 9);
    data.resetLevelSystemVariates();
    EXPECT_EQ(data.getSystemVariateValue(3), 0);
    EXPECT_EQ(data.getSystemVariateValue(4), 9);
    EXPECT_EQ(data.getSystemVariateValue(5), 0);
    data.resetAllSystemVariates();
    EXPECT_EQ(data.getSystemVariateValue(4), 0);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Index 100 is the first past the end. The expected text is a regular expression, so its
    // brackets are escaped.
    EXPECT_DEATH(data.getSystemVariateValue(100), "systemVariates.getSizeInt32\\(\\)>index");
    EXPECT_DEATH(data.setSystemVariateValue(-1, 0), "getSize\\(\\) > idx");
}

}  // namespace

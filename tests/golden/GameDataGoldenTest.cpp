// "GameDataNew.bin", "xml/string.xml" and "questvar.bin" (variables, then
// the mission records).

#include <string>
#include <vector>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/MissionData.h"
#include "tests/golden/GoldenBytes.h"
#include "tools/datafmt/GameDataFormats.h"

namespace {

using tw::golden::bytes;
using namespace tw::datafmt;

// Two tables: one with a column of every type code (and an unknown code 9),
// one that reuses a value of the first so the pools are shared.
const std::string kGameData = bytes({
    "00 02",              // table count T = 2
    // schema of table 0
    "00 04 68 65 72 6F",  //   name "hero"
    "00 08",              //   8 columns: {type code, a second value nothing reads}
    "00 00 00 00",        //   0 string
    "00 01 00 00",        //   1 i32
    "00 02 00 00",        //   2 pair
    "00 03 00 00",        //   3 pair
    "00 04 00 00",        //   4 i16
    "00 05 00 00",        //   5 i16
    "00 06 00 00",        //   6 i16
    "00 09 00 00",        //   9 unknown: no bytes in the rows
    // schema of table 1
    "00 00",              //   name ""
    "00 01",              //   1 column
    "00 01 00 00",        //   1 i32
    "00 02",              // the table count again
    // body of table 0
    "00 02",              //   2 rows
    "00 01",              //   row 0: 1 row-list entry
    "00 06 00 0B FF FF 00 00",  //   {6, 11, -1, 0}
    "00 08",              //     8 cells
    "00 03 E5 89 91",     //     string "剑"
    "00 00 00 07",        //     i32 7
    "00 03 00 04",        //     pair (3, 4)
    "00 03 00 04",        //     pair (3, 4) again
    "FF FB",              //     i16 -5
    "00 07",              //     i16 7
    "7F FF",              //     i16 32767
                          //     code 9: nothing
    "00 00",              //   row 1: no row-list entries
    "00 08",              //     8 cells
    "00 03 E5 89 91",     //     string "剑"
    "80 00 00 00",        //     i32 -2147483648
    "FF FF 00 00",        //     pair (-1, 0)
    "00 03 00 04",        //     pair (3, 4)
    "00 00",              //     i16 0
    "00 00",              //     i16 0
    "80 00",              //     i16 -32768
    // body of table 1
    "00 01",              //   1 row
    "00 00",              //   no row-list entries
    "00 01",              //   1 cell
    "00 00 00 07",        //   i32 7
});

TEST(GoldenGameData, TablesCellsPoolsAndRowLists) {
    tw::GameDataManager data;
    auto in = tw::golden::streamOf(kGameData);
    std::string error;
    ASSERT_TRUE(data.loadTables(*in, error)) << error;
    EXPECT_EQ(in->remaining(), 0);

    ASSERT_EQ(data.dataTypes().size(), 2u);
    EXPECT_EQ(data.dataTypes()[0].name, "hero");
    EXPECT_EQ(data.dataTypes()[1].name, "");
    const std::vector<tw::BaseDataElementType> codes = {
        tw::kElementString, tw::kElementInt32, tw::kElementPair, tw::kElementPairAlt,
        tw::kElementInt16,  tw::kElementInt16B, tw::kElementInt16C, static_cast<tw::BaseDataElementType>(9)};
    EXPECT_EQ(data.dataTypes()[0].vecTypes_, codes);
    EXPECT_EQ(data.dataTypes()[1].vecTypes_, std::vector<tw::BaseDataElementType>{tw::kElementInt32});

    EXPECT_EQ(data.getRowCount(0), 2);
    EXPECT_EQ(data.getRowCount(1), 1);
    EXPECT_EQ(data.getRowCount(2), 0);
    EXPECT_EQ(data.getColumnCount(0), 8);
    EXPECT_EQ(data.getColumnCount(1), 1);

    // Distinct values in first-seen order, one integer pool for codes 1, 4-6.
    EXPECT_EQ(data.pools().ints,
              (std::map<int, int>{{0, 7}, {1, -5}, {2, 32767}, {3, INT32_MIN}, {4, 0}, {5, -32768}}));
    EXPECT_EQ(data.pools().strings, (std::map<int, std::string>{{0, "\xE5\x89\x91"}}));
    EXPECT_EQ(data.pools().vectors, (std::map<int, std::vector<int>>{{0, {3, 4}}, {1, {-1, 0}}}));

    struct IntCell {
        int t, r, c, value;
    };
    for (const IntCell& cell : {IntCell{0, 0, 1, 7}, IntCell{0, 0, 4, -5}, IntCell{0, 0, 5, 7},
                                IntCell{0, 0, 6, 32767}, IntCell{0, 1, 1, INT32_MIN}, IntCell{0, 1, 4, 0},
                                IntCell{0, 1, 5, 0}, IntCell{0, 1, 6, -32768}, IntCell{1, 0, 0, 7}}) {
        const void* p = data.getData(cell.t, cell.r, cell.c);
        ASSERT_TRUE(p) << cell.t << "," << cell.r << "," << cell.c;
        EXPECT_EQ(*static_cast<const int*>(p), cell.value) << cell.t << "," << cell.r << "," << cell.c;
    }
    for (int r = 0; r < 2; ++r) {
        ASSERT_TRUE(data.getStringData(0, r, 0));
        EXPECT_EQ(*data.getStringData(0, r, 0), "\xE5\x89\x91");
        EXPECT_EQ(data.getStringData(0, r, 0), data.getStringData(0, 0, 0));  // one pool entry
        EXPECT_EQ(data.getData(0, r, 7), nullptr);
    }
    EXPECT_EQ(*data.getPairData(0, 0, 2), (std::vector<int>{3, 4}));
    EXPECT_EQ(data.getPairData(0, 0, 3), data.getPairData(0, 0, 2));
    EXPECT_EQ(*data.getPairData(0, 1, 2), (std::vector<int>{-1, 0}));
    EXPECT_EQ(data.getPairData(0, 1, 3), data.getPairData(0, 0, 2));

    EXPECT_EQ(data.getRowListSize(0, 0), 1);
    EXPECT_EQ(data.getRowListItem0(0, 0, 0), 6);
    EXPECT_EQ(data.getRowListItem1(0, 0, 0), 11);
    EXPECT_EQ(data.getRowListItem2(0, 0, 0), -1);
    EXPECT_EQ(data.getRowListItem3(0, 0, 0), 0);
    EXPECT_EQ(data.getRowListSize(0, 1), 0);
    EXPECT_EQ(data.getRowListSize(1, 0), 0);

    DataTable hero;
    hero.name = "hero";
    hero.types = {0, 1, 2, 3, 4, 5, 6, 9};
    DataRow row0;
    row0.list = {{6, 11, -1, 0}};
    row0.cells = {DataCell::string("\xE5\x89\x91"), DataCell::integer(7), DataCell::pair(3, 4), DataCell::pair(3, 4),
                  DataCell::integer(-5),          DataCell::integer(7), DataCell::integer(32767), DataCell()};
    DataRow row1;
    row1.cells = {DataCell::string("\xE5\x89\x91"), DataCell::integer(INT32_MIN), DataCell::pair(-1, 0),
                  DataCell::pair(3, 4),           DataCell::integer(0),        DataCell::integer(0),
                  DataCell::integer(-32768),      DataCell()};
    hero.rows = {row0, row1};
    DataTable second;
    second.types = {1};
    DataRow only;
    only.cells = {DataCell::integer(7)};
    second.rows = {only};
    std::string written;
    ASSERT_TRUE(writeGameData({hero, second}, written, error)) << error;
    EXPECT_TRUE(tw::golden::sameBytes(kGameData, written));
}

// Three levels of elements whose names nobody reads; each entry carries its
// index and text as attributes.
const std::string kStringXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Strings>\n"
    "    <Group>\n"
    "        <String SIndex=\"1\" Value=\"开始\"/>\n"
    "        <String SIndex=\"81\" Value=\"a &amp; &lt;b&gt; &quot;c&quot;\"/>\n"
    "    </Group>\n"
    "    <Group>\n"
    "        <String SIndex=\"117\" Value=\"  two spaces\"/>\n"
    "    </Group>\n"
    "</Strings>\n";

TEST(GoldenGameData, StringTable) {
    tw::GameDataManager data;
    EXPECT_EQ(data.loadStringTable(kStringXml), 3);
    EXPECT_EQ(data.stringTable(), (std::map<int, std::string>{
                                      {1, "\xE5\xBC\x80\xE5\xA7\x8B"}, {81, "a & <b> \"c\""}, {117, "  two spaces"}}));
    EXPECT_TRUE(tw::golden::sameBytes(kStringXml, writeStringTable(data.stringTable(), 2)));
}

// Four system variables, then two missions: one with every optional group
// absent, one with all four present.
const std::string kQuestVar = bytes({
    "00 04",        // 4 system variables: {index, kind}
    "00 00",        //   variable 0, kind 0
    "01 02",        //   variable 1, kind 2 (cleared on every level load)
    "02 01",        //   variable 2, kind 1
    "03 05",        //   variable 3, kind 5
    "00 02",        // 2 mission records
    "01",           // id 1
    "02",           //   type 2
    "00 03 E7 94 B2",  // name "甲"
    "00 01 64",     //   description "d"
    "00 00",        //   third text ""
    "00 00",        //   fourth text ""
    "00 00 00 00",  //   four optional groups, all absent
    "02",           // id 2
    "FF",           //   type -1
    "00 00",        //   name ""
    "00 00",        //   description ""
    "00 01 78",     //   third text "x"
    "00 01 79",     //   fourth text "y"
    "01 00 0A 0B 00 0C",  // group 1: present; i16 10, i8 11, i16 12
    "01 FF FF FF FF FF",  // group 2: present; i16 -1, i8 -1, i16 -1
    "01 00 01 00 02",     // group 3: present; i16 1, i16 2
    "01 7F FF 80 00",     // group 4: present; i16 32767, i16 -32768
});

TEST(GoldenGameData, QuestVariablesAndMissions) {
    tw::GameDataManager data;
    auto in = tw::golden::streamOf(kQuestVar);
    std::string error;
    ASSERT_TRUE(data.loadQuestVar(*in, error)) << error;
    EXPECT_EQ(in->remaining(), 0);

    ASSERT_EQ(data.getSystemVariateCount(), 4);
    const int kinds[] = {0, 2, 1, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data.getSystemVariateKind(i), kinds[i]) << i;
        EXPECT_EQ(data.getSystemVariateValue(i), 0) << i;
    }
    const tw::MissionData& missions = tw::MissionData::instance();
    EXPECT_EQ(missions.missionCount, 2);
    ASSERT_EQ(missions.missions.size(), 2u);
    const tw::Mission& first = missions.missions.at(1);
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.type, 2);
    EXPECT_EQ(first.name, "\xE7\x94\xB2");
    EXPECT_EQ(first.description, "d");
    EXPECT_EQ(first.state, 0);
    const tw::Mission& second = missions.missions.at(2);
    EXPECT_EQ(second.id, 2);
    EXPECT_EQ(second.type, -1);
    EXPECT_EQ(second.name, "");
    EXPECT_EQ(second.description, "");
    EXPECT_EQ(second.state, 0);

    QuestVarFile file;
    file.kinds = {0, 2, 1, 5};
    MissionRecord m1;
    m1.id = 1;
    m1.type = 2;
    m1.name = "\xE7\x94\xB2";
    m1.description = "d";
    MissionRecord m2;
    m2.id = 2;
    m2.type = -1;
    m2.text3 = "x";
    m2.text4 = "y";
    m2.groups = {MissionGroup{true, 10, 11, 12}, MissionGroup{true, -1, -1, -1}, MissionGroup{true, 1, 0, 2},
                 MissionGroup{true, 32767, 0, -32768}};
    file.missions = {m1, m2};
    std::string written;
    ASSERT_TRUE(writeQuestVar(file, written, error)) << error;
    EXPECT_TRUE(tw::golden::sameBytes(kQuestVar, written));
}

}  // namespace

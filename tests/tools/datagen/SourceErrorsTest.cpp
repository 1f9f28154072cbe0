/*
 * Checks that the data generator refuses faulty demo sources with a message leading to the fault,
 * and that ids are assigned by its rules. Each entry of the case table is one text replacement:
 * the parameterized test copies the demo sources into a temporary folder, applies the replacement,
 * generates from the copy and looks for the expected parts in the error. The replaced texts are
 * quoted word for word from the demo sources, so editing those can fail a case before the
 * generator is reached. The id test needs no sources and calls assignIds directly.
 */
#include <gtest/gtest.h>

#include "tests/support/Files.h"
#include "tests/tools/datagen/DemoSupport.h"
#include "tools/datagen/DataGen.h"
#include "tools/datagen/Source.h"

namespace {

// Broken sources are refused with a message that names the file and the
// place in it.
struct BrokenSource {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    // Path relative to the root of the demo sources.
    const char* file;
    // Has to occur exactly once in the file, spacing included, since copyWithEdit refuses a text
    // that is absent or repeated.
    const char* from;
    const char* to;
    // Each part is searched for by itself, so their order here does not matter and the wording
    // between them may change.
    std::vector<const char*> expected;  // parts of the message
};

class SourceErrors : public ::testing::TestWithParam<BrokenSource> {};

TEST_P(SourceErrors, NameTheFileAndThePlace) {
    const BrokenSource& c = GetParam();
    testsupport::TempDir dir;
    std::string root = dir / "demo", error;
    // Stops a case whose text no longer fits the sources, which would otherwise look like a fault
    // of the generator. On success error is still empty, so what is searched below comes from
    // generate.
    ASSERT_TRUE(demotest::copyWithEdit(root, c.file, c.from, c.to, error)) << error;
    tw::datagen::Outputs outputs;
    ASSERT_FALSE(tw::datagen::generate(root, outputs, error)) << "the broken source was accepted";
    for (const char* part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << "\"" << part << "\" not in: " << error;
}

// Where a limit is tested, the edit goes just far enough to break it. A widget at x 1200 with
// width 140 would end at 1340, while the message allows 80, ending at 1280. The value 300 does not
// fit one byte, which ends at 255. The sound case removes entry 88, leaving 0 to 87, which is 88
// entries where 89 are required.
const BrokenSource kCases[] = {
    {"UnknownName", "tables/00-config.json", "\"shadow\": [\"@anim.shadow\", 0]", "\"shadow\": [\"@anim.nothing\", 0]",
     {"tables/00-config.json", "column \"shadow\"", "@anim.nothing names nothing"}},
    {"RowPinnedTwice", "tables/01-sundry.json", "\"key\": \"iron\", \"row\": 4", "\"key\": \"iron\", \"row\": 3",
     {"tables/01-sundry.json", "row \"iron\"", "pinned twice"}},
    {"MissionIdGap", "questvar.json", "{\"key\": \"trial\", \"type\": 1,", "{\"key\": \"trial\", \"id\": 9, \"type\": 1,",
     {"questvar.json", "mission \"trial\"", "gap"}},
    {"CellOfTheWrongKind", "tables/03-roles.json", "\"animation\": [\"@anim.mage\", 0]", "\"animation\": 5",
     {"tables/03-roles.json", "row \"mage\" column \"animation\"", "pair"}},
    {"UnknownColumn", "tables/32-packages.json", "\"freeCells\": 8,", "\"freeCell\": 8,",
     {"tables/32-packages.json", "row 2", "no column called \"freeCell\""}},
    {"ColumnOutOfPlace", "tables/20-missions.json", "\"3 copper:int\"", "\"4 copper:int\"",
     {"tables/20-missions.json", "column 3", "written as column 4"}},
    {"StateNameTwice", "ai/villager.json", "\"states\": [", "\"states\": [{\"name\": \"stand\", \"blocks\": []},",
     {"ai/villager.json", "state 1", "\"stand\" is used twice"}},
    {"FrameSoundBeyondAByte", "animations.json", "\"sound\": \"@sound.monkeydie\"}", "\"sound\": 300}",
     {"animations.json", "animation \"bandit_archer\" action 6 frame 0 sound"}},
    {"FrameDataPastTheAction", "animations.json", "\"frameData\": {\"0\": [{\"attributes\": [1, 0, 0, 1, 3, 0]}]}",
     "\"frameData\": {\"0\": [{\"attributes\": [1, 0, 0, 1, 3, 0]}, {}]}",
     {"animations.json", "animation \"arrow\" frameData action 0", "at most 1 frames"}},
    {"FrameValueOfAnUnknownBullet", "animations.json", "\"2\": \"@bullet.bomb_shard_flat\"",
     "\"2\": \"@bullet.nothing\"", {"animations.json", "animation \"bomb\" frameData action 1 frame 1 value 2"}},
    {"ScriptValueWiderThanItsField", "scenes/0-town.json", "[\"dialog\", 0, \"@obj.elder\", 0, 6, \"@line.elder1\"]",
     "[\"dialog\", 0, \"@obj.elder\", 300, 6, \"@line.elder1\"]",
     {"scenes/0-town.json", "script \"elder\" entry 0", "command 0 (dialog) value 2", "one byte"}},
    {"UIWidgetOffTheScreen", "uiforms.json", "\"rect\": [1120, 20, 140, 60]", "\"rect\": [1200, 20, 140, 60]",
     {"uiforms.json", "form 6 widget 9 rect width", "outside 1 to 80"}},
    {"UIWidgetAnimationBeyondUires", "uiforms.json", "\"animation\": 0, \"action\": 0, \"rect\": [600, 280",
     "\"animation\": 300, \"action\": 0, \"rect\": [600, 280",
     // The upper bound grows with the demo art.
     {"uiforms.json", "form 6 widget 2 animation (a UI animation id)", "300 is outside -1 to "}},
    {"UIWidgetAnimationNameNotDrawn", "uiforms.json", "\"animation\": \"ui.face.go.start\", \"rect\": [1040, 560",
     "\"animation\": \"ui.button.none\", \"rect\": [1040, 560",
     {"uiforms.json", "form 1 widget 12 animation", "draws no UI animation \"ui.button.none\""}},
    {"SyntaxError", "config.json", "\"@anim.portraits\"", "\"@anim.portraits\",,", {"config.json", "line 4"}},
    {"SoundTableShort", "sounds.json", "\"release\": 100}},  // 87\n    {\"file\": \"baoxiang.mp3\", \"tone\": {\"wave\": \"sine\", \"notes\": [[1320, 90], [1760, 160]], \"volume\": 0.35, \"release\": 120}}  // 88",
     "\"release\": 100}}  // 87",
     {"sounds.json", "exactly 89 entries"}},
};

// Uses the case name instead of an index, giving names such as
// DataGen/SourceErrors.NameTheFileAndThePlace/UnknownName, which a test filter can pick.
INSTANTIATE_TEST_SUITE_P(DataGen, SourceErrors, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BrokenSource>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A key without an index takes the lowest free id that is not reserved;
// an index pinned on a reserved id stays where it was put.
TEST(DataGenIds, FreeIdsStepOverTheReservedOnes) {
    tw::datagen::Names names;
    std::vector<tw::datagen::IdRequest> requests(4);
    requests[0].key = "a";
    requests[1].key = "b";
    requests[2].key = "pinned";
    requests[2].pinned = 4;
    requests[3].key = "c";
    std::vector<int> ids;
    std::string error;
    ASSERT_TRUE(tw::datagen::assignIds(requests, 0, 9, "var", names, ids, error, {1, 2, 4})) << error;
    // With 1, 2 and 4 reserved, a takes 0, b steps over 1 and 2 to 3, pinned keeps 4 although it
    // is reserved, and c steps over 4 to 5. The ids come back in the order of the requests.
    EXPECT_EQ(ids, (std::vector<int>{0, 3, 4, 5}));
    EXPECT_EQ(names.find("var", "b"), 3);
    // Nothing free below the end.
    EXPECT_FALSE(tw::datagen::assignIds(requests, 0, 4, "var2", names, ids, error, {1, 2}));
    // In this second call a and b use up 0 and 3, the only unreserved ids below 4, so c has none
    // to take.
    EXPECT_NE(error.find("no free id left"), std::string::npos) << error;
}

}  // namespace

/*
 * Loads script data from files that the script writer makes out of one in-memory sample, and
 * compares each loaded part with that sample. The same bytes are then cut short, altered or asked
 * for a wrong scene to check that loading fails with a message. The last test goes through the
 * shared instance, which finds the file by name and ends the process if it can't. Standard output
 * is captured around successful loads because the loader prints.
 */
#include <gtest/gtest.h>

#include "game/Game/GameData/ScriptData.h"
#include "tests/support/Files.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/LogicFormats.h"

namespace {

using tw::ScriptData;
using namespace tw::datafmt;
using testsupport::streamOf;

// Covers the empty cases as well: scene 0 has two scripts and two lines, scene 1 has a line but no
// scripts, and scene 2 has a script but no lines.
ScriptFile sampleScripts() {
    ScriptFile f;
    Script a = {{{1, 2, 9, 9, 9}, {3, 7}}, {{0, 0}, {0}}};  // second entry: empty tests and commands
    Script b = {};
    f.scenes = {{a, b}, {}, {{{{5, 1, 4}, {1, 2, 3}}}}};
    f.dialogues = {{{{1, -2}, "Hello"}, {{}, "\xE4\xBD\xA0\xE5\xA5\xBD"}}, {{{7}, "middle"}}, {}};
    return f;
}

// A failed write is recorded with its message but does not stop the calling test.
std::string written() {
    std::string bytes, error;
    EXPECT_TRUE(writeScripts(sampleScripts(), bytes, error)) << error;
    return bytes;
}

// Copies into a standard vector so that a loaded list can be compared with the sample's bytes in
// one expectation.
std::vector<uint8_t> bytesOf(const tw::TWVectorT<unsigned char>& v) {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < v.getSize(); ++i) out.push_back(v[i]);
    return out;
}

TEST(ScriptData, EveryScenesScriptsAndLinesRoundTrip) {
    ScriptFile f = sampleScripts();
    std::string bytes = written();
    ScriptData data;
    std::string error;
    // The script counts go 2, 1, 0, 2 and the line counts 2, 0, 1, 2, so both growing and
    // shrinking are covered.
    for (int scene : {0, 2, 1, 0}) {  // a later scene replaces everything of the earlier one
        auto in = streamOf(bytes);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(data.loadSceneScripts(*in, scene, error)) << error;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(in->remaining(), 0) << "the last part ends the file";
        const auto& scripts = f.scenes[scene];
        ASSERT_EQ(data.scriptCount_, scripts.size());
        ASSERT_EQ(data.scriptTriggers_.getSizeInt32(), int(scripts.size()));
        for (size_t i = 0; i < scripts.size(); ++i) {
            ASSERT_EQ(data.scriptTriggers_[i].getSizeInt32(), int(scripts[i].size()));
            ASSERT_EQ(data.scriptCommands_[i].getSizeInt32(), int(scripts[i].size()));
            for (size_t j = 0; j < scripts[i].size(); ++j) {
                EXPECT_EQ(bytesOf(data.scriptTriggers_[i][j]), scripts[i][j].trigger);
                EXPECT_EQ(bytesOf(data.scriptCommands_[i][j]), scripts[i][j].command);
            }
        }
        const auto& lines = f.dialogues[scene];
        ASSERT_EQ(data.dialogueCount_, int(lines.size()));
        for (size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(data.dialogueTexts_[k], lines[k].text);
            ASSERT_EQ(data.dialogueParams_[k].getSizeInt32(), int(lines[k].values.size()));
            for (size_t v = 0; v < lines[k].values.size(); ++v) EXPECT_EQ(data.dialogueParams_[k][v], lines[k].values[v]);
        }
    }
}

TEST(ScriptData, BrokenFilesAndSceneIdsAreRefused) {
    std::string bytes = written();
    testsupport::expectEveryPrefixFails(bytes, [](tw::TWInputStream& in, std::string& e) {
        ScriptData data;
        testing::internal::CaptureStdout();
        bool ok = data.loadSceneScripts(in, 2, e);
        testing::internal::GetCapturedStdout();
        return ok;
    });
    ScriptData data;
    std::string error;
    // The valid scenes are 0 to 2; these are the nearest ids on either side.
    for (int scene : {-1, 3}) {
        auto in = streamOf(bytes);
        EXPECT_FALSE(data.loadSceneScripts(*in, scene, error));
        EXPECT_NE(error.find("not among the 3 sections"), std::string::npos) << error;
        // After a refusal the counts differ from the 0 that a valid scene without scripts or lines
        // gives.
        EXPECT_EQ(data.scriptCount_, 65535);
        EXPECT_EQ(data.dialogueCount_, -1);
    }
    // A stored length far beyond the data.
    std::string huge = bytes;
    // The sum is 22, which must be the position of the length of the first script's first test
    // list; it has to follow any change in the layout before it.
    size_t firstLength = 2 + 16 + 2 + 2;  // count, offsets, script count, entry count
    huge[firstLength] = 0x7F;
    auto in = streamOf(huge);
    EXPECT_FALSE(data.loadSceneScripts(*in, 0, error));
    EXPECT_NE(error.find("runs past the end"), std::string::npos) << error;

    // A test list needs at least two bytes, as the sample's {0, 0} shows, so the single byte here
    // is refused by the writer.
    ScriptFile noHeader;
    noHeader.scenes = {{{{{1}, {0}}}}};
    EXPECT_FALSE(writeScripts(noHeader, bytes, error));
}

TEST(ScriptData, LoadsByNameAndStopsOnAMissingFile) {
    testsupport::BundleDir bundle;
    bundle.put("script.bin", written());
    testing::internal::CaptureStdout();
    ScriptData::instance().loadSceneScripts(1);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ScriptData::instance().dialogueTexts_[0], "middle");
    EXPECT_NE(log.find("对话:middle"), std::string::npos);
    bundle.put("script.bin", "");
    // In this style the child process runs the test again from its start, so it puts both files in
    // place itself before it reaches the fatal load.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ScriptData::instance().loadSceneScripts(1), "script.bin: the file is missing or empty");
}

}  // namespace

// "config.bin", "scenes.bin", "string.bin" and "keyArray.bin".

#include <array>
#include <string>
#include <vector>

#include "game/Component/Resource/ResourceLoader.h"
#include "tests/golden/GoldenBytes.h"
#include "tools/datafmt/ResourceFormats.h"

namespace {

using tw::golden::bytes;
using namespace tw::datafmt;

// Two scenes: a level with two actors and a cut scene, and an empty hub.
const std::string kScenes = bytes({
    // scene 0, at 0
    "00 00",        // ignored
    "00 01",        // key array index 1
    "00 00 00 04",  // scene mode 4 (level)
    "00 00",        // ignored
    "00 02",        // 2 actors
    "00 00 00 00",  // actor offsets from the first actor word: actor 0 at 0,
    "00 00 00 0C",  //   actor 1 at 12,
    "00 00 00 10",  //   end at 16
    "00 00 00 01",  // actor 0: type 1,
    "00 00 00 02",  //   word 1 = 2,
    "FF FF FF FF",  //   word 2 = -1
    "00 00 00 00",  // actor 1: type 0
    "01",           // 1 cut-scene track
    "00 64",        //   100 frames
    "01",           //   1 actor
    "00 01",        //     actor id 1
    "02",           //     2 key frames of 9 bytes
    "00 0A 03 00 00 20 FF E0 01",  // frame 10, action 3, unused 0, x 32, y -32, flags 1
    "01 00 04 07 FF FF 00 00 80",  // frame 256, action 4, unused 7, x -1, y 0, flags 0x80
    // scene 1, at 65 (0x41)
    "00 00",        // ignored
    "FF FF",        // no key arrays
    "00 00 00 01",  // scene mode 1 (hub)
    "00 00",        // ignored
    "00 00",        // no actors
    "00 00 00 00",  // the end offset only
    "00",           // no cut-scene tracks
    // end at 82 (0x52)
});

const std::string kConfig = bytes({
    "00 02",        // 2 scenes
    "00 00 00 00",  // scene 0 at 0 in scenes.bin
    "00 00 00 41",  // scene 1 at 65
    "00 00 00 52",  // end
    "00 00",        // ignored
    "00 05",        // dialogue portrait animation 5
    "00 00",        // ignored
    "00 00",        // ignored
    "00 03",        // 3 level animations
    "27 0F",        // 9999: extended header
    "00 02",        //   2 UI animations
    "00 04",        //   4 UI images
    "00 06",        //   6 map images
    "00 08",        // 8 animation images
    "00 02 00 00 00 02",  // scene 0 uses animations 0 and 2
    "00 00",        // scene 1 uses none
    "02",           // 2 actor types: animation, object type, two bytes, kind
    "00 00 00 0A 00 00 01",
    "00 02 00 14 05 FA 03",
});

// The same without the extended header: the map image count stands in the
// place of 9999 and the UI counts are 0.
const std::string kShortConfig = bytes({
    "00 02", "00 00 00 00", "00 00 00 41", "00 00 00 52", "00 00", "00 05", "00 00", "00 00", "00 03",
    "00 06",  // 6 map images
    "00 08", "00 02 00 00 00 02", "00 00", "02", "00 00 00 0A 00 00 01", "00 02 00 14 05 FA 03",
});

std::vector<SceneRecord> sceneRecords() {
    SceneRecord level;
    level.keyArrayIndex = 1;
    level.sceneMode = 4;
    level.actors = {{1, 2, -1}, {0}};
    level.tracks = {{100, {{1, {{10, 3, 0, 32, -32, 1}, {256, 4, 7, -1, 0, 0x80}}}}}};
    SceneRecord hub;
    hub.keyArrayIndex = -1;
    hub.sceneMode = 1;
    return {level, hub};
}

ConfigFile configFile(bool extended) {
    ConfigFile c;
    c.sceneOffsets = {0, 65, 82};
    c.dialoguePortraitAnimationID = 5;
    c.animationCount = 3;
    c.extendedHeader = extended;
    c.uiAnimationCount = extended ? 2 : 0;
    c.uiMLGCount = extended ? 4 : 0;
    c.mapMLGCount = 6;
    c.aniMLGCount = 8;
    c.sceneAnimationLists = {{0, 2}, {}};
    c.actorTypes = {{0, 10, 0, 0, 1}, {2, 20, 5, -6, 3}};
    return c;
}

TEST(GoldenResources, ConfigDirectory) {
    for (bool extended : {true, false}) {
        SCOPED_TRACE(extended ? "extended header" : "short header");
        const std::string& golden = extended ? kConfig : kShortConfig;
        tw::GlobalResourceTables t;
        auto in = tw::golden::streamOf(golden);
        std::string error;
        ASSERT_TRUE(tw::ResourceLoader::loadGlobalData(*in, t, error)) << error;
        EXPECT_EQ(in->remaining(), 0);
        EXPECT_EQ(t.sceneCount, 2);
        ASSERT_EQ(t.sceneOffsets.getSizeInt32(), 3);
        EXPECT_EQ(t.sceneOffsets[0], 0);
        EXPECT_EQ(t.sceneOffsets[1], 65);
        EXPECT_EQ(t.sceneOffsets[2], 82);
        EXPECT_EQ(t.dialoguePortraitAnimationID, 5);
        EXPECT_EQ(t.animationCount, 3);
        EXPECT_EQ(t.uiAnimationCount, extended ? 2 : 0);
        EXPECT_EQ(t.uiMLGCount, extended ? 4 : 0);
        EXPECT_EQ(t.mapMLGCount, 6);
        EXPECT_EQ(t.aniMLGCount, 8);
        EXPECT_EQ(t.levelAnimations.getSizeInt32(), 3);
        EXPECT_EQ(t.levelMLGs.getSizeInt32(), 8);
        ASSERT_EQ(t.sceneAnimationLists.getSizeInt32(), 2);
        ASSERT_EQ(t.sceneAnimationLists[0].getSizeInt32(), 2);
        EXPECT_EQ(t.sceneAnimationLists[0][0], 0);
        EXPECT_EQ(t.sceneAnimationLists[0][1], 2);
        EXPECT_EQ(t.sceneAnimationLists[1].getSizeInt32(), 0);
        ASSERT_EQ(t.actorTypeCount, 2);
        const short animations[] = {0, 2}, objectTypes[] = {10, 20};
        const signed char bytes1[] = {0, 5}, bytes2[] = {0, -6}, kinds[] = {1, 3};
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(t.actorTypeAnimationIDs[k], animations[k]);
            EXPECT_EQ(t.actorTypeObjectTypes[k], objectTypes[k]);
            EXPECT_EQ(t.actorTypeBytes1[k], bytes1[k]);
            EXPECT_EQ(t.actorTypeBytes2[k], bytes2[k]);
            EXPECT_EQ(t.actorTypeKinds[k], kinds[k]);
        }

        std::string written;
        ASSERT_TRUE(writeConfig(configFile(extended), written, error)) << error;
        EXPECT_TRUE(tw::golden::sameBytes(golden, written));
    }
}

TEST(GoldenResources, SceneRecords) {
    tw::GlobalResourceTables global;
    std::string error;
    ASSERT_TRUE(tw::ResourceLoader::loadGlobalData(*tw::golden::streamOf(kConfig), global, error)) << error;

    tw::SceneResourceTables level;
    auto in = tw::golden::streamOf(kScenes);
    ASSERT_TRUE(tw::ResourceLoader::loadSceneRecord(*in, global, 0, level, error)) << error;
    EXPECT_EQ(in->tell(), 65);
    EXPECT_EQ(level.sceneKeyArrayIndex, 1);
    EXPECT_EQ(level.sceneMode, 4);
    EXPECT_EQ(level.sceneActorCount, 2);
    ASSERT_EQ(level.sceneActorStarts.getSizeInt32(), 3);
    EXPECT_EQ(level.sceneActorStarts[0], 0);
    EXPECT_EQ(level.sceneActorStarts[1], 3);
    EXPECT_EQ(level.sceneActorStarts[2], 4);
    ASSERT_EQ(level.sceneActorData.getSizeInt32(), 4);
    const int words[] = {1, 2, -1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(level.sceneActorData[i], words[i]);
    EXPECT_EQ(level.trailerCount, 1);
    EXPECT_EQ(level.trailerFrameCounts[0], 100);
    EXPECT_EQ(level.trailerActorCounts[0], 1);
    ASSERT_EQ(level.trailerActorIDs[0].getSizeInt32(), 1);
    EXPECT_EQ(level.trailerActorIDs[0][0], 1);
    const std::string keyFrames = bytes({"00 0A 03 00 00 20 FF E0 01 01 00 04 07 FF FF 00 00 80"});
    ASSERT_EQ(level.trailerKeyFrames[0][0].getSizeInt32(), 18);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(level.trailerKeyFrames[0][0][i], static_cast<signed char>(keyFrames[i]));

    tw::SceneResourceTables hub;
    in = tw::golden::streamOf(kScenes);
    ASSERT_TRUE(tw::ResourceLoader::loadSceneRecord(*in, global, 1, hub, error)) << error;
    EXPECT_EQ(in->remaining(), 0);
    EXPECT_EQ(hub.sceneKeyArrayIndex, -1);
    EXPECT_EQ(hub.sceneMode, 1);
    EXPECT_EQ(hub.sceneActorCount, 0);
    EXPECT_EQ(hub.sceneActorStarts.getSizeInt32(), 1);
    EXPECT_EQ(hub.sceneActorData.getSizeInt32(), 0);
    EXPECT_EQ(hub.trailerCount, 0);

    std::string written;
    std::vector<int32_t> offsets;
    ASSERT_TRUE(writeScenes(sceneRecords(), written, offsets, error)) << error;
    EXPECT_TRUE(tw::golden::sameBytes(kScenes, written));
    EXPECT_EQ(offsets, (std::vector<int32_t>{0, 65, 82}));
}

const std::string kStrings = bytes({
    "00 05",        // 5 sections
    "00 00 00 0D",  // section table: byte length of section 0,
    "00 00 00 02",  //   of section 1,
    "00 00 00 04",  //   of section 2,
    "00 00 00 02",  //   of section 3,
    "00 00 00 05",  //   of section 4,
    "00 00 00 1A",  //   and of all of them
    "00 02",        // section 0: 2 strings
    "00 06 E5 BC A0 E4 B8 89",  // "张三"
    "00 01 62",     //   "b"
    "00 00",        // section 1: none
    "00 01 00 00",  // section 2: one empty string
    "00 00",        // section 3: none
    "00 01 00 01 7A",  // section 4: "z"
});

TEST(GoldenResources, StringSections) {
    const std::vector<std::string> expected[5] = {{"\xE5\xBC\xA0\xE4\xB8\x89", "b"}, {}, {""}, {}, {"z"}};
    auto check = [&](const tw::SceneResourceTables& s, int k) {
        ASSERT_EQ(s.stringSections[k].getSizeInt32(), static_cast<int>(expected[k].size())) << "section " << k;
        for (size_t i = 0; i < expected[k].size(); ++i) EXPECT_EQ(s.stringSections[k][i], expected[k][i]);
    };
    tw::SceneResourceTables fresh;
    auto in = tw::golden::streamOf(kStrings);
    std::string error;
    ASSERT_TRUE(tw::ResourceLoader::loadStringSections(*in, fresh, error)) << error;
    EXPECT_EQ(in->remaining(), 0);
    for (int k = 0; k < 5; ++k) check(fresh, k);

    // Sections already loaded are passed over by their table entries.
    tw::SceneResourceTables partial;
    partial.stringSections[0].init(1);
    partial.stringSections[0][0] = "kept";
    partial.stringSections[2].init(1);
    partial.stringSections[2][0] = "kept too";
    in = tw::golden::streamOf(kStrings);
    ASSERT_TRUE(tw::ResourceLoader::loadStringSections(*in, partial, error)) << error;
    EXPECT_EQ(partial.stringSections[0][0], "kept");
    EXPECT_EQ(partial.stringSections[2][0], "kept too");
    check(partial, 1);
    check(partial, 3);
    check(partial, 4);

    std::string written;
    ASSERT_TRUE(writeStringSections({expected[0], expected[1], expected[2], expected[3], expected[4]}, written, error))
        << error;
    EXPECT_TRUE(tw::golden::sameBytes(kStrings, written));
}

const std::string kKeyArrays = bytes({
    "00 02",        // 2 sections
    "00 00 00 00",  // section 0 at 0 after this table,
    "00 00 00 14",  //   section 1 at 20,
    "00 00 00 3A",  //   end at 58
    "00 01",        // section 0: 1 array
    "00 01",        //   of 1 entry: 4 i32
    "00 00 00 01 00 00 00 02 00 00 00 03 FF FF FF FF",
    "00 02",        // section 1: 2 arrays
    "00 00",        //   an empty one
    "00 02",        //   one of 2 entries
    "00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04",
    "00 00 00 05 00 00 00 06 00 00 00 07 00 00 00 08",
});

TEST(GoldenResources, KeyArrays) {
    std::string error;
    tw::SceneResourceTables second;
    ASSERT_TRUE(tw::ResourceLoader::loadKeyArrays(*tw::golden::streamOf(kKeyArrays), 1, second, error)) << error;
    ASSERT_EQ(second.sceneKeyArrays.getSizeInt32(), 2);
    EXPECT_EQ(second.sceneKeyArrays[0].getSizeInt32(), 0);
    ASSERT_EQ(second.sceneKeyArrays[1].getSizeInt32(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(second.sceneKeyArrays[1][i], i + 1);

    tw::SceneResourceTables first;
    ASSERT_TRUE(tw::ResourceLoader::loadKeyArrays(*tw::golden::streamOf(kKeyArrays), 0, first, error)) << error;
    ASSERT_EQ(first.sceneKeyArrays.getSizeInt32(), 1);
    ASSERT_EQ(first.sceneKeyArrays[0].getSizeInt32(), 4);
    const int values[] = {1, 2, 3, -1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(first.sceneKeyArrays[0][i], values[i]);

    std::string written;
    ASSERT_TRUE(writeKeyArrays({{{{1, 2, 3, -1}}}, {{}, {{1, 2, 3, 4}, {5, 6, 7, 8}}}}, written, error)) << error;
    EXPECT_TRUE(tw::golden::sameBytes(kKeyArrays, written));
}

}  // namespace

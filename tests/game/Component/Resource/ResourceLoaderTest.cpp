/*
 * Round-trip and rejection tests for the binary resource files. Sample structs go through the
 * datafmt writers into byte strings, and ResourceLoader reads those back into global and scene
 * tables. The config has to be loaded first, because its scene offsets tell the scene loader where
 * each record lies. Key arrays and actor counts then build on the loaded scene. Most tests pass
 * streams and tables of their own, while the last one goes through named bundle files and the
 * loader's shared globals, scene and mode hook, where a bad file ends the process instead of
 * returning an error.
 */
#include <gtest/gtest.h>

#include "game/Component/Resource/ResourceLoader.h"
#include "tests/support/Files.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/ResourceFormats.h"

namespace {

using tw::GlobalResourceTables;
using tw::ResourceLoader;
using tw::SceneResourceTables;
using namespace tw::datafmt;
using testsupport::streamOf;

// Scene 0 fills each part of a record and scene 1 leaves the lists empty. The actors have 10, 1
// and 2 words, so a loader that assumes a fixed size per actor fails. The first word of each is
// its actor type, here 0, 1 and 2. The second key frame holds values at the limits of their
// fields, such as 65535 and -32768.
std::vector<SceneRecord> sampleScenes() {
    SceneRecord hub;
    hub.sceneMode = 1;
    hub.keyArrayIndex = 1;
    hub.actors = {{0, 1, 2, 3, 4, 5, 6, 7, 100, 200}, {1}, {2, -9}};
    TrailerTrack intro;
    intro.frames = 120;
    intro.actors = {{2, {{300, 4, 0, -5, 700, 0x81}, {65535, 255, 9, 32767, -32768, 0}}}, {0, {}}};
    TrailerTrack second;
    second.frames = 30;
    second.actors = {{2, {{1, 1, 1, 1, 1, 1}}}};
    hub.tracks = {intro, second};
    SceneRecord level;  // no key arrays, no actors, no tracks
    level.sceneMode = 4;
    return {hub, level};
}

// Offsets carry one entry more than there are scenes: {0, 10, 20} describes two scenes, the last
// entry being the end of the file. A short header has no place for the two UI counts, so they are
// set to the 0 a reader reports for them. Actor types 0 and 2 share animation 10, which lets the
// counting tests see a sum.
ConfigFile sampleConfig(const std::vector<int32_t>& offsets, bool extended) {
    ConfigFile c;
    c.sceneOffsets = offsets;
    c.dialoguePortraitAnimationID = 77;
    c.animationCount = 40;
    c.extendedHeader = extended;
    c.uiAnimationCount = extended ? 12 : 0;
    c.uiMLGCount = extended ? 13 : 0;
    c.mapMLGCount = 300;
    c.aniMLGCount = 50;
    c.sceneAnimationLists = {{3, 4, 5}, {}};
    c.actorTypes = {{10, 1, -1, 2, 3}, {11, 2, 0, 0, 0}, {10, 7, 0, 0, -4}};
    return c;
}

struct Files {
    std::string config, scenes, strings, keys;
};

// The scenes are written before the config because writeScenes fills the offsets that the config
// stores. Failures are reported with EXPECT, as the fatal ASSERT macros cannot be used in a
// function that returns a value.
Files sampleFiles(bool extended = true) {
    Files f;
    std::string error;
    std::vector<int32_t> offsets;
    EXPECT_TRUE(writeScenes(sampleScenes(), f.scenes, offsets, error)) << error;
    EXPECT_TRUE(writeConfig(sampleConfig(offsets, extended), f.config, error)) << error;
    std::array<std::vector<std::string>, 5> sections = {
        std::vector<std::string>{"Elder", "\xE5\xB0\x8F\xE6\x98\x8E"}, {}, {"a"}, {"", "b", "c"}, {"last"}};
    EXPECT_TRUE(writeStringSections(sections, f.strings, error)) << error;
    KeyArray one = {{1, 2, 3, 4}};
    KeyArray two = {{5, 6, 7, 8}, {-1, -2, -3, -4}};
    std::vector<std::vector<KeyArray>> keySections = {{one}, {two, KeyArray{}}};
    EXPECT_TRUE(writeKeyArrays(keySections, f.keys, error)) << error;
    return f;
}

TEST(ResourceConfig, ExtendedAndShortHeadersRoundTrip) {
    for (bool extended : {true, false}) {
        Files f = sampleFiles(extended);
        GlobalResourceTables t;
        std::string error;
        auto in = streamOf(f.config);
        ASSERT_TRUE(ResourceLoader::loadGlobalData(*in, t, error)) << error;
        // Nothing may be left over: a header read in the wrong form would shift the fields after
        // it.
        EXPECT_EQ(in->remaining(), 0);
        EXPECT_EQ(t.sceneCount, 2);
        ASSERT_EQ(t.sceneOffsets.getSizeInt32(), 3);
        EXPECT_EQ(t.sceneOffsets[0], 0);
        // The closing offset equals the size of the scene file, so the length of the last record
        // can be worked out like the others.
        EXPECT_EQ(t.sceneOffsets[2], int(f.scenes.size()));
        EXPECT_EQ(t.dialoguePortraitAnimationID, 77);
        EXPECT_EQ(t.animationCount, 40);
        EXPECT_EQ(t.uiAnimationCount, extended ? 12 : 0);
        EXPECT_EQ(t.uiMLGCount, extended ? 13 : 0);
        EXPECT_EQ(t.mapMLGCount, 300);
        EXPECT_EQ(t.aniMLGCount, 50);
        EXPECT_EQ(t.levelAnimations.getSizeInt32(), 40);
        EXPECT_EQ(t.levelMLGs.getSizeInt32(), 50);
        ASSERT_EQ(t.sceneAnimationLists.getSizeInt32(), 2);
        EXPECT_EQ(t.sceneAnimationLists[0][2], 5);
        EXPECT_EQ(t.sceneAnimationLists[1].getSizeInt32(), 0);
        EXPECT_EQ(t.actorTypeCount, 3);
        EXPECT_EQ(t.actorTypeAnimationIDs[1], 11);
        EXPECT_EQ(t.actorTypeObjectTypes[2], 7);
        EXPECT_EQ(t.actorTypeBytes1[0], -1);
        EXPECT_EQ(t.actorTypeBytes2[0], 2);
        EXPECT_EQ(t.actorTypeKinds[2], -4);
    }
}

TEST(ResourceConfig, ASecondLoadKeepsTheAnimationAndImageTables) {
    Files f = sampleFiles();
    GlobalResourceTables t;
    std::string error;
    auto first = streamOf(f.config);
    ASSERT_TRUE(ResourceLoader::loadGlobalData(*first, t, error));
    // A marker that is only compared, never dereferenced. It shows whether the second load
    // replaces the table's contents.
    t.levelAnimations[3] = reinterpret_cast<tw::AniData*>(&t);
    ConfigFile bigger = sampleConfig({0, 10, 20}, true);
    bigger.animationCount = 90;
    std::string bytes;
    ASSERT_TRUE(writeConfig(bigger, bytes, error));
    auto second = streamOf(bytes);
    ASSERT_TRUE(ResourceLoader::loadGlobalData(*second, t, error));
    // The count follows the new file and becomes 90, but the table keeps its 40 slots, so
    // animationCount is no valid bound for levelAnimations after a second load.
    EXPECT_EQ(t.animationCount, 90);
    EXPECT_EQ(t.levelAnimations.getSizeInt32(), 40);
    EXPECT_EQ(t.levelAnimations[3], reinterpret_cast<tw::AniData*>(&t));
    // The marker is not a real AniData, so it is taken out before the tables are destroyed.
    t.levelAnimations[3] = nullptr;
}

class SceneLoad : public ::testing::Test {
protected:
    // Scene records are found through the offsets in the global tables, so each test of this
    // fixture starts with the config loaded.
    void SetUp() override {
        files = sampleFiles();
        std::string error;
        auto in = streamOf(files.config);
        ASSERT_TRUE(ResourceLoader::loadGlobalData(*in, global, error)) << error;
    }
    Files files;
    GlobalResourceTables global;
};

TEST_F(SceneLoad, RecordTrailersStringsAndKeyArraysRoundTrip) {
    SceneResourceTables s;
    std::string error;
    auto in = streamOf(files.scenes);
    ASSERT_TRUE(ResourceLoader::loadSceneRecord(*in, global, 0, s, error)) << error;
    EXPECT_EQ(s.sceneMode, 1);
    EXPECT_EQ(s.sceneKeyArrayIndex, 1);
    ASSERT_EQ(s.sceneActorCount, 3);
    EXPECT_EQ(s.actorWord(0, 9), 200);
    EXPECT_EQ(s.actorWord(1, 0), 1);
    EXPECT_EQ(s.actorWord(2, 1), -9);
    // Starts count words, not bytes, and have a closing entry: 0, 10, 11 and then 10 + 1 + 2 = 13.
    EXPECT_EQ(s.sceneActorStarts[3], 13);
    ASSERT_EQ(s.trailerCount, 2);
    EXPECT_EQ(s.trailerFrameCounts[0], 120);
    EXPECT_EQ(s.trailerActorCounts[0], 2);
    EXPECT_EQ(s.trailerActorIDs[0][1], 0);
    const auto& frames = s.trailerKeyFrames[0][0];
    ASSERT_EQ(frames.getSizeInt32(), 18);
    // Key frames stay packed as 9 bytes each, with the 16-bit fields high byte first: 300 is 01
    // 2C, -5 is FF FB and 700 is 02 BC. Two frames make 18 bytes.
    const unsigned char expected[18] = {0x01, 0x2C, 4, 0, 0xFF, 0xFB, 0x02, 0xBC, 0x81,
                                        0xFF, 0xFF, 255, 9, 0x7F, 0xFF, 0x80, 0x00, 0};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(static_cast<unsigned char>(frames[i]), expected[i]) << i;
    // An actor without key frames still counts as a member of the track and gets an empty list.
    EXPECT_EQ(s.trailerKeyFrames[0][1].getSizeInt32(), 0);

    auto strings = streamOf(files.strings);
    ASSERT_TRUE(ResourceLoader::loadStringSections(*strings, s, error)) << error;
    EXPECT_EQ(s.stringSections[0][1], "\xE5\xB0\x8F\xE6\x98\x8E");
    EXPECT_EQ(s.stringSections[1].getSizeInt32(), 0);
    EXPECT_EQ(s.stringSections[3][0], "");
    EXPECT_EQ(s.stringSections[4][0], "last");

    // Sections already held are passed over by their length.
    SceneResourceTables partial;
    // Both held sections get the single string "a", while the file has two strings in section 0
    // and three in section 3. The skip must use the length in the file, or sections 2 and 4 would
    // be read from the wrong place.
    partial.stringSections[0] = s.stringSections[2];
    partial.stringSections[3] = s.stringSections[2];
    auto again = streamOf(files.strings);
    ASSERT_TRUE(ResourceLoader::loadStringSections(*again, partial, error)) << error;
    EXPECT_EQ(partial.stringSections[0][0], "a");
    EXPECT_EQ(partial.stringSections[2][0], "a");
    EXPECT_EQ(partial.stringSections[4][0], "last");

    auto keys = streamOf(files.keys);
    ASSERT_TRUE(ResourceLoader::loadKeyArrays(*keys, 1, s, error)) << error;
    ASSERT_EQ(s.sceneKeyArrays.getSizeInt32(), 2);
    // Keys are flattened, four numbers to a key, so index 7 is the last number of the second key.
    EXPECT_EQ(s.sceneKeyArrays[0][7], -4);
    EXPECT_EQ(s.sceneKeyArrays[1].getSizeInt32(), 0);

    // The starting values are wrong on purpose, to show that counts are set anew and not added to.
    // Types 0 and 2 give animation 10 two actors, type 1 gives animation 11 one, and 99 drops from
    // 3 to 0.
    std::map<int32_t, int32_t> counts = {{10, 5}, {11, 0}, {99, 3}};
    ASSERT_TRUE(ResourceLoader::countAnimationActors(global, s, counts, error)) << error;
    EXPECT_EQ(counts, (std::map<int32_t, int32_t>{{10, 2}, {11, 1}, {99, 0}}));
}

TEST_F(SceneLoad, BrokenFilesAreRefused) {
    // Each attempt gets fresh scene tables, so nothing from one prefix can help the next to load.
    auto parseScene = [&](int id) {
        return [this, id](tw::TWInputStream& in, std::string& e) {
            SceneResourceTables s;
            return ResourceLoader::loadSceneRecord(in, global, id, s, e);
        };
    };
    // The last scene's record ends the file.
    testsupport::expectEveryPrefixFails(files.scenes, parseScene(1));
    testsupport::expectEveryPrefixFails(files.config, [](tw::TWInputStream& in, std::string& e) {
        GlobalResourceTables t;
        return ResourceLoader::loadGlobalData(in, t, e);
    });
    testsupport::expectEveryPrefixFails(files.strings, [](tw::TWInputStream& in, std::string& e) {
        SceneResourceTables s;
        return ResourceLoader::loadStringSections(in, s, e);
    });
    // Section 1 is the last of the two, so a cut anywhere in the file has to be noticed when it is
    // asked for.
    testsupport::expectEveryPrefixFails(files.keys, [](tw::TWInputStream& in, std::string& e) {
        SceneResourceTables s;
        return ResourceLoader::loadKeyArrays(in, 1, s, e);
    });

    std::string error;
    SceneResourceTables s;
    for (int id : {-1, 2}) {
        auto in = streamOf(files.scenes);
        EXPECT_FALSE(ResourceLoader::loadSceneRecord(*in, global, id, s, error));
        EXPECT_NE(error.find("not among the 2 scenes"), std::string::npos) << error;
    }
    auto keys = streamOf(files.keys);
    EXPECT_FALSE(ResourceLoader::loadKeyArrays(*keys, 2, s, error));
    // Negative counts in the scene record and the string file.
    std::string negativeActors = files.scenes;
    // Scene 0 starts at byte 0, so header positions are also file positions. Bytes 10 and 11 hold
    // the actor count, and FF FF makes it -1.
    negativeActors[10] = negativeActors[11] = char(0xFF);
    auto na = streamOf(negativeActors);
    EXPECT_FALSE(ResourceLoader::loadSceneRecord(*na, global, 0, s, error));
    EXPECT_NE(error.find("negative count of actors"), std::string::npos) << error;
    std::string negativeSections = files.strings;
    negativeSections[0] = negativeSections[1] = char(0xFF);
    auto ns = streamOf(negativeSections);
    EXPECT_FALSE(ResourceLoader::loadStringSections(*ns, s, error));

    // An actor whose type is not in the actor-type table.
    auto scenes = sampleScenes();
    // One word replaces another, so the record keeps its length and the offsets already in the
    // global tables still fit. The record itself loads; the bad type is noticed only when the
    // actors are counted.
    scenes[0].actors[1][0] = 3;
    std::string bytes;
    std::vector<int32_t> offsets;
    ASSERT_TRUE(writeScenes(scenes, bytes, offsets, error));
    auto in = streamOf(bytes);
    ASSERT_TRUE(ResourceLoader::loadSceneRecord(*in, global, 0, s, error));
    std::map<int32_t, int32_t> counts;
    EXPECT_FALSE(ResourceLoader::countAnimationActors(global, s, counts, error));
    EXPECT_NE(error.find("actor 1 has actor type 3"), std::string::npos) << error;
}

TEST_F(SceneLoad, AnActorOffsetOffTheWordGridStartsAtTheWordBelow) {
    std::string bytes = files.scenes;
    // Scene 0: a 12-byte header, then the offsets; actor 1's offset 40 becomes 41.
    ASSERT_EQ(bytes[12 + 4 + 3], 40);
    // The low byte comes last, hence the + 3. Byte offset 41 divided by 4 and rounded down gives
    // word 10, the same start as for 40.
    bytes[12 + 4 + 3] = 41;
    SceneResourceTables s;
    std::string error;
    auto in = streamOf(bytes);
    ASSERT_TRUE(ResourceLoader::loadSceneRecord(*in, global, 0, s, error)) << error;
    EXPECT_EQ(s.sceneActorStarts[1], 10);
}

TEST(ResourceFiles, LoadsByNameAppliesTheModeAndCountsActors) {
    Files f = sampleFiles();
    testsupport::BundleDir bundle;
    bundle.put("config.bin", f.config);
    bundle.put("scenes.bin", f.scenes);
    bundle.put("string.bin", f.strings);
    bundle.put("keyArray.bin", f.keys);
    std::vector<int> modes;
    ResourceLoader::setGameModeHook([&](int mode) { modes.push_back(mode); });
    testing::internal::CaptureStdout();
    ResourceLoader::loadGlobalData();
    // Starts both animations at 0, so the 2 found below can only come from loading the scene.
    ResourceLoader::globals().actorCountByAnimation = {{10, 0}, {11, 0}};
    ResourceLoader::clearSceneData();
    ResourceLoader::loadScene(0);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("--SceneActorsCount=3"), std::string::npos);
    EXPECT_EQ(modes, std::vector<int>{1});
    EXPECT_EQ(ResourceLoader::globals().actorCountByAnimation[10], 2);
    EXPECT_EQ(ResourceLoader::scene().sceneKeyArrays.getSizeInt32(), 2);
    EXPECT_EQ(ResourceLoader::scene().stringSections[0][0], "Elder");
    EXPECT_EQ(ResourceLoader::findGroupIndex(2), 0) << "the first track an actor is in";
    // Actor 0 is in the first track without any key frames, and that is enough. Actor 1 is in no
    // track and gives -1.
    EXPECT_EQ(ResourceLoader::findGroupIndex(0), 0);
    EXPECT_EQ(ResourceLoader::findGroupIndex(1), -1);
    EXPECT_EQ(tw::ResourceData::instance().getObjectType(0), 1);
    EXPECT_EQ(tw::ResourceData::instance().getObjectType(2), 7);
    EXPECT_EQ(tw::ResourceData::instance().getObjectType(3), -1);

    ResourceLoader::clearSceneData();
    ResourceLoader::loadScene(1);
    EXPECT_EQ(modes, (std::vector<int>{1, 0}));
    EXPECT_EQ(ResourceLoader::globals().actorCountByAnimation[10], 0) << "counts are the new scene's only";
    EXPECT_EQ(ResourceLoader::scene().sceneKeyArrays.getSizeInt32(), 0) << "index -1 loads no key arrays";
    EXPECT_EQ(ResourceLoader::findGroupIndex(2), -1);
    // Scene modes 1, 2 and 4 give game modes 1, 2 and 0, while 0 and 3 have none and give -1. A
    // result of 0 is therefore a real mode.
    EXPECT_EQ(ResourceLoader::gameModeForSceneMode(0), -1);
    EXPECT_EQ(ResourceLoader::gameModeForSceneMode(3), -1);
    EXPECT_EQ(ResourceLoader::gameModeForSceneMode(2), 2);
    // The hook holds a reference to the local vector, so it must be removed before the test
    // returns.
    ResourceLoader::setGameModeHook(nullptr);

    // In this style each death test runs the test again from its start in a child process, so a
    // fatal load leaves the parent's tables as they were.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    bundle.put("string.bin", f.strings.substr(0, 20));
    EXPECT_DEATH(ResourceLoader::loadScene(0), "string.bin: ");
    // The whole file goes back first, or the next load would stop at string.bin again and not
    // reach the key arrays.
    bundle.put("string.bin", f.strings);
    // Scene 0 asks for a key-array section keyArray.bin does not have: the
    // scene record is at fault.
    std::string wrongKeys = f.scenes;
    // Bytes 2 and 3 of the record are the key-array index, and 7F FF is 32767.
    wrongKeys[2] = 0x7F;
    wrongKeys[3] = char(0xFF);
    bundle.put("scenes.bin", wrongKeys);
    EXPECT_DEATH(ResourceLoader::loadScene(0),
                 "scenes.bin: scene 0: key-array section 32767 is not among the 2 sections of keyArray.bin");
    bundle.put("scenes.bin", "");
    EXPECT_DEATH(ResourceLoader::loadScene(0), "scenes.bin: missing, or empty");
    bundle.put("config.bin", f.config.substr(0, 9));
    EXPECT_DEATH(ResourceLoader::loadGlobalData(), "config.bin: ");
}

}  // namespace

/*
 * Checks which sounds the sound manager registers and under which kind, and what it asks of the
 * audio engine. The fixture installs a recording engine and shuts the game's singletons down
 * around each test, so the first use of sound() meets a new manager. Assertions then look at one
 * of two ends: the manager's own sound table and preload list, or the calls the recorder wrote
 * down, in their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/Base/exit/GameLifetime.h"
#include "game/Component/Animation/AniData.h"
#include "game/Game/Sound/SoundManager.h"
#include "tests/game/Game/Sound/RecordingAudio.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/AssetFormats.h"
#include "tools/datafmt/BinaryWriter.h"

namespace {

using tw::SoundDict;
using tw::SoundManager;

class SoundManagerTest : public ::testing::Test {
protected:
    // The recorder member is built before this body runs, so it is already installed as the engine
    // when the old manager goes.
    SoundManagerTest() { tw::GameLifetime::shutdown(); }
    // The body runs before audio_ is destroyed, so the manager is shut down while its engine still
    // exists. The preload switch is a global and would otherwise carry over into the next test.
    ~SoundManagerTest() override {
        tw::preloadSoundsNow = false;
        tw::GameLifetime::shutdown();
    }

    static SoundManager& sound() { return SoundManager::instance(); }
    static std::string fileOf(int id) {
        const tw::SoundStruct* s = sound().findSound(id);
        return s ? tw::test::RecordingAudio::name(s->path.c_str()) : std::string("(none)");
    }
    // Tests use -1 to assert that an id is not registered.
    static int kindOf(int id) {
        const tw::SoundStruct* s = sound().findSound(id);
        return s ? s->kind : -1;
    }

    tw::test::RecordingAudio audio_;
};

TEST_F(SoundManagerTest, TheFixedSoundsAreRegisteredAtCreation) {
    const struct {
        int id;
        const char* file;
        int kind;
    } fixed[] = {{5001, "mainmenu.mp3", 0}, {5002, "dismembered.mp3", 1}, {5003, "getgold.mp3", 1},
                 {5004, "dropequip.mp3", 1}, {5005, "takeitem.mp3", 1},   {5006, "button.mp3", 1},
                 {5007, "jiesuan.mp3", 0},   {5008, "jinglian.mp3", 1},   {5009, "za.mp3", 1},
                 {5010, "jewel.mp3", 1}};
    EXPECT_EQ(sound().sounds().size(), 10u);
    for (const auto& f : fixed) {
        EXPECT_EQ(fileOf(f.id), f.file) << f.id;
        EXPECT_EQ(kindOf(f.id), f.kind) << f.id;
        // A handle of -1 means no effect has been started for this entry.
        EXPECT_EQ(sound().findSound(f.id)->effectHandle, -1) << f.id;
    }
    // With 89 names the table's ids run from 0 to 88; 89 is the first one outside, which the tests
    // below use as a boundary.
    EXPECT_EQ(SoundDict::soundFileName().size(), 89u);
    EXPECT_EQ(SoundDict::getFileName(0), "bghosthit.mp3");
    EXPECT_EQ(SoundDict::getFileName(33), "wghostsikll03.mp3");
    EXPECT_EQ(SoundDict::getFileName(88), "baoxiang.mp3");
}

TEST_F(SoundManagerTest, RegistrationTakesTableSoundsOnlyAndOnce) {
    sound().registerSound(3);
    EXPECT_EQ(kindOf(3), SoundManager::kEffect);
    // "sound/ghostdie.mp3" has 18 characters, so only the end of the path is compared and the
    // folder before it does not matter. On a path shorter than that the subtraction would wrap and
    // substr would throw.
    EXPECT_EQ(sound().findSound(3)->path.substr(sound().findSound(3)->path.size() - 18), "sound/ghostdie.mp3");
    for (int outside : {89, 120, 253, 254, -1, 5001}) sound().registerSound(outside);
    EXPECT_EQ(sound().sounds().size(), 11u) << "ids outside the table are ignored";
    EXPECT_EQ(kindOf(5001), SoundManager::kMusic) << "a registered id keeps its entry";
}

TEST_F(SoundManagerTest, APreloadListRegistersTheLevelsSoundsAndDropsThePreviousLevels) {
    sound().registerSound(7);  // from a UI animation: stays
    for (int id : {4, 254, 4, 12, 88, 89, 200, 253, -1}) sound().addToPreloadList(id);
    // Ids keep the order in which they were first added: the second 4 is a repeat, and 254, 89,
    // 200, 253 and -1 lie outside 0 to 88.
    EXPECT_EQ(sound().preloadList(), (std::vector<tw::SoundHandle>{4, 12, 88}))
        << "no sound, repeats and ids outside the table stay off the list";
    sound().applyPreloadList();
    EXPECT_EQ(kindOf(4), SoundManager::kLevelEffect);
    EXPECT_EQ(kindOf(12), SoundManager::kLevelEffect);
    EXPECT_EQ(kindOf(88), SoundManager::kLevelEffect) << "the table's last sound";

    sound().clearPreloadList();
    sound().addToPreloadList(12);
    // 12 is on both levels' lists and survives the change. 7 is already registered as a plain
    // effect, and being listed must not turn it into a level effect.
    sound().addToPreloadList(7);
    sound().applyPreloadList();
    EXPECT_EQ(kindOf(4), -1) << "the previous level's effect is gone";
    EXPECT_EQ(kindOf(12), SoundManager::kLevelEffect);
    EXPECT_EQ(kindOf(7), SoundManager::kEffect) << "registered sounds keep their kind";
}

TEST_F(SoundManagerTest, MusicRemembersWhatWasAskedWhileOff) {
    sound().turnOffMusic();
    sound().playSound(5001);
    EXPECT_EQ(sound().currentMusicID(), 5001);
    // Only calls that begin with "music" count as starting a track, so "stop music" or a preload
    // would not fail this.
    EXPECT_TRUE(std::none_of(audio_.calls.begin(), audio_.calls.end(),
                             [](const std::string& c) { return c.rfind("music", 0) == 0; }));
    sound().turnOnMusic();
    EXPECT_EQ(audio_.calls.back(), "music mainmenu.mp3 loop");

    audio_.calls.clear();
    sound().playSound(5001);
    EXPECT_TRUE(audio_.calls.empty()) << "the music that plays is not started again";
    sound().playSound(5007);
    EXPECT_EQ(audio_.calls, (std::vector<std::string>{"stop music", "preload jiesuan.mp3", "music jiesuan.mp3 loop"}));
}

TEST_F(SoundManagerTest, EffectsOffAreSilentAndStopWhatPlays) {
    sound().playSound(5006);
    // The recorder numbers effects from 1, and the manager must keep that number, because it is
    // what stopSoundEffect is given later.
    const int32_t handle = sound().findSound(5006)->effectHandle;
    EXPECT_NE(handle, -1);
    audio_.calls.clear();
    sound().turnOffEffect();
    EXPECT_EQ(audio_.calls, (std::vector<std::string>{"stop effect " + std::to_string(handle)}));
    audio_.calls.clear();
    sound().playSound(5006);
    EXPECT_TRUE(audio_.calls.empty());
    EXPECT_EQ(sound().findSound(5006)->effectHandle, handle);
}

TEST_F(SoundManagerTest, SoundsByPathAreRegisteredOncePerKind) {
    const tw::SoundHandle first = sound().playSoundFile(SoundManager::kEffect, "fx/boom.mp3");
    EXPECT_EQ(sound().playSoundFile(SoundManager::kEffect, "fx/boom.mp3"), first);
    const tw::SoundHandle music = sound().playSoundFile(SoundManager::kMusic, "fx/boom.mp3");
    EXPECT_NE(music, first);
    EXPECT_EQ(first, 1) << "dynamic ids start at 1 in a new run";
    sound().registerSound(3);
    // The effect took 1 and the music the next id; 3 now belongs to a table sound, so the counter
    // has to step over it to 4.
    EXPECT_EQ(sound().playSoundFile(SoundManager::kEffect, "fx/other.mp3"), 4) << "registered ids are skipped";
}

// The animation records hand their frame sounds to the manager: at once
// while UI animations load, onto the level's list otherwise. A frame sound
// outside the table (here 120) is left out on both ways and never played.
TEST_F(SoundManagerTest, AnimationFrameSoundsGoToTheManager) {
    using namespace tw::datafmt;
    AniRecordSpec r;
    r.version = 203;
    r.imageRefs = {0};
    r.frameBoxIndices = {0, 0};
    r.framePlacementCounts = {1};
    r.framePlacementStart = {0, 1};
    r.placements = {AniPlacement{}};
    r.actionBytes = {0};
    // One action of three frames: three details follow, and the six sequence words match the
    // bounds 0 and 6.
    r.actionFrameCounts = {3};
    r.actionFirstWord = {0, 6};
    r.details.resize(3);
    r.details[0].sound = 17;
    r.details[1].sound = 120;
    r.sequenceFrames = {1 << 10, 0, 1 << 10, 0, 1 << 10, 0};
    BinaryWriter w;
    std::string error;
    ASSERT_TRUE(writeAniRecord(r, 203, w, error)) << error;
    // Each call opens a new stream over the same bytes and throws the record away, since only its
    // effect on the manager matters. A failed assertion in here leaves the lambda, not the test.
    auto read = [&] {
        tw::AniData record;
        auto in = testsupport::streamOf(w.bytes());
        ASSERT_TRUE(tw::AniData::readRecord(record, *in, &error)) << error;
    };

    sound();  // the manager takes the records' sounds from its creation on
    read();
    EXPECT_EQ(sound().preloadList(), (std::vector<tw::SoundHandle>{17}));
    EXPECT_EQ(kindOf(17), -1);
    sound().applyPreloadList();

    tw::preloadSoundsNow = true;
    // Applying an empty list drops 17 as a level effect, so the kind found after the next read can
    // only come from the immediate registration.
    sound().clearPreloadList();
    sound().applyPreloadList();
    read();
    EXPECT_EQ(kindOf(17), SoundManager::kEffect);
    EXPECT_EQ(kindOf(120), -1);

    audio_.calls.clear();
    tw::AniData::playSound(120);
    tw::AniData::playSound(17);
    tw::AniData::playSound(5002);
    ASSERT_EQ(audio_.calls.size(), 2u);
    EXPECT_EQ(audio_.calls[0], "effect " + SoundDict::getFileName(17));
    EXPECT_EQ(audio_.calls[1], "effect dismembered.mp3");
}

}  // namespace

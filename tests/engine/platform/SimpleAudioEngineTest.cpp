#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <set>
#include <string>
#include <thread>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "engine/platform/SoundPlayer.h"
#include "tests/engine/platform/TempDir.h"

namespace {

using audio::SimpleAudioEngine;
using audio::SoundPlayer;

// A mono 16-bit PCM WAV file of a square wave.
std::string makeWav(int milliseconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
    const uint32_t dataSize = samples * 2;
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    u32(36 + dataSize);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataSize);
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 50) % 2 ? 8000 : -8000));
    return out;
}

template <typename Pred>
bool waitFor(Pred pred, int timeoutMs = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never the real sound card, whatever runs the tests.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        testutil::freshFileUtils(root.path());
        root.write("sfx/long.wav", makeWav(2000));
        root.write("sfx/blip.wav", makeWav(20));
        root.write("music/theme.wav", makeWav(1000));
        root.write("sfx/broken.wav", "RIFF nonsense");
        engine_ = SimpleAudioEngine::getInstance();
        ASSERT_TRUE(SoundPlayer::getInstance()->isReady()) << "the dummy audio driver should open";
    }
    void TearDown() override {
        SoundPlayer::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    testutil::TempDir root;
    SimpleAudioEngine* engine_ = nullptr;
};

TEST_F(AudioTest, EffectsGetDistinctIdsAndArePausedResumedAndStoppedEach) {
    const uint32_t a = engine_->playEffect("sfx/long.wav", true);
    const uint32_t b = engine_->playEffect("sfx/long.wav", true, 1.0f, -0.5f, 0.5f);
    const uint32_t c = engine_->playEffect("sfx/long.wav", false, 1.0f, 1.0f, 1.0f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_NE(c, 0u);
    EXPECT_EQ((std::set<uint32_t>{a, b, c}).size(), 3u);

    SoundPlayer* player = SoundPlayer::getInstance();
    EXPECT_TRUE(player->isEffectPlaying(a));
    engine_->pauseEffect(a);
    EXPECT_TRUE(player->isEffectPaused(a));
    EXPECT_FALSE(player->isEffectPlaying(a));
    EXPECT_TRUE(player->isEffectPlaying(b)) << "pausing one effect leaves the others";
    engine_->resumeEffect(a);
    EXPECT_TRUE(player->isEffectPlaying(a));

    engine_->stopEffect(b);
    EXPECT_FALSE(player->isEffectPlaying(b));
    EXPECT_TRUE(player->isEffectPlaying(a));
    EXPECT_TRUE(player->isEffectPlaying(c));
    engine_->stopEffect(b);      // twice: nothing happens
    engine_->stopEffect(99999);  // unknown: nothing happens

    engine_->pauseAllEffects();
    EXPECT_TRUE(player->isEffectPaused(a));
    EXPECT_TRUE(player->isEffectPaused(c));
    engine_->resumeAllEffects();
    EXPECT_TRUE(player->isEffectPlaying(a));
    EXPECT_TRUE(player->isEffectPlaying(c));

    engine_->stopAllEffects();
    EXPECT_FALSE(player->isEffectPlaying(a));
    EXPECT_FALSE(player->isEffectPlaying(c));
    EXPECT_EQ(player->activeEffectCount(), 0u);

    // Ids are never handed out again, even on a reused channel.
    const uint32_t d = engine_->playEffect("sfx/long.wav");
    EXPECT_EQ((std::set<uint32_t>{a, b, c, d}).size(), 4u);
    engine_->stopEffect(a);
    EXPECT_TRUE(player->isEffectPlaying(d)) << "a stale id must not stop the channel's new sound";
}

// The mixer's thread only queues the notice; the scheduler's next step runs
// the drain on the main thread.
TEST_F(AudioTest, FinishedEffectsAreRetiredOnTheMainThreadByTheScheduler) {
    SoundPlayer* player = SoundPlayer::getInstance();
    const uint32_t id = engine_->playEffect("sfx/blip.wav");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(player->activeEffectCount(), 1u);
    ASSERT_TRUE(waitFor([&] { return player->pendingNoticeCount() > 0; })) << "the mixer reports the end";
    EXPECT_EQ(player->activeEffectCount(), 1u) << "nothing changed on the mixer's thread";
    engine::Director::getInstance()->getScheduler()->update(1.0f / 60);
    EXPECT_EQ(player->pendingNoticeCount(), 0u);
    EXPECT_EQ(player->activeEffectCount(), 0u);
    EXPECT_FALSE(player->isEffectPlaying(id));
}

// The player goes with the director that ends; the player of the next
// director retires its finished sounds on that director's scheduler.
TEST_F(AudioTest, ANewDirectorGetsAPlayerOfItsOwn) {
    engine::Director* first = engine::Director::getInstance();
    first->end();
    first->mainLoop();
    testutil::freshFileUtils(root.path());  // the files went with the director too
    engine::Director* second = engine::Director::getInstance();
    SoundPlayer* player = SoundPlayer::getInstance();
    ASSERT_TRUE(player->isReady());
    ASSERT_NE(engine_->playEffect("sfx/blip.wav"), 0u);
    ASSERT_TRUE(waitFor([&] { return player->pendingNoticeCount() > 0; })) << "the mixer reports the end";
    second->getScheduler()->update(1.0f / 60);
    EXPECT_EQ(player->activeEffectCount(), 0u);
}

TEST_F(AudioTest, ManyEffectsAtOnceGrowTheChannels) {
    std::set<uint32_t> ids;
    for (int i = 0; i < 40; ++i) ids.insert(engine_->playEffect("sfx/long.wav", true));
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(ids.count(0u), 0u);
    EXPECT_EQ(SoundPlayer::getInstance()->activeEffectCount(), 40u);
}

TEST_F(AudioTest, UnplayableEffectsAnswerZero) {
    EXPECT_EQ(engine_->playEffect("sfx/missing.wav"), 0u);
    EXPECT_EQ(engine_->playEffect("sfx/broken.wav"), 0u);
    EXPECT_EQ(engine_->playEffect(nullptr), 0u);
}

TEST_F(AudioTest, UnloadingAnEffectStopsItsSounds) {
    SoundPlayer* player = SoundPlayer::getInstance();
    engine_->preloadEffect("sfx/long.wav");
    const uint32_t id = engine_->playEffect("sfx/long.wav", true);
    const uint32_t other = engine_->playEffect("sfx/blip.wav", true);
    engine_->unloadEffect("sfx/long.wav");
    EXPECT_FALSE(player->isEffectPlaying(id));
    EXPECT_TRUE(player->isEffectPlaying(other));
    EXPECT_NE(engine_->playEffect("sfx/long.wav"), 0u) << "it loads again on demand";
}

TEST_F(AudioTest, MusicPreloadPlayPauseStop) {
    EXPECT_FALSE(engine_->willPlayBackgroundMusic());
    engine_->preloadBackgroundMusic("music/theme.wav");
    EXPECT_TRUE(engine_->willPlayBackgroundMusic());
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());

    engine_->playBackgroundMusic("music/theme.wav", true);
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    EXPECT_FALSE(engine_->willPlayBackgroundMusic());
    engine_->pauseBackgroundMusic();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    engine_->resumeBackgroundMusic();
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    engine_->rewindBackgroundMusic();
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    engine_->stopBackgroundMusic(true);
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    EXPECT_TRUE(engine_->willPlayBackgroundMusic()) << "stopping keeps the music loaded";

    // Music that cannot be loaded plays nothing.
    engine_->playBackgroundMusic("music/missing.wav", true);
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, MusicPlayedOnceEnds) {
    root.write("music/short.wav", makeWav(30));
    engine_->playBackgroundMusic("music/short.wav", false);
    EXPECT_TRUE(waitFor([&] { return !engine_->isBackgroundMusicPlaying(); }));
}

TEST_F(AudioTest, VolumesAreClamped) {
    struct Case {
        float in, out;
    };
    for (Case c : {Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.5f, 0.5f}, Case{0.0f, 0.0f}}) {
        engine_->setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(engine_->getBackgroundMusicVolume(), c.out) << c.in;
        engine_->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(engine_->getEffectsVolume(), c.out) << c.in;
    }
    engine_->setEffectsVolume(1.0f);
    engine_->setBackgroundMusicVolume(1.0f);
}

}  // namespace

/*
 * Exercises the game's sound interface on SDL's dummy audio driver, with WAV files generated in
 * memory and written under a temporary root. Commands go in through SimpleAudioEngine, while much
 * of the state is read back from the SoundPlayer singleton. An effect that ends takes two steps:
 * the mixer's thread queues a notice, and the next scheduler update retires the effect, so tests
 * poll with waitFor and then step the scheduler by hand. Pitch is checked on the resampled output
 * itself, with measure. The fixture destroys the player after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <SDL_audio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "engine/platform/SoundPlayer.h"
#include "tests/support/Files.h"
#include "tests/support/HostileInputs.h"
#include "tests/support/LogCapture.h"

namespace {

using audio::SimpleAudioEngine;
using audio::SoundPlayer;

// A mono 16-bit PCM WAV file of a square wave, or of a sine of the given
// frequency.
std::string makeWav(int milliseconds, double sineHz = 0) {
    const uint32_t rate = 22050;
    // Multiplied before it is divided, so 20 ms gives 22050 * 20 / 1000 = 441 samples; the 32-bit
    // product stays in range up to 194783 ms. Zero milliseconds gives a header with no samples.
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
    // The RIFF size leaves out its own tag and size field: the 44-byte header less those 8 bytes
    // is 36, plus the samples.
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
    for (uint32_t i = 0; i < samples; ++i) {
        // The square wave flips every 50 samples, a period of 100, so it sounds at 220.5 Hz. Both
        // amplitudes lie well beyond the 2000 margin that measure uses.
        const double v = sineHz > 0 ? 12000 * std::sin(2 * M_PI * sineHz * i / rate) : (i / 50) % 2 ? 8000 : -8000;
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))));
    }
    return out;
}

// A silent WAV file (the header above, then zeros) of exactly `bytes` bytes.
std::string silentWavOfSize(size_t bytes) {
    std::string out = makeWav(0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // Offsets 4 and 40 hold the RIFF and data sizes. The data size is worked out while `out` is
    // still only the 44-byte header, so this has to come before the resize, and `bytes` must be at
    // least 44.
    put32(4, static_cast<uint32_t>(bytes - 8));
    put32(40, static_cast<uint32_t>(bytes - out.size()));
    out.resize(bytes, '\0');
    return out;
}

// The first channel of 16-bit output samples: its frequency from the rising
// crossings through zero (with a margin against noise), and its length.
struct Tone {
    double seconds = 0;
    double hertz = 0;
};

// Counts a crossing only when a sample below -2000 is followed by one above 2000, so ripples
// around zero add nothing. A sine that starts at zero has its first rise uncounted: 441 periods in
// one second give 440 crossings, so 440 Hz, which the callers' 1% tolerance allows. An empty
// buffer gives 0 for both values.
Tone measure(const std::vector<uint8_t>& bytes, const SoundPlayer::OutputSpec& spec) {
    const size_t frames = bytes.size() / (2 * size_t(spec.channels));
    int crossings = 0;
    bool low = false;
    for (size_t f = 0; f < frames; ++f) {
        int16_t sample;
        std::memcpy(&sample, bytes.data() + f * 2 * size_t(spec.channels), 2);
        if (sample < -2000) low = true;
        if (low && sample > 2000) {
            ++crossings;
            low = false;
        }
    }
    Tone tone;
    tone.seconds = double(frames) / spec.rate;
    tone.hertz = tone.seconds > 0 ? crossings / tone.seconds : 0;
    return tone;
}

// Polls every 5 ms until the predicate holds or the time is up. The predicate is asked once more
// after the deadline, so a change during the last sleep still counts; it may run many times and
// should have no side effects.
template <typename Pred>
bool waitFor(Pred pred, int timeoutMs = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

// Gives each test a temporary root holding a 2-second effect for checks that need it still
// playing, a 20 ms one that soon ends, a second of music and a file that is no WAV. engine_ is
// borrowed from the singleton and not deleted here.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never the real sound card, whatever runs the tests.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        testsupport::freshFileUtils(root.path());
        root.write("sfx/long.wav", makeWav(2000));
        root.write("sfx/blip.wav", makeWav(20));
        root.write("music/theme.wav", makeWav(1000));
        root.write("sfx/broken.wav", "RIFF nonsense");
        // The engine is first asked for after the driver variable is set, because SDL picks its
        // driver when audio is initialised. If the player is not ready, the test body is skipped
        // but TearDown still runs.
        engine_ = SimpleAudioEngine::getInstance();
        ASSERT_TRUE(SoundPlayer::getInstance()->isReady()) << "the dummy audio driver should open";
    }
    void TearDown() override {
        SoundPlayer::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    testsupport::TempDir root;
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
    // The drain runs inside update, so the counts can be checked right after it without polling.
    engine::Director::getInstance()->getScheduler()->update(1.0f / 60);
    EXPECT_EQ(player->pendingNoticeCount(), 0u);
    EXPECT_EQ(player->activeEffectCount(), 0u);
    EXPECT_FALSE(player->isEffectPlaying(id));
}

// The player goes with the director that ends; the player of the next
// director retires its finished sounds on that director's scheduler.
TEST_F(AudioTest, ANewDirectorGetsAPlayerOfItsOwn) {
    engine::Director* first = engine::Director::getInstance();
    // The old director is ended and its loop run once before the next one is asked for; `first` is
    // not used after that, while engine_ still is.
    first->end();
    first->mainLoop();
    testsupport::freshFileUtils(root.path());  // the files went with the director too
    engine::Director* second = engine::Director::getInstance();
    SoundPlayer* player = SoundPlayer::getInstance();
    ASSERT_TRUE(player->isReady());
    ASSERT_NE(engine_->playEffect("sfx/blip.wav"), 0u);
    ASSERT_TRUE(waitFor([&] { return player->pendingNoticeCount() > 0; })) << "the mixer reports the end";
    second->getScheduler()->update(1.0f / 60);
    EXPECT_EQ(player->activeEffectCount(), 0u);
}

// Looping keeps all 40 alive, so the active count is exact. Distinct ids alone would not prove
// success: one refusal adds a single 0 and still leaves 40 different entries, hence the separate
// check for 0.
TEST_F(AudioTest, ManyEffectsAtOnceGrowTheChannels) {
    std::set<uint32_t> ids;
    for (int i = 0; i < 40; ++i) ids.insert(engine_->playEffect("sfx/long.wav", true));
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(ids.count(0u), 0u);
    EXPECT_EQ(SoundPlayer::getInstance()->activeEffectCount(), 40u);
}

// 0 stands for no sound. The three inputs fail in different ways: no such file, a file that does
// not decode, and no name at all.
TEST_F(AudioTest, UnplayableEffectsAnswerZero) {
    EXPECT_EQ(engine_->playEffect("sfx/missing.wav"), 0u);
    EXPECT_EQ(engine_->playEffect("sfx/broken.wav"), 0u);
    EXPECT_EQ(engine_->playEffect(nullptr), 0u);
}

// Every sound is read as any file from outside is: what is not a regular
// file, or is larger than a sound may be, is refused without waiting and
// named in one line, however often it is asked for; a file at its cap loads.
TEST_F(AudioTest, SoundFilesAreReadOnlyWhenRegularAndWithinTheirCap) {
    const size_t effectCap = SoundPlayer::kMaxEffectFileBytes, musicCap = SoundPlayer::kMaxMusicFileBytes;
    const std::string pipe = root / "sfx/pipe.mp3";
    // Opening a pipe to read normally blocks until a writer opens it, and the test itself starts
    // none; /dev/zero never reaches an end. A loader that simply opened and read either one would
    // hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (root / "sfx/zero.mp3").c_str()), 0);
    ASSERT_EQ(::symlink(pipe.c_str(), (root / "music/pipe.mp3").c_str()), 0);
    root.write("sfx/at-cap.wav", silentWavOfSize(effectCap));
    root.write("music/at-cap.wav", silentWavOfSize(musicCap));
    // Sparse: a size on the disk's books only.
    for (const auto& [name, size] : {std::pair<const char*, size_t>{"sfx/over-cap.wav", effectCap + 1},
                                     {"music/over-cap.wav", musicCap + 1}})
        ASSERT_EQ(::truncate(root.write(name, "").c_str(), off_t(size)), 0) << name;

    const std::string notAFile = "not a regular file (a pipe or a device)";
    struct Case {
        bool music;
        const char* name;
        std::string why;  // after "<file>: "; empty: it loads
    };
    const Case cases[] = {
        {false, "sfx/blip.wav", ""},
        {false, "sfx/at-cap.wav", ""},
        {false, "sfx/over-cap.wav", "larger than " + std::to_string(effectCap) + " bytes"},
        {false, "sfx/pipe.mp3", notAFile},
        {false, "sfx/zero.mp3", notAFile},
        {false, "sfx/missing.wav", "missing"},
        {false, "sfx/broken.wav", "?"},  // the mixer's reason
        {true, "music/theme.wav", ""},
        {true, "music/at-cap.wav", ""},
        {true, "music/over-cap.wav", "larger than " + std::to_string(musicCap) + " bytes"},
        {true, "music/pipe.mp3", notAFile},
        {true, "music/missing.mp3", "missing"},
        {true, "sfx/broken.wav", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected line carries the full path when the lookup finds one, and otherwise the
        // name as asked for. For "?" it stops after the colon, so whatever reason the mixer gives
        // will match.
        const std::string resolved = engine::FileUtils::getInstance()->fullPathForFilename(c.name);
        const std::string line =
            std::string("audio: cannot load ") + (c.music ? "the music " : "the effect ") +
            (resolved.empty() ? std::string(c.name) : resolved) + ": " + (c.why == "?" ? "" : c.why);
        bool played = false;
        testsupport::LogCapture log;
        EXPECT_TRUE(hostile::returnsWithoutWaiting(pipe, [&] {
            // Twice, as the game asks: music is preloaded, then played.
            if (c.music) {
                engine_->preloadBackgroundMusic(c.name);
                engine_->playBackgroundMusic(c.name, true);
                played = engine_->isBackgroundMusicPlaying();
                engine_->stopBackgroundMusic();
            } else {
                played = engine_->playEffect(c.name) != 0;
                // The new call stands first in the &&, so it is made even when the first play was
                // refused. The other way round it would be skipped, and the single log line would
                // prove nothing about repeats.
                played = engine_->playEffect(c.name) != 0 && played;
                engine_->stopAllEffects();
            }
        }));
        EXPECT_EQ(played, c.why.empty());
        if (c.why.empty()) EXPECT_EQ(log.linesWith("audio:"), 0) << log.text();
        else EXPECT_EQ(log.linesWith(line), 1) << "one line, once: " << log.text();
    }
}

// A refused effect is not read again on every play; once unloaded it is.
TEST_F(AudioTest, ARefusedEffectIsReadAgainOnceUnloaded) {
    const std::string path = root / "sfx/later.wav";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(engine_->playEffect("sfx/later.wav"), 0u);
    // The pipe has to go first: opening it to write the new file would block for want of a reader.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    root.write("sfx/later.wav", makeWav(20));
    // A playable file now stands at the same path, yet the remembered refusal still answers 0
    // until the unload clears it.
    EXPECT_EQ(engine_->playEffect("sfx/later.wav"), 0u);
    engine_->unloadEffect("sfx/later.wav");
    EXPECT_NE(engine_->playEffect("sfx/later.wav"), 0u);
}

TEST_F(AudioTest, UnloadingAnEffectStopsItsSounds) {
    SoundPlayer* player = SoundPlayer::getInstance();
    engine_->preloadEffect("sfx/long.wav");
    const uint32_t id = engine_->playEffect("sfx/long.wav", true);
    // Looped, because 20 ms of sound could otherwise end before the check below and look as if the
    // unload had stopped it.
    const uint32_t other = engine_->playEffect("sfx/blip.wav", true);
    engine_->unloadEffect("sfx/long.wav");
    EXPECT_FALSE(player->isEffectPlaying(id));
    EXPECT_TRUE(player->isEffectPlaying(other));
    EXPECT_NE(engine_->playEffect("sfx/long.wav"), 0u) << "it loads again on demand";
}

TEST_F(AudioTest, MusicPreloadPlayPauseStop) {
    // The expected answer is true while music is loaded but idle: false here with nothing loaded,
    // true after the preload, false during play and true again after the stop.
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
    // theme.wav was still loaded before this call, so this also checks that the old music does not
    // start in place of the missing file.
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, MusicPlayedOnceEnds) {
    root.write("music/short.wav", makeWav(30));
    engine_->playBackgroundMusic("music/short.wav", false);
    // No scheduler update runs here, so the end of the music has to show in
    // isBackgroundMusicPlaying by itself, unlike the retiring of effects.
    EXPECT_TRUE(waitFor([&] { return !engine_->isBackgroundMusicPlaying(); }));
}

// Pitch 2 plays the sound an octave higher in half the time, pitch 0.5 an
// octave lower in twice the time; each pitch is resampled once.
TEST_F(AudioTest, PitchResamplesTheEffectOncePerPitch) {
    root.write("sfx/tone.wav", makeWav(1000, 441));
    // playEffect takes the short name, while the player's sample queries are given the resolved
    // path.
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename("sfx/tone.wav");
    SoundPlayer* player = SoundPlayer::getInstance();
    const SoundPlayer::OutputSpec spec = player->outputSpec();
    ASSERT_EQ(spec.format, AUDIO_S16SYS);
    ASSERT_GT(spec.rate, 0);

    ASSERT_NE(engine_->playEffect("sfx/tone.wav", false, 1.0f), 0u);
    std::vector<uint8_t> samples;
    ASSERT_TRUE(player->effectSamples(path, 1.0f, samples));
    const Tone plain = measure(samples, spec);
    EXPECT_NEAR(plain.seconds, 1.0, 0.01);
    EXPECT_NEAR(plain.hertz, 441, 441 * 0.01);
    EXPECT_EQ(player->pitchedCopyCount(path), 0u) << "pitch 1 plays the sound as loaded";

    struct Case {
        float pitch;
        double seconds, hertz;
    };
    // Length is divided by the pitch and frequency multiplied by it: 1.5 gives 2/3 s and 441 * 1.5
    // = 661.5 Hz. The query before each play must find nothing, so asking does not make a copy.
    for (Case c : {Case{2.0f, 0.5, 882}, Case{0.5f, 2.0, 220.5}, Case{1.5f, 2.0 / 3, 661.5}}) {
        EXPECT_FALSE(player->effectSamples(path, c.pitch, samples)) << "made when first played";
        const uint32_t id = engine_->playEffect("sfx/tone.wav", false, c.pitch);
        ASSERT_NE(id, 0u) << c.pitch;
        EXPECT_TRUE(player->isEffectPlaying(id));
        ASSERT_TRUE(player->effectSamples(path, c.pitch, samples)) << c.pitch;
        const Tone tone = measure(samples, spec);
        EXPECT_NEAR(tone.seconds, c.seconds, c.seconds * 0.01) << c.pitch;
        EXPECT_NEAR(tone.hertz, c.hertz, c.hertz * 0.01) << c.pitch;
    }
    EXPECT_EQ(player->pitchedCopyCount(path), 3u);
    engine_->playEffect("sfx/tone.wav", true, 2.0f);
    engine_->playEffect("sfx/tone.wav", true, 2.0004f);  // the same thousandth
    EXPECT_EQ(player->pitchedCopyCount(path), 3u) << "each pitch is resampled once";

    // Pitches that are no positive number play as 1; extremes are held to 1/4..4.
    for (float odd : {0.0f, -1.0f, std::nanf("")}) EXPECT_NE(engine_->playEffect("sfx/tone.wav", false, odd), 0u);
    EXPECT_EQ(player->pitchedCopyCount(path), 3u);
    engine_->playEffect("sfx/tone.wav", false, 100.0f);
    // The pitch of 100 is held to 4, so the copy is found under 4, and one second shrinks to 0.25
    // s.
    ASSERT_TRUE(player->effectSamples(path, 4.0f, samples));
    EXPECT_NEAR(measure(samples, spec).seconds, 0.25, 0.0025);

    // The copies go with the sound, and every pitch of it stops.
    const uint32_t looping = engine_->playEffect("sfx/tone.wav", true, 0.5f);
    // The looping sound plays from the pitch 0.5 copy, not from the sound as loaded, so unloading
    // by name must reach sounds started from copies too.
    engine_->unloadEffect("sfx/tone.wav");
    EXPECT_FALSE(player->isEffectPlaying(looping));
    EXPECT_EQ(player->pitchedCopyCount(path), 0u);
    EXPECT_FALSE(player->effectSamples(path, 0.5f, samples));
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
    // The fixture destroys the player but not engine_, so both volumes are set back to full before
    // the test leaves.
    engine_->setEffectsVolume(1.0f);
    engine_->setBackgroundMusicVolume(1.0f);
}

// A platform's facade overrides the operations by their own names; the
// longer names reach the override.
TEST(AudioFacade, TheOperationsAreOverriddenByTheirOwnNames) {
    struct Facade : SimpleAudioEngine {
        void playMusic(const char* path, bool loop) override { calls.push_back(std::string("music ") + path + (loop ? " loop" : "")); }
        // Kept as whole tenths, so 0.5 is written as "volume 5" rather than with the six decimals
        // of to_string.
        void setEffectVolume(float v) override { calls.push_back("volume " + std::to_string(static_cast<int>(v * 10))); }
        uint32_t playSoundEffect(const char* path, bool, float, float, float) override {
            calls.push_back(std::string("effect ") + path);
            return 7;
        }
        void unloadSoundEffect(const char* path) override { calls.push_back(std::string("unload ") + path); }
        std::vector<std::string> calls;
    } facade;
    facade.playBackgroundMusic("m.ogg", true);
    facade.setEffectsVolume(0.5f);
    EXPECT_EQ(facade.playEffect("e.wav"), 7u);
    facade.unloadEffect("e.wav");
    EXPECT_EQ(facade.calls, (std::vector<std::string>{"music m.ogg loop", "volume 5", "effect e.wav", "unload e.wav"}));
}

}  // namespace

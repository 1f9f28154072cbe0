#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

// The sound-effect and music player under the audio facade: the platform
// backend's audio (desktop/SoundPlayer.cpp, over SDL2_mixer). It owns
// decoding, mixing and sound ids. Main thread only: the mixer's own
// callbacks just queue notices, drained on the main thread through the
// director's scheduler.
//
// Every sound is read as any file from outside is (engine::RegularFile:
// regular files only, never a wait on a pipe or a device, a size cap) and
// decoded from memory. A file that is refused or does not decode logs one
// line naming it and why, and is not read again (until an effect is
// unloaded, or the player is made again); the game goes on without it.
class SoundPlayer {
public:
    // An effect is decoded whole into memory: 8 MiB holds 45 s of CD-quality
    // WAV, far beyond any effect (the demo's longest is 4 KB of MP3).
    static constexpr size_t kMaxEffectFileBytes = size_t(8) << 20;
    // Music streams from its file's bytes, held while it plays: 32 MiB holds
    // three minutes of CD-quality WAV or half an hour of 128 kbps MP3 (the
    // demo's main menu music is 50 KB).
    static constexpr size_t kMaxMusicFileBytes = size_t(32) << 20;

    // Opens the audio device on first use; a player whose device failed to
    // open accepts every call and plays nothing.
    static SoundPlayer* getInstance();
    // Closes the device and frees every sound.
    static void destroyInstance();

    bool isReady() const;

    // Music: one current piece, kept loaded until another replaces it.
    bool preloadMusic(const std::string& fullPath);
    bool playMusic(const std::string& fullPath, bool loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    // Starts the current music again from its beginning.
    void rewindMusic();
    // True when a music is loaded and not playing.
    bool willPlayMusic() const;
    bool isMusicPlaying() const;
    float getMusicVolume() const;
    void setMusicVolume(float volume);

    // Effects: every play answers a fresh non-zero 32-bit id (0 when nothing
    // plays). A pitch other than 1 plays a resampled copy of the sound, made
    // once per pitch and freed with the sound: pitch 2 is an octave higher
    // and lasts half as long. Pitches run from 1/4 to 4 (a pitch that is not
    // a positive number plays as 1). Pan runs from -1 (left) to 1 (right),
    // gain from 0 to 1.
    uint32_t playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain);
    void pauseEffect(uint32_t soundId);
    void pauseAllEffects();
    void resumeEffect(uint32_t soundId);
    void resumeAllEffects();
    void stopEffect(uint32_t soundId);
    void stopAllEffects();
    bool preloadEffect(const std::string& fullPath);
    // Frees the sound and forgets a failed load of it: the next play reads
    // the file again.
    void unloadEffect(const std::string& fullPath);
    float getEffectsVolume() const;
    void setEffectsVolume(float volume);

    // What the mixer outputs; zeros while no device is open.
    struct OutputSpec {
        int rate = 0;
        uint16_t format = 0;  // an SDL audio format
        int channels = 0;
    };
    OutputSpec outputSpec() const;
    // The bytes an effect of this sound at this pitch plays, in the output's
    // format; false when that sound or that pitch is not loaded.
    bool effectSamples(const std::string& fullPath, float pitch, std::vector<uint8_t>& out) const;
    // Resampled copies held for a sound, one per pitch it was played at.
    size_t pitchedCopyCount(const std::string& fullPath) const;

    bool isEffectPlaying(uint32_t soundId);
    bool isEffectPaused(uint32_t soundId);
    // Effects tracked as started and not yet known to be finished.
    size_t activeEffectCount() const;
    // Finished-channel notices queued by the mixer and not yet applied.
    size_t pendingNoticeCount() const;

    // Applies the notices the mixer queued. The mixer's callback queues a
    // run of it on the director's scheduler; every call above runs it first.
    void processNotices();

    ~SoundPlayer();

private:
    SoundPlayer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace audio

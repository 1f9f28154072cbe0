/*
 * Offers each audio operation under two names, a short virtual one and a longer inline one that
 * calls it. Since the longer names go through the virtual methods, a subclass that overrides
 * playMusic also changes playBackgroundMusic. The class has no fields, so volumes, current music
 * and effect ids are not kept in it. A caller keeps the id that playSoundEffect answers and hands
 * it to the pause, resume and stop calls for single effects.
 */
#pragma once

#include <cstdint>

namespace audio {

// The engine's music and sound-effect interface: resolves file names to full
// paths, clamps volumes to 0..1 and forwards everything to the sound player.
class SimpleAudioEngine {
public:
    // Made on first use, never destroyed.
    static SimpleAudioEngine* getInstance();

    virtual ~SimpleAudioEngine();

    virtual void preloadMusic(const char* filePath);
    virtual void playMusic(const char* filePath, bool loop = false);
    // The flag is accepted for callers and not passed on.
    virtual void stopMusic(bool releaseData = false);
    virtual void pauseMusic();
    virtual void resumeMusic();
    virtual void rewindMusic();
    // By the player's rule this is not the opposite of isMusicPlaying: with no music loaded, both
    // are false.
    virtual bool willPlayMusic();
    virtual bool isMusicPlaying();
    virtual float getMusicVolume();
    // A value outside 0..1 is brought to the nearer end and NaN counts as 0, so getMusicVolume may
    // differ from what was passed.
    virtual void setMusicVolume(float volume);
    virtual float getEffectVolume();
    virtual void setEffectVolume(float volume);
    // An answer of 0 means that nothing plays.
    virtual uint32_t playSoundEffect(const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                     float gain = 1.0f);
    virtual void pauseSoundEffect(uint32_t soundId);
    virtual void pauseAllSoundEffects();
    virtual void resumeSoundEffect(uint32_t soundId);
    virtual void resumeAllSoundEffects();
    virtual void stopSoundEffect(uint32_t soundId);
    virtual void stopAllSoundEffects();
    virtual void preloadSoundEffect(const char* filePath);
    virtual void unloadSoundEffect(const char* filePath);

    // Longer names for the same operations; a subclass overrides the ones
    // above.
    void preloadBackgroundMusic(const char* filePath) { preloadMusic(filePath); }
    void playBackgroundMusic(const char* filePath, bool loop = false) { playMusic(filePath, loop); }
    void stopBackgroundMusic(bool releaseData = false) { stopMusic(releaseData); }
    void pauseBackgroundMusic() { pauseMusic(); }
    void resumeBackgroundMusic() { resumeMusic(); }
    void rewindBackgroundMusic() { rewindMusic(); }
    bool willPlayBackgroundMusic() { return willPlayMusic(); }
    bool isBackgroundMusicPlaying() { return isMusicPlaying(); }
    float getBackgroundMusicVolume() { return getMusicVolume(); }
    void setBackgroundMusicVolume(float volume) { setMusicVolume(volume); }
    float getEffectsVolume() { return getEffectVolume(); }
    void setEffectsVolume(float volume) { setEffectVolume(volume); }
    // These defaults repeat those of playSoundEffect and must change with them, or the two names
    // would play the same file differently.
    uint32_t playEffect(const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) {
        return playSoundEffect(filePath, loop, pitch, pan, gain);
    }
    void pauseEffect(uint32_t soundId) { pauseSoundEffect(soundId); }
    void pauseAllEffects() { pauseAllSoundEffects(); }
    void resumeEffect(uint32_t soundId) { resumeSoundEffect(soundId); }
    void resumeAllEffects() { resumeAllSoundEffects(); }
    void stopEffect(uint32_t soundId) { stopSoundEffect(soundId); }
    void stopAllEffects() { stopAllSoundEffects(); }
    void preloadEffect(const char* filePath) { preloadSoundEffect(filePath); }
    void unloadEffect(const char* filePath) { unloadSoundEffect(filePath); }

protected:
    // Protected, so that outside code goes through getInstance while a subclass can still be
    // built.
    SimpleAudioEngine();
};

}  // namespace audio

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

    virtual void preloadBackgroundMusic(const char* filePath);
    virtual void playBackgroundMusic(const char* filePath, bool loop = false);
    // The flag is accepted for callers and not passed on.
    virtual void stopBackgroundMusic(bool releaseData = false);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    virtual void setEffectsVolume(float volume);
    virtual uint32_t playEffect(const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                float gain = 1.0f);
    virtual void pauseEffect(uint32_t soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(uint32_t soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(uint32_t soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    virtual void unloadEffect(const char* filePath);

    // Shorter names for the same operations.
    void preloadMusic(const char* filePath) { preloadBackgroundMusic(filePath); }
    void playMusic(const char* filePath, bool loop = false) { playBackgroundMusic(filePath, loop); }
    void stopMusic(bool releaseData = false) { stopBackgroundMusic(releaseData); }
    void pauseMusic() { pauseBackgroundMusic(); }
    void resumeMusic() { resumeBackgroundMusic(); }
    void rewindMusic() { rewindBackgroundMusic(); }
    bool willPlayMusic() { return willPlayBackgroundMusic(); }
    bool isMusicPlaying() { return isBackgroundMusicPlaying(); }
    float getMusicVolume() { return getBackgroundMusicVolume(); }
    void setMusicVolume(float volume) { setBackgroundMusicVolume(volume); }
    uint32_t playSoundEffect(const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                             float gain = 1.0f) {
        return playEffect(filePath, loop, pitch, pan, gain);
    }
    void pauseSoundEffect(uint32_t soundId) { pauseEffect(soundId); }
    void pauseAllSoundEffects() { pauseAllEffects(); }
    void resumeSoundEffect(uint32_t soundId) { resumeEffect(soundId); }
    void resumeAllSoundEffects() { resumeAllEffects(); }
    void stopSoundEffect(uint32_t soundId) { stopEffect(soundId); }
    void stopAllSoundEffects() { stopAllEffects(); }
    void preloadSoundEffect(const char* filePath) { preloadEffect(filePath); }
    void unloadSoundEffect(const char* filePath) { unloadEffect(filePath); }

protected:
    SimpleAudioEngine();
};

}  // namespace audio

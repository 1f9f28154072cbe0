#include "engine/platform/SimpleAudioEngine.h"

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SoundPlayer.h"

namespace audio {

namespace {

std::string fullPath(const char* filePath) {
    if (!filePath) return {};
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    return fu ? fu->fullPathForFilename(filePath) : std::string(filePath);
}

float clampVolume(float volume) {
    if (!(volume >= 0.0f)) return 0.0f;  // below zero or NaN
    return volume > 1.0f ? 1.0f : volume;
}

SoundPlayer* player() { return SoundPlayer::getInstance(); }

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    static SimpleAudioEngine* instance = new SimpleAudioEngine();
    return instance;
}

SimpleAudioEngine::SimpleAudioEngine() = default;

SimpleAudioEngine::~SimpleAudioEngine() = default;

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath) { player()->preloadMusic(fullPath(filePath)); }

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop) {
    player()->playMusic(fullPath(filePath), loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool) { player()->stopMusic(); }

void SimpleAudioEngine::pauseBackgroundMusic() { player()->pauseMusic(); }

void SimpleAudioEngine::resumeBackgroundMusic() { player()->resumeMusic(); }

void SimpleAudioEngine::rewindBackgroundMusic() { player()->rewindMusic(); }

bool SimpleAudioEngine::willPlayBackgroundMusic() { return player()->willPlayMusic(); }

bool SimpleAudioEngine::isBackgroundMusicPlaying() { return player()->isMusicPlaying(); }

float SimpleAudioEngine::getBackgroundMusicVolume() { return player()->getMusicVolume(); }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) { player()->setMusicVolume(clampVolume(volume)); }

float SimpleAudioEngine::getEffectsVolume() { return player()->getEffectsVolume(); }

void SimpleAudioEngine::setEffectsVolume(float volume) { player()->setEffectsVolume(clampVolume(volume)); }

uint32_t SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan, float gain) {
    return player()->playEffect(fullPath(filePath), loop, pitch, pan, gain);
}

void SimpleAudioEngine::pauseEffect(uint32_t soundId) { player()->pauseEffect(soundId); }

void SimpleAudioEngine::pauseAllEffects() { player()->pauseAllEffects(); }

void SimpleAudioEngine::resumeEffect(uint32_t soundId) { player()->resumeEffect(soundId); }

void SimpleAudioEngine::resumeAllEffects() { player()->resumeAllEffects(); }

void SimpleAudioEngine::stopEffect(uint32_t soundId) { player()->stopEffect(soundId); }

void SimpleAudioEngine::stopAllEffects() { player()->stopAllEffects(); }

void SimpleAudioEngine::preloadEffect(const char* filePath) { player()->preloadEffect(fullPath(filePath)); }

void SimpleAudioEngine::unloadEffect(const char* filePath) { player()->unloadEffect(fullPath(filePath)); }

}  // namespace audio

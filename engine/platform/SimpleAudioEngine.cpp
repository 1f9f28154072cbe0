/*
 * Turns each audio call into one call on the shared SoundPlayer, cleaning the arguments on the
 * way. Names pass through fullPath and volumes through clampVolume, while sound ids go on
 * untouched. Nothing about playback is kept here: what plays, how loud and under which id is asked
 * of the player each time. An effect given by an absolute path is the one case that skips the name
 * lookup.
 */
#include "engine/platform/SimpleAudioEngine.h"

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SoundPlayer.h"

namespace audio {

namespace {

// A name that resolves nowhere goes on as given, so that the player's
// message names the file that was asked for.
std::string fullPath(const char* filePath) {
    // A null name becomes an empty path, which the player still receives.
    if (!filePath) return {};
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    std::string path = fu ? fu->fullPathForFilename(filePath) : std::string();
    return path.empty() ? std::string(filePath) : path;
}

float clampVolume(float volume) {
    // Written as a negated test because NaN fails every comparison: -0.5 and NaN both give 0, and
    // 1.5 gives 1 below.
    if (!(volume >= 0.0f)) return 0.0f;  // below zero or NaN
    return volume > 1.0f ? 1.0f : volume;
}

// Fetched anew for each call, so no pointer is held across SoundPlayer::destroyInstance.
SoundPlayer* player() { return SoundPlayer::getInstance(); }

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    static SimpleAudioEngine* instance = new SimpleAudioEngine();
    return instance;
}

SimpleAudioEngine::SimpleAudioEngine() = default;

SimpleAudioEngine::~SimpleAudioEngine() = default;

// The player's bool answer is dropped, as it is in playMusic and preloadSoundEffect.
void SimpleAudioEngine::preloadMusic(const char* filePath) { player()->preloadMusic(fullPath(filePath)); }

void SimpleAudioEngine::playMusic(const char* filePath, bool loop) {
    player()->playMusic(fullPath(filePath), loop);
}

void SimpleAudioEngine::stopMusic(bool) { player()->stopMusic(); }

void SimpleAudioEngine::pauseMusic() { player()->pauseMusic(); }

void SimpleAudioEngine::resumeMusic() { player()->resumeMusic(); }

void SimpleAudioEngine::rewindMusic() { player()->rewindMusic(); }

bool SimpleAudioEngine::willPlayMusic() { return player()->willPlayMusic(); }

bool SimpleAudioEngine::isMusicPlaying() { return player()->isMusicPlaying(); }

float SimpleAudioEngine::getMusicVolume() { return player()->getMusicVolume(); }

void SimpleAudioEngine::setMusicVolume(float volume) { player()->setMusicVolume(clampVolume(volume)); }

float SimpleAudioEngine::getEffectVolume() { return player()->getEffectsVolume(); }

void SimpleAudioEngine::setEffectVolume(float volume) { player()->setEffectsVolume(clampVolume(volume)); }

uint32_t SimpleAudioEngine::playSoundEffect(const char* filePath, bool loop, float pitch, float pan, float gain) {
    // The game plays its effects by their full paths, often several a
    // frame: such a path goes on in a string kept for it, not a new one.
    if (filePath && filePath[0] == '/') {
        static std::string path;  // main thread only
        // assign reuses the capacity the string already has, so repeated paths of similar length
        // need no allocation.
        path.assign(filePath);
        return player()->playEffect(path, loop, pitch, pan, gain);
    }
    // Relative names and null come this way. Pitch, pan and gain are not clamped on either route,
    // unlike the volumes.
    return player()->playEffect(fullPath(filePath), loop, pitch, pan, gain);
}

void SimpleAudioEngine::pauseSoundEffect(uint32_t soundId) { player()->pauseEffect(soundId); }

void SimpleAudioEngine::pauseAllSoundEffects() { player()->pauseAllEffects(); }

void SimpleAudioEngine::resumeSoundEffect(uint32_t soundId) { player()->resumeEffect(soundId); }

void SimpleAudioEngine::resumeAllSoundEffects() { player()->resumeAllEffects(); }

void SimpleAudioEngine::stopSoundEffect(uint32_t soundId) { player()->stopEffect(soundId); }

void SimpleAudioEngine::stopAllSoundEffects() { player()->stopAllEffects(); }

void SimpleAudioEngine::preloadSoundEffect(const char* filePath) { player()->preloadEffect(fullPath(filePath)); }

void SimpleAudioEngine::unloadSoundEffect(const char* filePath) { player()->unloadEffect(fullPath(filePath)); }

}  // namespace audio

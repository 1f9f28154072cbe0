#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "game/Base/tools/Tools.h"

namespace audio {
class SimpleAudioEngine;
}

namespace tw {

using SoundHandle = int32_t;

// One registered sound.
struct SoundStruct {
    SoundHandle id = 0;
    int32_t kind = 0;           // SoundManager::kMusic, kEffect or kLevelEffect
    int32_t effectHandle = -1;  // the audio engine's handle of its last start; -1 before the first
    std::string path;           // as the file utilities resolve it
};

// The 89 sounds of the characters and effects: a sound id is the index of
// its name; the file is "sound/" followed by the name.
class SoundDict {
public:
    static constexpr int kCount = 89;
    static const std::vector<std::string>& soundFileName();
    // The index must be below kCount (fatal check otherwise).
    static const std::string& getFileName(int idx);
};

// Thin wrappers over the engine's audio facade.
class BackgroundSound : public Singleton<BackgroundSound> {
public:
    void preload(const std::string& path);
    void play(const std::string& path, bool loop);
    void stop();
    bool isPlaying();
};

class EffectSound : public Singleton<EffectSound> {
public:
    // Answers the audio engine's handle of this start.
    int32_t play(const std::string& path, bool loop);
    void stop(int32_t handle);
};

// The game's one entry point for sound: every sound is registered under an
// id with its kind and file, and played by id. Registering installs the
// animation records' frame sounds: while UI animations load they register
// at once, while a level's animations load they go on the preload list.
class SoundManager : public Singleton<SoundManager> {
public:
    enum Kind : int32_t { kMusic = 0, kEffect = 1, kLevelEffect = 2 };
    static constexpr SoundHandle kNoSound = 254;

    // The fixed interface sounds.
    static constexpr SoundHandle kMainMenuMusic = 5001;
    static constexpr SoundHandle kDismembered = 5002;
    static constexpr SoundHandle kGetGold = 5003;
    static constexpr SoundHandle kDropEquip = 5004;
    static constexpr SoundHandle kTakeItem = 5005;
    static constexpr SoundHandle kButton = 5006;
    static constexpr SoundHandle kSettlementMusic = 5007;
    static constexpr SoundHandle kRefine = 5008;
    static constexpr SoundHandle kStrike = 5009;
    static constexpr SoundHandle kJewel = 5010;

    struct FixedSound {
        SoundHandle id;
        int32_t kind;
        const char* file;  // in the resource root
    };
    // The ten, in id order; the data checker asks for their files too.
    static std::span<const FixedSound> fixedSounds();

    // Registers the ten fixed sounds and becomes the animation records'
    // place for frame sounds.
    SoundManager();
    ~SoundManager();

    // A sound that is not registered is a fatal check.
    void playSound(SoundHandle id);
    // Plays a file by path under the registered id of that kind and path,
    // registering it under a fresh id the first time. Answers the id.
    SoundHandle playSoundFile(int32_t kind, const std::string& path);
    // Registers a sound of the table as an effect unless the id is taken;
    // ids outside the table are ignored.
    void registerSound(SoundHandle id);

    void clearPreloadList();
    // 254 (no sound), ids outside the table and ids already listed are
    // ignored.
    void addToPreloadList(SoundHandle id);
    // Drops the level effects the list does not name and registers the
    // listed ones that are missing.
    void applyPreloadList();

    void turnOnMusic();
    void turnOffMusic();
    void turnOnEffect();
    void turnOffEffect();
    bool isMusicOn() const { return musicOn_; }
    bool isEffectOn() const { return effectOn_; }

    // A frame sound of an animation: registered ids play; an unregistered
    // id outside the table (a damaged or newer record) is skipped.
    void playFrameSound(SoundHandle id);

    const SoundStruct* findSound(SoundHandle id) const;
    const std::map<SoundHandle, SoundStruct>& sounds() const { return soundTab_; }
    const std::vector<SoundHandle>& preloadList() const { return preloadList_; }
    SoundHandle currentMusicID() const { return currentMusicID_; }

    // The audio engine the wrappers play through; null for the engine's own.
    static void setAudioEngine(audio::SimpleAudioEngine* engine);
    static audio::SimpleAudioEngine* audioEngine();

private:
    void add(SoundHandle id, int32_t kind, const std::string& file);

    SoundHandle nextDynamicID_ = 0;
    bool effectOn_ = true;
    bool musicOn_ = true;
    SoundHandle currentMusicID_ = -1;
    std::vector<SoundHandle> preloadList_;
    std::map<SoundHandle, SoundStruct> soundTab_;
};

}  // namespace tw

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/SimpleAudioEngine.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw::test {

// An audio engine that plays nothing and writes down what it was asked,
// installed as the sound manager's for its lifetime.
class RecordingAudio : public audio::SimpleAudioEngine {
public:
    RecordingAudio() { SoundManager::setAudioEngine(this); }
    ~RecordingAudio() override { SoundManager::setAudioEngine(nullptr); }

    void preloadMusic(const char* path) override { calls.push_back("preload " + name(path)); }
    void playMusic(const char* path, bool loop) override {
        calls.push_back("music " + name(path) + (loop ? " loop" : ""));
        musicPlaying = true;
    }
    void stopMusic(bool) override {
        calls.push_back("stop music");
        musicPlaying = false;
    }
    bool isMusicPlaying() override { return musicPlaying; }
    uint32_t playSoundEffect(const char* path, bool loop, float, float, float) override {
        calls.push_back("effect " + name(path) + (loop ? " loop" : ""));
        return ++lastHandle;
    }
    void stopSoundEffect(uint32_t handle) override { calls.push_back("stop effect " + std::to_string(handle)); }

    // The file name without its folders.
    static std::string name(const char* path) {
        std::string p = path ? path : "";
        size_t slash = p.find_last_of('/');
        return slash == std::string::npos ? p : p.substr(slash + 1);
    }

    std::vector<std::string> calls;
    bool musicPlaying = false;
    uint32_t lastHandle = 0;
};

}  // namespace tw::test

#include "engine/platform/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace audio {

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

// Filled by the mixer's thread (or inside Mix_HaltChannel); drained on the
// main thread. Nothing else is touched from the callback.
std::mutex g_noticeMutex;
std::vector<int> g_finishedChannels;
// The main thread's scheduler (retained by the player) and whether a drain
// is already queued on it.
std::atomic<engine::Scheduler*> g_scheduler{nullptr};
std::atomic<bool> g_drainQueued{false};

void drainOnMainThread();

void SDLCALL onChannelFinished(int channel) {
    {
        std::lock_guard<std::mutex> lock(g_noticeMutex);
        g_finishedChannels.push_back(channel);
    }
    if (g_drainQueued.exchange(true)) return;
    if (engine::Scheduler* scheduler = g_scheduler.load())
        scheduler->performFunctionInEngineThread(drainOnMainThread);
    else
        g_drainQueued = false;
}

float clamp01(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // NaN too
    return v > 1.0f ? 1.0f : v;
}

int toMixVolume(float v) { return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME)); }

SoundPlayer* s_instance = nullptr;

void drainOnMainThread() {
    g_drainQueued = false;
    if (s_instance) s_instance->processNotices();
}

}  // namespace

struct SoundPlayer::Impl {
    bool ready = false;

    Mix_Music* music = nullptr;
    std::string musicPath;
    bool musicLoop = false;
    float musicVolume = 1.0f;

    float effectsVolume = 1.0f;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    struct Effect {
        int channel;
        float gain;
    };
    std::unordered_map<uint32_t, Effect> effects;
    std::vector<uint32_t> channelOwner;  // sound id per channel, 0 = none
    uint32_t nextId = 1;

    Mix_Chunk* chunkFor(const std::string& path) {
        auto it = chunks.find(path);
        if (it != chunks.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            engine::log("audio: cannot load %s: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks.emplace(path, chunk);
        return chunk;
    }

    bool loadMusic(const std::string& path) {
        if (music && musicPath == path) return true;
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
            music = nullptr;
            musicPath.clear();
        }
        music = Mix_LoadMUS(path.c_str());
        if (!music) {
            engine::log("audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
            return false;
        }
        musicPath = path;
        return true;
    }

    // The effect's channel while the id still owns it.
    int channelOf(uint32_t id) const {
        auto it = effects.find(id);
        if (it == effects.end()) return -1;
        int ch = it->second.channel;
        return ch >= 0 && ch < static_cast<int>(channelOwner.size()) && channelOwner[ch] == id ? ch : -1;
    }

    void forgetChannel(int ch) {
        if (ch < 0 || ch >= static_cast<int>(channelOwner.size())) return;
        if (channelOwner[ch]) effects.erase(channelOwner[ch]);
        channelOwner[ch] = 0;
    }

    int freeChannel() {
        for (;;) {
            const int count = static_cast<int>(channelOwner.size());
            for (int ch = 0; ch < count; ++ch)
                if (!Mix_Playing(ch)) return ch;
            if (count >= kMaxChannels) return -1;
            const int grown = std::min(count * 2, kMaxChannels);
            Mix_AllocateChannels(grown);
            channelOwner.resize(static_cast<size_t>(grown), 0);
        }
    }

    uint32_t newId() {
        for (;;) {
            uint32_t id = nextId++;
            if (nextId == 0) nextId = 1;
            if (id != 0 && !effects.count(id)) return id;
        }
    }
};

SoundPlayer* SoundPlayer::getInstance() {
    if (!s_instance) s_instance = new SoundPlayer();
    return s_instance;
}

void SoundPlayer::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

SoundPlayer::SoundPlayer() : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log("audio: no audio subsystem: %s", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::log("audio: cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kInitialChannels);
    impl_->channelOwner.assign(kInitialChannels, 0);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (scheduler) scheduler->retain();
    g_scheduler = scheduler;
    Mix_ChannelFinished(onChannelFinished);
    impl_->ready = true;
}

SoundPlayer::~SoundPlayer() {
    if (!impl_->ready) return;
    // Taking the audio lock: no callback runs once this returns.
    Mix_ChannelFinished(nullptr);
    // A drain still queued may never run (its scheduler can go with this
    // player's director); the next player must be able to queue its own.
    g_drainQueued = false;
    if (engine::Scheduler* scheduler = g_scheduler.exchange(nullptr)) scheduler->release();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : impl_->chunks) Mix_FreeChunk(entry.second);
    if (impl_->music) Mix_FreeMusic(impl_->music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    g_finishedChannels.clear();
}

bool SoundPlayer::isReady() const { return impl_->ready; }

void SoundPlayer::processNotices() {
    std::vector<int> finished;
    {
        std::lock_guard<std::mutex> lock(g_noticeMutex);
        finished.swap(g_finishedChannels);
    }
    // A channel may have been started again since its notice was queued:
    // only a channel that is idle now loses its owner.
    for (int ch : finished)
        if (impl_->ready && !Mix_Playing(ch)) impl_->forgetChannel(ch);
}

bool SoundPlayer::preloadMusic(const std::string& fullPath) {
    processNotices();
    return impl_->ready && impl_->loadMusic(fullPath);
}

bool SoundPlayer::playMusic(const std::string& fullPath, bool loop) {
    processNotices();
    if (!impl_->ready || !impl_->loadMusic(fullPath)) return false;
    impl_->musicLoop = loop;
    Mix_VolumeMusic(toMixVolume(impl_->musicVolume));
    if (Mix_PlayMusic(impl_->music, loop ? -1 : 0) != 0) {
        engine::log("audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void SoundPlayer::stopMusic() {
    processNotices();
    if (impl_->ready) Mix_HaltMusic();
}

void SoundPlayer::pauseMusic() {
    processNotices();
    if (impl_->ready) Mix_PauseMusic();
}

void SoundPlayer::resumeMusic() {
    processNotices();
    if (impl_->ready) Mix_ResumeMusic();
}

void SoundPlayer::rewindMusic() {
    processNotices();
    if (!impl_->ready || !impl_->music) return;
    Mix_HaltMusic();
    Mix_PlayMusic(impl_->music, impl_->musicLoop ? -1 : 0);
}

bool SoundPlayer::willPlayMusic() const { return impl_->ready && impl_->music && !Mix_PlayingMusic(); }

bool SoundPlayer::isMusicPlaying() const { return impl_->ready && Mix_PlayingMusic() && !Mix_PausedMusic(); }

float SoundPlayer::getMusicVolume() const { return impl_->musicVolume; }

void SoundPlayer::setMusicVolume(float volume) {
    impl_->musicVolume = clamp01(volume);
    if (impl_->ready) Mix_VolumeMusic(toMixVolume(impl_->musicVolume));
}

uint32_t SoundPlayer::playEffect(const std::string& fullPath, bool loop, float /*pitch*/, float pan, float gain) {
    processNotices();
    if (!impl_->ready) return 0;
    Mix_Chunk* chunk = impl_->chunkFor(fullPath);
    if (!chunk) return 0;
    const int ch = impl_->freeChannel();
    if (ch < 0) return 0;
    impl_->forgetChannel(ch);

    gain = clamp01(gain);
    Mix_Volume(ch, toMixVolume(gain * impl_->effectsVolume));
    if (!(pan >= -1.0f)) pan = pan > 0.0f ? 1.0f : -1.0f;  // NaN or below -1
    pan = std::min(pan, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(ch, left, right);

    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        engine::log("audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
        return 0;
    }
    const uint32_t id = impl_->newId();
    impl_->channelOwner[ch] = id;
    impl_->effects[id] = {ch, gain};
    return id;
}

void SoundPlayer::pauseEffect(uint32_t soundId) {
    processNotices();
    int ch = impl_->channelOf(soundId);
    if (ch >= 0) Mix_Pause(ch);
}

void SoundPlayer::pauseAllEffects() {
    processNotices();
    if (impl_->ready) Mix_Pause(-1);
}

void SoundPlayer::resumeEffect(uint32_t soundId) {
    processNotices();
    int ch = impl_->channelOf(soundId);
    if (ch >= 0) Mix_Resume(ch);
}

void SoundPlayer::resumeAllEffects() {
    processNotices();
    if (impl_->ready) Mix_Resume(-1);
}

void SoundPlayer::stopEffect(uint32_t soundId) {
    processNotices();
    int ch = impl_->channelOf(soundId);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    impl_->forgetChannel(ch);
}

void SoundPlayer::stopAllEffects() {
    processNotices();
    if (!impl_->ready) return;
    Mix_HaltChannel(-1);
    impl_->effects.clear();
    std::fill(impl_->channelOwner.begin(), impl_->channelOwner.end(), 0);
}

bool SoundPlayer::preloadEffect(const std::string& fullPath) {
    processNotices();
    return impl_->ready && impl_->chunkFor(fullPath) != nullptr;
}

void SoundPlayer::unloadEffect(const std::string& fullPath) {
    processNotices();
    auto it = impl_->chunks.find(fullPath);
    if (it == impl_->chunks.end()) return;
    for (int ch = 0; ch < static_cast<int>(impl_->channelOwner.size()); ++ch) {
        if (impl_->channelOwner[ch] && Mix_GetChunk(ch) == it->second) {
            Mix_HaltChannel(ch);
            impl_->forgetChannel(ch);
        }
    }
    Mix_FreeChunk(it->second);
    impl_->chunks.erase(it);
}

float SoundPlayer::getEffectsVolume() const { return impl_->effectsVolume; }

void SoundPlayer::setEffectsVolume(float volume) {
    processNotices();
    impl_->effectsVolume = clamp01(volume);
    if (!impl_->ready) return;
    for (const auto& [id, effect] : impl_->effects)
        if (impl_->channelOf(id) >= 0) Mix_Volume(effect.channel, toMixVolume(effect.gain * impl_->effectsVolume));
}

bool SoundPlayer::isEffectPlaying(uint32_t soundId) {
    processNotices();
    int ch = impl_->channelOf(soundId);
    return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

bool SoundPlayer::isEffectPaused(uint32_t soundId) {
    processNotices();
    int ch = impl_->channelOf(soundId);
    return ch >= 0 && Mix_Paused(ch);
}

size_t SoundPlayer::activeEffectCount() const { return impl_->effects.size(); }

size_t SoundPlayer::pendingNoticeCount() const {
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    return g_finishedChannels.size();
}

}  // namespace audio

#include "engine/platform/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/RegularFile.h"

namespace audio {

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;
// Pitches are kept in thousandths: nearby values share one resampled copy.
constexpr int kPitchUnit = 1000;
constexpr float kMinPitch = 0.25f, kMaxPitch = 4.0f;
constexpr int kResampleTail = 4096;  // frames

int pitchKey(float pitch) {
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) return kPitchUnit;
    return static_cast<int>(std::lround(std::clamp(pitch, kMinPitch, kMaxPitch) * kPitchUnit));
}

// The chunk as if recorded at pitch × the output rate, converted back to the
// output rate: played at that rate it sounds pitch times higher and lasts
// 1 / pitch as long. Null when SDL cannot convert.
Mix_Chunk* resampled(const Mix_Chunk* chunk, int key) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return nullptr;
    const int from = static_cast<int>(std::lround(double(rate) * key / kPitchUnit));
    SDL_AudioStream* stream = SDL_NewAudioStream(format, Uint8(channels), from, format, Uint8(channels), rate);
    if (!stream) return nullptr;
    // The stream keeps its last few hundred input frames back even when
    // flushed: a tail of silence carries the sound through, then the output
    // is cut to the sound's own length.
    const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    const int64_t inFrames = chunk->alen / Uint32(frameBytes);
    const int64_t outBytes = (inFrames * rate + from - 1) / from * frameBytes;
    const std::vector<Uint8> silence(size_t(kResampleTail) * size_t(frameBytes), SDL_AUDIO_ISSIGNED(format) ? 0 : 0x80);
    Mix_Chunk* out = nullptr;
    if (SDL_AudioStreamPut(stream, chunk->abuf, int(chunk->alen)) == 0 &&
        SDL_AudioStreamPut(stream, silence.data(), int(silence.size())) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        const int wanted = int(std::min<int64_t>(outBytes, SDL_AudioStreamAvailable(stream)));
        auto* buffer = static_cast<Uint8*>(SDL_malloc(size_t(std::max(wanted, 1))));
        const int got = buffer ? SDL_AudioStreamGet(stream, buffer, wanted) : -1;
        if (got >= 0) out = Mix_QuickLoad_RAW(buffer, Uint32(got));
        if (out)
            out->allocated = 1;  // Mix_FreeChunk frees the samples too
        else
            SDL_free(buffer);
    }
    SDL_FreeAudioStream(stream);
    return out;
}

// Filled by the mixer's thread (or inside Mix_HaltChannel); drained on the
// main thread. Nothing else is touched from the callback. Never destroyed:
// a program that ends with the device open gets callbacks from the mixer's
// thread after the static destructors have run.
struct FinishedChannels {
    std::mutex mutex;
    std::vector<int> channels;
};
FinishedChannels& finishedChannels() {
    static auto* notices = new FinishedChannels;
    return *notices;
}
// The main thread's scheduler (retained by the player) and whether a drain
// is already queued on it.
std::atomic<engine::Scheduler*> g_scheduler{nullptr};
std::atomic<bool> g_drainQueued{false};

void drainOnMainThread();

void SDLCALL onChannelFinished(int channel) {
    {
        std::lock_guard<std::mutex> lock(finishedChannels().mutex);
        finishedChannels().channels.push_back(channel);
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

// The whole file, or false with one line logged that names it and why. A
// name the file utilities did not resolve comes as given: never looked for
// in the working folder.
bool readSoundFile(const char* what, const std::string& path, size_t maxBytes, std::string& bytes) {
    std::string error;
    if (path.empty() || path[0] != '/') error = (path.empty() ? std::string("(no name)") : path) + ": missing";
    else if (engine::RegularFile::read(path, bytes, error, maxBytes)) return true;
    engine::log("audio: cannot load %s %s", what, error.c_str());
    return false;
}

// The music type its name tells, for a stream the mixer cannot tell by its
// first bytes.
Mix_MusicType musicTypeOfName(const std::string& path) {
    const size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "mp3") return MUS_MP3;
    if (ext == "ogg") return MUS_OGG;
    if (ext == "wav") return MUS_WAV;
    if (ext == "flac") return MUS_FLAC;
    if (ext == "opus") return MUS_OPUS;
    return MUS_NONE;
}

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
    // The music's file: the mixer streams from these bytes while it plays.
    std::string musicBytes;
    bool musicLoop = false;
    float musicVolume = 1.0f;

    float effectsVolume = 1.0f;
    // A loaded effect and its resampled copies by pitch key.
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        std::map<int, Mix_Chunk*> pitched;

        bool owns(const Mix_Chunk* c) const {
            if (c == chunk) return true;
            for (const auto& entry : pitched)
                if (entry.second == c) return true;
            return false;
        }
        void free() {
            for (auto& entry : pitched) Mix_FreeChunk(entry.second);
            pitched.clear();
            Mix_FreeChunk(chunk);
            chunk = nullptr;
        }
    };
    std::unordered_map<std::string, Sound> sounds;
    // Files that were refused or did not decode, as effects and as music
    // (decoded apart): logged once, not read again.
    std::unordered_set<std::string> failedEffects, failedMusic;
    // By channel: the sound id playing there (0 = none) and its gain. A
    // play allocates nothing once the channels are there.
    std::vector<uint32_t> channelOwner;
    std::vector<float> channelGain;
    // The finished channels taken from the callback's list; swapped with it,
    // so that both keep their room.
    std::vector<int> finished;
    uint32_t nextId = 1;

    Sound* soundFor(const std::string& path) {
        auto it = sounds.find(path);
        if (it != sounds.end()) return &it->second;
        if (failedEffects.count(path)) return nullptr;
        std::string bytes;
        if (!readSoundFile("the effect", path, SoundPlayer::kMaxEffectFileBytes, bytes)) {
            failedEffects.insert(path);
            return nullptr;
        }
        // Decoded whole: the file's bytes are not needed afterwards.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) {
            engine::log("audio: cannot load the effect %s: %s", path.c_str(), Mix_GetError());
            failedEffects.insert(path);
            return nullptr;
        }
        Sound& sound = sounds[path];
        sound.chunk = chunk;
        return &sound;
    }

    Mix_Chunk* chunkFor(const std::string& path, float pitch) {
        Sound* sound = soundFor(path);
        if (!sound) return nullptr;
        const int key = pitchKey(pitch);
        if (key == kPitchUnit) return sound->chunk;
        auto it = sound->pitched.find(key);
        if (it != sound->pitched.end()) return it->second;
        Mix_Chunk* copy = resampled(sound->chunk, key);
        if (!copy) {
            engine::log("audio: cannot resample %s to pitch %.3f: %s", path.c_str(), double(key) / kPitchUnit,
                        SDL_GetError());
            return sound->chunk;
        }
        sound->pitched.emplace(key, copy);
        return copy;
    }

    bool loadMusic(const std::string& path) {
        if (music && musicPath == path) return true;
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
            music = nullptr;
            musicPath.clear();
        }
        // Only once the music that streamed from them is gone.
        musicBytes.clear();
        musicBytes.shrink_to_fit();
        if (failedMusic.count(path)) return false;
        if (!readSoundFile("the music", path, SoundPlayer::kMaxMusicFileBytes, musicBytes)) {
            failedMusic.insert(path);
            return false;
        }
        auto stream = [this] { return SDL_RWFromConstMem(musicBytes.data(), static_cast<int>(musicBytes.size())); };
        music = Mix_LoadMUS_RW(stream(), 1);
        // A stream the mixer cannot tell by its first bytes (an MP3 with
        // bytes ahead of its first frame) still plays as its name says.
        const Mix_MusicType named = musicTypeOfName(path);
        if (!music && named != MUS_NONE) music = Mix_LoadMUSType_RW(stream(), named, 1);
        if (!music) {
            engine::log("audio: cannot load the music %s: %s", path.c_str(), Mix_GetError());
            musicBytes.clear();
            musicBytes.shrink_to_fit();
            failedMusic.insert(path);
            return false;
        }
        musicPath = path;
        return true;
    }

    // The effect's channel while the id still owns it.
    int channelOf(uint32_t id) const {
        if (id == 0) return -1;
        for (size_t ch = 0; ch < channelOwner.size(); ++ch)
            if (channelOwner[ch] == id) return static_cast<int>(ch);
        return -1;
    }

    void forgetChannel(int ch) {
        if (ch < 0 || ch >= static_cast<int>(channelOwner.size())) return;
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
            channelGain.resize(static_cast<size_t>(grown), 1.0f);
        }
    }

    uint32_t newId() {
        for (;;) {
            uint32_t id = nextId++;
            if (nextId == 0) nextId = 1;
            if (id != 0 && channelOf(id) < 0) return id;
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
    impl_->channelGain.assign(kInitialChannels, 1.0f);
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
    for (auto& entry : impl_->sounds) entry.second.free();
    if (impl_->music) Mix_FreeMusic(impl_->music);
    impl_->music = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> lock(finishedChannels().mutex);
    finishedChannels().channels.clear();
}

bool SoundPlayer::isReady() const { return impl_->ready; }

void SoundPlayer::processNotices() {
    std::vector<int>& finished = impl_->finished;
    finished.clear();
    {
        std::lock_guard<std::mutex> lock(finishedChannels().mutex);
        finished.swap(finishedChannels().channels);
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

uint32_t SoundPlayer::playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) {
    processNotices();
    if (!impl_->ready) return 0;
    Mix_Chunk* chunk = impl_->chunkFor(fullPath, pitch);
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
    impl_->channelGain[ch] = gain;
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
    std::fill(impl_->channelOwner.begin(), impl_->channelOwner.end(), 0);
}

bool SoundPlayer::preloadEffect(const std::string& fullPath) {
    processNotices();
    return impl_->ready && impl_->soundFor(fullPath) != nullptr;
}

void SoundPlayer::unloadEffect(const std::string& fullPath) {
    processNotices();
    impl_->failedEffects.erase(fullPath);
    auto it = impl_->sounds.find(fullPath);
    if (it == impl_->sounds.end()) return;
    // Every pitch of the sound stops before its samples go.
    for (int ch = 0; ch < static_cast<int>(impl_->channelOwner.size()); ++ch) {
        if (impl_->channelOwner[ch] && it->second.owns(Mix_GetChunk(ch))) {
            Mix_HaltChannel(ch);
            impl_->forgetChannel(ch);
        }
    }
    it->second.free();
    impl_->sounds.erase(it);
}

float SoundPlayer::getEffectsVolume() const { return impl_->effectsVolume; }

void SoundPlayer::setEffectsVolume(float volume) {
    processNotices();
    impl_->effectsVolume = clamp01(volume);
    if (!impl_->ready) return;
    for (size_t ch = 0; ch < impl_->channelOwner.size(); ++ch)
        if (impl_->channelOwner[ch]) Mix_Volume(int(ch), toMixVolume(impl_->channelGain[ch] * impl_->effectsVolume));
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

SoundPlayer::OutputSpec SoundPlayer::outputSpec() const {
    OutputSpec spec;
    if (impl_->ready) Mix_QuerySpec(&spec.rate, &spec.format, &spec.channels);
    return spec;
}

bool SoundPlayer::effectSamples(const std::string& fullPath, float pitch, std::vector<uint8_t>& out) const {
    auto it = impl_->sounds.find(fullPath);
    if (it == impl_->sounds.end()) return false;
    const int key = pitchKey(pitch);
    const Mix_Chunk* chunk = it->second.chunk;
    if (key != kPitchUnit) {
        auto copy = it->second.pitched.find(key);
        if (copy == it->second.pitched.end()) return false;
        chunk = copy->second;
    }
    out.assign(chunk->abuf, chunk->abuf + chunk->alen);
    return true;
}

size_t SoundPlayer::pitchedCopyCount(const std::string& fullPath) const {
    auto it = impl_->sounds.find(fullPath);
    return it == impl_->sounds.end() ? 0 : it->second.pitched.size();
}

size_t SoundPlayer::activeEffectCount() const {
    return size_t(std::count_if(impl_->channelOwner.begin(), impl_->channelOwner.end(), [](uint32_t id) { return id != 0; }));
}

size_t SoundPlayer::pendingNoticeCount() const {
    std::lock_guard<std::mutex> lock(finishedChannels().mutex);
    return finishedChannels().channels.size();
}

}  // namespace audio

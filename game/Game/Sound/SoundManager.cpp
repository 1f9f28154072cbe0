/*
 * Keeps a table of sounds by id and plays them through two thin wrappers, one for music and one
 * for effects, which fetch the audio engine at each call. The constructor fills in the fixed
 * sounds and hooks the manager into the animation records, whose frame sounds then register
 * directly or go through the preload list. For a level the order is clearPreloadList,
 * addToPreloadList for the frames as they load, then applyPreloadList, before frames play. The
 * on/off switches share currentMusicID_ and the stored effect handles with playSound, so music can
 * resume and started effects can be stopped.
 */
#include "game/Game/Sound/SoundManager.h"

#include <algorithm>
#include <atomic>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/tools/DebugLog.h"
#include "game/Component/Animation/AniData.h"

namespace tw {

namespace {

// Null means no engine was set and audioEngine() falls back to the engine's own instance. It is
// atomic so that a store and a load from different threads do not race.
std::atomic<audio::SimpleAudioEngine*> g_audioEngine{nullptr};

// The file utilities' full path; the name itself when nothing resolves it,
// so that an entry still says which file it wanted.
std::string fullPath(const std::string& file) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string path = files ? files->fullPathForFilename(file) : std::string();
    return path.empty() ? file : path;
}

// The kind decides the path through playSound: the two kMusic entries loop and replace each other,
// the effects play once. The names carry no "sound/" prefix, unlike those built from SoundDict.
constexpr SoundManager::FixedSound kFixedSounds[] = {
    {SoundManager::kMainMenuMusic, SoundManager::kMusic, "mainmenu.mp3"},
    {SoundManager::kDismembered, SoundManager::kEffect, "dismembered.mp3"},
    {SoundManager::kGetGold, SoundManager::kEffect, "getgold.mp3"},
    {SoundManager::kDropEquip, SoundManager::kEffect, "dropequip.mp3"},
    {SoundManager::kTakeItem, SoundManager::kEffect, "takeitem.mp3"},
    {SoundManager::kButton, SoundManager::kEffect, "button.mp3"},
    {SoundManager::kSettlementMusic, SoundManager::kMusic, "jiesuan.mp3"},
    {SoundManager::kRefine, SoundManager::kEffect, "jinglian.mp3"},
    {SoundManager::kStrike, SoundManager::kEffect, "za.mp3"},
    {SoundManager::kJewel, SoundManager::kEffect, "jewel.mp3"},
};

// Accepts 0 to 88. Test an id here before getFileName, whose range check is fatal.
bool inTable(SoundHandle id) { return id >= 0 && id < SoundDict::kCount; }

}  // namespace

// ---- the sound table ----

std::span<const SoundManager::FixedSound> SoundManager::fixedSounds() { return kFixedSounds; }

// The position is the id, so a name inserted or removed in the middle renumbers the sounds after
// it: "bghosthit.mp3" is 0, "tiger.mp3" is 41 and "baoxiang.mp3" is 88. Adding a name at the end
// also needs kCount raised, because inTable tests against that constant and not against the list's
// size.
const std::vector<std::string>& SoundDict::soundFileName() {
    static const std::vector<std::string> names = {
        "bghosthit.mp3",      "dajiao1.mp3",        "dajiao2.mp3",        "ghostdie.mp3",       "ghosthurt.mp3",
        "ghostlaugh.mp3",     "ghostlaugh2.mp3",    "ghostlaugh3.mp3",    "lanceratt1.mp3",     "lanceratt2.mp3",
        "lanceratt3.mp3",     "lanceratt4.mp3",     "lanceratt5.mp3",     "lancerbreak.mp3",    "lancercrawl.mp3",
        "lancerdie1.mp3",     "lancerflash.mp3",    "lancerhit.mp3",      "lancerhit2.mp3",     "lancerhurt.mp3",
        "lancerjump.mp3",     "lancerkillspeake.mp3", "lancerski01.mp3",  "lancerski02.mp3",    "lancerski03.mp3",
        "lancerski04.mp3",    "lancerski05.mp3",    "wghostatt1.mp3",     "wghostatt2.mp3",     "wghostbullet.mp3",
        "wghostbullet2.mp3",  "wghostdis.mp3",      "wghostrun.mp3",      "wghostsikll03.mp3",  "wghostskill01.mp3",
        "wghostskill02.mp3",  "wghostskill04.mp3",  "wghostskill05.mp3",  "wghostskill06.mp3",  "lancer6.mp3",
        "lancer7.mp3",        "tiger.mp3",          "dragonkingski1.mp3", "dragonkingski2.mp3", "dragonkingski3.mp3",
        "dragonkingski4.mp3", "dragonkingski5.mp3", "skillready.mp3",     "word1.mp3",          "word2.mp3",
        "word3.mp3",          "word4.mp3",          "word5.mp3",          "word6.mp3",          "boom.mp3",
        "fishwoman1.mp3",     "fishwoman2.mp3",     "hit3.mp3",           "lancercrawl1.mp3",   "lancercrawl2.mp3",
        "lancercrawl3.mp3",   "lancercrawl4.mp3",   "monkeyatt1.mp3",     "monkeyatt2.mp3",     "monkeyatt3.mp3",
        "monkeybuff.mp3",     "monkeydie.mp3",      "monkeyhit.mp3",      "monkeyskill1.mp3",   "monkeyskill2.mp3",
        "monkeyskill3.mp3",   "monkeyskill4.mp3",   "monkeyword.mp3",     "monkeyword3.mp3",    "xuanfengzhan.mp3",
        "bian.mp3",           "ding.mp3",           "fen.mp3",            "erlangshen2.mp3",    "guyao1.mp3",
        "guyao2.mp3",         "women1.mp3",         "women2.mp3",         "women3.mp3",         "erlangshen1.mp3",
        "women4.mp3",         "enemy_defend.mp3",   "jiefeng.mp3",        "baoxiang.mp3",
    };
    return names;
}

const std::string& SoundDict::getFileName(int idx) {
    TW_CHECK(idx >= 0 && idx < static_cast<int>(soundFileName().size()));
    return soundFileName()[static_cast<size_t>(idx)];
}

// ---- wrappers over the audio facade ----

void SoundManager::setAudioEngine(audio::SimpleAudioEngine* engine) { g_audioEngine.store(engine); }

// Looked up anew at each call, so an engine set later serves the next call without the wrappers
// having to be told.
audio::SimpleAudioEngine* SoundManager::audioEngine() {
    audio::SimpleAudioEngine* engine = g_audioEngine.load();
    return engine ? engine : audio::SimpleAudioEngine::getInstance();
}

void BackgroundSound::preload(const std::string& path) { SoundManager::audioEngine()->preloadBackgroundMusic(path.c_str()); }

void BackgroundSound::play(const std::string& path, bool loop) {
    SoundManager::audioEngine()->playBackgroundMusic(path.c_str(), loop);
}

void BackgroundSound::stop() { SoundManager::audioEngine()->stopBackgroundMusic(); }

bool BackgroundSound::isPlaying() { return SoundManager::audioEngine()->isBackgroundMusicPlaying(); }

int32_t EffectSound::play(const std::string& path, bool loop) {
    // The engine's unsigned handle is kept as a signed number so that -1 can stand for "not
    // started"; stop() casts it back to the same bits.
    return static_cast<int32_t>(SoundManager::audioEngine()->playEffect(path.c_str(), loop, 1.0f, 0.0f, 1.0f));
}

void EffectSound::stop(int32_t handle) { SoundManager::audioEngine()->stopEffect(static_cast<uint32_t>(handle)); }

// ---- the manager ----

SoundManager::SoundManager() {
    // The hooks below are plain functions without captures, so they reach the manager through
    // instance() and not through this object.
    for (const FixedSound& sound : fixedSounds()) add(sound.id, sound.kind, sound.file);
    AniData::setSoundHooks([](int id) { SoundManager::instance().registerSound(id); },
                           [](int id) { SoundManager::instance().addToPreloadList(id); });
    AniData::setPlaySoundHook([](int id) { SoundManager::instance().playFrameSound(id); });
}

SoundManager::~SoundManager() {
    // Frame sounds must not call into the manager once it is gone, so both sets of hooks are taken
    // back.
    AniData::setSoundHooks(nullptr, nullptr);
    AniData::setPlaySoundHook(nullptr);
}

// An id already in the table is overwritten and its effect handle forgotten, which is why
// registerSound and applyPreloadList test for the id first.
void SoundManager::add(SoundHandle id, int32_t kind, const std::string& file) {
    SoundStruct& entry = soundTab_[id];
    entry.id = id;
    entry.kind = kind;
    entry.effectHandle = -1;
    entry.path = fullPath(file);
}

const SoundStruct* SoundManager::findSound(SoundHandle id) const {
    auto itr = soundTab_.find(id);
    return itr == soundTab_.end() ? nullptr : &itr->second;
}

void SoundManager::playSound(SoundHandle id) {
    auto itr = soundTab_.find(id);
    TW_CHECK(itr != soundTab_.end());
    SoundStruct& sound = itr->second;
    // Music and effects differ here: one piece of music is current at a time and loops, while an
    // effect just starts and leaves its handle for turnOffEffect.
    if (sound.kind == kMusic) {
        BackgroundSound& music = BackgroundSound::instance();
        if (music.isPlaying()) {
            // Asking for the music that is already playing leaves it running instead of starting
            // it from the beginning. If the same id is current but silent, it is started again.
            if (currentMusicID_ == id) return;
            music.stop();
        }
        // Remembered while music is off, so that turning it on plays it.
        currentMusicID_ = id;
        if (musicOn_) {
            music.preload(sound.path);
            music.play(sound.path, true);
        }
        return;
    }
    if (effectOn_) sound.effectHandle = EffectSound::instance().play(sound.path, false);
}

SoundHandle SoundManager::playSoundFile(int32_t kind, const std::string& path) {
    const std::string full = fullPath(path);
    // The comparison uses the resolved path, the form add() stores, so a file registered earlier
    // by either route is found again. The kind has to match too: the same file as music and as an
    // effect gets two ids.
    for (const auto& [id, sound] : soundTab_) {
        if (sound.kind == kind && sound.path == full) {
            playSound(id);
            return id;
        }
    }
    // The counter moves on before each test, so the first id tried is 1. Ids already in the table
    // are stepped over, for instance 1 and 2 taken gives 3.
    do {
        ++nextDynamicID_;
    } while (soundTab_.count(nextDynamicID_) != 0);
    const SoundHandle id = nextDynamicID_;
    SoundStruct& entry = soundTab_[id];
    entry.id = id;
    entry.kind = kind;
    entry.effectHandle = -1;
    entry.path = full;
    playSound(id);
    return id;
}

void SoundManager::registerSound(SoundHandle id) {
    if (!inTable(id) || soundTab_.count(id) != 0) return;
    add(id, kEffect, "sound/" + SoundDict::getFileName(id));
}

void SoundManager::clearPreloadList() { preloadList_.clear(); }

void SoundManager::addToPreloadList(SoundHandle id) {
    if (id == kNoSound) return;
    // A frame sound outside the table would stop the level's loading when the
    // list is applied; registration ignores such ids, and so does the list.
    if (!inTable(id)) {
        debugLog("sound %d is not in the sound table: left out of the level's sounds", id);
        return;
    }
    // A level's animations may name the same sound in many frames; the list keeps it once, in
    // order of first appearance.
    if (std::find(preloadList_.begin(), preloadList_.end(), id) != preloadList_.end()) return;
    preloadList_.push_back(id);
}

void SoundManager::applyPreloadList() {
    // Only kLevelEffect entries can be dropped, so fixed sounds, interface sounds and sounds
    // played by file outlive a change of level. With 3 and 7 registered for the last level and 7
    // and 9 listed now, 3 goes, 7 stays as it is and 9 is added below.
    for (auto itr = soundTab_.begin(); itr != soundTab_.end();) {
        const bool listed = std::find(preloadList_.begin(), preloadList_.end(), itr->first) != preloadList_.end();
        if (itr->second.kind == kLevelEffect && !listed) {
            // erase returns the next entry; the erased iterator must not be advanced.
            itr = soundTab_.erase(itr);
        } else {
            ++itr;
        }
    }
    for (SoundHandle id : preloadList_) {
        if (soundTab_.count(id) == 0) add(id, kLevelEffect, "sound/" + SoundDict::getFileName(id));
    }
}

void SoundManager::playFrameSound(SoundHandle id) {
    // Ids above the table, such as the fixed 5001, still play when registered. An id inside the
    // table that is not registered goes on to playSound and meets its fatal check.
    if (soundTab_.count(id) == 0 && !inTable(id)) {
        debugLog("frame sound %d is not in the sound table: not played", id);
        return;
    }
    playSound(id);
}

void SoundManager::turnOnMusic() {
    musicOn_ = true;
    // While music was off playSound only noted the id, so this starts the piece last asked for; -1
    // means none was asked for yet.
    if (currentMusicID_ != -1) playSound(currentMusicID_);
}

void SoundManager::turnOffMusic() {
    musicOn_ = false;
    for (const auto& entry : soundTab_) {
        // currentMusicID_ is left alone, so turnOnMusic can bring the same piece back.
        if (entry.second.kind == kMusic) BackgroundSound::instance().stop();
    }
}

void SoundManager::turnOnEffect() { effectOn_ = true; }

void SoundManager::turnOffEffect() {
    effectOn_ = false;
    for (const auto& entry : soundTab_) {
        const SoundStruct& sound = entry.second;
        if (sound.kind != kMusic && sound.effectHandle != -1) EffectSound::instance().stop(sound.effectHandle);
    }
}

}  // namespace tw

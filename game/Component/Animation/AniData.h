#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "game/Base/memory/TWVectorT.h"

namespace tw {

class TWInputStream;
class ContractionMLG;

// One animation set: the MLG images it draws from (slots), image references,
// composite frames of placements, actions of sequence frames, boxes and
// per-frame keyed values. Filled once by readRecord, then read by the player.
struct AniData {
    static constexpr int kExtendedMarker = 9999;
    static constexpr int kDetailVersion = 202;  // six attribute bytes per sequence frame
    static constexpr int kSoundVersion = 203;   // plus sound, keyed values and rectangles
    static constexpr int kBulletValueKind = 2;
    static constexpr int kNoSound = 254;

    int32_t maxPlacementCount = 0;
    int32_t id = 0;
    int16_t slotCount = 0;
    int16_t imageRefCount = 0;
    int16_t compositeFrameCount = 0;
    int32_t placementCount = 0;
    int16_t actionCount = 0;
    int16_t sequenceFrameCount = 0;
    int16_t boxCount1 = 0;
    int16_t boxCount2 = 0;
    int16_t tailEntryCount = 0;
    TWVectorT<int> imageRefs;
    TWVectorT<int> placementWords;
    TWVectorT<int> placementColors;
    TWVectorT<short> boxes1;
    TWVectorT<short> boxes2;
    TWVectorT<short> slotMLGIds;
    TWVectorT<unsigned short> framePlacementStart;
    TWVectorT<short> actionFirstWord;
    TWVectorT<short> sequenceFrames;
    TWVectorT<short> placementOffsets;
    TWVectorT<float> placementRotations;
    TWVectorT<float> placementScalesX;
    TWVectorT<float> placementScalesY;
    TWVectorT<short> slotEffectiveMLGIds;
    TWVectorT<short> slotOverrideTemplate;
    TWVectorT<unsigned char> frameBoxIndices;
    TWVectorT<unsigned char> framePlacementCounts;
    TWVectorT<signed char> sequenceAttr1, sequenceAttr2, sequenceAttr3, sequenceAttr4, sequenceAttr5,
        sequenceAttr6;
    TWVectorT<unsigned char> sequenceSounds;
    TWVectorT<signed char> tailBytes;
    TWVectorT<signed char> actionBytes;
    TWVectorT<signed char> actionFrameCounts;
    TWVectorT<TWVectorT<short>> sequenceLists1;
    TWVectorT<TWVectorT<short>> sequenceLists2;
    TWVectorT<TWVectorT<short>> slotLists;
    TWVectorT<TWVectorT<short>> slotAlternatives;
    TWVectorT<TWVectorT<short>> slotAlternativesLoaded;
    std::map<int, int> sequenceValues;
    std::map<int, engine::Rect> sequenceRects;
    std::vector<int> bulletAnimationIDs;

    // Reads one record at the stream's cursor, consuming exactly its bytes.
    // False (with a message) when the record ends early or has a negative
    // count; the record is then unusable.
    static bool readRecord(AniData& record, TWInputStream& in, std::string* error = nullptr);

    TWVectorT<short> getSlotOverrideTemplate();
    void resetSlotMLGs();
    // Sets bit m of the 64-bit-word set for each default MLG id m (ids
    // beyond the set are left out).
    void markUsedMLGs(TWVectorT<long long>& bits) const;
    static void markMLGIds(TWVectorT<long long>& bits, const std::vector<int>& ids);
    ContractionMLG* getSlotMLG(int mlgId) const;
    std::vector<int> getActionMLGIds(int action) const;

    static void setCurrentMLGTable(const TWVectorT<ContractionMLG*>& table);
    static TWVectorT<ContractionMLG*>& getCurrentMLGTable();

    // Where sequence-frame sounds go: registered at once while
    // preloadSoundsNow is set, else added to the level's preload list.
    static void setSoundHooks(std::function<void(int)> registerNow, std::function<void(int)> addToPreload);
    // Plays a sound id through the sound manager (frame sounds, the
    // dismembered body's sound).
    static void setPlaySoundHook(std::function<void(int)> play);
    static void addSoundToPreloadList(int soundId);
    static void playSound(int soundId);

    // ---- archives: "ani/ani.a" with "ani/%d.am" (split), "uires.bin" (inline) ----
    using AnimationTable = TWVectorT<AniData*>;
    using ImageTable = TWVectorT<ContractionMLG*>;
    using IdList = TWVectorT<int>;
    static constexpr const char* kSplitArchive = "ani/ani.a";

    // Each loader sorts the id list in place. A missing or empty archive
    // stops the program ("anifile.getDataSize() > 0"), so does an archive
    // whose offsets, records or images do not fit its bytes (naming it).
    static AnimationTable& loadAnimations(const std::string& name, IdList& ids, AnimationTable& animations,
                                          ImageTable& images, bool split);
    static AnimationTable& loadAnimationByCutMlg(const std::string& name, IdList& ids, AnimationTable& animations,
                                                 ImageTable& images, bool filtering);
    static AnimationTable& loadAnimationByNotCut(const std::string& name, IdList& ids, AnimationTable& animations,
                                                 ImageTable& images, bool filtering);
    static void loadAnimationByCutMlgAndUseForceAniActionID(const std::string& name, IdList& ids,
                                                            AnimationTable& animations, ImageTable& images,
                                                            int forcedId, int action);
    static void preloadAnimationByNotCut(const std::string& name, IdList& ids, AnimationTable& animations,
                                         ImageTable& images);
    static IdList loadLevelAnimations(int sceneId);
    // Deletes the listed animations and the images they use that no
    // animation left in the table uses.
    static void releaseAnimations(IdList& ids, AnimationTable& animations, ImageTable& images);
    // Every level animation loaded, freed with the images only they use.
    static void releaseLevelAnimations();
    // The game's shutdown frees them too (once registered, whatever calls
    // again): for the screens that load hero figures before a level does.
    static void releaseLevelAnimationsAtShutdown();
    // Reads level image k from "ani/%d.am" when its slot is empty.
    static void loadMLGOnDemand(int k);

    // The stream steps of the loaders above (the stream at the archive's
    // start): false with a message on data that does not fit; records read
    // before the failure stay loaded. The split form opens the image files.
    static bool readSplitArchive(TWInputStream& in, IdList& ids, AnimationTable& animations, ImageTable& images,
                                 bool filtering, std::string& error);
    static bool readInlineArchive(TWInputStream& in, IdList& ids, AnimationTable& animations, ImageTable& images,
                                  bool filtering, std::string& error);

    // What the level list needs of the game manager and the carried soul
    // fighter; supplied by the game manager.
    struct LevelContext {
        int heroRole = 0;
        int gameMode = 0;
        int fixedHeroRole = 100;
        int soulFighterRow = -1;  // -1: none carried
    };
    static void setLevelContextHook(std::function<LevelContext()> hook);
};

// Split, inline and forced loaders make textures on the next scheduler
// update while this is set.
extern bool deferMLGCompletion;

// The version of the last extended record read from any archive.
extern int16_t animationFormatVersion;
extern bool preloadSoundsNow;

}  // namespace tw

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
    static constexpr int kBulletTable = 7;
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
};

// The version of the last extended record read from any archive.
extern int16_t animationFormatVersion;
extern bool preloadSoundsNow;

}  // namespace tw

/*
 * Turns one binary animation record into the parallel arrays of an AniData and answers questions
 * about them afterwards. readRecord walks the stream section by section, and each count it reads
 * sizes the arrays that follow, so the order of reads is the file format itself. Slots keep a
 * loaded copy and a working copy of their MLG ids; resetSlotMLGs puts the working copy back, and
 * getSlotMLG resolves it through the current MLG table. That table, the sound hooks and the format
 * version are shared by all records, so the table and hooks have to be set before the calls that
 * rely on them.
 */
#include "game/Component/Animation/AniData.h"

#include <algorithm>

#include "game/Base/file/DataLoad.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"

namespace tw {

using namespace dataload;

// Kept between records: a record without the marker leaves it unchanged, so the version of the
// last extended record also decides whether that record's per-frame detail is read.
int16_t animationFormatVersion = 0;
bool preloadSoundsNow = false;

namespace {

TWVectorT<ContractionMLG*> g_currentMLGTable;
std::function<void(int)> g_registerSound;
std::function<void(int)> g_preloadSound;
std::function<void(int)> g_playSound;

// Callers check n with fits first, since a negative n would turn into a huge unsigned size here.
// The cast to T matters for unsigned targets: a stored -1 becomes 65535 in an unsigned short
// array.
template <typename T>
void readShorts(TWInputStream& in, TWVectorT<T>& out, int n) {
    out.init(static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i) out[i] = static_cast<T>(in.readInt16());
}

// A flag byte comes first, and the four value bytes follow only when it is 1. Stored 1500000 gives
// 1.5; any other flag uses up one byte and yields the absent value.
float readScaled(TWInputStream& in, float absent) {
    if (in.readInt8() != 1) return absent;
    return static_cast<float>(in.readInt32()) / 1000000.0f;
}


}  // namespace

// Pass a fresh record: the keyed maps and bulletAnimationIDs are added to, not cleared. A false
// return leaves the sections read so far filled in. The scratch string lets the checks write a
// message even when the caller passes no error pointer.
bool AniData::readRecord(AniData& r, TWInputStream& in, std::string* errorOut) {
    std::string scratch;
    std::string& error = errorOut ? *errorOut : scratch;

    // The first short is either the marker or already the slot count. 12 means a plain record with
    // 12 slots; 9999 means that a version and then the slot count follow.
    int16_t first = in.readInt16();
    bool extended = first == kExtendedMarker;
    if (extended) {
        animationFormatVersion = in.readInt16();
        r.slotCount = in.readInt16();
    } else {
        r.slotCount = first;
    }
    if (!fits(in, r.slotCount, 2, "slots", error)) return false;
    readShorts(in, r.slotMLGIds, r.slotCount);
    r.slotEffectiveMLGIds.init(static_cast<uint32_t>(r.slotCount));
    // Copied element by element so that changing an effective id leaves the loaded id intact for
    // resetSlotMLGs.
    for (int i = 0; i < r.slotCount; ++i) r.slotEffectiveMLGIds[i] = r.slotMLGIds[i];
    r.slotLists.init(static_cast<uint32_t>(r.slotCount));
    for (int i = 0; i < r.slotCount; ++i) {
        int16_t n = in.readInt16();
        if (!fits(in, n, 2, "slot list values", error)) return false;
        readShorts(in, r.slotLists[i], n);
    }
    r.slotAlternativesLoaded.init(static_cast<uint32_t>(r.slotCount));
    r.slotAlternatives.init(static_cast<uint32_t>(r.slotCount));
    for (int i = 0; i < r.slotCount; ++i) {
        int8_t n = in.readInt8();
        if (!fits(in, n, 2, "slot alternatives", error)) return false;
        readShorts(in, r.slotAlternativesLoaded[i], n);
        r.slotAlternatives[i].init(static_cast<uint32_t>(n));
        for (int k = 0; k < n; ++k) r.slotAlternatives[i][k] = r.slotAlternativesLoaded[i][k];
    }

    r.imageRefCount = in.readInt16();
    if (!fits(in, r.imageRefCount, 4, "image references", error)) return false;
    r.imageRefs.init(static_cast<uint32_t>(r.imageRefCount));
    for (int i = 0; i < r.imageRefCount; ++i) r.imageRefs[i] = in.readInt32();

    r.compositeFrameCount = in.readInt16();
    // Five bytes per frame: two box indices, one placement count and a two-byte start. The start
    // array has one entry more than there are frames, which this check does not count; the later
    // stream checks cover it.
    if (!fits(in, r.compositeFrameCount, 5, "composite frames", error)) return false;
    r.frameBoxIndices.init(static_cast<uint32_t>(r.compositeFrameCount) * 2);
    in.readBytes(r.frameBoxIndices);
    r.framePlacementCounts.init(static_cast<uint32_t>(r.compositeFrameCount));
    in.readBytes(r.framePlacementCounts);
    r.maxPlacementCount = 0;
    for (int f = 0; f < r.compositeFrameCount; ++f)
        r.maxPlacementCount = std::max<int32_t>(r.maxPlacementCount, r.framePlacementCounts[f]);
    readShorts(in, r.framePlacementStart, r.compositeFrameCount + 1);

    r.placementCount = in.readInt32();
    // An extended placement is at least word, offsets, three flags and a tint.
    if (!fits(in, r.placementCount, extended ? 15 : 4, "placements", error)) return false;
    uint32_t placements = static_cast<uint32_t>(r.placementCount);
    r.placementWords.init(placements);
    r.placementColors.init(placements);
    r.placementOffsets.init(placements * 2);
    r.placementRotations.init(placements);
    r.placementScalesX.init(placements);
    r.placementScalesY.init(placements);
    for (uint32_t j = 0; j < placements; ++j) {
        // A plain record stores just this word per placement; the offsets, rotation, scales and
        // tint exist in the extended form alone.
        r.placementWords[j] = in.readInt32();
        if (!extended) continue;
        r.placementOffsets[2 * j] = in.readInt16();
        r.placementOffsets[2 * j + 1] = in.readInt16();
        r.placementRotations[j] = readScaled(in, 0.0f);
        r.placementScalesX[j] = readScaled(in, 1.0f);
        r.placementScalesY[j] = readScaled(in, 1.0f);
        uint32_t tint = 0;
        // The first byte ends up highest: FF 80 00 40 becomes 0xFF800040. Without the unsigned
        // cast, a byte of 0x80 or more would sign-extend and overwrite the bytes already gathered.
        for (int b = 0; b < 4; ++b) tint = (tint << 8) | static_cast<uint8_t>(in.readInt8());
        r.placementColors[j] = static_cast<int>(tint);
        // Ends the loop early on a failed stream; the check after it turns the failure into an
        // error return.
        if (in.failed()) break;
    }
    if (!streamIntact(in, error)) return false;

    r.actionCount = in.readInt16();
    if (!fits(in, r.actionCount, 4, "actions", error)) return false;
    r.actionBytes.init(static_cast<uint32_t>(r.actionCount));
    in.readBytes(r.actionBytes);
    r.actionFrameCounts.init(static_cast<uint32_t>(r.actionCount));
    in.readBytes(r.actionFrameCounts);
    readShorts(in, r.actionFirstWord, r.actionCount + 1);

    r.sequenceFrameCount = in.readInt16();
    if (!fits(in, r.sequenceFrameCount, 4, "sequence frames", error)) return false;
    uint32_t frames = static_cast<uint32_t>(r.sequenceFrameCount);
    if (animationFormatVersion >= kDetailVersion) {
        TWVectorT<signed char>* attrs[6] = {&r.sequenceAttr1, &r.sequenceAttr2, &r.sequenceAttr3,
                                            &r.sequenceAttr4, &r.sequenceAttr5, &r.sequenceAttr6};
        for (auto* a : attrs) a->init(frames);
        r.sequenceLists1.init(frames);
        r.sequenceLists2.init(frames);
        bool sounds = animationFormatVersion >= kSoundVersion;
        if (sounds) r.sequenceSounds.init(frames);
        const GameDataManager& data = GameDataManager::instance();
        for (uint32_t s = 0; s < frames; ++s) {
            for (auto* a : attrs) (*a)[s] = in.readInt8();
            if (!sounds) continue;
            r.sequenceSounds[s] = static_cast<uint8_t>(in.readInt8());
            int16_t values = in.readInt16();
            if (!fits(in, values, 4, "keyed values", error)) return false;
            for (int k = 0; k < values; ++k) {
                int kind = in.readInt16();
                int value = in.readInt16();
                // Frame and kind share one int key: frame 3, kind 2 is 3 * 65536 + 2 = 196610. The
                // largest frame and kind, both 32767, still fit in an int. A repeated kind within
                // a frame overwrites the earlier value.
                r.sequenceValues[static_cast<int>(s) * 65536 + kind] = value;
                if (kind != kBulletValueKind) continue;
                // The value is a row of the bullet table here. The first number of each animation
                // column's pair is collected once, however many frames name the same bullet; an
                // absent or empty pair adds nothing.
                for (int c = tables::bullet::kLaunchAnimation; c <= tables::bullet::kEndAnimation; ++c) {
                    const std::vector<int>* pair = data.getPairData(tables::kBullet, value, c);
                    if (!pair || pair->empty()) continue;
                    int bullet = (*pair)[0];
                    if (std::find(r.bulletAnimationIDs.begin(), r.bulletAnimationIDs.end(), bullet) ==
                        r.bulletAnimationIDs.end())
                        r.bulletAnimationIDs.push_back(bullet);
                }
            }
            int16_t rects = in.readInt16();
            if (!fits(in, rects, 10, "keyed rectangles", error)) return false;
            for (int k = 0; k < rects; ++k) {
                int kind = in.readInt16();
                // Separate declarators are evaluated left to right, which keeps the four reads in
                // stream order. As arguments of the Rect call their order would be unspecified.
                float x = in.readInt16(), y = in.readInt16(), w = in.readInt16(), h = in.readInt16();
                r.sequenceRects[static_cast<int>(s) * 65536 + kind] = engine::Rect(x, y, w, h);
            }
            // Checked before the sound is handed on, so that a frame cut short does not register
            // or preload one.
            if (!streamIntact(in, error)) return false;
            int sound = r.sequenceSounds[s];
            if (sound != kNoSound) {
                if (preloadSoundsNow) {
                    if (g_registerSound) g_registerSound(sound);
                } else if (g_preloadSound) {
                    g_preloadSound(sound);
                }
            }
        }
    }
    // Two words per sequence frame, stored after the detail of all frames and present whatever the
    // version. getActionMLGIds uses the second word of each pair.
    if (!fits(in, int64_t(frames) * 2, 2, "sequence frame words", error)) return false;
    readShorts(in, r.sequenceFrames, static_cast<int>(frames * 2));

    r.boxCount1 = in.readInt16();
    r.boxCount2 = in.readInt16();
    // The sum alone could hide a negative count: -1 and 5 add up to 4. Each count is therefore
    // also checked by itself before it sizes an array.
    if (!fits(in, int64_t(r.boxCount1) + r.boxCount2, 8, "boxes", error) ||
        !nonNegative(r.boxCount1, "boxes", error) || !nonNegative(r.boxCount2, "boxes", error))
        return false;
    readShorts(in, r.boxes1, r.boxCount1 * 4);
    readShorts(in, r.boxes2, r.boxCount2 * 4);

    r.tailEntryCount = in.readInt16();
    if (!fits(in, r.tailEntryCount, 5, "tail entries", error)) return false;
    r.tailBytes.init(static_cast<uint32_t>(r.tailEntryCount) * 5);
    in.readBytes(r.tailBytes);

    // Called for its side effect of sizing slotOverrideTemplate now that slotCount is known; the
    // returned copy is dropped.
    r.getSlotOverrideTemplate();
    return streamIntact(in, error);
}

// Sizes the template on first use, treating a negative slotCount as zero. The caller gets a copy
// with its own elements, so editing it does not change the template.
TWVectorT<short> AniData::getSlotOverrideTemplate() {
    if (slotOverrideTemplate.useCount() == 0) slotOverrideTemplate.init(static_cast<uint32_t>(std::max<int16_t>(slotCount, 0)));
    TWVectorT<short> copy;
    copy.init(slotOverrideTemplate.getSize());
    for (uint32_t i = 0; i < copy.getSize(); ++i) copy[i] = slotOverrideTemplate[i];
    return copy;
}

// Undoes replacements by copying the loaded ids over the working ones. The smaller size bounds
// each copy, so a record not yet read is left as it is.
void AniData::resetSlotMLGs() {
    uint32_t n = std::min(slotMLGIds.getSize(), slotEffectiveMLGIds.getSize());
    for (uint32_t i = 0; i < n; ++i) slotEffectiveMLGIds[i] = slotMLGIds[i];
    uint32_t lists = std::min(slotAlternativesLoaded.getSize(), slotAlternatives.getSize());
    for (uint32_t i = 0; i < lists; ++i) {
        const auto& from = slotAlternativesLoaded[i];
        auto& to = slotAlternatives[i];
        uint32_t k = std::min(from.getSize(), to.getSize());
        for (uint32_t e = 0; e < k; ++e) to[e] = from[e];
    }
}

namespace {
// Id 130 sets bit 2 of word 2. Ids that are negative or past the set are ignored, and the unsigned
// 1 keeps the shift for bit 63 well defined.
void markBit(TWVectorT<long long>& bits, int id) {
    if (id < 0 || static_cast<uint32_t>(id / 64) >= bits.getSize()) return;
    bits[static_cast<uint32_t>(id / 64)] |= static_cast<long long>(1ULL << (id % 64));
}
}  // namespace

void AniData::markUsedMLGs(TWVectorT<long long>& bits) const {
    for (uint32_t i = 0; i < slotMLGIds.getSize(); ++i) markBit(bits, slotMLGIds[i]);
}

void AniData::markMLGIds(TWVectorT<long long>& bits, const std::vector<int>& ids) {
    for (int id : ids) markBit(bits, id);
}

// Takes the default id, finds the first slot holding it and returns the image of that slot's
// effective id. If a slot with default 40 has effective 55, asking for 40 returns table entry 55.
// An unknown id, or an effective id outside the current table, gives null.
ContractionMLG* AniData::getSlotMLG(int mlgId) const {
    for (uint32_t i = 0; i < slotMLGIds.getSize(); ++i) {
        if (slotMLGIds[i] != mlgId) continue;
        int effective = i < slotEffectiveMLGIds.getSize() ? slotEffectiveMLGIds[i] : -1;
        if (effective < 0 || effective >= g_currentMLGTable.getSizeInt32()) return nullptr;
        return g_currentMLGTable[static_cast<uint32_t>(effective)];
    }
    return nullptr;
}

// Follows an action to its sequence frames, their composite frames, the placements and finally the
// image references. Ids come in drawing-data order and may repeat. An action out of range gives an
// empty list.
std::vector<int> AniData::getActionMLGIds(int action) const {
    std::vector<int> ids;
    if (action < 0 || action >= actionFrameCounts.getSizeInt32() || action >= actionFirstWord.getSizeInt32())
        return ids;
    int n = actionFrameCounts[static_cast<uint32_t>(action)];
    int base = actionFirstWord[static_cast<uint32_t>(action)];
    for (int k = 0; k < n; ++k) {
        // Words come in pairs and the second is the composite frame: base 10 with three frames
        // reads words 11, 13 and 15.
        int at = base + 2 * k + 1;
        if (at < 0 || at >= sequenceFrames.getSizeInt32()) break;
        int f = sequenceFrames[static_cast<uint32_t>(at)];
        if (f < 0 || f >= framePlacementCounts.getSizeInt32() || f >= framePlacementStart.getSizeInt32()) continue;
        for (int p = 0; p < framePlacementCounts[static_cast<uint32_t>(f)]; ++p) {
            uint32_t j = framePlacementStart[static_cast<uint32_t>(f)] + static_cast<uint32_t>(p);
            if (j >= placementWords.getSize()) break;
            // Bits 18 to 27 of the word index imageRefs: 0x00140007 gives 5. The upper 16 bits of
            // that reference are the MLG id, so 0x00070003 gives 7. The unsigned casts keep a set
            // top bit from being smeared down by the shift.
            uint32_t ref = (static_cast<uint32_t>(placementWords[j]) >> 18) & 0x3FF;
            if (ref >= imageRefs.getSize()) continue;
            ids.push_back(static_cast<int>(static_cast<uint32_t>(imageRefs[ref]) >> 16));
        }
    }
    return ids;
}

void AniData::setCurrentMLGTable(const TWVectorT<ContractionMLG*>& table) { g_currentMLGTable = table; }
TWVectorT<ContractionMLG*>& AniData::getCurrentMLGTable() { return g_currentMLGTable; }

// Both hooks are replaced together, and an empty function switches its route off. Set them before
// reading records, because readRecord reports sounds while it reads.
void AniData::setSoundHooks(std::function<void(int)> registerNow, std::function<void(int)> addToPreload) {
    g_registerSound = std::move(registerNow);
    g_preloadSound = std::move(addToPreload);
}

void AniData::setPlaySoundHook(std::function<void(int)> play) { g_playSound = std::move(play); }

// Goes straight to the preload hook, whatever preloadSoundsNow says; without a hook the id is
// dropped.
void AniData::addSoundToPreloadList(int soundId) {
    if (g_preloadSound) g_preloadSound(soundId);
}

void AniData::playSound(int soundId) {
    if (g_playSound) g_playSound(soundId);
}

}  // namespace tw

// Animation archives: the record directory, the requested-id walk and the
// loaders that fill and empty the animation and image tables.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Base/file/DataLoad.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"

namespace tw {

using namespace dataload;

// Handed to ContractionMLG::createByInputStream by the loaders that fill the image tables in bulk;
// loadMLGOnDemand passes false whatever is set here.
bool deferMLGCompletion = true;

namespace {

std::function<AniData::LevelContext()> g_levelContext;

// Items 1-3 of an archive: the counts and the record offsets.
struct Directory {
    int n = 0;
    int m = 0;
    std::vector<int32_t> offsets;

    // Offsets 0, 120, 300 give record 0 a size of 120 and record 1 a size of 180. The subtraction
    // cannot overflow, because readOffsets refuses lengths outside 0 to INT32_MAX.
    int32_t size(int i) const { return offsets[static_cast<size_t>(i) + 1] - offsets[static_cast<size_t>(i)]; }
};

// Where a piece the directory announces starts: "record 3 (120 bytes at
// byte 236)", so that a damaged archive can be found with a hex viewer.
std::string place(const char* what, int index, int64_t size, const TWInputStream& in) {
    return std::string(what) + " " + std::to_string(index) + " (" + std::to_string(size) + " bytes at byte " +
           std::to_string(in.tell()) + ")";
}

bool pieceFits(TWInputStream& in, int64_t size, const char* what, int index, std::string& error) {
    if (size <= in.remaining()) return true;
    error = place(what, index, size, in) + " runs past the end of the data (" + std::to_string(in.remaining()) +
            " bytes left)";
    return false;
}

// Reads count + 1 offsets, the extra one marking the end of the last piece. The space they need is
// compared with what remains before anything is read, so a damaged count fails with its position
// in the message.
bool readOffsets(TWInputStream& in, int count, std::vector<int32_t>& offsets, const char* what, std::string& error) {
    const int64_t start = in.tell();
    if (!nonNegative(count, what, error)) return false;
    if (int64_t(count + 1) * 4 > in.remaining()) {
        error = std::string(what) + " (" + std::to_string(count + 1) + " at byte " + std::to_string(start) +
                ") run past the end of the data (" + std::to_string(in.remaining()) + " bytes left)";
        return false;
    }
    offsets.resize(static_cast<size_t>(count) + 1);
    for (auto& o : offsets) o = in.readInt32();
    for (int k = 0; k < count; ++k) {
        // Computed in 64 bits, since two i32 offsets can lie further apart than an i32 holds.
        // Equal neighbours are allowed and mean an empty piece.
        int64_t length = int64_t(offsets[static_cast<size_t>(k) + 1]) - offsets[static_cast<size_t>(k)];
        if (length < 0 || length > INT32_MAX) {
            error = std::string(what) + " (at byte " + std::to_string(start) + "): entry " + std::to_string(k) +
                    " has a negative length";
            return false;
        }
    }
    return streamIntact(in, error);
}

bool readDirectory(TWInputStream& in, Directory& d, std::string& error) {
    d.n = in.readInt16();
    d.m = in.readInt16();
    if (in.failed()) {
        error = "header (record and image counts, 4 bytes at byte 0) runs past the end of the data (" +
                std::to_string(in.getDataSize()) + " bytes)";
        return false;
    }
    return readOffsets(in, d.n, d.offsets, "record offsets", error);
}

// The next size bytes as a stream of their own, so that a record or image
// can never read into its neighbour; the outer stream moves past them.
std::unique_ptr<TWInputStream> takeBytes(TWInputStream& in, int32_t size, const char* what, int index,
                                         std::string& error) {
    if (!pieceFits(in, size, what, index, error)) return nullptr;
    TWVectorT<signed char> bytes;
    bytes.init(static_cast<uint32_t>(size));
    in.readBytes(bytes);
    if (!streamIntact(in, error)) return nullptr;
    auto buffer = std::make_unique<FileBuffer>();
    // An empty piece gives an empty stream and is no error here; the copy is skipped because there
    // is no first element to point at.
    if (size > 0) buffer->bytes.assign(reinterpret_cast<const char*>(bytes.shift(0)), static_cast<size_t>(size));
    return std::make_unique<TWInputStream>(std::move(buffer));
}

bool passOver(TWInputStream& in, int32_t size, const char* what, int index, std::string& error) {
    if (!pieceFits(in, size, what, index, error)) return false;
    in.skip(size);
    return streamIntact(in, error);
}

// Reads record i at the current position and puts the animation into slot, which then owns it. The
// caller passes an empty slot, since an animation already there would be overwritten without being
// freed. On failure the slot is untouched.
bool readAnimation(TWInputStream& in, const Directory& d, int i, AniData*& slot, std::string& error) {
    // Must come first: d.size(i) reads offsets i and i + 1, which exist only for i below n.
    if (i >= d.n) {
        error = "animation " + std::to_string(i) + " is beyond the archive's " + std::to_string(d.n) + " records";
        return false;
    }
    // Built while the stream still stands at the start of the record; after takeBytes the position
    // in the message would be that of the next one.
    const std::string where = place("record", i, d.size(i), in);
    auto record = takeBytes(in, d.size(i), "record", i, error);
    if (!record) return false;
    auto* animation = new AniData();
    std::string why;
    if (!AniData::readRecord(*animation, *record, &why)) {
        delete animation;
        error = where + ": " + why;
        return false;
    }
    animation->id = i;
    slot = animation;
    return true;
}

// Sorts the caller's own list in place. walk and releaseAnimations need the order, as they move a
// single mark through the list beside a rising slot number.
void sortIds(AniData::IdList& ids) {
    if (ids.getSize() > 1) std::sort(ids.shift(0), ids.shift(ids.getSize()));
}

// The requested-id walk (stream at the first record). listed(i, readNow)
// runs for each listed slot, unlisted(i) for each other record's slot
// before the record is passed over. Afterwards the stream stands behind the
// last record even when the table is shorter than the archive.
bool walk(TWInputStream& in, const Directory& d, AniData::IdList& ids, AniData::AnimationTable& animations,
          bool resetLoaded, std::string& error, const std::function<void(int, bool)>& listed = {},
          const std::function<void(int)>& unlisted = {}) {
    sortIds(ids);
    uint32_t c = 0;
    uint32_t count = ids.getSize();
    int slots = animations.getSizeInt32();
    for (int i = 0; i < slots; ++i) {
        // Ids must be distinct and not negative: after a repeated id the mark rests on a number
        // that i has already passed, and later ids go unmatched. Ids at or past the table's size
        // are not reached.
        if (count > 0 && i == ids[c]) {
            AniData*& slot = animations[static_cast<uint32_t>(i)];
            bool readNow = slot == nullptr;
            if (readNow) {
                if (!readAnimation(in, d, i, slot, error)) return false;
            } else {
                // A loaded animation is not read again, but its bytes must still be passed over,
                // as the next record is found by position alone. A table longer than the archive
                // has slots without a record, hence the test on n.
                if (i < d.n && !passOver(in, d.size(i), "record", i, error)) return false;
                if (resetLoaded) slot->resetSlotMLGs();
            }
            if (listed) listed(i, readNow);
            // Stays on the last id once the list is used up, so that c remains a valid index; i
            // has then moved beyond that id and matches no more.
            c = std::min(c + 1, count - 1);
        } else if (i < d.n) {
            if (unlisted) unlisted(i);
            if (!passOver(in, d.size(i), "record", i, error)) return false;
        }
    }
    // Records the table has no slot for. readInlineArchive expects the image offsets right behind
    // them.
    for (int i = std::max(slots, 0); i < d.n; ++i)
        if (!passOver(in, d.size(i), "record", i, error)) return false;
    return true;
}

// One bit per image id, 64 to a word: 130 images take 130 / 64 + 1 = 3 words. The added word
// covers the remainder and gives even an empty table one word.
TWVectorT<long long> bitsFor(const AniData::ImageTable& images) {
    TWVectorT<long long> bits;
    bits.init(images.getSize() / 64 + 1);
    return bits;
}

// Id 130 is bit 2 of word 2. An id outside the words counts as not set.
bool hasBit(const TWVectorT<long long>& bits, int id) {
    if (id < 0 || static_cast<uint32_t>(id / 64) >= bits.getSize()) return false;
    return (static_cast<unsigned long long>(bits[static_cast<uint32_t>(id / 64)]) >> (id % 64)) & 1u;
}

void markAll(const AniData::AnimationTable& animations, TWVectorT<long long>& bits) {
    for (uint32_t i = 0; i < animations.getSize(); ++i)
        if (animations[i]) animations[i]->markUsedMLGs(bits);
}

std::string imageFileName(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "ani/%d.am", k);
    return name;
}

// Image k of the split form from its own file; false only for a file that
// is there but broken. A missing file leaves the slot empty.
bool loadImageFile(int k, bool deferred, ContractionMLG*& slot, std::string& error) {
    std::string name = imageFileName(k);
    TWInputStream file(name);
    if (!hasData(file, name.c_str())) return true;
    std::string why;
    slot = ContractionMLG::createByInputStream(file, deferred, &why);
    if (!slot) error = name + ": " + why;
    return slot != nullptr;
}

// Opens an archive by name; a missing or empty one is fatal.
std::unique_ptr<TWInputStream> openArchive(const char* fileName, const std::string& logName) {
    engine::log("Ready to load :%s", logName.c_str());
    auto stream = std::make_unique<TWInputStream>(fileName);
    const TWInputStream& anifile = *stream;
    if (!hasData(anifile, logName.c_str())) TW_DATA_FAIL(fileName, "missing, or empty");
    return stream;
}

int firstOf(int table, int row, int column) {
    const std::vector<int>* pair = GameDataManager::instance().getPairData(table, row, column);
    return pair && !pair->empty() ? (*pair)[0] : -1;
}

int secondOf(int table, int row, int column) {
    const std::vector<int>* pair = GameDataManager::instance().getPairData(table, row, column);
    return pair && pair->size() > 1 ? (*pair)[1] : -1;
}

}  // namespace

// ------------------------------------------------------------ stream steps

bool AniData::readSplitArchive(TWInputStream& in, IdList& ids, AnimationTable& animations, ImageTable& images,
                               bool filtering, std::string& error) {
    Directory d;
    if (!readDirectory(in, d, error) || !walk(in, d, ids, animations, true, error)) return false;
    TWVectorT<long long> bits = bitsFor(images);
    // Marks come from the whole table, not just from ids, so an empty image slot that an animation
    // loaded earlier needs is filled as well. The header's image count plays no part here, since
    // each image has a file of its own.
    markAll(animations, bits);
    for (int k = 0; k < images.getSizeInt32(); ++k) {
        if (!hasBit(bits, k)) continue;
        engine::log("加载mlgID=%d", k);
        ContractionMLG*& slot = images[static_cast<uint32_t>(k)];
        if (slot) continue;
        if (!loadImageFile(k, deferMLGCompletion, slot, error)) return false;
        if (slot) slot->setUseAntiAliasTex(filtering);
    }
    return true;
}

// Reads an archive that holds its images itself, in the order header, record offsets, records,
// image offsets, images. No part is looked up by its offset; each is found because everything
// before it was read or passed over, which is why images that are not wanted are skipped one by
// one.
bool AniData::readInlineArchive(TWInputStream& in, IdList& ids, AnimationTable& animations, ImageTable& images,
                                bool filtering, std::string& error) {
    Directory d;
    if (!readDirectory(in, d, error) || !walk(in, d, ids, animations, false, error)) return false;
    std::vector<int32_t> imageOffsets;
    if (!readOffsets(in, d.m, imageOffsets, "image offsets", error)) return false;
    TWVectorT<long long> bits = bitsFor(images);
    // Unlike in the split form, only the listed animations mark images. The range test is needed
    // because ids past the table are left in the list by walk.
    for (uint32_t c = 0; c < ids.getSize(); ++c) {
        int id = ids[c];
        if (id >= 0 && id < animations.getSizeInt32() && animations[static_cast<uint32_t>(id)])
            animations[static_cast<uint32_t>(id)]->markUsedMLGs(bits);
    }
    int last = std::min(images.getSizeInt32(), d.m);
    for (int k = 0; k < last; ++k) {
        int32_t size = imageOffsets[static_cast<size_t>(k) + 1] - imageOffsets[static_cast<size_t>(k)];
        ContractionMLG*& slot = images[static_cast<uint32_t>(k)];
        if (!hasBit(bits, k) || slot) {
            if (!passOver(in, size, "image", k, error)) return false;
            continue;
        }
        const std::string where = place("image", k, size, in);
        auto record = takeBytes(in, size, "image", k, error);
        if (!record) return false;
        std::string why;
        slot = ContractionMLG::createByInputStream(*record, deferMLGCompletion, &why);
        if (!slot) {
            error = where + ": " + why;
            return false;
        }
        slot->setUseAntiAliasTex(filtering);
    }
    return true;
}

// ------------------------------------------------------------ loaders

AniData::AnimationTable& AniData::loadAnimations(const std::string& name, IdList& ids, AnimationTable& animations,
                                                 ImageTable& images, bool split) {
    return split ? loadAnimationByCutMlg(name, ids, animations, images, false)
                 : loadAnimationByNotCut(name, ids, animations, images, false);
}

// name appears in log lines only; the records come from kSplitArchive whatever it says.
AniData::AnimationTable& AniData::loadAnimationByCutMlg(const std::string& name, IdList& ids,
                                                        AnimationTable& animations, ImageTable& images,
                                                        bool filtering) {
    auto anifile = openArchive(kSplitArchive, name);
    std::string error;
    if (!readSplitArchive(*anifile, ids, animations, images, filtering, error)) TW_DATA_FAIL(kSplitArchive, error);
    engine::log("Load file:%s finish!", name.c_str());
    return animations;
}

AniData::AnimationTable& AniData::loadAnimationByNotCut(const std::string& name, IdList& ids,
                                                        AnimationTable& animations, ImageTable& images,
                                                        bool filtering) {
    auto anifile = openArchive(name.c_str(), name);
    std::string error;
    if (!readInlineArchive(*anifile, ids, animations, images, filtering, error)) TW_DATA_FAIL(name, error);
    engine::log("Load file:%s finish!", name.c_str());
    return animations;
}

// Reads the listed animations as loadAnimationByCutMlg does, but fetches image files for just one
// action of the animation forcedId. That animation must be listed or already loaded; otherwise the
// function returns with the animations in place and no image read.
void AniData::loadAnimationByCutMlgAndUseForceAniActionID(const std::string& name, IdList& ids,
                                                          AnimationTable& animations, ImageTable& images,
                                                          int forcedId, int action) {
    auto anifile = openArchive(kSplitArchive, name);
    std::string error;
    Directory d;
    if (!readDirectory(*anifile, d, error) || !walk(*anifile, d, ids, animations, true, error))
        TW_DATA_FAIL(kSplitArchive, error);
    if (forcedId < 0 || forcedId >= animations.getSizeInt32() || !animations[static_cast<uint32_t>(forcedId)])
        return;
    TWVectorT<long long> bits = bitsFor(images);
    markMLGIds(bits, animations[static_cast<uint32_t>(forcedId)]->getActionMLGIds(action));
    for (int k = 0; k < images.getSizeInt32(); ++k) {
        if (!hasBit(bits, k)) continue;
        engine::log("加载mlgID=%d", k);
        ContractionMLG*& slot = images[static_cast<uint32_t>(k)];
        if (slot) continue;
        if (!loadImageFile(k, deferMLGCompletion, slot, error)) TW_DATA_FAIL(imageFileName(k), error);
        if (slot) slot->setUseAntiAliasTex(false);
    }
    engine::log("Load file:%s finish!", name.c_str());
}

// Brings the animation table in line with a new list in two passes over the records: the first
// reads the listed animations and gathers their bullet ids, the second reads the bullets still
// missing. One pass would not do, because a bullet's record may lie before the one that names it.
// Loaded animations that are neither listed nor such a bullet are then freed, and after them the
// images no remaining animation draws. No image is loaded here.
void AniData::preloadAnimationByNotCut(const std::string& name, IdList& ids, AnimationTable& animations,
                                       ImageTable& images) {
    auto anifile = openArchive(name.c_str(), name);
    TWInputStream& in = *anifile;
    std::string error;
    Directory d;
    if (!readDirectory(in, d, error)) TW_DATA_FAIL(name, error);
    // Two i16 counts, then n + 1 offsets of four bytes: with 3 records the first one starts at 4 +
    // 4 * 4 = 20.
    const int32_t firstRecord = 4 + 4 * (d.n + 1);

    std::set<int> bullets;
    std::vector<int> release;
    auto listed = [&](int i, bool readNow) {
        // Negative ids of a newly read animation may enter the set; they match no slot number
        // later on.
        for (int b : animations[static_cast<uint32_t>(i)]->bulletAnimationIDs)
            if (readNow || b >= 0) bullets.insert(b);
    };
    // Candidates only. If animation 2 is loaded and the listed 5 names it as a bullet, 2 is passed
    // before 5 is read, so the decision waits until all bullets are known.
    auto unlisted = [&](int i) {
        if (animations[static_cast<uint32_t>(i)]) release.push_back(i);
    };
    if (!walk(in, d, ids, animations, true, error, listed, unlisted)) TW_DATA_FAIL(name, error);

    in.rewind();
    in.skip(firstRecord);
    for (int i = 0; i < animations.getSizeInt32(); ++i) {
        AniData*& slot = animations[static_cast<uint32_t>(i)];
        if (!slot && bullets.count(i)) {
            if (!readAnimation(in, d, i, slot, error)) TW_DATA_FAIL(name, error);
            engine::log("加载子弹动画 ID=%d", i);
            continue;
        }
        if (i < d.n && !passOver(in, d.size(i), "record", i, error)) TW_DATA_FAIL(name, error);
        if (!slot) continue;
        slot->resetSlotMLGs();
        for (uint32_t s = 0; s < slot->sequenceSounds.getSize(); ++s) addSoundToPreloadList(slot->sequenceSounds[s]);
    }

    for (int r : release) {
        if (bullets.count(r)) continue;
        delete animations[static_cast<uint32_t>(r)];
        animations[static_cast<uint32_t>(r)] = nullptr;
    }
    // Must follow the release above, or images used only by the freed animations would still be
    // marked.
    TWVectorT<long long> bits = bitsFor(images);
    markAll(animations, bits);
    for (int k = 0; k < images.getSizeInt32(); ++k) {
        ContractionMLG*& slot = images[static_cast<uint32_t>(k)];
        if (!slot || hasBit(bits, k)) continue;
        delete slot;
        slot = nullptr;
        engine::log("释放mlgID=%d", k);
    }
    engine::log("Load Anidata and Release mlg finish!");
}

// Frees the listed animations and the images that only they drew. With animation 4 drawing images
// 10 and 11 and animation 7 drawing 11, releasing 4 frees image 10 and keeps 11. Images that no
// released animation drew are left alone, even if nothing uses them. Ids must be distinct, as in
// walk.
void AniData::releaseAnimations(IdList& ids, AnimationTable& animations, ImageTable& images) {
    sortIds(ids);
    TWVectorT<long long> released = bitsFor(images);
    uint32_t c = 0;
    for (int i = 0; i < animations.getSizeInt32(); ++i) {
        if (c >= ids.getSize() || i != ids[c]) continue;
        AniData*& slot = animations[static_cast<uint32_t>(i)];
        if (slot) {
            // Has to precede the delete, since the image ids are known only through the animation.
            slot->markUsedMLGs(released);
            delete slot;
            slot = nullptr;
        }
        ++c;
    }
    // Images that an animation still in the table draws stay.
    TWVectorT<long long> kept = bitsFor(images);
    markAll(animations, kept);
    for (int k = 0; k < images.getSizeInt32(); ++k) {
        ContractionMLG*& slot = images[static_cast<uint32_t>(k)];
        if (!slot || !hasBit(released, k) || hasBit(kept, k)) continue;
        delete slot;
        slot = nullptr;
    }
}

void AniData::releaseLevelAnimations() {
    GlobalResourceTables& tables = ResourceLoader::globals();
    std::vector<int> loaded;
    for (int i = 0; i < tables.levelAnimations.getSizeInt32(); ++i)
        if (tables.levelAnimations[static_cast<uint32_t>(i)]) loaded.push_back(i);
    if (loaded.empty()) return;
    IdList ids;
    ids.init(static_cast<uint32_t>(loaded.size()));
    for (size_t k = 0; k < loaded.size(); ++k) ids[static_cast<uint32_t>(k)] = loaded[k];
    releaseAnimations(ids, tables.levelAnimations, tables.levelMLGs);
}

// Can be called repeatedly: the name is looked up first, so the callback is registered once. It
// collects the loaded animations when it runs, not when it is registered.
void AniData::releaseLevelAnimationsAtShutdown() {
    static constexpr const char* kName = "tw::AniData::levelAnimations";
    for (const std::string& name : GameLifetime::registered())
        if (name == kName) return;
    GameLifetime::atShutdown(kName, [] { releaseLevelAnimations(); });
}

// A broken file is only logged here, whereas the bulk loaders stop the program. The slot then
// stays empty, so the next call for k tries the file again.
void AniData::loadMLGOnDemand(int k) {
    ImageTable& images = ResourceLoader::globals().levelMLGs;
    if (k < 0 || k >= images.getSizeInt32() || images[static_cast<uint32_t>(k)]) return;
    std::string error;
    if (!loadImageFile(k, false, images[static_cast<uint32_t>(k)], error)) engine::log("%s", error.c_str());
}

// ------------------------------------------------------------ level list

void AniData::setLevelContextHook(std::function<LevelContext()> hook) { g_levelContext = std::move(hook); }

// Scene list, hero and soul fighter may name the same animation. The ids are gathered in a bit
// set, which drops repeats and gives them back in ascending order, so the result meets what walk
// asks of its list.
AniData::IdList AniData::loadLevelAnimations(int sceneId) {
    // The level list reads the hero and the carried soul fighter of the
    // game manager, which installs this hook.
    const bool gameManagerSuppliesLevelContext = static_cast<bool>(g_levelContext);
    TW_CHECK(gameManagerSuppliesLevelContext);
    const GlobalResourceTables& global = ResourceLoader::globals();
    engine::log("LoadAnimaionID In Level:%d", sceneId);
    const int count = std::max<int>(global.animationCount, 0);
    TWVectorT<long long> bits;
    bits.init(static_cast<uint32_t>(count / 64 + 1));
    auto set = [&](int id) {
        // Drops the -1 of a missing table entry and ids beyond the animation count. Of the others,
        // id 70 goes to word 1, bit 6.
        if (id < 0 || id >= count) return;
        bits[static_cast<uint32_t>(id / 64)] |= static_cast<long long>(1ULL << (id % 64));
    };
    if (sceneId >= 0 && sceneId < global.sceneAnimationLists.getSizeInt32()) {
        const auto& list = global.sceneAnimationLists[static_cast<uint32_t>(sceneId)];
        for (int j = list.getSizeInt32() - 1; j >= 0; --j) {
            int id = list[static_cast<uint32_t>(j)];
            // An animation counted for exactly one actor is left out here, but the hero and
            // fighter entries below can still add it.
            auto actors = global.actorCountByAnimation.find(id);
            if (actors != global.actorCountByAnimation.end() && actors->second == 1) continue;
            set(id);
        }
    }
    LevelContext context = g_levelContext();
    set(firstOf(tables::kRole, context.heroRole, tables::role::kFigure));
    set(firstOf(tables::kRole, context.heroRole, tables::role::kAnimation));
    if (context.gameMode == 1 && context.fixedHeroRole == 100)
        set(firstOf(tables::kConfig, tables::config::kRow, tables::config::kHubAnimation));
    namespace soul = tables::soulfighter;
    // A negative row means that no fighter is carried; the placeholder figure is then added in
    // mode 1 only.
    if (context.soulFighterRow < 0) {
        if (context.gameMode == 1) set(firstOf(tables::kSoulFighter, soul::kPlaceholderRow, soul::kFigure));
    } else {
        const int s = context.soulFighterRow;
        const char* errors[] = {"ERROR:所携带斗魂动画数据有误！", "ERROR:所携带斗魂BOSS动画数据有误！",
                                "ERROR:所携带斗魂BOSS头像动画数据有误！"};
        // Runs in step with errors: entry k is the column, and errors[k] the message when it has
        // no id. A missing id is logged and left out, and the rest of the list is still built.
        const int columns[] = {soul::kFigure, soul::kMergedForm, soul::kMergedPortrait};
        for (int k = 0; k < 3; ++k) {
            int id = firstOf(tables::kSoulFighter, s, columns[k]);
            if (id == -1) engine::log("%s", errors[k]);
            else set(id);
        }
        // The bullet row is the second number of its pair, unlike the animation ids, which are the
        // first.
        int bulletRow = secondOf(tables::kSoulFighter, s, soul::kBullets);
        namespace bullet = tables::bullet;
        for (int column : {bullet::kLaunchAnimation, bullet::kFlightAnimation, bullet::kEndAnimation})
            set(firstOf(tables::kBullet, bulletRow, column));
    }
    int total = 0;
    for (int id = 0; id < count; ++id) total += hasBit(bits, id);
    engine::log("--AnimationCountInLevel:%d", total);
    IdList result;
    result.init(static_cast<uint32_t>(total));
    uint32_t at = 0;
    for (int id = 0; id < count; ++id) {
        if (!hasBit(bits, id)) continue;
        result[at++] = id;
        engine::log("--AnimationIDInLevel=%d", id);
    }
    engine::log("LoadAnimaionID In Level Finish:%d", sceneId);
    return result;
}

}  // namespace tw

/*
 * Parses the form file into per-form, per-widget records and owns the UI animations and images
 * that the animation player looks up through a hook. loadUIForm comes first: it reads the
 * directory and then the forms from one stream, and afterwards sizes the two pointer tables.
 * loadUIAnimations fills slots of those tables and the release methods work on the same tables,
 * which hand out raw pointers but keep ownership. The widget getters are plain lookups into the
 * parsed records.
 */
#include "game/Component/UI/UIResourceData.h"

#include <algorithm>
#include <vector>

#include "engine/base/Console.h"
#include "game/Base/file/DataLoad.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Animation/ContractionMLG.h"

namespace tw {

using namespace dataload;

namespace {

// Restores a loader switch when the call ends.
class SwitchFor {
public:
    // The old value is saved before the new one is written, so nested guards on one flag unwind to
    // the value it had at the start.
    SwitchFor(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
    ~SwitchFor() { flag_ = old_; }
    // A copy would write the old value back a second time, at the end of its own life.
    SwitchFor(const SwitchFor&) = delete;
    SwitchFor& operator=(const SwitchFor&) = delete;

private:
    bool& flag_;
    bool old_;
};

// The stream is checked before the sign, so data that ends early is reported as that and not as a
// bad count. On failure n may already hold the value read.
bool readCount(TWInputStream& in, int16_t& n, const char* what, std::string& error) {
    n = in.readInt16();
    if (!streamIntact(in, error)) return false;
    return nonNegative(n, what, error);
}

}  // namespace

UIResourceData::UIResourceData() { linkPlayer(); }

// The hook captures nothing and looks the singleton up on each call. It hands out pointers to the
// table members themselves, so they stay valid when loadUIForm sizes the tables again.
void UIResourceData::linkPlayer() {
    AniPlayer::setUITablesHook([] {
        UIResourceData& data = UIResourceData::instance();
        return AniTableRef{&data.uiAnimations_, &data.uiMLGs_};
    });
}

UIResourceData::~UIResourceData() {
    // The hook goes first, so the player is not offered tables whose entries are being deleted.
    AniPlayer::setUITablesHook(nullptr);
    releaseAll();
}

// Each slot is set to null after its delete, so a second call, such as the destructor's after a
// reload, deletes nothing twice. The tables keep their size.
void UIResourceData::releaseAll() {
    for (uint32_t i = 0; i < uiAnimations_.getSize(); ++i) {
        delete uiAnimations_[i];
        uiAnimations_[i] = nullptr;
    }
    for (uint32_t i = 0; i < uiMLGs_.getSize(); ++i) {
        delete uiMLGs_[i];
        uiMLGs_[i] = nullptr;
    }
}

void UIResourceData::loadUIForm(int animationSlots, int imageSlots, int uiAnimationCount) {
    TWInputStream in(kFormFile);
    if (!hasData(in, kFormFile)) TW_DATA_FAIL(kFormFile, "missing or empty");
    std::string error;
    if (!readUIFormFile(in, error)) TW_DATA_FAIL(kFormFile, error);

    // The tables hold owning raw pointers, so the objects must be deleted before init makes new
    // slots, or they would leak. This runs only after the file has been parsed.
    releaseAll();
    // A negative count becomes 0 here; cast directly, -1 would ask for 4294967295 slots.
    uiAnimations_.init(static_cast<uint32_t>(std::max(animationSlots, 0)));
    uiMLGs_.init(static_cast<uint32_t>(std::max(imageSlots, 0)));
    uiAnimationIDs_.init(static_cast<uint32_t>(std::max(uiAnimationCount, 0)));
    for (uint32_t i = 0; i < uiAnimationIDs_.getSize(); ++i) uiAnimationIDs_[i] = static_cast<int>(i);
    linkPlayer();
}

// The directory is moved into its members before the forms are read, so a failure in the forms has
// to clear all three tables to leave no half-loaded file.
bool UIResourceData::readUIFormFile(TWInputStream& in, std::string& error) {
    if (readFormDirectory(in, error) && readForms(in, error)) return true;
    uiForms_.clear();
    formNames_.clear();
    formLists_.clear();
    return false;
}

bool UIResourceData::readFormDirectory(TWInputStream& in, std::string& error) {
    int16_t entries = 0;
    if (!readCount(in, entries, "directory entry count", error)) return false;
    // Each entry takes at least its value count and its name's length.
    if (!fits(in, entries, 4, "directory entries", error)) return false;
    // Entries are collected in locals and moved into the members after the last one, so a failure
    // midway leaves the members untouched.
    TWVectorT<std::string> names;
    TWVectorT<TWVectorT<short>> lists;
    names.init(static_cast<uint32_t>(entries));
    lists.init(static_cast<uint32_t>(entries));
    for (int e = 0; e < entries; ++e) {
        int16_t n = 0;
        // The size test comes before init, so a damaged count is refused before memory is taken
        // for it. Three values need 6 bytes.
        if (!readCount(in, n, "directory value count", error) || !fits(in, n, 2, "directory values", error)) {
            error = "directory entry " + std::to_string(e) + ": " + error;
            return false;
        }
        TWVectorT<short>& list = lists[static_cast<uint32_t>(e)];
        list.init(static_cast<uint32_t>(n));
        for (int k = 0; k < n; ++k) list[static_cast<uint32_t>(k)] = in.readInt16();
        names[static_cast<uint32_t>(e)] = in.readString();
        // One check after the name also covers the values read just before it.
        if (!streamIntact(in, error)) {
            error = "directory entry " + std::to_string(e) + ": " + error;
            return false;
        }
    }
    formNames_ = std::move(names);
    formLists_ = std::move(lists);
    return true;
}

bool UIResourceData::readForms(TWInputStream& in, std::string& error) {
    int16_t formCount = 0;
    if (!readCount(in, formCount, "form count", error) || !fits(in, formCount, 2, "forms", error)) return false;
    TWVectorT<TWVectorT<short, 2>> forms;
    forms.init(static_cast<uint32_t>(formCount));
    for (int g = 0; g < formCount; ++g) {
        engine::log("---FormID :%d---", g);
        int16_t widgets = 0;
        // A record is 18 fields of 2 bytes, so 10 widgets need 360 bytes. Since that is tested
        // here, the field loop below reads without further checks.
        if (!readCount(in, widgets, "widget count", error) ||
            !fits(in, widgets, 2 * kFieldCount, "widget records", error)) {
            error = "form " + std::to_string(g) + ": " + error;
            return false;
        }
        TWVectorT<short, 2>& form = forms[static_cast<uint32_t>(g)];
        form.init(static_cast<uint32_t>(widgets));
        std::vector<short> animations;  // for the log only, in first-seen order
        for (int w = 0; w < widgets; ++w) {
            TWVectorT<short>& record = form[static_cast<uint32_t>(w)];
            record.init(kFieldCount);
            for (int f = 0; f < kFieldCount; ++f) record[static_cast<uint32_t>(f)] = in.readInt16();
            short id = record[kAnimation];
            if (std::find(animations.begin(), animations.end(), id) == animations.end()) animations.push_back(id);
        }
        for (short id : animations) engine::log("---AnimationID :%d---", id);
    }
    uiForms_ = std::move(forms);
    return true;
}

int UIResourceData::getWidgetCount(int form) const {
    if (form < 0 || form >= uiForms_.getSizeInt32()) return 0;
    return uiForms_[static_cast<uint32_t>(form)].getSizeInt32();
}

int UIResourceData::field(int form, int widget, int index) const {
    // getWidgetCount gives 0 for a bad form, which makes the widget test fail, so the form needs
    // no test of its own. The resulting 0 looks the same as a stored 0.
    if (widget < 0 || widget >= getWidgetCount(form) || index < 0 || index >= kFieldCount) return 0;
    return uiForms_[static_cast<uint32_t>(form)][static_cast<uint32_t>(widget)][static_cast<uint32_t>(index)];
}

engine::Rect UIResourceData::getWidgetRect(int form, int widget) const {
    // The sign has to be tested before the casts, which would turn -1 into a huge index.
    TW_CHECK(form >= 0 && widget >= 0);
    const TWVectorT<short>& r = uiForms_[static_cast<uint32_t>(form)][static_cast<uint32_t>(widget)];
    return engine::Rect(r[kX], r[kY], r[kWidth], r[kHeight]);
}

engine::Size UIResourceData::getWidgetSize(int form, int widget) const {
    engine::Rect r = getWidgetRect(form, widget);
    return r.size;
}

engine::Vec2 UIResourceData::getWidgetPosition(int form, int widget) const {
    engine::Rect r = getWidgetRect(form, widget);
    return Tools::ConvertPointToGL(r.origin);
}

void UIResourceData::loadUIAnimations(TWVectorT<int>& ids) {
    if (ids.empty()) return;
    linkPlayer();
    // Both guards last until the function returns, so the switches hold for the whole load and are
    // then put back.
    SwitchFor uiMode(preloadSoundsNow, true);
    SwitchFor immediate(deferMLGCompletion, false);
    AniData::loadAnimations(kArchive, ids, uiAnimations_, uiMLGs_, false);
}

void UIResourceData::releaseUIAnimations(TWVectorT<int>& ids) {
    if (ids.empty()) return;
    AniData::releaseAnimations(ids, uiAnimations_, uiMLGs_);
}

// One pass walks the slots and the sorted keep list together. With keep {5, 2, 2} and 7 slots, the
// list sorts to 2, 2, 5 and slots 0, 1, 3, 4 and 6 are released. When the table is empty the
// function returns before sorting keep.
void UIResourceData::releaseUIAnimationsExcept(TWVectorT<int>& keep) {
    if (uiAnimations_.empty()) return;
    std::sort(keep.shift(0), keep.shift(keep.getSize()));
    // Built as a list that grows: a keep list with repeated ids or ids
    // beyond the table (or an empty one) must not overrun a list sized from
    // the difference of the two counts.
    std::vector<int> release;
    // k only moves forward, which is why keep must be sorted.
    uint32_t k = 0;
    for (int i = 0; i < uiAnimations_.getSizeInt32(); ++i) {
        while (k < keep.getSize() && keep[k] < i) ++k;
        if (k < keep.getSize() && keep[k] == i) continue;
        // A slot is listed by its id alone, whether or not anything is loaded in it.
        release.push_back(i);
        engine::log("NeedReleaseUIAni: %d", i);
    }
    if (release.empty()) return;
    TWVectorT<int> list;
    list.init(static_cast<uint32_t>(release.size()));
    list.copy(release.begin(), release.end(), 0);
    releaseUIAnimations(list);
}

}  // namespace tw

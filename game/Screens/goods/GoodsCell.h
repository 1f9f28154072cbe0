#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Create.h"
#include "engine/math/Vec2.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"

namespace tw {

class AniPlayer;
class AniUIButton;
class StringUIButton;

// Everything in which the goods cells of the goods screens differ. One cell
// class draws them all; the presets below name the screens' sets.
struct GoodsCellStyle {
    // ---- frame ----
    // The frame element (its frame index shows the quality); the cell takes
    // its size.
    int form = 10;
    int element = 54;
    // The cell registers a one-by-one listener of its own; otherwise only
    // its touch flag is on, so that the frame button reacts.
    bool ownListener = false;
    // The frame swallows the touches it takes (a settlement cell over its box).
    bool frameSwallows = false;

    // ---- count ----
    enum class CountRule : int32_t {
        kNone,
        kStackAbove1,  // stack limit (property 5) above 1, list cells only
        kCountFrom2,   // count (property 6) 2 or more
    };
    enum class CountPlace : int32_t {
        kThirdBelow,     // at the frame, y = -height / 3
        kHalfBelowUp15,  // at the origin, y = -height / 2 + 15
        kFormOffset,     // at the label element's form offset from the frame element
    };
    CountRule countRule = CountRule::kNone;
    int countForm = 10;
    int countElement = 54;
    int countFontSize = 20;
    int countColour = 0xffffff;
    int countAlignment = 1;  // engine::TextHAlignment: 0 left, 1 centre, 2 right
    float countWidth = 0;  // 0: the element's own
    CountPlace countPlace = CountPlace::kThirdBelow;
    // True: the label element's z-order + countZ; false: countZ itself.
    bool countZOverElement = true;
    int countZ = 300;

    // ---- quality ----
    // The frame shows the quality when it is at least this (0 or 1).
    int minQuality = 0;
    enum class GlowRule : int32_t {
        kNone,
        kAtBuild,       // made once when the cell is built
        kCreatedOnce,   // made on first need, each quality its own, kept
        kRebuilt,       // one glow, rebuilt when the quality changes
    };
    enum class GlowPlace : int32_t {
        kCentred,        // (frame size - glow size) / 2
        kFormOffset,     // at the glow's form offset from glowReference
    };
    GlowRule glowRule = GlowRule::kAtBuild;
    GlowPlace glowPlace = GlowPlace::kCentred;
    int glowForm = 10;
    int glow4Element = 55;
    int glow5Element = 56;
    int glowReference = 54;

    // ---- marks ----
    bool newMark = true;
    bool equippedMark = true;
    int markForm = 10;
    int newMarkElement = 58;
    int equippedMarkElement = 59;
    int markReference = 54;
    // A looping decoration always shown (form, element; -1 for none), at
    // its form offset from the frame element.
    int decorationElement = -1;

    // ---- slot hint ----
    // Shown while a slot (not a list cell) is empty; width 0: no hint.
    float hintWidth = 0;
    int hintFontSize = 20;

    // ---- tap ----
    enum class ScreenLookup : int32_t {
        kNone,
        kParent,            // the cell's parent is the screen
        kListScreen,        // list cells: the list's parent; slots: the parent
        kStackChild,        // the child with screenTag of the screen stack
    };
    ScreenLookup lookup = ScreenLookup::kNone;
    // A list cell acts only when its list view took the touch as beginning
    // inside it (a cell scrolled out of view does nothing).
    bool listHitTest = false;
    // The screen's node tag; -1 takes any.
    int screenTag = -1;
    BaseGood::GoodOperationGUIType guiType = BaseGood::eBagGUI;
    posType listPlace = kPlaceInfo;
    posType slotPlace = kPlaceSide;
    // The cell records its good in the screen (setCurGood) before the popup.
    bool recordsGood = false;
    // An empty slot asks the screen for its material list.
    bool emptySlotOpensList = false;
    // showGood refreshes the quality frame (and glow) as well.
    bool showGoodRefreshesQuality = false;
    // Inlay slots show their icon at half size.
    float inlaySlotIconScale = 0.5f;
    // Only a slot holding equipment opens the popup.
    bool slotNeedsEquipment = false;
    bool cascadeOpacity = false;
    // Without a good the cell stays empty (no frame either).
    bool emptyWithoutGood = false;
};

// Where a cell's good comes from.
struct GoodsCellSource {
    // A position in a package of the goods manager; (-1, -1) for none.
    engine::Vec2 packagePos{-1, -1};
    int32_t packageType = 0;
    // The good itself (when there is no package position), e.g. a storage
    // or settlement good.
    std::shared_ptr<BaseGood> good;
    // A list cell (placed by its screen, shows a count) or a slot (placed
    // at its own form element, shows a hint while empty).
    bool listCell = true;
    std::string hint;
};

// One goods cell: a frame in the good's quality, its icon, count, glow and
// marks, and a tap that opens the good in its screen's popup.
class GoodsCell : public TWUILayer {
public:
    static GoodsCell* create(const GoodsCellStyle& style, const GoodsCellSource& source);

    ~GoodsCell() override;

    // The good: the goods manager's at the package position when there is
    // one, else the one last given.
    std::shared_ptr<BaseGood> getGood() const;
    void setGood(const std::shared_ptr<BaseGood>& good) { good_ = good; }
    // Shows a good's icon (or none, which hides it) and keeps the good.
    void showGood(const std::shared_ptr<BaseGood>& good);
    // The frame for the good's quality, with its glow.
    void refreshQualityFrame();
    void refreshNewMark();
    void setEquippedMarkVisible(bool visible);

    // The frame's click.
    void onCellClicked();

    const GoodsCellStyle& getStyle() const { return style_; }
    bool isListCell() const { return listCell_; }
    const engine::Vec2& getPackagePos() const { return packagePos_; }
    int32_t getPackageType() const { return packageType_; }
    AniUIButton* getBackground() const { return background_; }
    AniPlayer* getIcon() const { return icon_; }
    StringUIButton* getCountLabel() const { return countLabel_; }
    StringUIButton* getHintLabel() const { return hintLabel_; }
    AniUIButton* getNewMark() const { return newMark_; }
    AniUIButton* getEquippedMark() const { return equippedMark_; }
    AniUIButton* getDecoration() const { return decoration_; }
    // The glow shown now (null when none shows).
    AniUIButton* getShownGlow() const;
    // The frame index the frame's animation shows.
    int getFrameIndex() const;

    // Inlay slots: 0 brings the hint back when emptied, 2 leaves it.
    void setSlotState(int32_t state) { slotState_ = state; }
    void setInlaySlot(bool inlaySlot) { inlaySlot_ = inlaySlot; }

protected:
    friend struct engine::Creator;
    GoodsCell(const GoodsCellStyle& style, const GoodsCellSource& source);
    bool initCell(const GoodsCellSource& source);
    template <typename Cell>
    static Cell* make(const GoodsCellStyle& style, const GoodsCellSource& source) {
        // In the header: the presets of other screens' files make their own.
        return engine::createWith<Cell>(
            [&source](Cell* cell) { return static_cast<GoodsCell*>(cell)->initCell(source); }, style, source);
    }

private:
    void makeCount(int32_t count);
    void makeMarks();
    void makeHint(const std::string& text);
    void placeIcon();
    AniUIButton* makeGlow(int element);
    GoodsPopupParent* findScreen(engine::Node*& screenNode);
    bool listViewTookTouch();

    GoodsCellStyle style_;
    bool listCell_ = true;
    engine::Vec2 packagePos_{-1, -1};
    int32_t packageType_ = 0;
    std::shared_ptr<BaseGood> good_;
    int32_t slotState_ = 0;
    bool inlaySlot_ = false;
    int32_t glowQuality_ = -1;
    // Children of the cell, gone with it.
    AniUIButton* background_ = nullptr;
    AniPlayer* icon_ = nullptr;
    StringUIButton* countLabel_ = nullptr;
    StringUIButton* hintLabel_ = nullptr;
    AniUIButton* newMark_ = nullptr;
    AniUIButton* equippedMark_ = nullptr;
    AniUIButton* decoration_ = nullptr;
    AniUIButton* glow4_ = nullptr;
    AniUIButton* glow5_ = nullptr;
};

// The seven sets, by the screens that use them.
namespace goodscell {

// A slot's hint is wrapped at three glyphs of 20 points a line; each CJK
// glyph advances 22 with its outline, so 60 held only two ("请放/入物/品").
constexpr float kSlotHintWidth = 70;
// Bag grid (form 10 element 54) and worn-equipment cells (element 61).
GoodsCellStyle bag(int form, int element);
// Bag and storage grids of the storage screen (form 53 element 21).
GoodsCellStyle storage(bool packageCell);
// The unlimited package (form 54 element 3).
GoodsCellStyle unlimited();
// Strengthen list cells and slots.
GoodsCellStyle strengthen(int form, int element);
// Inlay list cells and slots.
GoodsCellStyle inlay(int form, int element);
// Refine list cells and slots.
GoodsCellStyle refine(int form, int element);
// A settlement good over its box (form 36 element 39).
GoodsCellStyle statement(int form, int element);
// A reward good of the mission finish screen (form 41 element 9).
GoodsCellStyle finish(int form, int element);
// A reward good of the missions screen (form 23 element 31).
GoodsCellStyle award(int form, int element);
}  // namespace goodscell

// The presets, under the names the screens use.
class GoodCell : public GoodsCell {
public:
    static GoodCell* create(int form, int element, const engine::Vec2& packagePos, int32_t packageType,
                            bool listCell);

protected:
    using GoodsCell::GoodsCell;
    friend struct engine::Creator;
};

class StorageBox : public GoodsCell {
public:
    static StorageBox* createPackageCell(const engine::Vec2& packagePos, int32_t packageType);
    static StorageBox* createStorageCell(const engine::Vec2& packagePos, std::shared_ptr<BaseGood> good);

protected:
    using GoodsCell::GoodsCell;
    friend struct engine::Creator;
};

class NolimitBox : public GoodsCell {
public:
    static NolimitBox* create(std::shared_ptr<BaseGood> good);

protected:
    using GoodsCell::GoodsCell;
    friend struct engine::Creator;
};

class GoodBox : public GoodsCell {
public:
    static GoodBox* create(int form, int element, const engine::Vec2& packagePos, int32_t packageType,
                           bool listCell, const std::string& hint);

protected:
    using GoodsCell::GoodsCell;
    friend struct engine::Creator;
};

class InlayBox : public GoodsCell {
public:
    static InlayBox* create(int form, int element, const engine::Vec2& packagePos, int32_t packageType,
                            bool listCell, const std::string& hint);

protected:
    using GoodsCell::GoodsCell;
    friend struct engine::Creator;
};

class RefineCell : public GoodsCell {
public:
    static RefineCell* create(int form, int element, const engine::Vec2& packagePos, int32_t packageType,
                              bool listCell);

protected:
    using GoodsCell::GoodsCell;
    friend struct engine::Creator;
};

// The settlement's cell: form 36 element 39 over the box the good came
// from; its parent is the settlement, which shows the popup. A null good
// leaves the cell empty.
class StatementBox : public GoodsCell {
public:
    static StatementBox* create(int form, int element, std::shared_ptr<BaseGood> good);
    // The frame's form z-order: the settlement adds the cell 100 above it.
    int getItemZOrder() const { return itemZOrder_; }

protected:
    using GoodsCell::GoodsCell;
    friend struct engine::Creator;

private:
    int itemZOrder_ = 0;
};

}  // namespace tw

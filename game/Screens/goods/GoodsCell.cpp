/*
 * Builds goods cells from two records, a style that says how a cell looks and reacts and a source
 * that says where its good comes from, and handles their taps. The create functions near the end
 * pick a preset style and a source, and make passes both to the constructor and then to initCell,
 * which adds the frame first because the count, marks, glow and icon are placed or stacked by it.
 * After that the screen changes a cell through showGood and the refresh methods, which work on the
 * good and the child nodes initCell left behind. A tap runs from the frame's click callback to
 * onCellClicked, which finds the screen and hands it the good for its popup.
 */
#include "game/Screens/goods/GoodsCell.h"

#include <utility>

#include "engine/base/RefPtr.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodsManager.h"

namespace tw {

// Copies the style but takes just the position, the package type and the list flag from the
// source; the good and the hint text reach the cell through initCell, which gets the same source
// again.
GoodsCell::GoodsCell(const GoodsCellStyle& style, const GoodsCellSource& source)
    : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE),
      style_(style),
      listCell_(source.listCell),
      packagePos_(source.packagePos),
      packageType_(source.packageType) {
    touchEnabled_ = true;
    swallowTouches_ = false;
}

GoodsCell::~GoodsCell() = default;

GoodsCell* GoodsCell::create(const GoodsCellStyle& style, const GoodsCellSource& source) {
    return make<GoodsCell>(style, source);
}

namespace {

// Both coordinates must be 0 or more, so (0, 0) is a real position while the default (-1, -1)
// means the cell has no package place.
bool hasPackagePos(const engine::Vec2& p) { return p.x >= 0 && p.y >= 0; }

// A null good gives false, since dynamic_cast of a null pointer is null, as does a good of another
// type.
bool isWornEquipment(const std::shared_ptr<BaseGood>& good) {
    auto* equipment = dynamic_cast<Equipment*>(good.get());
    return equipment && equipment->isEquipped();
}

}  // namespace

// Returns false when the base layer or the frame can't be made. A missing decoration, count, mark
// or icon is tolerated: its pointer stays null, and the later methods test for that.
bool GoodsCell::initCell(const GoodsCellSource& source) {
    // Cells without a listener of their own still take their frame's taps
    // through the touch flag.
    if (!(style_.ownListener ? TWUILayer::init() : engine::Layer::init())) return false;
    const FormID form(style_.form);
    // The size is set before the early return below, so a cell left without a frame still takes up
    // its element's space.
    setContentSize(getUIElementSize(form, style_.element));
    setAnchorPoint(engine::Vec2::ZERO);
    if (style_.emptyWithoutGood && !source.good) return true;

    background_ =
        createAniButton(form, style_.element, nullptr, {.touchEnabled = true, .swallow = style_.frameSwallows});
    if (!background_) return false;
    background_->setPosition(engine::Vec2::ZERO);
    if (style_.cascadeOpacity) {
        background_->setCascadeOpacityEnabled(true);
        setCascadeOpacityEnabled(true);
    }
    background_->setClickCallback([this](engine::Ref*) { onCellClicked(); });
    addChild(background_, background_->getElementZOrder());

    // A package position outranks the source's good. With a position set, the good comes from the
    // goods manager, and a position the manager finds invalid leaves the cell without a good even
    // if the source carried one.
    std::shared_ptr<BaseGood> good = source.good;
    if (hasPackagePos(packagePos_)) {
        GoodsManager& goods = GoodsManager::instance();
        good = goods.isValidPackagePosition(packageType_, packagePos_) ? goods.getGoodAt(packageType_, packagePos_)
                                                                       : nullptr;
    }
    good_ = good;

    // Made before the good is looked at, so a cell without a good shows it too.
    if (style_.decorationElement >= 0) {
        decoration_ = createAniButton(form, style_.decorationElement, this, {.loop = true});
        if (decoration_) decoration_->setPosition(getUIElementOffset(form, style_.decorationElement, style_.element));
    }

    if (good_) {
        // Both properties fall back to 0, so a good lacking them shows no count. Under
        // kStackAbove1 the stack limit decides, not the count: a list cell with limit 99 and count
        // 1 shows "1". Under kCountFrom2 the same good shows nothing.
        const int32_t stack = good_->getPropertyOr(BaseGood::kStackLimit, 0);
        const int32_t count = good_->getPropertyOr(BaseGood::kCount, 0);
        if ((style_.countRule == GoodsCellStyle::CountRule::kStackAbove1 && listCell_ && stack > 1) ||
            (style_.countRule == GoodsCellStyle::CountRule::kCountFrom2 && count >= 2))
            makeCount(count);
        refreshQualityFrame();
        makeMarks();
        icon_ = AniPlayer::create(good_->getIcon(), engine::Vec2::ZERO);
        if (icon_) {
            // One above the frame's z-order, so the icon draws over it; showGood uses the same
            // value when it has to make the icon later.
            addChild(icon_, background_->getLocalZOrder() + 1);
            placeIcon();
        }
    }
    // The label is made just for a slot that has no icon at this point; showGood then hides and
    // shows this same label.
    if (!listCell_ && !icon_ && style_.hintWidth > 0) makeHint(source.hint);
    if (!listCell_ && style_.lookup != GoodsCellStyle::ScreenLookup::kParent) {
        // A slot sits on its own form element (the form gives top-left
        // corners less the height as bottom-left ones).
        setPosition(getUIElementPosition(form, style_.element));
    }
    return true;
}

// Needs the frame, since two of the three places are measured from it. For a label 30 high,
// kThirdBelow gives y = -10 and kHalfBelowUp15 gives y = -15 + 15 = 0.
void GoodsCell::makeCount(int32_t count) {
    countLabel_ = createStringButton(FormID(style_.countForm), style_.countElement, std::to_string(count), nullptr,
                                     style_.countColour, style_.countFontSize, style_.countAlignment);
    if (!countLabel_) return;
    // The label lies over the frame, which has the click callback, so it must let touches through.
    countLabel_->setSwallowTouches(false);
    if (style_.countWidth > 0) countLabel_->getLabelNode()->setTextWidth(style_.countWidth);
    const float height = countLabel_->getContentSize().height;
    switch (style_.countPlace) {
        case GoodsCellStyle::CountPlace::kThirdBelow:
            countLabel_->setPosition(background_->getPositionX(), -height / 3);
            break;
        case GoodsCellStyle::CountPlace::kHalfBelowUp15: countLabel_->setPosition(0, -0.5f * height + 15); break;
        case GoodsCellStyle::CountPlace::kFormOffset:
            countLabel_->setPosition(background_->getPosition() +
                                     getUIElementOffset(FormID(style_.countForm), style_.countElement, style_.element));
            break;
    }
    // With the bag preset the label goes 300 above its element's own z-order; the storage preset
    // puts it at 50 whatever the form says.
    addChild(countLabel_, style_.countZOverElement ? countLabel_->getElementZOrder() + style_.countZ : style_.countZ);
}

// Places each mark by its form offset from markReference, added to the frame's position, so the
// marks keep the layout of the form even when the cell uses another frame element. Visibility is
// set at once from good_, which therefore has to be set before this runs.
void GoodsCell::makeMarks() {
    const FormID form(style_.markForm);
    auto mark = [&](int element, bool loop) {
        AniUIButton* button = createAniButton(form, element, this, {.loop = loop});
        if (button)
            button->setPosition(background_->getPosition() + getUIElementOffset(form, element, style_.markReference));
        return button;
    };
    if (style_.equippedMark) {
        equippedMark_ = mark(style_.equippedMarkElement, false);
        setEquippedMarkVisible(isWornEquipment(good_));
    }
    if (style_.newMark) {
        newMark_ = mark(style_.newMarkElement, true);
        refreshNewMark();
    }
}

void GoodsCell::makeHint(const std::string& text) {
    hintLabel_ = createStringButton(FormID(style_.form), style_.element, text, this, 0xffffff, style_.hintFontSize, 1);
    if (!hintLabel_) return;
    hintLabel_->setSwallowTouches(false);
    hintLabel_->getLabelNode()->setTextWidth(style_.hintWidth);
    hintLabel_->setPosition(engine::Vec2::ZERO);
}

// The smaller scale applies only if setInlaySlot came first. The icon made by initCell is placed
// while the flag is still false, so the scale reaches icons placed by a later showGood.
void GoodsCell::placeIcon() {
    icon_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    if (inlaySlot_) icon_->setScale(style_.inlaySlotIconScale);
}

// Centring may give negative coordinates: a glow 100 wide on a frame 80 wide gets x = (80 - 100) /
// 2 = -10 and overhangs by 10 on both sides.
AniUIButton* GoodsCell::makeGlow(int element) {
    const FormID form(style_.glowForm);
    AniUIButton* glow = createAniButton(form, element, this, {.loop = true});
    if (!glow) return nullptr;
    if (style_.glowPlace == GoodsCellStyle::GlowPlace::kCentred) {
        const engine::Size frame = background_->getContentSize();
        const engine::Size size = glow->getContentSize();
        glow->setPosition((frame.width - size.width) / 2, (frame.height - size.height) / 2);
    } else {
        glow->setPosition(getUIElementOffset(form, element, style_.glowReference));
    }
    return glow;
}

// Without a good the frame goes back to index 0 and the glows are hidden but kept for reuse.
// Otherwise the quality is used directly as the frame index, and qualities 4 and 5 also get a glow
// unless the style has none.
void GoodsCell::refreshQualityFrame() {
    AniPlayerUINode* frame = background_ ? background_->getAniNode() : nullptr;
    if (!good_) {
        if (frame) frame->setFrameIndex(0);
        if (glow4_) glow4_->setVisible(false);
        if (glow5_) glow5_->setVisible(false);
        return;
    }
    // A good without the property counts as -1, which is below both 0 and 1, the minimums in the
    // presets, so the frame and glows stay as they were. With a minimum of 1, quality 0 does the
    // same.
    const int32_t quality = good_->getPropertyOr(BaseGood::kQuality, -1);
    if (quality < style_.minQuality) return;
    if (frame) frame->setFrameIndex(quality);
    if (style_.glowRule == GoodsCellStyle::GlowRule::kNone) return;
    // Going from quality 4 to 5 under kRebuilt removes the first glow before the second is made.
    // The other glow rules, kAtBuild and kCreatedOnce, share one path here: a glow is made when
    // its quality first turns up, then shown or hidden.
    if (style_.glowRule == GoodsCellStyle::GlowRule::kRebuilt && glowQuality_ != quality) {
        // One glow, always that of the current quality.
        for (AniUIButton** glow : {&glow4_, &glow5_}) {
            if (*glow) (*glow)->removeFromParentAndCleanup(true);
            *glow = nullptr;
        }
    }
    // Remembered so that a repeated call with the same quality under kRebuilt keeps the glow it
    // has. The null tests below stop a second glow of the same quality from being added.
    glowQuality_ = quality;
    if (quality == 4 && !glow4_) glow4_ = makeGlow(style_.glow4Element);
    if (quality == 5 && !glow5_) glow5_ = makeGlow(style_.glow5Element);
    if (glow4_) glow4_->setVisible(quality == 4);
    if (glow5_) glow5_->setVisible(quality == 5);
}

AniUIButton* GoodsCell::getShownGlow() const {
    if (glow4_ && glow4_->isVisible()) return glow4_;
    if (glow5_ && glow5_->isVisible()) return glow5_;
    return nullptr;
}

// Gives -1 when there is no frame, as in a cell built empty for want of a good; 0 is a real frame
// index.
int GoodsCell::getFrameIndex() const {
    AniPlayerUINode* frame = background_ ? background_->getAniNode() : nullptr;
    return frame ? frame->getFrameIndex() : -1;
}

// Reads the flag from the good anew at each call, so it has to be called again after the flag
// changes. Without a good the mark is hidden.
void GoodsCell::refreshNewMark() {
    if (newMark_) newMark_->setVisible(good_ && good_->getPropertyOr(BaseGood::kNew, 0) != 0);
}

void GoodsCell::setEquippedMarkVisible(bool visible) {
    if (equippedMark_) equippedMark_->setVisible(visible);
}

// Asks the goods manager first, so a change in the package shows up here without the cell being
// told. When the position is invalid or holds nothing now, the last good kept in good_ is
// returned, so a non-null result doesn't prove that the package still holds it.
std::shared_ptr<BaseGood> GoodsCell::getGood() const {
    if (hasPackagePos(packagePos_)) {
        GoodsManager& goods = GoodsManager::instance();
        if (goods.isValidPackagePosition(packageType_, packagePos_))
            if (std::shared_ptr<BaseGood> good = goods.getGoodAt(packageType_, packagePos_)) return good;
    }
    return good_;
}

// Changes the icon, the hint and good_, but not the count label or the marks. The frame and glow
// follow only if the style asks for it; with other styles the caller has to call
// refreshQualityFrame itself.
void GoodsCell::showGood(const std::shared_ptr<BaseGood>& good) {
    if (!good) {
        // Hidden, not removed: the next good reuses the node, and onCellClicked reads the hidden
        // icon as an empty slot.
        if (icon_) icon_->setVisible(false);
        good_ = nullptr;
        if (hintLabel_ && slotState_ == 0) hintLabel_->setVisible(true);
        if (style_.showGoodRefreshesQuality) refreshQualityFrame();
        return;
    }
    good_ = good;
    const CompactFrameID icon = good->getIcon();
    if (!icon_) {
        icon_ = AniPlayer::create(icon, engine::Vec2::ZERO);
        if (icon_) addChild(icon_, background_->getLocalZOrder() + 1);
    } else {
        icon_->setVisible(true);
        icon_->changeAnimation(icon.source, icon.animationId, static_cast<int>(icon.actionId.getValue()), 0);
    }
    if (icon_) placeIcon();
    if (hintLabel_) hintLabel_->setVisible(false);
    if (style_.showGoodRefreshesQuality) refreshQualityFrame();
}

// Gives the screen as a GoodsPopupParent, or null when the node is absent, has the wrong tag or
// isn't of that type. screenNode may be set even when the result is null, so callers should test
// the result.
GoodsPopupParent* GoodsCell::findScreen(engine::Node*& screenNode) {
    using Lookup = GoodsCellStyle::ScreenLookup;
    screenNode = nullptr;
    switch (style_.lookup) {
        case Lookup::kNone: return nullptr;
        case Lookup::kParent: screenNode = getParent(); break;
        case Lookup::kListScreen:
            screenNode = getParent();
            // Cell, the list's inner container, the list, the screen.
            for (int i = 0; listCell_ && i < 2 && screenNode; ++i) screenNode = screenNode->getParent();
            break;
        case Lookup::kStackChild:
            if (TWUIManageLayer* stack = ui::screenStack())
                screenNode = stack->getChildByTag(style_.screenTag);
            break;
    }
    if (!screenNode) return nullptr;
    if (style_.screenTag >= 0 && screenNode->getTag() != style_.screenTag) return nullptr;
    // The node's static type isn't related to GoodsPopupParent, so the dynamic cast has to cross
    // over through the screen's real class.
    return dynamic_cast<GoodsPopupParent*>(screenNode);
}

// Expects the cell inside the inner container of a scroll view; anywhere else the answer is false,
// and a style with listHitTest then ignores the tap.
bool GoodsCell::listViewTookTouch() {
    engine::Node* container = getParent();
    auto* list = container ? dynamic_cast<pel::UIScrollView*>(container->getParent()) : nullptr;
    return list && list->isTouchHit();
}

// List cells and slots take separate paths. A list cell needs an icon and a good and refreshes its
// new mark after the popup call; a slot may instead ask for the material list when empty, or
// merely record its good.
void GoodsCell::onCellClicked() {
    // The screen may rebuild its cells from the popup.
    engine::RefPtr<GoodsCell> self(this);
    engine::Node* node = nullptr;
    if (listCell_) {
        if (!icon_ || !good_) return;
        if (style_.listHitTest && !listViewTookTouch()) return;
        GoodsPopupParent* screen = findScreen(node);
        // good_ above only shows that the cell was filled; the good handed on is looked up again,
        // so the popup gets what the package holds at the time of the tap.
        std::shared_ptr<BaseGood> good = getGood();
        if (!screen || !good) return;
        if (style_.recordsGood) screen->setCurGood(good);
        screen->showGoodWiki(style_.guiType, good, style_.listPlace);
        // Comes after the popup call so that a new flag changed during that call is seen. The
        // reference held in self keeps this cell alive until here even if the screen dropped it.
        refreshNewMark();
        return;
    }
    GoodsPopupParent* screen = findScreen(node);
    if (!screen) return;
    std::shared_ptr<BaseGood> good = getGood();
    // The icon's visibility matters besides the good: after showGood(nullptr) on a slot with a
    // package position, getGood may still find the package's good, yet the slot looks empty and
    // must act so.
    if (!good || !icon_ || !icon_->isVisible()) {
        if (style_.emptySlotOpensList) screen->openMaterialList();
        return;
    }
    // Stands before setCurGood, so a good that isn't equipment is not recorded either.
    if (style_.slotNeedsEquipment && !dynamic_cast<Equipment*>(good.get())) return;
    if (style_.recordsGood) screen->setCurGood(good);
    // An inlay slot only records its gem.
    if (inlaySlot_) return;
    screen->showGoodWiki(style_.guiType, good, style_.slotPlace);
}

// ------------------------------------------------------------ presets

namespace goodscell {

using Style = GoodsCellStyle;

// Also the base of strengthen and refine, and through strengthen of inlay, so a change here
// reaches those styles unless they override the field. The marks and glow keep the struct's
// defaults, form 10, whatever form is passed.
Style bag(int form, int element) {
    Style s;
    s.form = form;
    s.element = element;
    s.countRule = Style::CountRule::kStackAbove1;
    s.countForm = form;
    s.countElement = element;
    s.minQuality = 0;
    s.glowRule = Style::GlowRule::kAtBuild;
    s.lookup = Style::ScreenLookup::kListScreen;
    s.listHitTest = true;
    s.screenTag = kTagBag;
    s.guiType = BaseGood::eBagGUI;
    s.listPlace = kPlaceInfo;
    s.slotPlace = kPlaceSide;
    s.showGoodRefreshesQuality = true;
    return s;
}

// The two grids differ in the marks, which only package cells have, and in where the popup opens;
// the frame, count, glow and lookup are the same.
Style storage(bool packageCell) {
    Style s;
    s.form = 53;
    s.element = 21;
    s.ownListener = true;
    s.countRule = Style::CountRule::kStackAbove1;
    s.countForm = 53;
    s.countElement = 21;
    s.countAlignment = 2;
    s.countPlace = Style::CountPlace::kHalfBelowUp15;
    s.countZOverElement = false;
    s.countZ = 50;
    s.minQuality = 0;
    s.glowRule = Style::GlowRule::kCreatedOnce;
    s.glowPlace = Style::GlowPlace::kFormOffset;
    s.glowForm = 53;
    s.glow4Element = 20;
    s.glow5Element = 19;
    s.glowReference = 18;
    s.newMark = packageCell;
    s.equippedMark = packageCell;
    s.markForm = 53;
    s.newMarkElement = 27;
    s.equippedMarkElement = 28;
    s.markReference = 18;
    s.lookup = Style::ScreenLookup::kStackChild;
    // Both grids scroll: a cell scrolled out of view takes no tap.
    s.listHitTest = true;
    s.screenTag = kTagStorage;
    s.guiType = BaseGood::eLimitedStorageGUI;
    s.listPlace = packageCell ? kPlaceInfo : kPlaceSide;
    s.showGoodRefreshesQuality = true;
    return s;
}

// The frame comes from form 54, but the glow keeps the default form 10, with its offset taken from
// element 54 there.
Style unlimited() {
    Style s;
    s.form = 54;
    s.element = 3;
    s.ownListener = true;
    s.countRule = Style::CountRule::kCountFrom2;
    s.countForm = 54;
    s.countElement = 3;
    s.countAlignment = 2;
    s.countPlace = Style::CountPlace::kHalfBelowUp15;
    s.countZOverElement = false;
    s.countZ = 50;
    s.minQuality = 0;
    s.glowRule = Style::GlowRule::kAtBuild;
    s.glowPlace = Style::GlowPlace::kFormOffset;
    s.newMark = false;
    s.equippedMark = false;
    s.decorationElement = 7;
    s.lookup = Style::ScreenLookup::kStackChild;
    s.listHitTest = true;
    s.screenTag = kTagUnlimitedPackage;
    s.guiType = BaseGood::eUnlimitedStorageGUI;
    s.listPlace = kPlaceWide;
    return s;
}

// showGood leaves the frame and glow alone here, so after changing a slot's good the screen has to
// call refreshQualityFrame to have the glow rebuilt.
Style strengthen(int form, int element) {
    Style s = bag(form, element);
    s.glowRule = Style::GlowRule::kRebuilt;
    s.hintWidth = kSlotHintWidth;
    s.screenTag = kTagStrengthen;
    s.guiType = BaseGood::eStrengthenGUI;
    s.recordsGood = true;
    s.emptySlotOpensList = true;
    s.showGoodRefreshesQuality = false;
    return s;
}

Style inlay(int form, int element) {
    Style s = strengthen(form, element);
    // Narrower than in strengthen: at 22 a glyph, two take 44 and fit into 50, while three would
    // need 66.
    s.hintWidth = 50;
    s.screenTag = kTagInlay;
    s.guiType = BaseGood::eInlayGUI;
    return s;
}

// No hint width and no material list are set, so an empty slot shows no text and its tap does
// nothing.
Style refine(int form, int element) {
    Style s = bag(form, element);
    s.countWidth = 60;
    s.minQuality = 1;
    s.screenTag = kTagRefine;
    s.guiType = BaseGood::eRefineGUI;
    s.recordsGood = true;
    s.slotNeedsEquipment = true;
    s.showGoodRefreshesQuality = false;
    return s;
}

// Its source leaves listCell at true, so a tap takes the list path and uses listPlace. listHitTest
// must stay off, because the parent is the screen itself and not a scroll view's container. With
// no screenTag, a parent of the GoodsPopupParent type is accepted whatever its tag.
Style statement(int form, int element) {
    Style s;
    s.form = form;
    s.element = element;
    s.ownListener = true;
    s.frameSwallows = true;
    s.countRule = Style::CountRule::kNone;
    s.minQuality = 0;
    s.glowRule = Style::GlowRule::kNone;
    s.newMark = false;
    s.equippedMark = false;
    s.lookup = Style::ScreenLookup::kParent;
    s.guiType = BaseGood::eBagGUI;
    s.listPlace = kPlaceWide;
    s.cascadeOpacity = true;
    s.emptyWithoutGood = true;
    return s;
}

// The count label has an element of its own in the same form and keeps its form offset from the
// frame. No screenTag is set, so the node above the list needs only the right type.
Style finish(int form, int element) {
    Style s;
    s.form = form;
    s.element = element;
    s.ownListener = true;
    s.countRule = Style::CountRule::kCountFrom2;
    s.countForm = form;
    s.countElement = 14;
    s.countAlignment = 2;
    s.countPlace = Style::CountPlace::kFormOffset;
    s.countZ = 0;
    s.minQuality = 0;
    s.glowRule = Style::GlowRule::kNone;
    s.newMark = false;
    s.equippedMark = false;
    s.lookup = Style::ScreenLookup::kListScreen;
    s.listHitTest = true;
    s.guiType = BaseGood::eBagGUI;
    s.listPlace = kPlaceWide;
    return s;
}

Style award(int form, int element) {
    Style s = finish(form, element);
    s.countElement = 37;
    return s;
}

}  // namespace goodscell

namespace {

// The good is left null on purpose: initCell reads it from the goods manager by position and type.
GoodsCellSource atPackage(const engine::Vec2& pos, int32_t type, bool listCell, std::string hint = {}) {
    GoodsCellSource source;
    source.packagePos = pos;
    source.packageType = type;
    source.listCell = listCell;
    source.hint = std::move(hint);
    return source;
}

// The position stays (-1, -1), so initCell and getGood use this good without asking the goods
// manager. listCell stays true, which makes these list cells.
GoodsCellSource withGood(std::shared_ptr<BaseGood> good) {
    GoodsCellSource source;
    source.good = std::move(good);
    return source;
}

}  // namespace

GoodCell* GoodCell::create(int form, int element, const engine::Vec2& packagePos, int32_t packageType,
                           bool listCell) {
    return make<GoodCell>(goodscell::bag(form, element), atPackage(packagePos, packageType, listCell));
}

StorageBox* StorageBox::createPackageCell(const engine::Vec2& packagePos, int32_t packageType) {
    return make<StorageBox>(goodscell::storage(true), atPackage(packagePos, packageType, true));
}

StorageBox* StorageBox::createStorageCell(const engine::Vec2& packagePos, std::shared_ptr<BaseGood> good) {
    GoodsCellSource source = withGood(std::move(good));
    // Its position names a cell of the limited storage, which the goods
    // manager's package lookup does not read.
    (void)packagePos;
    return make<StorageBox>(goodscell::storage(false), source);
}

NolimitBox* NolimitBox::create(std::shared_ptr<BaseGood> good) {
    return make<NolimitBox>(goodscell::unlimited(), withGood(std::move(good)));
}

// The hint matters for slots only; with listCell true the text is passed along but no label is
// made.
GoodBox* GoodBox::create(int form, int element, const engine::Vec2& packagePos, int32_t packageType, bool listCell,
                         const std::string& hint) {
    return make<GoodBox>(goodscell::strengthen(form, element), atPackage(packagePos, packageType, listCell, hint));
}

InlayBox* InlayBox::create(int form, int element, const engine::Vec2& packagePos, int32_t packageType,
                           bool listCell, const std::string& hint) {
    return make<InlayBox>(goodscell::inlay(form, element), atPackage(packagePos, packageType, listCell, hint));
}

RefineCell* RefineCell::create(int form, int element, const engine::Vec2& packagePos, int32_t packageType,
                               bool listCell) {
    return make<RefineCell>(goodscell::refine(form, element), atPackage(packagePos, packageType, listCell));
}

StatementBox* StatementBox::create(int form, int element, std::shared_ptr<BaseGood> good) {
    StatementBox* cell = make<StatementBox>(goodscell::statement(form, element), withGood(std::move(good)));
    // Read from the form, not from the frame, because a cell made without a good has no frame to
    // ask. The value is thus set in both cases.
    if (cell) cell->itemZOrder_ = getUIElementZOrder(FormID(form), element);
    return cell;
}

}  // namespace tw

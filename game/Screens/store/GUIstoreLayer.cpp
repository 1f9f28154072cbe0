/*
 * Builds the in-game store screen and the cells of its grid. On first entry the store makes its
 * tab buttons and list, then fillTab creates the current tab's cells, three to a row, and gives
 * them their records from GoodsManager. A cell keeps the record's index, not the record, and uses
 * that index on a tap, so the order of those record lists has to hold while the cells are up. The
 * tap leads to a gift-pack pop-up, a purchase through PayManager, the good's information or a buy
 * for in-game money. A tab switch empties the list and fills it again in a later scheduler step.
 */
#include "game/Screens/store/GUIstoreLayer.h"

#include <cmath>
#include <string>

#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/base/WeakRef.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Screens/store/LiBaoPopUpLayer.h"
#include "game/Screens/store/StoreParts.h"

namespace tw {

namespace {

using storeparts::placeIn;

constexpr int kStorePackNameSize = 24, kStoreIngotNameSize = 20;
// The ingot shop's price and money icon while the buy button is held.
constexpr float kStorePressedPriceScale = 0.8f, kStorePressedIconScale = 0.5f;
// Offset of the money icon's centre from the price label's centre: a label at (100, 40) puts the
// icon at (86, 63).
constexpr float kStoreMoneyIconLeft = 14, kStoreMoneyIconUp = 23;

// An element's top-left corner in GL points.
engine::Vec2 storeTopOf(int form, int element) { return UIResourceData::instance().getWidgetPosition(form, element); }

}  // namespace

// ---- the pack cells ----

PackCell::PackCell() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}

// Places the children relative to the frame element bg, so the form's coordinates hold wherever
// the grid puts the cell. Answers false without a background, because fill and the click handlers
// use bgButton_ unchecked; a missing icon, badge or name does not stop the build.
bool PackCell::build(int form, int bg, int icon, int badge, int name, int fontSize) {
    if (!TWUILayer::init()) return false;
    const FormID f(form);
    bgButton_ = storeparts::addCellBackground(this, form, bg, true);
    if (!bgButton_) return false;
    bgButton_->setClickCallback([this](engine::Ref*) {
        if (storeparts::listTookTouch(this)) onBackgroundClicked();
    });

    iconButton_ = createAniButton(f, icon, this, {.loop = true, .pressFeedback = true});
    if (iconButton_) iconButton_->setPosition(placeIn(form, icon, bg));
    badgeButton_ = createAniButton(f, badge, this, {});
    if (badgeButton_) {
        // The badge takes its x from the form but its y from the cell's height: a cell 120 high
        // with a badge 30 high gives y = 90. It stays hidden until fill finds a badge in the
        // record.
        badgeButton_->setPosition(placeIn(form, badge, bg).x,
                                  getContentSize().height - badgeButton_->getContentSize().height);
        badgeButton_->setVisible(false);
    }
    // The text is a placeholder until fill sets the name. The label does not swallow touches, so a
    // tap on the name can still reach the frame behind it.
    nameLabel_ = createStringButton(f, name, "test", this, storeparts::kWhite, fontSize, storeparts::kAlignCentre);
    if (nameLabel_) {
        nameLabel_->setSwallowTouches(false);
        nameLabel_->setPosition(placeIn(form, name, bg));
    }
    return true;
}

void PackCell::setShow(bool show) {
    // The casts give the list one element type, as the children are of different classes. Children
    // that could not be made are skipped.
    for (engine::Node* child : {static_cast<engine::Node*>(bgButton_), static_cast<engine::Node*>(iconButton_),
                                static_cast<engine::Node*>(badgeButton_), static_cast<engine::Node*>(nameLabel_)})
        if (child) child->setVisible(show);
}

// Needs a cell whose build succeeded. The tag set on the background is the cell's link to its
// record: the click handlers read it back as the index.
void PackCell::fill(int32_t index, const CompactFrameID& icon, const CompactFrameID& badge, const std::string& name) {
    bgButton_->setTag(index);
    storeparts::switchAnimation(iconButton_, icon);
    // Without a badge action the badge keeps the hidden state build gave it. Nothing here hides
    // one that is already shown, which suits the store's use: it makes new cells for each fill of
    // a tab.
    if (badgeButton_ && badge.actionId.valid() && static_cast<int>(badge.actionId.raw()) != -1) {
        badgeButton_->setVisible(true);
        storeparts::switchAnimation(badgeButton_, badge);
    }
    if (nameLabel_) nameLabel_->setString(name);
}

LibaoCell* LibaoCell::create(int form, int bg, int icon, int badge, int name) {
    return engine::createWith<LibaoCell>(
        [=](LibaoCell* cell) { return cell->build(form, bg, icon, badge, name, kStorePackNameSize); });
}

void LibaoCell::onBackgroundClicked() {
    // The record is looked up at the time of the tap, so an index outside the present list, or a
    // pack without goods, ends here with no pop-up.
    const int32_t index = bgButton_->getTag();
    std::vector<RechargeShopInfo>& packs = GoodsManager::instance().getRechargeShopInfos();
    if (index < 0 || static_cast<size_t>(index) >= packs.size()) return;
    if (packs[static_cast<size_t>(index)].heroGoods_.empty()) return;
    TWUIManageLayer* stack = GameManager::instance().getUIManager();
    if (!stack) return;
    packIndex_ = index;
    LiBaoPopUpLayer* popup = LiBaoPopUpLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!popup) return;
    // The pop-up learns which pack it is for before it joins the UI stack and is shown.
    popup->setPackIndex(index);
    stack->addUILayer(popup);
    stack->showUILayer(popup);
}

ChongzhiCell* ChongzhiCell::create(int form, int bg, int icon, int badge, int name) {
    return engine::createWith<ChongzhiCell>(
        [=](ChongzhiCell* cell) { return cell->build(form, bg, icon, badge, name, kStoreIngotNameSize); });
}

void ChongzhiCell::onBackgroundClicked() {
    PayManager& pay = PayManager::instance();
    // Nothing of a running purchase changes.
    if (pay.isPaying()) return;
    // The place in the grid is also the pack's index for PayManager: it selects the pay point's
    // name and goes along with the purchase.
    const int32_t index = bgButton_->getTag();
    pay.startPurchase(pay.getPayPointNameByIndex(index), index);
}

// ---- the shop cell ----

ShangDianCell::ShangDianCell() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}

ShangDianCell* ShangDianCell::create(int form, int bg, int icon, int count, int name, int buy, int price) {
    return engine::createWith<ShangDianCell>(
        [=](ShangDianCell* cell) { return cell->build(form, bg, icon, count, name, buy, price); });
}

// Works as PackCell::build does: children are placed relative to bg, and a missing background
// fails the cell. The icon and the buy button take taps of their own, while the labels let touches
// through.
bool ShangDianCell::build(int form, int bg, int icon, int count, int name, int buy, int price) {
    if (!TWUILayer::init()) return false;
    const FormID f(form);
    bgButton_ = storeparts::addCellBackground(this, form, bg, true);
    if (!bgButton_) return false;

    iconFrame_ = createAniButton(f, icon, this, {.touchEnabled = true});
    if (iconFrame_) {
        iconFrame_->setPosition(placeIn(form, icon, bg));
        iconFrame_->setClickCallback([this](engine::Ref*) {
            if (storeparts::listTookTouch(this)) onIconClicked();
        });
        iconAni_ = storeparts::addPlaceholderIcon(this, iconFrame_);
    }
    countLabel_ = createStringButton(f, count, "test", this, storeparts::kWhite, 20, storeparts::kAlignRight);
    if (countLabel_) {
        countLabel_->setSwallowTouches(false);
        // The count hangs on the icon frame: its x is the frame's x plus the distance between the
        // two elements in the form, its y the frame's own. Elements at x 130 and 100 put the label
        // 30 to the right of the frame's position.
        const engine::Vec2 frame = iconFrame_ ? iconFrame_->getPosition() : engine::Vec2::ZERO;
        countLabel_->setPosition(frame.x + (storeTopOf(form, count).x - storeTopOf(form, icon).x), frame.y);
    }
    nameLabel_ = createStringButton(f, name, "test", this, storeparts::kWhite, 20, storeparts::kAlignCentre);
    if (nameLabel_) {
        nameLabel_->setSwallowTouches(false);
        nameLabel_->setPosition(placeIn(form, name, bg));
    }
    buyButton_ = createAniButton(f, buy, this, {.touchEnabled = true, .pressFeedback = true});
    if (buyButton_) {
        buyButton_->setPosition(placeIn(form, buy, bg));
        buyButton_->setClickCallback([this](engine::Ref*) {
            if (storeparts::listTookTouch(this)) onBuyClicked();
        });
    }
    priceLabel_ = createStringButton(f, price, "test", this, storeparts::kWhite, 20, storeparts::kAlignCentre);
    if (priceLabel_) {
        priceLabel_->setSwallowTouches(false);
        // Anchored at the centre, so that visit shrinks the price around its middle and not
        // towards a corner; the money icon is anchored the same way. The label's height follows
        // the buy button.
        priceLabel_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        priceLabel_->setPosition(storeTopOf(form, price).x - storeTopOf(form, bg).x,
                                 buyButton_ ? buyButton_->getPositionY() : 0.0f);
        moneyIcon_ = AniPlayer::create(storeparts::placeholderIcon(), engine::Vec2::ZERO);
        if (moneyIcon_) {
            moneyIcon_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            moneyIcon_->setPosition(priceLabel_->getPosition() + engine::Vec2(-kStoreMoneyIconLeft, kStoreMoneyIconUp));
            addChild(moneyIcon_, priceLabel_->getLocalZOrder());
        }
    }
    return true;
}

void ShangDianCell::setShow(bool show) {
    for (engine::Node* child :
         {static_cast<engine::Node*>(bgButton_), static_cast<engine::Node*>(iconFrame_),
          static_cast<engine::Node*>(iconAni_), static_cast<engine::Node*>(countLabel_),
          static_cast<engine::Node*>(nameLabel_), static_cast<engine::Node*>(buyButton_),
          static_cast<engine::Node*>(priceLabel_), static_cast<engine::Node*>(moneyIcon_)})
        if (child) child->setVisible(show);
}

// Sets index_, which both click handlers use to find the entry; until then it is -1 and they do
// nothing. A null good leaves the placeholder picture and frame but still sets count, name and
// price.
void ShangDianCell::fill(int32_t index, const std::shared_ptr<BaseGood>& good, int32_t count, const std::string& name,
                         const MoneyInfo& price) {
    index_ = index;
    if (iconFrame_) iconFrame_->setTag(index);
    if (buyButton_) buyButton_->setTag(index);
    if (good) {
        // A good without a quality property yields -1 and keeps the frame as it was; quality 0 is
        // a valid frame.
        const int32_t quality = good->getPropertyOr(BaseGood::kQuality, -1);
        if (quality >= 0) storeparts::setFrame(iconFrame_, quality);
        storeparts::switchAnimation(iconAni_, good->getIcon());
    }
    if (countLabel_) {
        countLabel_->setString(std::to_string(count));
        countLabel_->setTextAlignment(storeparts::kAlignRight);
    }
    if (nameLabel_) nameLabel_->setString(name);
    storeparts::switchAnimation(moneyIcon_, price.icon);
    if (priceLabel_) {
        priceLabel_->setString(std::to_string(price.amount));
        priceLabel_->setTextAlignment(storeparts::kAlignCentre);
    }
}

void ShangDianCell::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    TWUILayer::visit(renderer, parentTransform, parentFlags);
    // The button's state is polled on each visit, so letting go restores scale 1 without a release
    // callback. The scales are set after the base class has visited the cell, so a change shows
    // from the next visit on.
    const bool held = buyButton_ && buyButton_->isPressed();
    if (priceLabel_) priceLabel_->setScale(held ? kStorePressedPriceScale : 1.0f);
    if (moneyIcon_) moneyIcon_->setScale(held ? kStorePressedIconScale : 1.0f);
}

void ShangDianCell::onIconClicked() {
    const std::vector<IngotShopInfo>& entries = GoodsManager::instance().getIngotShopInfos();
    if (index_ < 0 || static_cast<size_t>(index_) >= entries.size()) return;
    // Cell, the list's inner container, the list, the store.
    engine::Node* node = getParent() ? getParent()->getParent() : nullptr;
    // The walk up depends on how fillTab nests the cells. If the cell sits elsewhere, the cast
    // yields null and the tap does nothing.
    auto* store = node ? dynamic_cast<GUIstoreLayer*>(node->getParent()) : nullptr;
    if (store) store->showGoodWiki(BaseGood::eBagGUI, entries[static_cast<size_t>(index_)].good, kPlaceWide);
}

void ShangDianCell::onBuyClicked() {
    const std::vector<IngotShopInfo>& entries = GoodsManager::instance().getIngotShopInfos();
    if (index_ < 0 || static_cast<size_t>(index_) >= entries.size()) return;
    // The entry carries out the purchase itself; the cell adds no check of the balance here.
    entries[static_cast<size_t>(index_)].buyWithMoney();
}

// ---- the store ----

GUIstoreLayer::GUIstoreLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) { swallowTouches_ = true; }

GUIstoreLayer::~GUIstoreLayer() = default;

GUIstoreLayer* GUIstoreLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIstoreLayer>([](GUIstoreLayer* s) { return s->init(); }, mode);
}

// Answers null for an unknown tab, and for tab 2 outside pack mode 1, so callers have to check the
// result.
AniUIButton* GUIstoreLayer::getTabButton(int tab) const {
    switch (tab) {
        case 0: return libaoTabButton_;
        case 1: return shangDianTabButton_;
        case 2: return chongzhiTabButton_;
        default: return nullptr;
    }
}

void GUIstoreLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    setTag(kTag);
    // The children are built on the first entry and kept; a later entry repeats just the steps
    // above.
    if (!firstEnter()) return;
    const FormID form(kForm);
    createAniButton(form, kFrame, this, {.swallow = true, .pressFeedback = true});
    closeButton_ = createAniButton(form, kClose, this, {.touchEnabled = true, .pressFeedback = true});
    if (closeButton_) {
        closeButton_->createTouchListener(false, false, false, 0);
        closeButton_->setSwallowTouches(false);
        closeButton_->setClickCallback([this](engine::Ref*) { storeparts::close(this); });
    }
    // Read before the tabs are made, since it decides both the opening tab and whether tab 2 gets
    // a button.
    packMode_ = GameManager::instance().getPackMode();
    // Without the ingot packs' tab the store opens on the gift packs.
    curTab_ = packMode_ == 1 ? 2 : 0;
    libaoTabButton_ = createAniButton(form, kPackTab, this, {.touchEnabled = true, .swallow = true});
    shangDianTabButton_ = createAniButton(form, kShopTab, this, {.touchEnabled = true, .swallow = true});
    if (packMode_ == 1)
        chongzhiTabButton_ =
            createAniButton(FormID(kTabForm), kIngotTab, this, {.touchEnabled = true, .swallow = true});
    for (int tab = 0; tab < 3; ++tab)
        if (AniUIButton* button = getTabButton(tab)) {
            // Tabs show their state by frame, see showTabFrames, so the press effect is switched
            // off. The callback captures tab by value, as the loop variable is gone when the click
            // comes.
            button->pressFeedback_ = false;
            button->setClickCallback([this, tab](engine::Ref*) { switchTab(tab); });
        }
    initScrollView();
    // Needs the list from initScrollView; without one fillTab returns at once and the screen stays
    // without cells.
    fillTab(curTab_);
    showTabFrames();
}

void GUIstoreLayer::onExit() {
    TWUILayer::onExit();
    // These are plain pointers that own nothing: clearing them drops the references and does not
    // remove the cells from the list.
    libaoCells_.clear();
    shangDianCells_.clear();
    chongzhiCells_.clear();
}

void GUIstoreLayer::initScrollView() {
    const FormID list(kListForm);
    scrollView_ = createFormList(list, kListArea, this, ListAxis::kVertical, ListTouches::kSwallowed);
    if (!scrollView_) return;
}

void GUIstoreLayer::showTabFrames() {
    // Frame 0 marks the current tab and frame 1 the others: with curTab_ 1 the three tabs get 1,
    // 0, 1.
    for (int tab = 0; tab < 3; ++tab) storeparts::setFrame(getTabButton(tab), tab == curTab_ ? 0 : 1);
}

void GUIstoreLayer::switchTab(int tab) {
    if (tab == curTab_ || tab < 0 || tab > 2) return;
    // Guards calls from code, as no button leads here in this case. It has to come before curTab_
    // changes, or no tab would be marked as current.
    if (tab == 2 && !chongzhiTabButton_) return;
    curTab_ = tab;
    showTabFrames();
    // curTab_ and the frames change at once, the cells later, so until the step runs the list
    // still shows the old tab. The weak handle makes the step do nothing if the store is gone by
    // then.
    engine::WeakRef<GUIstoreLayer> self(this);
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([self, tab] {
        GUIstoreLayer* store = self.get();
        if (!store || !store->scrollView_) return;
        store->scrollView_->removeAllChildrenWithCleanup(true);
        // The pointers must go together with the cells just removed: fillTab appends to these
        // vectors and then indexes them from 0, so stale entries would be filled in place of the
        // new cells.
        store->libaoCells_.clear();
        store->shangDianCells_.clear();
        store->chongzhiCells_.clear();
        store->fillTab(tab);
    });
}

// Expects an empty list and empty cell vectors. It first makes and places the cells, then sizes
// the list, and last writes the records into the cells.
void GUIstoreLayer::fillTab(int tab) {
    if (!scrollView_) return;
    GoodsManager& goods = GoodsManager::instance();
    const size_t n = tab == 0 ? goods.getRechargeShopInfos().size()
                   : tab == 1 ? goods.getIngotShopInfos().size()
                              : goods.getIngotPays().size();
    // The grid is measured from sample elements of the list form: s is the list area, c the first
    // cell, r its right neighbour and d a cell of the next row. GL y grows upwards, so r.y = 500
    // and d.y = 300 give a rowStep of 200.
    const engine::Vec2 s = storeTopOf(kListForm, kListArea), c = storeTopOf(kListForm, kFirstCell),
                       r = storeTopOf(kListForm, kNextCell), d = storeTopOf(kListForm, kNextRowCell);
    const float columnStep = r.x - c.x, rowStep = r.y - d.y, baseY = std::fabs(c.y - s.y);
    const float cellHeight = getUIElementSize(FormID(kListForm), kFirstCell).height;
    // Fewer than four records still get a grid of two rows, six cells, with the spare ones hidden:
    // 2 records leave 4 hidden. From four on there is one cell per record and the rows are rounded
    // up: 7 records give (7 + 2) / 3 = 3 rows.
    const bool fixedGrid = n < 4;
    const int rows = fixedGrid ? 2 : static_cast<int>((n + 2) / 3);
    const size_t cells = fixedGrid ? 6 : n;

    std::vector<TWUILayer*> made;
    for (size_t i = 0; i < cells; ++i) {
        const int row = static_cast<int>(i / 3), column = static_cast<int>(i % 3);
        TWUILayer* cell = nullptr;
        if (tab == 1) {
            ShangDianCell* shop = ShangDianCell::create(kListForm, kFirstCell, kShopIcon, kShopCount, kShopName,
                                                        kShopBuy, kShopPrice);
            if (shop && i >= n) shop->setShow(false);
            if (shop) shangDianCells_.push_back(shop);
            cell = shop;
        } else {
            PackCell* pack = tab == 0 ? static_cast<PackCell*>(
                                            LibaoCell::create(kForm, kPackCell, kPackIcon, kPackBadge, kPackName))
                                      : ChongzhiCell::create(kForm, kPackCell, kPackIcon, kPackBadge, kPackName);
            if (pack && i >= n) pack->setShow(false);
            if (pack && tab == 0) libaoCells_.push_back(static_cast<LibaoCell*>(pack));
            if (pack && tab == 2) chongzhiCells_.push_back(static_cast<ChongzhiCell*>(pack));
            cell = pack;
        }
        if (!cell) continue;
        // Rows count from the top but y grows upwards, so the row is flipped: of 3 rows, row 0
        // sits 2 steps above baseY and row 2 on it. Index 4 is row 1, column 1.
        cell->setPosition((c.x - s.x) + static_cast<float>(column) * columnStep,
                          baseY + static_cast<float>(rows - 1 - row) * rowStep);
        scrollView_->addChild(cell);
        made.push_back(cell);
    }

    float height = 0;
    // Rounded down after each row, not once at the end: two rows of 200.5 give 200, then 400,
    // where a single rounding would give 401.
    for (int row = 0; row < rows; ++row) height = std::floor(height + rowStep);
    // Adds the gap between the list's top and the first cell, and takes off the gap that would
    // follow the last row. With height 400, a top gap of 20, rowStep 200.5 and cells 180 high this
    // is 400 + 20 - 20.5 = 399.5.
    scrollView_->setInnerContainerSize(
        engine::Size(getUIElementSize(FormID(kListForm), kListArea).width, height + (s.y - c.y) - (rowStep - cellHeight)));
    // Comes after the size is set, because the top position depends on the inner height.
    scrollView_->jumpToTop();
    scrollView_->initScrollBar();

    // made grows together with the tab's own cell vector, so its size also bounds the index into
    // that vector. The hidden spare cells get no record.
    for (size_t i = 0; i < n && i < made.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        if (tab == 0) {
            const RechargeShopInfo& pack = goods.getRechargeShopInfos()[i];
            libaoCells_[i]->fill(index, pack.icon_, pack.badge_, pack.name_);
        } else if (tab == 1) {
            const IngotShopInfo& entry = goods.getIngotShopInfos()[i];
            shangDianCells_[i]->fill(index, entry.good, entry.count, entry.name, entry.price);
        } else {
            const IngotPay& pack = goods.getIngotPays()[i];
            chongzhiCells_[i]->fill(index, pack.icon_, pack.badge_, pack.name_);
        }
    }
}

void GUIstoreLayer::showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                                 posType place) {
    // goodsWiki_ is handed to the shared helper, and getGoodsWiki reads the open pop-up from the
    // same handle. The pop-up's z-order comes from its place in the pop-up form.
    storeparts::showOfferPopup(this, goodsWiki_, type, good, place, true,
                               getUIElementZOrder(FormID(storeparts::kPopupForm), storeparts::kPopupPlace));
}

}  // namespace tw

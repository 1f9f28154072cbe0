/*
 * Shows one gift pack with its picture, name and scrolling list of goods, and sells it for ingots
 * or through the store. The index set beforehand picks the pack from GoodsManager; the first entry
 * builds the widgets from it, and a later entry renews just the back key. Every row's frame
 * carries its index as a tag, and a tap climbs from the row to the pop-up to look the good up
 * afresh. Buying splits on the pack mode: in mode 1 an IngotOffer gets a copy of the goods to
 * grant, otherwise a store payment starts.
 */
#include "game/Screens/store/LiBaoPopUpLayer.h"

#include <cmath>
#include <string>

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
#include "game/Screens/store/StoreParts.h"

namespace tw {

namespace {

using storeparts::placeIn;


engine::Vec2 popupTopOf(int form, int element) { return UIResourceData::instance().getWidgetPosition(form, element); }

}  // namespace

// ---- a good of the pack ----

LibaoGoodsCell::LibaoGoodsCell() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}

LibaoGoodsCell* LibaoGoodsCell::create(int form, int bg, int icon, int name) {
    return engine::createWith<LibaoGoodsCell>([=](LibaoGoodsCell* cell) { return cell->build(form, bg, icon, name); });
}

// The background is the one part a cell cannot do without, as it gives the cell its size. A
// missing frame, icon or name is tolerated, and setShow and fill work with whatever was made.
bool LibaoGoodsCell::build(int form, int bg, int icon, int name) {
    if (!TWUILayer::init()) return false;
    const FormID f(form);
    bgButton_ = storeparts::addCellBackground(this, form, bg, false);
    if (!bgButton_) return false;
    iconFrame_ = createAniButton(f, icon, this, {.touchEnabled = true});
    if (iconFrame_) {
        // The frame is placed before its icon is made, since addPlaceholderIcon centres the icon
        // on the frame's position and size.
        iconFrame_->setPosition(placeIn(form, icon, bg));
        iconFrame_->setClickCallback([this](engine::Ref*) {
            if (!storeparts::listTookTouch(this)) return;
            // Cell, the list's inner container, the list, the pop-up.
            engine::Node* node = getParent() ? getParent()->getParent() : nullptr;
            auto* popup = node ? dynamic_cast<LiBaoPopUpLayer*>(node->getParent()) : nullptr;
            // The pack is looked up at the tap, not captured, so its index and the row's tag are
            // both checked against the current sizes. A hidden filler row has a tag past the end
            // of the goods and opens nothing.
            std::vector<RechargeShopInfo>& packs = GoodsManager::instance().getRechargeShopInfos();
            if (!popup || popup->getPackIndex() < 0 || static_cast<size_t>(popup->getPackIndex()) >= packs.size()) return;
            const auto& goods = packs[static_cast<size_t>(popup->getPackIndex())].heroGoods_;
            const int32_t i = iconFrame_->getTag();
            if (i >= 0 && static_cast<size_t>(i) < goods.size())
                popup->showGoodWiki(BaseGood::eBagGUI, goods[static_cast<size_t>(i)], kPlaceWide);
        });
        iconAni_ = storeparts::addPlaceholderIcon(this, iconFrame_);
    }
    nameLabel_ = createStringButton(f, name, "test", this, storeparts::kWhite, 20, 1);
    if (nameLabel_) {
        nameLabel_->setSwallowTouches(false);
        nameLabel_->setPosition(placeIn(form, name, bg));
    }
    return true;
}

void LibaoGoodsCell::setShow(bool show) {
    for (engine::Node* child : {static_cast<engine::Node*>(bgButton_), static_cast<engine::Node*>(iconFrame_),
                                static_cast<engine::Node*>(iconAni_), static_cast<engine::Node*>(nameLabel_)})
        if (child) child->setVisible(show);
}

// A null good leaves the cell as built. A good without a quality reads as -1 and keeps the frame
// it has.
void LibaoGoodsCell::fill(const std::shared_ptr<BaseGood>& good) {
    if (!good) return;
    const int32_t quality = good->getPropertyOr(BaseGood::kQuality, -1);
    if (quality >= 0) storeparts::setFrame(iconFrame_, quality);
    storeparts::switchAnimation(iconAni_, good->getIcon());
    if (nameLabel_) nameLabel_->setString(good->getName());
}

// ---- the pop-up ----

LiBaoPopUpLayer::LiBaoPopUpLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) { swallowTouches_ = true; }

LiBaoPopUpLayer::~LiBaoPopUpLayer() = default;

LiBaoPopUpLayer* LiBaoPopUpLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<LiBaoPopUpLayer>([](LiBaoPopUpLayer* p) { return p->init(); }, mode);
}

// The pointer leads into GoodsManager's own vector, so use it at once and ask again later instead
// of storing it: a rebuild of that list would leave it dangling. An index outside the list gives
// null; with 3 packs, index 3 is already outside.
const RechargeShopInfo* LiBaoPopUpLayer::pack() const {
    std::vector<RechargeShopInfo>& packs = GoodsManager::instance().getRechargeShopInfos();
    if (packIndex_ < 0 || static_cast<size_t>(packIndex_) >= packs.size()) return nullptr;
    return &packs[static_cast<size_t>(packIndex_)];
}

void LiBaoPopUpLayer::onEnter() {
    TWUILayer::onEnter();
    // The back key is the pop-up's back (close) button.
    setBackKeyEnabled(true);
    setBackKeyCallback([this](engine::Ref*) { storeparts::close(this); });
    // The widgets are built once, from the pack index of the first entry. Changing the index
    // afterwards would alter what buy() sells but not what is on screen.
    if (!firstEnter()) return;
    const FormID form(kForm);
    createAniButton(form, kFrame, this, {.swallow = true, .pressFeedback = true});
    closeButton_ = createAniButton(form, kClose, this, {.touchEnabled = true, .pressFeedback = true});
    if (closeButton_) {
        closeButton_->createTouchListener(false, false, false, 0);
        closeButton_->setSwallowTouches(false);
        closeButton_->setClickCallback([this](engine::Ref*) { storeparts::close(this); });
    }
    // Without a pack the picture keeps the form's own animation, the texts are empty and the list
    // gets no rows.
    const RechargeShopInfo* shown = pack();
    if (AniUIButton* picture = createAniButton(form, kPicture, this, {.loop = true, .pressFeedback = true});
        picture && shown)
        storeparts::switchAnimation(picture, shown->icon_);
    if (StringUIButton* name = createStringButton(form, kName, shown ? shown->name_ : std::string(), this, storeparts::kWhite, 24, 1))
        name->setSwallowTouches(false);
    if (GameManager::instance().getPackMode() == 1) {
        ingotText_ = createStringButton(form, kIngotText, shown ? shown->ingotText_ : std::string(), this, storeparts::kWhite, 20, 1);
        if (ingotText_) ingotText_->setSwallowTouches(false);
    }
    buyButton_ = createAniButton(form, kBuy, this, {.touchEnabled = true, .pressFeedback = true});
    if (buyButton_) buyButton_->setClickCallback([this](engine::Ref*) { buy(); });
    initGoodsList();
    if (scrollView_) scrollView_->jumpToTop();
    // The tags are what a tap reads back as an index into heroGoods_. This has to follow
    // initGoodsList, which fills goodsCells_.
    for (size_t i = 0; i < goodsCells_.size(); ++i)
        if (goodsCells_[i]->getIconFrame()) goodsCells_[i]->getIconFrame()->setTag(static_cast<int>(i));
}

void LiBaoPopUpLayer::onExit() {
    TWUILayer::onExit();
    goodsCells_.clear();
}

void LiBaoPopUpLayer::initGoodsList() {
    const FormID form(kForm);
    scrollView_ = createFormList(form, kList, this, ListAxis::kVertical, ListTouches::kSwallowed);
    if (!scrollView_) return;

    const engine::Vec2 p4 = popupTopOf(kForm, kCell), p5 = popupTopOf(kForm, kNextCell);
    const float w4 = getUIElementSize(form, kCell).width;
    const float half = (getUIElementSize(FormID(kStoreForm), 1).width - getUIElementSize(form, kFrame).width) * 0.5f;
    // The form's two sample cells give the row step, and top is the gap between the list's
    // position and the first cell's.
    const float top = popupTopOf(kForm, kList).y - p4.y, step = p4.y - p5.y;
    const float x = p4.x - w4 - half + 5;
    const RechargeShopInfo* shown = pack();
    const size_t n = shown ? shown->heroGoods_.size() : 0;
    if (n == 0) return;
    const engine::Size list = getUIElementSize(form, kList);
    float height = 0;
    // One or two goods still make three rows, the spare ones hidden. With 2 goods the first has
    // two rows below it and stands at top + 3 + 2 * step.
    const size_t cells = n < 3 ? 3 : n;
    for (size_t i = 0; i < cells; ++i) {
        LibaoGoodsCell* cell = LibaoGoodsCell::create(kForm, kCell, kCellIcon, kCellName);
        if (!cell) continue;
        const float rowsBelow = static_cast<float>(cells - 1 - i);
        cell->setPosition(x, top + 3 + rowsBelow * step);
        if (i < n) cell->fill(shown->heroGoods_[i]);
        else cell->setShow(false);
        goodsCells_.push_back(cell);
        scrollView_->addChild(cell);
        height = std::floor(height + (n < 3 ? step - 5 : step));
    }
    // With a step of 100, five goods give 500 + top - 12, while two goods give three rows of 95,
    // so 285 + top.
    scrollView_->setInnerContainerSize(engine::Size(list.width, n < 3 ? height + top : height + top - 12));
    scrollView_->jumpToTop();
    scrollView_->initScrollBar();
}

void LiBaoPopUpLayer::showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                                   posType place) {
    storeparts::showOfferPopup(this, goodsWiki_, type, good, place, true,
                               getUIElementZOrder(FormID(storeparts::kPopupForm), storeparts::kPopupPlace));
}

void LiBaoPopUpLayer::buy() {
    const RechargeShopInfo* shown = pack();
    if (!shown) return;
    if (GameManager::instance().getPackMode() != 1) {
        buyFromStore();
        return;
    }
    IngotOffer offer;
    offer.price = shown->ingotPrice_;
    offer.payName = PayManager::instance().getRechargeShopName(packIndex_);
    // The goods as they are now: the list may be rebuilt before the store
    // answers.
    const std::vector<std::shared_ptr<BaseGood>> goods = shown->heroGoods_;
    offer.goods = goods;
    offer.grant = [goods] {
        GoodsManager& manager = GoodsManager::instance();
        // The bag gets a clone, so the pack's own goods stay as they were. A nonzero result for
        // one good does not stop the others; it makes the grant report false, and the save is
        // asked for once, after the whole loop.
        bool placed = true;
        // What no bag takes goes to the unlimited storage.
        for (const auto& good : goods)
            if (manager.addGoodToPackage(good->clone(), true) != 0) placed = false;
        GameManager::instance().requestSave();
        return placed;
    };
    lastOutcome_ = offer.buy(this);
}

void LiBaoPopUpLayer::buyFromStore() {
    PayManager& pay = PayManager::instance();
    // A running purchase keeps what it was started with.
    if (pay.isPaying()) return;
    const std::string payPoint = pay.getPayPointNameByIndex(packIndex_);
    // Once the suit's flag is set, its pay point ends in a message and no payment starts.
    if (payPoint == IngotOffer::kSuitPayPoint && pay.getBuyFlag(PayManager::kDianCangFlag)) {
        pay.showPayResult(IngotOffer::kSuitOwnedText);
        return;
    }
    pay.offerClosed();
    pay.startPurchase(payPoint, packIndex_);
}

}  // namespace tw

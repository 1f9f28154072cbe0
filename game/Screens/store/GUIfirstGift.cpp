/*
 * Shows the first-purchase packs, a box for each, and sells them. The screen builds the boxes on
 * its first entry and tags each with its pack's index; that tag later tells GiftBox::buy which
 * flag, pay point and text apply, so it must be set before a press. Outside pack mode 1 buying
 * goes through PayManager, whose purchase reports back through the screen table's firstGiftBought;
 * in mode 1 an IngotOffer carries its own grant and completion steps. Both ways close the screen
 * first and then resume the game's pending action.
 */
#include "game/Screens/store/GUIfirstGift.h"

#include <string>

#include "engine/base/RefPtr.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Screens/store/StoreParts.h"

namespace tw {

namespace {

constexpr int kGiftForm = GUIfirstGift::kForm;
// These orders count among siblings only: the figure's 100 is among the box's children, the
// count's 100 among those of the list's holder.
constexpr int kGiftFigureZ = 100, kGiftCountZ = 100, kGiftCellZ = 1;
enum GiftElement {
    kGiftFirstBox = 3,
    kGiftBox = 4,
    kGiftShine = 6,
    kGiftSetName = 10,
    kGiftFigurePlace = 11,
    kGiftCell = 12,
    kGiftNextCell = 13,
    kGiftGlow5 = 14,
    kGiftGlow4 = 15,
    kGiftSparkle = 16,
    kGiftBuy = 17,
    kGiftClose = 20,
    kGiftList = 21,
    kGiftCount = 24,
};

// Where a box's widget stands in the box: as drawn on the first box.
engine::Vec2 giftInBox(int element) { return getUIElementOffset(FormID(kGiftForm), element, kGiftFirstBox); }

}  // namespace

// ---- a pack's box ----

GiftBox::GiftBox() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}

// The pack is only borrowed during creation; what a later press needs is copied into the
// callbacks.
GiftBox* GiftBox::create(int frame, const PayPackageInfo& pack) {
    return engine::createWith<GiftBox>([&](GiftBox* box) { return box->TWUILayer::init() && box->initItem(frame, pack); });
}

// Only a missing frame makes this fail, since the box takes its size from it. The other widgets
// may be null, so the getters can return null too.
bool GiftBox::initItem(int frame, const PayPackageInfo& pack) {
    const FormID form(kGiftForm);
    AniUIButton* frameButton = createAniButton(form, frame, this, {.swallow = true, .pressFeedback = true});
    if (!frameButton) return false;
    frameButton->setPosition(engine::Vec2::ZERO);
    setContentSize(frameButton->getContentSize());
    // With the anchor at the corner, the position the screen gives the box is that of its frame's
    // lower left corner, and the offsets of giftInBox hold inside it.
    setAnchorPoint(engine::Vec2::ZERO);
    if (AniUIButton* shine = createAniButton(form, kGiftShine, this, {.loop = true, .pressFeedback = true}))
        shine->setPosition(giftInBox(kGiftShine));

    figure_ = AniPlayer::create(storeparts::heroFigure(), engine::Vec2::ZERO);
    if (figure_) {
        const engine::Size place = getUIElementSize(form, kGiftFigurePlace);
        // The offset gives the corner of the figure's place; half its size moves the figure to the
        // middle.
        figure_->setPosition(giftInBox(kGiftFigurePlace) + engine::Vec2(place.width / 2, place.height / 2));
        addChild(figure_, kGiftFigureZ);
    }
    setName_ = createStringButton(form, kGiftSetName, "0", this, storeparts::kWhite, 20, 1);
    if (setName_) setName_->setPosition(giftInBox(kGiftSetName));
    const int32_t role = GameManager::instance().getHeroInfo(GameManager::kRole);
    // Only sets for the hero's role dress the figure. If several match, the last one's name stays
    // on the label; if none does, the label keeps its initial "0" and the figure its own looks.
    for (const EquipmentSetShowInfo& set : pack.sets_) {
        if (set.role != role) continue;
        if (setName_) setName_->setString(set.name);
        if (!figure_) continue;
        for (const auto& good : set.goods) {
            // The glow has a slot of its own, separate from the slot of the part's picture. A
            // property the good lacks counts as 0.
            const int slot = good->getPropertyOr(BaseGood::kGlowSlot, 0);
            figure_->setPartImage(good->getPropertyOr(BaseGood::kPartSlot, 0),
                                  good->getPropertyOr(BaseGood::kPartImage, 0), 0);
            figure_->setPartEffectColor(slot, BaseGood::getQualityColorAlt(good));
            figure_->setPartEffectValue(slot, set.effect);
        }
    }
    initScroll(frame, pack.goods_);
    if (AniUIButton* sparkle = createAniButton(form, kGiftSparkle, this, {.loop = true, .pressFeedback = true}))
        sparkle->setPosition(giftInBox(kGiftSparkle));
    buyButton_ = createAniButton(form, kGiftBuy, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (buyButton_) {
        buyButton_->setPosition(giftInBox(kGiftBuy));
        // The pack is captured by value because the reference points into a local list of the
        // screen's onEnter, which is gone when the button is pressed.
        buyButton_->setClickCallback([this, pack](engine::Ref*) { buy(pack); });
    }
    return true;
}

void GiftBox::showBought(bool bought) {
    // A pack bought is no longer offered: its box shows what it held.
    if (!buyButton_) return;
    // Hiding and disabling go together, so a bought pack's button neither shows nor takes touches.
    buyButton_->setVisible(!bought);
    buyButton_->setTouchEnabled(!bought);
}

// Lays the goods out in a row inside a holder layer, which scrolls with the list. Icon, glow and
// count are added to the holder and not to the cell, so each position starts from the cell's own.
void GiftBox::initScroll(int, const std::vector<std::shared_ptr<BaseGood>>& goods) {
    const FormID form(kGiftForm);
    goodsList_ = createFormList(form, kGiftList, this, ListAxis::kHorizontal, ListTouches::kPassed);
    if (!goodsList_) return;
    // Inside its box, not on the screen.
    goodsList_->setPosition(giftInBox(kGiftList));
    // Buttons react only inside a screen layer.
    TWUILayer* holder = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    goodsList_->addChild(holder);
    // The first cell and its neighbour in the form give the start and the step of the row.
    const FormListCells cells = formListCells(form, kGiftList, kGiftCell, kGiftNextCell);
    for (size_t i = 0; i < goods.size(); ++i) {
        const std::shared_ptr<BaseGood>& good = goods[i];
        AniUIButton* cell = createAniButton(form, kGiftCell, nullptr, {.touchEnabled = true});
        // A cell that can't be made leaves a gap, as places come from the index in the pack. The
        // list of cells then has fewer entries than the pack has goods.
        if (!cell) continue;
        const engine::Vec2 at = cells.at(i);
        cell->setPosition(at);
        holder->addChild(cell, kGiftCellZ);
        cells_.push_back(cell);
        const int32_t quality = good->getPropertyOr(BaseGood::kQuality, 0);
        storeparts::setFrame(cell, quality);
        // A strong reference would close a cycle: the holder keeps the cell, the cell its
        // callback, and the callback the holder.
        engine::WeakRef<TWUILayer> held(holder);
        cell->setClickCallback([held, good](engine::Ref*) {
            if (!storeparts::listTookTouch(held.get())) return;
            TWUIManageLayer* stack = GameManager::instance().getUIManager();
            // The screen is looked up at the time of the tap. Without a stack, or without this
            // screen on it under its tag, the tap does nothing.
            auto* screen = stack ? dynamic_cast<GUIfirstGift*>(stack->getChildByTag(kTagFirstGift)) : nullptr;
            if (screen) screen->showGoodWiki(BaseGood::eBagGUI, good, kPlaceWide);
        });
        const engine::Size size = cell->getContentSize();
        if (AniPlayer* icon = AniPlayer::create(good->getIcon(), at + engine::Vec2(size.width / 2, size.height / 2)))
            holder->addChild(icon, kGiftCellZ + 1);
        // Only qualities 5 and 4 have a glow, each its own element; other goods show just the
        // frame and the icon.
        if (quality == 5 || quality == 4) {
            const int glow = quality == 5 ? kGiftGlow5 : kGiftGlow4;
            if (AniUIButton* light = createAniButton(form, glow, nullptr, {.loop = true, .pressFeedback = true})) {
                light->setPosition(at + getUIElementOffset(form, glow, kGiftCell));
                holder->addChild(light, light->getElementZOrder());
            }
        }
        const int32_t count = good->getPropertyOr(BaseGood::kCount, 0);
        // A single good, or one without a count, gets no number; two or more show it.
        if (count > 1)
            if (StringUIButton* label = createStringButton(form, kGiftCount, std::to_string(count), nullptr, storeparts::kWhite, 20, 2)) {
                label->setPosition(at + getUIElementOffset(form, kGiftCount, kGiftCell));
                holder->addChild(label, kGiftCountZ);
            }
    }
    // The width grows by a step per good: with a first cell at 10, a step of 90 and 4 goods it is
    // 10 + 4 * 90 = 370. The height is the list's own.
    const engine::Size inner(cells.first.x + static_cast<float>(goods.size()) * cells.step.x, getUIElementSize(form, kGiftList).height);
    goodsList_->setInnerContainerSize(inner);
    // Read back from the list and not taken from the computed size, so the holder matches what the
    // list settled on.
    holder->setContentSize(goodsList_->getInnerContainerSize());
}

// The box's tag picks the pack: 0 the small one, 1 the suit. With another tag the press has no
// effect.
void GiftBox::buy(const PayPackageInfo& pack) {
    PayManager& pay = PayManager::instance();
    const int32_t index = getTag();
    if (index != 0 && index != 1) return;
    const bool suit = index == 1;
    // A first-purchase pack is sold once, for ingots too.
    if (GUIfirstGift::isBought(index)) {
        pay.showPayResult(suit ? IngotOffer::kSuitOwnedText : GUIfirstGift::kSmallOwnedText);
        return;
    }
    if (GameManager::instance().getPackMode() != 1) {
        // The purchase flow grants the pack, marks it and closes the screen.
        if (suit) pay.startPurchaseByName(IngotOffer::kSuitPayPoint, GUIfirstGift::kSuitPackName);
        else pay.startPurchase(GUIfirstGift::kSmallPayPoint);
        return;
    }
    IngotOffer offer;
    offer.price = pack.ingotPrice_;
    offer.payName = pack.payName_;
    // Copying the shared pointers keeps the goods alive for the grant, which captures no box and
    // so doesn't depend on this one still being there.
    const std::vector<std::shared_ptr<BaseGood>> goods = pack.goods_;
    offer.goods = goods;
    offer.grant = [goods, index] {
        GameManager& game = GameManager::instance();
        const int32_t action = game.getPendingAction();
        // With a refresh or revive pending, the goods go through addGoodsToBag; otherwise copies
        // of them are added to the packages.
        if (action == storeparts::kRefreshAction || action == storeparts::kReviveAction) game.addGoodsToBag(goods);
        else addCopiesToPackages(goods);
        // The flag is set before the save is requested, so the goods and the mark belong to the
        // same save.
        GUIfirstGift::markBought(index);
        game.requestSave();
        return true;
    };
    offer.completed = [](TWUILayer* screen) {
        if (!screen) return;
        storeparts::close(screen);
        GameManager::instance().resumePendingActionAfterBuy();
    };
    offer.buy(dynamic_cast<TWUILayer*>(getParent()));
}

// ---- the screen ----

GUIfirstGift::GUIfirstGift() : OfferScreen(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUIfirstGift::~GUIfirstGift() = default;

GUIfirstGift* GUIfirstGift::create() {
    return engine::createWith<GUIfirstGift>([](GUIfirstGift* s) { return s->init(); });
}

// An index other than 0 or 1 counts as not bought, so its box keeps the buy button.
bool GUIfirstGift::isBought(int32_t packIndex) {
    if (packIndex != 0 && packIndex != 1) return false;
    return PayManager::instance().getBuyFlag(packIndex == 0 ? PayManager::kShouChongFlag : PayManager::kDianCangFlag);
}

// Expects 0 or 1, as buy ensures: here 0 selects one flag and any other index the second.
void GUIfirstGift::markBought(int32_t packIndex) {
    PayManager& pay = PayManager::instance();
    pay.setBuyFlag(packIndex == 0 ? PayManager::kShouChongFlag : PayManager::kDianCangFlag, true);
    pay.setFirstPurchaseBought(true);
    GameDataManager& data = GameDataManager::instance();
    // The variable is written only if the loaded table reaches that far; the flags above are set
    // regardless.
    if (PayManager::kFirstPurchaseVariable < data.getSystemVariateCount())
        data.setSystemVariateValue(PayManager::kFirstPurchaseVariable, 1);
}

void GUIfirstGift::onEnter() {
    OfferScreen::onEnter();
    setBackKeyEnabled(true);
    setTag(kTagFirstGift);
    // A store purchase of one of its packs closes it.
    screenTable().firstGiftBought.open(this, [this] {
        // Closing can drop the last reference to the screen while this callback still runs, so it
        // holds one until the end.
        engine::RefPtr<GUIfirstGift> self(this);
        storeparts::close(this);
        GameManager::instance().resumePendingActionAfterBuy();
    });
    if (!firstEnter()) return;
    const FormID form(kGiftForm);
    for (int element : {2, 1, 5, 8, 9, 22, 23})
        createAniButton(form, element, this, {.swallow = true, .pressFeedback = true});
    GameManager& game = GameManager::instance();
    // Only an offer opened during a revive moves the revive stage; other pending actions leave it
    // alone.
    if (game.getPendingAction() == storeparts::kReviveAction) game.setReviveOfferStage(storeparts::kReviveOfferOpen);
    closeButton_ =
        createAniButton(form, kGiftClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { closeOffer(); });
    const std::vector<PayPackageInfo> packs = GoodsManager::instance().getPayPackageInfos();
    for (size_t i = 0; i < packs.size(); ++i) {
        // The first pack uses the first box's frame and place, later ones those of kGiftBox.
        const int frame = i == 0 ? kGiftFirstBox : kGiftBox;
        GiftBox* box = GiftBox::create(frame, packs[i]);
        if (!box) continue;
        // The tag is the index in the pack list, not in boxes_, so it stays right even if an
        // earlier box couldn't be made.
        box->setTag(static_cast<int>(i));
        box->showBought(isBought(static_cast<int32_t>(i)));
        box->setPosition(getUIElementPosition(form, frame));
        addChild(box, getUIElementZOrder(form, frame));
        boxes_.push_back(box);
    }
}

void GUIfirstGift::onExit() {
    // Undoes the registration that onEnter makes on each entry, so the callback isn't left
    // pointing at a screen that is off stage.
    screenTable().firstGiftBought.close(this);
    OfferScreen::onExit();
}

void GUIfirstGift::showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                                posType place) {
    // Asked before the popup is shown, because showing it can fill the reference. Touch swallowing
    // is then set just once, for a popup newly made.
    const bool fresh = !openPopup(wikiLayer_);
    showGoodsPopup(this, wikiLayer_, type, good, place, false, false, getUIElementZOrder(FormID(storeparts::kPopupForm), storeparts::kPopupPlace));
    if (fresh && wikiLayer_) wikiLayer_->setTouchSwallow(true);
}

// Leaving without buying resumes the pending action as cancelled, where a purchase resumes it as
// bought.
void GUIfirstGift::closeOffer() {
    storeparts::close(this);
    GameManager::instance().resumePendingActionAfterCancel();
}

}  // namespace tw

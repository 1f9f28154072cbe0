/*
 * Runs one gift screen that sells either the newbie gift or the first top-up gift, as the flag
 * given to create() decides. The first enter builds the buttons and a row of NewbieBox cells from
 * a record of GoodsManager; both gifts share the list, the popup, the close button and buy(). A
 * tapped cell looks the screen up on the stack by its tag and asks it to show the good. Buying
 * goes through PayManager, except that the first top-up gift in pack mode 1 is paid through an
 * IngotOffer.
 */
#include "game/Screens/store/GUInewbieGift.h"

#include <string>

#include "engine/base/RefPtr.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Screens/store/StoreParts.h"

namespace tw {

namespace {


// Element numbers on the forms. The boxes read them on form 58; the list and the two box places
// are also looked up on form 62 when the first top-up gift builds its row, so they must fit both
// forms.
enum NewbieBoxElement { kNewbieBox = 3, kNewbieNextBox = 4, kNewbieName = 5, kNewbieGlow4 = 8, kNewbieList = 9, kNewbieCount = 15 };

}  // namespace

// ---- a good ----

NewbieBox::NewbieBox() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}

NewbieBox* NewbieBox::create(int background, const std::shared_ptr<BaseGood>& good) {
    return engine::createWith<NewbieBox>([&](NewbieBox* box) { return box->initItem(background, good); });
}

// Builds the background first because the box takes its size from it and the other parts are
// placed against it. A null good or a missing background fails the box; a missing icon, frame,
// name or count is just left out.
bool NewbieBox::initItem(int background, const std::shared_ptr<BaseGood>& good) {
    if (!TWUILayer::init() || !good) return false;
    good_ = good;
    const FormID form(kForm);
    background_ = createAniButton(form, background, this, {.touchEnabled = true});
    if (!background_) return false;
    background_->setPosition(engine::Vec2::ZERO);
    setContentSize(background_->getContentSize());
    setAnchorPoint(engine::Vec2::ZERO);
    background_->setClickCallback([this](engine::Ref*) {
        if (!storeparts::listTookTouch(this)) return;
        TWUIManageLayer* stack = GameManager::instance().getUIManager();
        // The screen is looked up at the moment of the tap, so the box holds no pointer to it. The
        // cast gives null if something else carries the tag, and the tap then does nothing.
        auto* screen = stack ? dynamic_cast<GUInewbieGift*>(stack->getChildByTag(kTagNewbieGift)) : nullptr;
        if (screen) screen->showGoodWiki(BaseGood::eBagGUI, good_, kPlaceWide);
    });
    // Centres the icon: on a background of 80 by 60 it sits at (40, 30), one z step above the
    // background.
    const engine::Size size = background_->getContentSize();
    if (AniPlayer* icon = AniPlayer::create(good->getIcon(), engine::Vec2(size.width / 2, size.height / 2)))
        addChild(icon, background_->getLocalZOrder() + 1);
    const int32_t quality = good->getPropertyOr(BaseGood::kQuality, 0);
    storeparts::setFrame(background_, quality);
    // Quality 4 glows; the others get the list's own frame.
    const int frame = quality == 4 ? kNewbieGlow4 : kNewbieList;
    frame_ = createAniButton(form, frame, this, {.loop = true, .pressFeedback = true});
    if (frame_) frame_->setPosition(storeparts::placeIn(kForm, frame, background));
    if (StringUIButton* name =
            createStringButton(form, kNewbieName, good->getName(), this, good->getQualityColor(), 20, storeparts::kAlignCentre))
        name->setPosition(storeparts::placeIn(kForm, kNewbieName, background));
    // A good without a count reads as 0 and, like a count of 1, gets no label; 2 is the first
    // number shown.
    const int32_t count = good->getPropertyOr(BaseGood::kCount, 0);
    if (count > 1) {
        countLabel_ = createStringButton(form, kNewbieCount, std::to_string(count), this, storeparts::kWhite, 20, storeparts::kAlignRight);
        if (countLabel_) countLabel_->setPosition(storeparts::placeIn(kForm, kNewbieCount, background));
    }
    return true;
}

// ---- the screen ----

GUInewbieGift::GUInewbieGift() : OfferScreen(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUInewbieGift::~GUInewbieGift() = default;

GUInewbieGift* GUInewbieGift::create(bool firstTopUp) {
    GUInewbieGift* gift = engine::createWith<GUInewbieGift>([](GUInewbieGift* g) { return g->init(); });
    // Set after init() but before the screen enters, which is when onEnter() reads it to choose
    // the gift. Setting it later would leave the newbie layout with the other gift's buy and close
    // behaviour.
    if (gift) gift->isShouChong_ = firstTopUp;
    return gift;
}

void GUInewbieGift::onEnter() {
    OfferScreen::onEnter();
    setBackKeyEnabled(true);
    setTag(kTagNewbieGift);
    // A screen can enter more than once. The back key and tag are set each time, but the children
    // are built on the first enter alone, or they would be added twice.
    if (!firstEnter()) return;
    if (isShouChong_) initShouChong2();
    else initNewbie();
}

void GUInewbieGift::initNewbie() {
    const NewbieGiftInfo record = GoodsManager::instance().getNewbieGiftInfo();
    const FormID form(kNewbieForm);
    createAniButton(form, 1, this, {.swallow = true, .pressFeedback = true});
    createAniButton(form, 14, this, {.swallow = true, .pressFeedback = true});
    createAniButton(form, 11, this, {.loop = true, .pressFeedback = true});
    createStringButton(form, 10, record.description_, this, storeparts::kWhite, 20, storeparts::kAlignCentre);
    closeButton_ = createAniButton(form, 13, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { closeOffer(); });
    buyButton_ = createAniButton(form, 12, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (buyButton_) buyButton_->setClickCallback([this](engine::Ref*) { buy(); });
    initGoodsList(kNewbieForm, record.goods_);
}

void GUInewbieGift::initShouChong2() {
    const std::vector<PayPackageInfo> packs = GoodsManager::instance().getPayPackageInfos();
    // Index 1 is the second pack, so at least two must exist before it is read. The copy is kept
    // because buyFirstTopUp() later takes its price, pay name and goods from it, the same record
    // the list shows.
    if (packs.size() > 1) firstTopUp_ = packs[1];
    const FormID form(kFirstTopUpForm);
    createAniButton(form, 1, this, {.swallow = true, .pressFeedback = true});
    createAniButton(form, 10, this, {.loop = true, .pressFeedback = true});
    createStringButton(form, 13, firstTopUp_.description_, this, storeparts::kWhite, 20, storeparts::kAlignLeft);
    GameManager& game = GameManager::instance();
    // Moves the revive offer to its open stage, but only if a revive is what waits on this screen;
    // another pending action leaves the stage alone.
    if (game.getPendingAction() == storeparts::kReviveAction) game.setReviveOfferStage(storeparts::kReviveOfferOpen);
    closeButton_ = createAniButton(form, 2, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { closeOffer(); });
    buyButton_ = createAniButton(form, 11, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (buyButton_) buyButton_->setClickCallback([this](engine::Ref*) { buy(); });
    initGoodsList(kFirstTopUpForm, firstTopUp_.goods_);
}

// Fills the row through a callback that makes one box for a good. boxes_ keeps plain pointers to
// the boxes that could be made, so it may be shorter than the list of goods.
void GUInewbieGift::initGoodsList(int formId, const std::vector<std::shared_ptr<BaseGood>>& goods) {
    scrollView_ = storeparts::addGoodsRow(this, formId, kNewbieList, kNewbieBox, kNewbieNextBox, goods, true,
                                          [this](const std::shared_ptr<BaseGood>& good) -> engine::Node* {
                                              NewbieBox* box = NewbieBox::create(kNewbieBox, good);
                                              if (box) boxes_.push_back(box);
                                              return box;
                                          });
}

void GUInewbieGift::showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                                 posType place) {
    storeparts::showOfferPopup(this, goodsWiki_, type, good, place, false,
                               getUIElementZOrder(FormID(storeparts::kPopupForm), storeparts::kPopupPlace));
}

void GUInewbieGift::closeOffer() {
    // Closing may free the screen.
    const bool offered = isShouChong_;
    storeparts::close(this);
    if (offered) GameManager::instance().resumePendingActionAfterCancel();
}

void GUInewbieGift::buy() {
    if (isShouChong_) buyFirstTopUp();
    else buyNewbie();
}

void GUInewbieGift::buyNewbie() {
    PayManager& pay = PayManager::instance();
    // An owned gift ends here with a message, before a second purchase can start.
    if (pay.getBuyFlag(PayManager::kXinShouFlag)) {
        pay.showPayResult(kNewbieOwnedText);
        return;
    }
    // The store grants it; the screen stays.
    pay.startPurchase(kNewbiePayPoint);
}

void GUInewbieGift::buyFirstTopUp() {
    // A purchase may close the screen before this returns.
    engine::RefPtr<GUInewbieGift> self(this);
    PayManager& pay = PayManager::instance();
    GameManager& game = GameManager::instance();
    // The store path tests in a fixed order: a running payment returns silently, an owned pack
    // shows its message, and only then does the screen close and the purchase start. The first two
    // leave the screen open.
    if (game.getPackMode() != 1) {
        // Nothing of a running purchase changes, and the offer stays.
        if (pay.isPaying()) return;
        if (pay.getBuyFlag(PayManager::kDianCangFlag)) {
            pay.showPayResult(IngotOffer::kSuitOwnedText);
            return;
        }
        storeparts::close(this);
        pay.startPurchaseByName(IngotOffer::kSuitPayPoint, kSuitPackName);
        return;
    }
    IngotOffer offer;
    offer.price = firstTopUp_.ingotPrice_;
    offer.payName = firstTopUp_.payName_;
    const std::vector<std::shared_ptr<BaseGood>> goods = firstTopUp_.goods_;
    offer.goods = goods;
    // The grant holds its own copy of the goods list and does not touch the screen, so it works
    // even if the screen has closed by the time it runs.
    offer.grant = [goods] {
        GameManager& game = GameManager::instance();
        game.addGoodsToBag(goods);
        // The same flag the store path tests above, so a pack paid for with ingots also counts as
        // owned there. It is set before the save is requested.
        PayManager::instance().setBuyFlag(PayManager::kDianCangFlag, true);
        game.requestSave();
        return true;
    };
    offer.completed = storeparts::closeBought;
    // Writes a member after the offer may have closed the screen; the reference held in self keeps
    // that write valid.
    lastOutcome_ = offer.buy(this);
}

}  // namespace tw

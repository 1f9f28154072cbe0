/*
 * Shows the props pack and sells it for ingots, and also defines the cell styles used by both the
 * props and the relic rows. create() copies the record into the screen, and the first enter builds
 * the text, buttons and goods row from that copy. buy() reads the record again and hands price,
 * goods and grant to an IngotOffer, which reports back through lastOutcome_. Closing without
 * buying resumes the pending action as cancelled.
 */
#include "game/Screens/store/GUIpropLayer.h"

#include "engine/base/RefPtr.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Screens/store/StoreParts.h"

namespace tw {

namespace {

constexpr int kPropsPopupZ = 100;

// A goods cell of an offer laid out on `frame` of `form`.
GoodsCellStyle offerCell(int form, int frame, int count, int glow5, int glow4, int tag) {
    GoodsCellStyle s;
    s.form = form;
    s.element = frame;
    s.countRule = GoodsCellStyle::CountRule::kCountFrom2;
    s.countForm = form;
    s.countElement = count;
    s.countAlignment = 2;
    s.countPlace = GoodsCellStyle::CountPlace::kFormOffset;
    s.countZ = 0;
    s.minQuality = 0;
    s.glowRule = GoodsCellStyle::GlowRule::kAtBuild;
    s.glowPlace = GoodsCellStyle::GlowPlace::kFormOffset;
    s.glowForm = form;
    s.glow4Element = glow4;
    s.glow5Element = glow5;
    s.glowReference = frame;
    s.newMark = false;
    s.equippedMark = false;
    // The cell finds its screen as a child of the stack by screenTag, so this tag must equal the
    // one the screen sets in its onEnter().
    s.lookup = GoodsCellStyle::ScreenLookup::kStackChild;
    s.listHitTest = true;
    s.screenTag = tag;
    s.guiType = BaseGood::eBagGUI;
    s.listPlace = kPlaceWide;
    return s;
}

}  // namespace

namespace goodscell {
// The glow of quality 5 comes before that of quality 4: here element 12 is the count, 9 the glow
// of quality 5 and 10 that of quality 4. Swapping the last two would still compile but show the
// wrong glow. Frame 7 is the screen's kFirstBox.
GoodsCellStyle props() { return offerCell(66, 7, 12, 9, 10, kTagProps); }
GoodsCellStyle relic() { return offerCell(64, 11, 16, 13, 14, kTagRelic); }
}  // namespace goodscell

PropBox* PropBox::create(std::shared_ptr<BaseGood> good) {
    GoodsCellSource source;
    source.good = std::move(good);
    return make<PropBox>(goodscell::props(), source);
}

GUIpropLayer::GUIpropLayer() : OfferScreen(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUIpropLayer::~GUIpropLayer() = default;

// The fields are filled after init() and before the screen enters. onEnter() reads the text and
// goods from them, so nothing in init() may depend on the record.
GUIpropLayer* GUIpropLayer::create(const PropPackageInfo& record) {
    GUIpropLayer* screen = engine::createWith<GUIpropLayer>([](GUIpropLayer* s) { return s->init(); });
    if (!screen) return nullptr;
    screen->name_ = record.name_;
    screen->description_ = record.description_;
    screen->payName_ = record.payName_;
    screen->payPrice_ = record.yuan_;
    screen->price_ = record.price_;
    screen->goods_ = record.goods_;
    return screen;
}

void GUIpropLayer::onEnter() {
    OfferScreen::onEnter();
    setBackKeyEnabled(true);
    setTag(kTagProps);
    // Later enters stop here; otherwise the buttons and the goods row would be built a second
    // time.
    if (!firstEnter()) return;
    const FormID form(kForm);
    for (int element : {1, 2, 16, 4, 5}) createAniButton(form, element, this, {.swallow = true, .pressFeedback = true});
    createAniButton(form, 6, this, {.swallow = true, .loop = true, .pressFeedback = true});
    createStringButton(form, kText, description_, this, storeparts::kYellow, 25, 1);
    buyButton_ = createAniButton(form, kBuy, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (buyButton_) buyButton_->setClickCallback([this](engine::Ref*) { buy(); });
    GameManager& game = GameManager::instance();
    // Marks the revive offer as open when a revive is the action waiting on this screen.
    if (game.getPendingAction() == storeparts::kReviveAction) game.setReviveOfferStage(storeparts::kReviveOfferOpen);
    closeButton_ = createAniButton(form, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { closeOffer(); });
    initGoodsList(goods_);
}

// Builds the row cell by cell and remembers each box that could be made; a failed one is passed on
// as null and not stored.
void GUIpropLayer::initGoodsList(const std::vector<std::shared_ptr<BaseGood>>& goods) {
    storeparts::addGoodsRow(this, kForm, kList, kFirstBox, kNextBox, goods, false,
                            [this](const std::shared_ptr<BaseGood>& good) -> engine::Node* {
                                PropBox* box = PropBox::create(good);
                                if (box) boxes_.push_back(box);
                                return box;
                            });
}

void GUIpropLayer::showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                                posType place) {
    storeparts::showOfferPopup(this, goodsWiki_, type, good, place, false, kPropsPopupZ);
}

// Uses no member after the close, since that may free the screen; the pending action is reached
// through the GameManager instance instead.
void GUIpropLayer::closeOffer() {
    storeparts::close(this);
    GameManager::instance().resumePendingActionAfterCancel();
}

void GUIpropLayer::buy() {
    // A purchase may close the screen before this returns.
    engine::RefPtr<GUIpropLayer> self(this);
    // The record as the tables give it now.
    const PropPackageInfo record = GoodsManager::instance().getPropPackageInfo();
    IngotOffer offer;
    offer.price = record.price_;
    offer.payName = record.payName_;
    offer.shortageMessage = false;
    const std::vector<std::shared_ptr<BaseGood>> goods = record.goods_;
    offer.goods = goods;
    // Captures the goods by value, so the grant needs neither the screen nor the local record.
    // Goods are added before the save is requested, so that the save can include them.
    offer.grant = [goods] {
        addCopiesToPackages(goods);
        GameManager::instance().requestSave();
        return true;
    };
    offer.completed = storeparts::closeBought;
    // The outcome is stored after the purchase has possibly closed the screen, which is why self
    // must live until the end of the method.
    lastOutcome_ = offer.buy(this);
}

}  // namespace tw

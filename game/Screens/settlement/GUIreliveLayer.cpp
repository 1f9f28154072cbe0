/*
 * Builds the revive offer and carries out its two outcomes, paying or giving up. The price lives
 * in a file-level integer that onEnter raises by a step before showing it, so the buttons, the
 * label and a later purchase callback all work from one number. Paying runs completeRevive, either
 * at once or from the pay manager's success callback when ingots were short. Both outcomes pop the
 * box and close the offer in the game manager, and that stage is what tells a late purchase
 * whether a revive is still wanted.
 */
#include "game/Screens/settlement/GUIreliveLayer.h"

#include <string>

#include "engine/base/WeakRef.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Pay/PayManager.h"

namespace tw {

namespace {

constexpr int kReviveWhite = 0xffffff;
constexpr int kReviveCentred = 1, kReviveRight = 2;
constexpr int32_t kIngotKind = 1;
// The game manager's revive states and the pending pay action of a revive.
constexpr int32_t kOfferOpen = 2, kNoOffer = 0;
constexpr int32_t kReviveAction = 2;

// Process-wide, not saved; a plain integer (no destructor to run at exit).
int32_t relivePrice = 0;

int32_t configValue(int column) {
    return GameDataManager::instance().getIntData(tables::kConfig, tables::config::kRow, column);
}

// Accepts null, because a purchase can succeed after the box is gone. A box on a screen stack must
// leave through the stack's own removal; under another parent it is simply detached.
void popBox(GUIreliveLayer* box) {
    if (!box) return;
    if (auto* stack = dynamic_cast<TWUIManageLayer*>(box->getParent()))
        stack->removeUILayer(box);
    else
        box->removeFromParent();
}

// The pending action is cleared only when it is the revive's own, so an action set by something
// else survives.
void endOffer() {
    GameManager& game = GameManager::instance();
    game.setReviveOfferStage(kNoOffer);
    if (game.getPendingAction() == kReviveAction) game.setPendingAction(0);
}

// Pays the price, gives the bonus goods and revives the hero; the box goes
// when it is still there.
void completeRevive(GUIreliveLayer* box, const std::vector<std::shared_ptr<BaseGood>>& goods, int32_t price) {
    // The caller has already checked that the hero holds enough ingots; nothing is checked here.
    GameManager& game = GameManager::instance();
    MoneyInfo cost;
    cost.kind = kIngotKind;
    cost.amount = price;
    game.spendMoney(cost);
    // A slot whose good could not be made holds null and gives nothing.
    for (const std::shared_ptr<BaseGood>& good : goods)
        if (good) GoodsManager::instance().addGoodToPackage(good, true);
    game.reliveHero();
    // Popping may destroy the box, and from onRelive the goods list is the box's own member.
    // Neither may be read after this line.
    popBox(box);
    endOffer();
}

}  // namespace

const std::vector<int>& GUIreliveLayer::usedElements() {
    static const std::vector<int> elements = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    return elements;
}

GUIreliveLayer::GUIreliveLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) { swallowTouches_ = true; }

GUIreliveLayer::~GUIreliveLayer() = default;

GUIreliveLayer* GUIreliveLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIreliveLayer>([](GUIreliveLayer* box) { return box->init(); }, mode);
}

// Stores one step less than the first price, because onEnter adds a step before it shows the box.
// With a first price of 10 and a step of 5 this stores 5; the first box then shows 10 and the
// second 15.
void GUIreliveLayer::resetRelivePrice() {
    relivePrice = configValue(tables::config::kRevivePrice) - configValue(tables::config::kRevivePriceStep);
}

int32_t GUIreliveLayer::getRelivePrice() { return relivePrice; }

void GUIreliveLayer::onEnter() {
    TWUILayer::onEnter();
    setTag(kTag);
    // The back key refuses the offer, as 回城 does: the only other way out.
    setBackKeyEnabled(true);
    setBackKeyCallback([this](engine::Ref*) { onGiveUp(); });
    // Entering again must not build a second set of widgets or raise the price once more.
    if (!firstEnter()) return;
    const FormID form(kForm);
    createAniButton(form, kBackground, this, {.pressFeedback = true});
    createStringButton(form, kTitle, GameDataManager::instance().getConfigString(116), this, kReviveWhite, 28, kReviveCentred);
    createStringButton(form, kNote, GameDataManager::instance().getConfigString(129), this, kReviveWhite, 24, kReviveCentred);

    bonusGoods_.clear();
    for (int k = 0; k < 3; ++k) {
        createAniButton(form, kFirstGoodFrame + k, this, {.pressFeedback = true});
        // A missing or short pair gives a null good. It is still stored, so the list keeps three
        // slots in element order, but the slot shows just its frame.
        const std::vector<int>* pair = GameDataManager::instance().getPairData(
            tables::kConfig, tables::config::kRow, tables::config::kReviveBonusGood + k);
        std::shared_ptr<BaseGood> good =
            pair && pair->size() >= 2 ? createGoodByType((*pair)[0], (*pair)[1]) : nullptr;
        bonusGoods_.push_back(good);
        if (!good) continue;
        // The good's icon on a second button of the same element, above the frame.
        AniUIButton* icon = AniUIButton::createWithInfo(kForm, kFirstGoodFrame + k, good->getIcon(), false);
        if (icon) {
            icon->setTouchEnabled(false);
            addChild(icon, icon->getElementZOrder() + 1);
        }
        // A currency good carries its own count; for other goods the shown count comes from a
        // config column beside the pair's.
        const int32_t count = GoodsManager::isCurrencyGood(good) ? good->getProperty(BaseGood::kCount)
                                                                  : configValue(tables::config::kReviveBonusCount + k);
        // Made without a parent so that it can be added here two above its element's z order.
        StringUIButton* label =
            createStringButton(form, kFirstGoodCount + k, std::to_string(count), nullptr, kReviveWhite, 24, kReviveRight);
        if (label) addChild(label, label->getElementZOrder() + 2);
    }

    // Raised before the price label is made, so the label and onRelive use the same new price.
    relivePrice += configValue(tables::config::kRevivePriceStep);
    createAniButton(form, kDecoration, this, {.pressFeedback = true});
    GameManager::instance().setReviveOfferStage(kOfferOpen);

    reliveButton_ =
        createAniButton(form, kRelive, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    reliveButton_->setClickCallback([this](engine::Ref*) { onRelive(); });
    createNumberLabel(form, kPrice, std::to_string(relivePrice), this, kReviveWhite, kReviveCentred);
    giveUpButton_ =
        createAniButton(form, kGiveUp, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    giveUpButton_->setClickCallback([this](engine::Ref*) { onGiveUp(); });
}

// A negative remainder is the shortfall: with a price of 30 and 12 ingots, left is -18 and the
// message is given 18.
void GUIreliveLayer::onRelive() {
    GameManager& game = GameManager::instance();
    const int32_t price = relivePrice;
    const int32_t left = game.getHeroInfo(heroinfo::kIngots) - price;
    if (left >= 0) {
        completeRevive(this, bonusGoods_, price);
        return;
    }
    if (game.getPackMode() == 1) {
        // The ingot pack the message offers completes the revive when it is
        // bought, if the offer is still open and the ingots now suffice.
        engine::WeakRef<GUIreliveLayer> self(this);
        // Copied, because the box and its list may be gone by the time the purchase succeeds. The
        // weak reference then yields null, which popBox accepts.
        std::vector<std::shared_ptr<BaseGood>> goods = bonusGoods_;
        PayManager::instance().setSuccessCallback([self, goods, price] {
            GameManager& g = GameManager::instance();
            // Giving up or an earlier revive has reset the stage, so a late purchase does not
            // revive.
            if (g.getReviveOfferStage() != kOfferOpen) return;
            if (g.getHeroInfo(heroinfo::kIngots) < price) return;  // still short: the bought ingots stay
            completeRevive(self.get(), goods, price);
        });
    }
    game.showMessageBoxByGameInfo(GameInfo::kNotEnoughIngots, -left);
}

void GUIreliveLayer::onGiveUp() {
    GameManager& game = GameManager::instance();
    // Popped first: the box must not outlive the level it belongs to.
    engine::RefPtr<GUIreliveLayer> keep(this);
    // The reference held above keeps this object alive to the end of the method, even if the
    // parent's was the last one.
    popBox(this);
    endOffer();
    game.requestPowerUpLayer();
    game.backToMainCity();
}

}  // namespace tw

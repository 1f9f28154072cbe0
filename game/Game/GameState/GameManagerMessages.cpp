// The game manager's message boxes, pop-ups, purchase offers and the fight
// value's change (all on the box layer of the running game scene), the
// pay packages it offers and the pending actions that resume after them,
// and what the purchase flow sees of the game.

#include <cstdlib>

#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "engine/2d/Scene.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Pay/PayGame.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Wiki/GameInfoManager.h"
#include "game/Game/Wiki/PopupLayer.h"
#include "game/Game/Wiki/WikiMarkup.h"

namespace tw {

namespace {

// The layer order for purchase offers on the box layer; kFightChangeZ is derived from it, so
// raising this one keeps the fight value's change on top.
constexpr int kOfferZ = 1000;
// The fight value's change rises over every box and screen: the box an
// action opens with it (the goods an experience pack gave) hid it.
constexpr int kFightChangeZ = kOfferZ + 1;
// The offer's buy button in the box buttons' form.
constexpr int kOfferButton = 10;
const engine::Size kTipSize(400, 200);
const engine::Size kOfferSize(400, 250);
// The height a listed row of goods adds to a message box.
constexpr float kGoodsRowHeight = 130;

// showMessageBoxByGameInfo asks this first, so a code listed here ends as a tip that closes by
// itself and never reaches the purchase offers.
bool isTimedMessage(GameInfo::info code) {
    switch (static_cast<int32_t>(code)) {
        case 5: case 7: case 8: case 14: case 19: case 20: case 21:
        case 23: case 24: case 25: case 26: case 27: case 28:
        case 30: case 33:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Fills offer only when it returns true; otherwise the caller's value is left untouched. The
// amount matters for ingots alone, where it is the number missing and picks the smallest pack
// whose limit covers it: 20 gives the discount pack, 21 and 50 the 5 yuan pack, 51 the 10 yuan
// pack, 200 the 20 yuan pack and 201 the 30 yuan pack.
bool GameManager::purchaseOfferFor(GameInfo::info code, int32_t amount, PurchaseOffer& offer) {
    static const PurchaseOffer kExperiencePill{"是否购买2元经验丹？", "JingYanDan", "购买经验丹"};
    static const PurchaseOffer kPack5{"是否购买5元经验礼包？", "ChaoZhiLiBao", "5元经验礼包计费点"};
    static const PurchaseOffer kDiscount{"是否购买2元优惠礼包？", "YouHuiLiBao", "优惠礼包"};
    static const PurchaseOffer kPack10{"是否购买10元经验礼包？", "HaoHuaLiBao", "10元经验礼包计费点"};
    static const PurchaseOffer kPack20{"是否购买20元经验礼包？", "DianCangLiBao", "20元经验礼包计费点"};
    static const PurchaseOffer kPack30{"是否购买30元经验礼包？", "ZhiZunLiBao", "30元经验礼包计费点"};
    switch (code) {
        case GameInfo::kLevelTooLow: offer = kExperiencePill; return true;
        case GameInfo::kNotEnoughCopper: offer = kPack5; return true;
        case GameInfo::kNotEnoughIngots:
            // Without a known shortage there is no pack to choose, so the box appears with its
            // text and no offer line.
            if (amount <= 0) return false;
            offer = amount <= 20 ? kDiscount : amount <= 50 ? kPack5 : amount <= 100 ? kPack10
                                            : amount <= 200 ? kPack20 : kPack30;
            return true;
        default:
            return false;
    }
}

void GameManager::showMessageBoxByGameInfo(GameInfo::info code, int32_t amount) {
    const std::string text = GameInfoManager::instance().makePropertyKindText(code);
    if (isTimedMessage(code)) {
        showReminderBox(0, text, nullptr, kTipSize);
        return;
    }
    // Beyond the timed tips only the three shortages show anything; any other code is dropped here
    // without a message.
    if (code != GameInfo::kLevelTooLow && code != GameInfo::kNotEnoughCopper && code != GameInfo::kNotEnoughIngots)
        return;
    // This mode returns before the offer box further down, so that box appears only in the other
    // pack modes.
    if (offers_.packMode_ == 1) {
        // Ingot packs: shortages are paid through the store's own screens.
        PayManager& pay = PayManager::instance();
        if (code == GameInfo::kLevelTooLow) {
            pay.showPayResult("经验不足");
        } else if (code == GameInfo::kNotEnoughCopper) {
            if (TWUIManageLayer* stack = getUIManager()) screen::push(stack, screen::propsPack());
        } else if (GoodsManager::instance().getIngotPays().size() < 4) {
            // The fourth ingot pack is the one sold for missing ingots.
            pay.showPayResult("无效的计费信息");
        } else if (!pay.isPaying()) {
            // Index 3 is the fourth pack counted from zero, which the size test above guarantees
            // to exist. While a payment is running the request is dropped.
            pay.startPurchase(pay.getPayPointNameByIndex(3), 3);
        }
        return;
    }
    // The button's callback captures this by value, because the box is still open long after this
    // method has returned.
    PurchaseOffer offer;
    const bool offered = purchaseOfferFor(code, amount, offer);
    const std::string markup =
        offered ? text + makeWikiText(offer.line, 25, kWikiYellow, true, kWikiCentred, false) : text;
    GUIreminderLayer::ReminderUIbuttonInfo buy;
    buy.formId = GUIreminderLayer::kButtonForm;
    buy.elementId = kOfferButton;
    // With nothing to offer the button only closes the box.
    if (offered) buy.callback = [offer] { GameManager::instance().startOfferPurchase(offer.payPoint, offer.packName); };
    GUIreminderLayer* box = GUIreminderLayer::createWithButtons(markup, {buy}, kOfferSize, kBoxImage);
    if (!box) return;
    box->addExitButton();
    // The layer takes ownership of the box. With no box layer set, the box is not shown.
    if (engine::Node* boxes = getBoxLayer()) boxes->addChild(box, kOfferZ);
}

void GameManager::startOfferPurchase(const std::string& payPoint, const std::string& packName) {
    PayManager& pay = PayManager::instance();
    // Tested before offerClosed, so that a payment in progress keeps the callbacks it still needs.
    if (pay.isPaying()) return;
    // The offer box registers no callbacks: any left are another offer's.
    pay.offerClosed();
    pay.startPurchaseByName(payPoint, packName);
}

// ---- pay packages and pending actions ----

bool GameManager::showPayPackageLayer(int32_t kind, int32_t pendingAction) {
    // Kinds above 6 count as dealt with although nothing opens, and the pending action is left
    // alone. False means that no offer was made, either for a negative kind or because the pack
    // was already bought.
    if (kind > 6) return true;
    if (kind < 0) return false;
    const PayManager& pay = PayManager::instance();
    bool hidden = false;
    // Kind 0 disappears only when both flags are set, kind 1 with one of them. Kinds 2 to 4 map to
    // consecutive flags, so kind 3 reads kFirstRelicFlag + 1; the order of those flags must follow
    // the kinds. Kinds 5 and 6 can be offered again and again.
    switch (kind) {
        case 0: hidden = pay.getBuyFlag(PayManager::kShouChongFlag) && pay.getBuyFlag(PayManager::kDianCangFlag); break;
        case 1: hidden = pay.getBuyFlag(PayManager::kDianCangFlag); break;
        case 2: case 3: case 4: hidden = pay.getBuyFlag(PayManager::kFirstRelicFlag + kind - 2); break;
        default: break;
    }
    if (hidden) return false;
    // A new offer: what an earlier one left registered must not fire on it.
    PayManager::instance().offerClosed();
    // Recorded before a screen opens, so that whichever way the offer ends, the matching resume
    // method finds what to do.
    offers_.pendingAction_ = pendingAction;
    if (kind == 6) {
        // This screen goes directly on the running scene and not on the screen stack, so it also
        // works where no stack is set.
        TWUILayer* gift = screen::rechargeGift();
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene(); gift && scene)
            scene->addChild(gift, 100);
        return true;
    }
    TWUILayer* offer = nullptr;
    switch (kind) {
        case 0: offer = screen::firstGift(); break;
        case 1: offer = screen::newbieGift(true); break;
        case 5: offer = screen::propsPack(); break;
        // Only kinds 2, 3 and 4 get this far, the relic packs whose flags were tested above.
        default: offer = screen::relicPack(kind); break;
    }
    if (TWUIManageLayer* stack = getUIManager()) screen::push(stack, offer);
    return true;
}

// The action codes are those given to showPayPackageLayer: 1 retries the entry screens, 2 revives
// the hero, 3 opens the store, 4 goes on into the game; 0 means nothing is waiting.
void GameManager::resumePendingActionAfterBuy() {
    const int32_t action = offers_.pendingAction_;
    // Cleared before the action runs, not after: a screen opened by the action may make a new
    // offer with its own pending action, which a later reset would wipe out.
    offers_.pendingAction_ = 0;
    switch (action) {
        case 1: refreshOfferScreens(); break;
        case 2:
            reliveHero();
            // Back to the first stage, so the next death can bring a purchase offer again.
            offers_.reviveOfferStage_ = 0;
            break;
        case 3:
            if (TWUIManageLayer* stack = getUIManager()) screen::push(stack, screen::store());
            break;
        case 4: continueToGame(); break;
        default: break;
    }
}

void GameManager::resumePendingActionAfterCancel() {
    const int32_t action = offers_.pendingAction_;
    // The action is kept pending here, unlike the others: a purchase completed later still revives
    // the hero. Stage 1 makes onHeroDead show the revive screen without another offer in front of
    // it.
    if (action == 2) {
        // The revive is offered again at a later death.
        offers_.reviveOfferStage_ = 1;
        return;
    }
    // For the remaining actions declining leads on exactly as buying does, since the offer only
    // stood in the way of what the player had asked for.
    offers_.pendingAction_ = 0;
    switch (action) {
        case 1: refreshOfferScreens(); break;
        case 3:
            if (TWUIManageLayer* stack = getUIManager()) screen::push(stack, screen::store());
            break;
        case 4: continueToGame(); break;
        default: break;
    }
}

void GameManager::refreshOfferScreens() {
    screen::retryDungeonEntry();
    screen::retryDemonTower();
    screen::retryGodFight();
}

// Existing saves come first, even when the role is fixed. With no saves, a fixed role starts a new
// game in slot 0 at once, and otherwise the player chooses a hero. The 100 is the same marker as
// kNoFixedRole in GameManagerLevel.cpp, so the two must change together.
void GameManager::continueToGame() {
    GameStateManager& states = GameStateManager::instance();
    if (!StorageManager::instance().getGameSaveInfoBeforeRoleSelect().empty()) {
        states.setGameState(GameStateManager::kSaveSlots, false);
    } else if (hero_.fixedHeroRole_ != 100) {
        // The new game is set up before the loading state is entered, because that state works on
        // its data.
        startNewGame(0, hero_.fixedHeroRole_);
        states.setGameState(GameStateManager::kLevelLoading, false);
    } else {
        states.setGameState(GameStateManager::kHeroSelect, false);
    }
}

// ---- what the purchase flow sees ----

namespace {

// Keeps no state: each call asks the game manager anew, so one link can live across scene changes
// and still see the current box layer, screen stack and slot.
class GamePayLink : public PayGame {
public:
    int32_t packMode() const override { return game().getPackMode(); }
    bool isInLevel() const override { return game().getGameMode() == GameManager::kLevelMode; }
    engine::Node* boxLayer() const override { return game().getBoxLayer(); }
    TWUIManageLayer* screenStack() const override { return game().getUIManager(); }
    void addGoodsToBag(const std::vector<std::shared_ptr<BaseGood>>& goods) override { game().addGoodsToBag(goods); }
    int32_t saveFileCount() const override { return game().getSaveFileCount(); }
    void setSaveFileCount(int32_t count) override { game().setSaveFileCount(count); }
    bool commitPurchase(bool slotToo) override {
        // Whatever the mode, a level included: paid goods never wait for
        // the next scene's save.
        const bool saved = StorageManager::instance().savePurchase(slotToo);
        // A save request still waiting is settled only if the slot itself was written. After a
        // purchase saved without the slot, or a failed save, the request stays.
        if (saved && slotToo) game().clearSaveRequest();
        return saved;
    }
    int32_t currentSlot() const override { return game().getHeroInfo(GameManager::kSlot); }
    // Loading replaces the game in memory, so it happens only once an undamaged save with this
    // slot number is found. For a missing or damaged slot the result is false and the current game
    // is untouched.
    bool loadSlotToReceive(int32_t slot) override {
        for (const StorageManager::GameSaveInfo& info : StorageManager::instance().getGameSaveInfoBeforeRoleSelect()) {
            if (info.slot != slot || info.damaged) continue;
            game().loadSavedGame(slot);  // which delivers what the slot is owed
            return true;
        }
        return false;
    }

private:
    static GameManager& game() { return GameManager::instance(); }
};

}  // namespace

std::unique_ptr<PayGame> GameManager::makePayGame() { return std::make_unique<GamePayLink>(); }

// Kinds 0 and 1 are tips that close by themselves, the second created with the larger time value;
// kind 2 has a close button and kind 3 a confirm button. Only kind 3 uses onOk, the others ignore
// it. The pointer returned is not owned by the caller: the box layer holds the box, and it is gone
// once the box closes.
GUIreminderLayer* GameManager::showReminderBox(int32_t kind, const std::string& wikiText,
                                               const std::function<void(engine::Ref*)>& onOk,
                                               const engine::Size& size) {
    GUIreminderLayer* box = nullptr;
    switch (kind) {
        case 0: box = GUIreminderLayer::createTimedTip(wikiText, 1, size, kBoxImage); break;
        case 1: box = GUIreminderLayer::createTimedTip(wikiText, 2, size, kBoxImage); break;
        case 2: box = GUIreminderLayer::createWithCloseButton(wikiText, size, kBoxImage); break;
        case 3: box = GUIreminderLayer::createWithSureButton(wikiText, onOk, size, kBoxImage); break;
        default: return nullptr;
    }
    if (engine::Node* boxes = getBoxLayer(); box && boxes) boxes->addChild(box, kZBox);
    return box;
}

// Accepts a null box, so the result of showReminderBox can be passed on without a test.
void GameManager::showGoodsList(GUIreminderLayer* box, const std::vector<std::shared_ptr<BaseGood>>& goods) {
    if (box && !goods.empty()) box->showGoodsList(goods);
}

// Kinds 0 to 2 hand the text over as wiki markup, and kinds 1 and 2 also pass their own number as
// the last argument. Kind 3 sets its text, position and alignment after creation. Other kinds show
// nothing.
void GameManager::showPopupMessage(int32_t kind, const std::string& text) {
    PopupLayer* popup = nullptr;
    switch (kind) {
        case 0: popup = PopupLayer::createWithWikiAndClose(text, kBoxImage, kTipSize.width, kTipSize.height); break;
        case 1:
        case 2: popup = PopupLayer::createWithWiki(text, kBoxImage, kTipSize.width, kTipSize.height, float(kind)); break;
        case 3:
            popup = PopupLayer::createAutoClose(kBoxImage, kTipSize.width, kTipSize.height, 1);
            popup->setContentText(text, 25, 50, 100);
            popup->setContentAlignment(1);
            break;
        default: return;
    }
    if (engine::Node* boxes = getBoxLayer()) boxes->addChild(popup, kZBox);
}

void GameManager::showConfigTextMessage(int32_t configIndex, const std::vector<std::shared_ptr<BaseGood>>& goods,
                                        const engine::Size& size) {
    const std::string text = makeWikiLF(15) + makeWikiText(GameDataManager::instance().getConfigString(configIndex),
                                                           25, kWikiWhite, true, kWikiCentred, false);
    // A box that lists goods grows by a row of cells and their counts, so
    // that the list stands between the title and the button, and widens so
    // that every good shows without scrolling the row.
    engine::Size boxSize = size;
    // With goods, a box 200 high becomes 330 high, and the width is worked out from the number of
    // goods. An empty list leaves the size given by the caller.
    if (!goods.empty()) {
        boxSize.height += kGoodsRowHeight;
        boxSize.width = GUIreminderLayer::widthForGoods(size.width, goods.size());
    }
    GUIreminderLayer* box = showReminderBox(2, text, nullptr, boxSize);
    showGoodsList(box, goods);
}

void GameManager::showFightChangeNumber(int32_t change) {
    engine::Node* boxes = getBoxLayer();
    // No change means no number, and without a box layer there would be nothing to put it on.
    if (change == 0 || !boxes) return;
    const std::string prefix = GameDataManager::instance().getConfigString(change > 0 ? 1002 : 1003);
    const engine::Color3B colour = change > 0 ? engine::Color3B(252, 255, 0) : engine::Color3B(255, 0, 0);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 middle(win.width / 2, win.height / 2);
    // The magnitude as an unsigned number: the lowest change has no positive int.
    const unsigned long magnitude = change > 0 ? static_cast<unsigned long>(change)
                                               : static_cast<unsigned long>(-static_cast<int64_t>(change));
    engine::Sprite* icon = engine::Sprite::create("zl.png");
    engine::Label* number =
        engine::Label::createWithBMFont("fonts/NumDamage.fnt", prefix + std::to_string(magnitude));
    // Builds a new sequence on each call, because an action object can run on one node only and
    // the icon and number each need their own. The steps last 0.1 + 0.5 + 0.05 + 1 = 1.65 s, the
    // final spawn counting once because its parts run together.
    auto rise = [] {
        return engine::Sequence::create(
            engine::ScaleTo::create(0.1f, 1.2f), engine::DelayTime::create(0.5f), engine::ScaleTo::create(0.05f, 1.0f),
            engine::Spawn::create(engine::FadeOut::create(1), engine::ScaleTo::create(1, 0.01f),
                                  engine::MoveBy::create(1, engine::Vec2(0, 20))));
    };
    // These references keep both nodes valid for the deferred removal, even if the box layer is
    // torn down in the meantime. Either may be null when its image or font can't be loaded.
    engine::RefPtr<engine::Node> heldIcon(icon);
    engine::RefPtr<engine::Node> heldNumber(number);
    // Hides both nodes at once and removes them a little later, so that nothing lingers on screen
    // in between.
    auto done = [heldIcon, heldNumber] {
        if (heldIcon) heldIcon->setVisible(false);
        if (heldNumber) heldNumber->setVisible(false);
        // Not from inside the running action.
        Tools::pushFunctionToEngineThread([heldIcon, heldNumber] {
            if (heldIcon) heldIcon->removeFromParentAndCleanup(true);
            if (heldNumber) heldNumber->removeFromParentAndCleanup(true);
        });
    };
    if (icon) {
        // The icon is anchored at its right edge and the number at its left, and both stand at the
        // middle of the window, so they meet there whatever the number's length.
        icon->setAnchorPoint(engine::Vec2(1, 0));
        icon->setScale(0.8f);
        icon->setCascadeOpacityEnabled(true);
        icon->setColor(colour);
        icon->setPosition(middle);
        boxes->addChild(icon, kFightChangeZ);
        icon->runAction(rise());
    }
    if (number) {
        number->setAnchorPoint(engine::Vec2(0, 0));
        number->setScale(0.8f);
        number->setCascadeOpacityEnabled(true);
        number->setColor(colour);
        number->setPosition(middle);
        boxes->addChild(number, kFightChangeZ);
        // The number's sequence cleans up for both nodes, which works because the icon's animation
        // is equally long.
        number->runAction(engine::Sequence::create(rise(), engine::CallFunc::create(done)));
    } else if (icon) {
        // Reached only without a number, when the icon must clean up for itself. The delay equals
        // the length of rise, 1.65 s; if those times change, this has to follow, or the icon
        // vanishes early or lingers.
        icon->runAction(engine::Sequence::create(engine::DelayTime::create(1.65f), engine::CallFunc::create(done)));
    }
}

// A registered handler replaces the message box entirely: it gets the code and amount, and none of
// the tips or offers appear unless it opens them itself.
void GameManager::showGameInfo(GameInfo::info code, int32_t amount) {
    if (offers_.messageHandler_) {
        offers_.messageHandler_(code, amount);
        return;
    }
    showMessageBoxByGameInfo(code, amount);
}

}  // namespace tw

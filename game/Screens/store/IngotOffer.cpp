#include "game/Screens/store/IngotOffer.h"

#include "engine/base/Console.h"
#include "engine/base/WeakRef.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/PayRecords.h"
#include "game/Game/Pay/PayManager.h"

namespace tw {

namespace {

constexpr int32_t kOfferTextPopup = 3;

bool offerCovered(const MoneyInfo& price) {
    return GameManager::instance().getHeroInfo(GameManager::kIngots) - int64_t(price.amount) >= 0;
}

}  // namespace

bool IngotOffer::complete(TWUILayer* screen) const {
    if (grant && !grant()) {
        engine::log("ingot offer: the goods of %s were not placed; nothing charged", payName.c_str());
        return false;
    }
    GameManager::instance().spendMoney(price);
    if (completed) completed(screen);
    return true;
}

IngotOffer::Outcome IngotOffer::buy(TWUILayer* screen) const {
    PayManager& pay = PayManager::instance();
    GameManager& game = GameManager::instance();
    if (needsIngotPack && pay.getIngotPayIndexByName(payName) < 0) return Outcome::kNoTopUp;
    // Ingots held pay at once, whatever purchase the store is running: only
    // a top-up has to wait for it.
    if (offerCovered(price)) {
        if (complete(screen)) showGainedGoodsMessage(goods);
        return Outcome::kBought;
    }
    if (shortageMessage) game.showPopupMessage(kOfferTextPopup, kShortText);
    if (pay.isPaying()) return Outcome::kBusy;
    const int32_t pack = pay.getIngotPayIndexByName(payName);
    const std::string payPoint = pack < 0 ? std::string() : pay.getPayPointNameByIndex(pack);
    if (payPoint.empty()) {
        if (!shortageMessage) game.showPopupMessage(kOfferTextPopup, kShortText);
        return Outcome::kNoTopUp;
    }
    if (payPoint == kSuitPayPoint) {
        // The suit pack is a pack of its own: the purchase flow grants it.
        if (pay.getBuyFlag(PayManager::kDianCangFlag)) {
            pay.showPayResult(kSuitOwnedText);
            return Outcome::kAlreadyOwned;
        }
        pay.offerClosed();
        pay.startPurchase(payPoint, pack);
        return Outcome::kToppingUp;
    }
    engine::WeakRef<TWUILayer> held(screen);
    IngotOffer offer = *this;
    pay.setSuccessCallback([held, offer] {
        // The bought ingots are the hero's now; the offer waits for a
        // balance that covers it.
        if (!offerCovered(offer.price)) {
            GameManager::instance().showPopupMessage(kOfferTextPopup, kShortText);
            return;
        }
        // A screen closed meanwhile hears nothing; its close resumed what
        // waited on it.
        TWUILayer* screen = held.get();
        offer.complete(screen && screen->getParent() ? screen : nullptr);
    });
    pay.startPurchase(payPoint, pack);
    return Outcome::kToppingUp;
}

}  // namespace tw

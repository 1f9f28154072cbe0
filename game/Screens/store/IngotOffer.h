#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Game/Goods/BaseGood.h"

namespace tw {

class TWUILayer;

// The one way an offer priced in ingots is bought (pack mode 1): the gift
// packs of the store, the first top-up gift, the props pack, the
// first-purchase packs and the relic packs.
//
// While a purchase runs nothing happens and nothing is changed. A hero who
// holds the price buys at once. One who does not is offered the ingot pack
// of the offer's pay name through the store; when that purchase succeeds
// the balance is looked at again and the offer is completed only if it is
// now covered: a small top-up keeps its ingots and leaves the offer open,
// and the balance never goes below 0. The success step holds the screen by
// a weak handle: the goods are granted even when the screen was closed
// before the store answered, and only a screen still there is told.
struct IngotOffer {
    // The ingot price (kind 1).
    MoneyInfo price;
    // The pay name of the ingot pack that tops a shortage up.
    std::string payName;
    // Places the offer's goods and does what else the purchase gives (bought
    // flags, a level); answers whether the goods were placed. The price is
    // spent only after a true answer.
    std::function<bool()> grant;
    // What the gained-goods message lists when the offer is paid at once.
    std::vector<std::shared_ptr<BaseGood>> goods;
    // After a completed purchase, with the screen when it is still on the
    // stage (null when it was closed while the store was asked): pop it,
    // resume what waited on the offer.
    std::function<void(TWUILayer* screen)> completed;
    // "元宝不足" before the top-up is asked for (it is shown in any case when
    // there is no ingot pack to top up with).
    bool shortageMessage = true;
    // Sold only with its ingot pack (the relic packs): without an ingot pack
    // of the pay name nothing happens, even for a hero who holds the price.
    bool needsIngotPack = false;

    enum class Outcome {
        kBusy,       // a purchase runs: nothing done
        kBought,     // paid from the hero's ingots at once
        kToppingUp,  // the ingot pack's purchase has started
        kNoTopUp,    // no ingot pack carries the pay name, and it was needed
        kAlreadyOwned,  // the top-up would be the suit pack, already bought
    };
    // Buys the offer for screen (which may be null).
    Outcome buy(TWUILayer* screen) const;

    // The shortage text.
    static constexpr const char* kShortText = "元宝不足";
    // The pay point that is a pack of its own (the suit pack): bought once
    // and granted by the purchase flow, never a top-up.
    static constexpr const char* kSuitPayPoint = "DianCangTaoZhuangLiBao";
    static constexpr const char* kSuitOwnedText = "20元首充礼包已购买";

private:
    // Grants and charges; false when the goods were not placed (nothing
    // charged).
    bool complete(TWUILayer* screen) const;
};

}  // namespace tw

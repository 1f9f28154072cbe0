#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Node;
}

namespace tw {

class BaseGood;
class TWUIManageLayer;

// What the purchase flow asks of the game that runs it: the pack mode, the
// running scene's box layer and screen stack, the bag, the save-slot count
// and the commit of a purchase. The game manager installs itself for its
// lifetime; the pay code never includes it (it includes the pay code).
class PayGame {
public:
    virtual ~PayGame() = default;

    // 1: packs are priced in ingots and the store sells ingot packs.
    virtual int32_t packMode() const = 0;
    virtual bool isInLevel() const = 0;
    // Null outside a game scene (the purchase boxes then go on the running
    // scene).
    virtual engine::Node* boxLayer() const = 0;
    virtual TWUIManageLayer* screenStack() const = 0;
    virtual void addGoodsToBag(const std::vector<std::shared_ptr<BaseGood>>& goods) = 0;
    // The unlocked save slots ("SaveFileCount").
    virtual int32_t saveFileCount() const = 0;
    virtual void setSaveFileCount(int32_t count) = 0;
    // Everything a purchase changed, committed in one transaction: with
    // slotToo the slot in play (goods, money, hero values, system
    // variables, bought flags) as well as the installation's purchase
    // record and slot count. False, with nothing kept, when the save
    // refused.
    virtual bool commitPurchase(bool slotToo) = 0;
    // The save slot in play (-1 none).
    virtual int32_t currentSlot() const { return -1; }
    // Loads a slot with a saved game so that the purchases still owed to
    // it are delivered; false when the slot has none.
    virtual bool loadSlotToReceive(int32_t /*slot*/) { return false; }

    // Null when none is installed (the purchase flow then grants nothing
    // and says so).
    static PayGame* current();
    static void install(PayGame* game);
};

}  // namespace tw

namespace tw {

// Puts a purchase box (confirmation, wait pop-up, the store's sheet) on the
// game's box layer at z, or on the running scene at z 100 where there is
// no box layer (the save-slot screen). False when there is neither.
bool placePurchaseBox(engine::Node* box, int32_t zOnBoxLayer);

}  // namespace tw

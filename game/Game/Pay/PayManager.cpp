/*
 * Runs one purchase at a time from the confirmation box to the saved grant. startPurchase() has
 * GamePay::pay() bind a Purchase, a snapshot of everything the grant will need, and show the box;
 * its buttons call handToStore() or refuse(). The store's answer or a timeout sets the result, and
 * doPayLogic(), repeated through the engine thread, leads to finish(), which grants and commits. A
 * note travels with each store transaction, so a purchase that was approved but not saved can be
 * rebuilt and delivered later by deliverOpenTransactions().
 */
#include "game/Component/UI/UIConstants.h"
#include "game/Game/Pay/PayManager.h"

#include <set>
#include <utility>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "game/Base/file/FileManager.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/PayRecords.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Pay/PayGame.h"
#include "game/Game/Pay/PendingPurchase.h"
#include "game/Game/Pay/StoreLedger.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Base/tools/ProgressProbe.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Wiki/PopupLayer.h"
#include "game/Game/Wiki/WikiMarkup.h"

namespace tw {

namespace {

constexpr const char* kSlotUnlockPoint = "CunDangJieSuo";
constexpr const char* kSoulLevelUpPoint = "DouHunShengJi";

// Without an installed game the pack mode counts as 0.
int32_t packModeNow() {
    PayGame* game = PayGame::current();
    return game ? game->packMode() : 0;
}

// A bought soul level-up: up to ten levels for the fighter (never beyond
// its maximum level).
void grantSoulLevels(const std::shared_ptr<BaseGood>& good) {
    // A null good, or one that is not a SoulFighter, is passed over.
    if (auto fighter = std::dynamic_pointer_cast<SoulFighter>(good))
        fighter->addLevels(PayManager::kSoulLevelUpLevels);
}

const char* resultName(PayManager::Result r) {
    switch (r) {
        case PayManager::Result::kSuccess: return "success";
        case PayManager::Result::kCancelled: return "cancelled";
        case PayManager::Result::kFailed: return "failed";
        case PayManager::Result::kNone: break;
    }
    return "none";
}

}  // namespace

// ---- the purchase state ----

PayManager::PayManager() = default;
PayManager::~PayManager() = default;

// The order of the tests matters: four names keep their kind in every pack mode, but
// "ShouChongLiBao" is the first small pack only outside mode 1, where it is an ingot pack like any
// other name. An unknown name also ends up as a pack, and the grant then depends on the pack index
// alone.
PayManager::PayPointKind PayManager::kindOf(const std::string& payPoint, int32_t packMode) {
    if (payPoint == kSlotUnlockPoint) return kSlotUnlock;
    if (payPoint == kSoulLevelUpPoint) return kSoulLevelUp;
    if (payPoint == "XinShouLiBao") return kNewbieGift;
    if (payPoint == "DianCangTaoZhuangLiBao") return kFirstSuitPack;
    if (packMode == 1) return kIngotPack;
    if (payPoint == "ShouChongLiBao") return kFirstSmallPack;
    return kRechargePack;
}

void PayManager::setPaying(bool paying) {
    // Only clearing is refused during a purchase; finish() clears the flag itself once the
    // purchase is over.
    if (!paying && purchase_) {
        engine::log("pay: the paying flag stays set while %s runs", purchase_->payPoint.c_str());
        return;
    }
    paying_ = paying;
}

void PayManager::setPayPointName(const std::string& name) {
    if (purchase_) {
        engine::log("pay: pay point %s not taken: %s is being bought", name.c_str(), purchase_->payPoint.c_str());
        return;
    }
    payPointName_ = name;
}

void PayManager::setCurPackageIndex(int32_t index) {
    if (purchase_) {
        engine::log("pay: pack index %d not taken: %s is being bought", index, purchase_->payPoint.c_str());
        return;
    }
    curPackageIndex_ = index;
}

void PayManager::setCurPackageIndexByName(const std::string& payName) {
    const std::vector<RechargeShopInfo>& packs = GoodsManager::instance().getRechargeShopInfos();
    // Runs from the last pack to the first, so of two packs with the same name the later one is
    // chosen. An unknown name leaves the index as it was. Because i is unsigned, it is tested
    // before it is lowered; an empty list gives no round.
    for (size_t i = packs.size(); i-- > 0;) {
        if (packs[i].payName_ == payName) {
            setCurPackageIndex(static_cast<int32_t>(i));
            return;
        }
    }
}

// Unlike setCurPackageIndexByName(), this takes the first pack with the name and changes nothing.
int32_t PayManager::getIngotPayIndexByName(const std::string& payName) const {
    const std::vector<IngotPay>& packs = GoodsManager::instance().getIngotPays();
    for (size_t i = 0; i < packs.size(); ++i)
        if (packs[i].payName_ == payName) return static_cast<int32_t>(i);
    return -1;
}

std::string PayManager::payPointOfPayName(const std::string& payName, int32_t packMode) const {
    // This one name is not looked up in the pay keys: it has a pay point in pack mode 1 and an
    // empty one in the others.
    if (payName == "首充礼包") return packMode == 1 ? "ShouChongLiBao" : std::string();
    return GamePay::instance().getKeyValue("paypoint." + payName);
}

// The pack mode decides which list the index belongs to: index 2 is the third ingot pack in mode 1
// and the third recharge pack otherwise. An index outside that list gives an empty name.
std::string PayManager::getPayPointNameByIndex(int32_t index) const {
    const int32_t mode = packModeNow();
    GoodsManager& goods = GoodsManager::instance();
    std::string payName;
    if (mode == 1) {
        const std::vector<IngotPay>& packs = goods.getIngotPays();
        if (index < 0 || static_cast<size_t>(index) >= packs.size()) return std::string();
        payName = packs[static_cast<size_t>(index)].payName_;
    } else {
        const std::vector<RechargeShopInfo>& packs = goods.getRechargeShopInfos();
        if (index < 0 || static_cast<size_t>(index) >= packs.size()) return std::string();
        payName = packs[static_cast<size_t>(index)].payName_;
    }
    return payPointOfPayName(payName, mode);
}

std::string PayManager::getRechargeShopName(int32_t index) const {
    const std::vector<RechargeShopInfo>& packs = GoodsManager::instance().getRechargeShopInfos();
    if (index < 0 || static_cast<size_t>(index) >= packs.size()) return std::string();
    return packs[static_cast<size_t>(index)].payName_;
}

bool PayManager::getBuyFlag(int index) const {
    // An index out of range reads as not bought, and setBuyFlag() ignores it likewise.
    return index >= 0 && index < kBuyFlagCount && buyFlags_[static_cast<size_t>(index)];
}

void PayManager::setBuyFlag(int index, bool bought) {
    if (index >= 0 && index < kBuyFlagCount) buyFlags_[static_cast<size_t>(index)] = bought;
}

// The callback waits here until bindPurchase() moves it into the purchase, so it has to be set
// before the purchase starts.
void PayManager::setSuccessCallback(std::function<void()> callback) {
    if (purchase_) {
        engine::log("pay: a success callback not taken: %s is being bought", purchase_->payPoint.c_str());
        return;
    }
    successCallback_ = std::move(callback);
}

void PayManager::setCancelCallback(std::function<void()> callback) {
    if (purchase_) {
        engine::log("pay: a cancel callback not taken: %s is being bought", purchase_->payPoint.c_str());
        return;
    }
    cancelCallback_ = std::move(callback);
}

void PayManager::offerClosed() {
    if (purchase_) return;  // the running purchase holds its own
    // Callbacks left behind by a closed offer would otherwise be taken over by the next purchase
    // that is bound.
    successCallback_ = nullptr;
    cancelCallback_ = nullptr;
}

// ---- starting ----

bool PayManager::startPurchase(const std::string& payPoint, std::optional<int32_t> packIndex) {
    // Both are tested because setPaying() can raise the flag without any purchase being bound.
    if (paying_ || purchase_) {
        engine::log("pay: %s not started: a purchase is running", payPoint.c_str());
        return false;
    }
    // Name and index must be set before pay(), since bindPurchase() copies the index and the
    // setters refuse changes from then on. Without packIndex the index chosen earlier is used.
    setPayPointName(payPoint);
    if (packIndex) setCurPackageIndex(*packIndex);
    paying_ = true;
    GamePay::instance().pay(payPoint);
    // If no box could be shown, the purchase is already refused and this call ends it; otherwise
    // it starts the polling. The true below therefore means that the purchase was started, not
    // that anything was bought.
    doPayLogic();
    return true;
}

bool PayManager::startPurchaseByName(const std::string& payPoint, const std::string& payName) {
    // Tested here as well as in startPurchase(), so that a request that will be turned down does
    // not first change the pack index.
    if (paying_ || purchase_) {
        engine::log("pay: %s not started: a purchase is running", payPoint.c_str());
        return false;
    }
    setCurPackageIndexByName(payName);
    return startPurchase(payPoint);
}

bool PayManager::bindPurchase(const std::string& payPoint) {
    if (purchase_) {
        engine::log("pay: %s not started: %s is being bought", payPoint.c_str(), purchase_->payPoint.c_str());
        return false;
    }
    PayGame* game = PayGame::current();
    // The snapshot fixes pack, mode, kind, slot and level state at this moment, so a later change
    // of screen or selection cannot alter what is granted.
    Purchase p;
    p.id = nextPurchaseId_++;
    p.payPoint = payPoint;
    p.packIndex = curPackageIndex_;
    p.packMode = game ? game->packMode() : 0;
    p.kind = kindOf(payPoint, p.packMode);
    p.inLevel = game && game->isInLevel();
    // Takes shared ownership of the fighter until the purchase ends. It stays null when the
    // fighter no longer exists, and grant() then gives nothing.
    if (p.kind == kSoulLevelUp) p.fighter = introduceFighter_.lock();
    p.slot = game ? game->currentSlot() : -1;
    p.onSuccess = std::move(successCallback_);
    p.onCancel = std::move(cancelCallback_);
    // A moved-from std::function may still hold something, so both are emptied explicitly.
    successCallback_ = nullptr;
    cancelCallback_ = nullptr;
    payPointName_ = payPoint;
    paying_ = true;
    engine::log("pay: purchase %llu: pay point %s, pack %d, pack mode %d, kind %d",
                static_cast<unsigned long long>(p.id), payPoint.c_str(), p.packIndex, p.packMode,
                static_cast<int>(p.kind));
    purchase_ = std::move(p);
    progressPoint("pay:bind");
    return true;
}

void PayManager::handToStore() {
    // A second confirmation, or one that comes after the result is known, does nothing.
    if (!purchase_ || purchase_->handedToStore || purchase_->result != Result::kNone) return;
    // From here on refuse() has no effect and pollLater() counts towards the timeout.
    purchase_->handedToStore = true;
    closeWaitPopup();
    engine::Node* popup = GamePay::makeWaitPopup();
    if (placePurchaseBox(popup, GamePay::kWaitZ)) waitPopup_ = popup;
    const GamePay& pay = GamePay::instance();
    const std::string& payPoint = purchase_->payPoint;
    const uint64_t id = purchase_->id;
    std::weak_ptr<int> alive = alive_;
    progressPoint("pay:request");
    SimulatedStore::instance().buy(payPoint, pay.productOf(payPoint), yuanOf(payPoint), pay.isRestorable(payPoint),
                                   noteOf(*purchase_),
                                   [alive, id](SimulatedStore::Answer answer, const std::string& transaction) {
                                       // The token is tested before instance() is called, so an
                                       // answer arriving after the manager has gone does not touch
                                       // it. The id covers the other case, an answer that belongs
                                       // to an earlier purchase.
                                       if (alive.expired()) return;
                                       PayManager::instance().onStoreAnswer(id, answer, transaction);
                                   });
}

// Only records the result. The purchase is ended by the next doPayLogic(), from the polling or
// from startPurchase(), and not inside the button's callback.
void PayManager::refuse() {
    if (!purchase_ || purchase_->result != Result::kNone || purchase_->handedToStore) return;
    purchase_->result = Result::kCancelled;
    engine::log("pay: purchase %llu (%s) refused at its confirmation",
                static_cast<unsigned long long>(purchase_->id), purchase_->payPoint.c_str());
}

void PayManager::onStoreAnswer(uint64_t id, SimulatedStore::Answer answer, const std::string& transaction) {
    // An answer counts only for the purchase that asked for it and only while that one is
    // undecided; after a timeout purchase_ is empty or already carries another id.
    if (!purchase_ || purchase_->id != id || purchase_->result != Result::kNone) {
        // An approval stays open in the store and is delivered at the next
        // start.
        engine::log("pay: a late answer (%s) to purchase %llu, which has ended; ignored",
                    SimulatedStore::answerName(answer), static_cast<unsigned long long>(id));
        return;
    }
    purchase_->transaction = transaction;
    progressPoint("pay:answered");
    switch (answer) {
        case SimulatedStore::Answer::kSuccess: purchase_->result = Result::kSuccess; break;
        case SimulatedStore::Answer::kCancelled: purchase_->result = Result::kCancelled; break;
        case SimulatedStore::Answer::kFailed:
        case SimulatedStore::Answer::kInvalid: purchase_->result = Result::kFailed; break;
    }
    // Ends the purchase at once instead of waiting for the next polling pass.
    doPayLogic();
}

// ---- waiting and ending ----

void PayManager::doPayLogic() {
    // One step of the wait: end a decided purchase, drop one that took too long, or ask for
    // another pass. With no purchase bound the polling stops here.
    if (!purchase_) return;
    if (purchase_->result != Result::kNone) {
        finish();
        return;
    }
    // Time spent at the confirmation box does not count, so the player may leave it open. Each
    // polling pass adds one before this test: with a limit of 3 the third pass after the hand-over
    // drops the purchase.
    if (purchase_->handedToStore && purchase_->framesWaited >= timeoutFrames_) {
        engine::log("pay: purchase %llu (%s) had no answer after %d frames; dropped as failed",
                    static_cast<unsigned long long>(purchase_->id), purchase_->payPoint.c_str(), timeoutFrames_);
        SimulatedStore::instance().abandon();
        purchase_->result = Result::kFailed;
        finish();
        return;
    }
    pollLater();
}

void PayManager::pollLater() {
    // At most one pass is queued at a time. Without this, extra calls of doPayLogic() would queue
    // several passes and make the timeout run faster.
    if (pollPosted_) return;
    pollPosted_ = true;
    std::weak_ptr<int> alive = alive_;
    Tools::pushFunctionToEngineThread([alive] {
        if (alive.expired()) return;
        PayManager& pay = PayManager::instance();
        // Cleared before doPayLogic(), which otherwise could not queue the next pass.
        pay.pollPosted_ = false;
        if (pay.purchase_ && pay.purchase_->handedToStore) ++pay.purchase_->framesWaited;
        pay.doPayLogic();
    });
}

void PayManager::finish() {
    // The purchase is moved out first, so a callback that leads back to doPayLogic() or
    // onStoreAnswer() finds none running and cannot end it twice. paying_ stays set until the end,
    // so startPurchase() refuses calls made from these callbacks.
    Purchase p = std::move(*purchase_);
    purchase_.reset();
    engine::log("pay: purchase %llu (%s): %s", static_cast<unsigned long long>(p.id), p.payPoint.c_str(),
                resultName(p.result));
    if (p.result == Result::kSuccess) {
        // The order is grant, callback, commit, so what the success callback changes can go into
        // the same save. The slot screen is told last, after the commit.
        grant(p);
        if (p.onSuccess) p.onSuccess();
        commitGrant(p);
        if (p.kind == kSlotUnlock) screen::slotsBought();
    } else if (p.result == Result::kCancelled) {
        showPayResult("购买取消");
        if (p.onCancel) p.onCancel();
        // Uses the level state noted at binding, not the present one. Only a cancelled ingot pack
        // brings up the revive screen; a failed one does not.
        if (p.kind == kIngotPack && p.inLevel) {
            if (PayGame* game = PayGame::current(); game && game->screenStack())
                screen::push(game->screenStack(), screen::revive());
        }
    } else {
        showPayResult("无效的计费信息");
        if (p.onCancel) p.onCancel();
    }
    closeWaitPopup();
    paying_ = false;
    // Also drops callbacks that were set while the ones above ran.
    successCallback_ = nullptr;
    cancelCallback_ = nullptr;
}

// The note must hold all that deliverOpenTransactions() needs to rebuild the purchase after a
// restart. A slot unlock belongs to no single save slot and is noted with slot -1.
std::string PayManager::noteOf(const Purchase& p) const {
    PendingPurchase note;
    note.slot = p.kind == kSlotUnlock ? -1 : p.slot;
    note.packIndex = p.packIndex;
    note.packMode = p.packMode;
    note.intoBag = firstGiftFromDungeon_;
    if (p.fighter) {
        if (auto souls = GoodsManager::instance().getPackage(GoodsManager::kSoulPackage)) {
            const int32_t columns = souls->getColumnCount();
            // A pointer cannot outlive the program, so the fighter is noted as its cell, row *
            // columns + column: with 5 columns, row 2 and column 3 give 13. Both loops stop once
            // the cell is found; Vec2 carries the row first.
            for (int32_t r = 0; r < souls->getRowCount() && note.soulCell < 0; ++r)
                for (int32_t c = 0; c < columns && note.soulCell < 0; ++c)
                    if (souls->getGood(engine::Vec2(float(r), float(c))) == p.fighter) note.soulCell = r * columns + c;
        }
    }
    return note.format();
}

void PayManager::commitGrant(const Purchase& p) {
    PayGame* game = PayGame::current();
    StorageManager& storage = StorageManager::instance();
    if (!p.transaction.empty()) {
        // The store's transaction is not finished here but through this callback, handed over
        // before the transaction is recorded. Finishing it before the save succeeded would lose
        // the purchase if the program stopped in between.
        storage.setTransactionsCommitted([](const std::string& id) { SimulatedStore::instance().finishTransaction(id); });
        storage.addGrantedTransaction(p.transaction);
    }
    progressPoint("pay:granted");
    // A slot unlock changes only the installation's data, so it is committed without the slot in
    // play.
    if (game && !game->commitPurchase(p.kind != kSlotUnlock))
        engine::log("pay: purchase %llu (%s) granted but not saved; its transaction stays open and the save is "
                    "tried again", static_cast<unsigned long long>(p.id), p.payPoint.c_str());
    progressPoint("pay:done");
}

void PayManager::deliverOpenTransactions(int32_t slotLoaded) {
    if (purchase_) return;  // the running purchase ends first; the next load delivers
    SimulatedStore& store = SimulatedStore::instance();
    StorageManager& storage = StorageManager::instance();
    for (const StoreLedger::Open& open : store.openTransactions()) {
        // Already granted in this run and only waiting for its save; granting it again would give
        // it twice.
        if (storage.isAwaitingSave(open.id)) continue;
        if (storage.hasTransaction(open.id)) {
            engine::log("pay: transaction %s (%s) is in the save already; only finished", open.id.c_str(),
                        open.payPoint.c_str());
            // The save holds the goods but the store was not told, so only the second half is made
            // up.
            store.finishTransaction(open.id);
            continue;
        }
        PendingPurchase note;
        std::string error;
        if (!PendingPurchase::parse(open.note, note, error)) {
            engine::log("pay: transaction %s (%s) cannot be delivered: %s", open.id.c_str(), open.payPoint.c_str(),
                        error.c_str());
            // A transaction whose note cannot be read stays open and nothing is granted for it.
            continue;
        }
        Purchase p;
        p.id = nextPurchaseId_++;
        p.payPoint = open.payPoint;
        p.packIndex = note.packIndex;
        p.packMode = note.packMode;
        p.kind = kindOf(open.payPoint, note.packMode);
        // Goods go only to the slot that bought them, so a transaction of another slot stays open
        // until that slot is loaded. Unlocks are delivered whichever slot is loaded.
        if (p.kind != kSlotUnlock && note.slot != slotLoaded) continue;
        p.slot = note.slot;
        p.transaction = open.id;
        p.result = Result::kSuccess;
        if (p.kind == kSoulLevelUp && note.soulCell >= 0) {
            // Reverses the numbering of noteOf(): with 5 columns, cell 13 is row 13 / 5 = 2,
            // column 13 % 5 = 3. A package without columns is left out because it would divide by
            // zero.
            if (auto souls = GoodsManager::instance().getPackage(GoodsManager::kSoulPackage); souls && souls->getColumnCount() > 0) {
                const int32_t columns = souls->getColumnCount();
                p.fighter = souls->getGood(engine::Vec2(float(note.soulCell / columns), float(note.soulCell % columns)));
            }
        }
        engine::log("pay: delivering transaction %s (%s), approved before the game could save it", open.id.c_str(),
                    open.payPoint.c_str());
        // grant() reads this member to choose between bag and packages, so it takes the noted
        // value for the length of the call and gets its present one back afterwards.
        const bool bagBefore = firstGiftFromDungeon_;
        firstGiftFromDungeon_ = note.intoBag;
        grant(p);
        firstGiftFromDungeon_ = bagBefore;
        commitGrant(p);
        if (p.kind == kSlotUnlock) screen::slotsBought();
        showPayResult("已补发上次未完成的购买");
    }
}

void PayManager::deliverAtStart() {
    // Unlocks, and what the save holds already.
    deliverOpenTransactions(-1);
    // The slots are gathered before any is loaded, because a delivery can finish transactions of
    // the list being read. The set makes a slot with several open purchases load once, and
    // unlocks, noted with slot -1, stay out.
    std::set<int32_t> slots;
    for (const StoreLedger::Open& open : SimulatedStore::instance().openTransactions()) {
        PendingPurchase note;
        std::string error;
        if (PendingPurchase::parse(open.note, note, error) && note.slot >= 0) slots.insert(note.slot);
    }
    PayGame* game = PayGame::current();
    for (int32_t slot : slots) {
        if (!game || !game->loadSlotToReceive(slot))
            engine::log("pay: slot %d has no saved game; what it is owed waits for its next load", slot);
    }
}

int32_t PayManager::yuanOf(const std::string& payPoint) const {
    const GameDataManager& data = GameDataManager::instance();
    const int32_t mode = packModeNow();
    // The table lists pay names, so each is turned into its pay point under the current pack mode
    // before comparing; the first match gives the price. With no match the result is 0, which adds
    // nothing to the paid total in grant().
    for (int32_t row = 0; row < data.getRowCount(tables::kPayPoint); ++row) {
        std::string name;
        int32_t yuan = 0;
        if (readPayPointRow(row, name, yuan) && payPointOfPayName(name, mode) == payPoint) return yuan;
    }
    return 0;
}

// Gives what the snapshot names and leaves its price in paid. The branches that grant nothing
// return early and so skip the paid total at the end.
void PayManager::grant(const Purchase& p) {
    GoodsManager& goods = GoodsManager::instance();
    GoodsGame* goodsGame = GoodsGame::current();
    PayGame* game = PayGame::current();
    int32_t paid = 0;
    auto logGrant = [&](const std::string& what) {
        engine::log("pay: granted for %s (product %s): %s", p.payPoint.c_str(),
                    GamePay::instance().productOf(p.payPoint).c_str(), what.c_str());
    };
    switch (p.kind) {
        case kRechargePack: {
            std::vector<RechargeShopInfo>& packs = goods.getRechargeShopInfos();
            // The index can come from a stored note as well as from the screen, so it is checked
            // against the present list.
            if (p.packIndex < 0 || static_cast<size_t>(p.packIndex) >= packs.size()) {
                logGrant("nothing: no gift pack " + std::to_string(p.packIndex));
                return;
            }
            const RechargeShopInfo& pack = packs[static_cast<size_t>(p.packIndex)];
            pack.grant(p.packMode);
            paid = pack.yuan_;
            logGrant("gift pack " + std::to_string(p.packIndex) + " " + pack.name_);
            break;
        }
        case kIngotPack: {
            std::vector<IngotPay>& packs = goods.getIngotPays();
            if (p.packIndex < 0 || static_cast<size_t>(p.packIndex) >= packs.size()) {
                logGrant("nothing: no ingot pack " + std::to_string(p.packIndex));
                return;
            }
            const IngotPay& pack = packs[static_cast<size_t>(p.packIndex)];
            addCopiesToPackages(pack.heroGoods_);
            paid = pack.yuan_;
            showPayResult("购买成功");
            logGrant("ingot pack " + std::to_string(p.packIndex) + " " + pack.name_);
            break;
        }
        case kFirstSmallPack:
        case kFirstSuitPack: {
            // The first two pay packages are the first-purchase packs: row 0 the small one, row 1
            // the suit.
            const size_t row = p.kind == kFirstSmallPack ? 0 : 1;
            const std::vector<PayPackageInfo> packs = goods.getPayPackageInfos();
            if (row < packs.size()) {
                if (firstGiftFromDungeon_ && game) game->addGoodsToBag(packs[row].goods_);
                else packs[row].grant(0);  // bought through the store: no ingots spent
                paid = packs[row].yuan_;
            }
            setBuyFlag(p.kind == kFirstSmallPack ? kShouChongFlag : kDianCangFlag, true);
            firstPurchase_ = true;
            GameDataManager& data = GameDataManager::instance();
            // The variable is written only if the loaded game data has that many system variables.
            if (kFirstPurchaseVariable < data.getSystemVariateCount())
                data.setSystemVariateValue(kFirstPurchaseVariable, 1);
            screen::firstGiftBought();
            logGrant("first-purchase pack " + std::to_string(row));
            break;
        }
        case kNewbieGift: {
            const NewbieGiftInfo gift = goods.getNewbieGiftInfo();
            addCopiesToPackages(gift.goods_);
            if (goodsGame) goodsGame->requestSave();
            setBuyFlag(kXinShouFlag, true);
            paid = yuanOf(p.payPoint);
            showGainedGoodsMessage(gift.goods_);
            logGrant("the newbie gift");
            break;
        }
        case kSoulLevelUp: {
            if (!p.fighter) {
                logGrant("nothing: no fighter was chosen when it started");
                return;
            }
            grantSoulLevels(p.fighter);
            screen::soulLevelUpBought();
            showPayResult("购买成功");
            paid = kSoulLevelUpValue;
            logGrant("levels for the fighter chosen when it started");
            break;
        }
        case kSlotUnlock:
            // 0 stands for a new purchase, which adds one slot to the present count.
            unlockSlots(0);
            paid = yuanOf(p.payPoint);
            logGrant("save slots, now " + std::to_string(game ? game->saveFileCount() : 0));
            break;
    }
    // changeHeroValue() is skipped for a price of 0, such as a pay point without a price row.
    if (goodsGame && paid != 0) goodsGame->changeHeroValue(GoodsGame::kPaidTotal, paid);
}

void PayManager::unlockSlots(int32_t restoredUnlocks) {
    PayGame* game = PayGame::current();
    if (!game) return;
    const int32_t now = game->saveFileCount();
    const bool all = GamePay::instance().getKeyValue("Itunes.include") == "true";
    int32_t next;
    // Three cases, each capped at kMaxSaveSlots. The key set to "true" opens all slots. A restore
    // counts from the first slot and never lowers the number: 3 restored unlocks ask for 4 slots,
    // while 1 restored unlock with 3 slots open leaves 3. A purchase adds one, so 2 become 3.
    if (all) next = kMaxSaveSlots;
    else if (restoredUnlocks > 0) next = std::max(now, std::min(kMaxSaveSlots, 1 + restoredUnlocks));
    else next = std::min(kMaxSaveSlots, now + 1);
    if (next != now) game->setSaveFileCount(next);
}

void PayManager::onRestored(const std::string& payPoint) {
    if (payPoint != kSlotUnlockPoint) {
        engine::log("pay: restored %s: nothing to restore for it", payPoint.c_str());
        return;
    }
    PayGame* game = PayGame::current();
    if (!game) return;
    const int32_t before = game->saveFileCount();
    // The counter rises with each restored unlock, so the first asks for at least 2 slots and the
    // second for 3, up to the maximum. Restoring unlocks that are already open therefore changes
    // nothing, and the commit below is skipped.
    unlockSlots(++restoredUnlocks_);
    if (game->saveFileCount() != before) {
        if (!game->commitPurchase(false)) engine::log("pay: restored slot unlock not saved");
        screen::slotsBought();
    }
    engine::log("pay: restored %s: save slots %d -> %d", payPoint.c_str(), before, game->saveFileCount());
}

void PayManager::showPayResult(const std::string& text, float seconds) {
    PopupLayer* popup = PopupLayer::createAutoClose(kBoxImage, 400, 200, seconds);
    if (!popup) return;
    popup->setContentText(text, 25, 50, 100);
    popup->setContentAlignment(1);
    // Placed above the wait pop-up on the box layer, because finish() shows the result before it
    // closes that pop-up.
    placePurchaseBox(popup, GamePay::kWaitZ + 10);
    engine::log("pay: %s", text.c_str());
}

void PayManager::closeWaitPopup() {
    if (engine::Node* popup = waitPopup_.get()) popup->removeFromParentAndCleanup(true);
    waitPopup_.reset();
}

// ---- the front ----

void GamePay::init() {
    std::unique_ptr<FileBuffer> file = FileManager::instance().readFile(kFileName);
    if (!file) {
        engine::log("pay: %s not found; every pay key is empty", kFileName);
        keys_.clear();
        return;
    }
    std::string error;
    if (!initFromText(file->bytes, error)) engine::log("pay: %s refused: %s; every pay key is empty", kFileName, error.c_str());
}

bool GamePay::initFromText(const std::string& text, std::string& error) {
    if (!keys_.parse(text, error)) {
        // parse() leaves the former keys in place when it refuses a text, so they are cleared here
        // to keep old settings from living on.
        keys_.clear();
        return false;
    }
    // Malformed lines are only logged; the remaining keys are used and the call still succeeds.
    for (const PayKeyValues::Problem& p : keys_.problems())
        engine::log("pay: %s line %d skipped: %s", kFileName, p.line, p.what.c_str());
    return true;
}

void GamePay::pay(const std::string& payPoint) {
    PayManager& manager = PayManager::instance();
    // Bound before the box is made, because both of its buttons act on the bound purchase.
    if (!manager.bindPurchase(payPoint)) return;
    engine::Node* box = makeConfirmBox([] { PayManager::instance().handToStore(); },
                                       [] { PayManager::instance().refuse(); });
    // Also covers a box that could not be created, since placePurchaseBox() returns false for
    // null. The refusal lets the purchase end as cancelled instead of waiting for a button nobody
    // can press.
    if (!placePurchaseBox(box, kConfirmZ)) {
        engine::log("pay: no scene to confirm %s on; refused", payPoint.c_str());
        manager.refuse();
    }
}

engine::Node* GamePay::makeConfirmBox(std::function<void()> onSure, std::function<void()> onRefuse) {
    const std::string text = makeWikiLF(15) + makeWikiText("是否确认购买", 25, kWikiWhite, true, kWikiCentred, false);
    GUIreminderLayer* box = GUIreminderLayer::createWithSureButton(
        text, [onSure](engine::Ref*) { onSure(); }, engine::Size(400, 200), kBoxImage);
    if (!box) return nullptr;
    box->cancelCallback_ = [onRefuse](engine::Ref*) { onRefuse(); };
    return box;
}

engine::Node* GamePay::makeWaitPopup() {
    PopupLayer* popup = PopupLayer::createAutoClose(kBoxImage, 400, 200, 0);
    if (!popup) return nullptr;
    // The pop-up must stay until closeWaitPopup() removes it, however long the store takes.
    popup->setAutoClose(false, 0);
    popup->setContentText("正在连接商店，请稍候", 25, 50, 100);
    popup->setContentAlignment(1);
    return popup;
}

int GamePayImpl::getExitChoice(int) { return 0; }

void GamePayImpl::restorePurchases() {
    // Must come before restore(), whose callbacks count the restored unlocks.
    PayManager::instance().beginRestore();
    SimulatedStore::instance().restore(
        [](const SimulatedStore::Restored& r) { PayManager::instance().onRestored(r.payPoint); },
        [] {
            // Looks in the scene running when the restore ends; if the scene has changed
            // meanwhile, the tag may not be found and nothing is removed.
            if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
                if (engine::Node* wait = scene->getChildByTag(kRestoreWaitTag)) wait->removeFromParentAndCleanup(true);
        });
}

SDKPayHelper& SDKPayHelper::instance() {
    static SDKPayHelper helper;
    return helper;
}

int SDKPayHelper::fixWindow(void*, void*) const { return kLandscape; }

}  // namespace tw

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/WeakRef.h"
#include "game/Base/tools/Tools.h"
#include "game/Game/Pay/PayKeyValues.h"
#include "game/Game/Pay/SimulatedStore.h"

namespace engine {
class Node;
}

namespace tw {

class BaseGood;

// The purchase state and the end of every purchase. A screen starts a
// purchase only while the paying flag is clear (startPurchase tests it
// first); GamePay::pay binds the pay point, the pack index, the pack mode,
// the kind of pack and the callbacks into the purchase, so nothing tapped
// while it runs changes what it grants; doPayLogic waits for the store's
// answer on the main thread and ends it: grants, records, commits
// everything in one transaction, shows the result, closes the wait pop-up,
// clears the flag and drops both callbacks, whatever the answer.
class PayManager : public Singleton<PayManager> {
public:
    // The bought flags the save keeps per slot: 0 "ShouChongLiBao", 1
    // "DianCangTaoZhuangLiBao", 2 "XinShouLiBao", 3 to 5 the relic packs of
    // offer kinds 2 to 4.
    static constexpr int kBuyFlagCount = 6;
    enum BuyFlag : int { kShouChongFlag = 0, kDianCangFlag = 1, kXinShouFlag = 2, kFirstRelicFlag = 3 };
    // What a pay point grants, fixed when its purchase starts.
    enum PayPointKind : int32_t {
        kRechargePack = 0,    // the gift pack of the current index (pack mode 0)
        kSlotUnlock = 1,      // "CunDangJieSuo"
        kSoulLevelUp = 2,     // "DouHunShengJi"
        kFirstSmallPack = 3,  // "ShouChongLiBao" (pack mode 0): first-purchase pack 0
        kFirstSuitPack = 4,   // "DianCangTaoZhuangLiBao": first-purchase pack 1
        kNewbieGift = 5,      // "XinShouLiBao"
        kIngotPack = 6,       // the ingot pack of the current index (pack mode 1)
    };
    enum class Result { kNone, kSuccess, kCancelled, kFailed };
    // The system variable a first purchase sets.
    static constexpr int32_t kFirstPurchaseVariable = 49;
    // Hero value 10 grows by a purchase's yuan price; the soul level-up by 4.
    static constexpr int32_t kSoulLevelUpValue = 4;
    static constexpr int32_t kSoulLevelUpLevels = 10;
    static constexpr int32_t kMaxSaveSlots = 3;
    // 120 s of frames at 60 a second.
    static constexpr int32_t kDefaultTimeoutFrames = 120 * 60;

    PayManager();
    ~PayManager();

    static PayPointKind kindOf(const std::string& payPoint, int32_t packMode);

    // ---- state the screens read and set ----
    bool isPaying() const { return paying_; }
    void setPaying(bool paying);
    // Changes nothing (a log line) while a purchase runs.
    void setPayPointName(const std::string& name);
    const std::string& getPayPointName() const { return payPointName_; }
    void setCurPackageIndex(int32_t index);
    // The last gift pack whose pay name is name; unchanged when none is.
    void setCurPackageIndexByName(const std::string& payName);
    int32_t getCurPackageIndex() const { return curPackageIndex_; }
    // The first ingot pack whose pay name is name, or -1.
    int32_t getIngotPayIndexByName(const std::string& payName) const;
    // The pay point of pack index of the list in use (ingot packs in pack
    // mode 1, gift packs otherwise); "" when its pay name has none.
    std::string getPayPointNameByIndex(int32_t index) const;
    std::string getRechargeShopName(int32_t index) const;
    // "paypoint.<pay name>" of "pay.kv.txt", except that "首充礼包" is
    // "ShouChongLiBao" in pack mode 1 only.
    std::string payPointOfPayName(const std::string& payName, int32_t packMode) const;

    bool getBuyFlag(int index) const;
    void setBuyFlag(int index, bool bought);
    void clearBuyFlags() { buyFlags_.fill(false); }
    // Set once a first-purchase pack was bought; saved for the whole
    // installation ("payForceData").
    bool isFirstPurchaseBought() const { return firstPurchase_; }
    void setFirstPurchaseBought(bool bought) { firstPurchase_ = bought; }
    // While set, a first-purchase pack bought goes into the bag.
    bool isFirstGiftFromDungeon() const { return firstGiftFromDungeon_; }
    void setFirstGiftFromDungeon(bool on) { firstGiftFromDungeon_ = on; }
    // The fighter a bought soul level-up goes to: the details layer sets
    // it while it is open (and clears it with null); the purchase keeps the
    // one set when it starts.
    void setIntroduceFighter(const std::shared_ptr<BaseGood>& fighter) { introduceFighter_ = fighter; }

    // Run once after a successful purchase was granted, or after any other
    // end; both are dropped after every result. Ignored while a purchase
    // runs (the running one keeps its own).
    void setSuccessCallback(std::function<void()> callback);
    void setCancelCallback(std::function<void()> callback);
    bool hasCallbacks() const { return successCallback_ || cancelCallback_; }
    // An offer closed without starting a purchase: its callbacks go.
    void offerClosed();

    // ---- purchases ----
    // Tests the paying flag first (false, nothing changed, when set); then
    // the pay point and, when given, the pack index, the flag, pay and
    // doPayLogic.
    bool startPurchase(const std::string& payPoint, std::optional<int32_t> packIndex = std::nullopt);
    // The same with the pack chosen by its pay name (the last gift pack).
    bool startPurchaseByName(const std::string& payPoint, const std::string& payName);
    // Waits for the running purchase's answer (re-posting itself to the
    // main thread each frame) and ends it. One loop runs at most.
    void doPayLogic();
    // A short result message, shown for `seconds`.
    void showPayResult(const std::string& text, float seconds = 1);

    // ---- the store's side ----
    struct Purchase {
        uint64_t id = 0;
        std::string payPoint;
        int32_t packIndex = 0;
        int32_t packMode = 0;
        PayPointKind kind = kRechargePack;
        bool inLevel = false;
        std::shared_ptr<BaseGood> fighter;
        std::function<void()> onSuccess;
        std::function<void()> onCancel;
        bool handedToStore = false;
        int32_t framesWaited = 0;
        Result result = Result::kNone;
        std::string transaction;  // the store's, once it approved
        int32_t slot = -1;        // the save slot in play when it started
    };
    // Binds the purchase (GamePay::pay); false when one runs already.
    bool bindPurchase(const std::string& payPoint);
    // The player confirmed: the wait pop-up, then the store.
    void handToStore();
    // The player refused the confirmation.
    void refuse();
    void onStoreAnswer(uint64_t id, SimulatedStore::Answer answer, const std::string& transaction = std::string());
    const std::optional<Purchase>& purchase() const { return purchase_; }
    engine::Node* waitPopup() const { return waitPopup_.get(); }

    // A restored purchase: the slot unlock re-applies its entitlement; a
    // second restore changes nothing.
    void onRestored(const std::string& payPoint);
    // A restore starts: its unlocks are counted afresh.
    void beginRestore() { restoredUnlocks_ = 0; }
    // The slot-unlock entitlement: Itunes.include "true" opens every slot,
    // otherwise one more; at most kMaxSaveSlots. restoredUnlocks counts
    // the unlocks a restore has proved so far (0 for a purchase).
    void unlockSlots(int32_t restoredUnlocks);

    // ---- approved purchases not yet saved ----
    // The store's open transactions owed to this slot (and slot unlocks,
    // which belong to no slot) are granted and committed as they would
    // have been; those the save already holds are only finished. Called
    // when a slot is loaded or a new game starts.
    void deliverOpenTransactions(int32_t slotLoaded);
    // At start-up: slot unlocks at once; a slot with a saved game is
    // loaded to receive its own; the others wait for their slot's load.
    void deliverAtStart();

    // The frames a purchase may wait for the store (tests shorten it).
    void setTimeoutFrames(int32_t frames) { timeoutFrames_ = frames; }

private:
    void pollLater();
    void finish();
    void grant(const Purchase& purchase);
    // The grant's commit: its transaction goes into the same save, and the
    // store closes it once that save is on disk.
    void commitGrant(const Purchase& purchase);
    // What the store keeps with the transaction, to grant it again.
    std::string noteOf(const Purchase& purchase) const;
    int32_t yuanOf(const std::string& payPoint) const;
    void closeWaitPopup();

    std::string payPointName_;
    int32_t curPackageIndex_ = 0;
    bool paying_ = false;
    std::array<bool, kBuyFlagCount> buyFlags_{};
    bool firstPurchase_ = false;
    bool firstGiftFromDungeon_ = false;
    std::weak_ptr<BaseGood> introduceFighter_;
    std::function<void()> successCallback_;
    std::function<void()> cancelCallback_;
    std::optional<Purchase> purchase_;
    uint64_t nextPurchaseId_ = 1;
    bool pollPosted_ = false;
    int32_t timeoutFrames_ = kDefaultTimeoutFrames;
    int32_t restoredUnlocks_ = 0;
    engine::WeakRef<engine::Node> waitPopup_;  // on the box layer or the running scene
    // Queued polls hold this and do nothing once the manager has gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The purchase front: start-up, the key-value file, buying and the
// platform's hooks.
class GamePay : public Singleton<GamePay> {
public:
    static constexpr const char* kFileName = "pay.kv.txt";
    // The confirmation box's z on the box layer; the wait pop-up is above it.
    static constexpr int32_t kConfirmZ = 1001;
    static constexpr int32_t kWaitZ = 1002;

    // Reads "pay.kv.txt" through the file manager (the enciphered data
    // database); a missing or refused file leaves every key empty.
    void init();
    // From text (tests and tools).
    bool initFromText(const std::string& text, std::string& error);
    // "" when absent.
    const std::string& getKeyValue(const std::string& key) const { return keys_.get(key); }
    const PayKeyValues& keyValues() const { return keys_; }
    // "product.<pay point>"; "" when the pay point has none.
    const std::string& productOf(const std::string& payPoint) const { return keys_.get("product." + payPoint); }
    bool isRestorable(const std::string& payPoint) const { return keys_.get("restorable." + payPoint) == "true"; }

    // Binds the purchase and asks the player to confirm ("是否确认购买");
    // confirmed, the wait pop-up shows and the store is asked; refused,
    // the purchase ends cancelled. Nothing while another runs.
    void pay(const std::string& payPoint);
    // The confirmation box (also the gallery's subject).
    static engine::Node* makeConfirmBox(std::function<void()> onSure, std::function<void()> onRefuse);
    // The wait pop-up (also the gallery's subject).
    static engine::Node* makeWaitPopup();

    // Platform hooks; nothing happens on the desktop.
    void onPreLoad(engine::Node*) {}
    void onMainMenuStart() {}
    // The main menu's platform button shows only when a platform gave it a
    // hook; the desktop gives none.
    void onExtraMenuButton() {
        if (extraMenuButton_) extraMenuButton_();
    }
    bool hasExtraMenuButton() const { return static_cast<bool>(extraMenuButton_); }
    void setExtraMenuButtonHook(std::function<void()> hook) { extraMenuButton_ = std::move(hook); }

private:
    PayKeyValues keys_;
    std::function<void()> extraMenuButton_;
};

class GamePayImpl {
public:
    // The platform's answer to an exit request: 0 the game shows its own
    // exit box, 1 quit at once, 2 the platform handled it.
    static int getExitChoice(int exitService);
    // Asks the store to restore completed purchases; the node tagged 420
    // leaves the running scene once it has answered, whatever the answer.
    static void restorePurchases();
    static constexpr int kRestoreWaitTag = 420;
};

// The platform's payment bridge; its start-up steps do nothing here.
class SDKPayHelper {
public:
    enum Orientation : int { kLandscape = 1 };
    static SDKPayHelper& instance();
    void initStepOne() {}
    void initStepTwo() {}
    int fixWindow(void* application, void* window) const;
};

}  // namespace tw

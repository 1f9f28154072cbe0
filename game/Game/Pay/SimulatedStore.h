#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/WeakRef.h"
#include "game/Base/tools/Tools.h"
#include "game/Game/Pay/StoreLedger.h"

namespace engine {
class Node;
}

namespace tw {

// The store the game buys from on Linux: a local development stand-in for
// the phone's payment service. No money changes hands and nothing is
// verified; it approves only when a player says so on its sheet (mode
// ask, the default in a window) or when the command line told it to
// (vantor2 --store MODE). Every request and answer is logged. Answers reach
// the game on the main thread through the scheduler queue, each request's
// exactly once. An approval is first written to the ledger in the save
// folder as an open transaction, with the game's note; the game finishes it
// once its save holds the grant, and what is still open at a start is
// delivered again. Restorable purchases are kept in the same ledger, which
// a restore reads back.
class SimulatedStore : public Singleton<SimulatedStore> {
public:
    enum class Mode { kAsk, kApprove, kDecline, kFail, kDelay };
    struct Setting {
        Mode mode = Mode::kDecline;
        int32_t delayFrames = 0;  // kDelay: approves after this many frames
        bool operator==(const Setting&) const = default;
    };
    enum class Answer { kSuccess, kCancelled, kFailed, kInvalid };
    // The transaction is the approved purchase's id ("" for any other
    // answer): the game finishes it once its save holds the grant.
    using OnAnswer = std::function<void(Answer, const std::string& transaction)>;
    static constexpr int32_t kMaxDelayFrames = 1000000;
    // The sheet's z on the box layer (on the running scene it is 100).
    static constexpr int32_t kSheetZ = 1003;
    // The sheet's backdrop: opaque, as the platform's own sheet is, so the
    // wait box under it does not show through.
    static constexpr const char* kSheetImage = "storesheet.png";

    // "ask", "approve", "decline", "fail" or "delay:N" (N from 0 to
    // kMaxDelayFrames); false with the reason for anything else.
    static bool parseMode(const std::string& text, Setting& out, std::string& error);
    static std::string modeName(const Setting& setting);
    static const char* answerName(Answer answer);

    void setSetting(const Setting& setting);
    const Setting& setting() const { return setting_; }

    // A purchase request. An empty product answers kInvalid. An approval
    // whose transaction the ledger cannot hold answers kFailed (and tells
    // the player): nothing is granted that could be lost.
    void buy(const std::string& payPoint, const std::string& product, int32_t yuan, bool restorable,
             const std::string& note, OnAnswer onAnswer);
    // The game has committed the grant: the transaction is closed. False
    // when the ledger could not be rewritten (the transaction stays open
    // and is delivered again, which the game recognises).
    bool finishTransaction(const std::string& id);
    // The transactions still open, oldest first (a damaged ledger is kept
    // aside first, and reads as none).
    std::vector<StoreLedger::Open> openTransactions();
    // Closes the open sheet without answering (its purchase timed out).
    void abandon();
    // The sheet of the request asking now; null when none is open.
    engine::Node* sheet() const { return sheet_.get(); }

    // One call of onEach per ledger entry, then onDone; all through the
    // scheduler queue. A missing or damaged ledger restores nothing and
    // logs why.
    struct Restored {
        std::string payPoint;
        std::string product;
    };
    void restore(std::function<void(const Restored&)> onEach, std::function<void()> onDone);

    // The ledger file; by default "store-ledger.txt" in the save folder.
    void setLedgerPath(const std::string& path) { ledgerPath_ = path; }
    std::string ledgerPath() const;

    // The sheet shown in ask mode (also the gallery's subject).
    static engine::Node* makeSheet(const std::string& payPoint, const std::string& product, int32_t yuan,
                                   std::function<void(bool approved)> onChoice);

private:
    // Sends the answer through the scheduler queue, at most once per request.
    static void answerLater(const std::shared_ptr<bool>& answered, const OnAnswer& onAnswer, Answer answer,
                            const std::string& payPoint, const std::string& product,
                            const std::string& transaction = std::string());
    // Approves: the transaction first, then the answer (kFailed when it
    // could not be written).
    void approve(const std::shared_ptr<bool>& answered, const OnAnswer& onAnswer, const std::string& payPoint,
                 const std::string& product, bool restorable, const std::string& note);
    // Writes the approval to the ledger: its open transaction, and the
    // purchase itself when restorable. The id, or "" (the player told why).
    std::string openTransaction(const std::string& payPoint, const std::string& product, bool restorable,
                                const std::string& note);
    // The ledger as read; a damaged one is kept aside (logged, the player
    // told) and reads as empty. False when it cannot be used at all.
    bool readLedger(const std::string& path, StoreLedger::Contents& contents);
    static void tell(const std::string& text);
    // Counts the frames down, one queued call a frame, while this store
    // lives.
    static void delayThenApprove(std::weak_ptr<int> alive, int32_t framesLeft, std::shared_ptr<bool> answered,
                                 OnAnswer onAnswer, std::string payPoint, std::string product, bool restorable,
                                 std::string note);

    Setting setting_;
    std::string ledgerPath_;
    engine::WeakRef<engine::Node> sheet_;  // on the box layer or the running scene
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tw

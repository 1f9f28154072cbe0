#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/WeakRef.h"
#include "game/Base/tools/Tools.h"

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
// exactly once. Restorable purchases are written to a ledger in the save
// folder, which a restore reads back.
class SimulatedStore : public Singleton<SimulatedStore> {
public:
    enum class Mode { kAsk, kApprove, kDecline, kFail, kDelay };
    struct Setting {
        Mode mode = Mode::kDecline;
        int32_t delayFrames = 0;  // kDelay: approves after this many frames
        bool operator==(const Setting&) const = default;
    };
    enum class Answer { kSuccess, kCancelled, kFailed, kInvalid };
    using OnAnswer = std::function<void(Answer)>;
    static constexpr int32_t kMaxDelayFrames = 1000000;
    // The sheet's z on the box layer (on the running scene it is 100).
    static constexpr int32_t kSheetZ = 1003;

    // "ask", "approve", "decline", "fail" or "delay:N" (N from 0 to
    // kMaxDelayFrames); false with the reason for anything else.
    static bool parseMode(const std::string& text, Setting& out, std::string& error);
    static std::string modeName(const Setting& setting);
    static const char* answerName(Answer answer);

    void setSetting(const Setting& setting);
    const Setting& setting() const { return setting_; }

    // A purchase request. An empty product answers kInvalid.
    void buy(const std::string& payPoint, const std::string& product, int32_t yuan, bool restorable,
             OnAnswer onAnswer);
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
                            const std::string& payPoint, const std::string& product);
    void recordRestorable(const std::string& payPoint, const std::string& product);
    // Counts the frames down, one queued call a frame, while this store
    // lives.
    static void delayThenApprove(std::weak_ptr<int> alive, int32_t framesLeft, std::shared_ptr<bool> answered,
                                 OnAnswer onAnswer, std::string payPoint, std::string product, bool restorable);

    Setting setting_;
    std::string ledgerPath_;
    engine::WeakRef<engine::Node> sheet_;  // on the box layer or the running scene
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tw

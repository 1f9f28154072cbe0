/*
 * Decides purchase requests by a local setting and puts each approval on disk before reporting it.
 * buy picks the course from the mode; approval at once, after a delay or from the sheet ends in
 * approve, which opens a ledger transaction and reports success only with its id. Results leave
 * through answerLater, where a flag shared by the paths of one request lets a single answer out.
 * The ledger is read afresh and rewritten whole for each change, so no copy of it is held here
 * between calls. The caller saves its grant first and calls finishTransaction after; until then
 * openTransactions keeps returning the purchase.
 */
#include "game/Game/Pay/SimulatedStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

#include "engine/2d/Node.h"
#include "engine/base/Console.h"
#include "engine/base/EventDispatcher.h"
#include "game/Base/file/FileManager.h"
#include "game/Base/tools/ProgressProbe.h"
#include "game/Game/Pay/PayGame.h"
#include "game/Game/Pay/StoreLedger.h"
#include "game/Game/Wiki/PopupLayer.h"

namespace tw {

namespace {

// The sheet's buttons reach their choice through this child of the sheet,
// which the sheet owns.
class SheetChoice : public engine::Node {
public:
    static SheetChoice* create(std::function<void(bool)> onChoice) {
        SheetChoice* node = engine::createWith<SheetChoice>(&SheetChoice::init);
        if (node) node->onChoice_ = std::move(onChoice);
        return node;
    }
    // Tag 1 is the approve button. A null button or another tag counts as a refusal, so an unclear
    // press never approves.
    void pressed(engine::Node* button) { choose(button && button->getTag() == 1); }
    // The callback is moved to a local and the member cleared before the call. A second press then
    // finds nothing to run, and the function stays alive even if running it destroys this node.
    void choose(bool approved) {
        if (!onChoice_) return;
        auto f = std::move(onChoice_);
        onChoice_ = nullptr;
        f(approved);
    }

protected:
    friend struct engine::Creator;
    SheetChoice() = default;

private:
    // Empty once a choice has been made.
    std::function<void(bool)> onChoice_;
};

}  // namespace

// out is written only when the text is accepted; on failure the caller's setting stays as it was.
bool SimulatedStore::parseMode(const std::string& text, Setting& out, std::string& error) {
    if (text == "ask") out = {Mode::kAsk, 0};
    else if (text == "approve") out = {Mode::kApprove, 0};
    else if (text == "decline") out = {Mode::kDecline, 0};
    else if (text == "fail") out = {Mode::kFail, 0};
    else if (text.rfind("delay:", 0) == 0) {
        const std::string n = text.substr(6);
        // Seven digits are enough for kMaxDelayFrames (1000000) and keep strtol far from overflow.
        // "delay:1000000" passes, "delay:1000001" passes here but fails the range test below, and
        // "delay:", "delay:-5" and an eight-digit "delay:00000001" are refused here.
        bool digits = !n.empty() && n.size() <= 7;
        for (char c : n) digits = digits && c >= '0' && c <= '9';
        const long frames = digits ? std::strtol(n.c_str(), nullptr, 10) : -1;
        if (!digits || frames > kMaxDelayFrames) {
            error = "store mode '" + text + "': delay:N needs N frames from 0 to " + std::to_string(kMaxDelayFrames);
            return false;
        }
        out = {Mode::kDelay, static_cast<int32_t>(frames)};
    } else {
        error = "store mode '" + text + "' is not one of ask, approve, decline, fail, delay:N";
        return false;
    }
    return true;
}

// The inverse of parseMode: {kDelay, 5} gives "delay:5", which parses back to the same setting.
std::string SimulatedStore::modeName(const Setting& setting) {
    switch (setting.mode) {
        case Mode::kAsk: return "ask";
        case Mode::kApprove: return "approve";
        case Mode::kDecline: return "decline";
        case Mode::kFail: return "fail";
        case Mode::kDelay: return "delay:" + std::to_string(setting.delayFrames);
    }
    return "?";
}

const char* SimulatedStore::answerName(Answer answer) {
    switch (answer) {
        case Answer::kSuccess: return "approved";
        case Answer::kCancelled: return "declined";
        case Answer::kFailed: return "failed";
        case Answer::kInvalid: return "invalid";
    }
    return "?";
}

// The mode is read when buy is called, so a request already waiting on its sheet or its delay
// keeps the course it started with.
void SimulatedStore::setSetting(const Setting& setting) {
    setting_ = setting;
    engine::log("store: simulated store, mode %s (a local stand-in: no money changes hands)",
                modeName(setting).c_str());
}

// A path given to setLedgerPath wins. An empty result means there is no folder to save in, and
// callers must test for it before touching the ledger.
std::string SimulatedStore::ledgerPath() const {
    if (!ledgerPath_.empty()) return ledgerPath_;
    const std::string& folder = FileManager::instance().writablePath();
    return folder.empty() ? std::string() : folder + "/" + StoreLedger::kFileName;
}

// The flag is set when the answer is queued, not when it is delivered, so a second answer is
// dropped even while the first still waits. The queued function holds its own copies of the
// callback and the id, because the references passed in may be gone by the time it runs.
void SimulatedStore::answerLater(const std::shared_ptr<bool>& answered, const OnAnswer& onAnswer, Answer answer,
                                 const std::string& payPoint, const std::string& product,
                                 const std::string& transaction) {
    if (*answered) return;
    *answered = true;
    engine::log("store: answer for pay point %s, product %s: %s%s%s", payPoint.c_str(),
                product.empty() ? "(none)" : product.c_str(), answerName(answer),
                transaction.empty() ? "" : ", transaction ", transaction.c_str());
    Tools::pushFunctionToEngineThread([onAnswer, answer, transaction] {
        if (onAnswer) onAnswer(answer, transaction);
    });
}

// The text is logged before the box is made, so it is on record even when no box can be created.
// The box goes ten above the sheet's z and is not hidden by it.
void SimulatedStore::tell(const std::string& text) {
    engine::log("store: told the player: %s", text.c_str());
    PopupLayer* popup = PopupLayer::createAutoClose("k.png", 400, 200, 2);
    if (!popup) return;
    popup->setContentText(text, 25, 50, 100);
    popup->setContentAlignment(1);
    placePurchaseBox(popup, kSheetZ + 10);
}

// True means the caller may go on and write a new ledger at this path; false means the file there
// must be left alone.
bool SimulatedStore::readLedger(const std::string& path, StoreLedger::Contents& contents) {
    std::string error;
    // readAll leaves contents untouched unless it reads a whole ledger, so this reset is what
    // makes a missing file read as empty.
    contents = {};
    switch (StoreLedger::readAll(path, contents, error)) {
        case StoreLedger::ReadResult::kRead:
        case StoreLedger::ReadResult::kMissing: return true;
        // The damaged file has to be moved away before true is returned, since the caller's next
        // write would replace it. If it cannot be moved, the purchase is refused and the file
        // stays for inspection.
        case StoreLedger::ReadResult::kDamaged: {
            contents = {};
            std::string why;
            const std::string aside = StoreLedger::keepAside(path, why);
            if (aside.empty()) {
                engine::log("store: ledger damaged (%s) and not kept aside: %s", error.c_str(), why.c_str());
                tell("模拟商店：账本已损坏\n无法记账");
                return false;
            }
            engine::log("store: ledger damaged (%s); kept aside as %s, a new one is started", error.c_str(),
                        aside.c_str());
            tell("模拟商店：账本已损坏\n已另存备份并新建账本");
            return true;
        }
        // A link, folder or pipe is not moved aside: it is not a ledger that went bad, so it stays
        // in place and the request fails.
        case StoreLedger::ReadResult::kNotPlain:
            engine::log("store: ledger refused: %s", error.c_str());
            tell("模拟商店：账本不是普通文件\n无法记账");
            return false;
        case StoreLedger::ReadResult::kUnreadable: break;
    }
    engine::log("store: ledger not read: %s", error.c_str());
    tell("模拟商店：无法读取账本\n无法记账");
    return false;
}

// The steps run from read to check to one whole write. Nothing is remembered in memory, so a
// failure at any step leaves no half-open transaction here, and the empty id tells approve to
// answer kFailed.
std::string SimulatedStore::openTransaction(const std::string& payPoint, const std::string& product,
                                            bool restorable, const std::string& note) {
    const std::string path = ledgerPath();
    if (path.empty()) {
        engine::log("store: no save folder; the purchase %s cannot be recorded", payPoint.c_str());
        tell("模拟商店：无法写入账本\n购买未完成");
        return std::string();
    }
    StoreLedger::Contents contents;
    if (!readLedger(path, contents)) return std::string();
    // These tests come before the write because parseAll refuses a whole file for one bad field or
    // for too many open transactions. With kMaxOpen at 16, a request made while 16 are open is
    // refused.
    if (!StoreLedger::isValidField(payPoint) || !StoreLedger::isValidField(product) ||
        !StoreLedger::isValidField(note) || contents.open.size() >= StoreLedger::kMaxOpen) {
        engine::log("store: the purchase %s cannot be recorded (%zu transactions open)", payPoint.c_str(),
                    contents.open.size());
        tell("模拟商店：无法写入账本\n购买未完成");
        return std::string();
    }
    // Two 32-bit draws make 64 bits, printed with leading zeros to the 16 lowercase digits
    // isValidId expects: the value 0xab becomes "00000000000000ab". A draw that matches an open id
    // is repeated, as a ledger with the same id open twice reads as damaged.
    std::random_device random;
    std::string id;
    do {
        const uint64_t bits = (uint64_t(random()) << 32) ^ uint64_t(random());
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
        id = hex;
    } while (std::any_of(contents.open.begin(), contents.open.end(),
                         [&](const StoreLedger::Open& o) { return o.id == id; }));
    // Appending keeps the list in order of approval, which openTransactions relies on.
    contents.open.push_back({id, payPoint, product, note});
    // The entry is separate from the open transaction and stays after finishTransaction, so a
    // later restore can find it. When the entries are full the purchase still goes through; only
    // its record for restores is left out.
    if (restorable) {
        if (contents.entries.size() < StoreLedger::kMaxEntries) contents.entries.push_back({payPoint, product});
        else engine::log("store: ledger full; the restorable purchase %s is not recorded for restores", payPoint.c_str());
    }
    std::string error;
    // One write carries both the transaction and the entry, so the file on disk gains both or
    // neither.
    if (!StoreLedger::writeAll(path, contents, error)) {
        engine::log("store: ledger not written: %s", error.c_str());
        tell("模拟商店：无法写入账本\n购买未完成");
        return std::string();
    }
    engine::log("store: transaction %s open for pay point %s (%s)", id.c_str(), payPoint.c_str(), note.c_str());
    progressPoint("store:open");
    return id;
}

// May be repeated for the same id: a missing ledger or an id no longer open counts as finished and
// returns true. False means the transaction could still be on disk.
bool SimulatedStore::finishTransaction(const std::string& id) {
    const std::string path = ledgerPath();
    if (path.empty()) return false;
    StoreLedger::Contents contents;
    std::string error;
    const StoreLedger::ReadResult read = StoreLedger::readAll(path, contents, error);
    if (read == StoreLedger::ReadResult::kMissing) return true;
    if (read != StoreLedger::ReadResult::kRead) {
        // A damaged ledger is kept aside at the next purchase or start;
        // here it is only left as it is.
        engine::log("store: transaction %s not finished: %s", id.c_str(), error.c_str());
        return false;
    }
    const size_t before = contents.open.size();
    // Only the open list is changed; entries for restores are written back as they were.
    std::erase_if(contents.open, [&](const StoreLedger::Open& o) { return o.id == id; });
    // Nothing was removed, so the file need not be rewritten.
    if (contents.open.size() == before) return true;
    if (!StoreLedger::writeAll(path, contents, error)) {
        engine::log("store: transaction %s not finished: %s", id.c_str(), error.c_str());
        return false;
    }
    engine::log("store: transaction %s finished", id.c_str());
    progressPoint("store:finished");
    return true;
}

// An unusable ledger gives an empty list, the same as one with nothing open; readLedger has told
// the player the difference.
std::vector<StoreLedger::Open> SimulatedStore::openTransactions() {
    const std::string path = ledgerPath();
    StoreLedger::Contents contents;
    if (path.empty() || !readLedger(path, contents)) return {};
    return contents.open;
}

void SimulatedStore::approve(const std::shared_ptr<bool>& answered, const OnAnswer& onAnswer,
                             const std::string& payPoint, const std::string& product, bool restorable,
                             const std::string& note) {
    // Tested before the ledger is touched: an approval that comes after the answer would otherwise
    // leave an open transaction whose id no callback receives.
    if (*answered) return;
    const std::string id = openTransaction(payPoint, product, restorable, note);
    answerLater(answered, onAnswer, id.empty() ? Answer::kFailed : Answer::kSuccess, payPoint, product, id);
}

// Static and by value, because each queued step outlives the call that made it and must not hold a
// pointer to the store. With framesLeft 2 it queues a call with 1, which queues a call with 0,
// which approves; with 0 it approves within buy, and just the answer is queued.
void SimulatedStore::delayThenApprove(std::weak_ptr<int> alive, int32_t framesLeft, std::shared_ptr<bool> answered,
                                      OnAnswer onAnswer, std::string payPoint, std::string product, bool restorable,
                                      std::string note) {
    // Must come before instance(), so that a step left in the queue after the store is gone does
    // not reach for it.
    if (alive.expired()) return;
    if (framesLeft <= 0) {
        instance().approve(answered, onAnswer, payPoint, product, restorable, note);
        return;
    }
    Tools::pushFunctionToEngineThread([=] {
        delayThenApprove(alive, framesLeft - 1, answered, onAnswer, payPoint, product, restorable, note);
    });
}

void SimulatedStore::buy(const std::string& payPoint, const std::string& product, int32_t yuan, bool restorable,
                         const std::string& note, OnAnswer onAnswer) {
    // Every path below shares this one flag, which is how the request is held to a single answer.
    auto answered = std::make_shared<bool>(false);
    engine::log("store: request for pay point %s, product %s, %d yuan, mode %s", payPoint.c_str(),
                product.empty() ? "(none)" : product.c_str(), yuan, modeName(setting_).c_str());
    // Tested ahead of the mode, so an empty product is invalid even when the store is set to
    // approve.
    if (product.empty()) {
        answerLater(answered, onAnswer, Answer::kInvalid, payPoint, product);
        return;
    }
    switch (setting_.mode) {
        case Mode::kApprove: approve(answered, onAnswer, payPoint, product, restorable, note); return;
        case Mode::kDecline: answerLater(answered, onAnswer, Answer::kCancelled, payPoint, product); return;
        case Mode::kFail: answerLater(answered, onAnswer, Answer::kFailed, payPoint, product); return;
        case Mode::kDelay:
            delayThenApprove(alive_, setting_.delayFrames, answered, onAnswer, payPoint, product, restorable, note);
            return;
        case Mode::kAsk: break;
    }
    // One sheet at a time: the earlier one is taken down first, since sheet_ can refer to just
    // one.
    abandon();
    // The choice is made long after buy has returned, so the function keeps copies of the whole
    // request.
    engine::Node* sheet = makeSheet(payPoint, product, yuan, [=](bool approved) {
        if (approved) instance().approve(answered, onAnswer, payPoint, product, restorable, note);
        else answerLater(answered, onAnswer, Answer::kCancelled, payPoint, product);
    });
    // With nowhere to show the sheet nobody could choose, so the request is answered as declined
    // instead of being left to wait.
    if (!placePurchaseBox(sheet, kSheetZ)) {
        engine::log("store: no scene to ask on; declined");
        answerLater(answered, onAnswer, Answer::kCancelled, payPoint, product);
        return;
    }
    // Set only after the sheet is placed. The reference is weak: the node belongs to its parent,
    // not to the store.
    sheet_ = sheet;
}

// The request's flag stays unset and its callback is not run. Does nothing harmful when no sheet
// is up, which lets buy call it each time.
void SimulatedStore::abandon() {
    if (engine::Node* sheet = sheet_.get()) sheet->removeFromParentAndCleanup(true);
    sheet_.reset();
}

engine::Node* SimulatedStore::makeSheet(const std::string& payPoint, const std::string& product, int32_t yuan,
                                        std::function<void(bool approved)> onChoice) {
    PopupLayer* sheet = PopupLayer::createAutoClose(kSheetImage, 600, 360, 0);
    if (!sheet) return nullptr;
    // The sheet has to stay until a button is pressed, so closing by itself is switched off.
    sheet->setAutoClose(false, 0);
    const std::string text = "模拟商店（开发用替身）\n不会产生任何费用\n计费点：" + payPoint + "\n商品：" + product +
                             "\n价格：" + std::to_string(yuan) + "元";
    sheet->setContentText(text, 24, 60, 70);
    sheet->setContentAlignment(1);
    // The numbers 1 and 0 are what SheetChoice::pressed tells apart, and the back key below uses
    // the same 0; change them together.
    sheet->addButton("normal.png", "selected.png", "批准", 1, 490, 200);
    sheet->addButton("normal.png", "selected.png", "拒绝", 0, 790, 200);
    SheetChoice* choice = SheetChoice::create(std::move(onChoice));
    sheet->addChild(choice);
    // The cast fits the member function to the popup's callback type. It holds because the target
    // passed with it really is a SheetChoice.
    sheet->setCallbackFunc(choice, static_cast<PopupLayer::Callback>(&SheetChoice::pressed));
    // The back key presses decline, and goes no further: the screen under
    // the sheet does not act on it too.
    sheet->setBackKeyButton(0);
    return sheet;
}

// Reads the ledger now and reports later, from the copy in the queued function. Open transactions
// are not part of a restore; they come back through openTransactions.
void SimulatedStore::restore(std::function<void(const Restored&)> onEach, std::function<void()> onDone) {
    std::vector<StoreLedger::Entry> entries;
    const std::string path = ledgerPath();
    StoreLedger::Contents contents;
    if (path.empty()) {
        engine::log("store: restore: no save folder; nothing restored");
    } else if (!readLedger(path, contents)) {
        engine::log("store: restore: the ledger cannot be used; nothing restored");
    } else {
        entries = std::move(contents.entries);
        engine::log("store: restore: %zu purchase(s) in the ledger", entries.size());
    }
    Tools::pushFunctionToEngineThread([entries, onEach, onDone] {
        for (const StoreLedger::Entry& e : entries) {
            engine::log("store: restored pay point %s, product %s", e.payPoint.c_str(), e.product.c_str());
            if (onEach) onEach(Restored{e.payPoint, e.product});
        }
        // Runs after an empty or failed restore too, so a caller that waits for the end is not
        // left waiting.
        if (onDone) onDone();
    });
}

}  // namespace tw

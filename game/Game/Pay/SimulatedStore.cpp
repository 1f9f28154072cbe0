#include "game/Game/Pay/SimulatedStore.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "engine/2d/Node.h"
#include "engine/base/Console.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "game/Base/file/FileManager.h"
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
    void pressed(engine::Node* button) { choose(button && button->getTag() == 1); }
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
    std::function<void(bool)> onChoice_;
};

}  // namespace

bool SimulatedStore::parseMode(const std::string& text, Setting& out, std::string& error) {
    if (text == "ask") out = {Mode::kAsk, 0};
    else if (text == "approve") out = {Mode::kApprove, 0};
    else if (text == "decline") out = {Mode::kDecline, 0};
    else if (text == "fail") out = {Mode::kFail, 0};
    else if (text.rfind("delay:", 0) == 0) {
        const std::string n = text.substr(6);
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

void SimulatedStore::setSetting(const Setting& setting) {
    setting_ = setting;
    engine::log("store: simulated store, mode %s (a local stand-in: no money changes hands)",
                modeName(setting).c_str());
}

std::string SimulatedStore::ledgerPath() const {
    if (!ledgerPath_.empty()) return ledgerPath_;
    const std::string& folder = FileManager::instance().writablePath();
    return folder.empty() ? std::string() : folder + "/" + StoreLedger::kFileName;
}

void SimulatedStore::answerLater(const std::shared_ptr<bool>& answered, const OnAnswer& onAnswer, Answer answer,
                                 const std::string& payPoint, const std::string& product) {
    if (*answered) return;
    *answered = true;
    engine::log("store: answer for pay point %s, product %s: %s", payPoint.c_str(),
                product.empty() ? "(none)" : product.c_str(), answerName(answer));
    Tools::pushFunctionToEngineThread([onAnswer, answer] {
        if (onAnswer) onAnswer(answer);
    });
}

void SimulatedStore::recordRestorable(const std::string& payPoint, const std::string& product) {
    const std::string path = ledgerPath();
    if (path.empty()) {
        engine::log("store: no save folder; the restorable purchase %s is not in a ledger", payPoint.c_str());
        return;
    }
    std::vector<StoreLedger::Entry> entries;
    std::string error;
    if (!StoreLedger::read(path, entries, error)) {
        engine::log("store: ledger not read (%s); a new one is written", error.c_str());
        entries.clear();
    }
    if (entries.size() >= StoreLedger::kMaxEntries) {
        engine::log("store: ledger full; %s not recorded", payPoint.c_str());
        return;
    }
    entries.push_back({payPoint, product});
    if (!StoreLedger::write(path, entries, error)) engine::log("store: ledger not written: %s", error.c_str());
}

void SimulatedStore::delayThenApprove(std::weak_ptr<int> alive, int32_t framesLeft, std::shared_ptr<bool> answered,
                                      OnAnswer onAnswer, std::string payPoint, std::string product, bool restorable) {
    if (alive.expired()) return;
    if (framesLeft <= 0) {
        if (restorable && !*answered) instance().recordRestorable(payPoint, product);
        answerLater(answered, onAnswer, Answer::kSuccess, payPoint, product);
        return;
    }
    Tools::pushFunctionToEngineThread(
        [=] { delayThenApprove(alive, framesLeft - 1, answered, onAnswer, payPoint, product, restorable); });
}

void SimulatedStore::buy(const std::string& payPoint, const std::string& product, int32_t yuan, bool restorable,
                         OnAnswer onAnswer) {
    auto answered = std::make_shared<bool>(false);
    engine::log("store: request for pay point %s, product %s, %d yuan, mode %s", payPoint.c_str(),
                product.empty() ? "(none)" : product.c_str(), yuan, modeName(setting_).c_str());
    if (product.empty()) {
        answerLater(answered, onAnswer, Answer::kInvalid, payPoint, product);
        return;
    }
    switch (setting_.mode) {
        case Mode::kApprove:
            if (restorable) recordRestorable(payPoint, product);
            answerLater(answered, onAnswer, Answer::kSuccess, payPoint, product);
            return;
        case Mode::kDecline: answerLater(answered, onAnswer, Answer::kCancelled, payPoint, product); return;
        case Mode::kFail: answerLater(answered, onAnswer, Answer::kFailed, payPoint, product); return;
        case Mode::kDelay:
            delayThenApprove(alive_, setting_.delayFrames, answered, onAnswer, payPoint, product, restorable);
            return;
        case Mode::kAsk: break;
    }
    abandon();
    engine::Node* sheet = makeSheet(payPoint, product, yuan, [=](bool approved) {
        if (approved && restorable && !*answered) instance().recordRestorable(payPoint, product);
        answerLater(answered, onAnswer, approved ? Answer::kSuccess : Answer::kCancelled, payPoint, product);
    });
    if (!placePurchaseBox(sheet, kSheetZ)) {
        engine::log("store: no scene to ask on; declined");
        answerLater(answered, onAnswer, Answer::kCancelled, payPoint, product);
        return;
    }
    sheet_ = sheet;
}

void SimulatedStore::abandon() {
    if (engine::Node* sheet = sheet_.get()) sheet->removeFromParentAndCleanup(true);
    sheet_.reset();
}

engine::Node* SimulatedStore::makeSheet(const std::string& payPoint, const std::string& product, int32_t yuan,
                                        std::function<void(bool approved)> onChoice) {
    PopupLayer* sheet = PopupLayer::createAutoClose("k.png", 600, 360, 0);
    if (!sheet) return nullptr;
    sheet->setAutoClose(false, 0);
    const std::string text = "模拟商店（开发用替身）\n不会产生任何费用\n计费点：" + payPoint + "\n商品：" + product +
                             "\n价格：" + std::to_string(yuan) + "元";
    sheet->setContentText(text, 24, 60, 70);
    sheet->setContentAlignment(1);
    sheet->addButton("normal.png", "selected.png", "批准", 1, 490, 200);
    sheet->addButton("normal.png", "selected.png", "拒绝", 0, 790, 200);
    SheetChoice* choice = SheetChoice::create(std::move(onChoice));
    sheet->addChild(choice);
    sheet->setCallbackFunc(choice, static_cast<PopupLayer::Callback>(&SheetChoice::pressed));
    // The back key declines.
    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    engine::WeakRef<engine::Node> held(sheet);
    engine::WeakRef<engine::Node> heldChoice(choice);
    keys->onKeyReleased = [held, heldChoice](engine::EventKeyboard::KeyCode key, engine::Event*) {
        if (key != engine::EventKeyboard::KeyCode::KEY_BACK) return;
        engine::RefPtr<engine::Node> sheetNow = held.lock();
        if (auto* c = static_cast<SheetChoice*>(heldChoice.get())) c->choose(false);
        if (sheetNow) sheetNow->removeFromParentAndCleanup(true);
    };
    sheet->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, sheet);
    return sheet;
}

void SimulatedStore::restore(std::function<void(const Restored&)> onEach, std::function<void()> onDone) {
    std::vector<StoreLedger::Entry> entries;
    std::string error;
    const std::string path = ledgerPath();
    if (path.empty()) {
        engine::log("store: restore: no save folder; nothing restored");
    } else if (!StoreLedger::read(path, entries, error)) {
        engine::log("store: restore: %s; nothing restored", error.c_str());
        entries.clear();
    } else {
        engine::log("store: restore: %zu purchase(s) in the ledger", entries.size());
    }
    Tools::pushFunctionToEngineThread([entries, onEach, onDone] {
        for (const StoreLedger::Entry& e : entries) {
            engine::log("store: restored pay point %s, product %s", e.payPoint.c_str(), e.product.c_str());
            if (onEach) onEach(Restored{e.payPoint, e.product});
        }
        if (onDone) onDone();
    });
}

}  // namespace tw

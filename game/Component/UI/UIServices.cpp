/*
 * Keeps one program-wide set of callbacks and forwards each ui function to its member.
 * setUIServices has to link a callback before the matching function is called, because a call
 * through an empty one ends in a fatal check that names the operation.
 */
#include "game/Component/UI/UIServices.h"

#include <string>
#include <utility>

#include "game/Base/exit/FatalCheck.h"

namespace tw {

namespace {

// Built on first use, so it is ready even when called while other globals are still being
// constructed.
UIServices& services() {
    static UIServices s;
    return s;
}

// Tested before the call, since calling an empty std::function would throw without naming the
// operation. The result is a reference into the shared set, not a copy.
template <typename F>
const F& linked(const F& f, const char* operation, int line) {
    if (!f) {
        std::string what = std::string(operation) + " is linked to the game";
        fatalCheckFailed(what.c_str(), __FILE__, line, operation);
    }
    return f;
}

}  // namespace

void setUIServices(UIServices s) { services() = std::move(s); }
const UIServices& uiServices() { return services(); }

namespace ui {

bool scriptPaused() { return linked(services().scriptPaused, "tw::GameManager::getScriptPause", __LINE__)(); }
engine::Node* boxLayer() { return linked(services().boxLayer, "tw::GameManager::getBoxLayer", __LINE__)(); }
void clearSkipLayer() { linked(services().clearSkipLayer, "tw::GameManager::setSkipLayer", __LINE__)(); }
void clearDelayedCallback() {
    linked(services().clearDelayedCallback, "tw::GameManager::setDelayedCallback", __LINE__)();
}
void playSound(int id) { linked(services().playSound, "tw::SoundManager::playSound", __LINE__)(id); }
TWUIManageLayer* screenStack() { return linked(services().screenStack, "tw::GameManager::getUIManager", __LINE__)(); }
void setScreenStack(TWUIManageLayer* stack) {
    linked(services().setScreenStack, "tw::GameManager::setUIManager", __LINE__)(stack);
}

}  // namespace ui
}  // namespace tw

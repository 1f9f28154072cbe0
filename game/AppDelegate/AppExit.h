#pragma once

#include <functional>
#include <list>

#include "game/Base/tools/Tools.h"

namespace tw {

// The game's way out: the exit box of the main menu and the options screen,
// and the exit routine itself.
class AppExit : public Singleton<AppExit> {
public:
    static constexpr const char* kExitBoxName = "exitButtonName";

    // In a game scene a back-to-main-menu box; otherwise the platform's exit
    // choice decides: quit at once, leave it to the platform, or a quit box.
    // Only one box at a time.
    void exitBox();
    // Logs "tarnwick.appExit", runs and forgets the exit callbacks, then asks
    // the shell to quit: the game's managers go down and the director ends
    // before the next frame.
    void exitNow();
    // The confirm action of the boxes.
    void exitWithCall(engine::Ref* clicked);

    void addExitCallback(std::function<void()> callback) { callbacks_.push_back(std::move(callback)); }
    size_t exitCallbackCount() const { return callbacks_.size(); }

private:
    bool inGameScene_ = false;  // the box of the last exitBox is the back-to-main-menu box
    std::list<std::function<void()>> callbacks_;
};

}  // namespace tw

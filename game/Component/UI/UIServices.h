#pragma once

#include <functional>

namespace engine {
class Node;
}

namespace tw {

class TWUIManageLayer;

// What the screens, buttons and sticks need of the running game: the game
// manager's fields and the sound manager. They live above this folder, so
// the game links them in (game/Game/GameState/GameUILink.h); an operation
// nobody linked stops the program naming it.
struct UIServices {
    // The story scripts hold the game (the back key and the skip button wait).
    std::function<bool()> scriptPaused;
    // The box layer above the screen stack; null outside a game scene.
    std::function<engine::Node*()> boxLayer;
    // Forget the skip-story button (it has just been taken off the box layer).
    std::function<void()> clearSkipLayer;
    // Drop the delayed callback (an automatic walk waiting on the stick).
    std::function<void()> clearDelayedCallback;
    // Play a registered sound id.
    std::function<void(int)> playSound;
    // The game manager's screen-stack pointer.
    std::function<TWUIManageLayer*()> screenStack;
    std::function<void(TWUIManageLayer*)> setScreenStack;
};

// Replaces the whole set; an empty member stays unlinked.
void setUIServices(UIServices services);
const UIServices& uiServices();

// The operations, each stopping the program with its name when unlinked.
namespace ui {
bool scriptPaused();
engine::Node* boxLayer();
void clearSkipLayer();
void clearDelayedCallback();
void playSound(int id);
TWUIManageLayer* screenStack();
void setScreenStack(TWUIManageLayer* stack);
}  // namespace ui

}  // namespace tw

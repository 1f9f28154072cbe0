#pragma once

#include <cstdint>
#include <functional>

namespace tw {

// How the front screens start a game: a new one in a slot with a hero role,
// or the saved one of a slot, each followed by the switch to the loading
// state. The game manager does it unless a test put its recorders in place
// (an empty member puts the game manager's back).
struct GameStarts {
    std::function<void(int32_t slot, int32_t role)> newGame;
    std::function<void(int32_t slot)> savedGame;
};
void setGameStarts(GameStarts starts);

void startNewGameIn(int32_t slot, int32_t role);
void continueGameIn(int32_t slot);

}  // namespace tw

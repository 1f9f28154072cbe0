/*
 * Starts or resumes a game through a replaceable pair of functions, then asks for the loading
 * state. The game is set up before the switch is asked.
 */
#include "game/Screens/frontend/GameStart.h"

#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"

namespace tw {

namespace {

GameStarts& starts() {
    static GameStarts s;
    return s;
}

}  // namespace

void setGameStarts(GameStarts s) { starts() = std::move(s); }

void startNewGameIn(int32_t slot, int32_t role) {
    // Each member is tested by itself, so one can be replaced alone.
    if (starts().newGame) starts().newGame(slot, role);
    else GameManager::instance().startNewGame(slot, role);
    GameStateManager::instance().setGameState(GameStateManager::kLevelLoading, false);
}

void continueGameIn(int32_t slot) {
    if (starts().savedGame) starts().savedGame(slot);
    else GameManager::instance().loadSavedGame(slot);
    GameStateManager::instance().setGameState(GameStateManager::kLevelLoading, false);
}

}  // namespace tw

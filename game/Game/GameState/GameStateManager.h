#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "game/Base/tools/Tools.h"

namespace engine {
class Scene;
}

namespace tw {

// The one place where the running engine scene is exchanged: each big stage
// of the game (start-up loading, menus, hero selection, level loading, the
// game scene) is a state number whose scene comes from a fixed table of
// creators. Screens inside a scene are not states; they go on its screen
// stack.
class GameStateManager : public Singleton<GameStateManager> {
public:
    using Creator = std::function<engine::Scene*()>;
    using Transition = std::function<engine::Scene*(engine::Scene*)>;

    enum State : int32_t {
        kDeveloperMenu = 0,
        kMainMenu = 5,
        kPreLoad = 6,
        kHeroSelect = 7,
        kLogin = 8,
        kSaveSlots = 9,
        kLevelLoading = 10,
        kGameScene = 11,
    };

    struct Entry {
        int32_t state;
        Creator creator;
    };
    static constexpr size_t kEntries = 8;

    // Builds the scene of `state` (its creator, init included, runs first),
    // stores the leaving hero's values, tags the scene with the state and
    // hands it to the director: run at once when runFirst, else replaced,
    // through the transition when one is given. A state without a scene is
    // a fatal check. Always true.
    bool setGameState(int state, bool runFirst, const Transition& transition = nullptr);

    // The scene modules put their creators in the table at start-up: one
    // per state the table lists (other states are refused, false).
    static bool setCreator(int state, Creator creator);
    // Stores the hero's values before the scene goes (the game manager
    // links it).
    static void setStoreHeroStateHook(std::function<void()> hook);
    // Told each state switch once its scene is handed over (the shell's
    // state trace); null for none.
    static void setSwitchObserver(std::function<void(int state)> observer);

    // Written by every switch; nothing reads it back.
    int32_t getState() const { return state_; }

private:
    int32_t state_ = 0;
};

}  // namespace tw

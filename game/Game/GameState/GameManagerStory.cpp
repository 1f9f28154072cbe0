// The story scripts' hold on the game. The queue's frame logic comes with
// the game manager's frame file.

#include "game/Game/GameState/GameManager.h"

namespace tw {

bool GameManager::StoryState::holdsScripts() const {
    return scriptPaused_ || !movingObjs_.empty() || !objChangeActions_.empty() || scriptDelay_ >= 1;
}

bool GameManager::getScriptPause() const {
    // The tutorial and the story texts hold it too, once they are kept here.
    return story_.holdsScripts() || level_.trailerID_ != -1;
}

}  // namespace tw

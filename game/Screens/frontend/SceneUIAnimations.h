#pragma once

#include <vector>

namespace tw {

// A front scene's UI animations as it enters: the listed ones stay or are
// loaded, all others are released. Every picture its forms and the boxes it
// opens show lives in these (the data set puts it there).
struct SceneUIList {
    int state;  // the game state of the scene
    const char* scene;
    std::vector<int> ids;
};
// The main menu's, the hero selection's and the save slots'. The checker
// reads the same lists.
const std::vector<SceneUIList>& frontSceneUIAnimations();
// The list of the scene of a game state; a fatal check for another state.
const SceneUIList& frontSceneUIAnimations(int state);
// The loading scene's own list (17): loaded on entering, released on
// leaving; the checker reads it too.
const SceneUIList& loadingSceneUIAnimations();
void keepSceneUIAnimations(const SceneUIList& list);

}  // namespace tw

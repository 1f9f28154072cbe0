#pragma once

#include <initializer_list>
#include <vector>

namespace tw {

// A front scene's UI animations as it enters: the listed ones and every one
// a widget of the given forms names stay or are loaded, all others are
// released. The forms' own are added because the data set numbers its UI
// animations as it likes: a screen must never lose a widget's picture.
void keepSceneUIAnimations(std::initializer_list<int> ids, std::initializer_list<int> forms);

// What a front scene keeps: its own UI animation ids and the forms whose
// animations it keeps with them (its own, the message boxes' and those of
// the boxes it opens over itself). The checker reads the same lists.
struct SceneUIList {
    int state;  // the game state of the scene
    const char* scene;
    std::vector<int> ids;
    std::vector<int> forms;
};
// The main menu's, the hero selection's and the save slots'.
const std::vector<SceneUIList>& frontSceneUIAnimations();
// The list of the scene of a game state; a fatal check for another state.
const SceneUIList& frontSceneUIAnimations(int state);
void keepSceneUIAnimations(const SceneUIList& list);

}  // namespace tw

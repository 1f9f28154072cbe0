#pragma once

namespace tw {

// Puts the creators of the screens in the game's screen table and the scenes
// of the game states in the state switcher. Called once at launch, before
// the first scene.
void registerScreens();

}  // namespace tw

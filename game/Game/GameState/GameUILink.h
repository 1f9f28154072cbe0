#pragma once

namespace tw {

// Gives the screens, buttons and sticks (game/Component/UI) what they need
// of the game: the game manager's screen stack, box layer, skip button,
// script hold and delayed callback, and the sound manager. Called once at
// launch.
void linkGameUI();

// Has the game-state switcher store the leaving hero's values through the
// game manager before every scene change. Called once at launch.
void linkGameStates();

}  // namespace tw

#pragma once

namespace tw {

// Gives the screens, buttons and sticks (game/Component/UI) what they need
// of the game: the game manager's screen-stack pointer, box layer and
// script pause, and the sound manager. Operations whose owner does not exist yet stay unlinked and
// stop the program naming themselves. Called once at launch.
void linkGameUI();

}  // namespace tw

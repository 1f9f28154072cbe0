#pragma once

namespace tw {

// Gives the game manager's frame logic and scene start what they ask of the
// story scripts (the script manager's queue, story texts, tutorial, skip
// button and trigger test). Called once at launch.
void linkStoryScripts();

}  // namespace tw

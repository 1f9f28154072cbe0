#pragma once

#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"

namespace tw::demoart {

// The front scenes keep few UI animations loaded: the main menu 2 and 14,
// the hero selection 2, 3 and 4, the save slots 2, 3, 4 and 8. The art
// their forms show is copied into those animations as further actions
// (each host keeps its own actions first), and the forms of the front
// scenes name the copies: a piece shown in every front scene lives in 2,
// one of the hero selection and the save slots in 3, one of the hero
// selection alone in 4, of the save slots alone in 8, of the main menu
// and its boxes alone in 14. The loading scene keeps 17 alone: its
// emblem, with a copy of its backdrop. Everything keeps its own animation
// as well, for the game scene's forms.
struct FrontHost {
    int host;                        // the UI animation that holds the copies
    std::vector<int> forms;          // the forms that name the copies
    std::vector<std::string> names;  // the animations copied into it, in order
};
const std::vector<FrontHost>& frontHosts();

// Copies the hosted animations into their hosts (names resolved with
// uiAnimationId). Throws on a record it cannot append.
void hostFrontUI(datafmt::AniArchiveSpec& a);

// Where form `form` finds animation `name`: its host and the host's action
// of the animation's action 0. False when the form names it in its own
// place.
bool frontUIPlace(int form, const std::string& name, int& animation, int& firstAction);

// The number of a host's own actions (those before the copies), -1 for an
// animation that hosts none.
int frontHostOwnActions(int host);

// Appends b's actions to a's (a's own stay as they are); the number of a's
// first new action.
int appendActions(datafmt::AniRecordSpec& a, const datafmt::AniRecordSpec& b);

}  // namespace tw::demoart

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/Screens/frontend/SceneUIAnimations.h"

namespace tw {
class UIResourceData;
}

namespace tw::datacheck {

// Every element of a form that a front scene's screens, or the loading
// scene, draw comes from a UI animation the scene keeps (its list's ids):
// the scene releases every other one as it enters, or loads only those. Reports (where, what) in
// "uiform.bin".
void checkSceneUIAnimations(const UIResourceData& ui, const std::vector<SceneUIList>& lists,
                            const std::function<void(const std::string& where, const std::string& what)>& report);

}  // namespace tw::datacheck

#pragma once

#include <string>
#include <vector>

#include "tools/gallery/Subjects.h"

// Pieces the subject lists share (Subjects.cpp and the per-area files).
namespace tw::gallery {

// The level animations (goods icons, hero figures) loaded as a level's are,
// their images completed at once; kept until the resources go.
bool loadLevelAnimations(const std::vector<int>& ids, std::string& error);

// The front end's subjects (FrontendSubjects.cpp).
std::vector<ScreenSubject> frontendSubjects();
// The skill screen's and the soul screens' subjects (SoulSubjects.cpp).
std::vector<ScreenSubject> soulSubjects();

}  // namespace tw::gallery

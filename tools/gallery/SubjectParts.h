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
// The world map (WorldSubjects.cpp).
std::vector<ScreenSubject> worldSubjects();
// The store and the offers (StoreSubjects.cpp).
std::vector<ScreenSubject> storeSubjects();

}  // namespace tw::gallery

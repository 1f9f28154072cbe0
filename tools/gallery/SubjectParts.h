#pragma once

#include <string>
#include <vector>

#include "tools/gallery/Subjects.h"

namespace tw {
class TWUILayer;
}

// Pieces the subject lists share (Subjects.cpp and the per-area files).
namespace tw::gallery {

// The level animations (goods icons, hero figures) loaded as a level's are,
// their images completed at once; kept until the resources go.
bool loadLevelAnimations(const std::vector<int>& ids, std::string& error);

// The fight HUD of a hero role in a level (HudSubject.cpp).
bool buildHud(engine::Scene* scene, int role, std::string& error);

// A subject with a program screen drawn through the director
// (FrontendSubjects.cpp).
bool renderProgramScreen(const ScreenSubject& subject, datafmt::RgbaImage& out, std::string& error,
                         ProgramScreenTimes* times);
// The front end's subjects (FrontendSubjects.cpp).
std::vector<ScreenSubject> frontendSubjects();
// The world map (WorldSubjects.cpp).
std::vector<ScreenSubject> worldSubjects();
// The store and the offers (StoreSubjects.cpp).
std::vector<ScreenSubject> storeSubjects();

// The goods screens of the fixture save (BagSubjects.cpp); with fullGrids
// every row of the bags and the limited storage open and every cell
// filled.
enum class GoodsScreen { kBag, kStorage, kUnlimited };
bool buildGoodsScreen(engine::Scene* scene, GoodsScreen which, bool fullGrids, std::string& error);
// The same screen over the fixture save with `count` goods where the screen
// lists them: the equipment bag, the limited storage (its grid made as
// large as the count needs) or the unlimited storage.
bool buildGoodsScreenWithCount(engine::Scene* scene, GoodsScreen which, int count, std::string& error);
// The two halves of it, timed apart: the goods put in place, then the
// screen made and added to the scene (null, with the error, when it cannot
// be made).
bool prepareGoodsCount(engine::Scene* scene, GoodsScreen which, int count, std::string& error);
TWUILayer* openGoodsScreen(engine::Scene* scene, GoodsScreen which, std::string& error);
std::vector<ScreenSubject> bagSubjects();
// The skill screen's and the soul screens' subjects (SoulSubjects.cpp).
std::vector<ScreenSubject> soulSubjects();
// The growth screens' subjects (GrowthSubjects.cpp).
std::vector<ScreenSubject> growthSubjects();

}  // namespace tw::gallery

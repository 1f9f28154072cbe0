#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"
#include "tools/datafmt/AssetFormats.h"
#include "tools/datafmt/ImageEncode.h"

// The demo's drawn content: frame animations and maps, painted with cairo
// and laid out in the game's formats. The data builder calls these; the
// gallery and tests use them as fixtures.
namespace tw::demoart {

// Actions every figure has, in this order. Fighters need 2 and 3 while a
// hit keeps them in the air, and 8 and 9 for the sparks of the hits they
// take.
enum DemoAction {
    kStand = 0,
    kWalk = 1,
    kFall = 2,
    kRise = 3,
    kAttack = 4,
    kHurt = 5,
    kDie = 6,
    kLying = 7,
    kSpark = 8,
    kHeavySpark = 9,
    kActionCount = 10
};

// The drawn level animations and their ids (the archive's record index;
// the records between them are blank, for stand-ins to fill). The tiger
// spirit plays 2 appearing and 3 ready in place of the airborne actions;
// the merged hero and the suit figures have an action 10 beyond the ten
// (the claw burst; the suit display's pose).
struct FigureInfo {
    std::string name;  // "hero.swordsman", "monster.bandit", ...
    int animationId;
};
// "ui.portraits" is no fighter: the dialogue box's busts, one 200 x 280
// frame per action (0 swordsman, 1 mage, 2 archer, 3 bandit, 4 chief,
// 5 elder), centred on the figure's origin.
const std::vector<FigureInfo>& levelFigures();
// The animation id of a figure by name; -1 when there is none.
int figureId(const std::string& name);

// "ani/ani.a" and its MLGs: one per figure, in figure order (a suit figure
// has one per equipment part slot, keyed by the slot).
datafmt::AniArchiveSpec levelArchive();
// The markers figure ("effect.markers": the strengthen stars and the gem
// slot) alone, as record 0, for tests that need no other figure.
datafmt::AniArchiveSpec markersArchive();
// "uires.bin": the UI animations: 0 "ui.star"; 1-6 the buttons of the
// demo forms "ui.button.start", ".menu", ".corner", ".small", ".go",
// ".back", each two frames at rest and pressed at its widget's size; 7
// "ui.cards" (the soul cards' icons, IconArt.h); then the message boxes'
// art: 8 "ui.button" (a caption
// button), 9 "ui.buy" (an offer's button), 10 "ui.close" (a corner close
// button), 11 "ui.cell" (a goods cell frame, one frame per quality 0 to 5);
// 12 "ui.marker" (the mission markers: actions 0 main mission, 1 mission to
// hand in, 2 side mission); 13 "ui.dot.green", 14 "ui.spinner"; then the
// end of a level: "ui.box.small" and "ui.box.big" (reward chests: action 0
// closed, 1 opening, played once), "ui.box.light" (which changes places
// with the loading emblem "ui.loading": the loading scene keeps 17 alone),
// "ui.badge" (frame 0 the
// best grade to 3 the worst) and the panels "ui.panel.row", ".wide",
// ".boxes", ".big" and ".box", each drawn at its widget's size; the front
// end's (FrontendArt.h); "ui.checkbox" and "ui.money" (IconArt.h); the growth
// screens' (GrowthArt.h).
// Buttons show frame 0 at rest and 1 held.
datafmt::AniArchiveSpec uiArchive();
// A UI animation's id by name; -1 when there is none.
int uiAnimationId(const std::string& name);
// The UI animations' names, in id order.
const std::vector<std::string>& uiAnimationNames();
// How many UI animations the archive holds.
int uiAnimationCount();

// The six scenes' maps, in scene order: 0 hub, 1 world map, 2 and 3
// levels, 4 trial, 5 tower. Map images: 0-3 tile sheets, 4 objects.
struct SceneMapInfo {
    std::string name;
    int widthCells, heightCells;
};
const std::vector<SceneMapInfo>& sceneMaps();
datafmt::MapFileSpec mapFile();
std::vector<datafmt::MlgSpec> mapImages();
int mapImageCount();

// A 64 x 64 normal map for the equipment light ("normalMap.png").
datafmt::RgbaImage normalMap();

// Every file above by its data name: "ani/ani.a", "ani/%d.am",
// "uires.bin", "map/map.mapm", "map/%d.mapmm", "normalMap.png", and the
// restore button "huifu.png" (FaceArt.h).
bool writeAll(std::map<std::string, std::string>& files, std::string& error);

}  // namespace tw::demoart

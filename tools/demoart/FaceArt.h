#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"
#include "tools/demoart/Canvas.h"

namespace tw::demoart {

// The worded buttons ("ui.face.STYLE.WHAT": the plate of a button style with
// its word drawn on it, frame 0 at rest and 1 held, action 0 both frames and
// action 1 held, as the plain plates) and the pop-up screens' panels
// ("ui.list.panel", "ui.finish.panel", "ui.goods.panel"), the hero
// selection's boxes with the heroes' names ("ui.hero.box.0" to ".2", laid
// out as "ui.checkbox"), its description panel ("ui.hero.about": frame 0
// the swordsman's, 1 the mage's) and the missions' tabs ("ui.mission.tab.0"
// main, ".1" side, laid out as "ui.checkbox"), after the others.
void addFaceUI(datafmt::AniArchiveSpec& a);
const std::vector<std::string>& faceUINames();

// "uifaces.txt", what the checker reads of the faces: one line a UI
// animation, "face ID NAME WORD" for a button whose every frame shows WORD,
// "plate ID NAME" for a plain plate that shows no word, "caption ID NAME"
// for a plate the screen writes its caption on, "titled ID NAME" for a
// ribbon whose action 0 is bare and whose other actions carry titles.
std::string facesFile();

// "huifu.png", the save slots' restore button: the small plate with its
// word "恢复", drawn at 5/4 of the plate's size because the screen shows
// the picture at 0.8 (0.6 while held), as large as the delete button
// beside it.
datafmt::RgbaImage restoreButtonImage();

// DemoArt.cpp: the plain plates' look, shared with the worded faces.
void drawButtonPlate(cairo_t* cr, double x, double y, double w, double h, Rgb face, bool pressed);
// The 240 x 96 check box, chosen (on) or not, at (x, y).
void drawCheckbox(cairo_t* cr, double x, double y, bool on);
// The size and colour of a plain plate by name; false for none.
bool buttonStyle(const std::string& name, int& w, int& h, Rgb& face);

}  // namespace tw::demoart

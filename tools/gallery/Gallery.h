#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/datafmt/ImageEncode.h"

// Renders one named subject of the game's data headless into an image, for
// people to look at and for golden-image tests. Each subject is a command
// line flag with its own options; a GL context must be current and the
// director must have a view.
namespace tw::gallery {

using Options = std::map<std::string, std::string>;
using Render = std::function<bool(const Options& options, datafmt::RgbaImage& out, std::string& error)>;

struct Subject {
    std::string flag;                  // "--anim"
    std::vector<std::string> options;  // further flags it reads, e.g. "--frames"
    std::string help;
    Render render;
};

// The subjects known so far; later subjects are added here.
const std::vector<Subject>& subjects();

// Frames 0 to n - 1 of one action of a level animation ("ani/ani.a"), in a
// grid of 192-point cells, five to a row, each figure standing on its
// cell's base line.
bool renderAnimation(int animationId, int action, int frames, datafmt::RgbaImage& out, std::string& error);
// The 1280 x 720 view of a scene's map at view origin (dx, dy), scrolled
// there in steps as the camera would.
bool renderMap(int scene, int dx, int dy, datafmt::RgbaImage& out, std::string& error);
// The 1280 x 720 design screen of a UI form ("uiform.bin") as a screen
// builds it: each widget made by the game's form builders on a screen
// layer (its UI animations from "uires.bin"), touch off, after one tick;
// bars at `percent` (0 to 100) cut from `barImage`. Elements without art
// of their own get a faint guide frame.
bool renderForm(int form, float percent, const std::string& barImage, datafmt::RgbaImage& out, std::string& error);
// The bar image --form uses unless told otherwise (a loose picture).
constexpr const char* kBarImage = "heroXP.png";

}  // namespace tw::gallery

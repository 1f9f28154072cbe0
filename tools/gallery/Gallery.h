#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/datafmt/ImageEncode.h"

namespace engine {
class Node;
}

// Renders pieces of the game's data headless into an image, for people to
// look at and for golden-image tests: level animations, maps and UI forms
// here, whole screens in Subjects.h. A GL context must be current and the
// director must have a view.
namespace tw::gallery {

using Options = std::map<std::string, std::string>;

// What a render gives: a picture, a failure on this data, or options that
// make no sense whatever the data (a usage error).
enum class Drawn { kDone, kFailed, kMisuse };
using Render = std::function<Drawn(const Options& options, datafmt::RgbaImage& out, std::string& error)>;

// A piece of data the gallery draws, chosen by its flag.
struct Subject {
    std::string flag;                  // "--anim"
    std::vector<std::string> options;  // further flags it reads, e.g. "--frames"
    std::string help;
    Render render;
};

// The flag subjects (--anim, --map, --form); screens are --screen NAME.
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
// The fight HUD's key-1 skill slot holding the swordsman's whirlwind, on
// the design screen: "idle", "cooldown" (30 of its 120 frames left) or
// "mp-short" (the hero lacks its MP).
bool renderSkillSlot(const std::string& state, datafmt::RgbaImage& out, std::string& error);
// What a level's story puts over the game (a plain backdrop), on the design screen: "portrait"
// (the road's bandit speaks, his portrait on the other side), "text-only"
// (the road's narration), "story-text" (the road's first story text at full
// opacity), "teach" (the road's first tutorial step, its mask closed in) or
// "skip" (the skip-story button).
bool renderStory(const std::string& state, datafmt::RgbaImage& out, std::string& error);
// Makes `root` the resource root, opening its resource database
// ("encode.bin", when there is one) as the game does; false with the reason.
bool useDataSet(const std::string& root, std::string& error);
// Draws the tree on a cleared screen and reads the w x h corner at the
// bottom left, rows top first, opaque.
datafmt::RgbaImage drawAndRead(engine::Node* root, int w, int h);
// Runs what was posted to the main thread (work queued for after a frame).
void runPosted();

}  // namespace tw::gallery

#pragma once

#include <string>
#include <vector>

// Writers of the skeletal animation formats the game's SkeletonAnimation
// node reads (game/Component/Animation/SkeletonData.h): a skeleton as JSON
// and its atlas as lines of records. Both are loose files under the
// resource root; the atlas's page images lie beside the atlas (".png" ones
// as files the texture cache loads, any other in the data files, WebP).
//
// ---- the skeleton (JSON, UTF-8, at most 1 MiB, nested at most 16 deep) ----
// One object with the keys below and no others; every key not marked
// required may be left out. Numbers are finite, at most 1e6 in magnitude.
//   "format"      required, the string "vantor-skeleton 1".
//   "bones"       required, an array of 1 to 256 bones, parents first:
//       "name"      required, 1 to 128 printable characters, no spaces, unique;
//       "parent"    the name of a bone earlier in the array; every bone but
//                   the first (the root) has one;
//       "x", "y"    the position in the parent's space (points; default 0);
//       "rotation"  degrees counter-clockwise (default 0);
//       "scaleX", "scaleY"  (default 1; negative mirrors).
//     A bone's world transform is its parent's times translate(x, y) *
//     rotate(rotation) * scale(scaleX, scaleY); the root's parent is the node.
//   "slots"       an array of at most 256 slots in draw order (first drawn first):
//       "name"      required, unique;  "bone"  required, a bone's name;
//       "color"     "RRGGBBAA" in hexadecimal (default "ffffffff"), multiplied
//                   into the picture;
//       "attachment" the attachment shown in the setup pose (default none).
//   "attachments" an object: slot name -> { attachment name -> region }, at
//     most 1024 attachments in all. A region attachment is a rectangle of an
//     atlas region fixed to the slot's bone:
//       "region"    the atlas region's name (default: the attachment's name);
//       "x", "y", "rotation", "scaleX", "scaleY"  its centre, turn and scale
//                   in the bone's space (defaults 0, 0, 0, 1, 1);
//       "width", "height"  required, its size in points (0 to 1e6).
//   "animations"  an object: animation name -> { "bones": {...}, "slots": {...} },
//     at most 64. A timeline is an array of 1 to 4096 keys (65,536 in the
//     whole skeleton), each with "time" (seconds, 0 to 3600, strictly
//     rising; default 0) and, but for attachment keys, "curve": "linear"
//     (default), "stepped" (holds until the next key) or [cx1, cy1, cx2, cy2],
//     a cubic Bezier from (0, 0) to (1, 1) over (time fraction, value
//     fraction) with cx1 and cx2 from 0 to 1 and cy1 and cy2 from -100 to 100.
//     The curve runs from its key to the next. An animation lasts until its
//     last key; before a timeline's first key the setup pose stands, after
//     its last key the last value holds.
//       "bones":  bone name -> { "rotate": keys with "angle" (degrees, added
//                 to the setup rotation, taking the shorter way round between
//                 keys), "translate": keys with "x", "y" (added to the setup
//                 position; default 0), "scale": keys with "x", "y"
//                 (multiplying the setup scale; default 1) };
//       "slots":  slot name -> { "attachment": keys with "name" (an
//                 attachment of the slot, or null for none; it holds until
//                 the next key), "color": keys with "color" (required,
//                 "RRGGBBAA", replacing the slot's colour) }.
//
// ---- the atlas (text, at most 64 KiB) ----
// One record a line; blank lines and lines starting with "#" are skipped;
// words are separated by spaces or tabs; a line may end in CR LF.
//   page FILE WIDTH HEIGHT
//       a page image, FILE relative to the atlas's folder (no "..", no
//       leading "/"), WIDTH and HEIGHT its size in pixels (1 to 4096), which
//       the loaded image must have. At most 16 pages.
//   region NAME X Y WIDTH HEIGHT [rotate]
//       a picture on the last page: its top-left corner at (X, Y) pixels
//       from the page's top-left and its own size. With "rotate" it is
//       stored turned a quarter clockwise, covering HEIGHT x WIDTH pixels
//       from (X, Y). Names are unique; at most 1024 regions; every region
//       lies inside its page.
namespace tw::datafmt {

struct SkeletonBoneSpec {
    std::string name, parent;  // parent empty for the root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SkeletonSlotSpec {
    std::string name, bone;
    std::string color;       // "RRGGBBAA"; empty: left out
    std::string attachment;  // empty: none
};

struct SkeletonRegionSpec {
    std::string slot, name;
    std::string region;  // empty: the attachment's name
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
};

struct SkeletonCurveSpec {
    enum Kind { kLinear, kStepped, kBezier } kind = kLinear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
};

// One key. rotate: a = angle; translate and scale: a = x, b = y; colour:
// text = "RRGGBBAA"; attachment: text = the attachment, none when `none`.
struct SkeletonKeySpec {
    float time = 0;
    float a = 0, b = 0;
    std::string text;
    bool none = false;
    SkeletonCurveSpec curve;
};

struct SkeletonTimelineSpec {
    enum Kind { kRotate, kTranslate, kScale, kColor, kAttachment } kind = kRotate;
    std::string target;  // a bone, or a slot for colour and attachment
    std::vector<SkeletonKeySpec> keys;
};

struct SkeletonAnimationSpec {
    std::string name;
    std::vector<SkeletonTimelineSpec> timelines;
};

struct SkeletonSpec {
    std::vector<SkeletonBoneSpec> bones;
    std::vector<SkeletonSlotSpec> slots;
    std::vector<SkeletonRegionSpec> regions;
    std::vector<SkeletonAnimationSpec> animations;
};

// The JSON text, keys in the order documented above, two-space indents.
// Values are written as given (a spec the reader would refuse is written
// all the same, for tests of the refusals).
std::string writeSkeletonJson(const SkeletonSpec& skeleton);

struct AtlasRegionSpec {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    bool rotate = false;
};

struct AtlasPageSpec {
    std::string file;
    int width = 0, height = 0;
    std::vector<AtlasRegionSpec> regions;
};

std::string writeSkeletonAtlas(const std::vector<AtlasPageSpec>& pages);

}  // namespace tw::datafmt

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/Vec2.h"

namespace engine {
class Node;
class ParticleSystemQuad;
}  // namespace engine

namespace pel {
class UIScrollView;
}

namespace tw {

class BaseGood;
class StringUIButton;
class TWUILayer;

// What the strengthen, inlay and refine screens share: the goods list of
// form 3 (its area element 2, a cell grid measured from elements 13, 15 and
// 18, cells of element 35) and the particle bursts their steps end with.
namespace growthlist {

constexpr int kForm = 3;
enum Element { kArea = 2, kFirstCell = 13, kCellBelow = 15, kCellRight = 18, kCell = 35 };
// The packages are four columns wide; a list fills four from the left.
constexpr int kColumns = 4;
constexpr int kCellZ = 100;

// The list area as a vertical scroll view that lets touches through, at
// the element's place in parent (at its z-order).
pel::UIScrollView* createView(engine::Node* parent);

// Which package positions get a cell: every one of the equipment bag, and
// of the item bag those holding a sundry good of the detail type.
bool listsCell(int32_t packageType, int32_t itemDetailType, const std::shared_ptr<BaseGood>& good);

// Rebuilds the list: the old cells go, a cell from make for every kept
// position in package order, packed four to a row from the top left; the
// inner container keeps the height of the whole package. Answers the
// number of cells.
using MakeCell = std::function<TWUILayer*(const engine::Vec2& packagePos)>;
int fill(pel::UIScrollView* view, int32_t packageType, int32_t itemDetailType, const MakeCell& make);

// A label takes no empty text (it keeps its last): an empty text hides the
// label instead, any other shows it.
void showLabelText(StringUIButton* label, const std::string& text);

// A burst from a particle file the data names, at a point of parent, gone
// once it has played; null (and a log line) for a name outside the
// resource root or a file that does not load.
engine::ParticleSystemQuad* addBurst(engine::Node* parent, const std::string& file, const engine::Vec2& at, int z);

}  // namespace growthlist

}  // namespace tw

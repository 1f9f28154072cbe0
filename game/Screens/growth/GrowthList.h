#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"

namespace engine {
class Node;
class ParticleSystemQuad;
}  // namespace engine

namespace pel {
class UIScrollView;
}

namespace tw {

class AniMultipleUIButton;
class AniUIButton;
class GoodsCell;
class StringUIButton;
class TWUILayer;
class UIWiki;

// What the strengthen, inlay and refine screens share: the goods list of
// form 3 (its area element 2, a cell grid measured from elements 13, 15 and
// 18, cells of element 35) with its tab, copper and close button, the text
// panel, the effects their steps play and the particle bursts they end with.
namespace growthlist {

constexpr int kForm = 3;
enum Element {
    kArea = 2,
    kCopper = 10,
    kFirstCell = 13,
    kCellBelow = 15,
    kCellRight = 18,
    kCloseButton = 32,
    kWikiArea = 34,
    kCell = 35
};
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

// The cells of the list, in the order they were added.
template <class Cell>
std::vector<Cell*> cellsOf(pel::UIScrollView* view) {
    std::vector<Cell*> cells;
    if (!view) return cells;
    for (engine::Node* child : view->getInnerContainer()->getChildren())
        if (auto* cell = dynamic_cast<Cell*>(child)) cells.push_back(cell);
    return cells;
}



// The copper label, the close button and the list's tab (element tabElement
// of tabForm), then the list view itself, added to screen in that order.
struct ListFrame {
    StringUIButton* copper = nullptr;
    AniUIButton* close = nullptr;
    AniMultipleUIButton* tab = nullptr;
    pel::UIScrollView* view = nullptr;
};
ListFrame addListFrame(TWUILayer* screen, int tabForm, int tabElement, const std::function<void()>& onClose,
                       const std::function<void()>& onTab);

// The hero's copper on the label.
void showCopper(StringUIButton* label);

// The tab's segment 0 lists the equipment bag, 1 the item bag; shown is
// the package type the tab last showed. Answers whether the list changed
// bag (and wants filling again).
bool takeTab(AniMultipleUIButton* tab, int32_t& shown, int32_t& packageType);
// With a piece in pieceSlot the tab turns to the item bag's materials;
// answers whether it turned.
bool turnToMaterials(AniMultipleUIButton* tab, const GoodsCell* pieceSlot, int32_t& shown, int32_t& packageType);

// The text panel over the list's text area: made at its first text (at
// the middle of the area's top edge, or at the area's centre), reset on
// the next; clearWiki empties one already made.
void showWiki(TWUILayer* screen, UIWiki*& wiki, const std::string& text, bool centred);
void clearWiki(UIWiki* wiki);


// An effect plays one cycle: rewind clears the mark the last one left,
// finished reads it.
void rewindEffect(AniUIButton* effect);
bool effectFinished(AniUIButton* effect);

}  // namespace growthlist

}  // namespace tw

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"

namespace engine {
class Node;
}

namespace pel {
class UIScrollView;
}

namespace tw {

class AniUIButton;
class StringUIButton;
class TWUILayer;

// Small pieces the store's screens share.
namespace storeparts {

// Text colours and alignments of the store's screens.
constexpr int kWhite = 0xffffff, kYellow = 0xfcff00, kGreen = 0x0ed600, kRed = 0xff0000;
constexpr int kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2;
// The goods popup goes at the z-order of its own place (form 10 element 65).
constexpr int kPopupForm = 10, kPopupPlace = 65;
// The pending actions an offer's taking treats as its purchase: refresh the
// entry screens, revive the hero; the revive-offer state of an open offer.
constexpr int32_t kRefreshAction = 1, kReviveAction = 2, kReviveOfferOpen = 2;

// Where a cell's child stands: its element's bottom-left corner less that
// of the cell's frame element (both of one form).
engine::Vec2 placeIn(int form, int element, int frame);

// Shows frame `frame` of a button's animation.
void setFrame(AniUIButton* button, int frame);
// Switches a player (a button's, or a bare one) to another animation; a
// record without its action keeps what it shows.
void switchAnimation(AniPlayer* player, const CompactFrameID& to);
void switchAnimation(AniUIButton* button, const CompactFrameID& to);
void setTextColour(StringUIButton* label, int colour);
// The placeholder icon (table 0 row 0 column 2, level animations) cells
// show until they are filled.
CompactFrameID placeholderIcon();
// The hero figure of the role in play (table 3, column 19's first value)
// in its display pose (action 10).
CompactFrameID heroFigure();

// A cell inside a list view takes a tap only when the view took the touch
// as beginning inside it (a cell scrolled out of view takes none).
bool listTookTouch(engine::Node* cell);

// Pops a screen off its stack, or takes it off its parent when that is not
// a stack.
void close(TWUILayer* screen);

// The gained-goods message (configuration string 127).
void showGained();

// After a completed purchase: the screen (when still there) closes and
// what waited on the offer goes on as bought.
void closeBought(TWUILayer* screen);

// The goods popup over an offer, at z; a new one swallows touches.
void showOfferPopup(TWUILayer* screen, engine::WeakRef<GUIgoodWikiLayer>& popup, BaseGood::GoodOperationGUIType type,
                    const std::shared_ptr<BaseGood>& good, posType place, bool fullInfo, int z);

// An offer's goods in a horizontal list at element list of form: a cell
// from make for each, the first at element first's place in the list, each
// next one on by the step from first to next. With letTouchesThrough the
// view passes touches on. Null when the view is not made.
using MakeBox = std::function<engine::Node*(const std::shared_ptr<BaseGood>& good)>;
pel::UIScrollView* addGoodsRow(TWUILayer* screen, int form, int list, int first, int next,
                               const std::vector<std::shared_ptr<BaseGood>>& goods, bool letTouchesThrough,
                               const MakeBox& make);

// A cell's background, element bg of form: at the cell's origin, giving
// the cell its size. Null when it is not made.
AniUIButton* addCellBackground(TWUILayer* cell, int form, int bg, bool touchOn);
// The placeholder icon centred on a cell's icon frame, just above it.
AniPlayer* addPlaceholderIcon(engine::Node* cell, AniUIButton* frame);

}  // namespace storeparts

}  // namespace tw

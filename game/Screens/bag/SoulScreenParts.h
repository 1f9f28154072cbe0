#pragma once

#include <string>

#include "engine/base/EventKeyboard.h"
#include "engine/math/Vec2.h"

namespace engine {
class Event;
class Node;
}  // namespace engine

namespace tw {

class AniUIButton;
class StringUIButton;
class TWUILayer;

// What the skill screen and the three soul screens build their widgets
// with.
namespace soulparts {

// Horizontal alignments of a label's text.
constexpr int kLeft = 0, kCentred = 1, kRight = 2;

// A text of the widget in colour 0xRRGGBB and size; an empty text makes a
// blank label that later texts restyle nothing of. Added at the widget's
// z-order (or z when given), not swallowing and taking no touches.
StringUIButton* addLabel(engine::Node* parent, int form, int widget, const std::string& text, int colour, int fontSize,
                         int alignment, int z = -1);
// The widget's animated button, its first frame held unless it loops, its
// listener on or off; added at the widget's z-order.
AniUIButton* addFormButton(engine::Node* parent, int form, int widget, bool listener, bool loop = false);
// The still frame or the action a button's animation shows.
int frameOf(const AniUIButton* button);
// The widget's centre in GL points.
engine::Vec2 widgetCentre(int form, int widget);

// The screen is on top of the stack and shown: the one the back key is for.
bool isTopScreen(const TWUILayer* screen);
bool isBackKey(engine::EventKeyboard::KeyCode code);
// Pops the screen off its stack (or its parent).
void closeScreen(TWUILayer* screen);

}  // namespace soulparts
}  // namespace tw

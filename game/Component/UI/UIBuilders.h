#pragma once

#include <cstddef>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/Base/id/IDBase.h"
#include "game/Component/Animation/AniPlayer.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace pel {
class UIScrollView;
}

namespace tw {

class AniUIButton;
class StringUIButton;
class UINode;

// A UI form id (reading an invalid one is a fatal check).
using FormID = IDBase<int32_t>;

// The builders add what they make to parent (when given) at the element's
// z-order and return it.
// What a button made from a form element does; each is off unless named
// at the call: `{.touchEnabled = true, .pressFeedback = true}`.
struct AniButtonFlags {
    bool touchEnabled = false;   // takes touches
    bool swallow = false;        // keeps the touches it takes from the nodes under it
    bool loop = false;           // its animation loops
    bool pressFeedback = false;  // shows its pressed state while held
};
AniUIButton* createAniButton(const FormID& form, int element, engine::Node* parent, AniButtonFlags flags);
StringUIButton* createStringButton(const FormID& form, int element, const std::string& text, engine::Node* parent,
                                   int colour, int fontSize, int alignment);
// Digits of "fonts/NumDamage.fnt" filling the element's height, centred.
engine::Label* createNumberLabel(const FormID& form, int element, const std::string& text, engine::Node* parent,
                                 int colour, int alignment);
// A label centred on a UI node, its font as tall as the node less 20
// points (never below kMinNodeFontSize).
engine::Label* createNodeLabel(const std::string& text, UINode* node, engine::Node* parent);
AniPlayer* createAniPlayerOnNode(const CompactFrameID& record, engine::Node* parent, UINode* node);

// The still frame (or the looping action) a button's animation shows;
// nothing for a button without one.
void setAniButtonFrame(AniUIButton* button, int frame);

constexpr const char* kNumberFont = "fonts/NumDamage.fnt";
constexpr int kMinNodeFontSize = 8;

// The element's bottom-left corner in GL points.
engine::Vec2 getUIElementPosition(const FormID& form, int element);
engine::Size getUIElementSize(const FormID& form, int element);
int getUIElementZOrder(const FormID& form, int element);
// Position of a minus position of b.
engine::Vec2 getUIElementOffset(const FormID& form, int a, int b);

// A screen's list: a scroll view on the form's list element (its size,
// bottom-left corner and z-order), scrolling along axis, added to parent
// when given. Touches: kKept leaves the view's own swallow flag, the others
// set it.
enum class ListAxis { kVertical, kHorizontal };
enum class ListTouches { kKept, kSwallowed, kPassed };
pel::UIScrollView* createFormList(const FormID& form, int list, engine::Node* parent, ListAxis axis,
                                  ListTouches touches);

// Where a form list's cells go: the template cell's corner inside the list
// and the step from it to the next cell, both read from the form.
struct FormListCells {
    engine::Vec2 first;
    engine::Vec2 step;
    engine::Vec2 at(size_t index) const { return first + step * static_cast<float>(index); }
};
FormListCells formListCells(const FormID& form, int list, int firstCell, int nextCell);

}  // namespace tw

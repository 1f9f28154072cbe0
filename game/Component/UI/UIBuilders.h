#pragma once

#include <string>

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/Base/id/IDBase.h"
#include "game/Component/Animation/AniPlayer.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace tw {

class AniUIButton;
class StringUIButton;
class UINode;

// A UI form id (reading an invalid one is a fatal check).
using FormID = IDBase<int32_t>;

// The builders add what they make to parent (when given) at the element's
// z-order and return it.
AniUIButton* createAniButton(const FormID& form, int element, engine::Node* parent, bool touchEnabled, bool swallow,
                             bool loop, bool pressFeedback);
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

}  // namespace tw

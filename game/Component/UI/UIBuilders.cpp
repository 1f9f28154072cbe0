/*
 * Turns the elements of a UI form into nodes placed on the screen. Position, size and z-order come
 * from UIResourceData by form id and element number, and the small getters here convert them for
 * the builders. A builder creates its node, returns null if that fails, sets its look and touch
 * behaviour, and adds it to the parent when one is given. Two builders take an existing UI node
 * instead of an element and centre their result just above it. List screens combine
 * createFormList() for the view with formListCells() for placing the cells.
 */
#include "game/Component/UI/UIBuilders.h"

#include <algorithm>

#include "engine/label/Label.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"

namespace tw {

namespace {

// Without a parent the node comes back unattached and zOrder is dropped, so the caller has to
// place it and choose its order.
template <typename T>
T* addTo(engine::Node* parent, T* node, int zOrder) {
    if (parent && node) parent->addChild(node, zOrder);
    return node;
}

}  // namespace

AniUIButton* createAniButton(const FormID& form, int element, engine::Node* parent, AniButtonFlags flags) {
    AniUIButton* button = AniUIButton::create(form.getValue(), element, flags.loop);
    if (!button) return nullptr;
    // The flags are written even when false, so the button ends up as the call asked, whatever
    // state create() left it in.
    button->setTouchEnabled(flags.touchEnabled);
    button->setSwallowTouches(flags.swallow);
    button->pressFeedback_ = flags.pressFeedback;
    return addTo(parent, button, button->getElementZOrder());
}

StringUIButton* createStringButton(const FormID& form, int element, const std::string& text, engine::Node* parent,
                                   int colour, int fontSize, int alignment) {
    StringUIButton* button = StringUIButton::create(form.getValue(), element);
    if (!button) return nullptr;
    StringUINode* label = button->getLabelNode();
    // Kept by the node: a value or description given its text later is
    // drawn as asked, not in the plain look.
    label->setFontSize(static_cast<float>(fontSize));
    label->setTextColour(colour);
    label->setAlignment(alignment);
    button->setString(text);
    // Touches on the text also reach the nodes under it.
    button->setSwallowTouches(false);
    return addTo(parent, button, button->getElementZOrder());
}

engine::Label* createNumberLabel(const FormID& form, int element, const std::string& text, engine::Node* parent,
                                 int, int alignment) {
    engine::Label* label = engine::Label::createWithBMFont(kNumberFont, text, engine::TextHAlignment::LEFT, 0);
    if (!label) return nullptr;
    const engine::Size size = getUIElementSize(form, element);
    label->setDimensions(static_cast<unsigned>(size.width), static_cast<unsigned>(label->getContentSize().height));
    // alignment must hold the number of a TextHAlignment value; the cast does not check it.
    label->setHorizontalAlignment(static_cast<engine::TextHAlignment>(alignment));
    // The element's position is its bottom-left corner, while a label is placed by its middle,
    // hence the half size.
    label->setPosition(getUIElementPosition(form, element) + engine::Vec2(size.width / 2, size.height / 2));
    // Scales one line of digits to the element's height: an element 30 high with a line height of
    // 60 gives 0.5. The test avoids a division by zero.
    if (label->getLineHeight() > 0) label->setScale(size.height / label->getLineHeight());
    return addTo(parent, label, getUIElementZOrder(form, element));
}

engine::Label* createNodeLabel(const std::string& text, UINode* node, engine::Node* parent) {
    if (!node) return nullptr;
    const engine::Size size = node->getContentSize();
    // A node under 28 points would ask for no font at all.
    const float fontSize = std::max(size.height - 20, static_cast<float>(kMinNodeFontSize));
    engine::Label* label = engine::Label::createWithTTF(text, StringUINode::kFont, fontSize, engine::Size::ZERO,
                                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (!label) return nullptr;
    label->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
    // Uses the node's position as its bottom-left corner, in the node's own parent space, so
    // parent should share that space for the label to land on the node.
    label->setPosition(node->getPosition() + engine::Vec2(size.width / 2, size.height / 2));
    return addTo(parent, label, node->getElementZOrder() + 1);
}

// Without a node the player stays at the origin with z-order 0.
AniPlayer* createAniPlayerOnNode(const CompactFrameID& record, engine::Node* parent, UINode* node) {
    AniPlayer* player = AniPlayer::create(record, engine::Vec2::ZERO);
    if (!player) return nullptr;
    int z = 0;
    if (node) {
        z = node->getElementZOrder() + 1;
        // Set on the player itself too, so the order is kept when no parent is given and the
        // caller adds it later.
        player->setLocalZOrder(z);
        const engine::Size size = node->getContentSize();
        player->setPosition(node->getPosition() + engine::Vec2(size.width / 2, size.height / 2));
    }
    return addTo(parent, player, z);
}

// The stored position is the element's top-left corner, so its height is taken off to reach the
// bottom-left one: (40, 300) with a height of 60 becomes (40, 240).
engine::Vec2 getUIElementPosition(const FormID& form, int element) {
    UIResourceData& ui = UIResourceData::instance();
    return ui.getWidgetPosition(form.getValue(), element) -
           engine::Vec2(0, ui.getWidgetSize(form.getValue(), element).height);
}

engine::Size getUIElementSize(const FormID& form, int element) {
    return UIResourceData::instance().getWidgetSize(form.getValue(), element);
}

int getUIElementZOrder(const FormID& form, int element) {
    return UIResourceData::instance().getWidgetZOrder(form.getValue(), element);
}

engine::Vec2 getUIElementOffset(const FormID& form, int a, int b) {
    return getUIElementPosition(form, a) - getUIElementPosition(form, b);
}

pel::UIScrollView* createFormList(const FormID& form, int list, engine::Node* parent, ListAxis axis,
                                  ListTouches touches) {
    pel::UIScrollView* view = pel::UIScrollView::create(getUIElementSize(form, list));
    if (!view) return nullptr;
    view->setDirection(axis == ListAxis::kHorizontal ? engine::ui::ScrollView::Direction::HORIZONTAL
                                                     : engine::ui::ScrollView::Direction::VERTICAL);
    // With the anchor at zero, setPosition() below places the view's bottom-left corner, which is
    // what getUIElementPosition() returns.
    view->setAnchorPoint(engine::Vec2::ZERO);
    view->setPosition(getUIElementPosition(form, list));
    if (touches != ListTouches::kKept) view->setSwallowTouches(touches == ListTouches::kSwallowed);
    if (parent) parent->addChild(view, getUIElementZOrder(form, list));
    return view;
}

// With the list's corner at (20, 100), the first cell at (30, 400) and the next at (30, 320),
// first is (10, 300) and step is (0, -80), so at(2) gives (10, 140).
FormListCells formListCells(const FormID& form, int list, int firstCell, int nextCell) {
    return {getUIElementOffset(form, firstCell, list), getUIElementOffset(form, nextCell, firstCell)};
}

// A null button is accepted, so the result of a failed createAniButton() can be passed straight
// in.
void setAniButtonFrame(AniUIButton* button, int frame) {
    if (button && button->getAniNode()) button->getAniNode()->setFrameIndex(frame);
}

}  // namespace tw

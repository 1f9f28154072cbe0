/*
 * Stateless helpers that make labels and buttons from form widgets, and that decide when a screen
 * is on top and how it is closed. The two makers return null when the widget cannot be created, so
 * callers must check the result before using it. The screen helpers work with the screen stack
 * when the screen sits on it and fall back to the plain node tree when it does not.
 */
#include "game/Screens/bag/SoulScreenParts.h"

#include "engine/label/Label.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIServices.h"

namespace tw::soulparts {

StringUIButton* addLabel(engine::Node* parent, int form, int widget, const std::string& text, int colour, int fontSize,
                         int alignment, int z) {
    StringUIButton* label = StringUIButton::create(form, widget);
    if (!label) return nullptr;
    label->setTouchEnabled(false);
    label->setSwallowTouches(false);
    StringUINode* node = label->getLabelNode();
    // The node's colour cascades to a text made later; the font size needs
    // the text, so a blank one stands in until the first.
    setNodeColorRGB(node, colour);
    node->setAlignment(alignment);
    node->setString(text.empty() ? " " : text);
    if (node->getLabel()) node->reSetFontSize(static_cast<float>(fontSize));
    // Any negative z, such as the default -1, selects the widget's own z-order. With a null parent
    // the label is returned unattached, for the caller to add.
    if (parent) parent->addChild(label, z >= 0 ? z : label->getElementZOrder());
    return label;
}

AniUIButton* addFormButton(engine::Node* parent, int form, int widget, bool listener, bool loop) {
    AniUIButton* button = AniUIButton::create(form, widget, loop);
    if (!button) return nullptr;
    button->setTouchEnabled(listener);
    if (parent) parent->addChild(button, button->getElementZOrder());
    return button;
}

int frameOf(const AniUIButton* button) {
    // A null button or one without an animation node gives -1, so an unchecked result of
    // addFormButton may be passed.
    return button && button->getAniNode() ? button->getAniNode()->getFrameIndex() : -1;
}

engine::Vec2 widgetCentre(int form, int widget) {
    // The position is the lower left corner: a corner at (100, 200) and a size of 60 by 40 give
    // the centre (130, 220).
    const engine::Vec2 corner = getUIElementPosition(FormID(form), widget);
    const engine::Size size = getUIElementSize(FormID(form), widget);
    return corner + engine::Vec2(size.width / 2, size.height / 2);
}

bool isTopScreen(const TWUILayer* screen) {
    TWUIManageLayer* stack = ui::screenStack();
    // Off the stack there is no z-order to compare, so being visible is enough.
    if (!stack || screen->getParent() != stack) return screen->isVisibleOnScreen();
    // With a top z-order of 30, a screen at 20 is not on top even while it is still visible.
    return screen->getLocalZOrder() == stack->getTopZOrder() && screen->isVisibleOnScreen();
}

bool isBackKey(engine::EventKeyboard::KeyCode code) {
    using K = engine::EventKeyboard::KeyCode;
    return code == K::KEY_ESCAPE || code == K::KEY_BACKSPACE || code == K::KEY_RETURN;
}

// The screen may be destroyed by this call, so a caller must not touch it afterwards unless it
// holds a reference.
void closeScreen(TWUILayer* screen) {
    if (auto* stack = dynamic_cast<TWUIManageLayer*>(screen->getParent()))
        stack->removeUILayer(screen);
    else
        screen->removeFromParent();
}

}  // namespace tw::soulparts

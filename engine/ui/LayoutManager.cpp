/*
 * Computes positions for the child widgets of a container, in a column, in a row, or relative to
 * the container and to named siblings. The linear managers make one pass in child order and carry
 * a running edge from each placed widget to the next. The relative manager makes repeated passes,
 * because a widget may depend on a sibling that comes later in the list; it keeps the current
 * widget, its target's parameter and the computed position in members that its helper methods
 * share. Positions are those of the anchor point, with y growing upward, and children without a
 * suitable layout parameter are left alone.
 */
#include "engine/ui/LayoutManager.h"

#include "engine/base/Create.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"

namespace engine {
namespace ui {

namespace {

// The child as a widget with a linear parameter, or null.
Widget* linearChild(Node* child, LinearLayoutParameter*& parameter) {
    auto* widget = dynamic_cast<Widget*>(child);
    // The out parameter is written on every call, so a caller never sees a value left from an
    // earlier child. A widget that has no parameter also ends up with null here, since
    // dynamic_cast of a null pointer gives null.
    parameter = widget ? dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter()) : nullptr;
    return parameter ? widget : nullptr;
}

}  // namespace

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create() {
    return createWith<LinearVerticalLayoutManager>(&LinearVerticalLayoutManager::init);
}

// Stacks widgets downward from the top edge. In a height of 100, a widget 20 high with anchor y
// 0.5, top margin 5 and bottom margin 3 gets y = 100 - 10 - 5 = 85, and the next one starts from
// 85 - 10 - 3 = 72. Nothing stops at the bottom, so widgets that don't fit run below y = 0.
void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size layoutSize = layout->getLayoutContentSize();
    float top = layoutSize.height;
    for (Node* child : layout->getLayoutElements()) {
        LinearLayoutParameter* parameter = nullptr;
        Widget* widget = linearChild(child, parameter);
        if (!widget) continue;
        const Vec2 ap = widget->getAnchorPoint();
        const Size cs = widget->getContentSize();
        // The share of the widget above its anchor is (1 - ap.y) of its height, so this y brings
        // its top edge level with the running edge.
        const float y = top - (1.0f - ap.y) * cs.height;
        float x;
        // For a width of 200 and a widget 40 wide with anchor x 0.5, RIGHT gives 180,
        // CENTER_HORIZONTAL gives 100 and the default, left, gives 20.
        switch (parameter->getGravity()) {
            case LinearLayoutParameter::LinearGravity::RIGHT:
                x = layoutSize.width - (1.0f - ap.x) * cs.width;
                break;
            case LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL:
                x = layoutSize.width * 0.5f - (0.5f - ap.x) * cs.width;
                break;
            default:
                x = ap.x * cs.width;
                break;
        }
        const Margin m = parameter->getMargin();
        widget->setPosition(Vec2(x + m.left, y - m.top));
        // Moves the running edge to the widget's bottom less its bottom margin. Margins of
        // neighbours add up: a bottom margin of 3 followed by a top margin of 5 leaves a gap of 8.
        top = widget->getPositionY() - ap.y * cs.height - m.bottom;
    }
}

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create() {
    return createWith<LinearHorizontalLayoutManager>(&LinearHorizontalLayoutManager::init);
}

// The sideways counterpart of the vertical manager: the running edge starts at x = 0 and grows to
// the right, again with no limit at the container's far edge.
void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size layoutSize = layout->getLayoutContentSize();
    float left = 0.0f;
    for (Node* child : layout->getLayoutElements()) {
        LinearLayoutParameter* parameter = nullptr;
        Widget* widget = linearChild(child, parameter);
        if (!widget) continue;
        const Vec2 ap = widget->getAnchorPoint();
        const Size cs = widget->getContentSize();
        const float x = left + ap.x * cs.width;
        float y;
        // For a height of 100 and a widget 20 high with anchor y 0.5, BOTTOM gives 10,
        // CENTER_VERTICAL gives 50 and the default, top, gives 90.
        switch (parameter->getGravity()) {
            case LinearLayoutParameter::LinearGravity::BOTTOM:
                y = ap.y * cs.height;
                break;
            case LinearLayoutParameter::LinearGravity::CENTER_VERTICAL:
                y = layoutSize.height * 0.5f - cs.height * (0.5f - ap.y);
                break;
            default:
                y = layoutSize.height - (1.0f - ap.y) * cs.height;
                break;
        }
        const Margin m = parameter->getMargin();
        widget->setPosition(Vec2(x + m.left, y - m.top));
        // Has to follow setPosition, because the right boundary is read from the widget where it
        // now stands, with its left margin already included.
        left = widget->getRightBoundary() + m.right;
    }
}

RelativeLayoutManager* RelativeLayoutManager::create() {
    return createWith<RelativeLayoutManager>(&RelativeLayoutManager::init);
}

// Collects the child widgets and prepares a new layout. Widgets without a relative parameter are
// collected and counted too; that merely raises the limit on the number of passes.
Vector<Widget*> RelativeLayoutManager::getAllWidgets(LayoutProtocol* layout) {
    Vector<Widget*> widgets;
    for (Node* child : layout->getLayoutElements()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (!widget) continue;
        // The put flag lives in the parameter and outlasts a layout. Without this reset, widgets
        // placed last time would be skipped in the next one.
        if (auto* p = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter())) p->setPut(false);
        widgets.pushBack(widget);
    }
    unlayoutChildCount_ = int64_t(widgets.size());
    return widgets;
}

// Finds the sibling whose relative name matches the one this widget refers to; with duplicate
// names the first in child order wins. The sibling's parameter is left in relativeWidgetLP_ as a
// second result. The widget must have a relative parameter, which doLayout checks before it gets
// here.
Widget* RelativeLayoutManager::getRelativeWidget(Widget* widget) {
    relativeWidgetLP_ = nullptr;
    auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
    const std::string& name = parameter->getRelativeToWidgetName();
    if (name.empty()) return nullptr;
    for (Widget* sibling : widgetChildren_) {
        auto* rp = dynamic_cast<RelativeLayoutParameter*>(sibling->getLayoutParameter());
        if (rp && rp->getRelativeName() == name) {
            relativeWidgetLP_ = rp;
            return sibling;
        }
    }
    return nullptr;
}

// Computes the anchor position before margins into finalPositionX_ and finalPositionY_. A false
// result means that the target has not been placed yet and the widget must be tried again in a
// later pass.
bool RelativeLayoutManager::calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout) {
    using Align = RelativeLayoutParameter::RelativeAlign;
    const Vec2 ap = widget_->getAnchorPoint();
    const Size cs = widget_->getContentSize();
    const float w = cs.width, h = cs.height;
    // These zeros remain as the position when a sibling alignment finds no target. Margins are
    // still added afterwards, so LOCATION_ABOVE_LEFTALIGN with a left margin of 5 and a bottom
    // margin of 3 ends at (5, 3).
    finalPositionX_ = 0.0f;
    finalPositionY_ = 0.0f;

    Widget* target = getRelativeWidget(widget_);
    auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget_->getLayoutParameter());
    const Align align = parameter->getAlign();
    const Size ls = layout->getLayoutContentSize();
    const float W = ls.width, H = ls.height;

    // The range test depends on the numeric values of RelativeAlign, so a change to that enum has
    // to be matched here.
    const int a = static_cast<int>(align);
    if (a >= 10 && a <= 21) {
        // A missing target places at the origin; one not placed yet waits.
        if (!target) return true;
        // The target's edges are worth reading once it has its position for this layout; before
        // that they would be those of an earlier arrangement.
        if (relativeWidgetLP_ && !relativeWidgetLP_->isPut()) return false;
    }
    float tl = 0, tr = 0, tt = 0, tb = 0, tw = 0, th = 0;
    if (target) {
        tl = target->getLeftBoundary();
        tr = target->getRightBoundary();
        tt = target->getTopBoundary();
        tb = target->getBottomBoundary();
        tw = target->getContentSize().width;
        th = target->getContentSize().height;
    }
    float& x = finalPositionX_;
    float& y = finalPositionY_;
    switch (align) {
        // For a 200 by 100 container and a 40 by 20 widget anchored at its middle, the top left
        // case gives (20, 90), the centre (100, 50) and the bottom right (180, 10).
        case Align::NONE:
        case Align::PARENT_TOP_LEFT:
            x = ap.x * w;
            y = H - (1.0f - ap.y) * h;
            break;
        case Align::PARENT_TOP_CENTER_HORIZONTAL:
            x = W * 0.5f - w * (0.5f - ap.x);
            y = H - (1.0f - ap.y) * h;
            break;
        case Align::PARENT_TOP_RIGHT:
            x = W - (1.0f - ap.x) * w;
            y = H - (1.0f - ap.y) * h;
            break;
        case Align::PARENT_LEFT_CENTER_VERTICAL:
            x = ap.x * w;
            y = H * 0.5f - h * (0.5f - ap.y);
            break;
        case Align::CENTER_IN_PARENT:
            x = W * 0.5f - w * (0.5f - ap.x);
            y = H * 0.5f - h * (0.5f - ap.y);
            break;
        case Align::PARENT_RIGHT_CENTER_VERTICAL:
            x = W - (1.0f - ap.x) * w;
            y = H * 0.5f - h * (0.5f - ap.y);
            break;
        case Align::PARENT_LEFT_BOTTOM:
            x = ap.x * w;
            y = ap.y * h;
            break;
        case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
            x = W * 0.5f - w * (0.5f - ap.x);
            y = ap.y * h;
            break;
        case Align::PARENT_RIGHT_BOTTOM:
            x = W - (1.0f - ap.x) * w;
            y = ap.y * h;
            break;
        // Take a target spanning x 50 to 90 and y 30 to 50, and a 20 by 10 widget anchored at its
        // middle. Above it, y is 50 + 5 = 55, and x is 60, 70 or 80 for left, centre and right
        // alignment.
        case Align::LOCATION_ABOVE_LEFTALIGN:
            x = tl + ap.x * w;
            y = tt + ap.y * h;
            break;
        case Align::LOCATION_ABOVE_CENTER:
            x = tl + tw * 0.5f + ap.x * w - w * 0.5f;
            y = tt + ap.y * h;
            break;
        case Align::LOCATION_ABOVE_RIGHTALIGN:
            x = tr - (1.0f - ap.x) * w;
            y = tt + ap.y * h;
            break;
        // With the same target and widget, x is 50 - 10 = 40, and y is 45, 40 or 35 for top,
        // centre and bottom alignment.
        case Align::LOCATION_LEFT_OF_TOPALIGN:
            x = tl - (1.0f - ap.x) * w;
            y = tt - (1.0f - ap.y) * h;
            break;
        case Align::LOCATION_LEFT_OF_CENTER:
            x = tl - (1.0f - ap.x) * w;
            y = tb + th * 0.5f + ap.y * h - h * 0.5f;
            break;
        case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
            x = tl - (1.0f - ap.x) * w;
            y = tb + ap.y * h;
            break;
        case Align::LOCATION_RIGHT_OF_TOPALIGN:
            x = tr + ap.x * w;
            y = tt - (1.0f - ap.y) * h;
            break;
        case Align::LOCATION_RIGHT_OF_CENTER:
            x = tr + ap.x * w;
            y = tb + th * 0.5f + ap.y * h - h * 0.5f;
            break;
        case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
            x = tr + ap.x * w;
            y = tb + ap.y * h;
            break;
        // Below the same target, y is 30 - 5 = 25, so the widget's top edge touches the target's
        // bottom edge at 30.
        case Align::LOCATION_BELOW_LEFTALIGN:
            x = tl + ap.x * w;
            y = tb - (1.0f - ap.y) * h;
            break;
        case Align::LOCATION_BELOW_CENTER:
            x = tl + tw * 0.5f + ap.x * w - w * 0.5f;
            y = tb - (1.0f - ap.y) * h;
            break;
        case Align::LOCATION_BELOW_RIGHTALIGN:
            x = tr - (1.0f - ap.x) * w;
            y = tb - (1.0f - ap.y) * h;
            break;
        default:
            break;
    }
    return true;
}

// Shifts the computed position by the margins on the sides the alignment rests against; an axis
// that is centred gets no margin. It adds to the stored position, so it must run exactly once
// after each successful calculation. A widget below its target at y = 25 with a top margin of 4
// ends at 21.
void RelativeLayoutManager::calculateFinalPositionWithRelativeAlign() {
    using Align = RelativeLayoutParameter::RelativeAlign;
    auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget_->getLayoutParameter());
    const Margin m = parameter->getMargin();
    float& x = finalPositionX_;
    float& y = finalPositionY_;
    switch (parameter->getAlign()) {
        // NONE shares the top left case in both switches, so a widget with no chosen alignment
        // sits in the container's top left corner.
        case Align::NONE:
        case Align::PARENT_TOP_LEFT:
        case Align::LOCATION_RIGHT_OF_TOPALIGN:
        case Align::LOCATION_BELOW_LEFTALIGN:
            x += m.left;
            y -= m.top;
            break;
        case Align::PARENT_TOP_CENTER_HORIZONTAL:
        case Align::LOCATION_BELOW_CENTER:
            y -= m.top;
            break;
        case Align::PARENT_TOP_RIGHT:
        case Align::LOCATION_LEFT_OF_TOPALIGN:
        case Align::LOCATION_BELOW_RIGHTALIGN:
            x -= m.right;
            y -= m.top;
            break;
        case Align::PARENT_LEFT_CENTER_VERTICAL:
        case Align::LOCATION_RIGHT_OF_CENTER:
            x += m.left;
            break;
        case Align::CENTER_IN_PARENT:
            break;
        case Align::PARENT_RIGHT_CENTER_VERTICAL:
        case Align::LOCATION_LEFT_OF_CENTER:
            x -= m.right;
            break;
        case Align::PARENT_LEFT_BOTTOM:
        case Align::LOCATION_ABOVE_LEFTALIGN:
        case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
            x += m.left;
            y += m.bottom;
            break;
        case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
        case Align::LOCATION_ABOVE_CENTER:
            y += m.bottom;
            break;
        case Align::PARENT_RIGHT_BOTTOM:
        case Align::LOCATION_ABOVE_RIGHTALIGN:
        case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
            x -= m.right;
            y += m.bottom;
            break;
        default:
            break;
    }
}

// Repeats passes until dependent widgets have had their chance. If A refers to B and B to C, child
// order A, B, C places C in the first pass, B in the second and A in the third, while order C, B,
// A needs just one.
void RelativeLayoutManager::doLayout(LayoutProtocol* layout) {
    widgetChildren_ = getAllWidgets(layout);
    while (unlayoutChildCount_ > 0) {
        for (Widget* widget : widgetChildren_) {
            auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
            // A widget without a relative parameter is left where it is.
            if (!parameter || parameter->isPut()) continue;
            widget_ = widget;
            // The widget stays unmarked and is tried again in the next pass. Widgets that refer to
            // each other in a circle never get past this point and keep their old positions.
            if (!calculateFinalPositionWithRelativeWidget(layout)) continue;
            calculateFinalPositionWithRelativeAlign();
            widget->setPosition(Vec2(finalPositionX_, finalPositionY_));
            // Set once the position is in place, since widgets that refer to this one take the
            // flag as leave to read its edges.
            parameter->setPut(true);
        }
        // Counts passes, not placed widgets. As many passes as widgets are enough for the longest
        // chain, and the fixed count also ends the loop when some can't be placed.
        --unlayoutChildCount_;
    }
    // The working state is dropped so that no widget pointers remain in the manager between
    // layouts.
    widgetChildren_.clear();
    widget_ = nullptr;
    relativeWidgetLP_ = nullptr;
}

}  // namespace ui
}  // namespace engine

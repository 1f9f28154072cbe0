#pragma once

#include <functional>
#include <string>

#include "engine/2d/ProtectedNode.h"
#include "engine/base/Map.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/LayoutParameter.h"

namespace engine {

struct Creator;
class Event;
class EventListenerTouchOneByOne;
class Touch;

namespace ui {

// What a layout manager asks of a child: its current layout parameter.
class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() = default;
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

// Root of the widget library: a protected node that takes touches through a
// one-by-one listener of its own, tells its parent widget every touch phase
// (so a scrolling container can take a drag over from a child), keeps a
// press state with hooks for subclasses, a requested size apart from its
// content size, layout parameters, and can be cloned.
//
// The order of the virtual operations added below is part of the API.
class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    enum class FocusDirection { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };
    enum class BrightStyle { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };

    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetFocusChangedCallback = std::function<void(Widget*, Widget*)>;

    static Widget* create();

    ~Widget() override;

    std::string getDescription() const override { return "Widget"; }
    void setPosition(const Vec2& pos) override;
    using Node::setPosition;
    void setContentSize(const Size& contentSize) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    bool init() override;

    // ---- added virtual operations, in table order ----
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    virtual void setTouchEnabled(bool enabled);
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return flippedX_; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return flippedY_; }
    virtual void setSize(const Size& size) { setContentSize(size); }
    virtual void setSizePercent(const Vec2& percent);
    virtual const Size& getSize() const { return getContentSize(); }
    virtual bool hitTest(const Vec2& worldPoint) const;
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    LayoutParameter* getLayoutParameter() const override;
    virtual void ignoreContentAdaptWithSize(bool ignore);
    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return contentSize_; }
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    virtual void onSizeChanged();
    virtual void initRenderer() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    virtual void updateFlippedX() {}
    virtual void updateFlippedY() {}
    virtual void adaptRenderers() {}
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model) {}
    virtual void copyClonedWidgetChildren(Widget* model);

    // ---- non-virtual operations ----

    bool isEnabled() const { return enabled_; }
    bool isTouchEnabled() const { return touchEnabled_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isBright() const { return bright_; }
    // A widget that is not bright reports every press-state change as disabled.
    void setBright(bool bright);
    BrightStyle getBrightStyle() const { return brightStyle_; }
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { touchEventCallback_ = callback; }
    EventListenerTouchOneByOne* getTouchListener() const { return touchListener_.get(); }

    Widget* getWidgetParent() const;

    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;

    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    const Size& getCustomSize() const { return customSize_; }
    const Vec2& getSizePercent() const { return sizePercent_; }
    const Vec2& getPositionPercent() const { return positionPercent_; }
    void updateSizeAndPosition(const Size& parentSize);
    bool isClippingParentContainsPoint(const Vec2& point) const;

    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter(int type) const { return layoutParameterDictionary_.at(type); }

    Widget* clone();
    void copyProperties(Widget* model);

    bool isFocused() const { return focused_; }
    void setFocused(bool focused) { focused_ = focused; }
    bool isFocusEnabled() const { return focusEnabled_; }
    void setFocusEnabled(bool enabled) { focusEnabled_ = enabled; }
    static Widget* getCurrentFocusedWidget() { return focusedWidget_; }
    void dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus);
    void onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus);
    ccWidgetFocusChangedCallback onFocusChanged;

protected:
    friend struct engine::Creator;
    Widget();

    void pushDownEvent();
    void moveEvent();
    // Calls the touch callback with the widget held, so the callback may
    // take it out of the tree.
    void notify(TouchEventType type);
    // The parent widget's content size, else the parent node's.
    Size parentContentSize() const;
    static Vec2 fractionOf(const Vec2& value, const Size& of);
    bool isAncestorsEnabled() const;
    bool isAncestorsVisible() const;

    bool enabled_ = true;
    bool bright_ = true;
    bool touchEnabled_ = false;
    bool highlighted_ = false;
    bool ignoreSize_ = false;
    BrightStyle brightStyle_ = BrightStyle::NONE;
    Size customSize_;
    Vec2 sizePercent_;
    Vec2 positionPercent_;
    bool hitted_ = false;
    RefPtr<EventListenerTouchOneByOne> touchListener_;
    Vec2 touchBeganPosition_;
    Vec2 touchMovePosition_;
    Vec2 touchEndPosition_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    Map<int, LayoutParameter*> layoutParameterDictionary_;
    int layoutParameterType_ = 0;
    bool focused_ = false;
    bool focusEnabled_ = true;
    ccWidgetTouchCallback touchEventCallback_;

    static Widget* focusedWidget_;  // not owned
};

}  // namespace ui
}  // namespace engine

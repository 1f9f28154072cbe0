#pragma once

#include <functional>
#include <string>

#include "engine/ui/Layout.h"

namespace engine {
namespace ui {

// A clipping layout that shows a larger inner container through its own
// rectangle and lets it be dragged: stopped at the edges, or with bounce up
// to a third of the view past an edge and sprung back; a quick drag glides
// on with a fixed deceleration. A drag that starts on a child widget (a
// button in the list) is taken over once it has gone 5 points. Children
// added to the view go into the inner container.
class ScrollView : public Layout {
public:
    enum class Direction { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    enum class EventType {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        SCROLL_TO_LEFT = 2,
        SCROLL_TO_RIGHT = 3,
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        BOUNCE_LEFT = 7,
        BOUNCE_RIGHT = 8,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    static const Vec2 SCROLLDIR_UP;
    static const Vec2 SCROLLDIR_DOWN;
    static const Vec2 SCROLLDIR_LEFT;
    static const Vec2 SCROLLDIR_RIGHT;

    // Seconds a bounce back takes, whatever the distance.
    static constexpr float kBounceTime = 0.2f;
    // Deceleration of a fling and the cap of its starting speed.
    static constexpr float kAutoScrollAcceleration = -1000.0f;
    static constexpr float kAutoScrollMaxSpeed = 1000.0f;

    static ScrollView* create();
    static ObjectFactory::TInfo __Type;

    ~ScrollView() override;

    std::string getDescription() const override { return "ScrollView"; }
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onEnter() override;
    void update(float dt) override;
    bool init() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void onSizeChanged() override;
    void initRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void doLayout() override;

    // ---- added virtual operations, in table order ----
    virtual void setDirection(Direction direction) { direction_ = direction; }
    virtual void addEventListener(const ccScrollViewCallback& callback) { eventCallback_ = callback; }
    // One drag step; false when an edge (or a bounce limit) stopped it.
    virtual bool scrollChildren(float touchOffsetX, float touchOffsetY);
    virtual void endRecordSlidAction();
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

    // ---- non-virtual operations ----

    Direction getDirection() const { return direction_; }
    Layout* getInnerContainer() const { return innerContainer_; }
    const Size& getInnerContainerSize() const;
    void setInnerContainerSize(const Size& size);
    void jumpToTop();
    void jumpToDestination(const Vec2& destination);
    void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
    bool isBounceEnabled() const { return bounceEnabled_; }
    void setInertiaScrollEnabled(bool enabled) { inertiaScrollEnabled_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertiaScrollEnabled_; }
    // Starts springing back when the container is past an edge and bounce is
    // on; true when a bounce started.
    bool checkNeedBounce();

    bool isAutoScrolling() const { return autoScroll_; }
    bool isBouncing() const { return bouncing_; }
    float getAutoScrollSpeed() const { return autoScrollOriginalSpeed_; }
    const Vec2& getAutoScrollDirection() const { return autoScrollDir_; }
    float getBounceSpeed() const { return bounceOriginalSpeed_; }
    const Vec2& getBounceDirection() const { return bounceDir_; }

protected:
    friend struct engine::Creator;
    ScrollView();

    void moveChildren(float offsetX, float offsetY);
    void autoScrollChildren(float dt);
    void bounceChildren(float dt);
    void checkBounceBoundary();
    bool bounceScrollChildren(float touchOffsetX, float touchOffsetY);
    void startAutoScrollChildrenWithOriginalSpeed(const Vec2& dir, float speed, float acceleration);
    void stopAutoScrollChildren();
    void startBounceChildren(float speed);
    void stopBounceChildren();
    void scrollEvent(EventType type);

    Layout* innerContainer_ = nullptr;  // a protected child
    Direction direction_ = Direction::VERTICAL;
    Vec2 autoScrollDir_;
    float topBoundary_ = 0.0f;
    float bottomBoundary_ = 0.0f;
    float leftBoundary_ = 0.0f;
    float rightBoundary_ = 0.0f;
    float bounceTopBoundary_ = 0.0f;
    float bounceBottomBoundary_ = 0.0f;
    float bounceLeftBoundary_ = 0.0f;
    float bounceRightBoundary_ = 0.0f;
    bool autoScroll_ = false;
    float autoScrollAddUpTime_ = 0.0f;
    float autoScrollOriginalSpeed_ = 0.0f;
    float autoScrollAcceleration_ = kAutoScrollAcceleration;
    bool bePressed_ = false;
    float slidTime_ = 0.0f;
    float childFocusCancelOffset_ = 5.0f;
    bool leftBounceNeeded_ = false;
    bool topBounceNeeded_ = false;
    bool rightBounceNeeded_ = false;
    bool bottomBounceNeeded_ = false;
    bool bounceEnabled_ = false;
    bool bouncing_ = false;
    Vec2 bounceDir_;
    float bounceOriginalSpeed_ = 0.0f;
    bool inertiaScrollEnabled_ = true;
    ccScrollViewCallback eventCallback_;
};

}  // namespace ui
}  // namespace engine

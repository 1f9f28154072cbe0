#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Vector.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace ui {

// A clipping layout holding a row of pages of its own size, one shown at a
// time, turned by a horizontal drag. On release it turns to the neighbour
// or snaps back with an automatic scroll of 0.2 s. A drag that starts on a
// widget of a page is taken over once it has gone 5 points sideways.
class PageView : public Layout {
public:
    enum class TouchDirection { LEFT = 0, RIGHT = 1 };
    enum class EventType { TURNING = 0 };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    // Seconds an automatic scroll takes, whatever the distance.
    static constexpr float kAutoScrollTime = 0.2f;

    static PageView* create();
    static ObjectFactory::TInfo __Type;

    ~PageView() override;

    std::string getDescription() const override { return "PageView"; }
    void onEnter() override;
    void update(float dt) override;
    bool init() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    // Pages are placed by the view itself.
    void setLayoutType(Type) override {}
    Type getLayoutType() const override { return Type::ABSOLUTE; }
    void doLayout() override;

    // ---- added virtual operations, in table order ----
    // Moves every page by offset, stopping the first (last) page at the
    // view's left (right) edge; false when it stopped there.
    virtual bool scrollPages(float touchOffset);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

    // ---- non-virtual operations ----

    // A new page of the view's size, not added yet.
    Layout* createPage();
    void addPage(Layout* page);
    void removeAllPages();
    Vector<Layout*>& getPages() { return pages_; }
    ssize_t getPageCount() const { return ssize_t(pages_.size()); }
    Layout* getPage(ssize_t index) const;
    ssize_t getCurPageIndex() const { return ssize_t(curPageIdx_); }
    void scrollToPage(ssize_t index);
    void addEventListener(const ccPageViewCallback& callback) { eventCallback_ = callback; }

    bool isAutoScrolling() const { return isAutoScrolling_; }
    TouchDirection getTouchMoveDirection() const { return touchMoveDirection_; }
    // The turning distance; set by a subclass, or half the width after the
    // first release without one.
    void setCustomScrollThreshold(float threshold) {
        customScrollThreshold_ = threshold;
        usingCustomScrollThreshold_ = true;
    }
    float getCustomScrollThreshold() const { return customScrollThreshold_; }
    bool isUsingCustomScrollThreshold() const { return usingCustomScrollThreshold_; }

protected:
    friend struct engine::Creator;
    PageView();

    void updateAllPagesPosition();
    void updateAllPagesSize();
    void movePages(float offset);
    void pageTurningEvent();

    bool isAutoScrolling_ = false;
    float autoScrollDistance_ = 0.0f;
    float autoScrollSpeed_ = 0.0f;
    TouchDirection autoScrollDirection_ = TouchDirection::LEFT;
    int64_t curPageIdx_ = 0;
    Vector<Layout*> pages_;
    TouchDirection touchMoveDirection_ = TouchDirection::LEFT;
    Widget* leftBoundaryChild_ = nullptr;   // not owned: the first page after the last layout
    Widget* rightBoundaryChild_ = nullptr;  // not owned: the last page after the last layout
    float leftBoundary_ = 0.0f;
    float rightBoundary_ = 0.0f;
    float customScrollThreshold_ = 0.0f;
    bool usingCustomScrollThreshold_ = false;
    float childFocusCancelOffset_ = 5.0f;
    ccPageViewCallback eventCallback_;
};

}  // namespace ui
}  // namespace engine

#pragma once

#include <functional>

#include "engine/2d/Layer.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "game/Base/tools/Tools.h"

namespace engine::ui {
class Scale9Sprite;
}

namespace pel {

// A self-contained button on its own layer: a normal and a pressed node and a
// listener of either dispatch mode. Placed by its bottom-left corner; the
// click runs from the posted queue, never inside the touch handler.
class UIButton : public tw::CreateT<UIButton, engine::Layer> {
public:
    // rect: origin = position, size = content size.
    static UIButton* create(const engine::Rect& rect, engine::Node* normal, engine::Node* pressed, bool allAtOnce) {
        return CreateT::create(rect, normal, pressed, allAtOnce);
    }
    void setClickCallback(std::function<void(engine::Ref*)> callback) { clickCallback_ = std::move(callback); }

    bool isPressed() const { return pressed_; }
    int getTouchId() const { return touchId_; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

protected:
    friend struct engine::Creator;
    friend class tw::CreateT<UIButton, engine::Layer>;
    UIButton(const engine::Rect& rect, engine::Node* normal, engine::Node* pressed, bool allAtOnce)
        : allAtOnce_(allAtOnce), rect_(rect), normalNode_(normal), pressedNode_(pressed) {}
    bool init() override;

private:
    void enable();
    bool contains(engine::Touch* touch) const;
    void press(int touchId);
    void dropPress();
    void postClick();

    int touchId_ = -1;
    bool allAtOnce_;
    bool enabled_ = false;
    bool pressed_ = false;
    engine::Rect rect_;
    engine::Node* normalNode_;   // a child
    engine::Node* pressedNode_;  // a child
    std::function<void(engine::Ref*)> clickCallback_;
};

// The engine's scroll view with scissor clipping and bounce, a swallow switch
// and an optional side bar that lives beside the view in its parent.
class UIScrollView : public engine::ui::ScrollView {
public:
    static UIScrollView* create(const engine::Size& size);

    // The swallow flag of the view's own listener, when it has one.
    void setSwallowTouches(bool swallow);
    // Adds the side bar; call it once the view is in its parent and filled.
    // Does nothing while a bar exists.
    void initScrollBar();
    // The current touch began inside the visible view (cells scrolled out
    // of it ignore their taps).
    bool isTouchHit() const { return hitted_; }
    // Removes the content and the side bar.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    engine::ui::Scale9Sprite* getScrollBarTrack() const { return track_.get(); }
    engine::ui::Scale9Sprite* getScrollBarThumb() const { return thumb_.get(); }

protected:
    friend struct engine::Creator;
    UIScrollView() = default;

private:
    void updateScrollBar(float dt);

    engine::RefPtr<engine::ui::Scale9Sprite> thumb_;
    engine::RefPtr<engine::ui::Scale9Sprite> track_;
    float innerStartY_ = 0.0f;  // the inner container's y when the bar was made
    engine::Vec2 thumbStart_;
};

}  // namespace pel

namespace tw {

// The engine's page view filled a fixed number of items per page, turning a
// page after a drag of a sixth of its width.
class UIPageView : public engine::ui::PageView {
public:
    static UIPageView* create(const engine::Size& size, int itemsPerPage);

    // Appends to the last page, or to a new page when it is full. The node
    // keeps the position the caller gave it inside the page.
    void addItem(engine::Node* node);
    int getItemsPerPage() const { return itemsPerPage_; }
    // The current touch began inside the visible page (items of pages
    // scrolled out of it ignore their taps).
    bool isTouchHit() const { return hitted_; }

    void handleReleaseLogic(engine::Touch* touch) override;

protected:
    friend struct engine::Creator;
    UIPageView() = default;

private:
    int itemsPerPage_ = 1;
};

}  // namespace tw

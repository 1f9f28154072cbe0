#pragma once

#include <initializer_list>
#include <string>

#include "engine/2d/Layer.h"
#include "engine/2d/MenuItem.h"
#include "engine/base/Vector.h"

namespace engine {

class EventListenerTouchOneByOne;

// A full-window layer of menu items. It tracks one touch at a time: the
// item under the finger is selected, and lifting the finger on it
// activates it. The menu's origin is the window's centre.
//
// The order of the virtual operations continues Layer's.
class Menu : public Layer {
public:
    enum class State { WAITING = 0, TRACKING_TOUCH = 1 };

    static Menu* create();
    // The items up to the first null: Menu::create(a, b, nullptr).
    template <class... Items>
    static Menu* create(MenuItem* item, Items... items) {
        Vector<MenuItem*> list;
        for (MenuItem* i : {item, static_cast<MenuItem*>(items)...}) {
            if (!i) break;
            list.pushBack(i);
        }
        return createWithArray(list);
    }
    static Menu* createWithArray(const Vector<MenuItem*>& items);

    ~Menu() override;

    std::string getDescription() const override;
    using Layer::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void onEnter() override;
    void onExit() override;
    bool init() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // ---- added virtual operations, in table order ----
    virtual bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }

    // ---- non-virtual operations ----

    bool initWithArray(const Vector<MenuItem*>& items);
    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_; }
    EventListenerTouchOneByOne* getMenuTouchListener() const { return menuListener_; }

protected:
    friend struct Creator;
    Menu() = default;

    // The topmost visible, enabled item under the touch, or null.
    MenuItem* getItemForTouch(Touch* touch);

    bool enabled_ = true;
    State state_ = State::WAITING;
    MenuItem* selectedItem_ = nullptr;                // not retained
    EventListenerTouchOneByOne* menuListener_ = nullptr;  // held by the dispatcher
};

}  // namespace engine

/*
 * Builds a menu layer and runs its touch handling as a two-state machine. initWithArray adds the
 * items and registers a listener whose callbacks forward to the four touch methods. A touch that
 * begins on an item moves the state from WAITING to TRACKING_TOUCH; moves then change
 * selectedItem_, and an end, a cancel or onExit returns to WAITING. getItemForTouch does the hit
 * testing for both the begin and the moves.
 */
#include "engine/2d/Menu.h"

#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/StringUtils.h"
#include "engine/platform/Touch.h"

namespace engine {

Menu* Menu::create() { return createWithArray(Vector<MenuItem*>()); }

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    return createWith<Menu>([&](Menu* menu) { return menu->initWithArray(items); });
}

Menu::~Menu() = default;

bool Menu::init() { return initWithArray(Vector<MenuItem*>()); }

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    enabled_ = true;
    const Size win = Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    setPosition(Vec2(win.width / 2.0f, win.height / 2.0f));

    // Rising z orders put later items in front: three items get 0, 1 and 2, so the third wins a
    // touch where they overlap.
    int z = 0;
    for (MenuItem* item : items) addChild(item, z++);

    selectedItem_ = nullptr;
    state_ = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The callbacks hold a plain pointer to the menu and call its virtual methods, so a subclass's
    // overrides receive the touches.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    eventDispatcher_->addEventListenerWithSceneGraphPriority(listener, this);
    menuListener_ = listener;
    return true;
}

std::string Menu::getDescription() const { return StringUtils::format("<Menu | Tag = %d>", tag_); }

void Menu::addChild(Node* child, int localZOrder, int tag) { Layer::addChild(child, localZOrder, tag); }

void Menu::addChild(Node* child, int localZOrder, const std::string& name) {
    Layer::addChild(child, localZOrder, name);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The end of a touch must not activate an item that has left.
    if (child && child == selectedItem_) selectedItem_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::onEnter() { Layer::onEnter(); }

// Leaving in mid-touch unselects the item without activating it. The state must return to WAITING,
// or onTouchBegan would refuse touches after the menu enters again.
void Menu::onExit() {
    if (state_ == State::TRACKING_TOUCH) {
        if (selectedItem_) {
            selectedItem_->unselected();
            selectedItem_ = nullptr;
        }
    }
    state_ = State::WAITING;
    Layer::onExit();
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    const Vec2 location = touch->getLocation();
    // Walks the children backwards so that the last one is tested first; children that are not
    // menu items are skipped.
    for (auto it = children_.end(); it != children_.begin();) {
        --it;
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Vec2 local = item->convertToNodeSpace(location);
        const Size& s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (state_ != State::WAITING || !visible_ || !enabled_) return false;
    // visible_ covers only this node, so a hidden ancestor has to be looked for up the tree.
    for (Node* n = parent_; n; n = n->getParent())
        if (!n->isVisible()) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    state_ = State::TRACKING_TOUCH;
    selectedItem_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    MenuItem* item = getItemForTouch(touch);
    // A null item means the finger is off every item. Tracking goes on, so sliding back selects
    // again, while lifting there activates nothing.
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
    // Activating an item can drop the last other reference to the menu, and state_ is still
    // written afterwards.
    RefPtr<Menu> hold(this);
    if (selectedItem_) {
        selectedItem_->unselected();
        selectedItem_->activate();
    }
    state_ = State::WAITING;
}

void Menu::onTouchCancelled(Touch*, Event*) {
    RefPtr<Menu> hold(this);
    if (selectedItem_) selectedItem_->unselected();
    state_ = State::WAITING;
}

}  // namespace engine

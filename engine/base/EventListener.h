#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Event;
class Node;

// Someone who wants to hear about events of one kind. Registered with the
// event dispatcher either bound to a node (scene-graph priority) or with a
// non-zero fixed priority.
class EventListener : public Ref {
public:
    enum class Type {
        UNKNOWN = 0,
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        MOUSE = 4,
        ACCELERATION = 5,
        FOCUS = 6,
        GAME_CONTROLLER = 7,
        CUSTOM = 8,
    };

    using ListenerID = std::string;

    ~EventListener() override;

    // Whether the listener is complete enough to be registered.
    virtual bool checkAvailable() = 0;
    // A fresh, unregistered, autoreleased listener with the same callbacks.
    virtual EventListener* clone() = 0;

    // A disabled listener stays registered but is skipped by dispatch.
    void setEnabled(bool enabled) { isEnabled_ = enabled; }
    bool isEnabled() const { return isEnabled_; }

    Type getType() const { return type_; }
    const ListenerID& getListenerID() const { return listenerID_; }

    // Set by the dispatcher.
    void setPaused(bool paused) { paused_ = paused; }
    bool isPaused() const { return paused_; }
    void setRegistered(bool registered) { isRegistered_ = registered; }
    bool isRegistered() const { return isRegistered_; }
    // Removed during a dispatch, it still holds its slot in a list until
    // that list is cleaned.
    void setSlotKept(bool kept) { slotKept_ = kept; }
    bool isSlotKept() const { return slotKept_; }
    void setFixedPriority(int priority) { fixedPriority_ = priority; }
    int getFixedPriority() const { return fixedPriority_; }
    void setAssociatedNode(Node* node) { node_ = node; }
    Node* getAssociatedNode() const { return node_; }

    const std::function<void(Event*)>& getOnEvent() const { return onEvent_; }

protected:
    EventListener();
    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    std::function<void(Event*)> onEvent_;
    Type type_ = Type::UNKNOWN;
    ListenerID listenerID_;
    bool isRegistered_ = false;
    bool slotKept_ = false;
    int fixedPriority_ = 0;
    Node* node_ = nullptr;
    bool paused_ = true;
    bool isEnabled_ = true;
};

// checkAvailable's base answer: the event callback is set.
inline bool EventListener::checkAvailable() { return static_cast<bool>(onEvent_); }

}  // namespace engine

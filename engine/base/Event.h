#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that happened, handed to the listeners of its kind by the event
// dispatcher. Events are short-lived and mostly built on the stack.
class Event : public Ref {
public:
    enum class Type {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        FOCUS = 4,
        GAME_CONTROLLER = 5,
        CUSTOM = 6,
    };

    explicit Event(Type type);
    ~Event() override;

    Type getType() const { return type_; }
    // No later listener receives this event; remaining touches are dropped.
    void stopPropagation() { isStopped_ = true; }
    bool isStopped() const { return isStopped_; }
    // The node of the listener being called (null for fixed priorities).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* target) { currentTarget_ = target; }

protected:
    Type type_;
    bool isStopped_ = false;
    Node* currentTarget_ = nullptr;
};

}  // namespace engine

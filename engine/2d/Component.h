#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;

// A named part that a node carries: told when it is attached to and detached
// from its owner, and stepped from the owner's update.
class Component : public Ref {
public:
    static Component* create();

    ~Component() override;

    virtual bool init();
    virtual void onEnter();
    virtual void onExit();
    virtual void update(float delta);

    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    Node* getOwner() const { return owner_; }
    void setOwner(Node* owner) { owner_ = owner; }

protected:
    friend struct Creator;
    Component();

    Node* owner_ = nullptr;  // not retained
    std::string name_;
};

}  // namespace engine

#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Component;
class Node;

// The components of one node, by name. Owned by the node and made on the
// first add; the table itself is made on demand as well.
class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner);
    virtual ~ComponentContainer();

    virtual Component* get(const std::string& name) const;
    virtual bool add(Component* component);
    virtual bool remove(const std::string& name);
    virtual bool remove(Component* component);
    virtual void removeAll();
    virtual void visit(float delta);

    bool isEmpty() const;

protected:
    // Retains its components.
    using Table = std::unordered_map<std::string, Component*>;
    std::unique_ptr<Table> components_;
    Node* owner_;  // not retained
};

}  // namespace engine

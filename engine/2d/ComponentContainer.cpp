/*
 * Keeps a node's components in a table keyed by name and holds one reference to each. Adding sets
 * the owner before onEnter; removing calls onExit while the owner is still set, then clears it and
 * drops the reference. Since these hooks and the updates may edit the table, the code avoids
 * relying on iterators across them. The table is created only on the first add.
 */
#include "engine/2d/ComponentContainer.h"

#include <vector>

#include "engine/2d/Component.h"
#include "engine/2d/Node.h"

namespace engine {

ComponentContainer::ComponentContainer(Node* owner) : owner_(owner) {}

ComponentContainer::~ComponentContainer() {
    // Components are released without being told they are detached.
    if (components_) {
        for (auto& entry : *components_)
            if (entry.second) entry.second->release();
    }
}

Component* ComponentContainer::get(const std::string& name) const {
    if (!components_) return nullptr;
    auto found = components_->find(name);
    return found == components_->end() ? nullptr : found->second;
}

bool ComponentContainer::add(Component* component) {
    if (!component) return false;
    if (!components_) {
        components_ = std::make_unique<Table>();
        components_->max_load_factor(1.0f);
    }
    // Looking up the name creates an empty slot if there is none. An occupied slot means the name
    // is taken, and the component already there stays.
    Component*& slot = (*components_)[component->getName()];
    if (slot) return false;
    component->setOwner(owner_);
    component->retain();
    // Stored before onEnter, so the component can already be found by name from inside that hook.
    slot = component;
    component->onEnter();
    return true;
}

bool ComponentContainer::remove(const std::string& name) {
    if (!components_) return false;
    auto found = components_->find(name);
    if (found == components_->end() || !found->second) return false;
    Component* component = found->second;
    component->onExit();
    component->setOwner(nullptr);
    // onExit may have edited the table: erase by name again.
    components_->erase(name);
    component->release();
    return true;
}

bool ComponentContainer::remove(Component* component) {
    if (!components_) return false;
    for (auto it = components_->begin(); it != components_->end(); ++it) {
        if (it->second != component) continue;
        // The key is copied because onExit may invalidate the iterator. Using the key instead of
        // getName also works if the component was renamed after being added.
        const std::string name = it->first;
        component->onExit();
        component->setOwner(nullptr);
        components_->erase(name);
        component->release();
        break;
    }
    return true;
}

void ComponentContainer::removeAll() {
    if (!components_) return;
    // Moving the table out first means that edits made by an onExit go to the now empty container
    // and cannot disturb this loop.
    std::unique_ptr<Table> table = std::move(components_);
    for (auto& entry : *table) {
        if (!entry.second) continue;
        entry.second->onExit();
        entry.second->setOwner(nullptr);
    }
    for (auto& entry : *table)
        if (entry.second) entry.second->release();
    table.reset();
    // Taking every component away also stops the owner's per-frame update.
    if (owner_) owner_->unscheduleUpdate();
}

void ComponentContainer::visit(float delta) {
    if (!components_) return;
    // Keeps the owner alive until the step is over, even if an update drops the last other
    // reference to it.
    if (owner_) owner_->retain();
    // An update may add or remove components: step a retained snapshot.
    std::vector<Component*> snapshot;
    snapshot.reserve(components_->size());
    for (auto& entry : *components_) {
        if (!entry.second) continue;
        entry.second->retain();
        snapshot.push_back(entry.second);
    }
    // A component removed during this loop still gets its update for this step, and one added
    // during it waits for the next.
    for (Component* component : snapshot) component->update(delta);
    for (Component* component : snapshot) component->release();
    if (owner_) owner_->release();
}

bool ComponentContainer::isEmpty() const { return !components_ || components_->empty(); }

}  // namespace engine

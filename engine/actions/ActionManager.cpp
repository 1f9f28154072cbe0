#include "engine/actions/ActionManager.h"

#include <uthash.h>

#include <new>

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"
#include "engine/base/CArray.h"

namespace engine {

struct ActionManager::Entry {
    refArray* actions = nullptr;
    Node* target = nullptr;  // retained while the entry exists
    ssize_t actionIndex = 0;
    Action* currentAction = nullptr;
    bool currentActionSalvaged = false;  // removed during its own step
    bool paused = false;
    Entry* nextSpare = nullptr;  // in the spare list only
    UT_hash_handle hh;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    while (spare_) {
        Entry* entry = spare_;
        spare_ = entry->nextSpare;
        refArrayFree(entry->actions);
        delete entry;
    }
}

void ActionManager::removeAllActions() {
    Entry* entry;
    Entry* tmp;
    HASH_ITER(hh, targets_, entry, tmp) { removeAllActionsFromTarget(entry->target); }
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    Entry* entry = nullptr;
    if (target) HASH_FIND_PTR(targets_, &target, entry);
    return entry;
}

void ActionManager::deleteEntry(Entry* entry) {
    HASH_DEL(targets_, entry);
    // Entries come and go with every short effect: an emptied one is kept,
    // with its array, for the next target.
    if (entry->actions) refArrayRemoveAllObjects(entry->actions);
    Node* target = entry->target;
    entry->target = nullptr;
    entry->nextSpare = spare_;
    spare_ = entry;
    // Last: releasing the node may run destructors that come back here.
    static_cast<Ref*>(target)->release();
}

ActionManager::Entry* ActionManager::takeEntry() {
    Entry* entry = spare_;
    if (!entry) return new (std::nothrow) Entry();
    spare_ = entry->nextSpare;
    // As new, but for the emptied array it keeps.
    refArray* actions = entry->actions;
    *entry = Entry();
    entry->actions = actions;
    return entry;
}

void ActionManager::reserve(size_t count) {
    size_t spare = 0;
    for (Entry* e = spare_; e; e = e->nextSpare) ++spare;
    for (; spare < count; ++spare) {
        auto* entry = new (std::nothrow) Entry();
        if (!entry) return;
        entry->actions = refArrayNew(4);
        entry->nextSpare = spare_;
        spare_ = entry;
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;

    Entry* entry = find(target);
    if (!entry) {
        entry = takeEntry();
        if (!entry) return;
        entry->paused = paused;
        entry->target = target;
        static_cast<Ref*>(target)->retain();
        HASH_ADD_PTR(targets_, target, entry);
    }
    if (!entry->actions) {
        entry->actions = refArrayNew(4);
    } else if (entry->actions->num == entry->actions->max) {
        refArrayDoubleCapacity(entry->actions);
    }
    if (!entry->actions || entry->actions->num == entry->actions->max) {
        // Out of memory: keep the invariant that every entry holds an action.
        if (entry != currentTarget_ && (!entry->actions || entry->actions->num == 0)) deleteEntry(entry);
        return;
    }
    refArrayAppendObject(entry->actions, action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAtIndex(ssize_t index, Entry* entry) {
    auto* action = static_cast<Action*>(entry->actions->arr[index]);
    if (action == entry->currentAction && !entry->currentActionSalvaged) {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }
    refArrayRemoveObjectAtIndex(entry->actions, index, true);
    // Keep the update loop on the action that followed.
    if (entry->actionIndex >= index) entry->actionIndex--;
    if (entry->actions->num == 0) {
        if (currentTarget_ == entry)
            currentTargetSalvaged_ = true;
        else
            deleteEntry(entry);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    if (entry->actions) {
        if (entry->currentAction && !entry->currentActionSalvaged &&
            refArrayContainsObject(entry->actions, entry->currentAction)) {
            entry->currentAction->retain();
            entry->currentActionSalvaged = true;
        }
        refArrayRemoveAllObjects(entry->actions);
    }
    // Releasing the actions may have run code that removed the entry already.
    entry = find(target);
    if (!entry) return;
    if (currentTarget_ == entry)
        currentTargetSalvaged_ = true;
    else if (!entry->actions || entry->actions->num == 0)
        deleteEntry(entry);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* entry = find(action->getOriginalTarget());
    if (!entry || !entry->actions) return;
    ssize_t index = refArrayGetIndexOfObject(entry->actions, action);
    if (index >= 0) removeActionAtIndex(index, entry);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry || !entry->actions) return;
    for (ssize_t i = 0; i < entry->actions->num; ++i) {
        auto* action = static_cast<Action*>(entry->actions->arr[i]);
        if (action && action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, entry);
            break;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* entry = find(target);
    if (!entry || !entry->actions) return nullptr;
    for (ssize_t i = 0; i < entry->actions->num; ++i) {
        auto* action = static_cast<Action*>(entry->actions->arr[i]);
        if (action && action->getTag() == tag) return action;
    }
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = find(target);
    return entry && entry->actions ? entry->actions->num : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    for (Entry* entry = targets_; entry != nullptr;) {
        currentTarget_ = entry;
        currentTargetSalvaged_ = false;

        if (!entry->paused) {
            // The length is read again on every pass: steps may add or remove.
            for (entry->actionIndex = 0; entry->actions && entry->actionIndex < entry->actions->num; ++entry->actionIndex) {
                entry->currentAction = static_cast<Action*>(entry->actions->arr[entry->actionIndex]);
                if (!entry->currentAction) continue;

                entry->currentActionSalvaged = false;
                entry->currentAction->step(dt);

                if (entry->currentActionSalvaged) {
                    entry->currentAction->release();
                } else if (entry->currentAction->isDone()) {
                    // stop() may remove the action itself: no longer the
                    // current one, it is not salvaged then, and this
                    // reference keeps it alive until stop() returns.
                    Action* done = entry->currentAction;
                    entry->currentAction = nullptr;
                    done->retain();
                    done->stop();
                    removeAction(done);
                    done->release();
                }
                entry->currentAction = nullptr;
            }
        }

        // Read after the entry was handled; the current entry is never
        // deleted during its own loop, so the link is still valid.
        Entry* next = static_cast<Entry*>(entry->hh.next);
        if (currentTargetSalvaged_ && (!entry->actions || entry->actions->num == 0)) deleteEntry(entry);
        entry = next;
    }
    currentTarget_ = nullptr;
}

}  // namespace engine

#pragma once

#include <sys/types.h>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Steps every running action once per frame. Targets are kept in the order
// in which they first received an action; every operation may be called from
// inside an action's step.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action at once. An existing entry keeps its paused flag.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    // Every target's actions; the targets are let go.
    void removeAllActions();
    // Found through the action's start target, so a stopped action is found too.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);
    // Keeps `count` spare entries, each with room for four actions, so that
    // that many more targets can start actions without the heap.
    void reserve(size_t count);

    struct Entry;

private:
    Entry* find(const Node* target) const;
    void removeActionAtIndex(ssize_t index, Entry* entry);
    // Moves the entry to the spare list.
    void deleteEntry(Entry* entry);
    // A spare entry, reset, or a new one.
    Entry* takeEntry();

    Entry* targets_ = nullptr;
    Entry* spare_ = nullptr;  // emptied entries, linked by nextSpare
    Entry* currentTarget_ = nullptr;
    bool currentTargetSalvaged_ = false;
};

}  // namespace engine

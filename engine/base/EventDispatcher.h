#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/EventListener.h"
#include "engine/base/Ref.h"

namespace engine {

class Event;
class EventTouch;
class EventListenerCustom;
class EventCustom;
class Node;

// Keeps the registered listeners of every listener id and delivers events:
// negative fixed priorities (ascending), then scene-graph listeners (topmost
// node first), then positive fixed priorities (ascending).
//
// Callbacks may add, remove, pause and re-prioritise listeners and dispatch
// further events: while a dispatch runs, additions are queued and removals
// only unregister, so no vector being walked changes shape.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForListenerID(const EventListener::ListenerID& listenerID);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setPriority(EventListener* listener, int fixedPriority);

    // When disabled, dispatchEvent drops everything.
    void setEnabled(bool isEnabled) { isEnabled_ = isEnabled; }
    bool isEnabled() const { return isEnabled_; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    // Marks a node and its descendants for re-sorting by scene graph.
    void setDirtyForNode(Node* node);

    // Introspection for callers and tests.
    bool hasEventListener(const EventListener::ListenerID& listenerID) const;
    int getNodePriority(Node* node) const;

    enum class DirtyFlag : uint8_t {
        NONE = 0,
        FIXED_PRIORITY = 1 << 0,
        SCENE_GRAPH_PRIORITY = 1 << 1,
        ALL = FIXED_PRIORITY | SCENE_GRAPH_PRIORITY,
    };

protected:
    // The listeners of one listener id, split by kind of registration.
    class EventListenerVector {
    public:
        EventListenerVector();
        ~EventListenerVector();
        size_t size() const;
        bool empty() const;
        void push_back(EventListener* listener);
        void clearSceneGraphListeners();
        void clearFixedListeners();
        void clear();
        std::vector<EventListener*>* getFixedPriorityListeners() const { return fixedListeners_.get(); }
        std::vector<EventListener*>* getSceneGraphPriorityListeners() const { return sceneGraphListeners_.get(); }
        int64_t getGt0Index() const { return gt0Index_; }
        void setGt0Index(int64_t index) { gt0Index_ = index; }

    private:
        std::unique_ptr<std::vector<EventListener*>> fixedListeners_;
        std::unique_ptr<std::vector<EventListener*>> sceneGraphListeners_;
        int64_t gt0Index_ = 0;
    };

    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    EventListenerVector* getListeners(const EventListener::ListenerID& listenerID) const;

    void updateDirtyFlagForSceneGraph();
    void removeEventListenersForListenerIDImpl(const EventListener::ListenerID& listenerID);
    void sortEventListeners(const EventListener::ListenerID& listenerID);
    void dropEndedClaims(EventTouch* event);
    bool isWalking(const EventListener::ListenerID& listenerID) const;
    void sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID, Node* rootNode);
    void sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID);
    void updateListeners(Event* event);
    void dispatchTouchEvent(EventTouch* event);
    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);
    void dispatchEventToListeners(EventListenerVector* listeners, const std::function<bool(EventListener*)>& onEvent);
    void setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag);
    void visitTarget(Node* node, bool isRootNode);
    void cleanToRemovedListeners(const EventListener::ListenerID& listenerID);

    std::unordered_map<EventListener::ListenerID, std::unique_ptr<EventListenerVector>> listenerMap_;
    std::unordered_map<EventListener::ListenerID, DirtyFlag> priorityDirtyFlagMap_;
    // A node's scene-graph listeners, and its place in dirtyNodes_ while
    // it is there.
    struct NodeListeners {
        static constexpr size_t kNotDirty = static_cast<size_t>(-1);
        std::vector<EventListener*> listeners;
        size_t dirtyAt = kNotDirty;
    };
    void dropDirtyNode(NodeListeners& entry);
    std::unordered_map<Node*, std::unique_ptr<NodeListeners>> nodeListenersMap_;
    std::unordered_map<Node*, int> nodePriorityMap_;
    std::unordered_map<float, std::vector<Node*>> globalZOrderNodeMap_;
    std::vector<EventListener*> toAddedListeners_;
    // Nodes whose listeners' order must be looked at again, each once (its
    // entry knows its place, so a node leaves in constant time: a screen of
    // thousands of cells closing must not scan it for each). A vector whose
    // room is kept (a moving node marks itself every frame); only nodes with
    // listeners are in it.
    std::vector<Node*> dirtyNodes_;
    int inDispatch_ = 0;
    // Listener ids whose vectors a dispatch under way is walking, outermost
    // first; their order must not change until that walk ends.
    std::vector<EventListener::ListenerID> walkingIDs_;
    bool isEnabled_ = false;
    int nodePriorityIndex_ = 0;
    std::set<std::string> internalCustomListenerIDs_;
};

}  // namespace engine

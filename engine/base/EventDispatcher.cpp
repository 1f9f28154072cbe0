/*
 * Stores listeners in one record per listener id and hands an event to the records of its id:
 * negative fixed priorities first, then scene graph listeners, then positive fixed priorities. A
 * dispatch turns dirty nodes into dirty ids, sorts the lists that need it, walks them, and ends in
 * updateListeners, which sweeps out removed listeners and files queued ones. While inDispatch_ is
 * above zero, additions wait in toAddedListeners_ and removals only unregister, leaving the slot
 * in place so that index walks stay valid. Each slot or queue entry owns one reference to its
 * listener, while the node tables hold plain pointers.
 */
#include "engine/base/EventDispatcher.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventListenerAcceleration.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/EventTouch.h"
#include "engine/platform/Touch.h"

namespace engine {

namespace {

const std::string kMouseListenerID = "__engine_mouse";
const std::string kFocusListenerID = "__engine_focus_event";
const std::string kControllerListenerID = "__engine_controller";

// Gives the key under which listenerMap_ files the listeners of this event. TOUCH has no single
// key, because dispatchTouchEvent works with two lists, so dispatchEvent and updateListeners
// branch on TOUCH before they call this.
EventListener::ListenerID listenerIDOf(Event* event) {
    switch (event->getType()) {
        case Event::Type::KEYBOARD:
            return EventListenerKeyboard::LISTENER_ID;
        case Event::Type::ACCELERATION:
            return EventListenerAcceleration::LISTENER_ID;
        case Event::Type::MOUSE:
            return kMouseListenerID;
        case Event::Type::FOCUS:
            return kFocusListenerID;
        case Event::Type::GAME_CONTROLLER:
            return kControllerListenerID;
        case Event::Type::CUSTOM:
            // The event name is itself the listener id, so custom listeners of different names end
            // up in separate records.
            return static_cast<EventCustom*>(event)->getEventName();
        case Event::Type::TOUCH:
            break;
    }
    return {};
}

// Combines the flags as bits, so that one id can wait for a fixed sort and a scene graph sort at
// the same time.
EventDispatcher::DirtyFlag operator|(EventDispatcher::DirtyFlag a, EventDispatcher::DirtyFlag b) {
    return static_cast<EventDispatcher::DirtyFlag>(static_cast<int>(a) | static_cast<int>(b));
}

bool has(EventDispatcher::DirtyFlag flags, EventDispatcher::DirtyFlag bit) {
    return (static_cast<int>(flags) & static_cast<int>(bit)) != 0;
}

// Moves the queued listeners that match out of the queue, the rest kept in
// order, and unregisters them. Their references come back to the caller,
// who releases them once no list is being walked: a release can free a node
// whose destructor removes listeners of its own.
template <class Match>
std::vector<EventListener*> takeQueued(std::vector<EventListener*>& queue, Match match) {
    std::vector<EventListener*> taken;
    // Marks the next place to write a kept listener. With the queue [a, b, c] and a match on b, a
    // stays at 0, c moves to 1, and the erase below cuts off the leftover slot 2.
    auto kept = queue.begin();
    for (EventListener* l : queue) {
        if (match(l))
            taken.push_back(l);
        else
            *kept++ = l;
    }
    queue.erase(kept, queue.end());
    // The queue is already consistent here. A listener still flagged as registered would be
    // refused by the add methods later on.
    for (EventListener* l : taken) l->setRegistered(false);
    return taken;
}

// Expects a list that belongs to the caller: a release may run destructors that change the
// dispatcher's own vectors, and those must not be the one walked here.
void releaseAll(const std::vector<EventListener*>& listeners) {
    for (EventListener* l : listeners) l->release();
}

// Counts a dispatch in progress for as long as it lasts, exceptions included.
class DispatchGuard {
public:
    explicit DispatchGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DispatchGuard() { --depth_; }
    // A copy would lower the depth a second time, and lists could then shrink under a walk still
    // in progress.
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

private:
    int& depth_;
};

// Marks listener ids as walked for the length of one dispatch.
class WalkGuard {
public:
    WalkGuard(std::vector<std::string>& walking, std::initializer_list<const std::string*> ids)
        : walking_(walking), count_(ids.size()) {
        for (const std::string* id : ids) walking_.push_back(*id);
    }
    // Guards nest, so the ids to remove are the last ones pushed. A custom event sent from a touch
    // callback makes three entries; its guard cuts them back to the two of the touch dispatch.
    ~WalkGuard() { walking_.resize(walking_.size() - count_); }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    std::vector<std::string>& walking_;
    size_t count_;
};

}  // namespace

// ---------------------------------------------------------------------------

EventDispatcher::EventListenerVector::EventListenerVector() = default;
// Frees the two vectors but releases no listener, since they hold plain pointers. Whoever drops a
// record has to settle its references first.
EventDispatcher::EventListenerVector::~EventListenerVector() = default;

// Counts slots, not live listeners: one removed during a dispatch is included until its slot is
// swept.
size_t EventDispatcher::EventListenerVector::size() const {
    size_t n = 0;
    if (fixedListeners_) n += fixedListeners_->size();
    if (sceneGraphListeners_) n += sceneGraphListeners_->size();
    return n;
}

bool EventDispatcher::EventListenerVector::empty() const {
    return (!sceneGraphListeners_ || sceneGraphListeners_->empty()) && (!fixedListeners_ || fixedListeners_->empty());
}

// Priority 0 selects the scene graph list and any other value the fixed list, so the priority must
// be set before the listener is pushed.
void EventDispatcher::EventListenerVector::push_back(EventListener* listener) {
    if (listener->getFixedPriority() == 0) {
        if (!sceneGraphListeners_) {
            // Each list is created on first use, so a null list means there are no listeners of
            // that kind. Callers have to test for it.
            sceneGraphListeners_ = std::make_unique<std::vector<EventListener*>>();
            sceneGraphListeners_->reserve(100);
        }
        sceneGraphListeners_->push_back(listener);
    } else {
        if (!fixedListeners_) {
            fixedListeners_ = std::make_unique<std::vector<EventListener*>>();
            fixedListeners_->reserve(100);
        }
        fixedListeners_->push_back(listener);
    }
}

// Drops the vector without releasing its entries; cleanToRemovedListeners calls this only once the
// list is empty.
void EventDispatcher::EventListenerVector::clearSceneGraphListeners() { sceneGraphListeners_.reset(); }

void EventDispatcher::EventListenerVector::clearFixedListeners() { fixedListeners_.reset(); }

void EventDispatcher::EventListenerVector::clear() {
    clearSceneGraphListeners();
    clearFixedListeners();
}

// ---------------------------------------------------------------------------

EventDispatcher::EventDispatcher() {
    toAddedListeners_.reserve(50);
    // Ids in this set are passed over by removeAllEventListeners, so that their listeners outlive
    // a general clean-up.
    internalCustomListenerIDs_.insert("event_come_to_foreground");
    internalCustomListenerIDs_.insert("event_come_to_background");
    internalCustomListenerIDs_.insert("event_renderer_recreated");
}

EventDispatcher::~EventDispatcher() {
    // Without the protected ids removeAllEventListeners passes over nothing, so the listeners
    // filed under them are released as well.
    internalCustomListenerIDs_.clear();
    removeAllEventListeners();
}

// Numbers the nodes that have listeners, for sorting scene graph listeners. Within a subtree the
// order is children with negative local z, the node itself, then the other children. The recursion
// only collects nodes by global z; the root call hands out the numbers at the end.
void EventDispatcher::visitTarget(Node* node, bool isRootNode) {
    const auto& children = node->getChildren();
    size_t i = 0;
    const size_t count = children.size();

    for (; i < count; ++i) {
        Node* child = children.at(i);
        // The first child with z of 0 or more ends this loop, and the second loop goes on from the
        // same index. Children with z -1, 0 and 2 are visited as -1, parent, 0, 2.
        if (!child || child->getLocalZOrder() >= 0) break;
        visitTarget(child, false);
    }

    // Nodes without listeners get no number, which keeps both maps down to the nodes that matter
    // for sorting.
    if (nodeListenersMap_.count(node)) globalZOrderNodeMap_[node->getGlobalZOrder()].push_back(node);

    for (; i < count; ++i) {
        Node* child = children.at(i);
        if (child) visitTarget(child, false);
    }

    // Global z cuts across subtrees, so numbering has to wait for the whole tree. If A, C and B
    // are visited in that order, with global z 0, 1 and 0, they become A=1, B=2, C=3, and C is
    // served first because the sort is descending.
    if (isRootNode) {
        std::vector<float> globalZOrders;
        globalZOrders.reserve(globalZOrderNodeMap_.size());
        for (const auto& entry : globalZOrderNodeMap_) globalZOrders.push_back(entry.first);
        std::sort(globalZOrders.begin(), globalZOrders.end());
        for (float z : globalZOrders) {
            for (Node* n : globalZOrderNodeMap_[z]) nodePriorityMap_[n] = ++nodePriorityIndex_;
        }
        // The collected node pointers are good for this sort only; left in place, they would be
        // numbered again by the next one.
        globalZOrderNodeMap_.clear();
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    auto found = nodeListenersMap_.find(target);
    if (found != nodeListenersMap_.end()) {
        for (EventListener* l : found->second->listeners) l->setPaused(true);
    }
    // Listeners added during a dispatch are not in nodeListenersMap_ yet, so they are looked up in
    // the queue by their node.
    for (EventListener* l : toAddedListeners_) {
        if (l->getAssociatedNode() == target) l->setPaused(true);
    }
    if (recursive) {
        for (Node* child : target->getChildren()) pauseEventListenersForTarget(child, true);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    auto found = nodeListenersMap_.find(target);
    if (found != nodeListenersMap_.end()) {
        for (EventListener* l : found->second->listeners) l->setPaused(false);
    }
    for (EventListener* l : toAddedListeners_) {
        if (l->getAssociatedNode() == target) l->setPaused(false);
    }
    // Marks the target and its whole subtree for sorting, whatever recursive says. In a recursive
    // call the same nodes come up again, but the dirtyAt test in setDirtyForNode keeps each in
    // dirtyNodes_ once.
    setDirtyForNode(target);
    if (recursive) {
        for (Node* child : target->getChildren()) resumeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    // The map is keyed by address, so an entry left behind could be taken for that of a later node
    // at the same address.
    nodePriorityMap_.erase(target);

    // Releasing a listener can free a node (its callback may own one) whose
    // destructor removes listeners too: the target's listeners are held
    // until both lists have been walked to their end.
    std::vector<EventListener*> held;
    auto found = nodeListenersMap_.find(target);
    if (found != nodeListenersMap_.end()) {
        // The node's vector is taken out of the map, not copied (a node
        // leaving is frequent in a fight): removeEventListener then finds
        // no association left to edit.
        const std::unique_ptr<NodeListeners> owned = std::move(found->second);
        nodeListenersMap_.erase(found);
        // The entry has left the map but its dirtyAt still refers to a place in dirtyNodes_.
        // Freeing that place now keeps the leaving node's pointer out of the next dispatch.
        dropDirtyNode(*owned);
        held = std::move(owned->listeners);
        // All are retained before the first is removed, because removeEventListener gives up the
        // list's reference and the later entries must stay alive until their turn.
        for (EventListener* l : held) l->retain();
        for (EventListener* l : held) removeEventListener(l);
    }
    const std::vector<EventListener*> queued =
        takeQueued(toAddedListeners_, [target](EventListener* l) { return l->getAssociatedNode() == target; });
    // Queued listeners never reached the node tables, so clearing the pointer is all it takes to
    // part them from the node.
    for (EventListener* l : queued) l->setAssociatedNode(nullptr);
    held.insert(held.end(), queued.begin(), queued.end());
    // Settles two kinds of reference at once: the extra retain taken above for filed listeners,
    // and the queue's own reference for queued ones.
    releaseAll(held);

    if (recursive) {
        for (Node* child : target->getChildren()) removeEventListenersForTarget(child, true);
    }
}

// Takes no reference; the listener stays alive through its slot in the id lists.
void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener) {
    auto& entry = nodeListenersMap_[node];
    if (!entry) entry = std::make_unique<NodeListeners>();
    entry->listeners.push_back(listener);
}

// Erases the node's entry together with its last listener, so that being in the map means having
// listeners. visitTarget relies on this when it picks the nodes to number.
void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener) {
    auto found = nodeListenersMap_.find(node);
    if (found == nodeListenersMap_.end()) return;
    auto& listeners = found->second->listeners;
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end()) listeners.erase(it);
    if (!listeners.empty()) return;
    // Must come before the erase, which destroys the entry that knows the node's place in
    // dirtyNodes_.
    dropDirtyNode(*found->second);
    nodeListenersMap_.erase(found);
}

// Removes a node from dirtyNodes_ without a search or a shift. With [A, B, C], dropping A moves C
// to place 0 and sets C's dirtyAt to 0, which leaves [C, B].
void EventDispatcher::dropDirtyNode(NodeListeners& entry) {
    const size_t at = entry.dirtyAt;
    if (at == NodeListeners::kNotDirty) return;
    entry.dirtyAt = NodeListeners::kNotDirty;
    // The last one takes the leaving node's place.
    Node* last = dirtyNodes_.back();
    dirtyNodes_.pop_back();
    // The leaving node was itself the last one, so the pop has done all the work.
    if (at == dirtyNodes_.size()) return;
    dirtyNodes_[at] = last;
    // at() relies on every node in dirtyNodes_ still having a map entry. That is why both places
    // that erase an entry call dropDirtyNode.
    nodeListenersMap_.at(last)->dirtyAt = at;
}

// Files the listener at once or, during a dispatch, queues it for updateListeners. The reference
// taken here belongs to the slot or to the queue entry; when a queued listener is filed later,
// that same reference passes on to its slot.
void EventDispatcher::addEventListener(EventListener* listener) {
    if (inDispatch_ == 0) {
        forceAddEventListener(listener);
    } else {
        toAddedListeners_.push_back(listener);
    }
    listener->retain();
}

// Expects the priority and, for priority 0, a non-null node to be set already. It takes no
// reference itself.
void EventDispatcher::forceAddEventListener(EventListener* listener) {
    const auto& listenerID = listener->getListenerID();
    auto& record = listenerMap_[listenerID];
    if (!record) record = std::make_unique<EventListenerVector>();
    // A listener removed during a dispatch keeps its slot (and that slot's
    // reference) until its lists are cleaned; registered again before that,
    // it must not be filed twice. Only such a listener is looked for: a
    // search for every listener added made filling a list quadratic.
    if (listener->isSlotKept()) {
        listener->setSlotKept(false);
        // Both lists are searched because the listener may come back with another kind of priority
        // than the one its old slot was filed under.
        for (auto* list : {record->getFixedPriorityListeners(), record->getSceneGraphPriorityListeners()}) {
            if (!list) continue;
            auto stale = std::find(list->begin(), list->end(), listener);
            if (stale == list->end()) continue;
            list->erase(stale);
            listener->release();
        }
    }
    record->push_back(listener);

    if (listener->getFixedPriority() == 0) {
        setDirty(listenerID, DirtyFlag::SCENE_GRAPH_PRIORITY);
        Node* node = listener->getAssociatedNode();
        associateNodeAndEventListener(node, listener);
        // Unpauses all listeners of the node, not just the new one, and marks the subtree for
        // sorting. On a node that is not running the pause state is left as it is.
        if (node->isRunning()) resumeEventListenersForTarget(node);
    } else {
        setDirty(listenerID, DirtyFlag::FIXED_PRIORITY);
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A null node or a listener that is already registered would corrupt the
    // tables; both are caller errors and are refused.
    if (!listener || !node || listener->isRegistered()) return;
    if (!listener->checkAvailable()) return;
    // These have to be set before addEventListener, which may file the listener at once: the
    // priority picks the list and the node picks the entry in nodeListenersMap_.
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    // Priority 0 means scene graph; a fixed listener without a node there
    // would be sorted by a null node.
    if (!listener || fixedPriority == 0 || listener->isRegistered()) return;
    if (!listener->checkAvailable()) return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    // A fixed listener has no node whose resume would wake it, so a pause left over from an
    // earlier registration on a node has to be cleared here.
    listener->setPaused(false);
    addEventListener(listener);
}

// Registers with priority 1, so the callback runs after the scene graph listeners of the same
// name. The listener is returned even if checkAvailable turned it down, and null is returned if
// none was created.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                            const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    if (listener && listener->checkAvailable()) addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Looks through the records one after another and then the queue. Outside a dispatch the slot goes
// at once with its reference; during one the listener is only unregistered, and the slot stays
// until it is swept.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;

    bool isFound = false;
    auto removeFrom = [&](std::vector<EventListener*>* listeners) {
        if (!listeners) return;
        auto it = std::find(listeners->begin(), listeners->end(), listener);
        if (it == listeners->end()) return;
        listener->setRegistered(false);
        if (Node* node = listener->getAssociatedNode()) {
            dissociateNodeAndEventListener(node, listener);
            listener->setAssociatedNode(nullptr);
        }
        // Erasing during a walk would shift entries. If the listener at index 1 of [a, b, c]
        // removed a, c would slide to index 1 and the walk, going on at 2, would miss it.
        if (inDispatch_ == 0) {
            listeners->erase(it);
            listener->setSlotKept(false);
            listener->release();
        } else {
            listener->setSlotKept(true);
        }
        isFound = true;
    };

    listener->retain();  // may be the last reference
    for (auto it = listenerMap_.begin(); it != listenerMap_.end();) {
        EventListenerVector* record = it->second.get();
        // Not copied: a listener leaves with every node that goes, and the
        // ids are longer than a string holds in place. Unused once the
        // record is erased.
        const EventListener::ListenerID& listenerID = it->first;

        removeFrom(record->getSceneGraphPriorityListeners());
        if (isFound) {
            setDirty(listenerID, DirtyFlag::SCENE_GRAPH_PRIORITY);
        } else {
            removeFrom(record->getFixedPriorityListeners());
            // A removal leaves the order intact but can make the stored count of negative
            // priorities too high by one. The sort this flag asks for counts them again.
            if (isFound) setDirty(listenerID, DirtyFlag::FIXED_PRIORITY);
        }

        if (record->empty()) {
            // The flag has to go first, because listenerID refers to the key inside the map entry
            // that the next line destroys.
            priorityDirtyFlagMap_.erase(listenerID);
            it = listenerMap_.erase(it);
        } else {
            ++it;
        }
        if (isFound) break;
    }

    // In none of the lists, so it may still be waiting in the queue, where nothing walks by index
    // and it can be erased even during a dispatch.
    if (!isFound) {
        auto it = std::find(toAddedListeners_.begin(), toAddedListeners_.end(), listener);
        if (it != toAddedListeners_.end()) {
            listener->setRegistered(false);
            toAddedListeners_.erase(it);
            listener->release();
        }
    }
    listener->release();
}

// Affects only listeners already in a fixed list; scene graph and queued ones are left alone.
// Priority 0 is refused because it stands for the scene graph. The list is only marked, so a walk
// in progress keeps its order.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || fixedPriority == 0) return;
    for (auto& entry : listenerMap_) {
        auto* fixed = entry.second->getFixedPriorityListeners();
        if (!fixed) continue;
        if (std::find(fixed->begin(), fixed->end(), listener) != fixed->end()) {
            if (listener->getFixedPriority() != fixedPriority) {
                listener->setFixedPriority(fixedPriority);
                setDirty(listener->getListenerID(), DirtyFlag::FIXED_PRIORITY);
            }
            return;
        }
    }
}

void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners,
                                               const std::function<bool(EventListener*)>& onEvent) {
    // Walk by index and re-read the size: vectors are neither sorted, shrunk
    // nor grown while a dispatch is under way.
    auto* fixed = listeners->getFixedPriorityListeners();
    auto* sceneGraph = listeners->getSceneGraphPriorityListeners();
    // Tested right before each call, because an earlier callback in the same walk may have
    // disabled, paused or removed this listener.
    auto callable = [](EventListener* l) { return l->isEnabled() && !l->isPaused() && l->isRegistered(); };

    // Shared by both fixed loops. With priorities [-2, -1, 3] and an index of 2, places 0 and 1
    // run before the scene graph and the last loop goes on at 2.
    size_t i = 0;
    if (fixed && !fixed->empty()) {
        // Clamped because a negative index cast to size_t would become huge and run the whole
        // fixed list before the scene graph.
        const auto gt0 = static_cast<size_t>(std::max<int64_t>(listeners->getGt0Index(), 0));
        for (; i < gt0 && i < fixed->size(); ++i) {
            EventListener* l = (*fixed)[i];
            // A true result from onEvent ends the whole walk, including the groups that have not
            // had their turn.
            if (callable(l) && onEvent(l)) return;
        }
    }
    if (sceneGraph) {
        for (size_t j = 0; j < sceneGraph->size(); ++j) {
            EventListener* l = (*sceneGraph)[j];
            if (callable(l) && onEvent(l)) return;
        }
    }
    if (fixed) {
        for (; i < fixed->size(); ++i) {
            EventListener* l = (*fixed)[i];
            if (callable(l) && onEvent(l)) return;
        }
    }
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    if (event->getType() == Event::Type::TOUCH) {
        auto* touchEvent = static_cast<EventTouch*>(event);
        if (isEnabled_) {
            // Has to precede sorting: only here do the nodes marked since the last dispatch become
            // dirty listener ids.
            updateDirtyFlagForSceneGraph();
            DispatchGuard guard(inDispatch_);
            dispatchTouchEvent(touchEvent);
        }
        dropEndedClaims(touchEvent);
        return;
    }
    if (!isEnabled_) return;

    updateDirtyFlagForSceneGraph();

    // From here until return, additions are queued and removals keep their slots. The guard also
    // covers updateListeners, which therefore sees a depth of 1 in the outermost dispatch.
    DispatchGuard guard(inDispatch_);

    const auto listenerID = listenerIDOf(event);
    // A dispatch nested in one of the same id keeps the order the outer walk
    // is using (the next outermost dispatch sorts); any other id is sorted.
    if (!isWalking(listenerID)) sortEventListeners(listenerID);
    WalkGuard walking(walkingIDs_, {&listenerID});

    if (EventListenerVector* listeners = getListeners(listenerID)) {
        dispatchEventToListeners(listeners, [event](EventListener* l) {
            // Set anew for each listener; it is null for fixed priority listeners, whose node is
            // cleared when they are registered.
            event->setCurrentTarget(l->getAssociatedNode());
            if (l->getOnEvent()) l->getOnEvent()(event);
            return event->isStopped();
        });
    }
    updateListeners(event);
}

// The event lives on this stack frame, so a listener must not keep the pointer after its callback
// returns. The user data goes along as a bare pointer and is not freed here.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

// A touch that ended is nobody's any more, whether its listeners heard the
// end or not (the dispatcher off, a listener paused or disabled, a stopped
// event): a new touch in the same slot must never reach them as moved.
void EventDispatcher::dropEndedClaims(EventTouch* event) {
    const auto code = event->getEventCode();
    if (code != EventTouch::EventCode::ENDED && code != EventTouch::EventCode::CANCELLED) return;
    EventListenerVector* oneByOne = getListeners(EventListenerTouchOneByOne::LISTENER_ID);
    if (!oneByOne) return;
    for (std::vector<EventListener*>* list :
         {oneByOne->getFixedPriorityListeners(), oneByOne->getSceneGraphPriorityListeners()}) {
        if (!list) continue;
        // Goes over every slot, whatever the listener's state, since paused, disabled and removed
        // ones may hold claims too.
        for (EventListener* l : *list) {
            auto& claimed = static_cast<EventListenerTouchOneByOne*>(l)->getClaimedTouches();
            for (Touch* touch : event->getTouches())
                claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
        }
    }
}

// Offers each touch to the one-by-one listeners first, then sends the touches that were not
// swallowed to the all-at-once listeners in a single call. Both lists are sorted up front and
// marked as walked together.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    for (const auto* id : {&EventListenerTouchOneByOne::LISTENER_ID, &EventListenerTouchAllAtOnce::LISTENER_ID})
        if (!isWalking(*id)) sortEventListeners(*id);
    WalkGuard walking(walkingIDs_,
                      {&EventListenerTouchOneByOne::LISTENER_ID, &EventListenerTouchAllAtOnce::LISTENER_ID});

    EventListenerVector* oneByOne = getListeners(EventListenerTouchOneByOne::LISTENER_ID);
    EventListenerVector* allAtOnce = getListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (!oneByOne && !allAtOnce) return;

    // Swallowed touches need taking out only if there are all-at-once listeners to hide them from.
    const bool needsMutableSet = oneByOne && allAtOnce;
    // The loop runs over this copy while swallowed touches are erased from the second one.
    const std::vector<Touch*> originalTouches = event->getTouches();
    std::vector<Touch*> mutableTouches = originalTouches;
    size_t mutableIndex = 0;  // position of the current touch in mutableTouches

    if (oneByOne) {
        for (Touch* touch : originalTouches) {
            bool swallowed = false;

            auto onTouchEvent = [&](EventListener* l) -> bool {
                auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
                if (!listener->isRegistered()) return false;

                event->setCurrentTarget(listener->getAssociatedNode());

                bool isClaimed = false;
                auto& claimed = listener->getClaimedTouches();
                const auto code = event->getEventCode();
                if (code == EventTouch::EventCode::BEGAN) {
                    if (listener->onTouchBegan) {
                        isClaimed = listener->onTouchBegan(touch, event);
                        // The callback may have removed its own listener, in which case no claim
                        // is recorded.
                        if (isClaimed && listener->isRegistered()) claimed.push_back(touch);
                    }
                } else if (!claimed.empty() && std::find(claimed.begin(), claimed.end(), touch) != claimed.end()) {
                    // Only a listener whose onTouchBegan returned true holds the touch, so only
                    // such a listener hears of its later phases.
                    isClaimed = true;
                    switch (code) {
                        case EventTouch::EventCode::MOVED:
                            if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                            break;
                        case EventTouch::EventCode::ENDED:
                            if (listener->onTouchEnded) listener->onTouchEnded(touch, event);
                            break;
                        case EventTouch::EventCode::CANCELLED:
                            if (listener->onTouchCancelled) listener->onTouchCancelled(touch, event);
                            break;
                        default:
                            break;
                    }
                    if (code != EventTouch::EventCode::MOVED && listener->isRegistered()) {
                        // Look the touch up again: the callback may have changed the list.
                        auto it = std::find(claimed.begin(), claimed.end(), touch);
                        if (it != claimed.end()) claimed.erase(it);
                    }
                }

                if (event->isStopped()) {
                    // dispatchTouchEvent returns early on a stopped event, so its final clean-up
                    // has to happen here. The sweep may shrink the list and free this listener, so
                    // the walk must end right after it without touching either.
                    updateListeners(event);
                    return true;
                }

                // A swallowing listener ends the walk for this touch. Its claim makes that hold
                // for moves and the end as well, so the touch stays hidden from the all-at-once
                // listeners in those phases too.
                if (isClaimed && listener->isRegistered() && listener->isSwallowTouches()) {
                    if (needsMutableSet && mutableIndex < mutableTouches.size()) {
                        mutableTouches.erase(mutableTouches.begin() + static_cast<std::ptrdiff_t>(mutableIndex));
                        swallowed = true;
                    }
                    return true;
                }
                return false;
            };

            dispatchEventToListeners(oneByOne, onTouchEvent);
            if (event->isStopped()) return;
            // After an erase the next touch has slid into this index, so it stays. With [t0, t1,
            // t2] and t1 swallowed, the index goes 0, 1, 1, 2 and [t0, t2] remains.
            if (!swallowed) ++mutableIndex;
        }
    }

    // If every touch was swallowed, the all-at-once listeners are not called at all.
    if (allAtOnce && !mutableTouches.empty()) {
        auto onTouchesEvent = [&](EventListener* l) -> bool {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
            if (!listener->isRegistered()) return false;
            event->setCurrentTarget(listener->getAssociatedNode());
            switch (event->getEventCode()) {
                case EventTouch::EventCode::BEGAN:
                    if (listener->onTouchesBegan) listener->onTouchesBegan(mutableTouches, event);
                    break;
                case EventTouch::EventCode::MOVED:
                    if (listener->onTouchesMoved) listener->onTouchesMoved(mutableTouches, event);
                    break;
                case EventTouch::EventCode::ENDED:
                    if (listener->onTouchesEnded) listener->onTouchesEnded(mutableTouches, event);
                    break;
                case EventTouch::EventCode::CANCELLED:
                    if (listener->onTouchesCancelled) listener->onTouchesCancelled(mutableTouches, event);
                    break;
            }
            if (event->isStopped()) {
                updateListeners(event);
                return true;
            }
            return false;
        };
        dispatchEventToListeners(allAtOnce, onTouchesEvent);
        if (event->isStopped()) return;
    }

    updateListeners(event);
}

// Removes the slots of listeners that were unregistered during the dispatch and gives back the
// reference each slot held. It must run only when no outer walk is using these lists.
void EventDispatcher::cleanToRemovedListeners(const EventListener::ListenerID& listenerID) {
    EventListenerVector* record = getListeners(listenerID);
    if (!record) return;

    auto sweep = [](std::vector<EventListener*>* listeners) {
        if (!listeners) return;
        for (auto it = listeners->begin(); it != listeners->end();) {
            EventListener* l = *it;
            if (!l->isRegistered()) {
                it = listeners->erase(it);
                // Cleared along with the slot, so that a later registration does not search for
                // it, and before the release, which may free the listener.
                l->setSlotKept(false);
                l->release();
            } else {
                ++it;
            }
        }
    };
    sweep(record->getSceneGraphPriorityListeners());
    sweep(record->getFixedPriorityListeners());

    // Leaves null instead of an empty vector. The record itself stays until updateListeners erases
    // the empty ones.
    if (record->getSceneGraphPriorityListeners() && record->getSceneGraphPriorityListeners()->empty())
        record->clearSceneGraphListeners();
    if (record->getFixedPriorityListeners() && record->getFixedPriorityListeners()->empty())
        record->clearFixedListeners();
}

void EventDispatcher::updateListeners(Event* event) {
    // Shrinking vectors is left to the outermost dispatch: a nested one would
    // pull them out from under the walk still under way.
    if (inDispatch_ > 1) return;

    // Only the lists of this event are swept. A slot kept in the list of another id waits for a
    // dispatch of that id, and callers skip it meanwhile because it is unregistered.
    if (event->getType() == Event::Type::TOUCH) {
        cleanToRemovedListeners(EventListenerTouchOneByOne::LISTENER_ID);
        cleanToRemovedListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    } else {
        cleanToRemovedListeners(listenerIDOf(event));
    }

    for (auto it = listenerMap_.begin(); it != listenerMap_.end();) {
        if (it->second->empty()) {
            priorityDirtyFlagMap_.erase(it->first);
            it = listenerMap_.erase(it);
        } else {
            ++it;
        }
    }

    // A listener removed and added again within one dispatch is registered once more, so the sweep
    // leaves its old slot; forceAddEventListener takes that out. Queued listeners are filed after
    // the walk and first hear a later event.
    if (!toAddedListeners_.empty()) {
        std::vector<EventListener*> queued;
        // The depth is still 1 here, so anything added meanwhile goes to toAddedListeners_;
        // looping over that vector directly would risk having it reallocated.
        queued.swap(toAddedListeners_);
        for (EventListener* l : queued) forceAddEventListener(l);
        // The swap gave the queue a vector without capacity, so the constructor's reservation is
        // made again.
        toAddedListeners_.reserve(50);
    }
}

// Turns each dirty node into dirty ids: a node with a touch and a keyboard listener marks both of
// their lists. Resetting dirtyAt lets the node be marked again later.
void EventDispatcher::updateDirtyFlagForSceneGraph() {
    for (Node* node : dirtyNodes_) {
        auto found = nodeListenersMap_.find(node);
        if (found == nodeListenersMap_.end()) continue;
        found->second->dirtyAt = NodeListeners::kNotDirty;
        for (EventListener* l : found->second->listeners)
            setDirty(l->getListenerID(), DirtyFlag::SCENE_GRAPH_PRIORITY);
    }
    dirtyNodes_.clear();
}

bool EventDispatcher::isWalking(const EventListener::ListenerID& listenerID) const {
    return std::find(walkingIDs_.begin(), walkingIDs_.end(), listenerID) != walkingIDs_.end();
}

void EventDispatcher::sortEventListeners(const EventListener::ListenerID& listenerID) {
    auto found = priorityDirtyFlagMap_.find(listenerID);
    if (found == priorityDirtyFlagMap_.end() || found->second == DirtyFlag::NONE) return;

    const DirtyFlag dirty = found->second;
    // Cleared before sorting, so that the branch without a scene can put back just the scene graph
    // flag while the fixed sort counts as done.
    found->second = DirtyFlag::NONE;

    if (has(dirty, DirtyFlag::FIXED_PRIORITY)) sortEventListenersOfFixedPriority(listenerID);

    if (has(dirty, DirtyFlag::SCENE_GRAPH_PRIORITY)) {
        Node* rootNode = Director::getInstance()->getRunningScene();
        if (rootNode) {
            sortEventListenersOfSceneGraphPriority(listenerID, rootNode);
        } else {
            // Sort again once a scene runs.
            priorityDirtyFlagMap_[listenerID] = DirtyFlag::SCENE_GRAPH_PRIORITY;
        }
    }
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID,
                                                             Node* rootNode) {
    EventListenerVector* record = getListeners(listenerID);
    if (!record) return;
    auto* sceneGraph = record->getSceneGraphPriorityListeners();
    if (!sceneGraph) return;

    nodePriorityIndex_ = 0;
    // Numbers are rebuilt by a full walk of the running scene for each id sorted, so nodes that
    // left the scene do not keep old ones.
    nodePriorityMap_.clear();
    visitTarget(rootNode, true);

    auto priorityOf = [this](EventListener* l) {
        auto it = nodePriorityMap_.find(l->getAssociatedNode());
        // Numbering starts at 1, so nodes outside the running scene, and removed listeners whose
        // node is null, get 0 and sort last.
        return it == nodePriorityMap_.end() ? 0 : it->second;
    };
    // Higher numbers come first, so nodes visited later hear the event earlier. Being stable, the
    // sort keeps listeners of the same node in the order they had.
    std::stable_sort(sceneGraph->begin(), sceneGraph->end(),
                     [&](EventListener* a, EventListener* b) { return priorityOf(a) > priorityOf(b); });
}

void EventDispatcher::sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID) {
    EventListenerVector* record = getListeners(listenerID);
    if (!record) return;
    auto* fixed = record->getFixedPriorityListeners();
    if (!fixed) return;

    // Lower priorities run first, and equal ones keep the order in which they were added.
    std::stable_sort(fixed->begin(), fixed->end(), [](EventListener* a, EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });

    // Counts the negative priorities, which also gives the place where the second group starts:
    // [-5, -1, 2] yields 2.
    int64_t index = 0;
    for (EventListener* l : *fixed) {
        if (l->getFixedPriority() >= 0) break;
        ++index;
    }
    record->setGt0Index(index);
}

// The map keeps ownership, so the pointer is good only until the record is erased. Null means
// there is no record for the id.
EventDispatcher::EventListenerVector* EventDispatcher::getListeners(const EventListener::ListenerID& listenerID) const {
    auto found = listenerMap_.find(listenerID);
    return found == listenerMap_.end() ? nullptr : found->second.get();
}

void EventDispatcher::removeEventListenersForListenerID(const EventListener::ListenerID& listenerID) {
    removeEventListenersForListenerIDImpl(listenerID);
}

void EventDispatcher::removeEventListenersForListenerIDImpl(const EventListener::ListenerID& listenerID) {
    // Released only once the tables are consistent again (see takeQueued).
    std::vector<EventListener*> released;
    auto found = listenerMap_.find(listenerID);
    if (found != listenerMap_.end()) {
        EventListenerVector* record = found->second.get();

        auto unregisterAll = [&](std::vector<EventListener*>* listeners) {
            if (!listeners) return;
            for (EventListener* l : *listeners) {
                l->setRegistered(false);
                if (Node* node = l->getAssociatedNode()) {
                    // Edits the node's own list, not the one being walked here, so the loop stays
                    // valid.
                    dissociateNodeAndEventListener(node, l);
                    l->setAssociatedNode(nullptr);
                }
            }
            // During a dispatch the slots stay until the lists are cleaned.
            for (EventListener* l : *listeners) l->setSlotKept(inDispatch_ != 0);
            // Hands the references of the whole list over to released, which is emptied at the
            // very end of the method.
            if (inDispatch_ == 0) {
                released.insert(released.end(), listeners->begin(), listeners->end());
                listeners->clear();
            }
        };
        unregisterAll(record->getSceneGraphPriorityListeners());
        unregisterAll(record->getFixedPriorityListeners());

        priorityDirtyFlagMap_.erase(listenerID);
        // During a dispatch an outer walk may hold a pointer to this record, so it has to stay;
        // updateListeners erases it once it is empty.
        if (inDispatch_ == 0) listenerMap_.erase(found);
    }

    const std::vector<EventListener*> queued =
        takeQueued(toAddedListeners_, [&](EventListener* l) { return l->getListenerID() == listenerID; });
    released.insert(released.end(), queued.begin(), queued.end());
    releaseAll(released);
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName) {
    removeEventListenersForListenerID(customEventName);
}

void EventDispatcher::removeAllEventListeners() {
    bool cleanMap = true;
    // The ids are copied because each removal may erase a map entry. That would break a loop over
    // the map, and a reference to its key would dangle inside the call.
    std::vector<EventListener::ListenerID> ids;
    ids.reserve(listenerMap_.size());
    for (const auto& entry : listenerMap_) {
        if (internalCustomListenerIDs_.count(entry.first)) {
            cleanMap = false;
        } else {
            ids.push_back(entry.first);
        }
    }
    for (const auto& id : ids) removeEventListenersForListenerID(id);

    // Queued listeners whose id is no longer in the map would survive the
    // loop above; an empty table must not keep references.
    releaseAll(takeQueued(toAddedListeners_,
                          [this](EventListener* l) { return !internalCustomListenerIDs_.count(l->getListenerID()); }));

    // With protected ids present the map must keep their records, and during a dispatch the kept
    // slots still hold references.
    if (inDispatch_ == 0 && cleanMap) listenerMap_.clear();
}

// Remembers the node's place in dirtyNodes_, so that dropDirtyNode can find it without a search.
// Children are visited even if the node has no listeners, since theirs may need sorting.
void EventDispatcher::setDirtyForNode(Node* node) {
    auto found = nodeListenersMap_.find(node);
    if (found != nodeListenersMap_.end() && found->second->dirtyAt == NodeListeners::kNotDirty) {
        found->second->dirtyAt = dirtyNodes_.size();
        dirtyNodes_.push_back(node);
    }
    for (Node* child : node->getChildren()) setDirtyForNode(child);
}

void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag) {
    auto found = priorityDirtyFlagMap_.find(listenerID);
    if (found == priorityDirtyFlagMap_.end()) {
        priorityDirtyFlagMap_.emplace(listenerID, flag);
    } else {
        // Adds to what is already pending; overwriting it would lose a fixed sort when a scene
        // graph change follows.
        found->second = found->second | flag;
    }
}

// Also true while a record holds nothing but the kept slots of removed listeners.
bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID) const {
    return getListeners(listenerID) != nullptr;
}

// Reports the number from the latest scene graph sort and starts none itself. The result is 0 for
// a node that had no listeners or was not in the scene then.
int EventDispatcher::getNodePriority(Node* node) const {
    auto found = nodePriorityMap_.find(node);
    return found == nodePriorityMap_.end() ? 0 : found->second;
}

}  // namespace engine

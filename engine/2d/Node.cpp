#include "engine/2d/Node.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"

namespace engine {

namespace {
// Shared by every node: each add or reorder takes a new, larger number.
int g_globalOrderOfArrival = 1;
}  // namespace

Node* Node::create() {
    auto* node = new (std::nothrow) Node();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

Node::Node() {
    Director* director = Director::getInstance();
    scheduler_ = director->getScheduler();
    scheduler_->retain();
    // The director's action manager joins here.
    eventDispatcher_ = director->getEventDispatcher();
    eventDispatcher_->retain();
}

Node::~Node() {
    for (Node* child : children_) child->parent_ = nullptr;
    if (scheduler_) scheduler_->release();
    if (eventDispatcher_) {
        eventDispatcher_->removeEventListenersForTarget(this);
        eventDispatcher_->release();
    }
    // children_ releases every child as it is destroyed.
}

std::string Node::getDescription() const {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "<Node | Tag = %d", tag_);
    return buf;
}

void Node::setLocalZOrder(int localZOrder) {
    if (localZOrder_ == localZOrder) return;
    localZOrder_ = localZOrder;
    if (parent_) parent_->reorderChild(this, localZOrder);
    eventDispatcher_->setDirtyForNode(this);
}

void Node::setGlobalZOrder(float globalZOrder) {
    if (globalZOrder_ == globalZOrder) return;
    globalZOrder_ = globalZOrder;
    eventDispatcher_->setDirtyForNode(this);
}

void Node::addChild(Node* child) { addChild(child, child->localZOrder_, child->name_); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child->name_); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    insertChild(child, localZOrder, tag, child->name_, true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    insertChild(child, localZOrder, child->tag_, name, false);
}

void Node::insertChild(Node* child, int z, int tag, const std::string& name, bool setTag) {
    if (children_.empty()) children_.reserve(4);
    reorderChildDirty_ = true;
    children_.pushBack(child);
    child->_setLocalZOrder(z);
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    child->setParent(this);
    child->setOrderOfArrival(g_globalOrderOfArrival++);
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    size_t hash = std::hash<std::string>{}(name);
    for (Node* child : children_)
        if (child->hashOfName_ == hash && child->name_ == name) return child;
    return nullptr;
}

void Node::setName(const std::string& name) {
    name_ = name;
    hashOfName_ = std::hash<std::string>{}(name);
}

void Node::setParent(Node* parent) {
    parent_ = parent;
    // Marks the transform dirty once transforms join.
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (children_.empty()) return;
    ssize_t index = children_.getIndex(child);
    if (index != -1) detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Every child is exited and cleaned up before any is released.
    for (Node* child : children_) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    children_.clear();
}

void Node::detachChild(Node* child, ssize_t index, bool cleanup) {
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    children_.erase(static_cast<size_t>(index));
}

void Node::reorderChild(Node* child, int localZOrder) {
    reorderChildDirty_ = true;
    child->setOrderOfArrival(g_globalOrderOfArrival++);
    child->localZOrder_ = localZOrder;
}

void Node::sortAllChildren() {
    if (!reorderChildDirty_) return;
    std::sort(children_.begin(), children_.end(), [](Node* a, Node* b) {
        int za = a->getLocalZOrder(), zb = b->getLocalZOrder();
        return za < zb || (za == zb && a->orderOfArrival_ < b->orderOfArrival_);
    });
    reorderChildDirty_ = false;
}

void Node::onEnter() {
    if (onEnterCallback_) onEnterCallback_();
    transitionFinished_ = false;
    for (Node* child : children_) child->onEnter();
    resume();
    running_ = true;
}

void Node::onEnterTransitionDidFinish() {
    if (onEnterTransitionDidFinishCallback_) onEnterTransitionDidFinishCallback_();
    transitionFinished_ = true;
    for (Node* child : children_) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    if (onExitTransitionDidStartCallback_) onExitTransitionDidStartCallback_();
    for (Node* child : children_) child->onExitTransitionDidStart();
}

void Node::onExit() {
    if (onExitCallback_) onExitCallback_();
    pause();
    running_ = false;
    for (Node* child : children_) child->onExit();
}

void Node::cleanup() {
    // The action manager's removeAllActionsFromTarget joins here.
    scheduler_->unscheduleAllForTarget(this);
    for (Node* child : children_) child->cleanup();
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!visible_) return;
    // The model-view transform and camera test join here with transforms.
    if (children_.empty()) {
        draw(renderer, parentTransform, parentFlags);
        return;
    }
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size(); ++i) {
        Node* child = children_.at(i);
        if (child->localZOrder_ >= 0) break;
        child->visit(renderer, parentTransform, parentFlags);
    }
    draw(renderer, parentTransform, parentFlags);
    for (; i < children_.size(); ++i) children_.at(i)->visit(renderer, parentTransform, parentFlags);
}

Scene* Node::getScene() const { return parent_ ? parent_->getScene() : nullptr; }

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == scheduler_) return;
    if (scheduler_) scheduler_->unscheduleAllForTarget(this);
    if (scheduler) scheduler->retain();
    if (scheduler_) scheduler_->release();
    scheduler_ = scheduler;
}

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == eventDispatcher_) return;
    if (eventDispatcher_) eventDispatcher_->removeEventListenersForTarget(this);
    if (dispatcher) dispatcher->retain();
    if (eventDispatcher_) eventDispatcher_->release();
    eventDispatcher_ = dispatcher;
}

void Node::resume() {
    scheduler_->resumeTarget(this);
    // The action manager resumes this node here once it joins.
    eventDispatcher_->resumeEventListenersForTarget(this);
}

void Node::pause() {
    scheduler_->pauseTarget(this);
    // The action manager pauses this node here once it joins.
    eventDispatcher_->pauseEventListenersForTarget(this);
}

void Node::update(float) {}

void Node::scheduleUpdateWithPriority(int priority) { scheduler_->scheduleUpdate(this, priority, !running_); }

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, kRepeatForever, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, kRepeatForever, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    scheduler_->schedule(selector, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) {
    if (!selector) return;
    scheduler_->unschedule(selector, this);
}

void Node::unscheduleAllCallbacks() { scheduler_->unscheduleAllForTarget(this); }

}  // namespace engine

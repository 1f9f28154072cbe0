/*
 * Gives a node a second child list and runs it through the same life as the first. The enter,
 * exit, cleanup and tint hooks call Node's version first, then hand the call on to the protected
 * children. Adding or reordering a child only marks the list dirty; the sort waits until
 * visitInZOrder runs. Hooks of a child may edit the list while it is being walked, so the code
 * here loops by index, works on a copy, or looks the child up again.
 */
#include "engine/2d/ProtectedNode.h"

#include <algorithm>

#include "engine/base/Director.h"

namespace engine {

ProtectedNode::ProtectedNode() = default;

ProtectedNode::~ProtectedNode() {
    // A child that something else still retains outlives this node, and would be left with a
    // dangling parent pointer.
    for (Node* child : protectedChildren_) child->setParent(nullptr);
    // protectedChildren_ releases them.
}

void ProtectedNode::addProtectedChild(Node* child) {
    if (child) addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder) {
    if (child) addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    if (protectedChildren_.empty()) protectedChildren_.reserve(4);
    reorderProtectedChildDirty_ = true;
    protectedChildren_.pushBack(child);
    // The parent is not set yet, so the child's own z change reorders nothing.
    child->setLocalZOrder(zOrder);
    child->setTag(tag);
    child->setParent(this);
    // The running number records the order of adding, which settles the drawing order among
    // children of equal z.
    child->setOrderOfArrival(globalOrderOfArrival_++);
    // A child joining a node that is already running has missed the parent's onEnter, so it is
    // caught up here, and told of the finished transition only if that has happened too.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
    if (cascadeColorEnabled_) updateCascadeColor();
    if (cascadeOpacityEnabled_) updateCascadeOpacity();
}

// With duplicate tags the first match in list order wins, and that order can change with the next
// sort.
Node* ProtectedNode::getProtectedChildByTag(int tag) {
    for (Node* child : protectedChildren_)
        if (child && child->getTag() == tag) return child;
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
    if (protectedChildren_.empty() || !child) return;
    // A node that is not in this list, such as an ordinary child, is left untouched.
    if (protectedChildren_.getIndex(child) == -1) return;

    child->retain();  // the hooks may edit the list
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    // Looked up afresh because the hooks above may have shifted the list; -1 means one of them has
    // already taken the child out.
    const ssize_t index = protectedChildren_.getIndex(child);
    if (index != -1) protectedChildren_.erase(static_cast<size_t>(index));
    child->release();
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup) {
    if (Node* child = getProtectedChildByTag(tag)) removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup) {
    // The loop walks a copy, so a hook that adds or removes protected children cannot upset it.
    Vector<Node*> doomed = protectedChildren_;
    for (Node* child : doomed) {
        // Skips a child that an earlier child's hook has already detached, which would otherwise
        // get its exit calls twice.
        if (child->getParent() != this) continue;
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    protectedChildren_.clear();
}

// The fresh arrival number puts the child behind those already at its new z: moved to 2 where two
// others sit at 2, it is visited last of the three.
void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder) {
    if (!child) return;
    reorderProtectedChildDirty_ = true;
    child->setOrderOfArrival(globalOrderOfArrival_++);
    child->setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren() {
    if (!reorderProtectedChildDirty_) return;
    // std::sort does not keep equal elements in order, so arrival breaks the tie: z -1 comes
    // first, then z 0 with arrival 7, then z 0 with arrival 9.
    std::sort(protectedChildren_.begin(), protectedChildren_.end(), [](Node* a, Node* b) {
        const int za = a->getLocalZOrder(), zb = b->getLocalZOrder();
        return za < zb || (za == zb && a->getOrderOfArrival() < b->getOrderOfArrival());
    });
    reorderProtectedChildDirty_ = false;
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Unlike a plain node, one hidden from the camera skips its whole subtree.
    if (!visible_ || !isVisitableByVisitingCamera()) return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, modelViewTransform_);

    visitInZOrder(renderer, flags);

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ProtectedNode::visitInZOrder(Renderer* renderer, uint32_t flags) {
    sortAllChildren();
    sortAllProtectedChildren();

    // The two lists are not merged by z. Children at -1 and 0 with protected ones at -2 and 3
    // give: child -1, protected -2, draw, protected 3, child 0. Both indices live on past draw, so
    // the later loops resume where these stopped.
    size_t i = 0;
    while (i < children_.size() && children_.at(i)->getLocalZOrder() < 0)
        i = visitChildAt(children_, i, renderer, flags);
    size_t j = 0;
    while (j < protectedChildren_.size() && protectedChildren_.at(j)->getLocalZOrder() < 0)
        j = visitChildAt(protectedChildren_, j, renderer, flags);

    draw(renderer, modelViewTransform_, flags);

    while (j < protectedChildren_.size()) j = visitChildAt(protectedChildren_, j, renderer, flags);
    while (i < children_.size()) i = visitChildAt(children_, i, renderer, flags);
}

void ProtectedNode::cleanup() {
    Node::cleanup();
    // The size is read again on each pass, so a list that changes during the call does not
    // invalidate the loop.
    for (size_t i = 0; i < protectedChildren_.size(); ++i) protectedChildren_.at(i)->cleanup();
}

void ProtectedNode::onEnter() {
    Node::onEnter();
    for (size_t i = 0; i < protectedChildren_.size(); ++i) protectedChildren_.at(i)->onEnter();
}

void ProtectedNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    for (size_t i = 0; i < protectedChildren_.size(); ++i) protectedChildren_.at(i)->onEnterTransitionDidFinish();
}

void ProtectedNode::onExit() {
    Node::onExit();
    for (size_t i = 0; i < protectedChildren_.size(); ++i) protectedChildren_.at(i)->onExit();
}

void ProtectedNode::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    for (size_t i = 0; i < protectedChildren_.size(); ++i) protectedChildren_.at(i)->onExitTransitionDidStart();
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    // The node's own parts follow it whether it cascades or not.
    for (size_t i = 0; i < protectedChildren_.size(); ++i)
        protectedChildren_.at(i)->updateDisplayedOpacity(displayedOpacity_);
}

// Passes on displayedColor_, which already includes this node's own tint, not the raw parent
// colour.
void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    for (size_t i = 0; i < protectedChildren_.size(); ++i)
        protectedChildren_.at(i)->updateDisplayedColor(displayedColor_);
}

// White is the neutral tint, so each child falls back to its own colour.
void ProtectedNode::disableCascadeColor() {
    for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->updateDisplayedColor(Color3B::WHITE);
    for (size_t i = 0; i < protectedChildren_.size(); ++i)
        protectedChildren_.at(i)->updateDisplayedColor(Color3B::WHITE);
}

// 255 is the neutral opacity for the children, while this node drops its parent's share by
// returning to its real value.
void ProtectedNode::disableCascadeOpacity() {
    displayedOpacity_ = realOpacity_;
    for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->updateDisplayedOpacity(255);
    for (size_t i = 0; i < protectedChildren_.size(); ++i) protectedChildren_.at(i)->updateDisplayedOpacity(255);
}

}  // namespace engine

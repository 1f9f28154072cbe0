/*
 * Keeps a tree of nodes: a node owns its children, caches its matrix and passes enter, exit,
 * cleanup and drawing down to them. Placement setters store a value and mark the transform dirty;
 * the next visit or matrix query rebuilds it, and processParentFlags() hands the dirty flags on so
 * the subtree follows. Adding ends in insertChild() and single removal in detachChild(), which run
 * the lifecycle hooks only while the parent is running. The scheduler, action manager and event
 * dispatcher are retained by the node, resumed in onEnter() and paused in onExit(). Seldom used
 * fields live in extras_, allocated on first need.
 */
#include "engine/2d/Node.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <regex>

#include "engine/2d/Camera.h"
#include "engine/2d/ComponentContainer.h"
#include "engine/2d/Scene.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/ScriptSupport.h"
#include "engine/platform/Touch.h"
#include "engine/renderer/GLProgramState.h"

namespace engine {

// One counter serves all nodes and rises with every add or reorder, so among siblings with equal z
// the latest one added or reordered sorts last.
int Node::globalOrderOfArrival_ = 1;
// Counts the nodes that hold a physics body. While it is zero the setters skip the walk up to the
// scene and down the subtree.
int Node::physicsBodies_ = 0;

namespace {
// Degrees to radians, in single precision as the transform uses it.
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// The tolerance is absolute, about 1.2e-7, which suits fractions such as anchor points and
// normalized positions. A change smaller than that on both axes counts as no change.
bool differs(const Vec2& a, const Vec2& b) {
    return std::fabs(a.x - b.x) >= FLT_EPSILON || std::fabs(a.y - b.y) >= FLT_EPSILON;
}
}  // namespace

Node* Node::create() {
    return createWith<Node>(&Node::init);
}

// Each service taken here is retained, and the destructor gives the same reference back. The
// action manager may be null, so code that uses it has to test for that.
Node::Node() {
    Director* director = Director::getInstance();
    scheduler_ = director->getScheduler();
    scheduler_->retain();
    actionManager_ = director->getActionManager();
    if (actionManager_) actionManager_->retain();
    eventDispatcher_ = director->getEventDispatcher();
    eventDispatcher_->retain();
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        scriptType_ = static_cast<int>(engine->getScriptType());
}

// Allocates on first use even from const methods, so a read through here can cost memory. Readers
// that can do without the block test extras_ first, as getNormalizedPosition() does.
Node::Extras& Node::extras() const {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

const Vec2& Node::getNormalizedPosition() const {
    static const Vec2 kNone;
    return extras_ ? extras_->normalizedPosition : kNone;
}

Node::~Node() {
    if (extras_ && extras_->scriptHandler != 0) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
            engine->removeScriptObjectByObject(this);
    }
    if (extras_) extras_->userObject.reset();
    glProgramState_.reset();
    // A child that someone else also retains outlives this node, so its back pointer must not be
    // left pointing here.
    for (Node* child : children_) child->parent_ = nullptr;

    removeAllComponents();
    delete componentContainer_;
    componentContainer_ = nullptr;
    // Goes through the setter, not the field, so that physicsBodies_ drops when this node held a
    // body.
    setPhysicsBody(nullptr);

    if (actionManager_) actionManager_->release();
    if (scheduler_) scheduler_->release();
    if (eventDispatcher_) {
        // Listeners have to go while the dispatcher is still held; after the release it may no
        // longer exist.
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

// ------------------------------------------------------------ z orders

void Node::setLocalZOrder(int localZOrder) {
    if (localZOrder_ == localZOrder) return;
    localZOrder_ = localZOrder;
    // The parent gives the child a fresh arrival number along with the new z. A node moved to z 2
    // is therefore drawn after the siblings already at 2.
    if (parent_) parent_->reorderChild(this, localZOrder);
    eventDispatcher_->setDirtyForNode(this);
}

void Node::setGlobalZOrder(float globalZOrder) {
    if (globalZOrder_ == globalZOrder) return;
    globalZOrder_ = globalZOrder;
    eventDispatcher_->setDirtyForNode(this);
}

// ------------------------------------------------------------ placement

void Node::setScaleX(float scaleX) {
    if (scaleX_ == scaleX) return;
    scaleX_ = scaleX;
    markTransformDirty();
    if (physicsBodies_) updatePhysicsBodyScale(getScene());
}

void Node::setScaleY(float scaleY) {
    if (scaleY_ == scaleY) return;
    scaleY_ = scaleY;
    markTransformDirty();
    if (physicsBodies_) updatePhysicsBodyScale(getScene());
}

void Node::setScaleZ(float scaleZ) {
    if (scaleZ_ == scaleZ) return;
    scaleZ_ = scaleZ;
    markTransformDirty();
}

void Node::setScale(float scale) {
    if (scaleX_ == scale && scaleY_ == scale && scaleZ_ == scale) return;
    scaleX_ = scaleY_ = scaleZ_ = scale;
    markTransformDirty();
    if (physicsBodies_) updatePhysicsBodyScale(getScene());
}

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX_ == scaleX && scaleY_ == scaleY) return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
    if (physicsBodies_) updatePhysicsBodyScale(getScene());
}

void Node::setPosition(const Vec2& position) { setPosition(position.x, position.y); }

// The fraction is turned into a position only in processParentFlags(), once a parent size is
// known. In a 480 x 320 parent, (0.5, 0.5) becomes (240, 160).
void Node::setNormalizedPosition(const Vec2& position) {
    if (!differs(getNormalizedPosition(), position)) return;
    extras().normalizedPosition = position;
    usingNormalizedPosition_ = true;
    normalizedPositionDirty_ = true;
    markTransformDirty();
}

void Node::setPosition(float x, float y) {
    if (position_.x == x && position_.y == y) return;
    position_.x = x;
    position_.y = y;
    markPositionDirty();
    // An explicit position ends the normalized one; otherwise the next change of the parent's size
    // would overwrite what was just set.
    usingNormalizedPosition_ = false;
    if (physicsBodies_) updatePhysicsBodyPosition(getScene());
}

void Node::getPosition(float* x, float* y) const {
    if (x) *x = position_.x;
    if (y) *y = position_.y;
}

void Node::setPositionX(float x) { setPosition(x, position_.y); }

void Node::setPositionY(float y) { setPosition(position_.x, y); }

void Node::setPosition3D(const Vec3& position) {
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

void Node::setPositionZ(float positionZ) {
    if (positionZ_ == positionZ) return;
    positionZ_ = positionZ;
    markTransformDirty();
    // The depth is also the renderer's ordering key.
    setGlobalZOrder(positionZ);
}

void Node::setSkewX(float skewX) {
    if (skewX_ == skewX) return;
    skewX_ = skewX;
    markTransformDirty();
}

void Node::setSkewY(float skewY) {
    if (skewY_ == skewY) return;
    skewY_ = skewY;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& point) {
    // A node with a physics body accepts only the centre as its anchor and ignores other values
    // without a word.
    if (getPhysicsBody() && !(point.x == 0.5f && point.y == 0.5f)) return;
    if (!differs(point, anchorPoint_)) return;
    anchorPoint_ = point;
    // The anchor is kept as a fraction and in points. A 100 x 50 node with anchor (0.5, 0.5) has
    // (50, 25) here, and setContentSize() has to work it out again when the size changes.
    anchorPointInPoints_ = Vec2(contentSize_.width * point.x, contentSize_.height * point.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size.equals(contentSize_)) return;
    contentSize_ = size;
    anchorPointInPoints_ = Vec2(contentSize_.width * anchorPoint_.x, contentSize_.height * anchorPoint_.y);
    // Travels down with the next visit as FLAGS_CONTENT_SIZE_DIRTY, which makes children with a
    // normalized position place themselves again.
    contentSizeDirty_ = true;
    markTransformDirty();
}

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // A hidden node is not visited and so misses the dirty flags its parent passes down. Marking
    // it here makes the first visit after showing rebuild its model view matrix.
    if (visible_) markTransformDirty();
}

void Node::setRotation(float rotation) {
    if (rotationZ_X_ == rotation) return;
    rotationZ_X_ = rotationZ_Y_ = rotation;
    markTransformDirty();
    if (physicsBodies_) updatePhysicsBodyRotation(getScene());
}

void Node::setRotation3D(const Vec3& rotation) {
    if (rotationX_ == rotation.x && rotationY_ == rotation.y && rotationZ_X_ == rotation.z) return;
    rotationX_ = rotation.x;
    rotationY_ = rotation.y;
    rotationZ_X_ = rotationZ_Y_ = rotation.z;
    markTransformDirty();
}

void Node::setRotationSkewX(float rotationX) {
    if (rotationZ_X_ == rotationX) return;
    rotationZ_X_ = rotationX;
    markTransformDirty();
}

void Node::setRotationSkewY(float rotationY) {
    if (rotationZ_Y_ == rotationY) return;
    rotationZ_Y_ = rotationY;
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchorPointForPosition_) return;
    ignoreAnchorPointForPosition_ = ignore;
    markTransformDirty();
}

// ------------------------------------------------------------ children

void Node::addChild(Node* child) { addChild(child, child->getLocalZOrder(), child->name_); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child->name_); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    insertChild(child, localZOrder, tag, child->name_, true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    insertChild(child, localZOrder, child->tag_, name, false);
}

// With setTag true the tag is stored and the child keeps its name; with false the name is stored
// and the tag stays. A child has to leave its old parent beforehand, as nothing here takes it out
// of that list.
void Node::insertChild(Node* child, int z, int tag, const std::string& name, bool setTag) {
    if (children_.empty()) children_.reserve(4);
    transformUpdated_ = true;
    reorderChildDirty_ = true;
    children_.pushBack(child);
    // Written straight to the field, because setLocalZOrder() would also ask a parent to reorder
    // the child. The arrival number is handed out once, below.
    child->localZOrder_ = z;
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    // The parent link must be in place before the enter hooks and the colour update, since both
    // may look upwards through it.
    child->setParent(this);
    child->setOrderOfArrival(globalOrderOfArrival_++);
    if (running_) {
        child->onEnter();
        // When this node is still in its transition the child gets no call here; the node's own
        // onEnterTransitionDidFinish() reaches it later with the others.
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
    // Only the new child can be out of step: the others took our colour and
    // opacity when they came or when ours changed, so walking them all again
    // for every child added would make filling a list quadratic. Ours is
    // worked out afresh, with the whole family, only when it is stale.
    if (cascadeColorEnabled_) {
        if (displayedColor_ == cascadedColor())
            child->updateDisplayedColor(displayedColor_);
        else
            updateCascadeColor();
    }
    if (cascadeOpacityEnabled_) {
        if (displayedOpacity_ == cascadedOpacity())
            child->updateDisplayedOpacity(displayedOpacity_);
        else
            updateCascadeOpacity();
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child && child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // The hash rules out most children with an integer compare, and the string compare settles
    // collisions. This relies on setName() changing the name and its hash together.
    size_t hash = std::hash<std::string>{}(name);
    for (Node* child : children_)
        if (child && child->hashOfName_ == hash && child->name_ == name) return child;
    return nullptr;
}

// The name is a regular expression with two extras: a leading "//" searches the whole subtree, and
// a trailing "/.." moves the match one level down. For "//item/.." the prefix and suffix are cut
// off, leaving "item", and the pattern becomes "[[:alnum:]]+/item". That matches nodes called item
// whose parent has an alphanumeric name, starting at this node and at each descendant.
void Node::enumerateChildren(const std::string& name, std::function<bool(Node*)> callback) const {
    const size_t length = name.length();
    size_t subStart = 0;
    size_t subLength = length;
    bool searchRecursively = false;
    bool searchFromParent = false;
    if (length > 2) {
        if (name[0] == '/' && name[1] == '/') {
            searchRecursively = true;
            subStart = 2;
            subLength -= 2;
        }
        if (length > 3 && name.compare(length - 3, 3, "/..") == 0) {
            searchFromParent = true;
            subLength -= 3;
        }
    }
    std::string pattern = name.substr(subStart, subLength);
    if (searchFromParent) pattern.insert(0, "[[:alnum:]]+/");

    if (searchRecursively)
        doEnumerateRecursive(this, pattern, callback);
    else
        doEnumerate(pattern, callback);
}

// Depth first: a node's own matches come before those of its children. True means that the
// callback asked to stop, and it is passed straight up through all levels.
bool Node::doEnumerateRecursive(const Node* node, const std::string& name,
                                std::function<bool(Node*)> callback) const {
    if (node->doEnumerate(name, callback)) return true;
    for (Node* child : node->getChildren())
        if (doEnumerateRecursive(child, name, callback)) return true;
    return false;
}

// Only the part before the first slash is matched at this level; the rest goes to the matching
// children. "menu/item" finds children called menu, then searches each of them for item.
bool Node::doEnumerate(std::string name, std::function<bool(Node*)> callback) const {
    std::string searchName;
    std::string remaining;
    bool needRecursive = false;
    const size_t slash = name.find('/');
    if (slash != std::string::npos) {
        searchName = name.substr(0, slash);
        remaining = name.substr(slash + 1);
        needRecursive = true;
    } else {
        searchName = std::move(name);
    }

    std::unique_ptr<std::regex> expression;
    for (Node* child : children_) {
        // Compiled once per call and only when there is a child to test, since building a regex is
        // costly. A malformed pattern throws from here, so a node without children does not notice
        // it.
        if (!expression) expression = std::make_unique<std::regex>(searchName);
        // The whole name has to match: "item" does not find item1, while "item[0-9]" does.
        if (!std::regex_match(child->name_, *expression)) continue;
        if (needRecursive) {
            if (child->doEnumerate(remaining, callback)) return true;
        } else if (callback(child)) {
            return true;
        }
    }
    return false;
}

void Node::setParent(Node* parent) {
    parent_ = parent;
    markTransformDirty();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// A node that is not in the list is ignored, because getIndex() then gives -1.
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

// Brings a used node back to the state of a new one so it can serve again. The order matters:
// actions, timers and listeners are removed through the old services before these are exchanged.
// The parent link is only cleared and no parent's list is touched, so the node must have been
// taken out of its parent first.
void Node::resetToNew() {
    stopAllActions();
    scheduler_->unscheduleAllForTarget(this);
    eventDispatcher_->removeEventListenersForTarget(this);
    // From the back, one at a time: the list keeps its room for the next use.
    while (!children_.empty()) removeChild(children_.back(), true);
    removeAllComponents();
    delete componentContainer_;
    componentContainer_ = nullptr;
    setPhysicsBody(nullptr);
    if (extras_ && extras_->scriptHandler != 0) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
            engine->removeScriptObjectByObject(this);
    }
    // Only now, since the script handler and the physics body above are both read from this block.
    // Dropping it also clears the stored callbacks and the normalized position.
    extras_.reset();
    glProgramState_.reset();

    // The services the director has now, as a new node takes them.
    Director* director = Director::getInstance();
    safeAssign(scheduler_, director->getScheduler());
    safeAssign(actionManager_, director->getActionManager());
    safeAssign(eventDispatcher_, director->getEventDispatcher());
    scriptType_ = 0;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        scriptType_ = static_cast<int>(engine->getScriptType());

    visible_ = true;
    // All set, so that the first visit builds the matrices instead of trusting the ones reset
    // below.
    transformDirty_ = transformUpdated_ = contentSizeDirty_ = inverseDirty_ = true;
    usingNormalizedPosition_ = normalizedPositionDirty_ = ignoreAnchorPointForPosition_ = false;
    useAdditionalTransform_ = onlyPositionMoved_ = anchorShifts_ = false;
    dirty_ = recursiveDirty_ = false;
    cameraMask_ = 1;
    position_ = Vec2();
    globalZOrder_ = 0.0f;
    localZOrder_ = 0;
    anchorShift_ = Vec2();
    contentSize_ = Size();
    anchorPointInPoints_ = Vec2();
    transform_ = Mat4();
    modelViewTransform_ = Mat4();
    positionZ_ = 0.0f;
    scaleX_ = scaleY_ = scaleZ_ = 1.0f;
    rotationX_ = rotationY_ = rotationZ_X_ = rotationZ_Y_ = 0.0f;
    skewX_ = skewY_ = 0.0f;
    anchorPoint_ = Vec2();
    parent_ = nullptr;
    tag_ = -1;
    orderOfArrival_ = 0;
    name_.clear();
    hashOfName_ = 0;
    running_ = reorderChildDirty_ = transitionFinished_ = false;
    cascadeColorEnabled_ = cascadeOpacityEnabled_ = false;
    displayedOpacity_ = realOpacity_ = 255;
    displayedColor_ = realColor_ = Color3B::WHITE;
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Every child is exited and cleaned up before any is released. The hooks
    // may edit the list, so walk a retaining copy and skip children that a
    // hook has already taken away.
    Vector<Node*> doomed = children_;
    for (Node* child : doomed) {
        // A child that a hook took away, or moved to another parent, has already had its exit
        // there.
        if (child->parent_ != this) continue;
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    children_.clear();
}

// The index is only a hint from before the hooks ran. If the exit hooks shift the child from slot
// 3 to slot 2, the check below notices and looks it up again; if a hook has already removed it,
// nothing is erased.
void Node::detachChild(Node* child, ssize_t index, bool cleanup) {
    // Kept alive across the hooks, which may remove or reorder children.
    child->retain();
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its actions and timers. When the parent was running,
    // onExit() has paused them, and they go on once the child enters a running tree again.
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    // The hooks may have changed the list: find the child again.
    if (index < 0 || static_cast<size_t>(index) >= children_.size() || children_.at(static_cast<size_t>(index)) != child)
        index = children_.getIndex(child);
    if (index != -1) children_.erase(static_cast<size_t>(index));
    child->release();
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child) return;
    reorderChildDirty_ = true;
    child->setOrderOfArrival(globalOrderOfArrival_++);
    child->localZOrder_ = localZOrder;
}

void Node::sortAllChildren() {
    if (!reorderChildDirty_) return;
    // std::sort is not stable, so arrival order breaks ties. Children with (z, arrival) of (0, 9),
    // (-1, 12) and (0, 7) end up as 12, 7, 9.
    std::sort(children_.begin(), children_.end(), [](Node* a, Node* b) {
        int za = a->getLocalZOrder(), zb = b->getLocalZOrder();
        return za < zb || (za == zb && a->orderOfArrival_ < b->orderOfArrival_);
    });
    reorderChildDirty_ = false;
}

void Node::setName(const std::string& name) {
    name_ = name;
    hashOfName_ = std::hash<std::string>{}(name);
}

void Node::setUserObject(Ref* userObject) {
    // Storing null needs no block, so a node without extras is not made to allocate one.
    if (userObject || extras_) extras().userObject = userObject;
}

void Node::setGLProgramState(GLProgramState* glProgramState) { glProgramState_ = glProgramState; }

void Node::setGLProgram(GLProgram* glprogram) {
    // Setting the program already in use keeps the current state object instead of looking one up
    // again.
    if (glProgramState_ && glProgramState_->getGLProgram() == glprogram) return;
    glProgramState_ = glprogram ? GLProgramState::getOrCreateWithGLProgram(glprogram) : nullptr;
}

GLProgram* Node::getGLProgram() const { return glProgramState_ ? glProgramState_->getGLProgram() : nullptr; }

// ------------------------------------------------------------ lifecycle
// Children are walked by index: a hook may add or remove siblings.

void Node::onEnter() {
    if (extras_ && extras_->onEnterCallback) extras_->onEnterCallback();
    transitionFinished_ = false;
    for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->onEnter();
    resume();
    // Set after the loop on purpose. A child that a hook adds meanwhile sees running_ false in
    // insertChild() and is not entered there; the loop, which reads the size anew each time,
    // reaches it at the end. Setting this earlier would enter such a child twice.
    running_ = true;
}

void Node::onEnterTransitionDidFinish() {
    if (extras_ && extras_->onEnterTransitionDidFinishCallback) extras_->onEnterTransitionDidFinishCallback();
    transitionFinished_ = true;
    for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    if (extras_ && extras_->onExitTransitionDidStartCallback) extras_->onExitTransitionDidStartCallback();
    for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->onExitTransitionDidStart();
}

void Node::onExit() {
    if (extras_ && extras_->onExitCallback) extras_->onExitCallback();
    pause();
    // Cleared before the children exit, so a child that removes itself in its own onExit() is not
    // sent through the exit hooks again by detachChild().
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->onExit();
}

// Stops actions and timers in the whole subtree but leaves event listeners alone; those go in the
// destructor or in resetToNew().
void Node::cleanup() {
    stopAllActions();
    scheduler_->unscheduleAllForTarget(this);
    for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->cleanup();
}

// ------------------------------------------------------------ visiting

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

void Node::draw() {
    Director* director = Director::getInstance();
    draw(director->getRenderer(), modelViewTransform_, FLAGS_TRANSFORM_DIRTY);
}

// Starts a visit from outside the normal walk. The parent matrix comes from the director's stack,
// and the transform is declared dirty because nobody can tell whether that matrix has changed.
void Node::visit() {
    Director* director = Director::getInstance();
    Mat4 parentTransform = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    visit(director->getRenderer(), parentTransform, FLAGS_TRANSFORM_DIRTY);
}

// Works out what this node has to recompute and returns the flags for its children. Own changes
// are added to the parent's flags, so one moved node makes its whole visible subtree renew its
// model view matrices, while an unchanged branch skips the multiplication.
uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    if (usingNormalizedPosition_ && ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) || normalizedPositionDirty_)) {
        // A node with a normalized position without a parent stays where it is.
        if (parent_) {
            const Size& s = parent_->getContentSize();
            // Written directly, because setPosition() would switch usingNormalizedPosition_ off.
            // That flag is set only after extras_ exists, which is why the pointer is not tested
            // here.
            position_.x = extras_->normalizedPosition.x * s.width;
            position_.y = extras_->normalizedPosition.y * s.height;
            markPositionDirty();
            normalizedPositionDirty_ = false;
        }
    }
    uint32_t flags = parentFlags;
    if (transformUpdated_) flags |= FLAGS_TRANSFORM_DIRTY;
    if (contentSizeDirty_) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    if (flags & FLAGS_DIRTY_MASK) {
        const Mat4& local = getNodeToParentTransform();
        // A plain build is 2D by its making.
        const bool local2D = (&local == &transform_ && onlyPositionMoved_) || local.isAffine2D();
        if (local2D && parentTransform.isAffine2D())
            Mat4::multiplyAffine2D(parentTransform, local, &modelViewTransform_);
        else
            Mat4::multiply(parentTransform, local, &modelViewTransform_);
    }
    // These marks are used up by this visit; the returned flags carry them on to the children.
    transformUpdated_ = false;
    contentSizeDirty_ = false;
    return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Hides the whole subtree, not just this node, and leaves the dirty marks standing for a later
    // visit.
    if (!visible_) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    Director* director = Director::getInstance();
    if (children_.empty()) {
        // Nothing below changes the matrix while a leaf draws: lend it.
        director->lendModelView(&modelViewTransform_);
        if (isVisitableByVisitingCamera()) draw(renderer, modelViewTransform_, flags);
        director->takeBackModelView(&modelViewTransform_);
        return;
    }
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // The children's draw code may read the stack, so it holds this node's matrix while they are
    // visited and is popped afterwards to suit the siblings.
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, modelViewTransform_);

    visitChildrenAndSelf(renderer, flags);

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Node::visitChildrenAndSelf(Renderer* renderer, uint32_t flags) {
    const bool visibleByCamera = isVisitableByVisitingCamera();
    if (children_.empty()) {
        if (visibleByCamera) draw(renderer, modelViewTransform_, flags);
    } else {
        // Both loops below depend on this order: the first stops at the first child whose z is not
        // negative. With children at -1, 0 and 2 the drawing order is -1, this node, 0, 2.
        sortAllChildren();
        size_t i = 0;
        while (i < children_.size() && children_.at(i)->localZOrder_ < 0)
            i = visitChildAt(children_, i, renderer, flags);
        // The camera test covers only this node's own drawing. The children are visited either
        // way, as each has a mask of its own.
        if (visibleByCamera) draw(renderer, modelViewTransform_, flags);
        while (i < children_.size()) i = visitChildAt(children_, i, renderer, flags);
    }
}

size_t Node::visitChildAt(const Vector<Node*>& list, size_t index, Renderer* renderer, uint32_t flags) {
    // A frame of many nodes waits on memory more than it computes: the
    // lines a visit reads of a node (and of a sprite, the usual leaf) are
    // asked for a few siblings ahead.
    constexpr size_t kAhead = 4;
    // The prefetches are hints without effect on the result. The offsets follow the object layout
    // in 64-byte steps, so a change to the order of members can cost speed but not correctness.
    if (index + kAhead < list.size()) {
        const char* next = reinterpret_cast<const char*>(list.at(index + kAhead));
        __builtin_prefetch(next);
        __builtin_prefetch(next + 64);
        __builtin_prefetch(next + 128);
        __builtin_prefetch(next + 192);
        __builtin_prefetch(next + 448);
        __builtin_prefetch(next + 512);
        __builtin_prefetch(next + 576);
    }
    Node* child = list.at(index);
    // The count is touched in place: this is the hottest loop of the frame,
    // and retain() and release() are calls.
    ++child->referenceCount_;
    child->visit(renderer, modelViewTransform_, flags);
    // Where the child still is tells where its next sibling is now: one past
    // it, or in its old place when it left (or an earlier sibling did).
    const size_t next = index < list.size() && list.at(index) == child ? index + 1 : index;
    // A count of one means that only the hold taken above is left, and release() must then destroy
    // the child. A bare decrement would leave it at zero and leak it.
    if (child->referenceCount_ == 1)
        child->release();  // the last owner went during the visit
    else
        --child->referenceCount_;
    return next;
}

bool Node::isVisitableByVisitingCamera() const {
    const Camera* camera = Camera::getVisitingCamera();
    // Without a visiting camera everything is drawn. Otherwise one shared bit is enough: mask 1 is
    // seen by a camera with flag 1 and skipped by one with flag 2.
    return camera ? (camera->getCameraFlag() & cameraMask_) != 0 : true;
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    cameraMask_ = mask;
    if (!applyChildren) return;
    for (Node* child : children_) child->setCameraMask(mask, true);
}

// Climbs parent by parent, so the cost grows with the depth; a plain node at the top ends the
// search with null.
Scene* Node::getScene() const { return parent_ ? parent_->getScene() : nullptr; }

// The box is in the parent's space and has upright sides. A 100 x 50 node turned by 90 degrees
// gives a box 50 wide and 100 high.
Rect Node::getBoundingBox() const {
    Rect rect(0, 0, contentSize_.width, contentSize_.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

void Node::updateTransform() {
    for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->updateTransform();
}

// ------------------------------------------------------------ matrices

const Mat4& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    if (!onlyPositionMoved_) return buildNodeToParentTransform();
    // The same sums as the full build makes, in the same order.
    float x = position_.x;
    float y = position_.y;
    if (ignoreAnchorPointForPosition_) {
        x += anchorPointInPoints_.x;
        y += anchorPointInPoints_.y;
    }
    if (anchorShifts_) {
        x += anchorShift_.x;
        y += anchorShift_.y;
    }
    transform_.m[12] = x;
    transform_.m[13] = y;
    transformDirty_ = false;
    return transform_;
}

const Mat4& Node::buildNodeToParentTransform() const {
    float x = position_.x;
    float y = position_.y;
    if (ignoreAnchorPointForPosition_) {
        x += anchorPointInPoints_.x;
        y += anchorPointInPoints_.y;
    }
    const float z = positionZ_;

    float cx = 1, sx = 0, cy = 1, sy = 0;
    // Most nodes are not turned, so the trigonometry is skipped and the identity values above
    // stand.
    if (rotationZ_X_ != 0 || rotationZ_Y_ != 0) {
        const float radX = rotationZ_X_ * kDegToRad;
        const float radY = rotationZ_Y_ * kDegToRad;
        cx = std::cos(radX);
        // The negated angle makes positive rotation clockwise with y pointing up: at 90 degrees
        // the x axis (1, 0) turns to (0, -1). rotationZ_Y_ turns the x axis and rotationZ_X_ the y
        // axis, so unequal values slant the node.
        sx = std::sin(-radX);
        cy = std::cos(radY);
        sy = std::sin(-radY);
    }

    const bool needsSkewMatrix = skewX_ != 0 || skewY_ != 0;
    const float ax = anchorPointInPoints_.x * scaleX_;
    const float ay = anchorPointInPoints_.y * scaleY_;
    const bool hasAnchor = !anchorPointInPoints_.equals(Vec2(0, 0));

    anchorShifts_ = !needsSkewMatrix && hasAnchor;
    if (anchorShifts_) {
        // Moves the origin so that the anchor lands on the position. With anchor (50, 25) in
        // points, scale 2 and no rotation the shift is (-100, -50). A node at (200, 100) then has
        // its origin at (100, 50), and its anchor at 100 + 2 * 50 = 200. The value is kept for the
        // position-only path.
        anchorShift_ = Vec2(sx * ay - cy * ax, -sy * ax - cx * ay);
        x += anchorShift_.x;
        y += anchorShift_.y;
    }

    float* m = transform_.m;
    m[0] = cy * scaleX_;
    m[1] = sy * scaleX_;
    m[2] = m[3] = 0;
    m[4] = -sx * scaleY_;
    m[5] = cx * scaleY_;
    m[6] = m[7] = 0;
    m[8] = m[9] = 0;
    m[10] = scaleZ_;
    m[11] = 0;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    m[15] = 1;

    // 3D rotations turn about the anchor point. The translation pair around
    // them cancels out, so it is skipped when there is nothing to turn.
    if (rotationX_ != 0 || rotationY_ != 0) {
        if (!ignoreAnchorPointForPosition_) transform_.translate(ax, ay, 0);
        // Each factor is multiplied on the right, so a point is turned about x first and about y
        // second. Swapping the two blocks changes the result when both angles are set.
        if (rotationY_ != 0) {
            Mat4 rotation;
            Mat4::createRotationY(rotationY_ * kDegToRad, &rotation);
            transform_ = transform_ * rotation;
        }
        if (rotationX_ != 0) {
            Mat4 rotation;
            Mat4::createRotationX(rotationX_ * kDegToRad, &rotation);
            transform_ = transform_ * rotation;
        }
        if (!ignoreAnchorPointForPosition_) transform_.translate(-ax, -ay, 0);
    }

    if (needsSkewMatrix) {
        Mat4 skew = Mat4::IDENTITY;
        skew.m[1] = std::tan(skewY_ * kDegToRad);
        skew.m[4] = std::tan(skewX_ * kDegToRad);
        transform_ = transform_ * skew;
        // The skew changes the axes, so the anchor shift had to wait and is now taken from the
        // finished columns. This is why anchorShifts_ is false for skewed nodes.
        if (hasAnchor) {
            const float px = anchorPointInPoints_.x;
            const float py = anchorPointInPoints_.y;
            m[12] += -m[4] * py - m[0] * px;
            m[13] += -m[5] * py - m[1] * px;
        }
    }

    // Multiplied on the right, so it acts on the node's own coordinates before its scale, rotation
    // and position. useAdditionalTransform_ is set only once extras_ holds the matrix.
    if (useAdditionalTransform_) transform_ = transform_ * extras_->additionalTransform;

    // Says whether the matrix is plain enough for the position-only path. Skew, 3D rotation and an
    // additional matrix all mix the translation with other terms, so rewriting two cells would be
    // wrong for them.
    onlyPositionMoved_ = !useAdditionalTransform_ && !needsSkewMatrix && rotationX_ == 0 && rotationY_ == 0;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    AffineTransform t;
    GLToCGAffine(getNodeToParentTransform().m, &t);
    return t;
}

// The given matrix holds only until a later change marks the transform dirty; the full build then
// replaces it from the stored properties. Clearing onlyPositionMoved_ prevents the short path from
// patching a matrix that it did not make.
void Node::setNodeToParentTransform(const Mat4& transform) {
    transform_ = transform;
    transformDirty_ = false;
    onlyPositionMoved_ = false;
    transformUpdated_ = true;
    // The cached inverse belongs to the old matrix.
    inverseDirty_ = true;
}

// The inverse is computed on demand and kept in extras_, so nodes that are never asked for it do
// not pay for the matrix.
const Mat4& Node::getParentToNodeTransform() const {
    if (inverseDirty_) {
        extras().inverse = getNodeToParentTransform().getInversed();
        inverseDirty_ = false;
    }
    return extras().inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const {
    AffineTransform t;
    GLToCGAffine(getParentToNodeTransform().m, &t);
    return t;
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    // Each ancestor goes on the left, so a point passes through the nearest parent first and the
    // root last. Nothing is cached, and every call walks the whole chain.
    for (const Node* p = parent_; p; p = p->getParent()) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    AffineTransform t = getNodeToParentAffineTransform();
    for (const Node* p = parent_; p; p = p->getParent())
        t = AffineTransformConcat(t, p->getNodeToParentAffineTransform());
    return t;
}

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

AffineTransform Node::getWorldToNodeAffineTransform() const {
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

Mat4 Node::transform(const Mat4& parentTransform) {
    Mat4 out;
    Mat4::multiplyAffine(parentTransform, getNodeToParentTransform(), &out);
    return out;
}

// Null switches the extra matrix off and leaves the stored one unused, without allocating extras_.
void Node::setAdditionalTransform(const Mat4* additionalTransform) {
    if (additionalTransform) extras().additionalTransform = *additionalTransform;
    useAdditionalTransform_ = additionalTransform != nullptr;
    markTransformDirty();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    Vec3 point(worldPoint.x, worldPoint.y, 0);
    getWorldToNodeTransform().transformPoint(&point);
    return {point.x, point.y};
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    Vec3 point(nodePoint.x, nodePoint.y, 0);
    getNodeToWorldTransform().transformPoint(&point);
    return {point.x, point.y};
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// ------------------------------------------------------------ services

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == eventDispatcher_) return;
    // Listeners are dropped, not carried over to the new dispatcher. The same goes for actions and
    // timers in the two setters below.
    if (eventDispatcher_) eventDispatcher_->removeEventListenersForTarget(this);
    // The new service is retained before the old one is released, so an object that is kept alive
    // only through the old one survives the exchange.
    if (dispatcher) dispatcher->retain();
    if (eventDispatcher_) eventDispatcher_->release();
    eventDispatcher_ = dispatcher;
}

void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == actionManager_) return;
    if (actionManager_) actionManager_->removeAllActionsFromTarget(this);
    if (actionManager) actionManager->retain();
    if (actionManager_) actionManager_->release();
    actionManager_ = actionManager;
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == scheduler_) return;
    if (scheduler_) scheduler_->unscheduleAllForTarget(this);
    if (scheduler) scheduler->retain();
    if (scheduler_) scheduler_->release();
    scheduler_ = scheduler;
}

void Node::resume() {
    if (scheduler_) scheduler_->resumeTarget(this);
    if (actionManager_) actionManager_->resumeTarget(this);
    if (eventDispatcher_) eventDispatcher_->resumeEventListenersForTarget(this);
}

void Node::pause() {
    if (scheduler_) scheduler_->pauseTarget(this);
    if (actionManager_) actionManager_->pauseTarget(this);
    if (eventDispatcher_) eventDispatcher_->pauseEventListenersForTarget(this);
}

// Only the components are driven from here, so an override that leaves this call out also stops
// them.
void Node::update(float delta) {
    if (componentContainer_ && !componentContainer_->isEmpty()) componentContainer_->visit(delta);
}

// ------------------------------------------------------------ actions

Action* Node::runAction(Action* action) {
    if (!action || !actionManager_) return action;
    // The last argument starts the action paused while the node is not running; resume() in
    // onEnter() sets it going. An action may therefore be given to a node before it joins the
    // scene.
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (actionManager_) actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (actionManager_) actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (actionManager_) actionManager_->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) { return actionManager_ ? actionManager_->getActionByTag(tag, this) : nullptr; }

ssize_t Node::getNumberOfRunningActions() const {
    return actionManager_ ? actionManager_->getNumberOfRunningActionsInTarget(this) : 0;
}

// ------------------------------------------------------------ scheduling

void Node::scheduleUpdateWithPriority(int priority) { scheduler_->scheduleUpdate(this, priority, !running_); }

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, kRepeatForever, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, kRepeatForever, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    scheduler_->schedule(selector, this, interval, repeat, delay, !running_);
}

// Zero repeats means a single run: a delay of 2 becomes schedule(selector, 0, 0, 2).
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) {
    if (!selector) return;
    scheduler_->unschedule(selector, this);
}

void Node::unscheduleAllCallbacks() { scheduler_->unscheduleAllForTarget(this); }

// ------------------------------------------------------------ components

bool Node::addComponent(Component* component) {
    if (!component) return false;
    if (!componentContainer_) componentContainer_ = new ComponentContainer(this);
    return componentContainer_->add(component);
}

bool Node::removeComponent(const std::string& name) {
    return componentContainer_ ? componentContainer_->remove(name) : false;
}

bool Node::removeComponent(Component* component) {
    return componentContainer_ ? componentContainer_->remove(component) : false;
}

void Node::removeAllComponents() {
    if (componentContainer_) componentContainer_->removeAll();
}

Component* Node::getComponent(const std::string& name) {
    return componentContainer_ ? componentContainer_->get(name) : nullptr;
}

// ------------------------------------------------------------ colour

void Node::setOpacity(uint8_t opacity) {
    // The displayed value set here is provisional. updateCascadeOpacity() works it out again from
    // the real one and the parent's.
    displayedOpacity_ = realOpacity_ = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is scaled back to 0..255 and cut, not rounded: a real 200 under a parent at 128
    // gives 100.39, stored as 100. The real value stays untouched, so nothing is lost when the
    // parent fades back in.
    displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255.0);
    updateColor();
    if (cascadeOpacityEnabled_) {
        for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->updateDisplayedOpacity(displayedOpacity_);
    }
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    if (cascadeOpacityEnabled_ == cascadeOpacityEnabled) return;
    cascadeOpacityEnabled_ = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::setColor(const Color3B& color) {
    displayedColor_ = realColor_ = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_.r = static_cast<uint8_t>(realColor_.r * parentColor.r / 255.0);
    displayedColor_.g = static_cast<uint8_t>(realColor_.g * parentColor.g / 255.0);
    displayedColor_.b = static_cast<uint8_t>(realColor_.b * parentColor.b / 255.0);
    updateColor();
    // The colour passed on is the displayed one, which already contains the ancestors' tint.
    // Without cascading the tint ends at this node.
    if (cascadeColorEnabled_) {
        for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->updateDisplayedColor(displayedColor_);
    }
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled) {
    if (cascadeColorEnabled_ == cascadeColorEnabled) return;
    cascadeColorEnabled_ = cascadeColorEnabled;
    if (cascadeColorEnabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

// Makes the same calculation as updateDisplayedOpacity() without storing anything, so
// insertChild() can tell whether the displayed value is still current. The two formulas must stay
// equal, or each added child would trigger an update of the whole family.
uint8_t Node::cascadedOpacity() const {
    uint8_t parentOpacity = 255;
    if (parent_ && parent_->isCascadeOpacityEnabled()) parentOpacity = parent_->getDisplayedOpacity();
    return static_cast<uint8_t>(realOpacity_ * parentOpacity / 255.0);
}

Color3B Node::cascadedColor() const {
    Color3B parentColor = Color3B::WHITE;
    if (parent_ && parent_->isCascadeColorEnabled()) parentColor = parent_->getDisplayedColor();
    return Color3B(static_cast<uint8_t>(realColor_.r * parentColor.r / 255.0),
                   static_cast<uint8_t>(realColor_.g * parentColor.g / 255.0),
                   static_cast<uint8_t>(realColor_.b * parentColor.b / 255.0));
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    if (parent_ && parent_->isCascadeOpacityEnabled()) parentOpacity = parent_->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    displayedOpacity_ = realOpacity_;
    // Full opacity from above returns the children to their own values; those that cascade
    // themselves pass the change further down.
    for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->updateDisplayedOpacity(255);
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (parent_ && parent_->isCascadeColorEnabled()) parentColor = parent_->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->updateDisplayedColor(Color3B::WHITE);
}

// ------------------------------------------------------------ physics
// No physics body exists here: the hooks only pass the call down, and the
// setters skip them while no node holds a body.

void Node::setPhysicsBody(PhysicsBody* body) {
    PhysicsBody* old = getPhysicsBody();
    // Only a change between having a body and having none moves the counter; replacing one body by
    // another leaves it alone.
    if (old && !body) --physicsBodies_;
    if (!old && body) ++physicsBodies_;
    if (body || extras_) extras().physicsBody = body;
}

void Node::updatePhysicsBodyPosition(Scene* scene) {
    for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->updatePhysicsBodyPosition(scene);
}

void Node::updatePhysicsBodyRotation(Scene* scene) {
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_.at(i);
        child->updatePhysicsBodyRotation(scene);
        // Turning a parent also swings its children around it, so their position is passed down
        // along with the rotation.
        child->updatePhysicsBodyPosition(scene);
    }
}

void Node::updatePhysicsBodyScale(Scene* scene) {
    for (size_t i = 0; i < children_.size(); ++i) children_.at(i)->updatePhysicsBodyScale(scene);
}

}  // namespace engine

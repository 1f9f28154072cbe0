#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

class Action;
class ActionManager;
class Component;
class ComponentContainer;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class PhysicsBody;
class Renderer;
class Scene;
class Touch;

// Bits of the flags a visit hands from parent to children.
enum {
    FLAGS_TRANSFORM_DIRTY = 1 << 0,
    FLAGS_CONTENT_SIZE_DIRTY = 1 << 1,
    FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
};

// Base of the scene graph: an ordered list of retained children, a parent
// that is not retained, a lazily rebuilt transform, colour and opacity that
// may cascade, and the enter/exit lifecycle while in the running scene.
//
// The order of the virtual operations below is part of the engine's API:
// subclasses (the game's included) append theirs after updatePhysicsBodyScale.
class alignas(64) Node : public Ref {
public:
    static Node* create();

    ~Node() override;

    virtual std::string getDescription() const;

    virtual void setLocalZOrder(int localZOrder);
    virtual void setZOrder(int localZOrder) { setLocalZOrder(localZOrder); }
    virtual void _setLocalZOrder(int z) { localZOrder_ = z; }
    virtual int getLocalZOrder() const { return localZOrder_; }
    virtual int getZOrder() const { return getLocalZOrder(); }
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return globalZOrder_; }

    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return scaleX_; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return scaleY_; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return scaleZ_; }
    virtual void setScale(float scale);
    virtual float getScale() const { return scaleX_; }
    virtual void setScale(float scaleX, float scaleY);

    virtual void setPosition(const Vec2& position);
    virtual void setNormalizedPosition(const Vec2& position);
    virtual const Vec2& getPosition() const { return position_; }
    virtual const Vec2& getNormalizedPosition() const;
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return position_.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return position_.y; }
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const { return {position_.x, position_.y, positionZ_}; }
    virtual void setPositionZ(float positionZ);
    virtual void setVertexZ(float vertexZ) { setPositionZ(vertexZ); }
    virtual float getPositionZ() const { return positionZ_; }
    virtual float getVertexZ() const { return getPositionZ(); }

    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return skewX_; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return skewY_; }

    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual const Vec2& getAnchorPointInPoints() const { return anchorPointInPoints_; }
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return contentSize_; }

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return visible_; }

    virtual void setRotation(float rotation);
    virtual float getRotation() const { return rotationZ_X_; }
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const { return {rotationX_, rotationY_, rotationZ_X_}; }
    virtual void setRotationSkewX(float rotationX);
    virtual void setRotationX(float rotationX) { setRotationSkewX(rotationX); }
    virtual float getRotationSkewX() const { return rotationZ_X_; }
    virtual float getRotationX() const { return getRotationSkewX(); }
    virtual void setRotationSkewY(float rotationY);
    virtual void setRotationY(float rotationY) { setRotationSkewY(rotationY); }
    virtual float getRotationSkewY() const { return rotationZ_Y_; }
    virtual float getRotationY() const { return getRotationSkewY(); }

    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // name may be a pattern: "//x" searches every depth, "a/b" walks down,
    // "x/.." matches x one level below any child. The callback answers true
    // to stop the search.
    virtual void enumerateChildren(const std::string& name, std::function<bool(Node* node)> callback) const;

    virtual Vector<Node*>& getChildren() { return children_; }
    virtual const Vector<Node*>& getChildren() const { return children_; }
    virtual ssize_t getChildrenCount() const { return static_cast<ssize_t>(children_.size()); }

    virtual void setParent(Node* parent);
    virtual Node* getParent() { return parent_; }
    virtual const Node* getParent() const { return parent_; }

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void sortAllChildren();

    virtual int getTag() const { return tag_; }
    virtual void setTag(int tag) { tag_ = tag; }
    virtual std::string getName() const { return name_; }
    virtual void setName(const std::string& name);

    virtual void* getUserData() { return extras_ ? extras_->userData : nullptr; }
    virtual const void* getUserData() const { return extras_ ? extras_->userData : nullptr; }
    virtual void setUserData(void* userData) { extras().userData = userData; }
    virtual Ref* getUserObject() { return extras_ ? extras_->userObject.get() : nullptr; }
    virtual const Ref* getUserObject() const { return extras_ ? extras_->userObject.get() : nullptr; }
    virtual void setUserObject(Ref* userObject);

    virtual void setGLProgramState(GLProgramState* glProgramState);
    virtual void setGLProgram(GLProgram* glprogram);

    virtual bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    virtual void cleanup();

    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    virtual void draw();
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void visit();

    virtual Scene* getScene() const;
    virtual Rect getBoundingBox() const;
    virtual Rect boundingBox() const { return getBoundingBox(); }

    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return actionManager_; }
    virtual const ActionManager* getActionManager() const { return actionManager_; }
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return scheduler_; }
    virtual const Scheduler* getScheduler() const { return scheduler_; }

    virtual void resume();
    virtual void pause();
    virtual void update(float delta);
    virtual void updateTransform();

    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual AffineTransform nodeToParentTransform() const { return getNodeToParentAffineTransform(); }
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual AffineTransform parentToNodeTransform() const { return getParentToNodeAffineTransform(); }
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform nodeToWorldTransform() const { return getNodeToWorldAffineTransform(); }
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    virtual AffineTransform worldToNodeTransform() const { return getWorldToNodeAffineTransform(); }

    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();

    virtual uint8_t getOpacity() const { return realOpacity_; }
    virtual uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setOpacity(uint8_t opacity);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return cascadeOpacityEnabled_; }
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual const Color3B& getColor() const { return realColor_; }
    virtual const Color3B& getDisplayedColor() const { return displayedColor_; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return cascadeColorEnabled_; }
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    virtual bool init() { return true; }
    // Puts a node that is in no tree back in the state the constructor
    // leaves: its children removed (cleaned up), its actions, schedules and
    // listeners gone and every field as new. For pools that hand nodes out
    // again.
    void resetToNew();

    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    virtual void updateColor() {}
    // What updateCascadeOpacity and updateCascadeColor would make this
    // node's own displayed values, from its parent's.
    uint8_t cascadedOpacity() const;
    Color3B cascadedColor() const;

    virtual void updatePhysicsBodyPosition(Scene* scene);
    virtual void updatePhysicsBodyRotation(Scene* scene);
    virtual void updatePhysicsBodyScale(Scene* scene);

    // ---- non-virtual operations ----

    // Lifecycle callbacks, each called first by its operation.
    void setOnEnterCallback(std::function<void()> callback) { extras().onEnterCallback = std::move(callback); }
    void setOnExitCallback(std::function<void()> callback) { extras().onExitCallback = std::move(callback); }
    void setOnEnterTransitionDidFinishCallback(std::function<void()> callback) {
        extras().onEnterTransitionDidFinishCallback = std::move(callback);
    }
    void setOnExitTransitionDidStartCallback(std::function<void()> callback) {
        extras().onExitTransitionDidStartCallback = std::move(callback);
    }

    int getOrderOfArrival() const { return orderOfArrival_; }
    void setOrderOfArrival(int orderOfArrival) { orderOfArrival_ = orderOfArrival; }
    bool isTransitionFinished() const { return transitionFinished_; }

    // Transforms and conversion between node and world (scene root) space.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    Mat4 transform(const Mat4& parentTransform);
    bool isVisitableByVisitingCamera() const;
    // The body of a visit: children below 0 in z, then this node's draw (when
    // the visiting camera sees it), then the other children.
    void visitChildrenAndSelf(Renderer* renderer, uint32_t flags);
    void setAdditionalTransform(const Mat4* additionalTransform);
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    const Mat4& getModelViewTransform() const { return modelViewTransform_; }
    unsigned short getCameraMask() const { return cameraMask_; }
    void setCameraMask(unsigned short mask, bool applyChildren = true);

    // Actions: forwarded to the node's action manager.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;

    // Scheduling; registrations made while not running start paused.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllCallbacks();

    GLProgramState* getGLProgramState() const { return glProgramState_; }
    GLProgram* getGLProgram() const;

    Component* getComponent(const std::string& name);

    // The position, rotation and scale setters call the physics hooks only
    // while some node holds a body, so a move does not walk the tree.
    void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return extras_ ? extras_->physicsBody : nullptr; }

protected:
    friend struct Creator;

    // Visits the child at `index` of `list` (this node's children, or a
    // subclass's protected ones) and answers the index to visit next. A
    // child may leave the list during its own visit (a game object ticks
    // there) and lose its last owner: it is held until the call returns, and
    // its next sibling, which has moved into its place, is not skipped.
    size_t visitChildAt(const Vector<Node*>& list, size_t index, Renderer* renderer, uint32_t flags);
    Node();

    void insertChild(Node* child, int z, int tag, const std::string& name, bool setTag);
    void detachChild(Node* child, ssize_t index, bool cleanup);
    bool doEnumerate(std::string name, std::function<bool(Node*)> callback) const;
    bool doEnumerateRecursive(const Node* node, const std::string& name, std::function<bool(Node*)> callback) const;
    // Sets transform dirty, inverse dirty and transform updated.
    void markTransformDirty() {
        transformDirty_ = inverseDirty_ = transformUpdated_ = true;
        onlyPositionMoved_ = false;
    }
    // The same when only the position changed: a transform of the plain 2D
    // kind then needs only its translation again.
    void markPositionDirty() { transformDirty_ = inverseDirty_ = transformUpdated_ = true; }

    // Shared by every node: each add or reorder takes a new, larger number.
    static int globalOrderOfArrival_;
    // Nodes holding a physics body.
    static int physicsBodies_;

    // The node's rarely used parts, made on first use.
    struct Extras {
        Mat4 inverse;
        Mat4 additionalTransform;
        Vec2 normalizedPosition;
        void* userData = nullptr;
        RefPtr<Ref> userObject;
        PhysicsBody* physicsBody = nullptr;
        float physicsScaleStartX = 1.0f;
        float physicsScaleStartY = 1.0f;
        int scriptHandler = 0;
        std::function<void()> onEnterCallback;
        std::function<void()> onExitCallback;
        std::function<void()> onEnterTransitionDidFinishCallback;
        std::function<void()> onExitTransitionDidStartCallback;
    };
    Extras& extras() const;

    // The fields are laid out by cache line (a node starts on one): what a
    // move touches in the first, what a visit also needs in the second, the
    // two matrices in the third and fourth, then everything else. A frame of
    // many moving nodes then reads few lines per node.
    // Line 0, after the reference count: the flags, the position, the order.
    bool visible_ = true;
    mutable bool transformDirty_ = true;
    bool transformUpdated_ = true;
    bool contentSizeDirty_ = true;
    bool usingNormalizedPosition_ = false;
    bool normalizedPositionDirty_ = false;
    bool ignoreAnchorPointForPosition_ = false;
    bool useAdditionalTransform_ = false;
    // transform_ was last built without skew, 3D turns or an additional
    // transform, and nothing but the position has changed since.
    mutable bool onlyPositionMoved_ = false;
    // That build added anchorShift_ to the position for the anchor.
    mutable bool anchorShifts_ = false;
    mutable bool inverseDirty_ = true;
    // A sprite's batch bookkeeping (Sprite::isDirty and the flag for its
    // children), here so that moving a sprite touches one line.
    bool dirty_ = false;
    bool recursiveDirty_ = false;
    unsigned short cameraMask_ = 1;
    Vec2 position_;
    float globalZOrder_ = 0.0f;
    // Line 1.
    int localZOrder_ = 0;
    mutable Vec2 anchorShift_;
    Size contentSize_;
    Vector<Node*> children_;
    RefPtr<GLProgramState> glProgramState_;
    Vec2 anchorPointInPoints_;
    // Lines 2 and 3.
    mutable Mat4 transform_;
    Mat4 modelViewTransform_;

    float positionZ_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float scaleZ_ = 1.0f;
    float rotationX_ = 0.0f;
    float rotationY_ = 0.0f;
    float rotationZ_X_ = 0.0f;
    float rotationZ_Y_ = 0.0f;
    float skewX_ = 0.0f;
    float skewY_ = 0.0f;
    Vec2 anchorPoint_;
    Node* parent_ = nullptr;
    int tag_ = -1;
    int orderOfArrival_ = 0;
    std::string name_;
    size_t hashOfName_ = 0;
    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
    ComponentContainer* componentContainer_ = nullptr;
    mutable std::unique_ptr<Extras> extras_;
    int scriptType_ = 0;
    bool running_ = false;
    bool reorderChildDirty_ = false;
    bool transitionFinished_ = false;
    bool cascadeColorEnabled_ = false;
    bool cascadeOpacityEnabled_ = false;
    uint8_t displayedOpacity_ = 255;
    uint8_t realOpacity_ = 255;
    Color3B displayedColor_ = Color3B::WHITE;
    Color3B realColor_ = Color3B::WHITE;

private:
    // The whole of getNodeToParentTransform's work, out of its quick path.
    const Mat4& buildNodeToParentTransform() const;

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Vector.h"

namespace engine {

class EventDispatcher;
class Mat4;
class Renderer;
class Scene;

// Base of the scene graph: an ordered list of retained children, a parent
// that is not retained, and the enter/exit lifecycle while in the running
// scene. Virtual operations keep the engine's slot order; the transform,
// colour and action operations join between them.
class Node : public Ref {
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

    virtual void setVisible(bool visible) { visible_ = visible; }
    virtual bool isVisible() const { return visible_; }

    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;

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

    virtual bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    virtual void cleanup();

    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);

    virtual Scene* getScene() const;

    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return scheduler_; }
    virtual const Scheduler* getScheduler() const { return scheduler_; }

    virtual void resume();
    virtual void pause();
    virtual void update(float delta);

    virtual bool init() { return true; }

    // Lifecycle callbacks, each called first by its operation.
    void setOnEnterCallback(std::function<void()> callback) { onEnterCallback_ = std::move(callback); }
    void setOnExitCallback(std::function<void()> callback) { onExitCallback_ = std::move(callback); }
    void setOnEnterTransitionDidFinishCallback(std::function<void()> callback) {
        onEnterTransitionDidFinishCallback_ = std::move(callback);
    }
    void setOnExitTransitionDidStartCallback(std::function<void()> callback) {
        onExitTransitionDidStartCallback_ = std::move(callback);
    }

    int getOrderOfArrival() const { return orderOfArrival_; }
    void setOrderOfArrival(int orderOfArrival) { orderOfArrival_ = orderOfArrival; }
    bool isTransitionFinished() const { return transitionFinished_; }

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

protected:
    Node();

    void insertChild(Node* child, int z, int tag, const std::string& name, bool setTag);
    void detachChild(Node* child, ssize_t index, bool cleanup);

    int localZOrder_ = 0;
    float globalZOrder_ = 0.0f;
    Vector<Node*> children_;
    Node* parent_ = nullptr;
    int tag_ = -1;
    std::string name_;
    size_t hashOfName_ = 0;
    int orderOfArrival_ = 0;
    Scheduler* scheduler_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
    bool running_ = false;
    bool visible_ = true;
    bool reorderChildDirty_ = false;
    bool transitionFinished_ = false;
    std::function<void()> onEnterCallback_;
    std::function<void()> onExitCallback_;
    std::function<void()> onEnterTransitionDidFinishCallback_;
    std::function<void()> onExitTransitionDidStartCallback_;

private:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

}  // namespace engine

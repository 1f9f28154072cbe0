#pragma once

#include <string>
#include <vector>

#include "engine/2d/Node.h"

namespace engine {

class Camera;
class EventCustom;
class EventListenerCustom;

// Root of what the director shows: a full-window node that carries its own
// cameras. The director renders the running scene once per frame through
// render(), which draws the scene once per registered camera.
class Scene : public Node {
public:
    static Scene* create();

    ~Scene() override;

    std::string getDescription() const override;

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    Scene* getScene() const override { return const_cast<Scene*>(this); }

    void update(float delta) override;
    bool init() override;

    void render(Renderer* renderer);

    // Registered cameras in the order they entered; not retained.
    const std::vector<Camera*>& getCameras() const { return cameras_; }
    Camera* getDefaultCamera() const { return defaultCamera_; }

    void onProjectionChanged(EventCustom* event);

protected:
    friend class Camera;

    friend struct Creator;
    Scene();

    void addChildToPhysicsWorld(Node*) {}

    std::vector<Camera*> cameras_;
    Camera* defaultCamera_ = nullptr;
    EventListenerCustom* projectionListener_ = nullptr;
    std::vector<Node*> nodes3D_;  // nothing fills it
    void* physicsWorld_ = nullptr;
};

}  // namespace engine

#pragma once

#include <string>

#include "engine/2d/Node.h"

namespace engine {

// Root of what the director shows. The director renders the running scene
// once per frame through render().
class Scene : public Node {
public:
    static Scene* create();

    std::string getDescription() const override;

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    Scene* getScene() const override { return const_cast<Scene*>(this); }

    void update(float delta) override;
    bool init() override;

    void render(Renderer* renderer);

protected:
    Scene() = default;
};

}  // namespace engine

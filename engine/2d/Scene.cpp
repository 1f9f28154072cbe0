#include "engine/2d/Scene.h"

#include <cstdio>
#include <new>

#include "engine/math/Mat4.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new (std::nothrow) Scene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

std::string Scene::getDescription() const {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "<Scene | tag = %d>", tag_);
    return buf;
}

// No physics world exists, so adding a child is the node's own add.
void Scene::addChild(Node* child, int localZOrder, int tag) { Node::addChild(child, localZOrder, tag); }

void Scene::addChild(Node* child, int localZOrder, const std::string& name) {
    Node::addChild(child, localZOrder, name);
}

void Scene::update(float delta) { Node::update(delta); }

bool Scene::init() {
    // The content size takes the director's window size once nodes have one.
    return true;
}

void Scene::render(Renderer* renderer) {
    // One pass from the identity, as the default camera's pass; cameras and
    // their projection stack joins come with the scene graph.
    visit(renderer, Mat4::IDENTITY, 0);
}

}  // namespace engine

#include "engine/2d/Scene.h"

#include <cstdio>

#include "engine/2d/Camera.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/Renderer.h"

namespace engine {

Scene* Scene::create() {
    return createWith<Scene>(&Scene::init);
}

Scene::Scene() {
    ignoreAnchorPointForPosition_ = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));

    // Held as well as parented: the camera may be removed from the scene while
    // the scene still answers for it.
    defaultCamera_ = Camera::create();
    if (defaultCamera_) {
        defaultCamera_->retain();
        Node::addChild(defaultCamera_);
    }

    // The node holds the director's dispatcher; unregistering goes through it
    // too, so a scene outliving the director reaches no new one.
    projectionListener_ = eventDispatcher_->addCustomEventListener(
        Director::EVENT_PROJECTION_CHANGED, [this](EventCustom* event) { onProjectionChanged(event); });
    if (projectionListener_) projectionListener_->retain();
}

Scene::~Scene() {
    if (projectionListener_) {
        if (eventDispatcher_) eventDispatcher_->removeEventListener(projectionListener_);
        projectionListener_->release();
    }
    // Cameras still listed (the scene was never exited) forget it.
    std::vector<Camera*> cameras = cameras_;
    for (Camera* camera : cameras) camera->setScene(nullptr);
    if (defaultCamera_) defaultCamera_->release();
}

std::string Scene::getDescription() const {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "<Scene | tag = %d>", tag_);
    return buf;
}

void Scene::addChild(Node* child, int localZOrder, int tag) {
    Node::addChild(child, localZOrder, tag);
    addChildToPhysicsWorld(child);
}

void Scene::addChild(Node* child, int localZOrder, const std::string& name) {
    Node::addChild(child, localZOrder, name);
    addChildToPhysicsWorld(child);
}

void Scene::update(float delta) { Node::update(delta); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Scene::onProjectionChanged(EventCustom*) {
    if (defaultCamera_) defaultCamera_->initDefault();
}

void Scene::render(Renderer* renderer) {
    Director* director = Director::getInstance();
    const Camera* remembered = nullptr;

    auto pass = [&](const Camera* camera) {
        Camera::setVisitingCamera(camera);
        director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());
        visit(renderer, Mat4::IDENTITY, 0);
        if (renderer) renderer->render();
        director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    };

    // A node's visit may add or remove cameras: walk the list as it was.
    Vector<Camera*> cameras;
    for (Camera* camera : cameras_) cameras.pushBack(camera);
    for (const Camera* camera : cameras) {
        if (camera->getCameraFlag() == 1) {
            // The default-flag camera draws last, on top; only the last one draws.
            remembered = camera;
            continue;
        }
        pass(camera);
    }
    if (remembered) pass(remembered);
    Camera::setVisitingCamera(nullptr);
}

}  // namespace engine

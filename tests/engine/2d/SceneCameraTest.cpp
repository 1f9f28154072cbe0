#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Camera.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/math/Vec4.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/Renderer.h"
#include "tests/support/SceneTest.h"

namespace {

using engine::Camera;
using engine::Mat4;
using engine::Node;
using engine::Scene;
using engine::Vec3;

// Logs its draw with the flag of the camera being visited, and the
// projection on top of the director's stack at that moment.
class Seen : public Node {
public:
    static Seen* create(std::vector<std::string>* log, std::string name) {
        auto* n = new Seen(log, std::move(name));
        n->init();
        n->autorelease();
        return n;
    }
    void draw(engine::Renderer*, const Mat4&, uint32_t) override {
        const Camera* camera = Camera::getVisitingCamera();
        log_->push_back(name_ + "@" + std::to_string(camera ? camera->getCameraFlag() : 0));
        projection = engine::Director::getInstance()->getMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    }
    Mat4 projection;

private:
    Seen(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    std::vector<std::string>* log_;
    std::string name_;
};

// The scene tests run on the headless view at the game's design size, with
// the director's default 3D projection.
class SceneCameraTest : public testsupport::SceneTest {
protected:
    SceneCameraTest() {
        if (director_) director_->setProjection(engine::Director::Projection::_3D);
    }
    std::vector<std::string> log_;
};

// The scene answers for its default camera even after it was removed.
TEST_F(SceneCameraTest, RemovedDefaultCameraStaysAliveForItsScene) {
    Scene* scene = Scene::create();
    scene->retain();
    Camera* camera = scene->getDefaultCamera();
    scene->removeChild(camera);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(camera->getReferenceCount(), 1u);
    director_->setProjection(engine::Director::Projection::_2D);  // re-initialises the camera
    EXPECT_EQ(scene->getDefaultCamera(), camera);
    scene->release();
}

TEST_F(SceneCameraTest, NewSceneHasItsDefaultCameraAsOnlyChildAndRegistersItOnEnter) {
    Scene* scene = Scene::create();
    ASSERT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
    EXPECT_TRUE(scene->getCameras().empty());
    EXPECT_EQ(scene->getContentSize(), engine::Size(1280, 720));
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));

    Seen* node = Seen::create(&log_, "n");
    scene->addChild(node);
    scene->render(nullptr);
    EXPECT_TRUE(log_.empty()) << "no registered camera: nothing drawn";

    scene->onEnter();
    ASSERT_EQ(scene->getCameras().size(), 1u);
    EXPECT_EQ(scene->getCameras()[0], scene->getDefaultCamera());
    scene->render(nullptr);
    EXPECT_EQ(log_, (std::vector<std::string>{"n@1"}));
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);
    EXPECT_EQ(node->projection, scene->getDefaultCamera()->getViewProjectionMatrix());

    // Removing the default camera unregisters it: the scene draws nothing.
    scene->getDefaultCamera()->removeFromParent();
    EXPECT_TRUE(scene->getCameras().empty());
    log_.clear();
    scene->render(nullptr);
    EXPECT_TRUE(log_.empty());
    scene->onExit();
}

TEST_F(SceneCameraTest, OtherFlagsDrawFirstInListOrderAndOnlyTheLastDefaultFlagCameraDraws) {
    Scene* scene = Scene::create();
    Seen* all = Seen::create(&log_, "all");
    all->setCameraMask(0xFFFF);
    scene->addChild(all);
    Seen* userOnly = Seen::create(&log_, "user");
    userOnly->setCameraMask(2);
    Seen* under = Seen::create(&log_, "under");  // mask 1 under a mask-2 parent
    userOnly->addChild(under);
    scene->addChild(userOnly);

    Camera* second = Camera::create();  // flag 1 as well
    second->setPosition3D(Vec3(0, 0, 500));
    scene->addChild(second);
    Camera* user = Camera::createOrthographic(1280, 720, -1, 1);
    user->setCameraFlag(engine::CameraFlag::USER1);
    scene->addChild(user);
    Camera* user2 = Camera::createOrthographic(1280, 720, -1, 1);
    user2->setCameraFlag(4);
    scene->addChild(user2);

    scene->onEnter();
    ASSERT_EQ(scene->getCameras().size(), 4u);
    scene->render(nullptr);
    EXPECT_EQ(log_, (std::vector<std::string>{"all@2", "user@2", "all@4", "all@1", "under@1"}));
    EXPECT_EQ(all->projection, second->getViewProjectionMatrix()) << "the later flag-1 camera draws";
    EXPECT_NE(all->projection, scene->getDefaultCamera()->getViewProjectionMatrix());
    scene->onExit();
    EXPECT_TRUE(scene->getCameras().empty());
}

TEST_F(SceneCameraTest, DefaultCameraFollowsTheDirectorsProjection) {
    Scene* scene = Scene::create();
    Camera* camera = scene->getDefaultCamera();
    const float zEye = 720 / 1.1566f;
    EXPECT_NEAR(camera->getPositionX(), 640, 1e-3);
    EXPECT_NEAR(camera->getPositionY(), 360, 1e-3);
    EXPECT_NEAR(camera->getPositionZ(), zEye, 1e-3);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1280.0f / 720.0f);
    EXPECT_FLOAT_EQ(camera->getNearPlane(), 10);
    EXPECT_NEAR(camera->getFarPlane(), zEye + 360, 1e-3);
    EXPECT_FLOAT_EQ(camera->getFieldOfView(), 60);
    const Vec3 rotation = camera->getRotation3D();
    EXPECT_NEAR(rotation.x, 0, 1e-4);
    EXPECT_NEAR(rotation.y, 0, 1e-4);
    EXPECT_NEAR(rotation.z, 0, 1e-4);

    // The centre of the window at z 0 lands in the middle of clip space, and
    // a point 100 to the right at about 100 points (zEye puts z 0 at scale 1).
    auto clip = [&](float x, float y) {
        engine::Vec4 p;
        camera->getViewProjectionMatrix().transformVector(engine::Vec4(x, y, 0, 1), &p);
        return engine::Vec2(p.x / p.w, p.y / p.w);
    };
    EXPECT_NEAR(clip(640, 360).x, 0, 1e-4);
    EXPECT_NEAR(clip(640, 360).y, 0, 1e-4);
    EXPECT_NEAR(clip(740, 360).x * 640, 100, 0.5);
    EXPECT_NEAR(clip(640, 460).y * 360, 100, 0.5);

    // Switching the director to 2D re-initialises the default camera of every scene.
    director_->setProjection(engine::Director::Projection::_2D);
    EXPECT_EQ(camera->getPosition3D(), Vec3(0, 0, 0));
    EXPECT_NEAR(clip(1280, 720).x, 1, 1e-5);
    EXPECT_NEAR(clip(0, 0).y, -1, 1e-5);
    director_->setProjection(engine::Director::Projection::_3D);
    EXPECT_NEAR(camera->getPositionZ(), zEye, 1e-3);
}

TEST_F(SceneCameraTest, ViewFollowsTheCamerasWorldPlaceLazily) {
    Scene* scene = Scene::create();
    Camera* camera = scene->getDefaultCamera();
    const Mat4 before = camera->getViewMatrix();
    EXPECT_EQ(before, camera->getNodeToWorldTransform().getInversed());
    camera->setPosition3D(Vec3(100, 0, 50));
    const Mat4& after = camera->getViewMatrix();
    EXPECT_NE(after, before);
    engine::Vec3 p(100, 0, 50);
    after.transformPoint(&p);
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
    EXPECT_NEAR(p.z, 0, 1e-3);
    EXPECT_EQ(camera->getViewProjectionMatrix(), camera->getProjectionMatrix() * after);

    // lookAt straight down -x from the side turns the camera about y.
    camera->lookAt(Vec3(0, 0, 50), Vec3(0, 1, 0));
    EXPECT_NEAR(camera->getRotation3D().y, 90, 1e-3);
}

// Queues a command when on screen, the way drawable nodes cull.
class Culled : public Node {
public:
    static Culled* create(std::vector<std::string>* log, std::string name) {
        auto* n = new Culled(log, std::move(name));
        n->init();
        n->setContentSize(engine::Size(10, 10));
        n->autorelease();
        return n;
    }
    void draw(engine::Renderer* renderer, const Mat4& transform, uint32_t) override {
        if (!renderer->checkVisibility(transform, getContentSize())) return;
        command_.init(getGlobalZOrder());
        command_.func = [this] { log_->push_back(name_); };
        renderer->addCommand(&command_);
    }

private:
    Culled(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    std::vector<std::string>* log_;
    std::string name_;
    engine::CustomCommand command_;
};

TEST_F(SceneCameraTest, RenderRunsVisibleNodesInVisitOrderAndGlobalZOrder) {
    Scene* scene = Scene::create();
    Node* layer = Node::create();
    layer->setPosition(100, 100);
    scene->addChild(layer);
    struct Placed {
        const char* name;
        float x, y;
        int z;
    };
    for (const Placed& p : {Placed{"front", 0, 0, 2}, Placed{"back", 10, 0, -1}, Placed{"mid", 20, 0, 0},
                            Placed{"offRight", 1200, 0, 0}, Placed{"offBelow", 0, -115, 0},
                            Placed{"edge", 1175, 0, 0}}) {
        Culled* n = Culled::create(&log_, p.name);
        n->setPosition(p.x, p.y);
        layer->addChild(n, p.z);
    }
    Culled* overlay = Culled::create(&log_, "overlay");
    overlay->setGlobalZOrder(1);  // visited first, drawn after everything of global z 0
    layer->addChild(overlay, -5);

    // Culling applies to the running scene's default camera.
    runScene(scene);
    log_.clear();
    scene->render(director_->getRenderer());
    EXPECT_EQ(log_, (std::vector<std::string>{"back", "mid", "edge", "front", "overlay"}));

    // Moved left by about a screen: only the node that was off to the right shows.
    log_.clear();
    layer->setPosition(-1195, 100);
    scene->render(director_->getRenderer());
    EXPECT_EQ(log_, (std::vector<std::string>{"offRight"}));
}

}  // namespace

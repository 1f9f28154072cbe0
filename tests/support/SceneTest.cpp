/*
 * Sets up a scene on the headless view and draws it, or a bare tree, into the default framebuffer
 * for tests to read back. The constructor fills director_, renderer_ and scene_, which the drawing
 * methods need. Textures made through texture and sprite stay in textures_ until the destructor,
 * which tidies up before clock_ goes.
 */
#include "tests/support/SceneTest.h"

#include "engine/2d/Camera.h"
#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/Textures.h"

namespace testsupport {

SceneTest::SceneTest() {
    // A fatal failure by this point leaves renderer_ null, which the destructor checks for.
    if (HasFatalFailure()) return;
    HeadlessGL::viewOnDirector();
    view_->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::EXACT_FIT);
    director_ = engine::Director::getInstance();
    director_->setProjection(engine::Director::Projection::_2D);
    renderer_ = director_->getRenderer();
    runScene(engine::Scene::create());
}

SceneTest::~SceneTest() {
    // Commands a test queued without rendering them point at nodes the pool
    // is about to free.
    if (renderer_) renderer_->clean();
    engine::Camera::setVisitingCamera(nullptr);
    textures_.clear();
    // Nodes still in the pool are released here, while the director exists; clock_ is destroyed
    // only after this body.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // clock_ goes next: it takes the view back and ends the director.
}

void SceneTest::runScene(engine::Scene* scene) {
    scene_ = scene;
    clock_.runScene(scene);
}

namespace {
void clearScreen(const engine::Color4F& clear) {
    // A test may have left a framebuffer object bound; the clear and the drawing go to the screen.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
}  // namespace

uint64_t SceneTest::render(engine::Color4F clear) {
    clearScreen(clear);
    director_->pushMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // Zeroed first, so the answer counts this frame alone.
    renderer_->clearDrawStats();
    scene_->render(renderer_);
    renderer_->render();
    director_->popMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    return renderer_->getDrawnBatches();
}

uint64_t SceneTest::drawFrame(engine::Node* root, engine::Color4F clear) {
    clearScreen(clear);
    renderer_->clearDrawStats();
    root->visit(renderer_, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
    renderer_->render();
    return renderer_->getDrawnBatches();
}

engine::Texture2D* SceneTest::texture(int w, int h, engine::Color4B color, int leftAlpha) {
    textures_.push_back(solidTexture(w, h, color, leftAlpha));
    // The vector may grow and move its RefPtrs, but the texture itself stays put, so earlier
    // pointers remain valid.
    return textures_.back().get();
}

engine::Sprite* SceneTest::sprite(float x, float y, int w, int h, engine::Color4B color, int leftAlpha) {
    engine::Sprite* s = engine::Sprite::createWithTexture(texture(w, h, color, leftAlpha));
    s->setAnchorPoint(engine::Vec2(0, 0));
    s->setPosition(engine::Vec2(x, y));
    return s;
}

}  // namespace testsupport

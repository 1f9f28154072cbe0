// The renderer and texture cache as the director runs them.
#include <vector>

#include "engine/2d/Camera.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/TextureCache.h"
#include "tests/engine/renderer/RenderTestSupport.h"
#include "tests/support/FrameStepper.h"

namespace engine::test {
namespace {

// Queues one quad and one custom command from its draw hook.
class DrawingNode : public Node {
public:
    // The autorelease pool owns the new node, so the caller must have something retain it, here
    // the scene, to keep it past the pool's next clear.
    static DrawingNode* create(GLuint texture) {
        auto* node = new DrawingNode();
        node->init();
        node->texture_ = texture;
        node->autorelease();
        return node;
    }
    // The renderer is handed pointers and runs the commands after this hook returns, so the quad
    // and both commands are members rather than locals. They are filled in afresh on each call.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t) override {
        quad_ = clipQuad(-1, -1, 1, 1);
        quadCommand_.init(0, texture_,
                          GLProgramState::getOrCreateWithGLProgramName(
                              GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP),
                          BlendFunc::DISABLE, &quad_, 1, transform);
        renderer->addCommand(&quadCommand_);
        custom_.init(0);
        // Counts executions by the renderer, not calls to draw().
        custom_.func = [this] { ++customRuns; };
        renderer->addCommand(&custom_);
    }
    int customRuns = 0;

private:
    GLuint texture_ = 0;
    V3F_C4B_T2F_Quad quad_;
    QuadCommand quadCommand_;
    CustomCommand custom_;
};

// Runs frames through the director's own renderer instead of creating one. The director is a
// singleton, so its state is shared beyond a single test.
class RendererDirectorTest : public GLTest {
protected:
    void SetUp() override { ASSERT_NE(testsupport::HeadlessGL::viewOnDirector(), nullptr); }
    void tick() { clock_.step(); }

    testsupport::FrameStepper clock_;
    Director* director_ = Director::getInstance();
};

TEST_F(RendererDirectorTest, EachFrameCountsItsOwnDrawsAndTheCachePurges) {
    ASSERT_TRUE(director_->getRenderer()->isGLViewAssigned());
    ASSERT_NE(director_->getTextureCache(), nullptr);
    const GLuint texture = testsupport::rawTexture(Color4B(0, 0, 255, 255));
    Scene* scene = Scene::create();
    DrawingNode* node = DrawingNode::create(texture);
    scene->addChild(node);
    director_->runWithScene(scene);
    tick();  // skipped: zero delta
    tick();
    tick();
    // Three ticks less the skipped one leave two drawn frames.
    EXPECT_EQ(node->customRuns, 2);
    // Zeroed before each scene render: one frame's quad, not two.
    EXPECT_EQ(director_->getRenderer()->getDrawnBatches(), 1u);
    // One quad is two triangles, so 6 indices; the custom command issues no draw and adds nothing.
    // Without the reset, two frames would give 12.
    EXPECT_EQ(director_->getRenderer()->getDrawnVertices(), 6u);
    GL::deleteTexture(texture);

    const uint8_t pixel[4] = {1, 2, 3, 4};
    Image* image = new Image();
    // One pixel of four bytes, 1 x 1, at 8 bits per channel.
    ASSERT_TRUE(image->initWithRawData(pixel, 4, 1, 1, 8));
    // The statistics labels hold their digits texture through the purge.
    const size_t held = director_->getTextureCache()->getTextureCount();
    {
        // A texture made from an image is the frame's too until its pool clears.
        AutoreleasePool frame;
        ASSERT_NE(director_->getTextureCache()->addImage(image, "/pixel"), nullptr);
        // The frame pool still holds a reference here, so the purge must leave the texture in the
        // cache.
        director_->purgeCachedData();
        EXPECT_NE(director_->getTextureCache()->getTextureForKey("/pixel"), nullptr);
    }
    image->release();
    // The pool is gone, so nothing but the cache holds the texture and this purge drops it.
    director_->purgeCachedData();
    EXPECT_EQ(director_->getTextureCache()->getTextureForKey("/pixel"), nullptr);
    // Compared with the earlier count, not with zero, because other textures stay cached.
    EXPECT_EQ(director_->getTextureCache()->getTextureCount(), held);
}

TEST_F(RendererDirectorTest, OnlyTheDefaultCameraCulls) {
    director_->runWithScene(Scene::create());
    tick();
    tick();
    Scene* scene = director_->getRunningScene();
    ASSERT_NE(scene, nullptr);
    Mat4 farAway;
    // Element 12 is the x translation, which puts the 10 x 10 box far outside the window.
    farAway.m[12] = 100000;
    Camera* other = Camera::create();
    Camera::setVisitingCamera(other);
    // Matrix and size are the same in both checks, so only the visiting camera can change the
    // answer.
    EXPECT_TRUE(director_->getRenderer()->checkVisibility(farAway, Size(10, 10)));
    Camera::setVisitingCamera(scene->getDefaultCamera());
    EXPECT_FALSE(director_->getRenderer()->checkVisibility(farAway, Size(10, 10)));
    // The visiting camera is static state, so it is cleared to keep it from reaching later tests.
    Camera::setVisitingCamera(nullptr);
}

}  // namespace
}  // namespace engine::test

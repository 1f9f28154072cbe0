#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/GLTest.h"
#include "tests/support/Pixels.h"

namespace engine {
class Director;
class Node;
class Renderer;
class Scene;
class Sprite;
class Texture2D;
}  // namespace engine

namespace testsupport {

// Draws through the director on the headless 1280 x 720 view with the 2D
// projection: one point is one pixel, origin bottom left. A scene of its own
// runs on the director on a fixed clock (see FrameStepper). After the test
// (in the destructor, which no fixture can skip) the textures it made go,
// the director is ended and purged, and the shared view is taken back.
class SceneTest : public GLTest {
protected:
    SceneTest();
    ~SceneTest() override;

    // Main-loop passes on the fixed clock.
    void step(int frames = 1) { clock_.step(frames); }
    // Makes `scene` the running scene (and scene_).
    void runScene(engine::Scene* scene);

    // Clears colour, depth and stencil of the screen, draws scene_ through
    // its cameras and leaves the frame in the back buffer. Answers the draw
    // calls it took.
    uint64_t render(engine::Color4F clear = engine::Color4F(0, 0, 0, 1));
    // The same for any tree, visited once with the director's projection.
    uint64_t drawFrame(engine::Node* root, engine::Color4F clear = engine::Color4F(0, 0, 0, 1));
    static RGBA pixel(int x, int y) { return readPixel(x, y); }

    // A texture of one colour kept for the test (see solidTexture).
    engine::Texture2D* texture(int w, int h, engine::Color4B color, int leftAlpha = -1);
    // A sprite of such a texture whose bottom-left corner sits at (x, y).
    engine::Sprite* sprite(float x, float y, int w, int h, engine::Color4B color, int leftAlpha = -1);

    FrameStepper clock_;
    engine::Director* director_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
    engine::Scene* scene_ = nullptr;  // held by the director

private:
    std::vector<engine::RefPtr<engine::Texture2D>> textures_;
};

}  // namespace testsupport

/*
 * Supplies what the widget tests share: a button that writes its press states and touch events to
 * a log, small generated textures, and a fixture that plays touches. A test registers a frame with
 * addFrame, creates a button from it, and then calls down, move, up or drag. The log receives
 * state changes and touch events in the order they happen, so a test can compare the whole
 * sequence at once.
 */
#include "tests/engine/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/SpriteFrame.h"
#include "engine/2d/sprites/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/support/Touches.h"

using namespace engine;

namespace uitest {

const Color3B TestButton::kNormal(60, 120, 200);
const Color3B TestButton::kPressed(250, 200, 60);

// Creating a button empties the whole log, including entries of other buttons that share it, so
// create them before the actions to be checked. An empty frame name gives a button without a face.
TestButton* TestButton::create(Log* log, std::string name, Size size, const std::string& frameName) {
    return createWith<TestButton>([&](TestButton* b) { return b->initButton(size, frameName); }, log, std::move(name));
}

bool TestButton::initButton(Size size, const std::string& frameName) {
    if (!Widget::init()) return false;
    if (!frameName.empty()) {
        face_ = ui::Scale9Sprite::createWithSpriteFrameName(frameName);
        if (!face_) return false;
        face_->setColor(kNormal);
        addProtectedChild(face_, -1, -1);
    }
    ignoreContentAdaptWithSize(false);
    setContentSize(size);
    setTouchEnabled(true);
    addTouchEventListener([this](Ref*, TouchEventType type) {
        // Indexed by the event type's value, so the order must match the enum.
        static const char* const names[] = {"began", "moved", "ended", "cancelled"};
        note(names[static_cast<int>(type)]);
    });
    log_->clear();  // what init did is no test's business
    return true;
}

void TestButton::note(const char* what) {
    if (log_) log_->push_back(name_ + ":" + what);
}

void TestButton::onPressStateChangedToNormal() {
    note("normal");
    if (face_) face_->setColor(kNormal);
}

void TestButton::onPressStateChangedToPressed() {
    note("pressed");
    if (face_) face_->setColor(kPressed);
}

// Unlike the other two states this one leaves the face's colour as it was.
void TestButton::onPressStateChangedToDisabled() { note("disabled"); }

void TestButton::adaptRenderers() {
    if (!face_) return;
    face_->setPreferredSize(contentSize_);
    face_->setPosition(Vec2(contentSize_.width / 2, contentSize_.height / 2));
}

::testing::AssertionResult samePoint(Vec2 got, Vec2 want) {
    // A NaN coordinate fails both comparisons and so counts as a mismatch.
    if (std::fabs(got.x - want.x) <= 0.01f && std::fabs(got.y - want.y) <= 0.01f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") is not (" << want.x << ", " << want.y
                                         << ")";
}

std::vector<uint8_t> gridPixels(int cell, int cols, int rows, const std::vector<Color4B>& colors) {
    const int w = cell * cols, h = cell * rows;
    std::vector<uint8_t> data(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division finds the cell: with cells of 10 in 3 columns, pixel (25, 12) is in
            // column 2, row 1, entry 5. colors must hold at least cols * rows entries.
            const Color4B& c = colors[size_t((y / cell) * cols + x / cell)];
            uint8_t* p = &data[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return data;
}

RefPtr<Texture2D> pixelTexture(int w, int h, const std::vector<uint8_t>& rgba) {
    auto texture = adoptRef(new Texture2D());
    // A failed upload marks the test as failed but doesn't stop it; the texture is returned either
    // way. The buffer needs w * h * 4 bytes.
    EXPECT_TRUE(texture->initWithData(rgba.data(), ssize_t(rgba.size()), Texture2D::PixelFormat::RGBA8888, w, h,
                                      Size(float(w), float(h))));
    return texture;
}

const std::vector<Color4B>& nineColors() {
    static const std::vector<Color4B> colors = {
        {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},     {255, 255, 0, 255},  {255, 255, 255, 255},
        {0, 255, 255, 255}, {255, 0, 255, 255}, {128, 128, 128, 255}, {255, 128, 0, 255},
    };
    return colors;
}

void addFrame(const std::string& name, Texture2D* texture) {
    const Size s = texture->getContentSize();
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, s.width, s.height)),
                                                    name);
}

UITest::UITest() = default;

void UITest::down(Vec2 p, intptr_t id) { testsupport::touchDown(p, id); }
void UITest::move(Vec2 p, intptr_t id) { testsupport::touchMove(p, id); }
void UITest::up(Vec2 p, intptr_t id) { testsupport::touchUp(p, id); }
void UITest::cancel(Vec2 p, intptr_t id) { testsupport::touchCancel(p, id); }

void UITest::drag(Vec2 from, Vec2 to, int moves, int framesPerMove) {
    down(from);
    // Starting at 1 leaves out a move to the starting point, and the last factor is exactly 1, so
    // the final move lands on the release point. From x 350 to 200 in 3 moves gives 300, 250 and
    // 200.
    for (int i = 1; i <= moves; ++i) {
        move(from + (to - from) * (float(i) / float(moves)));
        step(framesPerMove);
    }
    up(to);
}

void UITest::renderRunning(Color4F clear) {
    // The fixture's scene_ stays replaced after the call, so later uses of it see the running
    // scene.
    scene_ = director_->getRunningScene();
    render(clear);
}

Texture2D* UITest::keep(RefPtr<Texture2D> texture) {
    // The list shares ownership, so the returned pointer is valid while the fixture lives.
    kept_.push_back(texture);
    return texture.get();
}

}  // namespace uitest

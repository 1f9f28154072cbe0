/*
 * Checks layers as input receivers and as coloured surfaces. For input, a layer that logs its
 * hooks is put in the scene, touches are fed in through the view and keys or acceleration samples
 * through the event dispatcher, and the log is compared with the expected order. For drawing,
 * colour and gradient layers are rendered and checked through their vertices, colours and pixels.
 * The log is emptied between steps, so that each comparison holds just the calls of its own step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/EventAcceleration.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/SceneTest.h"

using namespace engine;
using testsupport::near;

namespace {

// Logs every input hook it gets, prefixed with its name.
class LoggingLayer : public Layer {
public:
    // The log is borrowed: the layer writes through the pointer and never frees it, so the vector
    // has to outlive the layer.
    static LoggingLayer* create(std::vector<std::string>* log, std::string name) {
        auto* l = new LoggingLayer(log, std::move(name));
        l->init();
        l->autorelease();
        return l;
    }
    // The return value decides whether this layer claims the touch. A layer that declines gets no
    // ended call for it.
    bool onTouchBegan(Touch*, Event*) override {
        log_->push_back(name_ + ":began");
        return claims;
    }
    void onTouchEnded(Touch*, Event*) override { log_->push_back(name_ + ":ended"); }
    void onTouchesBegan(const std::vector<Touch*>& t, Event*) override {
        // The number of touches is part of the entry, so one touch reads "a:touchesBegan1".
        log_->push_back(name_ + ":touchesBegan" + std::to_string(t.size()));
    }
    void onTouchesEnded(const std::vector<Touch*>&, Event*) override { log_->push_back(name_ + ":touchesEnded"); }
    void onKeyPressed(EventKeyboard::KeyCode, Event*) override { log_->push_back(name_ + ":key"); }
    // Only the whole part of x is logged, which is enough to tell that the sample arrived
    // unchanged.
    void onAcceleration(Acceleration* a, Event*) override { log_->push_back(name_ + ":accel" + std::to_string(int(a->x))); }
    // Public so that a test can make the layer decline touches between two steps.
    bool claims = true;

private:
    LoggingLayer(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    std::vector<std::string>* log_;
    std::string name_;
};

class LayerTest : public testsupport::SceneTest {
protected:
    // Presses and lifts one finger at the same place, by default the middle of the window. A fresh
    // id for each call keeps the touches apart.
    void touch(intptr_t id, float x = 640, float y = 360) {
        view_->handleTouchesBegin(1, &id, &x, &y);
        view_->handleTouchesEnd(1, &id, &x, &y);
    }
    std::vector<std::string> log_;
};

TEST_F(LayerTest, NewLayerDefaults) {
    Layer* layer = Layer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_EQ(layer->getTouchMode(), 0);
    EXPECT_TRUE(layer->isSwallowsTouches());
    EXPECT_FALSE(layer->isKeyboardEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    // Position refers to the bottom left corner although the anchor is the middle. The anchor
    // still serves as the centre of rotation.
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    layer->setTag(7);
    EXPECT_EQ(layer->getDescription(), "<Layer | Tag = 7>");
    // A tag that was never set reads as -1.
    EXPECT_EQ(LayerColor::create()->getDescription(), "<LayerColor | Tag = -1>");
    EXPECT_EQ(LayerGradient::create()->getDescription(), "<LayerGradient | Tag = -1>");
    // Disabling what has no listener removes nothing and keeps state.
    layer->setTouchEnabled(false);
    layer->setKeyboardEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
}

TEST_F(LayerTest, AllAtOnceModeThenSwitchToOneByOne) {
    auto* layer = LoggingLayer::create(&log_, "a");
    scene_->addChild(layer);
    layer->setTouchEnabled(true);
    // The cast tells the two listener kinds apart. Touch mode was left at its default, so the
    // all-at-once kind is expected.
    ASSERT_NE(dynamic_cast<EventListenerTouchAllAtOnce*>(layer->getTouchListener()), nullptr);
    touch(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"a:touchesBegan1", "a:touchesEnded"}));

    log_.clear();
    // Changing the mode while touch is enabled has to swap the listener at once, without switching
    // touch off and on.
    layer->setTouchMode(Layer::TOUCH_ONE_BY_ONE);
    ASSERT_NE(dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener()), nullptr);
    touch(2);
    EXPECT_EQ(log_, (std::vector<std::string>{"a:began", "a:ended"}));

    log_.clear();
    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    touch(3);
    EXPECT_TRUE(log_.empty());
}

TEST_F(LayerTest, OneByOneSwallowingHidesTouchFromLayersBeneath) {
    auto* bottom = LoggingLayer::create(&log_, "bottom");
    auto* top = LoggingLayer::create(&log_, "top");
    scene_->addChild(bottom, 0);
    scene_->addChild(top, 1);
    // The casts give the list a single element type, as the loop works on the base class.
    for (Layer* l : {static_cast<Layer*>(bottom), static_cast<Layer*>(top)}) {
        // The mode is set before touch is enabled, so the right kind of listener is registered
        // from the start.
        l->setTouchMode(Layer::TOUCH_ONE_BY_ONE);
        l->setTouchEnabled(true);
    }
    touch(1);
    // The higher layer is asked first, claims the touch and swallows it, so the lower one hears
    // nothing, not even the end.
    EXPECT_EQ(log_, (std::vector<std::string>{"top:began", "top:ended"}));

    // Not swallowing: the listener is replaced, and the layer below sees the touch too.
    log_.clear();
    EventListener* before = top->getTouchListener();
    top->setSwallowsTouches(false);
    EXPECT_NE(top->getTouchListener(), before);
    touch(2);
    // Both layers claim the touch now, so both get its end as well, in the same top to bottom
    // order.
    EXPECT_EQ(log_, (std::vector<std::string>{"top:began", "bottom:began", "top:ended", "bottom:ended"}));

    // A top layer that does not claim lets the touch through even when swallowing.
    log_.clear();
    top->setSwallowsTouches(true);
    top->claims = false;
    touch(3);
    // The top layer is asked but declines, so it gets no end and swallowing does not apply.
    EXPECT_EQ(log_, (std::vector<std::string>{"top:began", "bottom:began", "bottom:ended"}));
}

TEST_F(LayerTest, AllAtOnceLayerGetsOnlyTouchesNotSwallowed) {
    auto* below = LoggingLayer::create(&log_, "all");
    auto* above = LoggingLayer::create(&log_, "one");
    scene_->addChild(below, 0);
    scene_->addChild(above, 1);
    below->setTouchEnabled(true);
    above->setTouchMode(Layer::TOUCH_ONE_BY_ONE);
    above->setTouchEnabled(true);
    touch(1);
    // The claimed touch is taken out before the all-at-once listeners are served, which leaves
    // them nothing to deliver.
    EXPECT_EQ(log_, (std::vector<std::string>{"one:began", "one:ended"}));

    log_.clear();
    above->claims = false;
    touch(2);
    // Once the upper layer declines, the touch stays in the set and reaches the lower layer as a
    // batch of one.
    EXPECT_EQ(log_, (std::vector<std::string>{"one:began", "all:touchesBegan1", "all:touchesEnded"}));
}

TEST_F(LayerTest, LayerOffSceneGetsNoTouchAndKeyboardListenerCalls) {
    auto* layer = LoggingLayer::create(&log_, "k");
    layer->setTouchEnabled(true);  // not in the running scene: its listener is paused
    touch(1);
    EXPECT_TRUE(log_.empty());

    // Entering the running scene wakes the paused touch listener, so touch needs no second
    // enabling.
    scene_->addChild(layer);
    layer->setKeyboardEnabled(true);
    // Keypad and keyboard are two names for one setting: enabling one reports the other, and the
    // keypad setter below switches the keyboard off.
    EXPECT_TRUE(layer->isKeypadEnabled());
    EventKeyboard key(EventKeyboard::KeyCode::KEY_ESCAPE, true);
    director_->getEventDispatcher()->dispatchEvent(&key);
    touch(2);
    EXPECT_EQ(log_, (std::vector<std::string>{"k:key", "k:touchesBegan1", "k:touchesEnded"}));

    log_.clear();
    layer->setKeypadEnabled(false);
    director_->getEventDispatcher()->dispatchEvent(&key);
    EXPECT_TRUE(log_.empty());
}

TEST_F(LayerTest, AccelerometerSwitchesTheDeviceAndForwardsSamples) {
    auto* layer = LoggingLayer::create(&log_, "m");
    layer->setAccelerometerEnabled(true);
    // The device is switched on right away, even though the layer is not in the scene yet.
    EXPECT_TRUE(Device::isAccelerometerEnabled());
    EXPECT_NE(layer->getAccelerationListener(), nullptr);
    scene_->addChild(layer);
    // x is 3, so the layer logs "m:accel3".
    EventAcceleration sample(Acceleration(3, 0, 0, 0));
    director_->getEventDispatcher()->dispatchEvent(&sample);
    EXPECT_EQ(log_, std::vector<std::string>{"m:accel3"});

    layer->setAccelerometerEnabled(false);
    EXPECT_FALSE(Device::isAccelerometerEnabled());
    EXPECT_EQ(layer->getAccelerationListener(), nullptr);
    director_->getEventDispatcher()->dispatchEvent(&sample);
    // The size is still 1, the entry of the first sample: after switching off, the second dispatch
    // reached nobody.
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(LayerTest, DestroyedLayerLeavesNoListenerBehind) {
    auto* layer = LoggingLayer::create(&log_, "gone");
    scene_->addChild(layer);
    layer->setTouchEnabled(true);
    layer->setKeyboardEnabled(true);
    // This drops the scene's reference. The one from creation still waits in the autorelease pool,
    // so the layer is not destroyed until the pool is cleared.
    layer->removeFromParent();
    PoolManager::getInstance()->getCurrentPool()->clear();  // the last reference goes
    // If a listener had stayed registered, this touch or the key below would call into a destroyed
    // layer.
    touch(1);
    EventKeyboard key(EventKeyboard::KeyCode::KEY_ESCAPE, true);
    director_->getEventDispatcher()->dispatchEvent(&key);
    EXPECT_TRUE(log_.empty());
}

TEST_F(LayerTest, ColorLayerCoversWindowBlendedWithSourceAlpha) {
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 128));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    scene_->addChild(layer);
    render();
    // Red 255 at alpha 128 over black gives 255 x 128 / 255 = 128. The probes lie near two
    // opposite corners and in the middle, so the layer has to fill the window.
    for (auto [x, y] : {std::pair{1, 1}, {640, 360}, {1278, 718}}) EXPECT_TRUE(near(pixel(x, y), 128, 0, 0));
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
    EXPECT_EQ(renderer_->getDrawnVertices(), 4u);

    layer->changeWidthAndHeight(100, 50);
    // The corners come as bottom left, bottom right, top left, top right, the order of a
    // four-vertex triangle strip.
    const Vec2* v = layer->getSquareVertices();
    EXPECT_EQ(v[0], Vec2(0, 0));
    EXPECT_EQ(v[1], Vec2(100, 0));
    EXPECT_EQ(v[2], Vec2(0, 50));
    EXPECT_EQ(v[3], Vec2(100, 50));
    layer->setPosition(200, 100);  // by its bottom left corner
    layer->setColor(Color3B(0, 255, 0));
    layer->setOpacity(255);
    render();
    EXPECT_TRUE(near(pixel(250, 125), 0, 255, 0));
    // The layer now spans 200 to 300 by 100 to 150, and these three probes lie just left, right
    // and above.
    EXPECT_TRUE(near(pixel(199, 125), 0, 0, 0));
    EXPECT_TRUE(near(pixel(301, 125), 0, 0, 0));
    EXPECT_TRUE(near(pixel(250, 151), 0, 0, 0));
}

// An opaque one-colour layer covers exactly the pixels a quad covers, however
// it is drawn, and leaves the clear colour and the scissor as they were.
TEST_F(LayerTest, AnOpaqueLayerCoversTheQuadsPixelsAndLeavesTheGLStateAsItWas) {
    struct Case {
        const char* name;
        Vec2 position;
        Size size;
        float rotation;
        int x0, y0, x1, y1;  // covered pixels [x0, x1) x [y0, y1)
    };
    // A pixel is covered when its centre is. In the third case the layer runs from 10.25 to
    // 110.25: centre 10.5 is inside and 110.5 is not, so columns 10 to 109 are filled. The second
    // case is cut at the window edge, where -50 + 100 leaves columns 0 to 49.
    const Case cases[] = {
        {"on whole pixels", Vec2(200, 100), Size(100, 50), 0, 200, 100, 300, 150},
        {"past the window", Vec2(-50, -20), Size(100, 50), 0, 0, 0, 50, 30},
        {"between pixels", Vec2(10.25f, 20.25f), Size(100, 50), 0, 10, 20, 110, 70},
        // Turned about its centre (450, 425): 50 wide, 100 high.
        {"turned", Vec2(400, 400), Size(100, 50), 90, 425, 375, 475, 475},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerColor* layer = LayerColor::create(Color4B(0, 255, 0, 255), c.size.width, c.size.height);
        layer->setPosition(c.position);
        layer->setRotation(c.rotation);
        scene_->addChild(layer);
        // An unusual box that no layer here would produce, so any scissor rectangle left over from
        // the drawing shows up below. The scissor test itself stays off.
        glScissor(1, 2, 3, 4);
        render();
        const testsupport::RGBA green{0, 255, 0, 255};
        EXPECT_EQ(pixel(c.x0, c.y0), green);
        EXPECT_EQ(pixel(c.x1 - 1, c.y1 - 1), green);
        EXPECT_EQ(pixel((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2), green);
        // A layer that starts at the window edge has no pixel before it to read.
        if (c.x0 > 0) EXPECT_EQ(pixel(c.x0 - 1, c.y0), testsupport::kBlack);
        if (c.y0 > 0) EXPECT_EQ(pixel(c.x0, c.y0 - 1), testsupport::kBlack);
        // x1 and y1 are exclusive, so the pixels at those indices are the first ones outside.
        EXPECT_EQ(pixel(c.x1, c.y1 - 1), testsupport::kBlack);
        EXPECT_EQ(pixel(c.x1 - 1, c.y1), testsupport::kBlack);
        // Counters have to match an ordinary quad, one batch and four vertices, however the pixels
        // were filled.
        EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
        EXPECT_EQ(renderer_->getDrawnVertices(), 4u);
        GLfloat clear[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0, 0, 0, 1}));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{1, 2, 3, 4}));
        // Removed so that the next case starts with an empty scene and its outside probes can be
        // black.
        layer->removeFromParent();
    }
    // A corner that is no number fills nothing.
    LayerColor* lost = LayerColor::create(Color4B(0, 255, 0, 255), 100, 50);
    lost->setPosition(Vec2(10, 10));
    // The NaN depth passes into the transformed corners, where comparisons and rounding to pixels
    // no longer mean anything, so the layer has to be dropped.
    lost->setPositionZ(std::nanf(""));
    scene_->addChild(lost);
    render();
    // With a valid depth the layer would cover 10 to 110 by 10 to 60, and these probes are its
    // first pixel, its middle and its last one.
    for (auto [x, y] : {std::pair{10, 10}, {60, 35}, {109, 59}}) EXPECT_EQ(pixel(x, y), testsupport::kBlack);
}

TEST_F(LayerTest, GradientColoursAlongItsVector) {
    LayerGradient* g = LayerGradient::create(Color4B(255, 255, 255, 255), Color4B(0, 0, 0, 255));
    ASSERT_NE(g, nullptr);
    // This pointer is used again after the settings change, so it relies on the layer rewriting
    // its colours in place.
    const Color4F* c = g->getSquareColors();
    EXPECT_FLOAT_EQ(c[0].r, 0.0f);  // bottom: the end colour
    EXPECT_FLOAT_EQ(c[1].r, 0.0f);
    EXPECT_NEAR(c[2].r, 1.0f, 1e-6);  // top: the start colour
    EXPECT_NEAR(c[3].r, 1.0f, 1e-6);
    scene_->addChild(g);
    render();
    // The tolerance of 4 is needed because even the outermost rows are slightly blended: row 2 is
    // already about 1 of 255 away from the end colour.
    EXPECT_TRUE(near(pixel(640, 2), 0, 0, 0, 4));
    EXPECT_TRUE(near(pixel(640, 717), 255, 255, 255, 4));
    EXPECT_TRUE(near(pixel(640, 360), 128, 128, 128, 4));

    // Without compression t runs from (c - 1) / 2c to (c + 1) / 2c.
    g->setCompressedInterpolation(false);
    // The c of the formula is the square root of 2, not the array: (1.41421 - 1) / 2.82843 =
    // 0.14645, and the other end gives 0.85355. The corners no longer reach the pure colours.
    EXPECT_NEAR(c[0].r, 0.1464466f, 1e-5);
    EXPECT_NEAR(c[3].r, 0.8535534f, 1e-5);

    // Left to right with a red end colour.
    g->setCompressedInterpolation(true);
    // The vector points from the start colour to the end colour, so the white start is now on the
    // left and the red end on the right.
    g->setVector(Vec2(1, 0));
    g->setEndColor(Color3B(255, 0, 0));
    render();
    EXPECT_TRUE(near(pixel(2, 360), 255, 255, 255, 4));
    EXPECT_TRUE(near(pixel(1277, 360), 255, 0, 0, 4));

    // A zero vector draws the plain start colour.
    g->setVector(Vec2(0, 0));
    // On a gradient setColor changes the start colour. The red end colour is still set, but must
    // not show without a direction.
    g->setColor(Color3B(0, 0, 255));
    render();
    EXPECT_TRUE(near(pixel(2, 2), 0, 0, 255));
    EXPECT_TRUE(near(pixel(1277, 717), 0, 0, 255));
}

TEST_F(LayerTest, GradientOpacitiesScaleWithTheNodeOpacity) {
    LayerGradient* g = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 0));
    g->setOpacity(128);
    const Color4F* c = g->getSquareColors();
    // The start opacity 255 times 128 / 255 gives 128, stored as about 0.502.
    EXPECT_NEAR(c[3].a, 128 / 255.0f, 1e-6);  // top: start opacity 255 x node opacity
    EXPECT_NEAR(c[0].a, 0.0f, 1e-6);         // bottom: end opacity 0
    // The node opacity goes into the vertex colours only. The two stored opacities keep their
    // values, so changing the node opacity later loses nothing.
    EXPECT_EQ(g->getStartOpacity(), 255);
    EXPECT_EQ(g->getEndOpacity(), 0);
}

}  // namespace

/*
 * Implements a window-sized node that forwards touch, key and acceleration events to its own
 * handlers, and builds a flat and a gradient rectangle on it. Sizes reach the four corner
 * positions through setContentSize(), and colours reach the four corner colours through
 * updateColor(). draw() transforms the corners on the CPU and queues a command; onDraw() makes the
 * GL calls when that command runs. The gradient differs in how it computes the corner colours and
 * shares the rest of the drawing.
 */
#include "engine/2d/Layer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerAcceleration.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/Services.h"
#include "engine/base/StringUtils.h"
#include "engine/math/Vec4.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"

namespace engine {

// ---------------------------------------------------------------- Layer

Layer::Layer() {
    ignoreAnchorPointForPosition_ = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() = default;

Layer* Layer::create() {
    return createWith<Layer>(&Layer::init);
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Layer::getDescription() const { return StringUtils::format("<Layer | Tag = %d>", tag_); }

// The listener is built from the touch mode and swallow flag as they stand at this moment, which
// is why the setters of those two switch touch off and on again. Its lambdas hold a bare this, so
// the listener must not outlive the layer.
void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!enabled) {
        // Removal needs the pointer, so it comes before the reset.
        if (touchListener_ && eventDispatcher_) eventDispatcher_->removeEventListener(touchListener_);
        touchListener_ = nullptr;
        return;
    }
    if (touchListener_ || !eventDispatcher_) return;
    if (touchMode_ == TOUCH_ALL_AT_ONCE) {
        auto* listener = EventListenerTouchAllAtOnce::create();
        if (!listener) return;
        listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
        touchListener_ = listener;
    } else {
        auto* listener = EventListenerTouchOneByOne::create();
        if (!listener) return;
        listener->setSwallowTouches(swallowsTouches_);
        // The handler's bool is passed back to the listener; the other touch handlers return
        // nothing.
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        touchListener_ = listener;
    }
    eventDispatcher_->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void Layer::setTouchMode(int mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    if (touchEnabled_) {
        // An enabled layer must drop its listener and build one of the other kind. On a disabled
        // layer the stored mode waits for the next enabling.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

// The flag reaches a listener only in the one-by-one mode; in the all-at-once mode the rebuild
// yields an equivalent listener.
void Layer::setSwallowsTouches(bool swallowsTouches) {
    if (swallowsTouches_ == swallowsTouches) return;
    swallowsTouches_ = swallowsTouches;
    if (touchEnabled_) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

// Defaults for subclasses to replace one at a time. onTouchBegan() answers true, the rest do
// nothing.
bool Layer::onTouchBegan(Touch*, Event*) { return true; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}
void Layer::onAcceleration(Acceleration*, Event*) {}
void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

void Layer::setKeyboardEnabled(bool enabled) {
    if (keyboardEnabled_ == enabled) return;
    keyboardEnabled_ = enabled;
    // The old listener goes whichever way the flag changes, so at most one is held.
    if (keyboardListener_ && eventDispatcher_) eventDispatcher_->removeEventListener(keyboardListener_);
    keyboardListener_ = nullptr;
    if (!enabled || !eventDispatcher_) return;
    auto* listener = EventListenerKeyboard::create();
    if (!listener) return;
    listener->onKeyPressed = [this](EventKeyboard::KeyCode k, Event* e) { onKeyPressed(k, e); };
    listener->onKeyReleased = [this](EventKeyboard::KeyCode k, Event* e) { onKeyReleased(k, e); };
    keyboardListener_ = listener;
    eventDispatcher_->addEventListenerWithSceneGraphPriority(listener, this);
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (accelerometerEnabled_ == enabled) return;
    accelerometerEnabled_ = enabled;
    // The sensor follows the flag even when there is no dispatcher to register a listener with.
    Device::setAccelerometerEnabled(enabled);
    if (accelerationListener_ && eventDispatcher_) eventDispatcher_->removeEventListener(accelerationListener_);
    accelerationListener_ = nullptr;
    if (!enabled || !eventDispatcher_) return;
    auto* listener = EventListenerAcceleration::create([this](Acceleration* a, Event* e) { onAcceleration(a, e); });
    if (!listener) return;
    accelerationListener_ = listener;
    eventDispatcher_->addEventListenerWithSceneGraphPriority(listener, this);
}

// The interval is passed on only while the accelerometer is enabled and the layer is running.
// Otherwise it is dropped, not stored, so set it after both hold.
void Layer::setAccelerometerInterval(double interval) {
    if (accelerometerEnabled_ && running_) Device::setAccelerometerInterval(static_cast<float>(interval));
}

// ---------------------------------------------------------------- LayerColor

namespace {

// The window pixels an axis-aligned quad covers, when each of its edges
// inside the viewport lies on a pixel boundary: such a quad covers exactly
// the pixels inside it, whatever the rasteriser's fill rule (an edge past
// the viewport is cut there). False for anything else (turned, skewed, cut
// by the depth range, an edge between pixels).
bool coveredPixels(const Vec3 (&corners)[4], const Mat4& projection, GLint (&rect)[4]) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        // The corners already carry the node's transform, so only the projection is left to apply.
        Vec4 clip(corners[i].x, corners[i].y, corners[i].z, 1.0f);
        projection.transformVector(&clip);
        // Writing the test as !(w > 0) also rejects a NaN w. The z limits matter because a quad
        // cut by the near or far plane no longer fills its whole rectangle.
        if (!std::isfinite(clip.x) || !std::isfinite(clip.y) || !std::isfinite(clip.z) || !(clip.w > 0.0f) ||
            clip.z < -clip.w || clip.z > clip.w)
            return false;
        // The divide by w gives -1 to 1, which is mapped to window pixels: in a viewport at 0 and
        // 800 wide, -0.5 becomes (-0.5 + 1) * 0.5 * 800 = 200.
        x[i] = float(viewport[0]) + (clip.x / clip.w + 1.0f) * 0.5f * float(viewport[2]);
        y[i] = float(viewport[1]) + (clip.y / clip.w + 1.0f) * 0.5f * float(viewport[3]);
    }
    // Corners 0 and 1 share the bottom edge, 2 and 3 the top, 0 and 2 the left.
    constexpr float kSlack = 1.0f / 64.0f;
    // A difference below 1/64 pixel counts as float rounding, not as a real offset.
    auto same = [](float a, float b) { return std::fabs(a - b) < kSlack; };
    // A quarter turn fails here too, since corners 0 and 1 then no longer share a y. A mirrored
    // quad or a half turn passes, and span() sorts its edges.
    if (!same(y[0], y[1]) || !same(y[2], y[3]) || !same(x[0], x[2]) || !same(x[1], x[3])) return false;
    // Low and high edges on one axis, clamped to the viewport's [lo, hi).
    auto span = [](float a, float b, GLint lo, GLint hi, GLint& from, GLint& to) {
        // With the viewport from 0 to 800, edges -20 and 300.004 give 0 to 300: the low one is cut
        // at the viewport and needs no boundary test, the high one is within 1/64 of 300. An edge
        // at 300.5 fails, and so does a quad wholly outside the viewport.
        const float low = std::fmin(a, b), high = std::fmax(a, b);
        auto onBoundary = [](float v) { return std::fabs(v - std::round(v)) < kSlack; };
        if (low > float(lo) && (!onBoundary(low) || low >= float(hi))) return false;
        if (high < float(hi) && (!onBoundary(high) || high <= float(lo))) return false;
        from = low > float(lo) ? GLint(std::round(low)) : lo;
        to = high < float(hi) ? GLint(std::round(high)) : hi;
        return true;
    };
    GLint x0, x1, y0, y1;
    if (!span(x[0], x[1], viewport[0], viewport[0] + viewport[2], x0, x1) ||
        !span(y[0], y[2], viewport[1], viewport[1] + viewport[3], y0, y1))
        return false;
    // Nor past a scissor box in force.
    if (glIsEnabled(GL_SCISSOR_TEST)) {
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        // clearRect() puts its own box in place of the current one, so the current one has to be
        // intersected here or the fill would spill past it. Pixels 0 to 300 with a box at 100 of
        // width 100 leave 100 to 200.
        x0 = std::max(x0, box[0]);
        y0 = std::max(y0, box[1]);
        x1 = std::min(x1, box[0] + box[2]);
        y1 = std::min(y1, box[1] + box[3]);
    }
    rect[0] = x0;
    rect[1] = y0;
    // A box that misses the quad makes the difference negative. It becomes 0, which clearRect()
    // takes as nothing to fill; glScissor would reject a negative size.
    rect[2] = std::max(0, x1 - x0);
    rect[3] = std::max(0, y1 - y0);
    return true;
}

// Fills `rect` with `color` as a clear, leaving the clear colour and the
// scissor state as they were.
void clearRect(const GLint (&rect)[4], const Color4F& color) {
    if (rect[2] == 0 || rect[3] == 0) return;
    GLfloat oldColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    // Both the switch and the box are saved, because the box keeps its value even while the test
    // is disabled.
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    GLint oldBox[4];
    glGetIntegerv(GL_SCISSOR_BOX, oldBox);
    glClearColor(color.r, color.g, color.b, color.a);
    if (!scissored) glEnable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box, and that is what confines the fill to the rectangle.
    glScissor(rect[0], rect[1], rect[2], rect[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(oldBox[0], oldBox[1], oldBox[2], oldBox[3]);
    if (!scissored) glDisable(GL_SCISSOR_TEST);
    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
}

}  // namespace

LayerColor::LayerColor() = default;
LayerColor::~LayerColor() = default;

LayerColor* LayerColor::create() {
    return createWith<LayerColor>(&LayerColor::init);
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createWith<LayerColor>([&](LayerColor* layer) {
        layer->initWithColor(color);
        return true;
    });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createWith<LayerColor>([&](LayerColor* layer) {
        layer->initWithColor(color, width, height);
        return true;
    });
}

std::string LayerColor::getDescription() const {
    return StringUtils::format("<LayerColor | Tag = %d>", tag_);
}

bool LayerColor::init() {
    const Size& win = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size& win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // This sets the window's size first; the setContentSize() call below replaces it with the
    // requested one.
    Layer::init();
    // updateColor() stores red, green and blue without multiplying them by alpha, so the blend has
    // to do that.
    blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    displayedColor_.r = realColor_.r = color.r;
    displayedColor_.g = realColor_.g = color.g;
    displayedColor_.b = realColor_.b = color.b;
    displayedOpacity_ = realOpacity_ = color.a;
    // Corner 0 keeps this origin, as setContentSize() writes only the other three.
    for (Vec2& v : squareVertices_) v = Vec2(0.0f, 0.0f);
    updateColor();
    setContentSize(Size(width, height));
    // This program applies no model-view or projection of its own to a position in the node's
    // space, which is why draw() transforms the corners beforehand.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

// The corners go bottom left, bottom right, top left, top right, the order in which a triangle
// strip covers the rectangle with 0-1-2 and 1-2-3. Size 200 x 100 gives (0, 0), (200, 0), (0,
// 100), (200, 100). coveredPixels() relies on the same order.
void LayerColor::setContentSize(const Size& size) {
    squareVertices_[1] = Vec2(size.width, 0.0f);
    squareVertices_[2] = Vec2(0.0f, size.height);
    squareVertices_[3] = Vec2(size.width, size.height);
    Layer::setContentSize(size);
}

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }
void LayerColor::changeWidth(float width) { setContentSize(Size(width, contentSize_.height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(contentSize_.width, height)); }

void LayerColor::updateColor() {
    // An opacity of 255 becomes exactly 1.0, the value fillsAsAClear() compares with.
    const Color4F c(displayedColor_.r / 255.0f, displayedColor_.g / 255.0f, displayedColor_.b / 255.0f,
                    displayedOpacity_ / 255.0f);
    for (Color4F& corner : squareColors_) corner = c;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    customCommand_.init(globalZOrder_);
    // The callback captures only this and reads the transform from the members when it runs. There
    // is one command and one saved transform per layer, so a second draw() before the callback
    // runs would replace what the first one queued.
    drawTransform_ = transform;
    drawFlags_ = flags;
    customCommand_.func = [this] { onDraw(drawTransform_, drawFlags_); };
    if (renderer) renderer->addCommand(&customCommand_);

    for (int i = 0; i < 4; ++i) {
        Vec4 p(squareVertices_[i].x, squareVertices_[i].y, positionZ_, 1.0f);
        // The position attribute has three floats and so cannot carry w; dividing here keeps the
        // point right for a transform whose w is not 1.
        transform.transformVector(&p);
        noMVPVertices_[i] = Vec3(p.x / p.w, p.y / p.w, p.z / p.w);
    }
}

void LayerColor::onDraw(const Mat4& transform, uint32_t) {
    GLProgram* program = getGLProgram();
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(transform);

    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR);
    // Client-side arrays: no vertex buffer may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, noMVPVertices_);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, squareColors_);
    GL::blendFunc(blendFunc_.src, blendFunc_.dst);
    // An opaque one-colour layer on whole pixels is filled as a clear: the
    // same pixels, and a software rasteriser fills a full-window layer (the
    // start-up's white ground, every frame) many times faster.
    GLint rect[4];
    // Read while the command runs, so the test uses the projection in force for this draw.
    const Mat4 projection = services::matrices().top(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // fillsAsAClear() goes first because it rejects a translucent layer on its alpha alone, before
    // any GL state is queried.
    if (fillsAsAClear() && coveredPixels(noMVPVertices_, projection, rect))
        clearRect(rect, squareColors_[0]);
    else
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    // Both ways of filling count as one batch of 4 vertices, so the statistics don't depend on
    // which was taken.
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    }
}

// Blending leaves a source of alpha 1 as it is under these functions; a clear
// ignores the depth and stencil tests and face culling, so they must be off.
bool LayerColor::fillsAsAClear() const {
    const Color4F& c = squareColors_[0];
    if (c.a != 1.0f) return false;
    // A gradient usually fails here, but one with equal opaque ends has four equal corners and can
    // still be cleared.
    for (const Color4F& corner : squareColors_)
        if (corner.r != c.r || corner.g != c.g || corner.b != c.b || corner.a != c.a) return false;
    // With alpha 1, GL_SRC_ALPHA equals 1 and GL_ONE_MINUS_SRC_ALPHA equals 0: a source of 0.8
    // over 0.3 gives 0.8 * 1 + 0.3 * 0 = 0.8, the same as a plain write.
    const bool srcKept = blendFunc_.src == GL_SRC_ALPHA || blendFunc_.src == GL_ONE;
    const bool dstGone = blendFunc_.dst == GL_ONE_MINUS_SRC_ALPHA || blendFunc_.dst == GL_ZERO;
    if (!srcKept || !dstGone) return false;
    // Only the built-in colour program is known to write the vertex colour.
    if (getGLProgram() != GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP))
        return false;
    return !glIsEnabled(GL_DEPTH_TEST) && !glIsEnabled(GL_STENCIL_TEST) && !glIsEnabled(GL_CULL_FACE);
}

// ---------------------------------------------------------------- LayerGradient

LayerGradient* LayerGradient::create() {
    return createWith<LayerGradient>(&LayerGradient::init);
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    // The vector points from the start colour to the end colour, so (0, -1) puts the start at the
    // top and the end at the bottom.
    return create(start, end, Vec2(0.0f, -1.0f));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    return createWith<LayerGradient>([&](LayerGradient* layer) { return layer->initWithColor(start, end, vector); });
}

std::string LayerGradient::getDescription() const {
    return StringUtils::format("<LayerGradient | Tag = %d>", tag_);
}

bool LayerGradient::init() { return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255)); }

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Vec2(0.0f, -1.0f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    // The gradient's fields are set before the base initialiser, because the colour update it runs
    // reads them.
    endColor_ = Color3B(end.r, end.g, end.b);
    endOpacity_ = end.a;
    startOpacity_ = start.a;
    alongVector_ = vector;
    compressedInterpolation_ = true;
    // The start alpha is kept apart in startOpacity_ and 255 is passed as the layer's opacity.
    // Passing start.a here would fade the end colour as well and apply to the start colour twice.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::setEndColor(const Color3B& color) {
    endColor_ = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
    startOpacity_ = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
    endOpacity_ = opacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& vector) {
    alongVector_ = vector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed) {
    compressedInterpolation_ = compressed;
    updateColor();
}

void LayerGradient::updateColor() {
    // Gives all corners the flat start colour, which stays as the result when the vector has zero
    // length. The return below also avoids dividing by that zero.
    LayerColor::updateColor();

    const float h = alongVector_.length();
    if (h == 0.0f) return;

    Vec2 u(alongVector_.x / h, alongVector_.y / h);
    if (compressedInterpolation_) {
        // Stretches the direction until |x| + |y| equals the square root of 2, so the corners
        // reach both pure colours at any angle. For (0, -1), k is 1.414 and the mix runs from 0 to
        // 1; without the stretch it would run only from about 0.146 to 0.854. An exact diagonal
        // has k = 1 and is unchanged.
        const float k = 1.4142135f / (std::fabs(u.x) + std::fabs(u.y));
        u = Vec2(u.x * k, u.y * k);
    }

    // The layer's opacity scales both ends: with 128 for the layer and 128 for the start, the
    // start's alpha is about 0.502 * 0.502 = 0.252.
    const float o = displayedOpacity_ / 255.0f;
    const Color4F S(displayedColor_.r / 255.0f, displayedColor_.g / 255.0f, displayedColor_.b / 255.0f,
                    o * startOpacity_ / 255.0f);
    const Color4F E(endColor_.r / 255.0f, endColor_.g / 255.0f, endColor_.b / 255.0f, o * endOpacity_ / 255.0f);

    constexpr float c = 1.4142135f;
    constexpr float c2 = 2.828427f;
    // The share of the start colour at each corner, in the order of squareVertices_: 1 is pure
    // start, 0 pure end. For the vector (1, -1), u is about (0.707, -0.707) and the shares are
    // 0.5, 0, 1, 0.5, so the start lies at the top left and the end at the bottom right.
    const float t[4] = {(c + u.x + u.y) / c2, (c - u.x + u.y) / c2, (c + u.x - u.y) / c2, (c - u.x - u.y) / c2};
    for (int i = 0; i < 4; ++i) {
        // Only the corners are computed; GL interpolates the colours between them across the two
        // triangles.
        squareColors_[i] = Color4F(E.r + (S.r - E.r) * t[i], E.g + (S.g - E.g) * t[i], E.b + (S.b - E.b) * t[i],
                                   E.a + (S.a - E.a) * t[i]);
    }
}

}  // namespace engine

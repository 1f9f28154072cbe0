#include "engine/2d/Layer.h"

#include <cmath>

#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerAcceleration.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/StringUtils.h"
#include "engine/math/Vec4.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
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

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!enabled) {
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
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallowsTouches) {
    if (swallowsTouches_ == swallowsTouches) return;
    swallowsTouches_ = swallowsTouches;
    if (touchEnabled_) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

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
    Device::setAccelerometerEnabled(enabled);
    if (accelerationListener_ && eventDispatcher_) eventDispatcher_->removeEventListener(accelerationListener_);
    accelerationListener_ = nullptr;
    if (!enabled || !eventDispatcher_) return;
    auto* listener = EventListenerAcceleration::create([this](Acceleration* a, Event* e) { onAcceleration(a, e); });
    if (!listener) return;
    accelerationListener_ = listener;
    eventDispatcher_->addEventListenerWithSceneGraphPriority(listener, this);
}

void Layer::setAccelerometerInterval(double interval) {
    if (accelerometerEnabled_ && running_) Device::setAccelerometerInterval(static_cast<float>(interval));
}

// ---------------------------------------------------------------- LayerColor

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
    Layer::init();
    blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    displayedColor_.r = realColor_.r = color.r;
    displayedColor_.g = realColor_.g = color.g;
    displayedColor_.b = realColor_.b = color.b;
    displayedOpacity_ = realOpacity_ = color.a;
    for (Vec2& v : squareVertices_) v = Vec2(0.0f, 0.0f);
    updateColor();
    setContentSize(Size(width, height));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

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
    const Color4F c(displayedColor_.r / 255.0f, displayedColor_.g / 255.0f, displayedColor_.b / 255.0f,
                    displayedOpacity_ / 255.0f);
    for (Color4F& corner : squareColors_) corner = c;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    customCommand_.init(globalZOrder_);
    drawTransform_ = transform;
    drawFlags_ = flags;
    customCommand_.func = [this] { onDraw(drawTransform_, drawFlags_); };
    if (renderer) renderer->addCommand(&customCommand_);

    for (int i = 0; i < 4; ++i) {
        Vec4 p(squareVertices_[i].x, squareVertices_[i].y, positionZ_, 1.0f);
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
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    }
}

// ---------------------------------------------------------------- LayerGradient

LayerGradient* LayerGradient::create() {
    return createWith<LayerGradient>(&LayerGradient::init);
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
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
    endColor_ = Color3B(end.r, end.g, end.b);
    endOpacity_ = end.a;
    startOpacity_ = start.a;
    alongVector_ = vector;
    compressedInterpolation_ = true;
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
    LayerColor::updateColor();

    const float h = alongVector_.length();
    if (h == 0.0f) return;

    Vec2 u(alongVector_.x / h, alongVector_.y / h);
    if (compressedInterpolation_) {
        const float k = 1.4142135f / (std::fabs(u.x) + std::fabs(u.y));
        u = Vec2(u.x * k, u.y * k);
    }

    const float o = displayedOpacity_ / 255.0f;
    const Color4F S(displayedColor_.r / 255.0f, displayedColor_.g / 255.0f, displayedColor_.b / 255.0f,
                    o * startOpacity_ / 255.0f);
    const Color4F E(endColor_.r / 255.0f, endColor_.g / 255.0f, endColor_.b / 255.0f, o * endOpacity_ / 255.0f);

    constexpr float c = 1.4142135f;
    constexpr float c2 = 2.828427f;
    const float t[4] = {(c + u.x + u.y) / c2, (c - u.x + u.y) / c2, (c + u.x - u.y) / c2, (c - u.x - u.y) / c2};
    for (int i = 0; i < 4; ++i) {
        squareColors_[i] = Color4F(E.r + (S.r - E.r) * t[i], E.g + (S.g - E.g) * t[i], E.b + (S.b - E.b) * t[i],
                                   E.a + (S.a - E.a) * t[i]);
    }
}

}  // namespace engine

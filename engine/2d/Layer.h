#pragma once

#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/sprites/TextureProtocol.h"
#include "engine/base/EventKeyboard.h"
#include "engine/math/Vec3.h"
#include "engine/renderer/CustomCommand.h"

namespace engine {

class Acceleration;
class Event;
class EventListener;
class EventListenerAcceleration;
class EventListenerKeyboard;
class Touch;

// A full-window node that turns touch, key and accelerometer events into
// calls of its own virtual operations. Positioned by its bottom left corner.
//
// The order of the virtual operations below continues Node's.
class Layer : public Node {
public:
    static Layer* create();

    ~Layer() override;

    std::string getDescription() const override;
    bool init() override;

    virtual bool legacyTouchBegan(Touch*, Event*) { return false; }
    virtual void legacyTouchMoved(Touch*, Event*) {}
    virtual void legacyTouchEnded(Touch*, Event*) {}
    virtual void legacyTouchCancelled(Touch*, Event*) {}
    virtual void legacyTouchesBegan(const std::vector<Touch*>&, Event*) {}
    virtual void legacyTouchesMoved(const std::vector<Touch*>&, Event*) {}
    virtual void legacyTouchesEnded(const std::vector<Touch*>&, Event*) {}
    virtual void legacyTouchesCancelled(const std::vector<Touch*>&, Event*) {}

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    // Accelerometer samples: none arrive on the desktop, which has no
    // accelerometer (see Device); the switch and the listener still work
    // for an event dispatched by hand.
    virtual void didAccelerate(Acceleration*) {}
    virtual void onAcceleration(Acceleration* acceleration, Event* event);
    virtual void registerWithTouchDispatcher() {}

    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const { return touchMode_; }
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return swallowsTouches_; }

    virtual bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeyboardEnabled() const { return keyboardEnabled_; }
    virtual void setKeyboardEnabled(bool enabled);
    virtual void keyPressed(int) {}
    virtual void keyReleased(int) {}
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);
    virtual bool isKeypadEnabled() const { return keyboardEnabled_; }
    virtual void setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

    // ---- non-virtual operations ----

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }

    // The listeners the dispatcher holds for this layer (null when off).
    EventListener* getTouchListener() const { return touchListener_; }
    EventListenerKeyboard* getKeyboardListener() const { return keyboardListener_; }
    EventListenerAcceleration* getAccelerationListener() const { return accelerationListener_; }

    // Touch modes.
    static constexpr int TOUCH_ALL_AT_ONCE = 0;
    static constexpr int TOUCH_ONE_BY_ONE = 1;

protected:
    friend struct Creator;
    Layer();

    bool touchEnabled_ = false;
    bool accelerometerEnabled_ = false;
    bool keyboardEnabled_ = false;
    EventListener* touchListener_ = nullptr;
    EventListenerKeyboard* keyboardListener_ = nullptr;
    EventListenerAcceleration* accelerationListener_ = nullptr;
    int touchMode_ = TOUCH_ALL_AT_ONCE;
    bool swallowsTouches_ = true;
};

// A layer filled with one colour, or one colour per corner.
class LayerColor : public Layer, public BlendProtocol {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    ~LayerColor() override;

    std::string getDescription() const override;
    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    bool init() override;
    void updateColor() override;

    void setBlendFunc(const BlendFunc& blendFunc) override { blendFunc_ = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }

    // ---- non-virtual operations ----

    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    void changeWidthAndHeight(float width, float height);
    void changeWidth(float width);
    void changeHeight(float height);

    // Corners in node space: bottom left, bottom right, top left, top right.
    const Vec2* getSquareVertices() const { return squareVertices_; }
    const Color4F* getSquareColors() const { return squareColors_; }
    const CustomCommand& getCustomCommand() const { return customCommand_; }

protected:
    friend struct Creator;
    LayerColor();
    void onDraw(const Mat4& transform, uint32_t flags);
    // Whether the quad may be filled as a clear of its pixels (onDraw).
    bool fillsAsAClear() const;

    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    Vec2 squareVertices_[4];
    Color4F squareColors_[4];
    CustomCommand customCommand_;
    // What the queued command draws with (kept here so that the command's
    // function captures no more than fits without allocating).
    Mat4 drawTransform_;
    uint32_t drawFlags_ = 0;
    Vec3 noMVPVertices_[4];
};

// A colour layer whose corners blend from the start colour (the node's
// colour) to the end colour along a direction.
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    std::string getDescription() const override;
    bool init() override;
    void updateColor() override;

    // ---- non-virtual operations ----

    bool initWithColor(const Color4B& start, const Color4B& end);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getStartColor() const { return realColor_; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return endColor_; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return startOpacity_; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return endOpacity_; }
    void setVector(const Vec2& vector);
    const Vec2& getVector() const { return alongVector_; }
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return compressedInterpolation_; }

protected:
    friend struct Creator;
    LayerGradient() = default;

    Color3B startColor_ = Color3B::BLACK;
    Color3B endColor_ = Color3B::BLACK;
    uint8_t startOpacity_ = 255;
    uint8_t endOpacity_ = 255;
    Vec2 alongVector_{0.0f, -1.0f};
    bool compressedInterpolation_ = true;
};

}  // namespace engine

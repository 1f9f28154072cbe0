#pragma once

#include <cstdint>
#include <string>

#include "engine/base/EventTouch.h"
#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace engine {

enum class ResolutionPolicy {
    EXACT_FIT = 0,   // both axes stretched, the design area fills the frame
    NO_BORDER = 1,   // frame filled, the design area overflows on one axis
    SHOW_ALL = 2,    // whole design area shown, bars on one axis
    FIXED_HEIGHT = 3,
    FIXED_WIDTH = 4,
    UNKNOWN = 5,
};

struct GLContextAttrs {
    int redBits = 5;
    int greenBits = 6;
    int blueBits = 5;
    int alphaBits = 0;
    int depthBits = 16;
    int stencilBits = 0;
};

// The engine's window onto the screen: frame size in pixels, the design
// resolution the game draws in and the policy between them; intake of
// touches, which it numbers into at most 15 slots and dispatches.
class GLView : public Ref {
public:
    static constexpr int MAX_TOUCHES = EventTouch::MAX_TOUCHES;

    GLView();
    ~GLView() override;

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    virtual bool windowShouldClose() { return false; }
    virtual void pollInputEvents() { pollEvents(); }
    virtual void pollEvents() {}

    virtual const Size& getFrameSize() const { return screenSize_; }
    // Also resets the design size to the frame size; scales and viewport stay.
    virtual void setFrameSize(float width, float height);
    virtual void setFrameZoomFactor(float zoomFactor) {}
    virtual float getFrameZoomFactor() const { return 1.0f; }
    virtual bool isFrameVisible() const { return true; }
    virtual bool setContentScaleFactor(float scaleFactor) { return false; }
    virtual float getContentScaleFactor() const { return 1.0f; }
    // Whether the drawable has two pixels per window unit (a desktop at
    // double scale); nothing in the engine depends on it.
    virtual bool isRetinaDisplay() const { return false; }
    virtual void* getNativeView() const { return nullptr; }

    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const Size& getDesignResolutionSize() const { return designResolutionSize_; }

    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual Rect getScissorRect() const;

    virtual void setViewName(const std::string& viewname) { viewName_ = viewname; }
    const std::string& getViewName() const { return viewName_; }

    // Positions are in pixels of the native view.
    virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);

    const Rect& getViewPortRect() const { return viewPortRect_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    ResolutionPolicy getResolutionPolicy() const { return resolutionPolicy_; }

    static void setGLContextAttrs(GLContextAttrs& glContextAttrs);
    static GLContextAttrs getGLContextAttrs();

    // Forgets every touch slot (the touches are released). For a view that
    // goes away with fingers still down.
    static void resetTouches();

protected:
    void updateDesignResolutionSize();
    void handleTouchesOfEndOrCancel(EventTouch::EventCode eventCode, int num, intptr_t ids[], float xs[],
                                    float ys[]);

    Size screenSize_;
    Size designResolutionSize_;
    Rect viewPortRect_;
    std::string viewName_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    ResolutionPolicy resolutionPolicy_ = ResolutionPolicy::UNKNOWN;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/GLView.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

// The GL view over SDL: a resizable window (or, headless, SDL's offscreen
// driver) with an OpenGL ES 2.0 context, RGBA8 colour, 24-bit depth and
// 8-bit stencil. The left mouse button is one touch; SDL finger events are
// touches of their own; escape is the back key.
class GLViewImpl : public GLView {
public:
    // A new window of the size in the platform settings (1280 x 720).
    static GLViewImpl* create(const std::string& viewName);
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect);
    // Wraps a window made elsewhere (created with SDL_WINDOW_OPENGL); the view
    // makes its GL context but does not own the window.
    static GLViewImpl* createWithEAGLView(void* sdlWindow);

    // Picks the colour and depth formats from the context attributes.
    static void convertAttrs();
    static bool isColorFormatRGBA8();
    static bool isDepthFormatDepth24Stencil8();

    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;
    bool windowShouldClose() override { return shouldClose_; }
    // What closing the window (or SDL's quit event) does: the director ends
    // unless a handler is set, which then decides (the game's exit path
    // takes the game down before it ends the director).
    void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
    // Input is pumped between ticks by the display link (as the phone
    // delivers it between display refreshes), never from inside a frame.
    void pollInputEvents() override;
    void pollEvents() override {}
    bool setContentScaleFactor(float contentScaleFactor) override;
    float getContentScaleFactor() const override;
    // True when the window's drawable is twice its size (a HiDPI desktop).
    bool isRetinaDisplay() const override { return getContentScaleFactor() == 2.0f; }
    void* getNativeView() const override { return window_; }
    // Remembers the size asked for, to apply it again when the window resizes.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) override;

    void makeContextCurrent();
    // Handles one SDL event as pollInputEvents does; for tests and embedding.
    void handleEvent(const SDL_Event& event);
    bool isIMEKeyboardOpen() const { return imeOpen_; }

    // Reads the current framebuffer as RGBA rows, bottom row first.
    bool readPixels(int x, int y, int width, int height, std::vector<uint8_t>& out) const;
    // Called with the finished frame just before it is presented.
    using FrameCapture = std::function<void(int width, int height, const std::vector<uint8_t>& rgbaBottomUp)>;
    void setFrameCapture(FrameCapture capture) { frameCapture_ = std::move(capture); }

    ~GLViewImpl() override;

protected:
    friend struct Creator;
    GLViewImpl();
    bool initWithRect(const std::string& viewName, const Rect& rect);
    bool initWithFullScreen(const std::string& viewName);
    bool initWithWindow(SDL_Window* window);
    bool createContext();
    void updateFrameSizeFromDrawable();
    void destroyNative();
    void mouseToPixels(int x, int y, float& px, float& py) const;
    void requestClose();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsWindow_ = false;
    bool videoInitialised_ = false;
    bool shouldClose_ = false;
    bool imeOpen_ = false;
    bool minimized_ = false;
    bool mouseDown_ = false;
    Size requestedDesignSize_;
    FrameCapture frameCapture_;
    std::function<void()> closeHandler_;
};

}  // namespace engine

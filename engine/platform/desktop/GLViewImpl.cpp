/*
 * Puts the engine's GL view on an SDL window with an OpenGL ES 2.0 context and turns SDL events
 * into engine input. An init method starts SDL video, obtains a window, creates the context and
 * takes the frame size from the drawable; destroyNative() undoes this and may be called again.
 * Once running, pollInputEvents() drains SDL's queue into handleEvent(), which feeds touches,
 * keys, text and application life-cycle calls. Coordinates handed to the touch handlers are
 * drawable pixels, not window units, and the mouse acts as one finger with a reserved id.
 */
#include "engine/platform/desktop/GLViewImpl.h"

#include <SDL.h>

#include <cstring>

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/IMEDispatcher.h"
#include "engine/platform/desktop/DisplayLink.h"
#include "engine/platform/desktop/PlatformSettings.h"

namespace engine {

namespace {

// Chosen by convertAttrs; the start-up values are the phone's defaults.
bool g_colorRGBA8 = false;
bool g_depth24Stencil8 = false;

// Native touch id of the mouse: outside the range SDL gives fingers in practice.
constexpr intptr_t kMouseTouchId = INTPTR_MIN;

using KeyCode = EventKeyboard::KeyCode;

// Letters, digits and function keys are mapped by offset, which needs the engine's codes to run in
// the same order as SDL's: SDLK_c becomes KEY_A + 2. The rest go through the table, and an
// unlisted key gives KEY_NONE, which handleEvent() drops.
KeyCode keyCodeFromSDL(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE: return KeyCode::KEY_ESCAPE;
        case SDLK_AC_BACK: return KeyCode::KEY_BACK;
        case SDLK_BACKSPACE: return KeyCode::KEY_BACKSPACE;
        case SDLK_TAB: return KeyCode::KEY_TAB;
        case SDLK_RETURN: return KeyCode::KEY_RETURN;
        case SDLK_KP_ENTER: return KeyCode::KEY_KP_ENTER;
        case SDLK_PAUSE: return KeyCode::KEY_PAUSE;
        case SDLK_SCROLLLOCK: return KeyCode::KEY_SCROLL_LOCK;
        case SDLK_PRINTSCREEN: return KeyCode::KEY_PRINT;
        case SDLK_CAPSLOCK: return KeyCode::KEY_CAPS_LOCK;
        case SDLK_LSHIFT: return KeyCode::KEY_LEFT_SHIFT;
        case SDLK_RSHIFT: return KeyCode::KEY_RIGHT_SHIFT;
        case SDLK_LCTRL: return KeyCode::KEY_LEFT_CTRL;
        case SDLK_RCTRL: return KeyCode::KEY_RIGHT_CTRL;
        case SDLK_LALT: return KeyCode::KEY_LEFT_ALT;
        case SDLK_RALT: return KeyCode::KEY_RIGHT_ALT;
        case SDLK_MENU: return KeyCode::KEY_MENU;
        case SDLK_INSERT: return KeyCode::KEY_INSERT;
        case SDLK_HOME: return KeyCode::KEY_HOME;
        case SDLK_PAGEUP: return KeyCode::KEY_PG_UP;
        case SDLK_DELETE: return KeyCode::KEY_DELETE;
        case SDLK_END: return KeyCode::KEY_END;
        case SDLK_PAGEDOWN: return KeyCode::KEY_PG_DOWN;
        case SDLK_LEFT: return KeyCode::KEY_LEFT_ARROW;
        case SDLK_RIGHT: return KeyCode::KEY_RIGHT_ARROW;
        case SDLK_UP: return KeyCode::KEY_UP_ARROW;
        case SDLK_DOWN: return KeyCode::KEY_DOWN_ARROW;
        case SDLK_SPACE: return KeyCode::KEY_SPACE;
        case SDLK_QUOTE: return KeyCode::KEY_APOSTROPHE;
        case SDLK_COMMA: return KeyCode::KEY_COMMA;
        case SDLK_MINUS: return KeyCode::KEY_MINUS;
        case SDLK_PERIOD: return KeyCode::KEY_PERIOD;
        case SDLK_SLASH: return KeyCode::KEY_SLASH;
        case SDLK_SEMICOLON: return KeyCode::KEY_SEMICOLON;
        case SDLK_EQUALS: return KeyCode::KEY_EQUAL;
        case SDLK_LEFTBRACKET: return KeyCode::KEY_LEFT_BRACKET;
        case SDLK_BACKSLASH: return KeyCode::KEY_BACK_SLASH;
        case SDLK_RIGHTBRACKET: return KeyCode::KEY_RIGHT_BRACKET;
        case SDLK_BACKQUOTE: return KeyCode::KEY_GRAVE;
        default: return KeyCode::KEY_NONE;
    }
}

// The event lives on the caller's stack, so a listener must not keep the pointer after the
// dispatch.
void dispatchEvent(Event& event) {
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) dispatcher->dispatchEvent(&event);
}

}  // namespace

GLViewImpl::GLViewImpl() = default;

GLViewImpl::~GLViewImpl() { destroyNative(); }

// The flags are only ever raised: attributes asking for another format leave them as they were.
// They merely report the requested format; the window attributes in initWithRect() do not depend
// on them.
void GLViewImpl::convertAttrs() {
    const GLContextAttrs attrs = getGLContextAttrs();
    if (attrs.redBits == 8 && attrs.greenBits == 8 && attrs.blueBits == 8 && attrs.alphaBits == 8) g_colorRGBA8 = true;
    if (attrs.depthBits == 24 && attrs.stencilBits == 8) g_depth24Stencil8 = true;
}

bool GLViewImpl::isColorFormatRGBA8() { return g_colorRGBA8; }

bool GLViewImpl::isDepthFormatDepth24Stencil8() { return g_depth24Stencil8; }

GLViewImpl* GLViewImpl::create(const std::string& viewName) {
    return createWith<GLViewImpl>([&](GLViewImpl* view) { return view->initWithFullScreen(viewName); });
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect) {
    return createWith<GLViewImpl>([&](GLViewImpl* view) { return view->initWithRect(viewName, rect); });
}

// The pointer must be an SDL_Window. The view borrows it, so the caller still has to destroy it.
GLViewImpl* GLViewImpl::createWithEAGLView(void* sdlWindow) {
    return createWith<GLViewImpl>([&](GLViewImpl* view) {
        return view->initWithWindow(static_cast<SDL_Window*>(sdlWindow));
    });
}

// Opens an ordinary window of the configured size; a width or height of zero or less falls back to
// the default in initWithRect().
bool GLViewImpl::initWithFullScreen(const std::string& viewName) {
    const PlatformSettings& settings = PlatformSettings::get();
    return initWithRect(viewName, Rect(0, 0, float(settings.windowWidth), float(settings.windowHeight)));
}

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect) {
    convertAttrs();

    // The offscreen driver must be chosen before video starts.
    if (PlatformSettings::get().headless && !SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL counts these starts, so each success must be matched by one quit. The flag set below
    // records that debt; if a later step fails, what was made so far stays in the members for
    // destroyNative() to release.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("GLViewImpl: cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    videoInitialised_ = true;

    const int width = rect.size.width > 0 ? int(rect.size.width) : 1280;
    const int height = rect.size.height > 0 ? int(rect.size.height) : 720;
    // The attributes must be set before the window is created, because SDL picks the window's
    // pixel format from them. The reset drops values left by earlier users.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const std::string title = viewName.empty() ? std::string("vantor2") : viewName;
    // With high DPI allowed the drawable can have more pixels than the window has units, which is
    // why sizes and mouse positions are converted elsewhere.
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        log("GLViewImpl: cannot create the window: %s", SDL_GetError());
        return false;
    }
    ownsWindow_ = true;
    setViewName(viewName);
    if (!createContext()) return false;

    updateFrameSizeFromDrawable();
    // Until the game chooses a design resolution, one design unit is one pixel. Written directly
    // so that it does not count as a requested size to reapply on resize.
    designResolutionSize_ = screenSize_;
    return true;
}

// Sets no GL attributes: the window already exists, so its creator must have made it usable for
// OpenGL. Video is still started once more, which keeps the subsystem alive for as long as this
// view needs it.
bool GLViewImpl::initWithWindow(SDL_Window* window) {
    if (!window) return false;
    convertAttrs();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    videoInitialised_ = true;
    // createContext() works on this member, so it has to be set first.
    window_ = window;
    ownsWindow_ = false;
    if (!createContext()) return false;
    updateFrameSizeFromDrawable();
    designResolutionSize_ = screenSize_;
    return true;
}

bool GLViewImpl::createContext() {
    SDL_GLContext context = SDL_GL_CreateContext(window_);
    if (!context) {
        log("GLViewImpl: cannot create an OpenGL ES 2.0 context: %s", SDL_GetError());
        return false;
    }
    context_ = context;
    // The swap interval applies to the current context, so this must come before it is set.
    SDL_GL_MakeCurrent(window_, context);
    // Pacing comes from the display link's own clock, never from vsync.
    SDL_GL_SetSwapInterval(0);
    return true;
}

// Asks for the drawable's size rather than the window's: a 1280x720 window on a display with scale
// 2 gives 2560x1440.
void GLViewImpl::updateFrameSizeFromDrawable() {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    screenSize_ = Size(float(w), float(h));
}

// Releases in reverse order: the context before its window, and SDL video last, since both depend
// on it. Every handle and flag is cleared on the way, so a call from the destructor after end()
// finds nothing left to do.
void GLViewImpl::destroyNative() {
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    // A borrowed window is only forgotten.
    if (window_ && ownsWindow_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (imeOpen_) {
        SDL_StopTextInput();
        imeOpen_ = false;
    }
    if (videoInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInitialised_ = false;
    }
}

// The loop is stopped before the context goes, so that no further tick draws without one. Called
// from inside a tick, this leaves the link to delete itself when its loop returns. The view object
// remains, but isOpenGLReady() is false from here on.
void GLViewImpl::end() {
    DisplayLink::destroyInstance();
    destroyNative();
}

bool GLViewImpl::isOpenGLReady() { return window_ != nullptr && context_ != nullptr; }

void GLViewImpl::makeContextCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

// Reads from the current context's framebuffer as RGBA, four bytes a pixel, with the bottom row
// first as OpenGL stores it. A 1280x720 read fills 3,686,400 bytes. Whatever the buffer held
// before is replaced.
bool GLViewImpl::readPixels(int x, int y, int width, int height, std::vector<uint8_t>& out) const {
    if (!context_ || width <= 0 || height <= 0) return false;
    out.assign(size_t(width) * size_t(height) * 4, 0);
    // Rows must follow each other without padding, since the buffer is sized for exactly that.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return glGetError() == GL_NO_ERROR;
}

void GLViewImpl::swapBuffers() {
    if (!window_) return;
    // The capture has to come before the swap, after which the back buffer's contents are
    // undefined. It reads the whole frame, so it costs time in each frame while a handler is set.
    if (frameCapture_) {
        const int w = int(screenSize_.width);
        const int h = int(screenSize_.height);
        std::vector<uint8_t> pixels;
        if (readPixels(0, 0, w, h, pixels)) frameCapture_(w, h, pixels);
    }
    SDL_GL_SwapWindow(window_);
}

void GLViewImpl::setIMEKeyboardState(bool open) {
    if (open == imeOpen_) return;
    // Set before the delegates are told, so that a delegate asking for the same state again
    // returns at once instead of starting a second round.
    imeOpen_ = open;
    // There is no on-screen keyboard here; delegates still hear it come and go.
    IMEKeyboardNotificationInfo info;
    IMEDispatcher* ime = IMEDispatcher::sharedDispatcher();
    if (open) {
        SDL_StartTextInput();
        ime->dispatchKeyboardWillShow(info);
        ime->dispatchKeyboardDidShow(info);
    } else {
        SDL_StopTextInput();
        ime->dispatchKeyboardWillHide(info);
        ime->dispatchKeyboardDidHide(info);
    }
}

bool GLViewImpl::setContentScaleFactor(float contentScaleFactor) {
    scaleX_ = scaleY_ = contentScaleFactor;
    updateFrameSizeFromDrawable();
    return true;
}

// Measured from the window instead of returning the value last set: 2560 drawable pixels over 1280
// units give 2. Without a window, or with one of zero width, the answer is 1.
float GLViewImpl::getContentScaleFactor() const {
    if (!window_) return 1.0f;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return ww > 0 ? float(dw) / float(ww) : 1.0f;
}

// Scales by drawable size over window size: x = 100 in a window 1280 wide with 2560 pixels becomes
// 200. A zero window size would divide by zero, so the position then passes unscaled.
void GLViewImpl::mouseToPixels(int x, int y, float& px, float& py) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    px = ww > 0 ? float(x) * screenSize_.width / float(ww) : float(x);
    py = wh > 0 ? float(y) * screenSize_.height / float(wh) : float(y);
}

// Empties the whole queue on each call, so input does not lag behind when several events arrive
// within one refresh.
void GLViewImpl::pollInputEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

// Closing the last window makes SDL send both a window close and a quit event; the flag lets only
// the first through. It is raised before the handler runs, so a handler that calls back here does
// nothing more. A handler replaces the director's normal end.
void GLViewImpl::requestClose() {
    if (shouldClose_) return;
    shouldClose_ = true;
    if (closeHandler_) closeHandler_();
    else Director::getInstance()->end();
}

void GLViewImpl::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            requestClose();
            break;

        case SDL_WINDOWEVENT: {
            // Events of other windows in the process are not ours to act on.
            if (window_ && event.window.windowID != SDL_GetWindowID(window_)) break;
            Application* app = Application::getInstance();
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    requestClose();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The flag keeps background and foreground calls in pairs. Maximising a window
                    // that was never minimised also reaches the branch below, and must not report
                    // a return to the foreground.
                    if (!minimized_) {
                        minimized_ = true;
                        if (app) app->applicationDidEnterBackground();
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (minimized_) {
                        minimized_ = false;
                        if (app) app->applicationWillEnterForeground();
                    }
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    const Size old = screenSize_;
                    updateFrameSizeFromDrawable();
                    // Compared in pixels, so an event that leaves the drawable as it was causes no
                    // work.
                    if (screenSize_ != old) {
                        // The game's own request is applied again so that the scaling fits the new
                        // frame, through the base class because the request is already recorded.
                        // The application hears of the new size only after that.
                        if (requestedDesignSize_.width > 0 && requestedDesignSize_.height > 0)
                            GLView::setDesignResolutionSize(requestedDesignSize_.width, requestedDesignSize_.height,
                                                            resolutionPolicy_);
                        if (app) app->applicationScreenSizeChanged(int(screenSize_.width), int(screenSize_.height));
                    }
                    break;
                }
                default:
                    break;
            }
            break;
        }

        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes up from fingers: the fingers count.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            {
                intptr_t id = kMouseTouchId;
                float x, y;
                mouseToPixels(event.button.x, event.button.y, x, y);
                // Marks the drag as begun: motion and release count only while this is set, so
                // hovering makes no touches and a release without a press we saw ends none.
                mouseDown_ = true;
                handleTouchesBegin(1, &id, &x, &y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            {
                intptr_t id = kMouseTouchId;
                float x, y;
                mouseToPixels(event.motion.x, event.motion.y, x, y);
                handleTouchesMove(1, &id, &x, &y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            {
                intptr_t id = kMouseTouchId;
                float x, y;
                mouseToPixels(event.button.x, event.button.y, x, y);
                mouseDown_ = false;
                handleTouchesEnd(1, &id, &x, &y);
            }
            break;

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            intptr_t id = static_cast<intptr_t>(event.tfinger.fingerId);
            // Moves a finger off the id reserved for the mouse, so the two cannot be mixed up.
            if (id == kMouseTouchId) id += 1;
            // SDL gives finger positions as fractions of the window: 0.5 on a frame 1280 pixels
            // wide is 640.
            float x = event.tfinger.x * screenSize_.width;
            float y = event.tfinger.y * screenSize_.height;
            if (event.type == SDL_FINGERDOWN)
                handleTouchesBegin(1, &id, &x, &y);
            else if (event.type == SDL_FINGERMOTION)
                handleTouchesMove(1, &id, &x, &y);
            else
                handleTouchesEnd(1, &id, &x, &y);
            break;
        }

        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool pressed = event.type == SDL_KEYDOWN;
            const SDL_Keycode key = event.key.keysym.sym;
            // Backspace and Return produce no text input event, so they are passed on from the key
            // press. This comes before the repeat check, so holding Backspace keeps deleting. The
            // key still goes on to the keyboard listeners below.
            if (imeOpen_ && pressed) {
                if (key == SDLK_BACKSPACE) IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
                if (key == SDLK_RETURN || key == SDLK_KP_ENTER) IMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
            }
            // Listeners get one press and one release for a held key, without the system's
            // repeats.
            if (event.key.repeat) break;
            const KeyCode code = keyCodeFromSDL(key);
            if (code == KeyCode::KEY_NONE) break;
            EventKeyboard keyEvent(code, pressed);
            dispatchEvent(keyEvent);
            break;
        }

        case SDL_TEXTINPUT:
            // The text is UTF-8 and the length is in bytes: one accented letter may count as two.
            if (imeOpen_)
                IMEDispatcher::sharedDispatcher()->dispatchInsertText(event.text.text, std::strlen(event.text.text));
            break;

        default:
            break;
    }
}

void GLViewImpl::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    // Remembers the request for the resize handling in handleEvent(). A size with a zero side is
    // not recorded, so an earlier request stays in force there, though the base class still
    // receives the call.
    if (width != 0.0f && height != 0.0f) requestedDesignSize_ = Size(width, height);
    GLView::setDesignResolutionSize(width, height, resolutionPolicy);
}

}  // namespace engine

/*
 * Drives the desktop GL view with direct GL calls and hand-made SDL events, then checks pixels, a
 * captured frame, touch and key callbacks, text input and the application's background hooks.
 * Events go straight into handleEvent, so their order in a test is the order in which the view
 * sees them. The fixture enables the shared event dispatcher for the test and afterwards removes
 * the listeners and restores its state. Listeners record what they receive in local vectors, which
 * the tests compare with the full expected sequence.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/Application.h"
#include "engine/platform/IMEDispatcher.h"
#include "engine/platform/Touch.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "tests/support/GLTest.h"
#include "tests/support/Pixels.h"

using namespace engine;
using testsupport::readPixel;
using testsupport::RGBA;

namespace {

// Touch state is reset through a static call both before and after a test, so a touch left open by
// one test cannot take an id in the next.
class GLViewImplTest : public testsupport::GLTest {
protected:
    void SetUp() override {
        GLView::resetTouches();
        dispatcher_ = Director::getInstance()->getEventDispatcher();
        ASSERT_NE(dispatcher_, nullptr);
        wasEnabled_ = dispatcher_->isEnabled();
        dispatcher_->setEnabled(true);
    }
    void TearDown() override {
        // The callbacks hold references to locals of the finished test body, so they must be gone
        // before another event is dispatched.
        for (EventListener* l : listeners_) dispatcher_->removeEventListener(l);
        // TearDown also runs when the assertion in SetUp fails. The dispatcher is null then, and
        // listeners_ is empty, so the loop above does not touch it.
        if (dispatcher_) dispatcher_->setEnabled(wasEnabled_);
        GLView::resetTouches();
    }
    // Registers and remembers in one step; a listener added to the dispatcher directly would not
    // be removed by TearDown.
    void listen(EventListener* l) {
        dispatcher_->addEventListenerWithFixedPriority(l, 1);
        listeners_.push_back(l);
    }

    // The which argument names the source device. Passing SDL_TOUCH_MOUSEID marks the event as one
    // SDL made from a finger.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }

    EventDispatcher* dispatcher_ = nullptr;
    bool wasEnabled_ = false;
    std::vector<EventListener*> listeners_;
};

TEST_F(GLViewImplTest, IsAnES2ContextWithTheRequestedBuffers) {
    EXPECT_TRUE(view_->isOpenGLReady());
    EXPECT_EQ(view_->getFrameSize(), Size(1280, 720));
    // Frame and design size are equal, so one design unit is one pixel in the tests that follow.
    EXPECT_EQ(view_->getDesignResolutionSize(), Size(1280, 720));
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(version.rfind("OpenGL ES", 0), 0u) << version;
    GLint bits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &bits);
    EXPECT_EQ(bits, 8);
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    EXPECT_EQ(bits, 24);
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    EXPECT_EQ(bits, 8);
}

TEST_F(GLViewImplTest, ClearsToAColourAndReadsItBack) {
    glViewport(0, 0, 1280, 720);
    // A scissor left on would limit the clear to part of the frame, and the far corner would keep
    // its old colour.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Each channel is the clear value times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
    EXPECT_EQ(readPixel(5, 5), (RGBA{51, 102, 153, 255}));
    EXPECT_EQ(readPixel(1279, 719), (RGBA{51, 102, 153, 255}));

    // A scissored clear in design units lands where the viewport puts it.
    view_->setScissorInPoints(10, 20, 30, 40);
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view_->isScissorEnabled());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const Rect scissor = view_->getScissorRect();
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(scissor, Rect(10, 20, 30, 40));
    EXPECT_EQ(readPixel(10, 20), (RGBA{255, 0, 0, 255}));
    // The box starts at 10, 20 and is 30 wide and 40 high, so it covers x 10 to 39 and y 20 to 59.
    // This is its last pixel, and 40, 60 lies just outside.
    EXPECT_EQ(readPixel(39, 59), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(40, 60), (RGBA{51, 102, 153, 255}));
}

TEST_F(GLViewImplTest, SwapHandsTheFinishedFrameToTheCapture) {
    glViewport(0, 0, 1280, 720);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    int width = 0, height = 0;
    std::vector<uint8_t> frame;
    view_->setFrameCapture([&](int w, int h, const std::vector<uint8_t>& px) {
        width = w;
        height = h;
        frame = px;
    });
    view_->swapBuffers();
    // The capture refers to locals of this test and must not outlive them.
    view_->setFrameCapture(nullptr);
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);
    ASSERT_EQ(frame.size(), 1280u * 720u * 4u);
    // Pixels are four bytes in the order red, green, blue, alpha, so index 1 is the green of the
    // first pixel and index 0 its red.
    EXPECT_EQ(frame[1], 255);
    EXPECT_EQ(frame[0], 0);
}

TEST_F(GLViewImplTest, LeftMouseIsOneTouchAndMouseMadeFromFingersIsIgnored) {
    std::vector<std::string> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back("began " + std::to_string(t->getId()) + " " + std::to_string(int(t->getLocationInView().x)));
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back("moved " + std::to_string(int(t->getLocationInView().x))); };
    l->onTouchEnded = [&](Touch* t, Event*) { seen.push_back("ended " + std::to_string(t->getId())); };
    listen(l);

    view_->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_TOUCH_MOUSEID));  // synthesised: ignored
    view_->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 140;
    motion.motion.y = 50;
    view_->handleEvent(motion);
    view_->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 140, 50));

    SDL_Event finger{};
    // Finger positions are fractions of the window: 0.5 of 1280 gives x 640. SDL's finger id 77 is
    // not passed on; the touch gets id 0, which is free again because the mouse touch has ended.
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    view_->handleEvent(finger);
    finger.type = SDL_FINGERUP;
    view_->handleEvent(finger);

    EXPECT_EQ(seen, (std::vector<std::string>{"began 0 100", "moved 140", "ended 0", "began 0 640", "ended 0"}));
}

TEST_F(GLViewImplTest, KeysReachKeyboardListenersWithEscapeAsBack) {
    std::vector<int> pressed, released;
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) { pressed.push_back(int(code)); };
    l->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) { released.push_back(int(code)); };
    listen(l);

    view_->handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE));
    view_->handleEvent(key(SDL_KEYUP, SDLK_ESCAPE));
    view_->handleEvent(key(SDL_KEYDOWN, SDLK_a));
    view_->handleEvent(key(SDL_KEYDOWN, SDLK_RETURN));
    // Auto-repeat is dropped: four key-down events go in, but only three codes are expected.
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_a);
    repeat.key.repeat = 1;
    view_->handleEvent(repeat);
    EXPECT_EQ(pressed, (std::vector<int>{int(EventKeyboard::KeyCode::KEY_BACK), 121, 10}));
    EXPECT_EQ(released, std::vector<int>{6});
}

// Records what the input system delivers. deleteBackward removes one byte, which is a whole
// character only for ASCII text, so the test sends its backspace before the two-byte letter.
class Entry : public IMEDelegate {
public:
    std::string text;

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* t, size_t len) override { text.append(t, len); }
    void deleteBackward() override {
        if (!text.empty()) text.pop_back();
    }
};

TEST_F(GLViewImplTest, TextInputReachesTheAttachedDelegateOnlyWhileTheKeyboardIsOpen) {
    Entry entry;
    ASSERT_TRUE(entry.attachWithIME());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "ab", sizeof(text.text.text));

    // The delegate is already attached here, so the closed keyboard alone must hold the text back.
    view_->handleEvent(text);  // keyboard closed
    EXPECT_EQ(entry.text, "");

    view_->setIMEKeyboardState(true);
    view_->handleEvent(text);
    // Takes the b off "ab", leaving the a that the next text is appended to.
    view_->handleEvent(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    SDL_strlcpy(text.text.text, "\xc3\xa9", sizeof(text.text.text));  // é, two bytes
    view_->handleEvent(text);
    view_->setIMEKeyboardState(false);
    EXPECT_EQ(entry.text, "a\xc3\xa9");
    // The entry is a local object, so it detaches before it is destroyed.
    entry.detachWithIME();
}

}  // namespace

namespace {

class LifecycleApp : public engine::Application {
public:
    std::vector<std::string> log;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { log.push_back("background"); }
    void applicationWillEnterForeground() override { log.push_back("foreground"); }
};

TEST_F(GLViewImplTest, MinimiseAndRestoreAreTheBackgroundAndForegroundHooks) {
    // The app is not handed to the view; constructing it is all the test does to have its hooks
    // called.
    LifecycleApp app;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // SDL window events name their window by id, so the event carries the id of the view's own
    // window.
    e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(view_->getNativeView()));
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    view_->handleEvent(e);  // not minimised: nothing
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    view_->handleEvent(e);
    view_->handleEvent(e);  // already in the background
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    view_->handleEvent(e);
    // Four events leave two entries: a restore without an earlier minimise and a second minimise
    // in a row add nothing.
    EXPECT_EQ(app.log, (std::vector<std::string>{"background", "foreground"}));
}

}  // namespace

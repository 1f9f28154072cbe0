/*
 * Checks that F7, once the debug keys are installed on a view, brings seven touches down in one
 * event and lifts them again. Synthetic SDL key events go straight into the view's handler, and
 * the resulting touches come back through the director's dispatcher to a listener that records the
 * finger count of each event and where the fingers landed.
 */
#include "engine/platform/desktop/DebugTouches.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/Touch.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "tests/support/SceneTest.h"

namespace {

class DebugTouchesTest : public testsupport::SceneTest {
protected:
    DebugTouchesTest() {
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
            began.push_back(static_cast<int>(touches.size()));
            for (engine::Touch* t : touches) points.push_back(t->getLocation());
        };
        listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
            ended.push_back(static_cast<int>(touches.size()));
        };
        director_->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 5);
    }

    // Sends a press and then its release, so each call is one complete keystroke.
    void key(SDL_Keycode sym) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = sym;
            view_->handleEvent(e);
        }
    }

    std::vector<int> began, ended;
    std::vector<engine::Vec2> points;
};

// F7 is seven fingers touching down in one event, across the middle of the
// view, then lifted; other keys, and F7 without the debug keys, touch nothing.
TEST_F(DebugTouchesTest, F7PutsSevenFingersDownInOneEvent) {
    key(SDLK_F7);
    EXPECT_TRUE(began.empty()) << "not installed";

    engine::EventListenerKeyboard* keys = engine::DebugTouches::install(view_);
    key(SDLK_F6);
    key(SDLK_ESCAPE);
    EXPECT_TRUE(began.empty());
    key(SDLK_F7);
    // A single entry of 7 means one event with seven touches; seven separate events would give
    // seven entries of 1.
    EXPECT_EQ(began, (std::vector<int>{7}));
    EXPECT_EQ(ended, (std::vector<int>{7}));
    ASSERT_EQ(points.size(), 7u);
    for (size_t i = 0; i < points.size(); ++i) {
        // Seven fingers split the width into eight equal parts: x runs 160, 320 and so on to 1120,
        // at half of the 720 height.
        EXPECT_FLOAT_EQ(points[i].x, 1280.0f * float(i + 1) / 8) << i;
        EXPECT_FLOAT_EQ(points[i].y, 360.0f) << i;
    }
    key(SDLK_F7);
    EXPECT_EQ(began, (std::vector<int>{7, 7})) << "the fingers were lifted, so they can come down again";
    director_->getEventDispatcher()->removeEventListener(keys);
}

}  // namespace

#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "tests/support/SceneTest.h"
#include "tools/datafmt/UIFormFormats.h"

namespace engine {
class Node;
}

namespace tw {
class AniPlayerUINode;
class TWUIManageLayer;
}

namespace tw::uitest {

// What every screen test stands on: the headless GL view and a running
// scene on a fixed clock, the game's side of the UI linked to fakes the
// test controls (script pause, box layer, the screen-stack pointer, sounds,
// the delayed callback), forms held in memory, and input delivered through
// the real view and the engine's dispatcher.
class UITest : public testsupport::SceneTest {
protected:
    UITest();
    ~UITest() override;

    // One frame of the game's pacer (0.025 s): timers, posted functions,
    // drawing.
    static constexpr double kTick = 0.025;
    void frames(int n = 1) { clock_.step(n, kTick); }

    // Touches at design points (origin bottom left), through the view.
    static void touchDown(engine::Vec2 p, intptr_t id = 1);
    static void touchMove(engine::Vec2 p, intptr_t id = 1);
    static void touchUp(engine::Vec2 p, intptr_t id = 1);
    static void touchCancel(engine::Vec2 p, intptr_t id = 1);
    // Several touches in one event.
    static void touchesDown(const std::vector<std::pair<intptr_t, engine::Vec2>>& touches);
    static void tap(engine::Vec2 p, intptr_t id = 1) {
        touchDown(p, id);
        touchUp(p, id);
    }
    // A key released (pressed first) as SDL reports it to the view:
    // SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_RETURN...
    void key(int sdlKey);

    // The forms the UI resource data holds for this test (none after it).
    static void useForms(const datafmt::UIFormFile& file);
    // Ends (or restarts) the current play of a widget's animation player,
    // as if its last frame had been shown: what looping check boxes and
    // other busy widgets wait for.
    static void setFinished(tw::AniPlayerUINode* node, bool finished = true);

    // The fakes.
    bool scriptPaused_ = false;
    engine::RefPtr<engine::Node> boxLayer_;
    tw::TWUIManageLayer* stack_ = nullptr;  // the game manager's pointer
    std::vector<int> sounds_;
    int delayedCallbackClears_ = 0;
    int skipLayerClears_ = 0;
};

}  // namespace tw::uitest

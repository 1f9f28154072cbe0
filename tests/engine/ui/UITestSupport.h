#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/Widget.h"
#include "tests/support/SceneTest.h"

namespace engine {
namespace ui {
class Scale9Sprite;
}
}  // namespace engine

namespace uitest {

using Log = std::vector<std::string>;

// A button as the game makes them: a widget with a nine-slice face whose
// colour follows the press state. It logs its press-state hooks as
// "name:normal", "name:pressed", "name:disabled" and its touch callback as
// "name:began", "name:moved", "name:ended", "name:cancelled".
class TestButton : public engine::ui::Widget {
public:
    static TestButton* create(Log* log, std::string name, engine::Size size, const std::string& frameName = "");

    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void adaptRenderers() override;

    ~TestButton() override { ++destroyed; }

    engine::ui::Scale9Sprite* face() const { return face_; }
    static inline int destroyed = 0;
    static const engine::Color3B kNormal;
    static const engine::Color3B kPressed;

private:
    friend struct engine::Creator;
    TestButton(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    bool initButton(engine::Size size, const std::string& frameName);
    void note(const char* what);

    Log* log_;
    std::string name_;
    engine::ui::Scale9Sprite* face_ = nullptr;
};

// Points from touches pass through the projection: equal within 0.01.
::testing::AssertionResult samePoint(engine::Vec2 got, engine::Vec2 want);

// An image of cols x rows cells, each cell x cell pixels of its own colour
// (row-major from the top-left cell).
std::vector<uint8_t> gridPixels(int cell, int cols, int rows, const std::vector<engine::Color4B>& colors);
engine::RefPtr<engine::Texture2D> pixelTexture(int w, int h, const std::vector<uint8_t>& rgba);

// The nine colours of the 3 x 3 grid image, top-left first.
const std::vector<engine::Color4B>& nineColors();

// Registers a sprite frame of the whole texture under `name` in the frame
// cache (the fixture's director purges the cache when it ends).
void addFrame(const std::string& name, engine::Texture2D* texture);

// Scenes on the headless screen with touches through the GL view and the
// dispatcher. Points are world points (origin bottom left); the view gets
// them the way the platform delivers them (origin top left).
class UITest : public testsupport::SceneTest {
protected:
    UITest();

    void down(engine::Vec2 p, intptr_t id = 1);
    void move(engine::Vec2 p, intptr_t id = 1);
    void up(engine::Vec2 p, intptr_t id = 1);
    void cancel(engine::Vec2 p, intptr_t id = 1);
    // A press at `from`, `moves` equal moves to `to` with `framesPerMove`
    // frames stepped after each, and a release at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to, int moves, int framesPerMove = 1);
    // Draws the director's running scene into the back buffer.
    void renderRunning(engine::Color4F clear = engine::Color4F(0, 0, 0, 1));

    // A texture kept for the test, from raw pixels.
    engine::Texture2D* keep(engine::RefPtr<engine::Texture2D> texture);

    Log log_;

private:
    std::vector<engine::RefPtr<engine::Texture2D>> kept_;
};

}  // namespace uitest

#pragma once

#include <cstdint>
#include <functional>

#include "engine/math/Geometry.h"
#include "game/Component/UI/TWUILayer.h"

namespace tw {

// An invisible touch gate over the game scene: touches get through only
// inside one rectangle, and a tap there runs the callback. The tutorial
// steps and story texts use it over a highlighted control; with a
// full-screen rectangle and no callback it blocks all input. It draws
// nothing of its own.
class TeachLayer : public TWUILayer {
public:
    // Modal: the callback runs as soon as a touch begins inside the
    // rectangle and the touch goes no further; not modal: the touch is
    // taken (and, with swallowing off, still offered below) and the
    // callback runs when it ends, at most once every 6 frames.
    static TeachLayer* create(bool modal);

    void update(float delta) override;
    // Draws its children without the screens' drawing tick: the frame
    // count is the scheduler's alone, so the tap debounce is 6 real frames.
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using TWUILayer::visit;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void setSwallowTouches(bool swallow);

    // World coordinates; the zero rectangle switches the gate off.
    engine::Rect touchRect_;
    std::function<void()> callback_;

    bool isModal() const { return modal_; }
    int32_t getFrameCount() const { return frameCount_; }

protected:
    friend struct engine::Creator;
    explicit TeachLayer(bool modal);

private:
    bool modal_;
    int32_t frameCount_ = 0;
    int32_t lastTapFrame_ = 0;
};

}  // namespace tw

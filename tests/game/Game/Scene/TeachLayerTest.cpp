/*
 * Lays a TeachLayer over a probe layer, taps the screen, and compares how often the gate's
 * callback ran and how many touches reached the probe. The fixture adds the probe at z 0 and each
 * gate at z 5, so the gate is offered a touch first and the probe counts what it lets through.
 * Tests run frames before tapping because a non-modal gate counts its updates.
 */
#include <gtest/gtest.h>

#include "engine/2d/Scene.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Game/Scene/TeachLayer.h"
#include "tests/game/Component/UI/UITestKit.h"

namespace tw::uitest {
namespace {

using engine::Vec2;

// A screen under the gate that counts the touches it is offered.
class Probe : public TWUILayer {
public:
    static Probe* create() { return engine::createWith<Probe>(&Probe::init); }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
    int began = 0;

protected:
    friend struct engine::Creator;
    Probe() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}
};

class TeachLayerTest : public UITest {
protected:
    TeachLayerTest() {
        probe_ = Probe::create();
        scene_->addChild(probe_, 0);
    }
    TeachLayer* gate(bool modal, engine::Rect rect, bool withCallback) {
        TeachLayer* layer = TeachLayer::create(modal);
        layer->touchRect_ = rect;
        if (withCallback) layer->callback_ = [this] { ++calls_; };
        scene_->addChild(layer, 5);
        return layer;
    }
    Probe* probe_ = nullptr;
    int calls_ = 0;
};

// Modal and not, inside and outside the rectangle, with and without a
// callback: what runs and what the screen below is offered. The non-modal
// gate has been updated more than 5 times before its tap.
TEST_F(TeachLayerTest, WhatTheGateLetsThrough) {
    struct Case {
        const char* name;
        bool modal;
        bool setRect;
        Vec2 at;
        bool callback;
        int calls, below;
    } cases[] = {
        {"no rectangle: the gate takes no part", true, false, {300, 300}, true, 0, 1},
        {"modal, inside: the callback, nothing below", true, true, {150, 150}, true, 1, 0},
        {"modal, inside, no callback: blocks", true, true, {150, 150}, false, 0, 0},
        {"modal, outside: blocks", true, true, {600, 600}, true, 0, 0},
        {"not modal, inside: taken and passed on, callback at the end", false, true, {150, 150}, true, 1, 1},
        {"not modal, outside: blocks", false, true, {600, 600}, true, 0, 0},
    };
    for (const Case& c : cases) {
        // The rectangle covers 100 to 200 on both axes, so {150, 150} is inside and {600, 600}
        // outside.
        TeachLayer* layer = gate(c.modal, c.setRect ? engine::Rect(100, 100, 100, 100) : engine::Rect::ZERO, c.callback);
        frames(7);
        probe_->began = calls_ = 0;
        tap(c.at);
        EXPECT_EQ(calls_, c.calls) << c.name;
        EXPECT_EQ(probe_->began, c.below) << c.name;
        EXPECT_EQ(layer->getTag(), 26);
        // Otherwise this gate would still stand over the probe and take part in the next case's
        // tap.
        layer->removeFromParent();
    }
}

// The count passes 5 at 3 + 3 = 6 updates, and the callback that then runs starts it afresh. The
// refused taps, at once and after 5 frames, do not restart it: one more frame is enough for the
// second call.
TEST_F(TeachLayerTest, ANonModalGateRunsItsCallbackAtMostOnceEverySixFrames) {
    gate(false, engine::Rect(100, 100, 100, 100), true);
    frames(3);
    tap({150, 150});
    EXPECT_EQ(calls_, 0) << "updated only 3 times";
    frames(3);
    tap({150, 150});
    EXPECT_EQ(calls_, 1);
    tap({150, 150});
    frames(5);
    tap({150, 150});
    EXPECT_EQ(calls_, 1) << "5 frames after the last";
    frames(1);
    tap({150, 150});
    EXPECT_EQ(calls_, 2);
}

}  // namespace
}  // namespace tw::uitest

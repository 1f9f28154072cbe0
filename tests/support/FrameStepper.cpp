/*
 * Runs the director's main loop on a clock the test moves by hand, so frame timing is the same on
 * every run.
 */
#include "tests/support/FrameStepper.h"

#include <gtest/gtest.h>

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"

namespace testsupport {

FrameStepper::FrameStepper(double start) : now_(start) {
    // The lambda captures this, so the object must stay at one address until the destructor
    // removes the time source.
    engine::Director::setTimeSource([this] { return now_; });
}

engine::Director* FrameStepper::director() { return engine::Director::getInstance(); }

FrameStepper::~FrameStepper() {
    // Whichever director is current now: a test may have ended one already.
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(nullptr);
    director->end();
    director->mainLoop();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // The fixed clock goes last, so the closing main-loop pass above still runs on it.
    engine::Director::setTimeSource(nullptr);
}

void FrameStepper::step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the pass: from 1000.0, two steps of 0.5 run passes at 1000.5 and
        // 1001.0.
        now_ += dt;
        engine::Director::getInstance()->mainLoop();
    }
}

void FrameStepper::runScene(engine::Scene* scene) {
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    step(2);
    EXPECT_EQ(director->getRunningScene(), scene) << "the scene did not start";
}

}  // namespace testsupport

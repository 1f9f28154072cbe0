#pragma once

namespace engine {
class Director;
class Scene;
}  // namespace engine

namespace testsupport {

// The director on a fixed clock for the life of this object. Each step moves
// the clock by one frame and runs one main-loop pass: the scheduler's update
// (posted functions drain at its end) and the draw. A pass the director
// skips for a zero delta (the first after a start or resume) still counts
// as a step. When this goes, the director is ended and purged (a later
// getInstance makes a new one; a shared GL view is taken back first, not
// ended) and the real clock is back.
class FrameStepper {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit FrameStepper(double start = 1000.0);
    ~FrameStepper();
    FrameStepper(const FrameStepper&) = delete;
    FrameStepper& operator=(const FrameStepper&) = delete;

    // The current director (a test may end one; the next is made on use).
    static engine::Director* director();
    double now() const { return now_; }

    // `frames` main-loop passes, each `dt` seconds after the one before.
    void step(int frames = 1, double dt = kFrame);
    // Moves the clock without a pass.
    void advance(double seconds) { now_ += seconds; }
    // Runs (or replaces the running scene with) `scene` and steps until it
    // is the running scene and has entered: two passes.
    void runScene(engine::Scene* scene);

private:
    double now_;
};

}  // namespace testsupport

#pragma once

#include <functional>
#include <vector>

#include "engine/base/Create.h"
#include "engine/math/Vec2.h"
#include "game/Component/UI/TWUILayer.h"

namespace engine {
class Sprite;
}

namespace tw {

// The virtual thumb stick of the fight HUD and the hub: a background and a
// knob that follows the finger within a radius, on the left half of the
// screen. Its owner reads the angle and distance ratio from the callbacks.
// It takes touches only while its parent screen has the focus and is
// visible; losing either (or a cancelled touch) releases the stick.
class UIJoyStick : public TWUILayer {
public:
    static UIJoyStick* create(const engine::Vec2& position, engine::Sprite* knob, engine::Sprite* back, bool follow,
                              bool multiTouch, float radius);

    bool initStick(const engine::Vec2& position, engine::Sprite* knob, engine::Sprite* back, bool follow,
                   bool multiTouch, float radius);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    void setMoveCallback(const std::function<void()>& callback) { moveCallback_ = callback; }
    void setReleaseCallback(const std::function<void()>& callback) { releaseCallback_ = callback; }
    void setPressCallback(const std::function<void()>& callback) { pressCallback_ = callback; }

    // Degrees from the centre to the target: 0 up, 90 right, -90 left,
    // about +-180.09 down (the divisor is 3.14).
    float getAngle() const;
    // Distance from the centre to the target over the radius (0 to 1).
    float getDistanceRatio() const;
    void setJoyStickFollow(bool follow);

    // Every 0.05 s: on while the parent screen has the focus and shows.
    void checkParentState(float delta);
    void enableTouch();
    // Every 0.05 s while on: eases the knob, counts ticks, runs the move
    // callback while held.
    void tick(float delta);

    const engine::Vec2& getCentre() const { return centre_; }
    const engine::Vec2& getTarget() const { return target_; }
    engine::Sprite* getKnob() const { return knob_; }
    engine::Sprite* getBack() const { return back_; }
    int getTickCount() const { return tickCount_; }
    int getHoldTicks() const { return holdTicks_; }
    bool isTouching() const { return touching_; }
    bool isStickEnabled() const { return enabled_; }
    int getTouchId() const { return touchId_; }
    // A callback may end the hold (the owner's move logic does).
    void setTouching(bool touching) { touching_ = touching; }

protected:
    friend struct engine::Creator;
    explicit UIJoyStick(engine::Touch::DispatchMode mode);

private:
    // Target back to the centre, resting look, touching_ off, then the
    // release callback: at once, or posted to the next scheduler update.
    void releaseStick(float lookSeconds, bool postCallback);
    void restingLook(float seconds);
    // A touch takes the stick at q (the stick moves under it in follow mode).
    void hold(const engine::Vec2& q);
    engine::Vec2 clampToRim(const engine::Vec2& q) const;

    int32_t idleTouchId_ = -1;
    engine::Vec2 home_;
    engine::Vec2 centre_;
    engine::Vec2 target_;
    engine::Sprite* knob_ = nullptr;  // children of the stick
    engine::Sprite* back_ = nullptr;
    int32_t tickCount_ = 0;
    int32_t holdTicks_ = 0;
    int32_t lastTapTick_ = 0;
    int32_t touchId_ = -1;
    bool multiTouch_ = false;
    bool enabled_ = false;
    bool touching_ = false;
    float radius_ = 0.0f;
    bool follow_ = false;
    std::function<void()> moveCallback_;
    std::function<void()> releaseCallback_;
    std::function<void()> pressCallback_;
};

}  // namespace tw

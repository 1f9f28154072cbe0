#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

// An action with a duration, stepped by frame deltas. The first step only
// starts the clock (update(0)); a zero duration becomes FLT_EPSILON.
class ActionInterval : public FiniteTimeAction {
public:
    ~ActionInterval() override = default;

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    float getElapsed() const { return elapsed_; }
    bool initWithDuration(float d);

protected:
    ActionInterval() = default;

    float elapsed_ = 0.0f;
    bool firstTick_ = true;
};

// Empty filler for the second place of a one-action sequence or spawn.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();

    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    void step(float dt) override;
    void update(float time) override;

protected:
    friend struct Creator;
    ExtraAction() = default;
};

// Runs its first part, then its second. Longer lists nest to the left.
class Sequence : public ActionInterval {
public:
    // A null-terminated list: create(a, b, c, nullptr). Null when the first
    // action is null.
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return createFromList({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    ~Sequence() override;

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    FiniteTimeAction* getAction(int index) const { return actions_[index]; }
    float getSplit() const { return split_; }
    int getLast() const { return last_; }

protected:
    friend struct Creator;
    Sequence() = default;
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

private:
    static Sequence* createFromList(std::initializer_list<FiniteTimeAction*> list);

    RefPtr<FiniteTimeAction> actions_[2];
    float split_ = 0.0f;
    int last_ = -1;
};

// Runs two actions together; the shorter one is padded with a delay so that
// both receive the same progress.
class Spawn : public ActionInterval {
public:
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return createFromList({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    ~Spawn() override;

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    FiniteTimeAction* getFirst() const { return one_; }
    FiniteTimeAction* getSecond() const { return two_; }

protected:
    friend struct Creator;
    Spawn() = default;
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

private:
    static Spawn* createFromList(std::initializer_list<FiniteTimeAction*> list);

    RefPtr<FiniteTimeAction> one_;
    RefPtr<FiniteTimeAction> two_;
};

// Restarts its inner action whenever it finishes; never done itself.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return innerAction_; }

protected:
    friend struct Creator;
    RepeatForever() = default;

private:
    RefPtr<ActionInterval> innerAction_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;

protected:
    friend struct Creator;
    DelayTime() = default;
};

// Moves by a delta. Moves stack: a change made to the position by anyone
// else meanwhile is kept.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend struct Creator;
    MoveBy() = default;
    bool initWithDuration(float duration, const Vec2& deltaPosition);

    Vec2 positionDelta_;
    Vec2 startPosition_;
    Vec2 previousPosition_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    friend struct Creator;
    MoveTo() = default;

    Vec2 endPosition_;
};

// Turns to an angle the shorter way.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float dstAngle);

    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend struct Creator;
    RotateTo() = default;

    bool is3D_ = false;
    Vec3 dstAngle_;
    Vec3 startAngle_;
    Vec3 diffAngle_;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    static RotateBy* create(float duration, const Vec3& deltaAngle3D);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend struct Creator;
    RotateBy() = default;

    bool is3D_ = false;
    Vec3 deltaAngle_;
    Vec3 startAngle_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend struct Creator;
    ScaleTo() = default;

    float startScaleX_ = 0.0f, startScaleY_ = 0.0f, startScaleZ_ = 0.0f;
    float endScaleX_ = 0.0f, endScaleY_ = 0.0f, endScaleZ_ = 0.0f;
    float deltaX_ = 0.0f, deltaY_ = 0.0f, deltaZ_ = 0.0f;
};

// Toggles visibility `times` times; the visibility from before the run comes
// back at the stop.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    friend struct Creator;
    Blink() = default;

    int times_ = 0;  // a negative count is not stored
    bool originalState_ = false;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

    uint8_t getFromOpacity() const { return fromOpacity_; }

protected:
    friend struct Creator;
    FadeTo() = default;
    bool initWithDuration(float duration, uint8_t opacity);

    uint8_t toOpacity_ = 0;
    uint8_t fromOpacity_ = 0;
};

// A fade made by reverse() links back to the fade it undoes and, when it
// starts, returns the node to that fade's starting opacity. The link is
// retained so it can never dangle.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);

    ~FadeIn() override;

    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    void setReverseAction(FadeTo* action);

protected:
    friend struct Creator;
    FadeIn() = default;

private:
    RefPtr<FadeTo> reverseAction_;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);

    ~FadeOut() override;

    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    void setReverseAction(FadeTo* action);

protected:
    friend struct Creator;
    FadeOut() = default;

private:
    RefPtr<FadeTo> reverseAction_;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);

    TintTo* clone() const override;
    TintTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend struct Creator;
    TintTo() = default;

    Color3B to_;
    Color3B from_;
};

}  // namespace engine

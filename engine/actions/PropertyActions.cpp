/*
 * Animates a node's position, rotation, scale, visibility, opacity and colour. The create
 * functions store a duration and a goal, startWithTarget samples the node's present state, and
 * update(t) writes a value computed from that sample and t, so startWithTarget has to run before
 * update. Since the sample is taken at the start, not at creation, an action can be started again
 * from wherever the node then stands. Every update does nothing while target_ is null. MoveTo,
 * FadeIn and FadeOut only choose the goal and leave the stepping to MoveBy and FadeTo.
 */
#include <cmath>
#include <limits>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"

namespace engine {

namespace {

// Toward zero, then the low 8 bits: an overshooting easing wraps around.
// Values an int cannot hold (never reached by the curves) become 0.
uint8_t toByte(float value) {
    // The test is written as a negation so that NaN, which fails both comparisons, also gives 0.
    // INT_MAX rounds up to 2147483648 as a float, hence the strict comparison.
    if (!(value > static_cast<float>(std::numeric_limits<int>::min()) &&
          value < static_cast<float>(std::numeric_limits<int>::max())))
        return 0;
    // Going through int keeps negative values defined, as a direct cast from a negative float to
    // an unsigned type is not. 300.7 becomes 300 and then 44; -5 becomes 251.
    return static_cast<uint8_t>(static_cast<unsigned int>(static_cast<int>(value)) & 0xFFu);
}

// The subtraction is done in int, so fading downwards works: from 200 to 100 at 0.25 gives 175.
// Fractions are cut, not rounded: 0 to 255 at 0.5 gives 127.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    return toByte(static_cast<float>(from) + static_cast<float>(to - from) * t);
}

// Brings a start angle into (-360, 360) and picks the shorter way round.
void normaliseAngles(float& start, float& diff, float dst) {
    // fmod keeps the sign of its first argument: 450 becomes 90 and -450 becomes -90, the same
    // orientation on screen.
    start = start > 0.0f ? std::fmod(start, 360.0f) : std::fmod(start, -360.0f);
    diff = dst - start;
    // From 350 to 10 the difference is -340, which becomes +20: the node turns on to 370 instead
    // of back through 340 degrees. Exactly 180 either way is left alone.
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
}

// Shared by RotateTo and RotateBy. In 2D, x and y hold the two skew rotations, and z is not
// applied.
void applyRotation(Node* target, bool is3D, const Vec3& start, const Vec3& delta, float t) {
    if (is3D) {
        target->setRotation3D(Vec3(start.x + delta.x * t, start.y + delta.y * t, start.z + delta.z * t));
    } else if (start.x == start.y && delta.x == delta.y) {
        // Equal start and delta on both axes keep them equal at every t, so one plain rotation is
        // enough. Otherwise each axis has to be set by itself.
        target->setRotation(start.x + delta.x * t);
    } else {
        target->setRotationSkewX(start.x + delta.x * t);
        target->setRotationSkewY(start.y + delta.y * t);
    }
}

}  // namespace

// --------------------------------------------------------------------- Move

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition) {
    return createWith<MoveBy>([&](MoveBy* move) { return move->initWithDuration(duration, deltaPosition); });
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition) {
    ActionInterval::initWithDuration(duration);
    positionDelta_ = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const { return create(duration_, positionDelta_); }

MoveBy* MoveBy::reverse() const { return create(duration_, Vec2(-positionDelta_.x, -positionDelta_.y)); }

// Both positions begin equal, so the first update finds no outside movement.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    previousPosition_ = startPosition_ = target->getPosition();
}

// Example with a delta of 100 from x = 0: at t = 0.5 the node is put at 50. If something else then
// shifts it to 60, the next update raises the start to 10, and t = 0.6 gives 70.
void MoveBy::update(float t) {
    if (!target_) return;
    const Vec2& current = target_->getPosition();
    // Keep whatever moved the node meanwhile: moves add up.
    startPosition_.x += current.x - previousPosition_.x;
    startPosition_.y += current.y - previousPosition_.y;
    Vec2 next(startPosition_.x + positionDelta_.x * t, startPosition_.y + positionDelta_.y * t);
    target_->setPosition(next);
    // Remembers what this action wrote, so that next time any difference from it counts as
    // movement from elsewhere.
    previousPosition_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createWith<MoveTo>([&](MoveTo* move) {
        // The base version is named in full because MoveBy's own two-argument initWithDuration
        // hides it. The delta stays unset until the action starts.
        move->ActionInterval::initWithDuration(duration);
        move->endPosition_ = position;
        return true;
    });
}

MoveTo* MoveTo::clone() const { return create(duration_, endPosition_); }

// Turns the absolute goal into a delta: from x = 10 to x = 100 it is 90. MoveBy's update then adds
// outside movement as usual, so a node pushed by 5 on the way ends at 105.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    const Vec2& position = target->getPosition();
    positionDelta_ = Vec2(endPosition_.x - position.x, endPosition_.y - position.y);
}

// ------------------------------------------------------------------- Rotate

RotateTo* RotateTo::create(float duration, float dstAngle) {
    return createWith<RotateTo>([&](RotateTo* rotate) {
        rotate->initWithDuration(duration);
        rotate->dstAngle_ = Vec3(dstAngle, dstAngle, 0.0f);
        return true;
    });
}

// create takes a single 2D angle, so the full goal vector and the 3D flag are copied afterwards.
RotateTo* RotateTo::clone() const {
    RotateTo* copy = create(duration_, 0.0f);
    if (copy) {
        copy->dstAngle_ = dstAngle_;
        copy->is3D_ = is3D_;
    }
    return copy;
}

// Only the action's copy of the start angle is normalised; the node itself changes at the first
// update.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (is3D_) {
        startAngle_ = target->getRotation3D();
    } else {
        startAngle_ = Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.0f);
    }
    // Each axis picks its own way round, so x and y may turn in opposite directions. In 2D the z
    // start and goal are both 0 and give no change.
    normaliseAngles(startAngle_.x, diffAngle_.x, dstAngle_.x);
    normaliseAngles(startAngle_.y, diffAngle_.y, dstAngle_.y);
    normaliseAngles(startAngle_.z, diffAngle_.z, dstAngle_.z);
}

void RotateTo::update(float t) {
    if (target_) applyRotation(target_, is3D_, startAngle_, diffAngle_, t);
}

// The same angle on both axes lets applyRotation use the plain rotation when the node's two skews
// also start equal.
RotateBy* RotateBy::create(float duration, float deltaAngle) { return create(duration, deltaAngle, deltaAngle); }

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
    return createWith<RotateBy>([&](RotateBy* rotate) {
        rotate->initWithDuration(duration);
        rotate->deltaAngle_ = Vec3(deltaAngleX, deltaAngleY, 0.0f);
        return true;
    });
}

// Only this overload sets is3D_, which later decides which angles are read and written.
RotateBy* RotateBy::create(float duration, const Vec3& deltaAngle3D) {
    return createWith<RotateBy>([&](RotateBy* rotate) {
        rotate->initWithDuration(duration);
        rotate->deltaAngle_ = deltaAngle3D;
        rotate->is3D_ = true;
        return true;
    });
}

// The overload is chosen by is3D_ because the flag is set by create and not copied separately.
RotateBy* RotateBy::clone() const {
    return is3D_ ? create(duration_, deltaAngle_) : create(duration_, deltaAngle_.x, deltaAngle_.y);
}

RotateBy* RotateBy::reverse() const {
    return is3D_ ? create(duration_, -deltaAngle_) : create(duration_, -deltaAngle_.x, -deltaAngle_.y);
}

// Unlike RotateTo, nothing is normalised here: a delta of 720 really makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (is3D_) {
        startAngle_ = target->getRotation3D();
    } else {
        startAngle_ = Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.0f);
    }
}

void RotateBy::update(float t) {
    if (target_) applyRotation(target_, is3D_, startAngle_, deltaAngle_, t);
}

// -------------------------------------------------------------------- Scale

ScaleTo* ScaleTo::create(float duration, float s) {
    return createWith<ScaleTo>([&](ScaleTo* scale) {
        scale->initWithDuration(duration);
        scale->endScaleX_ = scale->endScaleY_ = scale->endScaleZ_ = s;
        return true;
    });
}

// create gives all three axes the x scale; y and z are then corrected from this action.
ScaleTo* ScaleTo::clone() const {
    ScaleTo* copy = create(duration_, endScaleX_);
    if (copy) {
        copy->endScaleY_ = endScaleY_;
        copy->endScaleZ_ = endScaleZ_;
    }
    return copy;
}

// The deltas are worked out anew at each start, so a repeated run from the goal scale has deltas
// of 0 and changes nothing.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startScaleX_ = target->getScaleX();
    startScaleY_ = target->getScaleY();
    startScaleZ_ = target->getScaleZ();
    deltaX_ = endScaleX_ - startScaleX_;
    deltaY_ = endScaleY_ - startScaleY_;
    deltaZ_ = endScaleZ_ - startScaleZ_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startScaleX_ + deltaX_ * t);
    target_->setScaleY(startScaleY_ + deltaY_ * t);
    target_->setScaleZ(startScaleZ_ + deltaZ_ * t);
}

// -------------------------------------------------------------------- Blink

Blink* Blink::create(float duration, int blinks) {
    return createWith<Blink>([&](Blink* blink) {
        blink->initWithDuration(duration);
        // A negative count is ignored and times_ keeps its initial value.
        if (blinks >= 0) blink->times_ = blinks;
        return true;
    });
}

Blink* Blink::clone() const { return create(duration_, times_); }

// Blinking has no direction, so the reverse is an equal blink.
Blink* Blink::reverse() const { return create(duration_, times_); }

// Keeps the visibility to be restored by stop, since update may leave the node hidden.
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalState_ = target->isVisible();
}

void Blink::stop() {
    // Restored before the base class stops, so this does not depend on what the base does with
    // target_.
    if (target_) target_->setVisible(originalState_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_ || isDone()) return;
    // With no blinks the slice is infinite and the node stays hidden.
    float slice = 1.0f / static_cast<float>(times_);
    // Each slice is hidden in its first half and shown in its second. With 2 blinks a slice is
    // 0.5: t = 0.1 hides, 0.3 shows, 0.6 leaves a remainder of 0.1 and hides again.
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2.0f);
}

// --------------------------------------------------------------------- Fade

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createWith<FadeTo>([&](FadeTo* fade) { return fade->initWithDuration(duration, opacity); });
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    toOpacity_ = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return create(duration_, toOpacity_); }

// Only the starting opacity is sampled here; toOpacity_ must already be right, which is why FadeIn
// and FadeOut set it before calling this.
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromOpacity_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(fromOpacity_, toOpacity_, t));
}

FadeIn* FadeIn::create(float d) {
    return createWith<FadeIn>([&](FadeIn* fade) { return fade->initWithDuration(d, 255); });
}

FadeIn::~FadeIn() = default;

void FadeIn::setReverseAction(FadeTo* action) { reverseAction_ = action; }

// Built from the duration alone: a link made by setReverseAction is not carried over to the copy.
FadeIn* FadeIn::clone() const { return create(duration_); }

// The new action is linked to this one rather than given a fixed opacity, because the value to
// return to is known only once this action has started.
FadeTo* FadeIn::reverse() const {
    FadeOut* out = FadeOut::create(duration_);
    if (out) out->setReverseAction(const_cast<FadeIn*>(this));
    return out;
}

void FadeIn::startWithTarget(Node* target) {
    // Resolved at the start, not in reverse(). If a FadeOut began at opacity 100, the FadeIn made
    // by its reverse() ends at 100 instead of 255.
    toOpacity_ = reverseAction_ ? reverseAction_->getFromOpacity() : 255;
    FadeTo::startWithTarget(target);
}

FadeOut* FadeOut::create(float d) {
    return createWith<FadeOut>([&](FadeOut* fade) { return fade->initWithDuration(d, 0); });
}

FadeOut::~FadeOut() = default;

void FadeOut::setReverseAction(FadeTo* action) { reverseAction_ = action; }

FadeOut* FadeOut::clone() const { return create(duration_); }

// Mirrors FadeIn::reverse: the FadeIn returned will ask this action for the opacity it started
// from.
FadeTo* FadeOut::reverse() const {
    FadeIn* in = FadeIn::create(duration_);
    if (in) in->setReverseAction(const_cast<FadeOut*>(this));
    return in;
}

void FadeOut::startWithTarget(Node* target) {
    // As in FadeIn, a linked action supplies the goal. A plain FadeOut goes to 0.
    toOpacity_ = reverseAction_ ? reverseAction_->getFromOpacity() : 0;
    FadeTo::startWithTarget(target);
}

// --------------------------------------------------------------------- Tint

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createWith<TintTo>([&](TintTo* tint) {
        tint->initWithDuration(duration);
        tint->to_ = Color3B(red, green, blue);
        return true;
    });
}

TintTo* TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

// The channels are blended separately from the colour sampled at the start, each cut to a whole
// byte.
void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

}  // namespace engine

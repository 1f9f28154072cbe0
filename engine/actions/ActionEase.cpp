/*
 * Bends the progress of an inner interval action. The ease keeps the clock, taking its duration
 * from the inner action at init, and each update puts the progress through a curve and hands the
 * result to the inner action's update. Starting and stopping are forwarded too, so initWithAction
 * must have succeeded first. Clones and reverses build a new ease around the inner action's own
 * clone or reverse.
 */
#include "engine/actions/ActionEase.h"

#include "engine/actions/TweenFunction.h"
#include "engine/base/Create.h"

namespace engine {

namespace {

template <typename T>
T* createEase(ActionInterval* inner) {
    return createWith<T>([&](T* ease) { return ease->initWithAction(inner); });
}

// Wraps the inner action's reverse (or clone) in T; null when the inner
// action has none.
template <typename T>
T* wrap(ActionInterval* inner) {
    // The ActionInterval defaults for clone and reverse return null, and that null is passed on
    // here.
    return inner ? T::create(inner) : nullptr;
}

}  // namespace

// --------------------------------------------------------------- ActionEase

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    // The duration is copied once, so a later setDuration on the inner action does not change the
    // ease.
    ActionInterval::initWithDuration(action->getDuration());
    inner_ = action;
    return true;
}

ActionEase::~ActionEase() = default;

void ActionEase::startWithTarget(Node* target) {
    // Comes first because it sets target_, which the inner action is then started with.
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target_);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { inner_->update(t); }

ActionInterval* ActionEase::getInnerAction() { return inner_; }

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    if (!ActionEase::initWithAction(action)) return false;
    rate_ = rate;
    return true;
}

// ------------------------------------------------------------------- EaseIn

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createWith<EaseIn>([&](EaseIn* ease) { return ease->initWithAction(action, rate); });
}

EaseIn* EaseIn::clone() const {
    ActionInterval* inner = inner_->clone();
    return inner ? create(inner, rate_) : nullptr;
}

EaseIn* EaseIn::reverse() const {
    ActionInterval* inner = inner_->reverse();
    // Inverting the rate is its own undo: rate 2 reverses to 0.5, and reversing that gives 2
    // again.
    return inner ? create(inner, 1.0f / rate_) : nullptr;
}

void EaseIn::update(float t) { inner_->update(tween::rateIn(t, rate_)); }

// ---------------------------------------------------------- exponential, back

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) { return createEase<EaseExponentialIn>(action); }
EaseExponentialIn* EaseExponentialIn::clone() const { return wrap<EaseExponentialIn>(inner_->clone()); }
// Played backwards, a slow start becomes a slow end, so the reversed inner action runs under the
// Out curve; the Out class swaps back the same way.
ActionEase* EaseExponentialIn::reverse() const { return wrap<EaseExponentialOut>(inner_->reverse()); }
void EaseExponentialIn::update(float t) { inner_->update(tween::exponentialIn(t)); }

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return createEase<EaseExponentialOut>(action);
}
EaseExponentialOut* EaseExponentialOut::clone() const { return wrap<EaseExponentialOut>(inner_->clone()); }
ActionEase* EaseExponentialOut::reverse() const { return wrap<EaseExponentialIn>(inner_->reverse()); }
void EaseExponentialOut::update(float t) { inner_->update(tween::exponentialOut(t)); }

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return createEase<EaseBackIn>(action); }
EaseBackIn* EaseBackIn::clone() const { return wrap<EaseBackIn>(inner_->clone()); }
ActionEase* EaseBackIn::reverse() const { return wrap<EaseBackOut>(inner_->reverse()); }
// A back curve leaves the range 0 to 1, and the result is not clamped, so the inner action must
// cope with progress outside it.
void EaseBackIn::update(float t) { inner_->update(tween::backIn(t)); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return createEase<EaseBackOut>(action); }
EaseBackOut* EaseBackOut::clone() const { return wrap<EaseBackOut>(inner_->clone()); }
ActionEase* EaseBackOut::reverse() const { return wrap<EaseBackIn>(inner_->reverse()); }
void EaseBackOut::update(float t) { inner_->update(tween::backOut(t)); }

}  // namespace engine

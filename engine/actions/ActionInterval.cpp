/*
 * Turns frame time into progress from 0 to 1 and builds composite actions on it.
 * ActionInterval::step keeps the clock and calls update; Sequence and Spawn then drive their parts
 * with update alone, while RepeatForever steps its inner action so that this keeps its own clock.
 * startWithTarget must come before the first step, because it resets the clock and, in a Sequence,
 * works out where the parts meet.
 */
#include "engine/actions/ActionInterval.h"

#include <cfloat>
#include <cmath>

#include "engine/base/Create.h"

namespace engine {

// ------------------------------------------------------------ ActionInterval

bool ActionInterval::initWithDuration(float d) {
    // With FLT_EPSILON a zero-length action is not done after its first step, which gives
    // update(0); the next ordinary frame gives update(1) and ends it.
    duration_ = d == 0.0f ? FLT_EPSILON : d;
    elapsed_ = 0.0f;
    firstTick_ = true;
    return true;
}

bool ActionInterval::isDone() const { return elapsed_ >= duration_; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0f;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        // The first dt is dropped, so with a duration of 0.4 two steps of 0.1 give progress 0 and
        // then 0.25.
        elapsed_ = 0.0f;
    } else {
        elapsed_ += dt;
    }
    float t = elapsed_ / std::fmax(duration_, FLT_EPSILON);
    // The clamp makes a late frame land exactly on the end: progress 1.3 is passed on as 1.
    update(t >= 1.0f ? 1.0f : (t > 0.0f ? t : 0.0f));
}

// -------------------------------------------------------------- ExtraAction

ExtraAction* ExtraAction::create() {
    return createWith<ExtraAction>([](ExtraAction*) { return true; });
}

ExtraAction* ExtraAction::clone() const { return create(); }

ExtraAction* ExtraAction::reverse() const { return create(); }

void ExtraAction::step(float) {}

void ExtraAction::update(float) {}

namespace {

// Longer lists nest to the left as pairs; a list of one is padded with an
// empty action. The list ends at its first null.
template <class Pair>
Pair* pairUp(std::initializer_list<FiniteTimeAction*> list) {
    auto it = list.begin();
    if (it == list.end() || !*it) return nullptr;
    FiniteTimeAction* prev = *it++;
    bool paired = false;
    // For a, b, c this builds Pair(Pair(a, b), c).
    for (; it != list.end() && *it; ++it) {
        prev = Pair::createWithTwoActions(prev, *it);
        if (!prev) return nullptr;
        paired = true;
    }
    if (!paired) return Pair::createWithTwoActions(prev, ExtraAction::create());
    // The cast holds because the loop ran at least once, so prev came from createWithTwoActions.
    return static_cast<Pair*>(prev);
}

}  // namespace

// ----------------------------------------------------------------- Sequence

Sequence* Sequence::createFromList(std::initializer_list<FiniteTimeAction*> list) {
    return pairUp<Sequence>(list);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return createWith<Sequence>([&](Sequence* seq) { return seq->initWithTwoActions(one, two); });
}

bool Sequence::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return false;
    ActionInterval::initWithDuration(one->getDuration() + two->getDuration());
    actions_[0] = one;
    actions_[1] = two;
    return true;
}

Sequence::~Sequence() = default;

Sequence* Sequence::clone() const {
    FiniteTimeAction* a = actions_[0]->clone();
    FiniteTimeAction* b = actions_[1]->clone();
    return a && b ? createWithTwoActions(a, b) : nullptr;
}

Sequence* Sequence::reverse() const {
    // Order is swapped as well: A then B becomes reversed B, then reversed A.
    FiniteTimeAction* b = actions_[1]->reverse();
    FiniteTimeAction* a = actions_[0]->reverse();
    return a && b ? createWithTwoActions(b, a) : nullptr;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The share of the progress that belongs to the first part: 1 s followed by 3 s gives 0.25.
    split_ = actions_[0]->getDuration() / duration_;
    last_ = -1;
}

void Sequence::stop() {
    // While last_ is -1 no part has been started, so there is none to stop.
    if (last_ != -1) actions_[last_]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    int found;
    float partTime;
    if (t < split_) {
        found = 0;
        // With split_ at 0 this branch needs a negative t, and the first part, having no length,
        // counts as complete.
        partTime = split_ != 0.0f ? t / split_ : 1.0f;
        if (last_ == 1) {
            // Driven back into the first part (an overshooting easing).
            actions_[1]->update(0.0f);
            actions_[1]->stop();
        }
    } else {
        found = 1;
        // With a split of 0.25, t = 0.5 gives 0.25 / 0.75, a third of the second part. A split of
        // 1 leaves the second part no length, so it gets 1 instead of a division by zero.
        partTime = split_ == 1.0f ? 1.0f : (t - split_) / (1.0f - split_);
        if (last_ == -1) {
            // The first part never ran: give it its whole run now.
            actions_[0]->startWithTarget(target_);
            actions_[0]->update(1.0f);
            actions_[0]->stop();
        } else if (last_ == 0) {
            // The last frame may have left the first part short of its end; finish it before the
            // second part starts from the node's state.
            actions_[0]->update(1.0f);
            actions_[0]->stop();
        }
    }

    // Parts are updated, never stepped: only instant parts report done here,
    // which keeps a function call from running twice.
    if (found == last_ && actions_[found]->isDone()) return;
    // Each part is started only when it is entered, after the other one has been stopped.
    if (found != last_) actions_[found]->startWithTarget(target_);
    actions_[found]->update(partTime);
    last_ = found;
}

// -------------------------------------------------------------------- Spawn

Spawn* Spawn::createFromList(std::initializer_list<FiniteTimeAction*> list) { return pairUp<Spawn>(list); }

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return createWith<Spawn>([&](Spawn* spawn) { return spawn->initWithTwoActions(one, two); });
}

bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return false;
    float d1 = one->getDuration();
    float d2 = two->getDuration();
    ActionInterval::initWithDuration(std::fmax(d1, d2));
    // Pad the shorter action: with 1 s and 3 s, the first becomes a sequence of itself and a 2 s
    // delay.
    if (d1 > d2) {
        two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    }
    // Padding may have replaced one of the two with a null result, hence the second check.
    if (!one || !two) return false;
    one_ = one;
    two_ = two;
    return true;
}

Spawn::~Spawn() = default;

Spawn* Spawn::clone() const {
    FiniteTimeAction* a = one_->clone();
    FiniteTimeAction* b = two_->clone();
    return a && b ? createWithTwoActions(a, b) : nullptr;
}

Spawn* Spawn::reverse() const {
    // The padding is reversed too: a 1 s action with a 2 s delay behind it now waits 2 s, then
    // runs, so it still mirrors the longer one.
    FiniteTimeAction* a = one_->reverse();
    FiniteTimeAction* b = two_->reverse();
    return a && b ? createWithTwoActions(a, b) : nullptr;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    one_->startWithTarget(target);
    two_->startWithTarget(target);
}

void Spawn::stop() {
    one_->stop();
    two_->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (one_) one_->update(t);
    if (two_) two_->update(t);
}

// ------------------------------------------------------------ RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    return createWith<RepeatForever>([&](RepeatForever* repeat) {
        repeat->innerAction_ = action;
        return true;
    });
}

RepeatForever::~RepeatForever() = default;

RepeatForever* RepeatForever::clone() const {
    ActionInterval* inner = innerAction_->clone();
    return inner ? create(inner) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* inner = innerAction_->reverse();
    return inner ? create(inner) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    innerAction_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    innerAction_->step(dt);
    if (!innerAction_->isDone()) return;
    // Carry the time past the end into the next pass, at most one duration.
    float duration = innerAction_->getDuration();
    float overflow = innerAction_->getElapsed() - duration;
    // With a duration of 1, an overflow of 2.5 becomes 0.5; whole passes that were missed are
    // skipped, not replayed.
    if (overflow > duration) overflow = std::fmod(overflow, duration);
    innerAction_->startWithTarget(target_);
    // The first step after a start drops its dt, so a zero step uses that up and the overflow then
    // counts in full.
    innerAction_->step(0.0f);
    innerAction_->step(overflow);
}

// Progress is ignored because the passes are driven by step; a parent that only calls update does
// not advance the inner action.
void RepeatForever::update(float) {}

// ---------------------------------------------------------------- DelayTime

DelayTime* DelayTime::create(float d) {
    return createWith<DelayTime>([&](DelayTime* delay) { return delay->initWithDuration(d); });
}

DelayTime* DelayTime::clone() const { return create(duration_); }

DelayTime* DelayTime::reverse() const { return create(duration_); }

// Nothing to change on the node: the wait comes from the duration alone.
void DelayTime::update(float) {}

}  // namespace engine

/*
 * Layers easing on top of ActionInterval: ActionEase holds the inner action and forwards start,
 * stop and progress, EaseRateAction adds a rate, and the concrete classes override update with
 * their curve. Concrete eases are made through their static create, since the constructors are
 * protected. Clock and duration stay with ActionInterval, so an ease changes only the progress the
 * inner action sees.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an inner interval action over the same duration with its progress
// passed through a curve. The inner action is only updated, never stepped.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    // Null means that no copy can be made; the concrete eases override both this and reverse.
    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    virtual ActionInterval* getInnerAction();

    bool initWithAction(ActionInterval* action);

protected:
    ActionEase() = default;

    // Set by initWithAction; start, stop and update all rely on it.
    RefPtr<ActionInterval> inner_;
};

class EaseRateAction : public ActionEase {
public:
    ~EaseRateAction() override = default;

    // EaseIn reads the rate on each update, so a change during a run takes effect from the next
    // one.
    void setRate(float rate) { rate_ = rate; }
    float getRate() const { return rate_; }

    bool initWithAction(ActionInterval* action, float rate);

protected:
    EaseRateAction() = default;

    float rate_ = 0.0f;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);

    EaseIn* clone() const override;
    EaseIn* reverse() const override;
    void update(float t) override;

protected:
    friend struct Creator;
    EaseIn() = default;
};

class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);

    EaseExponentialIn* clone() const override;
    // Typed as the common base because the result is an EaseExponentialOut, which does not derive
    // from this class.
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    friend struct Creator;
    EaseExponentialIn() = default;
};

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);

    EaseExponentialOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    friend struct Creator;
    EaseExponentialOut() = default;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);

    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    friend struct Creator;
    EaseBackIn() = default;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);

    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float t) override;

protected:
    friend struct Creator;
    EaseBackOut() = default;
};

}  // namespace engine

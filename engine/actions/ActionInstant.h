#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

// Done as soon as it runs: its only step is update(1). Duration stays 0.
class ActionInstant : public FiniteTimeAction {
public:
    ~ActionInstant() override = default;

    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }
    bool isDone() const override { return true; }
    void step(float dt) override;

protected:
    ActionInstant() = default;
};

// Calls a function when it runs; an empty function is skipped.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);

    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float time) override;

    virtual void execute();

protected:
    friend struct Creator;
    CallFunc() = default;

    std::function<void()> function_;
};

// Calls a function with the node the action runs on.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);

    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

    void execute() override;

protected:
    friend struct Creator;
    CallFuncN() = default;

    std::function<void(Node*)> functionN_;
};

}  // namespace engine

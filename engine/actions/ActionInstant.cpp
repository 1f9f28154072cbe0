/*
 * Runs actions that need a single step: step passes 1 to update, which CallFunc turns into
 * execute, the hook that CallFuncN overrides to hand over the node.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/base/Create.h"

namespace engine {

void ActionInstant::step(float) { update(1.0f); }

CallFunc* CallFunc::create(const std::function<void()>& func) {
    return createWith<CallFunc>([&](CallFunc* action) {
        action->function_ = func;
        return true;
    });
}

CallFunc* CallFunc::clone() const { return create(function_); }

// A function call has no opposite, so the reverse calls the same function again.
CallFunc* CallFunc::reverse() const { return clone(); }

void CallFunc::update(float) { execute(); }

void CallFunc::execute() {
    if (function_) function_();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    return createWith<CallFuncN>([&](CallFuncN* action) {
        action->functionN_ = func;
        return true;
    });
}

CallFuncN* CallFuncN::clone() const { return create(functionN_); }

CallFuncN* CallFuncN::reverse() const { return clone(); }

void CallFuncN::execute() {
    // target_ is set by startWithTarget and cleared by stop, so this must run between them.
    if (functionN_) functionN_(target_);
}

}  // namespace engine

#include "engine/actions/ActionInstant.h"

#include <new>

namespace engine {

void ActionInstant::step(float) { update(1.0f); }

CallFunc* CallFunc::create(const std::function<void()>& func) {
    auto* action = new (std::nothrow) CallFunc();
    if (!action) return nullptr;
    action->function_ = func;
    action->autorelease();
    return action;
}

CallFunc* CallFunc::clone() const { return create(function_); }

CallFunc* CallFunc::reverse() const { return clone(); }

void CallFunc::update(float) { execute(); }

void CallFunc::execute() {
    if (function_) function_();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto* action = new (std::nothrow) CallFuncN();
    if (!action) return nullptr;
    action->functionN_ = func;
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::clone() const { return create(functionN_); }

CallFuncN* CallFuncN::reverse() const { return clone(); }

void CallFuncN::execute() {
    if (functionN_) functionN_(target_);
}

}  // namespace engine

/*
 * Default behaviour for actions: startWithTarget records the node twice, and stop clears only
 * target_, so the manager can still find the action by originalTarget_.
 */
#include "engine/actions/Action.h"

#include <cstdio>

namespace engine {

Action::~Action() = default;

std::string Action::description() const {
    char buf[48];
    std::snprintf(buf, sizeof(buf), "<Action | Tag = %d", tag_);
    return buf;
}

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

}  // namespace engine

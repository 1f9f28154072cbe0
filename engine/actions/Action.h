#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Anything that can hand out an unstarted copy of itself.
class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

// Changes one node over time. Actions are stepped by the action manager; the
// node is not retained by the action (the manager keeps it alive).
class Action : public Ref, public Clonable {
public:
    static const int INVALID_TAG = -1;

    ~Action() override;

    virtual std::string description() const;
    Action* clone() const override { return nullptr; }
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt);
    virtual void update(float time);

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* target) { originalTarget_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* originalTarget_ = nullptr;  // survives stop
    Node* target_ = nullptr;          // null while not running
    int tag_ = INVALID_TAG;

private:
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
};

class FiniteTimeAction : public Action {
public:
    ~FiniteTimeAction() override = default;

    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

protected:
    FiniteTimeAction() = default;

    float duration_ = 0.0f;
};

}  // namespace engine

#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/Component/AI/AICondActionCreater.h"
#include "game/Component/AI/AIDataLoader.h"
#include "game/Component/AI/AIMachine.h"

namespace tw {

namespace cond {

// Two conditions joined; the right one runs only when the left one leaves
// the answer open, so a condition that would pick a target is not asked.
template <typename Machine, typename Context>
struct OptAndT {
    std::function<bool(Machine&, Context&)> first, second;
    bool operator()(Machine& m, Context& c) const { return first(m, c) && second(m, c); }
};

template <typename Machine, typename Context>
struct OptOrT {
    std::function<bool(Machine&, Context&)> first, second;
    bool operator()(Machine& m, Context& c) const { return first(m, c) || second(m, c); }
};

}  // namespace cond

namespace action {

// An action list run as one action: every action runs, and the list answers
// Return when any of them did.
template <typename Context>
class ActionMulitT {
public:
    using Machine = AIMachineT<Context>;
    using Action = typename Machine::Action;

    void addAction(Action&& action) { actions_.push_back(std::move(action)); }
    size_t size() const { return actions_.size(); }

    AIMachine::ActionRet_t operator()(Machine& m, Context& c) {
        result_ = AIMachine::kContinue;
        for (Action& a : actions_)
            if (a(m, c) == AIMachine::Return) result_ = AIMachine::Return;
        return result_;
    }

private:
    std::vector<Action> actions_;
    AIMachine::ActionRet_t result_ = AIMachine::kContinue;
};

}  // namespace action

// Builds the groups and rules of a machine from an AI type of the AI data:
// one group per state, one rule per block, the block's conditions folded
// left to right into one condition and each action list made one sequence.
template <typename Context>
class AIMachineIniter {
public:
    using Machine = AIMachineT<Context>;
    using Cond = typename Machine::Cond;
    using Action = typename Machine::Action;
    using Creater = AICondActionCreater<Context>;

    // Appends the groups of AI type id; nothing for -1 or an id past the
    // loaded types. The caller makes the first group current.
    static void initByAIID(Machine& machine, AIID id) {
        const AIDataLoader& dataLoader = AIDataLoader::instance();
        if (id == -1) return;
        if (id < 0 || static_cast<size_t>(id) >= dataLoader.vecAITypes_.size()) return;
        for (const AIState& state : dataLoader.vecAITypes_[static_cast<size_t>(id)].states) {
            machine.namePush(state.name);
            for (const AICondActionBlock& block : state.blocks) {
                Cond c = getCondCallsBy(state.name, block.conditions);
                Action a = getActionCallBy(state.name, block.actions);
                Action e = getActionCallBy(state.name, block.elseActions);
                machine.blockPush(state.name, std::move(c), std::move(a), std::move(e));
            }
        }
    }

    // The conditions joined left to right (a condition's join flag says how
    // the next one joins: 0 AND, other OR; the last flag is not used). A
    // block without conditions always holds.
    static Cond getCondCallsBy(const std::string& /*stateName*/, const std::vector<AICond>& conditions) {
        const AIDataLoader& dataLoader = AIDataLoader::instance();
        Cond result;
        int32_t previousJoin = 0;
        for (const AICond& condSrc : conditions) {
            TW_CHECK(dataLoader.mapCondTypes_.find(condSrc.typeID_) != dataLoader.mapCondTypes_.end());
            Cond next = Creater::createCond(condSrc.typeID_, condSrc);
            if (!result) {
                result = std::move(next);
            } else if (previousJoin == 0) {
                result = cond::OptAndT<Machine, Context>{std::move(result), std::move(next)};
            } else {
                result = cond::OptOrT<Machine, Context>{std::move(result), std::move(next)};
            }
            previousJoin = condSrc.joinWithNext;
        }
        if (!result) result = [](Machine&, Context&) { return true; };
        return result;
    }

    static Action getActionCallBy(const std::string& /*stateName*/, const std::vector<AIAction>& actions) {
        const AIDataLoader& dataLoader = AIDataLoader::instance();
        action::ActionMulitT<Context> sequence;
        for (const AIAction& actionSrc : actions) {
            TW_CHECK(dataLoader.mapActionTypes_.find(actionSrc.typeID_) != dataLoader.mapActionTypes_.end());
            sequence.addAction(Creater::createAction(actionSrc.typeID_, actionSrc));
        }
        return sequence;
    }
};

}  // namespace tw

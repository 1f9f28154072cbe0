#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/WeakRef.h"
#include "game/Base/exit/FatalCheck.h"

namespace tw {

class GameObject;

// The AI type an object's machine is built from: its place in the loaded AI
// data; -1 means no AI.
using AIID = int32_t;
// An object's classification for the AI's target searches; -1 = no group.
using GameObjGroupID = int32_t;

// What every AI machine answers to from outside its run: a group change.
class AIMachine {
public:
    // Result of every action: go on with the next rule, or end the run.
    using ActionRet_t = int32_t;
    static constexpr ActionRet_t kContinue = 0;
    static constexpr ActionRet_t Return = 1;

    virtual ~AIMachine() = default;
    virtual void changeGroup(const std::string& name) = 0;
};

// The state that travels with a machine: run and group counters, the owner,
// the target chosen during a run, the previous group and named values.
class AIContext {
public:
    struct DataInGame {
        int32_t value = 0;
        explicit DataInGame(int32_t v = 0) : value(v) {}
    };

    int32_t runCounter = 0;
    // Runs since the last group change: the first run after one sees 1.
    int32_t groupTimer = 0;
    // The object whose machine this is: the machine is its member, so the
    // owner always outlives it.
    GameObject* owner = nullptr;
    // Chosen during a run, cleared at its start; reads null once the object
    // is freed.
    engine::WeakRef<GameObject> target;
    std::string preGroupName;
};

class AINameContext : public AIContext {
public:
    using DataPtr = std::shared_ptr<DataInGame>;

    void set(const std::string& name, DataPtr data) { data_[name] = std::move(data); }
    // As set with a new value, rewritten in place when nothing but the
    // context holds the old one: the writes a run makes need no heap.
    void setValue(const std::string& name, int32_t value);
    // An empty pointer for a name never set; callers test for it.
    const DataPtr& get(const std::string& name) const;
    const std::map<std::string, DataPtr>& data() const { return data_; }

private:
    std::map<std::string, DataPtr> data_;
};

// A machine of named groups, each an ordered list of rules (a condition, an
// action run when it holds and one run otherwise). A run goes through the
// current group's rules and on through every later group of the list until
// an action answers Return.
template <typename Context>
class AIMachineT : public AIMachine {
public:
    using Cond = std::function<bool(AIMachineT&, Context&)>;
    using Action = std::function<ActionRet_t(AIMachineT&, Context&)>;

    struct CondActionBlock {
        Cond cond;
        Action action;
        Action elseAction;
    };
    struct ListUnit {
        std::string name;
        std::vector<CondActionBlock> blocks;
    };

    static constexpr size_t kNoGroup = static_cast<size_t>(-1);

    // Appends a group without rules; names may repeat (lookups find the first).
    void namePush(const std::string& name) { list_.push_back(ListUnit{name, {}}); }

    // A name no group has is a data error: both stop the game, the check
    // reading "itr!=list_.end()".
    void blockPush(const std::string& name, Cond&& cond, Action&& action, Action&& elseAction) {
        auto itr = findUnit(name);
        TW_CHECK(itr!=list_.end());
        itr->blocks.push_back(CondActionBlock{std::move(cond), std::move(action), std::move(elseAction)});
    }

    void changeGroup(const std::string& name) override {
        if (list_.empty()) return;
        auto itr = findUnit(name);
        TW_CHECK(itr!=list_.end());
        context.preGroupName = getCurGroupName();
        current_ = static_cast<size_t>(itr - list_.begin());
        context.groupTimer = 0;
    }

    // Makes the first group current (objects do so once their machine is built).
    void setFirstGroup() { current_ = list_.empty() ? kNoGroup : 0; }

    bool findGroup(const std::string& name) const { return find(name) != list_.size(); }
    std::string getCurGroupName() const { return current_ < list_.size() ? list_[current_].name : std::string(); }
    size_t getCurGroupIndex() const { return current_; }
    const std::vector<ListUnit>& groups() const { return list_; }
    bool empty() const { return list_.empty(); }

    void run() {
        ++context.runCounter;
        ++context.groupTimer;
        context.target.reset();
        if (current_ >= list_.size()) return;
        // The groups are fixed while a run goes on; a group change moves
        // only the current mark, the run keeps to the list it started on.
        for (size_t g = current_; g < list_.size(); ++g) {
            for (CondActionBlock& block : list_[g].blocks) {
                ActionRet_t ret = block.cond(*this, context) ? block.action(*this, context)
                                                             : block.elseAction(*this, context);
                if (ret == Return) return;
            }
        }
    }

    Context context;

private:
    size_t find(const std::string& name) const {
        for (size_t i = 0; i < list_.size(); ++i)
            if (list_[i].name == name) return i;
        return list_.size();
    }
    typename std::vector<ListUnit>::iterator findUnit(const std::string& name) {
        return list_.begin() + static_cast<std::ptrdiff_t>(find(name));
    }

    std::vector<ListUnit> list_;
    size_t current_ = kNoGroup;
};

}  // namespace tw

/*
 * Declares the step between loaded AI records and a running machine. AIMachineIniter hands a type
 * id and its record to createCond or createAction, which pick a creator from a fixed table; the
 * creator returns a std::function that the machine stores in a rule and calls during its runs.
 * Creators therefore work while a machine is built, and the callables they return work later. The
 * class keeps no objects of its own: its members are static, and one explicit instantiation for
 * AINameContext serves the whole program.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/Component/AI/AIDataLoader.h"
#include "game/Component/AI/AIMachine.h"

namespace tw {

// Turns condition and action records of the AI data into the callables of a
// machine's rules: one registry of condition creators and one of action
// creators, keyed by type id. An id without a creator gets the registry's
// first one. The creators and the functors they build live with the game
// objects they act on (game/Game/AI); the machine set-up only calls these.
template <typename Context>
class AICondActionCreater {
public:
    using Machine = AIMachineT<Context>;
    using Cond = typename Machine::Cond;
    using Action = typename Machine::Action;

    // Pairs a type id of the AI data with a plain function pointer. The record reaches the creator
    // by reference into the loaded data, which a second load replaces, so a callable that needs
    // the slots later should hold its own copy.
    struct AICondUnit {
        int32_t id;
        Cond (*creator)(const AICond&);
    };
    struct AIActionUnit {
        int32_t id;
        Action (*creator)(const AIAction&);
    };
    // Ids run from 0 to 16, one creator each. The count fixes the array size, so a new condition
    // needs it raised together with the registry: too many entries do not compile, too few in a
    // braced list leave a null creator at the end.
    static constexpr size_t kCondCount = 17;
    static constexpr size_t kActionCount = 23;
    using CondDict = std::array<AICondUnit, kCondCount>;
    using ActionDict = std::array<AIActionUnit, kActionCount>;

    // AIMachineIniter passes the record's own typeID_ as id, after checking that the data declares
    // this type. A declared type need not have a creator; that question is settled here.
    static Cond createCond(int32_t id, const AICond& record);
    static Action createAction(int32_t id, const AIAction& record);
    // The registries, in id order; they never change.
    static const CondDict& getCondDict();
    static const ActionDict& getActionDict();

    // ---- condition creators, by id ----
    static Cond condAlwaysCreater(const AICond& cond);                       // 0
    // vectorData holds positions in the loader's pools and does not say which pool. If the first
    // record read has an i32 and then a string, its slots are 0 and 0: int slot 0 and string slot
    // 0. A creator that reads parameters must therefore agree with the element codes its type
    // declares.
    static Cond condOnEnterGroupCreater(const AICond& cond);                 // 1
    static Cond condGroupTimerTestCreater(const AICond& cond);               // 2
    static Cond condPreGroupNameTestCreater(const AICond& cond);             // 3
    static Cond condAniActionFlagTestCreater(const AICond& cond);            // 4
    static Cond condRandomValueTestCreater(const AICond& cond);              // 5
    static Cond condJoyStateTestCreater(const AICond& cond);                 // 6
    static Cond condKeyStateTestCreater(const AICond& cond);                 // 7
    static Cond condContextDataInGameTestCreater(const AICond& cond);        // 8
    static Cond condDistanceGameObjectGroupCreater(const AICond& cond);      // 9
    static Cond condDistanceInAxisY(const AICond& cond);                     // 10
    static Cond condObjectPropertyDetermine(const AICond& cond);             // 11
    static Cond condObjectPropertyPercentDetermine(const AICond& cond);      // 12
    static Cond condCollsionGameObjectGroupCreater(const AICond& cond);      // 13
    static Cond condDistanceGameObjectGroupExCreater(const AICond& cond);    // 14
    static Cond condCheckNearestGoodByDistanceCreater(const AICond& cond);   // 15
    static Cond condObjectTimerTestCreater(const AICond& cond);              // 16

    // ---- action creators, by id ----
    static Action actionChangeGroupTCreater(const AIAction& action);                                 // 0
    // The callable must answer kContinue or Return. Return does not skip the later actions of the
    // same list; it ends the run once that list is done.
    static Action actionPlayAniActionCreater(const AIAction& action);                                // 1
    static Action actionAttackGameObjectByAniAtkSequenceCreater(const AIAction& action);             // 2
    static Action actionBreakCreater(const AIAction& action);                                        // 3
    static Action actionQuickMoveGameObjectByJoyCreater(const AIAction& action);                     // 4
    static Action actionSlowMoveGameObjectByJoyCreater(const AIAction& action);                      // 5
    static Action actionChangeGameObjectDirByJoyCreater(const AIAction& action);                     // 6
    static Action actionSetGameDataInContextCreater(const AIAction& action);                         // 7
    static Action actionMoveGameObjectByCondDistanceGameObjectGroupCreater(const AIAction& action);  // 8
    static Action actionFaceToTargetObjectCreater(const AIAction& action);                           // 9
    static Action actionPatrolCreater(const AIAction& action);                                       // 10
    static Action actionMoveToPosCreater(const AIAction& action);                                    // 11
    static Action actionSetGameObjectGroupID(const AIAction& action);                                // 12
    static Action actionSkillCreater(const AIAction& action);                                        // 13
    static Action actionChangeActorProperty(const AIAction& action);                                 // 14
    static Action actionCreatResidualPlayer(const AIAction& action);                                 // 15
    static Action actionSetPlayerOpacity(const AIAction& action);                                    // 16
    static Action actionObjectFlash(const AIAction& action);                                         // 17
    static Action actionMoveGameObjectByJoyCreater(const AIAction& action);                          // 18
    static Action actionMoveGameObjectToGoodsCreater(const AIAction& action);                        // 19
    static Action actionPickUpNearestGoodCreater(const AIAction& action);                            // 20
    static Action actionSetGameObjectState(const AIAction& action);                                  // 21
    static Action actionSetGameDataExInContextCreater(const AIAction& action);                       // 22
};

// Built for the one context the game uses (game/Game/AI/AICondActionCreater.cpp).
extern template class AICondActionCreater<AINameContext>;

}  // namespace tw

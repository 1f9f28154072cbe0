/*
 * Turns the rule records of the loaded AI data into callable conditions and actions. A record
 * holds keys rather than values: each creator tests the number of keys, looks them up in the
 * shared int, string and list pools and copies the results into a functor, so running a rule needs
 * no further pool lookup. createCond and createAction choose the creator by id from a fixed table
 * and fall back to its first entry. The pools have to be filled before rules are created, since a
 * key that is not there yet mostly turns into 0 or an empty value.
 */
#include "game/Component/AI/AICondActionCreater.h"

#include "game/Game/AI/AIAction.h"
#include "game/Game/AI/AICondition.h"

namespace tw {

namespace {

namespace C = tw::cond;
namespace A = tw::action;

// Hands out a reference to the loader's own pools, so a lookup sees whatever is loaded at that
// moment and copies no map.
const DataValuePool& pools() { return AIDataLoader::instance().pool_; }

// Value i of a record from its pool; a key missing from the pool reads as
// 0, an empty text or an empty list.
int32_t intValue(const std::vector<int32_t>& keys, size_t i) {
    // The index is not tested here; each creator compares the size of vectorData with its highest
    // index before it reads a value.
    const auto& ints = pools().ints;
    auto it = ints.find(keys[i]);
    return it == ints.end() ? 0 : it->second;
}

// The frame counts of the timer tests must be in the pool.
int32_t requiredIntValue(const std::vector<int32_t>& keys, size_t i) {
    // Unlike intValue, a missing key is not turned into 0, because a frame count of 0 would look
    // like a real setting and quietly change when the timer test passes.
    const auto& ints = pools().ints;
    auto it = ints.find(keys[i]);
    // Has to come before the read below, as the end iterator has no value.
    TW_CHECK(it != ints.end());
    return it->second;
}

// Returns a copy, so the functor that keeps the text does not depend on the pool entry.
std::string stringValue(const std::vector<int32_t>& keys, size_t i) {
    const auto& strings = pools().strings;
    auto it = strings.find(keys[i]);
    return it == strings.end() ? std::string() : it->second;
}

// Builds a new vector from the iterator range, which copies the ids one by one and leaves the
// result independent of the pool. A missing key gives an empty list, which as a group list matches
// no object.
std::vector<int32_t> listValue(const std::vector<int32_t>& keys, size_t i) {
    const auto& lists = pools().vectors;
    auto it = lists.find(keys[i]);
    return it == lists.end() ? std::vector<int32_t>() : std::vector<int32_t>(it->second.begin(), it->second.end());
}

}  // namespace

// Scans the table for the id and lets the matching creator read the record. An id outside the
// table, such as 17, ends at entry 0, whose creator takes nothing from the record and so accepts
// one with no keys.
template <typename Context>
typename AICondActionCreater<Context>::Cond AICondActionCreater<Context>::createCond(int32_t id, const AICond& record) {
    const CondDict& dict = getCondDict();
    for (const AICondUnit& unit : dict)
        if (unit.id == id) return unit.creator(record);
    return dict[0].creator(record);
}

// Works like createCond, but the fallback entry 0 is the group change, which does read the record.
// A record with an unknown id, such as 23, therefore still needs one key, and that key is looked
// up as the name of the group to change to.
template <typename Context>
typename AICondActionCreater<Context>::Action AICondActionCreater<Context>::createAction(int32_t id,
                                                                                       const AIAction& record) {
    const ActionDict& dict = getActionDict();
    for (const AIActionUnit& unit : dict)
        if (unit.id == id) return unit.creator(record);
    return dict[0].creator(record);
}

template <typename Context>
const typename AICondActionCreater<Context>::CondDict& AICondActionCreater<Context>::getCondDict() {
    using T = AICondActionCreater<Context>;
    // The numbers are the condition ids used by the data, so an existing id must keep its creator.
    // The search goes by id and not by position, except that the first entry doubles as the
    // fallback and has to stay first. Being constexpr, the table is ready before any code runs,
    // and the returned reference stays valid.
    static constexpr CondDict kDict = {{
        {0, &T::condAlwaysCreater},
        {1, &T::condOnEnterGroupCreater},
        {2, &T::condGroupTimerTestCreater},
        {3, &T::condPreGroupNameTestCreater},
        {4, &T::condAniActionFlagTestCreater},
        {5, &T::condRandomValueTestCreater},
        {6, &T::condJoyStateTestCreater},
        {7, &T::condKeyStateTestCreater},
        {8, &T::condContextDataInGameTestCreater},
        {9, &T::condDistanceGameObjectGroupCreater},
        {10, &T::condDistanceInAxisY},
        {11, &T::condObjectPropertyDetermine},
        {12, &T::condObjectPropertyPercentDetermine},
        {13, &T::condCollsionGameObjectGroupCreater},
        {14, &T::condDistanceGameObjectGroupExCreater},
        {15, &T::condCheckNearestGoodByDistanceCreater},
        {16, &T::condObjectTimerTestCreater},
    }};
    return kDict;
}

template <typename Context>
const typename AICondActionCreater<Context>::ActionDict& AICondActionCreater<Context>::getActionDict() {
    using T = AICondActionCreater<Context>;
    // The same rules hold as for the condition table: ids are fixed by the data, and the first
    // entry also serves unknown ids. Action ids and condition ids are separate number ranges, so 3
    // means a break here and a test of the previous group's name there.
    static constexpr ActionDict kDict = {{
        {0, &T::actionChangeGroupTCreater},
        {1, &T::actionPlayAniActionCreater},
        {2, &T::actionAttackGameObjectByAniAtkSequenceCreater},
        {3, &T::actionBreakCreater},
        {4, &T::actionQuickMoveGameObjectByJoyCreater},
        {5, &T::actionSlowMoveGameObjectByJoyCreater},
        {6, &T::actionChangeGameObjectDirByJoyCreater},
        {7, &T::actionSetGameDataInContextCreater},
        {8, &T::actionMoveGameObjectByCondDistanceGameObjectGroupCreater},
        {9, &T::actionFaceToTargetObjectCreater},
        {10, &T::actionPatrolCreater},
        {11, &T::actionMoveToPosCreater},
        {12, &T::actionSetGameObjectGroupID},
        {13, &T::actionSkillCreater},
        {14, &T::actionChangeActorProperty},
        {15, &T::actionCreatResidualPlayer},
        {16, &T::actionSetPlayerOpacity},
        {17, &T::actionObjectFlash},
        {18, &T::actionMoveGameObjectByJoyCreater},
        {19, &T::actionMoveGameObjectToGoodsCreater},
        {20, &T::actionPickUpNearestGoodCreater},
        {21, &T::actionSetGameObjectState},
        {22, &T::actionSetGameDataExInContextCreater},
    }};
    return kDict;
}

// ------------------------------------------------------------ conditions

template <typename Context>
auto AICondActionCreater<Context>::condAlwaysCreater(const AICond&) -> Cond {
    return C::CondAlways{};
}

template <typename Context>
auto AICondActionCreater<Context>::condOnEnterGroupCreater(const AICond&) -> Cond {
    // Takes no settings, so keys in the record are ignored.
    return C::CondOnEnterGroup{};
}

template <typename Context>
auto AICondActionCreater<Context>::condGroupTimerTestCreater(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 2);
    // Values are matched to the fields by position. Both are ints, so swapping fields in the
    // struct would still compile and change what the data means. The second value is the frame
    // count and must exist in the pool.
    return C::CondGroupTimerTest{intValue(cond.vectorData, 0), requiredIntValue(cond.vectorData, 1)};
}

template <typename Context>
auto AICondActionCreater<Context>::condPreGroupNameTestCreater(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 2);
    // The two keys go to different pools, the first to the strings and the second to the ints; a
    // name found only among the ints would read as empty.
    return C::CondPreGroupNameTest{stringValue(cond.vectorData, 0), intValue(cond.vectorData, 1)};
}

template <typename Context>
auto AICondActionCreater<Context>::condAniActionFlagTestCreater(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 1);
    // The data holds a small code that becomes a bit mask here, once, rather than at each test.
    // Code 2 gives mask 4, and the condition then asks for that bit in the player's flags. Code 0
    // gives mask 0, which passes for whatever flags are set.
    return C::CondAniActionFlagTest{C::playModeFlags(intValue(cond.vectorData, 0))};
}

template <typename Context>
auto AICondActionCreater<Context>::condRandomValueTestCreater(const AICond& cond) -> Cond {
    // Both values are plain ints, and a missing one reads as 0 instead of failing.
    TW_CHECK(cond.vectorData.size() >= 2);
    return C::CondRandomValueTest{intValue(cond.vectorData, 0), intValue(cond.vectorData, 1)};
}

template <typename Context>
auto AICondActionCreater<Context>::condJoyStateTestCreater(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 4);
    float percent = static_cast<float>(intValue(cond.vectorData, 3));
    // The data gives whole percents, while the condition wants a fraction: 75 becomes 0.75 and 100
    // becomes 1. A value of exactly 1 is not divided, so it means the full deflection and not one
    // percent.
    if (percent > 1.0f) percent /= 100;
    return C::CondJoyStateTest{intValue(cond.vectorData, 0), intValue(cond.vectorData, 1),
                               intValue(cond.vectorData, 2), percent};
}

template <typename Context>
auto AICondActionCreater<Context>::condKeyStateTestCreater(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 2);
    // The pair is handed on unchanged at each test, so its meaning is settled by KeyStateManager.
    return C::CondKeyStateTest{intValue(cond.vectorData, 0), intValue(cond.vectorData, 1)};
}

template <typename Context>
auto AICondActionCreater<Context>::condContextDataInGameTestCreater(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 3);
    // Only the name of the datum is fixed here; its value is fetched from the context at each
    // test, so the datum need not exist yet when the rule is created.
    return C::CondContextDataInGameTest{stringValue(cond.vectorData, 0), intValue(cond.vectorData, 1),
                                        intValue(cond.vectorData, 2)};
}

template <typename Context>
auto AICondActionCreater<Context>::condDistanceGameObjectGroupCreater(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 2);
    // The list comes from the list pool and the distance from the int pool. The last field starts
    // at -1 and cannot be set by the data.
    return C::CondDistanceGameObjectGroup{listValue(cond.vectorData, 0), intValue(cond.vectorData, 1), -1};
}

template <typename Context>
auto AICondActionCreater<Context>::condDistanceInAxisY(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 1);
    // The single value is a limit in map units that the vertical gap has to stay below.
    return C::CondDistanceInAxisY{intValue(cond.vectorData, 0)};
}

template <typename Context>
auto AICondActionCreater<Context>::condObjectPropertyDetermine(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 3);
    // All three values come from the int pool, so the order of the keys alone tells them apart.
    return C::CondObjectPropertyDetermine{intValue(cond.vectorData, 0), intValue(cond.vectorData, 1),
                                          intValue(cond.vectorData, 2)};
}

template <typename Context>
auto AICondActionCreater<Context>::condObjectPropertyPercentDetermine(const AICond& cond) -> Cond {
    // One key more than the plain property test, because the value is compared with a percentage
    // of a second property instead of a constant.
    TW_CHECK(cond.vectorData.size() >= 4);
    return C::CondObjectPropertyPercentDetermine{intValue(cond.vectorData, 0), intValue(cond.vectorData, 1),
                                                 intValue(cond.vectorData, 2), intValue(cond.vectorData, 3)};
}

template <typename Context>
auto AICondActionCreater<Context>::condCollsionGameObjectGroupCreater(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 1);
    // A list holding just -1 stands for the hero; other lists name actor groups. With an empty
    // list the condition is false.
    return C::CondCollsionGameObjectGroup{listValue(cond.vectorData, 0)};
}

template <typename Context>
auto AICondActionCreater<Context>::condDistanceGameObjectGroupExCreater(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 3);
    // The record stores the group list first, but the struct has it last, hence the key order 1,
    // 2, 0.
    return C::CondDistanceGameObjectGroupEx{intValue(cond.vectorData, 1), intValue(cond.vectorData, 2),
                                            listValue(cond.vectorData, 0)};
}

template <typename Context>
auto AICondActionCreater<Context>::condCheckNearestGoodByDistanceCreater(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 1);
    // The distance stays unsquared here; the condition squares it at each test.
    return C::CondCheckNearestGoodByDistance{intValue(cond.vectorData, 0)};
}

template <typename Context>
auto AICondActionCreater<Context>::condObjectTimerTestCreater(const AICond& cond) -> Cond {
    TW_CHECK(cond.vectorData.size() >= 2);
    // Reads its keys like the group timer test, with the frame count required, but the count is
    // compared with the owner's visible frames.
    return C::CondObjectTimerTest{intValue(cond.vectorData, 0), requiredIntValue(cond.vectorData, 1)};
}

// ------------------------------------------------------------ actions

template <typename Context>
auto AICondActionCreater<Context>::actionChangeGroupTCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 1);
    // The result is stored in the action and returned after the group change, so a change made
    // from data always answers Return. Giving another result takes a different value here and no
    // change to the action.
    return A::ActionChangeGroupT<Context>{stringValue(action.vectorData, 0), AIMachine::Return};
}

template <typename Context>
auto AICondActionCreater<Context>::actionPlayAniActionCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 2);
    // The action id is the list's second int.
    const std::vector<int32_t> list = listValue(action.vectorData, 0);
    // A missing list key gives an empty list, and this test comes before the read of list[1]. The
    // first int of the list is not used.
    TW_CHECK(list.size() >= 2);
    // The mode code goes through the same translation as in the animation flag condition, so a
    // code means the same bits when an animation is started and when it is tested.
    return A::ActionPlayAniAction{list[1], C::playModeFlags(intValue(action.vectorData, 1)), AIMachine::kContinue};
}

template <typename Context>
auto AICondActionCreater<Context>::actionAttackGameObjectByAniAtkSequenceCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 1);
    // The action keeps its own copy of the group ids.
    return A::ActionAttackGameObjectByAniAtkSequence{listValue(action.vectorData, 0)};
}

template <typename Context>
auto AICondActionCreater<Context>::actionBreakCreater(const AIAction&) -> Action {
    // Needs no data: the action does nothing but answer Return.
    return A::ActionBreak{};
}

template <typename Context>
auto AICondActionCreater<Context>::actionQuickMoveGameObjectByJoyCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 1);
    // The value picks the joystick, and a missing key means joystick 0. The slow move and the turn
    // by joystick read their record the same way.
    return A::ActionQuickMoveGameObjectByJoy{intValue(action.vectorData, 0)};
}

template <typename Context>
auto AICondActionCreater<Context>::actionSlowMoveGameObjectByJoyCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 1);
    return A::ActionSlowMoveGameObjectByJoy{intValue(action.vectorData, 0)};
}

template <typename Context>
auto AICondActionCreater<Context>::actionChangeGameObjectDirByJoyCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 1);
    return A::ActionChangeGameObjectDirByJoy{intValue(action.vectorData, 0)};
}

template <typename Context>
auto AICondActionCreater<Context>::actionSetGameDataInContextCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 2);
    // The name is the key of the datum in the context, and conditions that test context data must
    // use the same text to find it.
    return A::ActionSetGameDataInContext{stringValue(action.vectorData, 0), intValue(action.vectorData, 1)};
}

template <typename Context>
auto AICondActionCreater<Context>::actionMoveGameObjectByCondDistanceGameObjectGroupCreater(const AIAction& action)
    -> Action {
    TW_CHECK(action.vectorData.size() >= 3);
    // Only mode, face and speed come from the record. The vertical choice starts at 2, level,
    // because a fleeing rule draws it later, on its first run in the group.
    return A::ActionMoveGameObjectByCondDistanceGameObjectGroup{
        intValue(action.vectorData, 0), intValue(action.vectorData, 1), intValue(action.vectorData, 2), -1, 2};
}

template <typename Context>
auto AICondActionCreater<Context>::actionFaceToTargetObjectCreater(const AIAction&) -> Action {
    return A::ActionFaceToTargetObject{};
}

template <typename Context>
auto AICondActionCreater<Context>::actionPatrolCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 2);
    // Speed comes first and range second. The last three values are the starting state of the
    // walk, not settings, so each created action begins its own patrol with returning at 1 and the
    // counter and direction at 0.
    return A::ActionPatrol{intValue(action.vectorData, 0), intValue(action.vectorData, 1), 1, 0, 0};
}

template <typename Context>
auto AICondActionCreater<Context>::actionMoveToPosCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 3);
    // The order is speed, x, y, with whole map coordinates. The point is only the first goal, as
    // the action replaces it when the context supplies a new one.
    return A::ActionMoveToPos{intValue(action.vectorData, 0),
                              engine::Vec2(static_cast<float>(intValue(action.vectorData, 1)),
                                           static_cast<float>(intValue(action.vectorData, 2)))};
}

template <typename Context>
auto AICondActionCreater<Context>::actionSetGameObjectGroupID(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 1);
    // A missing key gives group 0 and not the struct's default of -1, because the value from the
    // lookup overrides the default. The difference matters: the searches through actor groups skip
    // objects in group -1.
    return A::ActionSetGameObjectGroupID{intValue(action.vectorData, 0)};
}

template <typename Context>
auto AICondActionCreater<Context>::actionSkillCreater(const AIAction&) -> Action {
    // The slot is not part of the record; the action takes it from the context when it runs, so
    // one rule can serve different skills.
    return A::ActionSkill{};
}

template <typename Context>
auto AICondActionCreater<Context>::actionChangeActorProperty(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 2);
    // The first value names the property and the second is the amount, in the order of the
    // struct's fields.
    return A::ActionChangeActorProperty{intValue(action.vectorData, 0), intValue(action.vectorData, 1)};
}

template <typename Context>
auto AICondActionCreater<Context>::actionCreatResidualPlayer(const AIAction&) -> Action {
    return A::ActionCreatResidualPlayer{};
}

template <typename Context>
auto AICondActionCreater<Context>::actionSetPlayerOpacity(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 2);
    // The order is number of calls, then opacity. The step is working state of the fade and starts
    // at 0, since the data does not supply it.
    return A::ActionSetPlayerOpacity{intValue(action.vectorData, 0), intValue(action.vectorData, 1), 0};
}

template <typename Context>
auto AICondActionCreater<Context>::actionObjectFlash(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 2);
    // The meaning of the first value depends on the second: with mode 0 it bounds a random place,
    // otherwise it is the offset behind the hero.
    return A::ActionGameObjectFlash{intValue(action.vectorData, 0), intValue(action.vectorData, 1)};
}

template <typename Context>
auto AICondActionCreater<Context>::actionMoveGameObjectByJoyCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 2);
    // The speed is passed on in tenths, so 35 stands for 3.5 points per frame. A value of 0, which
    // a missing key also gives, makes the action use the owner's property 16.
    return A::ActionMoveGameObjectByJoy{intValue(action.vectorData, 0), intValue(action.vectorData, 1)};
}

template <typename Context>
auto AICondActionCreater<Context>::actionMoveGameObjectToGoodsCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 2);
    // Here the range comes before the speed, the reverse of the patrol record.
    return A::ActionMoveGameObjectToGoods{intValue(action.vectorData, 0), intValue(action.vectorData, 1)};
}

template <typename Context>
auto AICondActionCreater<Context>::actionPickUpNearestGoodCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 1);
    return A::ActionPickUpNearestGood{intValue(action.vectorData, 0)};
}

template <typename Context>
auto AICondActionCreater<Context>::actionSetGameObjectState(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 1);
    // The number is stored as it stands, with no test that it names a known state.
    return A::ActionSetGameObjectState{intValue(action.vectorData, 0)};
}

template <typename Context>
auto AICondActionCreater<Context>::actionSetGameDataExInContextCreater(const AIAction& action) -> Action {
    TW_CHECK(action.vectorData.size() >= 3);
    // The mode sits between name and value, so the value is the third key, while the plain set
    // action has it second. A missing mode key reads as 0 and sets the datum.
    return A::ActionSetGameDataInContextEx{stringValue(action.vectorData, 0), intValue(action.vectorData, 1),
                                           intValue(action.vectorData, 2)};
}

// The member bodies are in this source file, so other files can link only to the context
// instantiated here. A further context would need its own line, and actions whose call operator
// takes AINameContext would not fit it.
template class AICondActionCreater<AINameContext>;

}  // namespace tw

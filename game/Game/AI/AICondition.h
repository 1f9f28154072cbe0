#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/Component/AI/AIMachine.h"

namespace tw {

class GameObject;

namespace cond {

using Machine = AIMachineT<AINameContext>;
using GroupList = std::vector<GameObjGroupID>;

// a op b: 1 =, 2 !=, 3 >, 4 >=, 5 <, 6 <=, 7 a is a multiple of b (with b
// 0: a is 0); any other op is false.
bool compareValue(int32_t op, int64_t a, int64_t b);
// The play-mode codes 0 to 4 name the flags 0, 2, 4, 1, 8; any other value
// is the flag mask itself.
uint32_t playModeFlags(int32_t code);
bool inGroups(const GroupList& groups, GameObjGroupID id);
// The list {-1}: the hero alone.
bool isHeroList(const GroupList& groups);
float squaredDistance(const GameObject* a, const GameObject* b);

struct CondAlways {
    bool value = true;
    bool operator()(Machine&, AINameContext&) const { return value; }
};

struct CondOnEnterGroup {
    bool operator()(Machine&, AINameContext& c) const { return c.groupTimer == 1; }
};

struct CondGroupTimerTest {
    int32_t op = 0, value = 0;
    bool operator()(Machine&, AINameContext& c) const { return compareValue(op, c.groupTimer, value); }
};

struct CondPreGroupNameTest {
    std::string name;
    int32_t mode = 0;  // 0: the previous group is name; other: it is not
    bool operator()(Machine&, AINameContext& c) const { return (c.preGroupName == name) == (mode == 0); }
};

struct CondAniActionFlagTest {
    uint32_t mask = 0;
    bool operator()(Machine&, AINameContext& c) const;
};

struct CondRandomValueTest {
    int32_t limit = 0, range = 0;
    bool operator()(Machine&, AINameContext& c) const;
};

struct CondJoyStateTest {
    int32_t joystick = 0, state = 0, op = 0;
    float percent = 0;  // a ratio: values above 1 were divided by 100
    bool operator()(Machine&, AINameContext& c) const;
};

struct CondKeyStateTest {
    int32_t key = 0, state = 0;
    bool operator()(Machine&, AINameContext& c) const;
};

struct CondContextDataInGameTest {
    std::string name;
    int32_t op = 0, value = 0;
    bool operator()(Machine&, AINameContext& c) const;
};

// The nearest member of the groups within the distance (a later one wins a
// tie); it becomes the target unless one is set.
struct CondDistanceGameObjectGroup {
    GroupList groups;
    int32_t distance = 0;
    int32_t unused = -1;
    bool operator()(Machine&, AINameContext& c) const;
};

// Measured against the target's start position.
struct CondDistanceInAxisY {
    int32_t limit = 0;
    bool operator()(Machine&, AINameContext& c) const;
};

struct CondObjectPropertyDetermine {
    int32_t kind = 0, op = 0, value = 0;
    bool operator()(Machine&, AINameContext& c) const;
};

struct CondObjectPropertyPercentDetermine {
    int32_t kind = 0, maxKind = 0, op = 0, percent = 0;
    bool operator()(Machine&, AINameContext& c) const;
};

struct CondCollsionGameObjectGroup {
    GroupList groups;
    bool operator()(Machine&, AINameContext& c) const;
};

// The first member of the groups whose squared distance passes op against
// the distance squared; it becomes the target unless one is set.
struct CondDistanceGameObjectGroupEx {
    int32_t op = 0, distance = 0;
    GroupList groups;
    bool operator()(Machine&, AINameContext& c) const;
};

struct CondCheckNearestGoodByDistance {
    int32_t distance = 0;
    bool operator()(Machine&, AINameContext& c) const;
};

struct CondObjectTimerTest {
    int32_t op = 0, value = 0;
    bool operator()(Machine&, AINameContext& c) const;
};

}  // namespace cond
}  // namespace tw

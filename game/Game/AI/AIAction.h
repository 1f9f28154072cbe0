#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/Component/AI/AIMachine.h"

namespace tw {

class GameObject;

namespace action {

using Machine = AIMachineT<AINameContext>;
using Ret = AIMachine::ActionRet_t;
using GroupList = std::vector<GameObjGroupID>;

// Faces the owner by a joystick angle: right for 0 to 180 degrees.
void faceByAngle(GameObject* owner, float angle);

template <typename Context>
struct ActionChangeGroupT {
    std::string name;
    Ret result = AIMachine::Return;
    Ret operator()(AIMachineT<Context>& m, Context&) {
        m.changeGroup(name);
        return result;
    }
};

struct ActionPlayAniAction {
    int32_t actionId = 0;
    uint32_t flags = 0;
    Ret result = AIMachine::kContinue;
    Ret operator()(Machine&, AINameContext& c);
};

// On the first tick of an attack frame, the key-frame logic hits every
// visible member of the groups whose body the attack box reaches.
struct ActionAttackGameObjectByAniAtkSequence {
    GroupList groups;
    Ret operator()(Machine&, AINameContext& c) const;
};

struct ActionBreak {
    Ret operator()(Machine&, AINameContext&) const { return AIMachine::Return; }
};

struct ActionQuickMoveGameObjectByJoy {
    int32_t joystick = 0;
    Ret operator()(Machine&, AINameContext& c) const;
};

struct ActionSlowMoveGameObjectByJoy {
    int32_t joystick = 0;
    Ret operator()(Machine&, AINameContext& c) const;
};

struct ActionChangeGameObjectDirByJoy {
    int32_t joystick = 0;
    Ret operator()(Machine&, AINameContext& c) const;
};

struct ActionSetGameDataInContext {
    std::string name;
    int32_t value = 0;
    Ret operator()(Machine&, AINameContext& c) const;
};

// Approaches (mode 0) or flees (mode 1) the target; a fleeing rule draws
// its vertical choice on its first run in the group.
struct ActionMoveGameObjectByCondDistanceGameObjectGroup {
    int32_t mode = 0, face = 0, speed = 0;
    int32_t unused = -1;
    int32_t vertical = 2;  // 0 up, 1 down, 2 level
    Ret operator()(Machine&, AINameContext& c);
};

struct ActionFaceToTargetObject {
    Ret operator()(Machine&, AINameContext& c) const;
};

// Wanders around the spawn point in a direction drawn every few runs, and
// walks back once pushed beyond the range.
struct ActionPatrol {
    int32_t speed = 0, range = 0;
    int32_t returning = 1, counter = 0, direction = 0;
    Ret operator()(Machine&, AINameContext& c);
};

// Walks to a point; the datum "moveToPos" ((x << 16) | y, -1 none) gives a
// new point, which the action keeps.
struct ActionMoveToPos {
    int32_t speed = 0;
    engine::Vec2 target;
    Ret operator()(Machine& m, AINameContext& c);
};

struct ActionSetGameObjectGroupID {
    GameObjGroupID group = -1;
    Ret operator()(Machine&, AINameContext& c) const;
};

// Uses the HUD slot in the datum "skillIndex"; without the datum no skill.
struct ActionSkill {
    Ret operator()(Machine&, AINameContext& c) const;
};

struct ActionChangeActorProperty {
    int32_t kind = 0, value = 0;
    Ret operator()(Machine&, AINameContext& c) const;
};

struct ActionCreatResidualPlayer {
    Ret operator()(Machine&, AINameContext& c) const;
};

// Fades the player to the opacity in the given number of calls.
struct ActionSetPlayerOpacity {
    int32_t frames = 0, opacity = 0;
    float step = 0;
    Ret operator()(Machine&, AINameContext& c);
};

// Jumps next to the hero: a free random place within the range (mode 0) or
// the given offset behind the hero, keeping clear of walls and the lock.
struct ActionGameObjectFlash {
    int32_t range = 0, mode = 0;
    Ret operator()(Machine&, AINameContext& c) const;
};

struct ActionMoveGameObjectByJoy {
    int32_t joystick = 0;
    int32_t speed = 0;  // tenths of a point per frame; 0: property 16
    Ret operator()(Machine&, AINameContext& c) const;
};

struct ActionMoveGameObjectToGoods {
    int32_t range = 0, speed = 0;
    Ret operator()(Machine&, AINameContext& c) const;
};

struct ActionPickUpNearestGood {
    int32_t distance = 0;
    Ret operator()(Machine&, AINameContext& c) const;
};

struct ActionSetGameObjectState {
    int32_t state = 0;
    Ret operator()(Machine&, AINameContext& c) const;
};

struct ActionSetGameDataInContextEx {
    std::string name;
    int32_t mode = 0;  // 0 set, other add
    int32_t value = 0;
    Ret operator()(Machine&, AINameContext& c) const;
};

}  // namespace action
}  // namespace tw

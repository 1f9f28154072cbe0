/*
 * Holds the actions an AI state machine runs on the object it controls, which each receives as the
 * owner in its context. Movement actions work on the owner's move delta, while the flash sets its
 * map position directly. Named values in the context carry orders between actions, such as a walk
 * target or a skill slot. Some actions also keep fields between runs, for example a patrol's
 * direction or a fade's step. The returned code tells the machine how to go on.
 */
#include "game/Game/AI/AIAction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/base/Console.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/AI/AICondition.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"

namespace tw::action {

namespace {

constexpr float kPi = 3.14159265358979f;
// Used together with kRadiansPerDegree this is not an exact round trip: angles come back about
// 1.0005 times as large. Replacing the pair with plain radians would slightly change the steps of
// ActionMoveToPos.
constexpr float kDegreesPerRadian = 180.0f / 3.14f;  // the game's own angle constant
constexpr float kRadiansPerDegree = 0.017453292f;
const char* const kMoveToPos = "moveToPos";
const char* const kSkillIndex = "skillIndex";
const char* const kStand = "stand";

float joystickRadians(float angle) { return angle * kPi / 180.0f; }

void storeDatum(AINameContext& c, const std::string& name, int32_t value) {
    c.setValue(name, value);
}

}  // namespace

// Angles from 0 to 180 inclusive give 1, the facing towards growing x; everything else, negative
// angles included, gives 0. This matches the joystick moves, which add the sine of the angle to x.
void faceByAngle(GameObject* owner, float angle) { owner->setFaceDirection(angle >= 0 && angle <= 180 ? 1 : 0); }

// The action and the flags are set only when they differ, so running this again does not set the
// same animation anew.
Ret ActionPlayAniAction::operator()(Machine&, AINameContext& c) {
    AniPlayer* player = c.owner->getAniPlayer();
    if (!player) return result;
    if (player->curAction() != actionId) player->setAction(actionId);
    if (player->playFlags_ != flags) player->playFlags_ = flags;
    return result;
}

Ret ActionAttackGameObjectByAniAtkSequence::operator()(Machine&, AINameContext& c) const {
    GameObject* owner = c.owner;
    // Taken once, so all objects in this run are tested against the same box even if a hit moves
    // the owner.
    const engine::Rect attack = owner->getAttackBox();
    owner->setTargetGroups(groups);
    // By index: a hit may add objects to the list.
    const std::vector<GameObject*>& objects = GameObjectManager::instance().getActorObjects();
    // The attack-frame test is repeated for each object, so the loop ends as soon as a hit takes
    // the owner out of that state.
    for (size_t i = 0; i < objects.size() && owner->isAttackFrameStart(); ++i) {
        GameObject* object = objects[i];
        if (object->groupID() == -1 || !cond::inGroups(groups, object->groupID())) continue;
        const engine::Rect body = object->getBodyBox();
        owner->isAttackHitTo(object);
        if (object != owner && object->isVisible() && owner->isInAttackDepth(object) &&
            Tools::isIntersectsRect(attack, body))
            owner->doKeyFrameLogicTo(object);
    }
    return AIMachine::kContinue;
}

Ret ActionQuickMoveGameObjectByJoy::operator()(Machine&, AINameContext& c) const {
    const JoyStateManager::JoyState& joy = JoyStateManager::instance().getJoyState(joystick);
    faceByAngle(c.owner, joy.angle);
    // Angle 0 lowers y by 8 and leaves x alone; at 45 both parts are 5.66 and are cut to 5. r is a
    // double here, and making it a float could shift a step by one where a product lies just below
    // a whole number.
    const double r = joystickRadians(joy.angle);
    c.owner->setMoveDeltaX(c.owner->moveDelta().x + (static_cast<float>(std::trunc(8 * std::sin(r)))));
    c.owner->setMoveDeltaY(c.owner->moveDelta().y - (static_cast<float>(std::trunc(8 * std::cos(r)))));
    return AIMachine::kContinue;
}

// Works like the quick move with a reach of 4: at 45 degrees each part is 2.83 and is cut to 2.
Ret ActionSlowMoveGameObjectByJoy::operator()(Machine&, AINameContext& c) const {
    const JoyStateManager::JoyState& joy = JoyStateManager::instance().getJoyState(joystick);
    faceByAngle(c.owner, joy.angle);
    const float r = joystickRadians(joy.angle);
    c.owner->setMoveDeltaX(c.owner->moveDelta().x + (std::trunc(4 * std::sin(r))));
    c.owner->setMoveDeltaY(c.owner->moveDelta().y - (std::trunc(4 * std::cos(r))));
    return AIMachine::kContinue;
}

Ret ActionChangeGameObjectDirByJoy::operator()(Machine&, AINameContext& c) const {
    const JoyStateManager::JoyState& joy = JoyStateManager::instance().getJoyState(joystick);
    if (joy.state != 2) faceByAngle(c.owner, joy.angle);
    return AIMachine::kContinue;
}

Ret ActionSetGameDataInContext::operator()(Machine&, AINameContext& c) const {
    storeDatum(c, name, value);
    return AIMachine::kContinue;
}

// Mode 0 walks towards the target and mode 1 walks away from it; other modes only turn the owner.
// The steps are added to the delta, so they combine with those of other actions.
Ret ActionMoveGameObjectByCondDistanceGameObjectGroup::operator()(Machine&, AINameContext& c) {
    GameObject* owner = c.owner;
    GameObject* target = c.target.get();
    if (!target) {
        engine::log("CondDistanceGameObjectGroup Obj:Nullptr");
        return AIMachine::kContinue;
    }
    // The vertical drift is drawn when groupTimer is 1 and kept for the following runs. It is used
    // by mode 1 alone: 0 lowers y, 1 raises it and 2 leaves it.
    if (c.groupTimer == 1) {
        const int32_t r = static_cast<int32_t>(3 * Tools::randomFraction());
        vertical = r == 1 ? 1 : r == 2 ? 0 : 2;
    }
    const float ox = owner->mapPos().x, tx = target->mapPos().x;
    // Face 1 turns the owner's back to the target, 2 leaves the facing alone and other values look
    // at the target. At equal x, face 1 gives 0 and looking at the target gives 1.
    if (face == 1) owner->setFaceDirection(tx < ox ? 1 : 0);
    else if (face != 2) owner->setFaceDirection(ox <= tx ? 1 : 0);
    const float dx = tx - ox, dy = target->mapPos().y - owner->mapPos().y;
    const float s = static_cast<float>(speed);
    if (mode == 0) {
        const engine::Rect a = owner->getBodyBox(), b = target->getBodyBox();
        // Sideways steps stop once the two bodies overlap in x, while y goes on until it is level.
        // The min keeps a step from overshooting: with speed 5 and 3 left to go, it moves 3.
        const bool apart = a.getMaxX() < b.getMinX() || b.getMaxX() < a.getMinX();
        if (apart && dx != 0) owner->setMoveDeltaX(owner->moveDelta().x + (dx > 0 ? std::min(s, dx) : -std::min(s, -dx)));
        if (dy != 0) owner->setMoveDeltaY(owner->moveDelta().y + (dy > 0 ? std::min(s, dy) : -std::min(s, -dy)));
    } else if (mode == 1) {
        owner->setMoveDeltaX(owner->moveDelta().x + (tx < ox ? s : -s));
        if (vertical == 0) owner->setMoveDeltaY(owner->moveDelta().y - (s));
        else if (vertical == 1) owner->setMoveDeltaY(owner->moveDelta().y + (s));
    }
    return AIMachine::kContinue;
}

// At equal x the facing stays as it was, so the owner does not flip while standing in line with
// the target.
Ret ActionFaceToTargetObject::operator()(Machine&, AINameContext& c) const {
    if (!c.target) return AIMachine::kContinue;
    if (c.target->mapPos().x > c.owner->mapPos().x) c.owner->setFaceDirection(1);
    else if (c.target->mapPos().x < c.owner->mapPos().x) c.owner->setFaceDirection(0);
    return AIMachine::kContinue;
}

// Wanders around the spawn point and turns back when it gets too far away. With range 100 the way
// back starts at a distance of 100 on either axis and ends when both are below 50; the gap keeps
// it from switching back and forth at the edge. Deltas are set here, not added, so they replace
// what an earlier action put on that axis.
Ret ActionPatrol::operator()(Machine&, AINameContext& c) {
    GameObject* owner = c.owner;
    const int32_t dx = static_cast<int32_t>(owner->mapPos().x - owner->spawnPos().x);
    const int32_t dy = static_cast<int32_t>(owner->mapPos().y - owner->spawnPos().y);
    const int32_t half = range / 2;
    const float s = static_cast<float>(speed);
    if (returning || std::abs(dx) >= range || std::abs(dy) >= range) {
        returning = 1;
        if (std::abs(dx) >= half) {
            owner->setFaceDirection(dx >= 0 ? 0 : 1);
            owner->setMoveDeltaX(dx >= 0 ? -s : s);
        }
        if (std::abs(dy) >= half) {
            // Returning early here keeps the flag set until y is near as well, even if x already
            // is.
            owner->setMoveDeltaY(dy < 0 ? s : -s);
            return AIMachine::kContinue;
        }
        if (std::abs(dx) < half) returning = 0;  // back near the spawn point
        return AIMachine::kContinue;
    }
    // The number of runs needed to cross the range. With range 100 and speed 2 it is 50, and a new
    // direction is drawn on every 27th run, when before reaches 26. Speed 0 is caught to avoid a
    // division by zero.
    const int32_t n = speed == 0 ? 0 : range / speed;
    const int32_t before = counter++;
    if (n / 2 < before) {
        counter = 0;
        // For a fraction below 1 this gives 1 to 8, so case 0 applies only if direction starts out
        // as 0.
        direction = static_cast<int32_t>(8 * Tools::randomFraction() + 1);
    }
    switch (direction) {
        case 0: owner->setFaceDirection(1); owner->setMoveDeltaX(s); break;
        case 1: owner->setFaceDirection(0); owner->setMoveDeltaX(-s); break;
        case 2: owner->setMoveDeltaY(-s); break;
        case 3: owner->setMoveDeltaY(s); break;
        case 4: owner->setFaceDirection(1); owner->setMoveDelta(engine::Vec2(s, -s)); break;
        case 5: owner->setFaceDirection(0); owner->setMoveDelta(engine::Vec2(-s, -s)); break;
        case 6: owner->setFaceDirection(1); owner->setMoveDelta(engine::Vec2(s, s)); break;
        case 7: owner->setFaceDirection(0); owner->setMoveDelta(engine::Vec2(-s, s)); break;
        default: break;  // 8: stands still
    }
    return AIMachine::kContinue;
}

// Walks towards the point in the moveToPos datum, or towards its own target when there is none. A
// paused script queue ends the walk at once and drops the order, so it does not resume afterwards.
Ret ActionMoveToPos::operator()(Machine& m, AINameContext& c) {
    GameObject* owner = c.owner;
    if (ObjectWorld::get().isScriptQueuePaused()) {
        m.changeGroup(kStand);
        storeDatum(c, kMoveToPos, -1);
        return AIMachine::Return;
    }
    // Without the datum the walk keeps its own point.
    const auto& datum = c.get(kMoveToPos);
    const int32_t v = datum ? datum->value : -1;
    // The point is packed with x in the high and y in the low 16 bits: 19661000 is 300 * 65536 +
    // 200, so (300, 200). The mask after the shift keeps an x above 32767 positive. -1 stands for
    // no order.
    if (v != -1) target = engine::Vec2(float((v >> 16) & 0xFFFF), float(v & 0xFFFF));
    const engine::Vec2 at = owner->mapPos();
    // With x as the first argument the angle is measured from the y axis, so its sine gives the x
    // part and its cosine the y part. For a target 30 and 40 away, speed 10 moves about 6 and 8.
    const float a = std::atan2(target.x - at.x, target.y - at.y) * kDegreesPerRadian;
    const float s = static_cast<float>(speed);
    const float dx = at.x - target.x;
    if (dx > 0) {
        owner->setFaceDirection(0);
        // When less than a full step is left on an axis, exactly the rest is used, so the owner
        // lands on the target instead of swinging around it.
        if (s <= dx) owner->setMoveDeltaX(owner->moveDelta().x + (s * std::sin(a * kRadiansPerDegree)));
        else owner->setMoveDeltaX(owner->moveDelta().x - (dx));
    } else if (dx < 0) {
        owner->setFaceDirection(1);
        if (dx <= -s) owner->setMoveDeltaX(owner->moveDelta().x + (s * std::sin(a * kRadiansPerDegree)));
        else owner->setMoveDeltaX(owner->moveDelta().x - (dx));
    }
    const float dy = at.y - target.y;
    if (dy > 0) {
        if (s <= dy) owner->setMoveDeltaY(owner->moveDelta().y + (s * std::cos(a * kRadiansPerDegree)));
        else owner->setMoveDeltaY(owner->moveDelta().y - (dy));
    } else if (dy < 0) {
        if (dy <= -s) owner->setMoveDeltaY(owner->moveDelta().y + (s * std::cos(a * kRadiansPerDegree)));
        else owner->setMoveDeltaY(owner->moveDelta().y - (dy));
    }
    // Within 25 units (625 is 25 squared) an ordered walk is done: the machine goes to stand and
    // the datum is reset. The distance is the one before this run's step. A walk to the action's
    // own target does not change group here.
    if (v != -1 && dx * dx + dy * dy < 625) {
        m.changeGroup(kStand);
        storeDatum(c, kMoveToPos, -1);
    }
    return AIMachine::kContinue;
}

Ret ActionSetGameObjectGroupID::operator()(Machine&, AINameContext& c) const {
    c.owner->setGroupID(group);
    return AIMachine::kContinue;
}

// Return is given only when the skill call reports success; a missing slot or a refused skill lets
// the machine carry on. The datum is left in place.
Ret ActionSkill::operator()(Machine&, AINameContext& c) const {
    const auto& slot = c.get(kSkillIndex);
    if (!slot) return AIMachine::kContinue;
    return c.owner->useSkillBySlot(slot->value) ? AIMachine::Return : AIMachine::kContinue;
}

Ret ActionChangeActorProperty::operator()(Machine&, AINameContext& c) const {
    c.owner->setObjPropertyValue(kind, value);
    return AIMachine::kContinue;
}

Ret ActionCreatResidualPlayer::operator()(Machine&, AINameContext& c) const {
    c.owner->addHeroCancelSkillEffect();
    return AIMachine::kContinue;
}

// The step is worked out on the first run and reused until the target is reached. Opacity is
// stored whole, so each run loses the fraction: from 0 to 255 in 10 frames the step is 25.5, ten
// runs reach 250 and the eleventh is capped at 255.
Ret ActionSetPlayerOpacity::operator()(Machine&, AINameContext& c) {
    AniPlayer* player = c.owner->getAniPlayer();
    if (!player) return AIMachine::kContinue;
    player->setCascadeOpacityEnabled(true);
    const int32_t current = player->getOpacity();
    if (current == opacity) {
        // Clearing the step makes the next fade work out its own.
        step = 0;
        return AIMachine::kContinue;
    }
    if (step == 0 && frames != 0) step = static_cast<float>(opacity - current) / static_cast<float>(frames);
    const float next = static_cast<float>(current) + step;
    const float target = static_cast<float>(opacity);
    if (step < 0) player->setOpacity(static_cast<uint8_t>(next >= target ? next : target));
    else if (step > 0) player->setOpacity(static_cast<uint8_t>(next <= target ? next : target));
    return AIMachine::kContinue;
}

// Puts the owner near the hero, not near its own place. Mode 0 picks a random point around the
// hero; any other mode is a distance behind the hero's back.
Ret ActionGameObjectFlash::operator()(Machine&, AINameContext& c) const {
    ObjectWorld& world = ObjectWorld::get();
    GameObject* hero = world.getHero();
    if (!hero) return AIMachine::kContinue;
    const float hx = hero->mapPos().x, hy = hero->mapPos().y, r = static_cast<float>(range);
    const bool locked = world.getLockMode() != 0;
    const engine::Rect lock = world.getLockRect();
    // The wall search answers -1 when nothing is in the way, and the free limit is used then.
    auto wallOr = [](float wall, float free) { return wall == -1 ? free : wall; };
    float x, y;
    if (mode == 0) {
        float left = wallOr(world.findWallX(hx, hx - r, hy), hx - r);
        float right = wallOr(world.findWallX(hx, hx + r, hy), hx + r);
        float top = wallOr(world.findWallY(hy, hy - r, hx), hy - r);
        float bottom = wallOr(world.findWallY(hy, hy + r, hx), hy + r);
        // While the view is locked, the box is also cut to the lock rectangle, so the owner does
        // not land outside it.
        if (locked) {
            left = std::max(left, lock.getMinX());
            right = std::min(right, lock.getMaxX());
            top = std::max(top, lock.getMinY());
            bottom = std::min(bottom, lock.getMaxY());
        }
        x = static_cast<float>(Tools::Random(static_cast<int>(left), static_cast<int>(right)));
        y = static_cast<float>(Tools::Random(static_cast<int>(top), static_cast<int>(bottom)));
    } else {
        const float offset = hero->faceDirection() == 1 ? -float(mode) : float(mode);
        x = hx + offset;
        const float wall = world.findWallX(hx, x, hy);
        // If a wall blocks the spot behind, the other side is tried, and if both are blocked the
        // farther wall wins. With the hero at 500 and an offset of -100, a wall at 450 leads to
        // 600; if another wall stands at 580, 80 beats 50 and x becomes 580.
        if (wall != -1) {
            const float other = hx - offset;
            const float otherWall = world.findWallX(hx, other, hy);
            if (otherWall == -1) x = other;
            else x = std::abs(wall - hx) >= std::abs(otherWall - hx) ? wall : otherWall;
        }
        // The inner max keeps the upper bound from falling below the lower one, for which
        // std::clamp is undefined.
        if (locked) x = std::clamp(x, lock.getMinX(), std::max(lock.getMinX(), lock.getMaxX()));
        y = hy;
    }
    // Turns the owner towards the hero from wherever it landed.
    c.owner->setFaceDirection(x <= hx ? 1 : 0);
    c.owner->setMapPos(engine::Vec2(x, y));
    return AIMachine::kContinue;
}

Ret ActionMoveGameObjectByJoy::operator()(Machine&, AINameContext& c) const {
    const JoyStateManager::JoyState& joy = JoyStateManager::instance().getJoyState(joystick);
    faceByAngle(c.owner, joy.angle);
    // An action speed of 0 means the owner's own property 16 is used. The value counts in tenths:
    // 55 at angle 0 lowers y by 5.5, cut to 5.
    const float s = static_cast<float>(speed != 0 ? speed : c.owner->getObjPropertyValue(16));
    const float r = joystickRadians(joy.angle);
    c.owner->setMoveDeltaX(c.owner->moveDelta().x + (std::trunc(std::sin(r) * s / 10)));
    c.owner->setMoveDeltaY(c.owner->moveDelta().y - (std::trunc(std::cos(r) * s / 10)));
    return AIMachine::kContinue;
}

// Finds the nearest item within range and steps towards it. Each axis moves by up to the full
// speed, so a diagonal walk covers more ground than a straight one, unlike in ActionMoveToPos.
Ret ActionMoveGameObjectToGoods::operator()(Machine&, AINameContext& c) const {
    GameObject* owner = c.owner;
    // Read in place: nothing below changes the list.
    const std::vector<GameObject*>& goods = GameObjectManager::instance().getGoodObjects();
    // Distances are compared squared, which saves the root: range 100 gives 10000, and an item
    // exactly that far away is left out.
    const float limit = static_cast<float>(range) * static_cast<float>(range);
    GameObject* nearest = nullptr;
    float nearestDistance = 0;
    for (GameObject* good : goods) {
        const int32_t kind = goodsDetailType(good);
        if (kind == 7 || kind == 8 || kind == 10) continue;  // money lies for the hero to walk over
        const float d = cond::squaredDistance(good, owner);
        // The strict comparison lets the earlier item in the list win when two are equally near.
        if (d < limit && (!nearest || d < nearestDistance)) {
            nearest = good;
            nearestDistance = d;
        }
    }
    if (!nearest) return AIMachine::kContinue;
    const float s = static_cast<float>(speed);
    const float dx = owner->mapPos().x - nearest->mapPos().x, dy = owner->mapPos().y - nearest->mapPos().y;
    if (dx > 0) {
        owner->setFaceDirection(0);
        owner->setMoveDeltaX(owner->moveDelta().x - (std::min(s, dx)));
    } else if (dx < 0) {
        owner->setFaceDirection(1);
        owner->setMoveDeltaX(owner->moveDelta().x + (std::min(s, -dx)));
    }
    if (dy > 0) owner->setMoveDeltaY(owner->moveDelta().y - (std::min(s, dy)));
    else if (dy < 0) owner->setMoveDeltaY(owner->moveDelta().y + (std::min(s, -dy)));
    return AIMachine::kContinue;
}

Ret ActionPickUpNearestGood::operator()(Machine&, AINameContext& c) const {
    // An owner that is not a SceneObject cannot pick things up, so the cast gives null and nothing
    // happens.
    if (auto* fighter = dynamic_cast<SceneObject*>(c.owner)) fighter->pickupNearestGood(distance);
    return AIMachine::kContinue;
}

Ret ActionSetGameObjectState::operator()(Machine&, AINameContext& c) const {
    GameObject* owner = c.owner;
    // State 3 combines 0 and 1. A value outside 0 to 3 is logged and leaves the owner unchanged.
    switch (state) {
        case 0: owner->addStateFlags(GameObject::kFrozenFlag); break;
        case 1: owner->setVisible(false); break;
        case 2: owner->setHidden(true); break;
        case 3:
            owner->addStateFlags(GameObject::kFrozenFlag);
            owner->setVisible(false);
            break;
        default: engine::log("对象状态列表参数不在处理范围内！"); break;
    }
    return AIMachine::kContinue;
}

Ret ActionSetGameDataInContextEx::operator()(Machine&, AINameContext& c) const {
    // A missing entry is created as 0 first, so the read below finds one and adding starts from 0.
    if (!c.get(name)) storeDatum(c, name, 0);
    const int32_t stored = c.get(name)->value;
    // With 5 stored and a value of 3, mode 0 stores 3 and any other mode stores 8. The sum is made
    // unsigned so that it wraps around, since signed overflow would be undefined.
    storeDatum(c, name, mode == 0 ? value : static_cast<int32_t>(static_cast<uint32_t>(stored) + static_cast<uint32_t>(value)));
    return AIMachine::kContinue;
}

}  // namespace tw::action

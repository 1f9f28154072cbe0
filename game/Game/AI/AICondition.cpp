/*
 * Holds the tests that decide whether an AI rule applies, along with the comparison and group
 * helpers they share. Each test is a const functor that reads its settings, the owner in the
 * context and the global managers, and keeps no state between calls. Two of the distance tests
 * also store the object they found as the context's target if there is none yet, and the vertical
 * distance test relies on a target being set.
 */
#include "game/Game/AI/AICondition.h"

#include <cstdlib>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"

namespace tw::cond {

// The operands are 64 bits wide so that callers can pass products of 32-bit values. An unknown
// operator makes the test fail. Operator 7 asks whether a is a multiple of b: 12 and 4 pass, while
// 13 and 4 give 3 * 4 = 12 and fail.
bool compareValue(int32_t op, int64_t a, int64_t b) {
    switch (op) {
        case 1: return a == b;
        case 2: return a != b;
        case 3: return a > b;
        case 4: return a >= b;
        case 5: return a < b;
        case 6: return a <= b;
        case 7:
            // Avoids a division by zero; only 0 counts as a multiple of 0.
            if (b == 0) return a == 0;
            if (b == -1) return true;  // a / -1 overflows for the smallest a
            return a == (a / b) * b;
        default: return false;
    }
}

uint32_t playModeFlags(int32_t code) {
    static constexpr uint32_t kFlags[5] = {0, 2, 4, 1, 8};
    // Codes 0 to 4 go through the table, so 3 becomes 1. Any other number is taken as ready-made
    // bits: 12 stays 12, flags 4 and 8 together.
    return code >= 0 && code < 5 ? kFlags[code] : static_cast<uint32_t>(code);
}

bool inGroups(const GroupList& groups, GameObjGroupID id) {
    for (GameObjGroupID g : groups)
        if (g == id) return true;
    return false;
}

// The hero needs this special form because the group searches skip objects whose id is -1.
bool isHeroList(const GroupList& groups) { return groups.size() == 1 && groups[0] == -1; }

// Leaves out the square root, so callers must compare the result with a squared limit.
float squaredDistance(const GameObject* a, const GameObject* b) {
    const float dx = a->mapPos().x - b->mapPos().x, dy = a->mapPos().y - b->mapPos().y;
    return dx * dx + dy * dy;
}

bool CondAniActionFlagTest::operator()(Machine&, AINameContext& c) const {
    const AniPlayer* player = c.owner->getAniPlayer();
    const uint32_t flags = player ? player->playFlags_ : 0;
    // All bits of the mask must be set. A mask of 0 passes even when the owner has no player.
    return (flags & mask) == mask;
}

bool CondRandomValueTest::operator()(Machine&, AINameContext&) const {
    // With range 99 and a fraction of 0.25 the draw is 25, which passes limit 26 but not 25. A
    // range of -1 gives span 0 and a draw of 0.
    const int32_t span = range + 1;
    const int32_t r = span == 0 ? 0 : static_cast<int32_t>(static_cast<float>(span) * Tools::randomFraction());
    return r < limit;
}

bool CondJoyStateTest::operator()(Machine&, AINameContext&) const {
    const JoyStateManager::JoyState& R = JoyStateManager::instance().getJoyState(joystick);
    // Operator 0 ignores the deflection; state 4 then asks for the tap flag instead of the current
    // state.
    if (op == 0) return state == 4 ? R.tapFlag : R.state == state;
    // Without deflection the percentage is skipped and the state alone decides, unless the stick
    // is in state 3.
    if (R.ratio == 0 && R.state != 3) return R.state == state;
    if (op < 1 || op > 7) return false;
    // Both sides are cut to whole percents, so a ratio of 0.756 counts as equal to 75.
    const int32_t a = static_cast<int32_t>(R.ratio * 100), b = static_cast<int32_t>(percent * 100);
    return compareValue(op, a, b) && R.state == state;
}

bool CondKeyStateTest::operator()(Machine&, AINameContext&) const {
    return KeyStateManager::instance().testKeyState(key, state);
}

bool CondContextDataInGameTest::operator()(Machine&, AINameContext& c) const {
    const auto& data = c.get(name);
    // A missing datum fails for every operator, "not equal" included.
    return data && compareValue(op, data->value, value);
}

bool CondDistanceGameObjectGroup::operator()(Machine&, AINameContext& c) const {
    const float limit = static_cast<float>(distance) * static_cast<float>(distance);
    GameObject* best = nullptr;
    float bestDistance = 0;
    for (GameObject* object : GameObjectManager::instance().getActorObjects()) {
        if (object->groupID() == -1 || !inGroups(groups, object->groupID())) continue;
        const float d = squaredDistance(object, c.owner);
        if (d > limit) continue;
        // On equal distances the later object in the list wins.
        if (!best || d <= bestDistance) {
            best = object;
            bestDistance = d;
        }
    }
    if (!best) return false;
    // An earlier target is kept, even if the object found here is nearer.
    if (!c.target) c.target = best;
    return true;
}

bool CondDistanceInAxisY::operator()(Machine&, AINameContext& c) const {
    if (!c.target) return false;
    return std::abs(static_cast<int32_t>(c.owner->mapPos().y - c.target->spawnPos().y)) < limit;
}

bool CondObjectPropertyDetermine::operator()(Machine&, AINameContext& c) const {
    return compareValue(op, c.owner->getObjPropertyValue(kind), value);
}

bool CondObjectPropertyPercentDetermine::operator()(Machine&, AINameContext& c) const {
    // Leaves out operator 7, the multiple test.
    if (op < 1 || op > 6) return false;
    const int64_t a = c.owner->getObjPropertyValue(kind);
    // Widened before multiplying so the product cannot overflow. The division cuts off: 33 percent
    // of 250 gives 82.
    const int64_t b = int64_t(c.owner->getObjPropertyValue(maxKind)) * percent / 100;
    return compareValue(op, a, b);
}

bool CondCollsionGameObjectGroup::operator()(Machine&, AINameContext& c) const {
    const engine::Rect body = c.owner->getBodyBox();
    if (isHeroList(groups)) {
        GameObject* hero = ObjectWorld::get().getHero();
        return hero && Tools::isIntersectsRect(body, hero->getBodyBox());
    }
    for (GameObject* object : GameObjectManager::instance().getActorObjects()) {
        if (object->groupID() == -1 || !inGroups(groups, object->groupID())) continue;
        if (Tools::isIntersectsRect(body, object->getBodyBox())) return true;
    }
    return false;
}

bool CondDistanceGameObjectGroupEx::operator()(Machine&, AINameContext& c) const {
    // Squared to match squaredDistance: an offset of 3 and 4 gives 25, equal to distance 5.
    const int32_t L = distance * distance;
    if (isHeroList(groups)) {
        GameObject* hero = ObjectWorld::get().getHero();
        if (!hero) return false;
        if (!compareValue(op, static_cast<int32_t>(squaredDistance(hero, c.owner)), L)) return false;
        if (!c.target) c.target = hero;
        return true;
    }
    for (GameObject* object : GameObjectManager::instance().getActorObjects()) {
        if (object->groupID() == -1 || !inGroups(groups, object->groupID())) continue;
        if (!compareValue(op, static_cast<int32_t>(squaredDistance(object, c.owner)), L)) continue;
        if (!c.target) c.target = object;
        // Stops at the first match in list order, which need not be the nearest.
        return true;
    }
    return false;
}

bool CondCheckNearestGoodByDistance::operator()(Machine&, AINameContext& c) const {
    if (c.owner->objCategory() == GameObject::kCategoryScene) {
        auto* fighter = dynamic_cast<const SceneObject*>(c.owner);
        // While the cooldown runs, goods count as out of reach.
        if (fighter && fighter->pickupCooldown() > 0) return false;
    }
    const float limit = static_cast<float>(distance) * static_cast<float>(distance);
    // Read in place: nothing below changes the list.
    const std::vector<GameObject*>& goods = GameObjectManager::instance().getGoodObjects();
    for (GameObject* good : goods)
        if (squaredDistance(good, c.owner) < limit) return true;
    return false;
}

bool CondObjectTimerTest::operator()(Machine&, AINameContext& c) const {
    return compareValue(op, c.owner->visibleFrames(), value);
}

}  // namespace tw::cond

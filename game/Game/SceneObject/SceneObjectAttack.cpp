// How an attack frame becomes a hit: reach (depth, guard), miss, the
// victim's reaction, the damage with its modifiers, and what the hit shows.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/SceneObject/CombatMath.h"
#include "game/Game/SceneObject/FighterData.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/GoodObject.h"
#include "game/Game/SceneObject/MapHolder.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw {

namespace {

// Resolves one attacker against one target, driven by numbered values, rectangles and attributes
// stored on the attacker's current animation frame. doKeyFrameLogicTo is the spine: guard and miss
// can end the hit early, then the victim's reaction is chosen, and only a frame flagged for damage
// goes on to addAttackEffectAndMakeDamage, makeDamage and finally the special abilities.
// isAttackHitTo works beside that path and handles pulls, pushes and buffers tied to the frame's
// first tick. isCritical_ is shared state: makeDamage raises it, the floating number and the flash
// read it, and it must be lowered before the next hit.
constexpr const char* kHitRecoilGroup = "denfence_break";
const engine::Color3B kExtraDamageColour(254, 245, 0);

// Frame data of an object's current frame.
bool hitHasValue(const GameObject* o, int kind) {
    const AniPlayer* p = o->getAniPlayer();
    return p && p->hasCurFrameValue(kind);
}
// A missing value and a stored 0 both come back as 0. Where the two mean different things, as with
// the depth range in isInAttackDepth, ask hitHasValue first.
int32_t hitValue(const GameObject* o, int kind) {
    const AniPlayer* p = o->getAniPlayer();
    return p && p->hasCurFrameValue(kind) ? p->getCurFrameValue(kind) : 0;
}
bool hitHasRect(const GameObject* o, int kind) {
    const AniPlayer* p = o->getAniPlayer();
    return p && p->hasCurFrameRect(kind);
}
// The frame's rectangle mirrored by the facing and placed on the object.
engine::Rect hitPlacedRect(const GameObject* o, int kind) {
    // The player is used without a null test, so call this only after hitHasRect has returned true
    // for the same object and kind. Facing 0 is left, the same reading isBlockedByGuard uses.
    return combat::placed(o->getAniPlayer()->getCurFrameRect(kind), o->faceDirection() == 0, o->mapPos());
}
int32_t hitAttr(const GameObject* o, int n) {
    const AniPlayer* p = o->getAniPlayer();
    return p ? p->getFrameAttr(n, p->curAction(), p->curFrameIndex()) : 0;
}
// The first tick of the frame: a held frame acts once.
bool hitFrameStarts(const GameObject* o) {
    const AniPlayer* p = o->getAniPlayer();
    // The exact comparison with zero holds only until time has been added to the frame. Without it
    // a frame held for several ticks would add its pull, push or buffer on each of them.
    return p && p->getFrameTime() == 0.0f;
}
int32_t hitSide(const GameObject* attacker, const GameObject* target) {
    // The sign points from the attacker towards the target, so a sideways force multiplied by it
    // throws the victim away. Equal x counts as right: attacker 100 and target 100 give 1.
    return attacker->mapPos().x > target->mapPos().x ? -1 : 1;
}

// A heap of copper thrown out of the victim: a goods object, not in the
// goods list (the pick-up never sees copper), added under the actors at the
// end of the scheduler step.
constexpr int32_t kCopperLookColumn = 4;  // table 0: 4 below 100, 5, 6, 7 from 1000
void throwHitCopperHeap(SceneObject* from, int32_t amount, int32_t up, int32_t dx, int32_t dy) {
    // Amounts of 100 to 499 use column 5 and 500 to 999 use column 6, so 99 still gets the
    // smallest look and 500 the third one.
    const int32_t column = kCopperLookColumn + (amount < 100 ? 0 : amount < 500 ? 1 : amount < 1000 ? 2 : 3);
    // The animation id is taken from the first look's cell whatever the amount; only the action
    // comes from the column chosen above. The four cells therefore have to describe actions of one
    // animation.
    const int32_t animation = fighterdata::pairCell(tables::kConfig, tables::config::kRow, kCopperLookColumn)[0];
    const int32_t action = fighterdata::pairCell(tables::kConfig, tables::config::kRow, column)[1];
    GameObjectManager::AniRef ani;
    ani.aniId.setValue(static_cast<unsigned int>(animation));
    GameObject* made = GameObjectManager::instance().createGameObject(
        ani, IDBase<unsigned int>(static_cast<unsigned int>(action)), 0, GoodObject::kObjectType);
    auto* heap = dynamic_cast<GoodObject*>(made);
    TW_CHECK(heap != nullptr);
    heap->setMoney(amount);
    heap->initFloatingMotion(true, up, dx, dy);
    heap->setMapPos(from->mapPos());
    heap->setHeightOffset(from->heightOffset());
    heap->setPosition(Tools::ConvertPointToGL(from->mapPos()));
    heap->runAction(engine::ScaleTo::create(0.1f, 1.0f));
    // The heap has no parent until the queued function runs. The captured reference keeps it alive
    // for that time.
    engine::RefPtr<GoodObject> held(heap);
    Tools::pushFunctionToEngineThread([held] {
        // The manager is looked up when the function runs, not when it is queued, because the
        // scene may have been torn down in between. A heap with no actors node to join goes to
        // dropUnplaced.
        engine::Node* actors = GameObjectManager::exists() ? GameObjectManager::instance().getActorsNode() : nullptr;
        if (actors) actors->addChild(held.get());
        else dropUnplaced(held.get());
    });
}

}  // namespace

// ------------------------------------------------------------ reach

bool SceneObject::isInAttackDepth(GameObject* target) {
    // Three sources are tried in order: a depth rectangle on the frame, then a depth value, then
    // the fixed limit of 36. The rectangle is compared with the target's map position, the other
    // two with the distance between the node positions.
    if (!target) return false;
    if (hitHasRect(this, 3)) {
        const engine::Rect r = hitPlacedRect(this, 3);
        return target->mapPos().y >= r.getMinY() && target->mapPos().y <= r.getMaxY();
    }
    const int32_t apart = static_cast<int32_t>(std::fabs(getPositionY() - target->getPositionY()));
    if (hitHasValue(this, 3)) {
        const int32_t range = hitValue(this, 3);
        // A stored range of 0 means unlimited depth. The distance was cut to a whole number, so
        // 40.9 apart still passes a range of 40.
        return range == 0 || apart <= range;
    }
    return apart < 36;
}

// Works through side effects on the two fighters and returns false on every path. Move deltas are
// added to, not replaced, so several attackers can pull or push the same target.
bool SceneObject::isAttackHitTo(GameObject* target) {
    if (!target || !aniPlayer_) return false;
    const bool start = hitFrameStarts(this);
    // Frame value 7 on the target cancels the pull and the push below, but not the buffers.
    const bool armoured = hitValue(target, 7) != 0;
    if (!armoured && start && hitHasValue(this, 0) && hitHasRect(this, 0) &&
        Tools::isIntersectsRect(hitPlacedRect(this, 0), target->getBodyBox())) {
        // The pull aims at the corner of rectangle 1 when the frame has one, otherwise at the
        // attacker's own map position.
        const engine::Vec2 point = hitHasRect(this, 1) ? hitPlacedRect(this, 1).origin : mapPos_;
        // Degrees by 180 / 3.14, back by π / 180: the pull leans by π / 3.14.
        const float degrees = std::atan2(point.x - target->mapPos().x, point.y - target->mapPos().y) * 180.0f / 3.14f;
        // atan2 was given x before y, so the angle is measured from the y axis, and sine belongs
        // to x and cosine to y. A point 30 to the right at the same y with v = 4 adds about 4 to x
        // and almost nothing to y.
        const float radians = degrees * float(M_PI) / 180.0f;
        const float v = float(hitValue(this, 0));
        target->setMoveDeltaX(target->moveDelta().x + (v * std::sin(radians)));
        target->setMoveDeltaY(target->moveDelta().y + (v * std::cos(radians)));
    }
    const bool reaches = Tools::isIntersectsRect(getAttackBox(), target->getBodyBox()) && isInAttackDepth(target);
    if (start && hitHasValue(this, 17) && reaches) {
        // The frame value is a row of the special ability table. The buffer goes on directly,
        // without the chance roll or the resistance that trySpecialEffect would apply.
        const ObjectSpecialData record = loadSpecialData(hitValue(this, 17));
        if (target->objCategory() == kCategoryScene) static_cast<SceneObject*>(target)->addBuffer(record, 0);
    }
    // The running skill's own effects: a soul skill's row number names
    // another row of the hero's skill table.
    if (start && hitHasValue(this, 18) && isSkillRunning_ && curSkill_)
        for (int32_t effect : curSkill_->getSpecialEffects()) addBuffer(loadSpecialData(effect), 0);
    if (!armoured && start && hitHasValue(this, 1) && reaches) {
        const float v = float(hitValue(this, 1));
        // The push leads away from the attacker. A target at exactly the same x is pushed left,
        // unlike in hitSide, where equality counts as right.
        target->setMoveDeltaX(target->moveDelta().x + (target->mapPos().x > mapPos_.x ? v : -v));
    }
    return false;
}

// A true result has already switched the attacker to its recoil group, so the caller must drop the
// hit. All tests without side effects come first for that reason.
bool SceneObject::isBlockedByGuard(GameObject* target) {
    if (!target || !hitHasRect(target, 4)) return false;
    const bool targetLeft = target->faceDirection() == 0;
    // Only from the side the guard faces.
    if (!targetLeft && mapPos_.x < target->mapPos().x) return false;
    // A target at 200 facing left guards against an attacker at 150 but not one at 250. At equal x
    // neither side test fails, so the guard holds whichever way it faces.
    if (targetLeft && mapPos_.x > target->mapPos().x) return false;
    if (!Tools::isIntersectsRect(hitPlacedRect(target, 4), getAttackBox())) return false;
    // This is the attacker's own machine: the guard makes the striker recoil and leaves the
    // defender's state alone.
    Machine& machine = getCurAIMachine();
    // An attacker that cannot recoil hits through the guard.
    if (!machine.findGroup(kHitRecoilGroup)) return false;
    machine.changeGroup(kHitRecoilGroup);
    return true;
}

bool SceneObject::isMiss(GameObject* target) {
    if (!target) return false;
    auto* fighter = dynamic_cast<SceneObject*>(target);
    if (isFloating_ || (fighter && fighter->isFloating_)) return false;
    // The hit rate less the dodge rate is measured against a roll scaled to 10000. With hit 9500
    // and dodge 1500 the margin is 8000: a roll of 7999 hits and 8000 misses. If either fighter is
    // floating, the roll is skipped and the attack cannot miss.
    return getObjPropertyValue(kHit) - target->getObjPropertyValue(kDodge) <= combat::roll(10000);
}

void SceneObject::onHurt() {
    endCurrentSkill();
    // A struck hero loses every follow-up its slots offer.
    if (isHero()) SkillManager::instance().endAllSlotOverrides();
}

void SceneObject::dropGoldBeAttack(SceneObject* attacker) {
    // An object without copper per hit gives nothing, and neither does one that is not an enemy.
    const int32_t g = getObjPropertyValue(kCopperPerHit);
    if (!attacker || !isEnemy() || g <= 0) return;
    SoundManager::instance().playSound(5003);
    const bool boss = isBoss();
    // Bosses burst into at least 10 heaps, others into at least 1.
    const int32_t n = boss ? static_cast<int32_t>(combat::fraction() * 6 + 10)
                           : static_cast<int32_t>(combat::fraction() * 3 + 1);
    // Spreads the sum by about a twentieth either way: for 100 it is 95 plus a random 0 to 10.
    // Below 20 the whole-number division gives 0, so the sum stays exact.
    const int32_t total = g - g / 20 + combat::randomInt(0, 2 * (g / 20));
    // The remainder of the division is lost.
    const int32_t each = std::max(1, total / n);
    for (int32_t k = 0; k < n; ++k) {
        int32_t up, dx;
        if (boss) {
            up = -static_cast<int32_t>(combat::fraction() * 6 + 15);
            // Boss heaps scatter to both sides, while the heaps of ordinary enemies fly away from
            // the attacker.
            dx = static_cast<int32_t>(combat::fraction() * 31) - 15;
        } else {
            up = -static_cast<int32_t>(combat::fraction() * 5 + 10);
            dx = static_cast<int32_t>(combat::fraction() * 3 + 3);
            if (attacker->mapPos().x > mapPos_.x) dx = -dx;
        }
        const int32_t dy = static_cast<int32_t>(combat::fraction() * 3) - 1;
        throwHitCopperHeap(this, each, up, dx, dy);
    }
}

// ------------------------------------------------------------ a hit

void SceneObject::doKeyFrameLogicTo(GameObject* target) {
    // The guard comes before the miss roll, so a blocked blow shows no miss mark. Both leave
    // before the hit stop is set, and neither fighter pauses for a blow that did not land.
    if (!target) return;
    if (isBlockedByGuard(target)) return;
    if (isMiss(target)) {
        if (auto* fighter = dynamic_cast<SceneObject*>(target)) {
            risingMarkOver(fighter, missLook(), std::string(), engine::Color3B::WHITE, false);
        }
        return;
    }
    auto* fighter = dynamic_cast<SceneObject*>(target);
    if (!fighter) return;
    const int32_t stop = getCurFrameHitStop();
    setAniFrameDelayOffset(stop);
    // Attacker and victim get the same frame delay, so they freeze together and stay in step
    // afterwards.
    fighter->setAniFrameDelayOffset(stop);
    const int32_t d = hitSide(this, fighter);
    // Any one of these suppresses the flinch, the launch and the copper, but not the damage step
    // at the end. Frame value 6 goes further: addAttackEffectAndMakeDamage tests it again and
    // shows only the spark.
    const bool resists = hitValue(fighter, 7) != 0 || fighter->hasBuffer(special::kSuperArmour) ||
                         (fighter->isHero() && ObjectWorld::get().isSoulEndure()) || hitValue(fighter, 6) != 0;
    const int32_t reaction = hitAttr(this, 1);
    if (reaction != 0 && !resists) {
        // A blow that moves the victim breaks petrification. stopBuffer leaves one frame on it, so
        // the animation is released by the next updateBuffers rather than here.
        if (fighter->hasBuffer(special::kPetrify)) fighter->stopBuffer(special::kPetrify);
        const int32_t up = hitAttr(this, 6), side = hitAttr(this, 5) * d;
        // A fighter already in the air is launched again without a change of group and without
        // onHurt.
        if (fighter->isFloating_) {
            fighter->launch(true, up, side);
        } else {
            // A fighter without its hurt groups is a data error: the change
            // stops the game on it.
            Machine& machine = fighter->getCurAIMachine();
            // Reaction 3 knocks into the air, 2 and 1 are the two standing flinches. Another
            // nonzero number changes no group but still reaches onHurt.
            if (reaction == 3) {
                machine.changeGroup("hurt_floating");
                fighter->launch(true, up, side);
            } else if (reaction == 2) {
                machine.changeGroup("hurt2");
            } else if (reaction == 1) {
                machine.changeGroup("hurt1");
            }
            fighter->onHurt();
        }
        fighter->dropGoldBeAttack(this);
    }
    // Separate from the reaction: a frame may flinch without damage or damage without a flinch.
    if (getCurFrameHitFlag() == 1) addAttackEffectAndMakeDamage(fighter);
}

void SceneObject::addAttackEffectAndMakeDamage(GameObject* target) {
    if (!target) return;
    // The spark sits in the middle of the area shared by the attack and body boxes, so it appears
    // where they meet rather than at either fighter's centre.
    const engine::Rect overlap = Tools::getIntersectsRect(getAttackBox(), target->getBodyBox());
    const int32_t spark = 8 + combat::roll(1);
    fighterdata::spawnOneShotEffect(animationID_, spark,
                                    engine::Vec2(overlap.origin.x + overlap.size.width * 0.5f,
                                                 overlap.origin.y + overlap.size.height * 0.5f),
                                    0, static_cast<int32_t>(target->mapPos().y + 1));
    if (hitValue(target, 6) != 0) return;
    const int32_t damage = makeDamage(target);
    auto* fighter = dynamic_cast<SceneObject*>(target);
    // Health is read after makeDamage has lowered it. A fighter killed by a frame with no launch
    // of its own is thrown here, and one already floating keeps its motion.
    if (fighter && fighter->getObjPropertyValue(kHP) <= 0 && !fighter->isFloating_) {
        const int32_t up = static_cast<int32_t>(combat::fraction() * 4 + 5);
        const int32_t side = static_cast<int32_t>(combat::fraction() * 5 + 6);
        fighter->launch(true, up, side * hitSide(this, fighter));
    }
    if (fighter) {
        risingMarkOver(fighter, hitNumberLook(isCritical_), std::to_string(damage),
                       isCritical_ ? engine::Color3B(254, 0, 0) : engine::Color3B::WHITE, true);
        if (isCritical_ && isHero()) ObjectWorld::get().playCriticalFlash();
    }
    // makeDamage only ever raises this flag. Lowered any earlier, the number and the flash would
    // miss the critical; left up, the next ordinary hit would be drawn as one.
    isCritical_ = false;
    makeSpercialEffectDamageTo(target);
}

// The order of the steps matters because the result is cut to a whole number after nearly every
// one: base damage, critical, random spread, skill and percentage factors, then the victim's
// reductions. It returns the amount taken from health and leaves isCritical_ set for the caller.
int32_t SceneObject::makeDamage(GameObject* target) {
    ObjectWorld& world = ObjectWorld::get();
    auto* fighter = dynamic_cast<SceneObject*>(target);
    float D = float(target->getObjPropertyValue(kDefence));
    if (fighter && fighter->hasBuffer(special::kDefenceDown))
        D = combat::lowered(D, fighter->getBufferValue(special::kDefenceDown),
                            fighter->hasSpecialData(special::kResistDefenceDown)
                                ? fighter->getSpecialData(special::kResistDefenceDown).value2_
                                : 0);
    float A = float(getObjPropertyValue(kAttack));
    if (hasBuffer(special::kAttackDown))
        A = combat::lowered(A, getBufferValue(special::kAttackDown),
                            hasSpecialData(special::kResistAttackDown)
                                ? getSpecialData(special::kResistAttackDown).value2_
                                : 0);
    const float L = float(getObjPropertyValue(kLevel)), P = float(getObjPropertyValue(kPower));
    // Power adds a share on top of attack: 500 gives a factor of 1.2, and 2500 doubles the damage.
    int32_t dmg = static_cast<int32_t>(combat::defenceFactor(D, L) * A * (P / 2500 + 1));

    if (combat::roll(10000) <= getObjPropertyValue(kCritical)) {
        isCritical_ = true;
        world.vibrate(500);
        const float B = hasBuffer(special::kCriticalBuffer) ? float(getBufferValue(special::kCriticalBuffer)) : 0;
        if (hasSpecialData(special::kCriticalBonus) &&
            combat::roll(100) < getSpecialData(special::kCriticalBonus).chance_) {
            const float bonus = float(getSpecialData(special::kCriticalBonus).value_);
            // A critical is worth 1.25 plus the percentages. With damage 200 and a buffer of 25
            // the plain branch gives 200 * 1.5 = 300; an ability bonus of 50 on top gives 200 *
            // 2.0 = 400.
            dmg = static_cast<int32_t>(float(dmg) * ((bonus + B) / 100 + 1.25f));
        } else {
            dmg = static_cast<int32_t>(float(dmg) * (B / 100 + 1.25f));
        }
    }
    // Five percent either way: 100 becomes 95 plus a random 0 to 10. Damage below 20 has s = 0 and
    // is not spread.
    const int32_t s = static_cast<int32_t>(float(dmg) * 5 / 100);
    dmg = dmg - s + combat::randomInt(0, 2 * s);

    const bool heroSkill = isHero() && isSkillRunning_ && curSkill_;
    if (hitHasValue(this, 8)) {
        int32_t q = hitValue(this, 8);
        // The skill's percentage is added to the frame's, and a frame value below 1 counts as 100.
        // Skill 50 on a frame with 0 gives 150, so damage 200 becomes 300. Without frame value 8
        // neither the skill's percentage nor its flat part applies.
        if (heroSkill) q = curSkill_->getDamagePercent() + (q < 1 ? 100 : q);
        if (q > 0) dmg = static_cast<int32_t>(float(q) * float(dmg) / 100);
        if (heroSkill) dmg += std::max(0, curSkill_->getDamageFlat());
    }
    // Zero or less means no scaling, not zero damage.
    if (damagePercent_ > 0) dmg = damagePercent_ * dmg / 100;
    if (isHero()) {
        const int32_t up = world.getSoulDamageUp();
        if (up > 0) dmg = static_cast<int32_t>(float(dmg) + float(dmg) * float(up) / 100);
    }
    if (fighter && fighter->hasSpecialData(special::kDamageReduction) &&
        combat::roll(100) < fighter->getSpecialData(special::kDamageReduction).chance_)
        dmg -= fighter->getSpecialData(special::kDamageReduction).value_;
    if (fighter && fighter->isHero()) {
        const int32_t down = world.getSoulDamageDown();
        if (down > 0) dmg = static_cast<int32_t>(float(dmg) - float(dmg) * float(down) / 100);
    }
    // The flat reduction above can push the sum below zero, which would heal the target. A hit
    // that lands costs at least 1.
    const int32_t final = std::max(dmg, 1);
    target->changeObjProperty(kHP, -final);

    if (fighter && fighter->hasSpecialData(special::kReflect) &&
        combat::roll(100) < fighter->getSpecialData(special::kReflect).chance_) {
        // The victim returns a percentage of the final damage, after every reduction: 30 on a hit
        // of 200 sends back 60.
        const int32_t back = fighter->getSpecialData(special::kReflect).value_ * final / 100;
        changeObjProperty(kHP, -back);
        addDamageNumberEffect(back, engine::Color3B(255, 127, 0), this, "", "");
    }
    if (hasSpecialData(special::kLifeSteal) && combat::roll(100) < getSpecialData(special::kLifeSteal).chance_) {
        // Life steal restores a fixed amount, however large the hit was.
        changeObjProperty(kHP, getSpecialData(special::kLifeSteal).value_);
        addSpecialEffectAndRemoveItWhenPlayEnd(special::kLifeSteal);
        playSpecialSound(getSpecialData(special::kLifeSteal).soundFile_);
    }
    if (fighter && fighter->isEnemy()) fighter->hpBarTimer_ = 0;
    if (fighter && fighter->isHero()) world.addHeroHitCount();

    if (isHero()) {
        applyFrameMpGain();
        if (fighter) {
            // Stores the force and attacker for a body that comes apart. The sideways sign is
            // worked out as in hitSide, with equal x counting as right.
            auto mark = [this, fighter] {
                fighter->lastAttacker_ = this;
                fighter->dismemberForceY_ = hitAttr(this, 6);
                fighter->dismemberForceX_ = hitAttr(this, 5) * (mapPos_.x <= fighter->mapPos().x ? 1 : -1);
                fighter->rewardDelay_ = 1;
                fighter->needDismember_ = true;
            };
            // Kill rewards depend on health alone. The mark below also falls on survivors, after a
            // critical or when the target has no knock back immunity.
            if (fighter->getObjPropertyValue(kHP) < 1) {
                fighter->lastAttacker_ = this;
                fighter->needKillRewards_ = true;
                fighter->rewardDelay_ = 1;
            }
            if (isCritical_) {
                world.shakeScreen(5, 5, 6);
                mark();
            } else if (fighter->getObjPropertyValue(kKnockBackImmunity) == 0) {
                mark();
            }
        }
        world.addComboHit();
        if (fighter && fighter->getHeadIconAni().actionID != -1) world.showFightTarget(fighter);
    }
    return final;
}

void SceneObject::makeSpercialEffectDamageTo(GameObject* object) {
    // The category test is what makes the static_cast on the next line valid.
    if (!object || object->objCategory() != kCategoryScene) return;
    auto* target = static_cast<SceneObject*>(object);
    // A roll of 0..100 below the ability's chance.
    auto acts = [this](ObjectSpecialEffectType t) {
        return static_cast<int32_t>(Tools::randomFraction() * 101) < getSpecialData(t).chance_;
    };
    // Each ability rolls for itself and the amounts add up. The sum goes straight off health,
    // without defence or the victim's reductions.
    int32_t extra = 0;
    if (hasSpecialData(special::kExtraDamage) && acts(special::kExtraDamage))
        extra = getSpecialData(special::kExtraDamage).value_;
    if (hasSpecialData(special::kExtraDamageAirborne) && target->heightOffset() != 0 &&
        acts(special::kExtraDamageAirborne))
        extra += getSpecialData(special::kExtraDamageAirborne).value_;
    if (hasSpecialData(special::kExtraDamageBehind) && faceDirection_ == target->faceDirection()) {
        // Equal facing alone is not enough: the attacker must also stand at the target's back.
        // Facing right at 100 behind a target at 150 counts; at 200 it does not.
        const bool behind = faceDirection_ == 1 ? mapPos_.x < target->mapPos().x : mapPos_.x > target->mapPos().x;
        if (behind && acts(special::kExtraDamageBehind)) extra += getSpecialData(special::kExtraDamageBehind).value_;
    }
    if (extra >= 1) {
        target->changeObjProperty(kHP, -extra);
        if (target->isEnemy()) target->hpBarTimer_ = 0;
        flingOnDeath(target);
        // The extra shows apart from the hit's number: yellow, jumping higher.
        FloatingLook look;
        look.peak = 3.0f;
        look.jump = 40;
        look.rise = 100;
        risingMarkOver(target, look, std::to_string(extra), kExtraDamageColour, false);
    }
    static constexpr ObjectSpecialEffectType kTransfers[][2] = {
        {special::kPoison, special::kResistPoison},         {special::kStun, special::kResistStun},
        {special::kFreeze, special::kResistFreeze},         {special::kBurn, special::kResistBurn},
        {special::kDefenceDown, special::kResistDefenceDown}, {special::kAttackDown, special::kResistAttackDown},
        {special::kSlow, special::kResistSlow},             {special::kConfusion, special::kResistConfusion},
        {special::kPetrify, special::kResistPetrify}};
    // Each pair is an ability of the attacker and the resistance that counters it.
    // trySpecialEffect returns at once for abilities the attacker lacks, so the whole table can be
    // walked on every hit.
    for (const auto& pair : kTransfers) trySpecialEffect(target, pair[0], pair[1]);
}


}  // namespace tw

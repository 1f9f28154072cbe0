// What a bullet does to an object it touches: contact effects, guard and
// miss, the hurt reaction, the damage with its modifiers and the number or
// mark shown over the target. Terms that come from the owner count as
// absent once the owner has left, or when it is no fighter (a sub-bullet's
// owner is a bullet).

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/SceneObject/AttackGeometry.h"
#include "game/Game/SceneObject/Bullet.h"
#include "game/Game/Skill/Skill.h"
#include "game/Game/SceneObject/DamageFormula.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/MapHolder.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"

namespace tw {

namespace {

// The category is tested before the cast, so a null object, a bullet or another kind of object
// gives null, and callers need one null test for "gone" and "no fighter" alike.
SceneObject* asFighter(GameObject* o) {
    return o && o->objCategory() == GameObject::kCategoryScene ? dynamic_cast<SceneObject*>(o) : nullptr;
}

// A property as a number in a formula: an absent one counts as 0.
float prop(const GameObject* o, int32_t kind) {
    return o->hasObjProperty(kind) ? float(o->getObjPropertyValue(kind)) : 0.0f;
}

// An object with no player reads as 0, the same as a frame whose value is 0, so callers can test
// against 0 alone.
int32_t frameValue(const GameObject* o, int32_t kind) {
    const AniPlayer* p = o->getAniPlayer();
    return p ? p->getCurFrameValue(kind) : 0;
}

// trunc(u x (n + 1)): 0 to n.
int32_t roll(int32_t n) { return static_cast<int32_t>(Tools::randomFraction() * float(n + 1)); }

// Null for an absent object as well as for one without the effect, so an owner that has left can
// be passed in directly. The pointer refers to the object's own data and is meant for use at once.
const ObjectSpecialData* specialOf(SceneObject* o, ObjectSpecialEffectType t) {
    return o && o->hasSpecialData(t) ? &o->getSpecialData(t) : nullptr;
}

// The damage terms of the hero's running skill (heroUsesSkill holds).
int32_t skillDamageRate(SceneObject* o) { return o->curSkill()->getDamagePercent(); }
int32_t skillFlatDamage(SceneObject* o) { return o->curSkill()->getDamageFlat(); }

bool heroUsesSkill(SceneObject* o) { return o && o->isHero() && o->isSkillRunning() && o->curSkill(); }

}  // namespace

ObjectSpecialData Bullet::makeSpecialEffectData(int32_t id) { return SceneObject::loadSpecialData(id); }

// ------------------------------------------------------------ contact

bool Bullet::isAttackHitTo(GameObject* target) {
    // Works through side effects on the target, its move delta and its buffers; the result is
    // false on each path. The effects are applied only at the start of an attack frame, so a frame
    // that lasts several ticks does not repeat them.
    AniPlayer* p = aniPlayer_;
    if (!p || !isAttackFrameStart()) return false;
    const engine::Rect body = target->getBodyBox();
    const bool mirrored = faceDirection_ == 0;
    // The pull needs only the overlap of frame rectangle 0 with the body, not the attack box or
    // the depth test used below. Its centre is the origin of rectangle 1, or the bullet's own
    // position without one.
    if (p->hasCurFrameValue(0) && p->hasCurFrameRect(0)) {
        const engine::Rect area = placeFrameRect(p->getCurFrameRect(0), mapPos_, mirrored);
        if (Tools::isIntersectsRect(area, body)) {
            const engine::Vec2 c =
                p->hasCurFrameRect(1) ? placeFrameRect(p->getCurFrameRect(1), mapPos_, mirrored).origin : mapPos_;
            const engine::Vec2 d = c - target->mapPos();
            // The arguments are x then y, so the angle is measured from the y axis; that is why x
            // takes the sine and y the cosine below. With d = (30, 40) and a frame value of 10 the
            // target moves by about (6, 8). A negative value pushes it away from the centre.
            const float degrees = float(std::atan2(double(d.x), double(d.y)) * 180.0 / double(3.14f));
            const double angle = double(degrees * 0.017453292f);
            const float v = float(p->getCurFrameValue(0));
            target->setMoveDeltaX(target->moveDelta().x + (float(v * std::sin(angle))));
            target->setMoveDeltaY(target->moveDelta().y + (float(v * std::cos(angle))));
        }
    }
    const bool touches = (p->hasCurFrameValue(17) || p->hasCurFrameValue(1)) &&
                         Tools::isIntersectsRect(getAttackBox(), body) && isInAttackDepth(target);
    if (touches && p->hasCurFrameValue(17)) {
        // Frame value 17 is the id of the effect data to load, not a strength, and only a fighter
        // can carry the buffer.
        if (SceneObject* fighter = asFighter(target))
            fighter->addBuffer(makeSpecialEffectData(p->getCurFrameValue(17)), 0);
    }
    if (touches && p->hasCurFrameValue(1)) {
        const float v = float(p->getCurFrameValue(1));
        // Pushes the target away from the bullet along x; at equal x it goes left.
        target->setMoveDeltaX(target->moveDelta().x + (target->mapPos().x > mapPos_.x ? v : -v));
    }
    return false;
}

// ------------------------------------------------------------ the hit

void Bullet::doKeyFrameLogicTo(GameObject* target) {
    // The order matters: a guard ends the hit before the miss roll, and both leave before the
    // pause, the reaction and the damage, so neither a guarded nor a missed hit makes the two
    // objects freeze.
    if (checkDefenceBreak(target)) return;
    if (isMissTo(target)) {
        showMissMark(target);
        return;
    }
    const int32_t pause = getCurFrameHitStop();
    setAniFrameDelayOffset(pause);
    target->setAniFrameDelayOffset(pause);

    SceneObject* fighter = asFighter(target);
    const int32_t reaction = aniPlayer_ ? aniPlayer_->getCurFrameAttr1() : 0;
    if (fighter && reaction != 0) {
        // Endurance suppresses only the reaction; the damage at the end of the method still
        // follows. Frame value 6 stops both, here and again in addAttackEffectAndMakeDamage.
        const bool endures = frameValue(target, 7) != 0 || (target->isHero() && ObjectWorld::get().isSoulEndure()) ||
                             fighter->hasBuffer(special::kSuperArmour);
        if (!endures && frameValue(target, 6) == 0) {
            // The sign sends the target away from the bullet: with the bullet at x 100, the target
            // at 80 and a side force of 4, side is -4. Equal x counts as being to the right.
            const int32_t sign = mapPos_.x > target->mapPos().x ? -1 : 1;
            const int32_t up = aniPlayer_->getCurFrameAttr6(), side = aniPlayer_->getCurFrameAttr5() * sign;
            // A fighter already in the air is launched again for any non-zero reaction, without a
            // group change or onHurt.
            if (fighter->isFloating()) {
                fighter->launch(true, up, side);
            } else {
                // As a fighter's own hit: a missing hurt group stops the game.
                Machine& machine = fighter->getCurAIMachine();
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
            // Set only after a reaction was carried out; a target that endures, or a frame with
            // reaction 0, leaves the flag as it was.
            if (!multiTarget_) firstTargetTaken_ = true;
        }
    }
    if (getCurFrameHitFlag() == 1) addAttackEffectAndMakeDamage(target);
}

// True means the guard has stopped the bullet. The guard area is rectangle 4 of the target's
// current frame, so a target guards only in frames that have it. At equal x neither side test
// rejects the bullet.
bool Bullet::checkDefenceBreak(GameObject* target) {
    const AniPlayer* tp = target->getAniPlayer();
    if (!tp || !tp->hasCurFrameRect(4)) return false;
    // Only from the side the guard faces.
    if (target->faceDirection() == 1 && mapPos_.x < target->mapPos().x) return false;
    if (target->faceDirection() == 0 && mapPos_.x > target->mapPos().x) return false;
    const engine::Rect guard = placeFrameRect(tp->getCurFrameRect(4), target->mapPos(), target->faceDirection() == 0);
    if (!Tools::isIntersectsRect(guard, getAttackBox())) return false;
    Machine& machine = getCurAIMachine();
    // The group belongs to the bullet's machine, not the target's. A bullet without it is not
    // stopped by a guard and goes on to the miss roll.
    if (!machine.findGroup("denfence_break")) return false;
    machine.changeGroup("denfence_break");
    return true;
}

// A floating fighter is hit without a roll. Otherwise hit 9500 against dodge 500 misses on rolls
// 9000 to 10000, about one in ten. An absent hit rating counts as 0, so unless the dodge is
// negative such a bullet misses any target that is not floating.
bool Bullet::isMissTo(GameObject* target) {
    if (SceneObject* fighter = asFighter(target))
        if (fighter->isFloating()) return false;
    return damage::misses(prop(this, SceneObject::kHit), prop(target, SceneObject::kDodge), Tools::randomFraction());
}

void Bullet::addAttackEffectAndMakeDamage(GameObject* target) {
    if (frameValue(target, 6) != 0) return;  // an invulnerable frame
    // Must come first: the test below reads the HP left after this damage, and showDamageNumber
    // needs the critical flag set in here.
    const int32_t damage = makeDamageTo(target);
    SceneObject* fighter = asFighter(target);
    if (fighter && target->getObjPropertyValue(SceneObject::kHP) <= 0 && !fighter->isFloating()) {
        const int32_t sign = mapPos_.x > target->mapPos().x ? -1 : 1;
        // The throw of a killed fighter is random: 5 to 8 up and 6 to 10 sideways, away from the
        // bullet. One already floating keeps its flight.
        const int32_t up = static_cast<int32_t>(Tools::randomFraction() * 4.0f + 5.0f);
        const int32_t side = static_cast<int32_t>(Tools::randomFraction() * 5.0f + 6.0f);
        fighter->launch(true, up, side * sign);
    }
    showDamageNumber(target, damage);
    if (SceneObject* owner = asFighter(owner_.get())) owner->makeSpercialEffectDamageTo(target);
}

// Attack, level, power and critical rating come from the bullet itself, the buffs and skill terms
// from the owner, so a bullet whose owner has left still does its basic damage. Most steps
// truncate to a whole number, so changing their order changes the result.
int32_t Bullet::makeDamageTo(GameObject* target) {
    ObjectWorld& world = ObjectWorld::get();
    SceneObject* owner = asFighter(owner_.get());
    SceneObject* victim = asFighter(target);

    float D = prop(target, SceneObject::kDefence);
    // The resistance is subtracted from the debuff's percent before it is applied: defence 200
    // with a debuff of 50 and a resistance of 20 is lowered by 30 percent, to 140.
    if (victim && victim->hasBuffer(special::kDefenceDown)) {
        const ObjectSpecialData* resist = specialOf(victim, special::kResistDefenceDown);
        D = damage::lowered(D, damage::debuffPercent(victim->getBufferValue(special::kDefenceDown),
                                                     resist ? resist->value2_ : 0));
    }
    const float L = prop(this, SceneObject::kLevel);
    float A = prop(this, SceneObject::kAttack);
    if (owner && owner->hasBuffer(special::kAttackDown)) {
        const ObjectSpecialData* resist = specialOf(victim, special::kResistAttackDown);
        A = damage::lowered(A, damage::debuffPercent(owner->getBufferValue(special::kAttackDown),
                                                     resist ? resist->value2_ : 0));
    }
    int32_t dmg = damage::baseDamage(A, D, L, prop(this, SceneObject::kPower));

    // A rating of 2500 passes on rolls 0 to 2500, about a quarter of the hits. The flag outlives
    // this method: it also steers the knock-back below and the look of the number, and
    // showDamageNumber clears it.
    if (float(roll(10000)) <= prop(this, SceneObject::kCritical)) {
        critical_ = true;
        world.vibrate(500);
        const ObjectSpecialData* boost = specialOf(owner, special::kCriticalBonus);
        // The bonus is added to the usual 1.25, not multiplied with it: with value 50 the factor
        // is 1.75, and 200 becomes 350.
        if (boost && roll(100) < boost->chance_)
            dmg = static_cast<int32_t>(float(dmg) * (float(boost->value_) / 100.0f + 1.25f));
        else
            dmg = static_cast<int32_t>(float(dmg) * 1.25f);
    }
    // 200 becomes 190 to 210. Below 20 the five percent truncates to 0 and the damage stays as it
    // is.
    dmg = damage::spread(dmg, Tools::randomFraction());

    // The skill terms count only in a frame that has value 8. With a skill a frame value below 1
    // stands for 100: rate 30 gives 130 percent, or 180 with a frame value of 150. The flat part
    // is added after the percentage and so is not scaled by it.
    if (aniPlayer_ && aniPlayer_->hasCurFrameValue(8)) {
        int32_t m = aniPlayer_->getCurFrameValue(8);
        const bool skill = heroUsesSkill(owner);
        if (skill) m = skillDamageRate(owner) + (m >= 1 ? m : 100);
        if (m >= 1) dmg = m * dmg / 100;
        if (skill) dmg += std::max(skillFlatDamage(owner), 0);
    }
    if (owner && owner->isHero()) {
        const int32_t up = world.getSoulDamageUp();
        if (up >= 1) dmg = static_cast<int32_t>(float(dmg) + float(dmg) * float(up) / 100.0f);
    }
    // The reduction is a flat amount taken after the multipliers and can carry the damage below 0,
    // which the minimum of 1 further down catches: 40 less 60 still costs 1 HP.
    const ObjectSpecialData* block = specialOf(victim, special::kDamageReduction);
    if (block && roll(100) < block->chance_) dmg -= block->value_;
    if (target->isHero()) {
        const int32_t down = world.getSoulDamageDown();
        if (down >= 1) dmg = static_cast<int32_t>(float(dmg) + float(dmg) * float(down) / -100.0f);
    }
    const int32_t taken = std::max(dmg, 1);
    target->changeObjProperty(SceneObject::kHP, -taken);

    // The steal is a share of the damage dealt, even where that exceeds the HP the target had
    // left: 10 percent of 250 gives back 25, while 10 percent of 5 truncates to 0.
    const ObjectSpecialData* steal = specialOf(owner, special::kLifeSteal);
    if (steal && roll(100) < steal->chance_)
        owner->changeObjProperty(SceneObject::kHP, static_cast<int32_t>(float(steal->value_) * float(taken) / 100.0f));
    if (victim && target->isEnemy()) victim->setHpBarTimer(0);
    if (target->isHero()) world.addHeroHitCount();

    if (owner && owner->isHero()) {
        // MP is granted once per action: the action is remembered, so further hits or targets in
        // the same action give nothing until another one has granted.
        if (aniPlayer_ && aniPlayer_->hasCurFrameValue(5) && aniPlayer_->curAction() != energyAction_) {
            energyAction_ = aniPlayer_->curAction();
            owner->changeObjProperty(SceneObject::kMP, aniPlayer_->getCurFrameValue(5));
        }
        if (victim) {
            if (target->getObjPropertyValue(SceneObject::kHP) <= 0) {
                victim->setLastAttacker(owner);
                victim->setNeedKillRewards(true);
                victim->setRewardDelay(1);
            }
            const int32_t sign = mapPos_.x > target->mapPos().x ? -1 : 1;
            // Records the forces for a living victim too, since neither call depends on its HP.
            auto knockBack = [&] {
                victim->setLastAttacker(owner);
                victim->setDismemberForceY(aniPlayer_ ? aniPlayer_->getCurFrameAttr6() : 0);
                victim->setDismemberForceX((aniPlayer_ ? aniPlayer_->getCurFrameAttr5() : 0) * sign);
                victim->setRewardDelay(1);
                victim->setNeedDismember(true);
            };
            // A critical hit knocks back even an immune target. The second test excludes critical
            // hits so that the record is not made twice.
            if (critical_) {
                world.shakeScreen(5, 5, 6);
                knockBack();
            }
            if (prop(target, SceneObject::kKnockBackImmunity) == 0 && !critical_) knockBack();
        }
        world.addComboHit();
        if (victim && victim->getHeadIconAni().actionID != -1) world.showFightTarget(victim);
    }
    return taken;
}

// ------------------------------------------------------------ numbers and marks

void Bullet::showDamageNumber(GameObject* target, int32_t damage) {
    // A number grows to twice its size, a critical one (red, the critical
    // word standing on it) to three times.
    risingMarkOver(target, hitNumberLook(critical_), std::to_string(damage),
                   critical_ ? engine::Color3B(254, 0, 0) : engine::Color3B(254, 245, 0), true);
    if (critical_) {
        SceneObject* owner = asFighter(owner_.get());
        if (owner && owner->isHero()) ObjectWorld::get().playCriticalFlash();
    }
    // makeDamageTo only sets the flag, so without this reset the bullet's next hit would be shown
    // as critical too.
    critical_ = false;
}

void Bullet::showMissMark(GameObject* target) {
    risingMarkOver(target, missLook(), std::string(), engine::Color3B::WHITE, false);
}

}  // namespace tw

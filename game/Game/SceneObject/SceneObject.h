#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/WeakRef.h"
#include "game/Game/SceneObject/GameObject.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

namespace tw {

class BaseGood;
class ProgressBarUIButton;
class Skill;

// The kind of a special ability or of a running buffer (table 5 column 4).
using ObjectSpecialEffectType = int32_t;

namespace special {
enum : int32_t {
    kNone = 0,  // the fallback entry of lookups
    kExtraDamage = 10,
    kExtraDamageAirborne = 11,
    kExtraDamageBehind = 12,
    kDamageReduction = 13,
    kReflect = 14,
    kCriticalBonus = 15,
    kLifeSteal = 16,
    kPoison = 21,
    kStun = 22,
    kFreeze = 23,
    kBurn = 24,
    kDefenceDown = 25,
    kAttackDown = 26,
    kSlow = 27,
    kConfusion = 28,
    kResistPoison = 29,  // 29 to 36 resist 21 to 28 in order
    kResistStun = 30,
    kResistFreeze = 31,
    kResistBurn = 32,
    kResistDefenceDown = 33,
    kResistAttackDown = 34,
    kResistSlow = 35,
    kResistConfusion = 36,
    kRegeneration = 37,
    kManaRegeneration = 38,
    kPetrify = 39,
    kResistPetrify = 40,
    kEndlessRegeneration = 41,
    kEndlessManaRegeneration = 42,
    kSuperArmour = 43,
    kCriticalBuffer = 44,
};
}  // namespace special

// One special ability, built from one row of table 5.
struct ObjectSpecialData {
    ObjectSpecialEffectType type_ = 0;  // column 4
    int32_t chance_ = 0;                // column 3, percent
    int32_t value_ = 0;                 // column 5
    int32_t value2_ = 0;                // column 7: strength of the buffer it starts
    int32_t frames_ = 0;                // column 6
    int32_t interval_ = 0;              // column 8
    int32_t aniId_ = -1, aniAction_ = -1;  // column 10
    int32_t aniPosMode_ = -1;           // column 11: 0 body centre, 1 feet, 2 body top
    bool flag_ = false;                 // column 9 non-zero: stackable
    std::string soundFile_;             // column 13
};

// One running buffer.
struct ObjectBufferData {
    bool isEndless_ = false;  // types 41 and 42
    int32_t type_ = 0;
    int32_t value_ = 0;
    int32_t remainFrames_ = 0;  // running while at least 1, or endless
    int32_t interval_ = 0;      // frames between periodic effects; 0 none
    int32_t aniId_ = -1, aniAction_ = -1;
    int32_t aniPosMode_ = -1;
    std::string soundFile_;
};

// The fighter of a level: the hero, every monster and the NPCs placed with
// the same class. Properties by number (hero values, table columns and the
// meaning of every key) are those the data tables give; see
// `SceneObject::Property`.
class SceneObject : public GameObject {
public:
    // An animation reference {source, animation id, action id}.
    struct AniInfo {
        int32_t source = 0;
        int32_t animationID = -1;
        int32_t actionID = -1;
    };
    // The property keys a fighter uses.
    enum Property : int32_t {
        kHP = 0,
        kMaxHP = 1,
        kMP = 2,
        kMaxMP = 3,
        kAttack = 4,
        kDefence = 5,
        kExperience = 6,
        kExperienceThreshold = 7,
        kHit = 8,
        kDodge = 9,
        kCritical = 10,
        kLevel = 12,
        kPower = 13,
        kVitality = 14,
        kCarried = 15,
        kMoveSpeed = 16,
        kGoodsDropChance = 17,
        kCopperDropChance = 18,
        kGoodsDropRow = 19,
        kCopperAmount = 20,
        kKnockBackImmunity = 21,
        kExperienceReward = 22,
        kSoulReward = 23,
        kPreviousThreshold = 24,
        kBossBarLayers = 25,
        kCopperPerHit = 26,
        kShown = 27,
    };
    // Monster rank of an object that is not a monster; 2 is a boss.
    static constexpr int32_t kRankNotMonster = 3;
    static constexpr int32_t kRankBoss = 2;

    static SceneObject* create();

    // ---- overrides of the base slots ----
    void doLogic() override;
    // The hero's AI is its role's (table 3, column 21), whatever id is
    // passed; others build the id passed.
    void initAIByID(AIID id) override;
    void initAfterCreate() override;
    bool isHero() override;
    bool isEnemy() override;  // a monster
    // The base's move with the slow and confusion buffers.
    void updateScreenPosition() override;
    // Follows the height while launched, the body's bottom otherwise.
    engine::Vec2 getCameraPoint() override;
    // Hiding also empties the buffers and their effect players.
    void setHidden(bool hidden) override;
    void initObjectData() override;
    bool useSkillBySlot(int32_t slot) override;
    // The hero's figure is its role's (table 3, column 19).
    void initAniID() override;
    // An attack frame's hit on one target it reaches.
    void doKeyFrameLogicTo(GameObject* target) override;
    // The frame's contact effects on a candidate: pull, push and the hit
    // buffers; the answer is unused.
    bool isAttackHitTo(GameObject* target) override;
    // The own frame events: steps, jumps, after-images, shake, the endure
    // glow, self buffers, bullets and slow motion.
    void doAniFrameEventLogic() override;
    bool isInAttackDepth(GameObject* target) override;
    // A black after-image of the current frame that fades out.
    void addHeroCancelSkillEffect() override;

    // ---- appended virtual slots ----
    virtual AniInfo getIconAniInfo();
    // A monster's portrait pair (table 4, column 3); {0, -1, -1} otherwise.
    virtual AniInfo getHeadIconAni();
    // Recomputes the properties: the hero's from role, level and equipment
    // (hero values 4, 6, 14 to 29), a monster's from its row, an NPC's
    // 300000 HP. restoreHpMp takes HP and MP from the carried hero values
    // (or full on a fresh dungeon's first map), fillHp fills HP (otherwise
    // key 15 takes the carried value), showFightChange shows the change of
    // the fight value.
    virtual void refreshHeroProperty(bool restoreHpMp, bool fillHp, bool showFightChange);

    // ---- special abilities ----
    // The record of a row of table 5 (a fatal check names a missing cell).
    static ObjectSpecialData loadSpecialData(int32_t row);
    // Merges the ability of table 5 row `id` into the object's abilities.
    void addSpecialData(int32_t id);
    bool hasSpecialData(ObjectSpecialEffectType t) const;
    // value_ of the entry of t; 0 without one.
    int32_t getSpecialValue(ObjectSpecialEffectType t) const;
    // The entry of t, else of type 0, else a blank type-0 entry made here.
    ObjectSpecialData& getSpecialData(ObjectSpecialEffectType t);
    // Rolls this object's ability t against the target's resistance and
    // puts its buffer on (self-applied types 37, 38, 41, 42 on this object).
    void trySpecialEffect(SceneObject* target, ObjectSpecialEffectType t, ObjectSpecialEffectType resist);
    // Extra damage and debuff transfers of a landed hit.
    void makeSpercialEffectDamageTo(GameObject* target);

    // ---- buffers ----
    // Puts the record's buffer on; `elapsed` frames come off its duration.
    // A buffer with nothing left is resisted: nothing changes.
    void addBuffer(const ObjectSpecialData& record, int32_t elapsed);
    // The entry exists and runs.
    bool hasBuffer(ObjectSpecialEffectType t) const;
    // The running entry of t, else a running type-0 one, else a default
    // record stored under type 0.
    ObjectBufferData& getBufferData(ObjectSpecialEffectType t);
    int32_t getBufferValue(ObjectSpecialEffectType t);
    // The buffer ends at the next tick.
    void stopBuffer(ObjectSpecialEffectType t);
    // Every buffer ends at the next tick.
    void endAllBuffers();
    void updateBuffers();
    void doCheckSpecialEffectAndShowTheAni();

    // ---- the tick's steps ----
    void applyShownProperty();
    void checkKillRewards();
    void checkDismember();
    void updateBossMarker();
    void updateShadow();
    void updateHpBar();
    void updateDebugLabel();
    void checkSkillEnd();
    void updateTransformGroups();
    void updateAniSpeed();
    // Launched and jumping motion.
    void updateAirborne();
    // HP at 0: back to the own machine, and "die1" once on the ground.
    void checkDying();
    // The end of the death: the hero's death handling once, a monster's
    // drops and hiding, the last boss's level end.
    void checkDeathEnd(bool dropAtOnce);
    // The hero gains at most one level per tick.
    void doCheckLevelUpLogic();

    // ---- motion, AI and skills ----
    // Throws the object into the air (up < 0 lifts; up > 0 throws down).
    void launch(bool floating, int32_t up, int32_t side);
    // Frame value 5 of the current frame into MP, once per attack per tick.
    void applyFrameMpGain();
    // 0: back to the own machine, animation and action. 1: the current
    // machine goes to "stand" and the soul companion's merged machine (built
    // on first use) and form take over; nothing without a companion. Both
    // forget the outline copy and the buffer effect players.
    void switchAIMachine(int32_t mode);
    // The merged form's machine of AI type aiID, built once, and room in the
    // player for the form's animation: a level prepares them with the
    // companion, or the first transformation would make them mid-fight.
    void prepareMergedForm(AIID aiID, int32_t animation);
    void endCurrentSkill();
    // The ground shadow: made once the object is in an AI group.
    void createShadow();
    void createDebugLabel();
    // Picks up the nearest goods on the ground within the distance; a full
    // bag starts a 100-frame pause.
    void pickupNearestGood(int32_t distance);
    // Plays a sound file named by data; only paths under the resource root.
    static void playSpecialSound(const std::string& file);

    // ---- hits and damage ----
    // The target's guard blocks this attacker (which then recoils).
    bool isBlockedByGuard(GameObject* target);
    bool isMiss(GameObject* target);
    // Ends the running skill of a hurt fighter.
    void onHurt();
    // A monster with copper per hit throws heaps out when hit.
    void dropGoldBeAttack(SceneObject* attacker);
    // Spark, damage, number and the abilities of a landed hit.
    void addAttackEffectAndMakeDamage(GameObject* target);
    // Takes the damage off the target's HP and answers it.
    int32_t makeDamage(GameObject* target);
    // Plays the animation of this object's ability t once over it.
    void addSpecialEffectAndRemoveItWhenPlayEnd(ObjectSpecialEffectType t);

    // ---- kill rewards and drops ----
    bool isBoss();
    void giveKillRewards(GameObject* killer);
    void createDropGoodTempObj(const std::shared_ptr<BaseGood>& good, SceneObject* from);

    // ---- displays: markers, HP bar, outline, numbers and texts ----
    // The mission marker from the object's script triggers.
    void updateMissionMarker();
    void showPromptMarker(bool show);
    bool isPromptMarkerFinished();
    // The HP bar of an ordinary monster (none for a portrait boss).
    void createHpBar();
    // The gold outline copy of the animation.
    void createEndureEffect();
    void setEndureEffectVisible(bool show, const engine::Color3B& colour);
    // Shows prefix + number + suffix over the target, rising.
    void addDamageNumberEffect(int32_t number, const engine::Color3B& colour, SceneObject* target,
                               const std::string& prefix, const std::string& suffix);
    // The same number starting `rise` points over the target's body at
    // `firstScale` for its first jump (a fighter's: 30 and 2).
    void addFloatingNumber(int32_t number, const engine::Color3B& colour, SceneObject* target,
                           const std::string& prefix, const std::string& suffix, float rise, float firstScale);
    // Launches a target whose HP has reached 0, away from this object.
    void flingOnDeath(SceneObject* target);
    // Bursts into body pieces when dead, then ends the death at once.
    void dismemberOnDeath(int32_t forceY, int32_t forceX);
    // A rich-text line at this object's map position; the callback moves
    // it (holder, text).
    void addEffectWiki(const std::string& markup, std::function<void(engine::Node*, engine::Node*)> callback);

    // ---- the fighter's state (the fields are private) ----
    float floatSpeedY() const { return floatSpeedY_; }
    void setFloatSpeedY(float value) { floatSpeedY_ = value; }
    float hitSpeedX() const { return hitSpeedX_; }
    void setHitSpeedX(float value) { hitSpeedX_ = value; }
    bool isFloating() const { return isFloating_; }
    void setFloating(bool value) { isFloating_ = value; }
    bool isJumping() const { return isJumping_; }
    void setJumping(bool value) { isJumping_ = value; }
    bool isSkillRunning() const { return isSkillRunning_; }
    void setSkillRunning(bool value) { isSkillRunning_ = value; }
    const std::shared_ptr<Skill>& curSkill() const { return curSkill_; }
    void setCurSkill(const std::shared_ptr<Skill>& value) { curSkill_ = value; }
    ProgressBarUIButton* hpBar() const { return hpBar_; }
    engine::Sprite* hpBarBack() const { return hpBarBack_; }
    AniPlayer* shadow() const { return shadow_; }
    bool isCritical() const { return isCritical_; }
    int32_t hpBarTimer() const { return hpBarTimer_; }
    void setHpBarTimer(int32_t value) { hpBarTimer_ = value; }
    int32_t lastMpGainFrame() const { return lastMpGainFrame_; }
    void setLastMpGainFrame(int32_t value) { lastMpGainFrame_ = value; }
    AniPlayer* endureEffect() const { return endureEffect_; }
    int32_t damagePercent() const { return damagePercent_; }
    void setDamagePercent(int32_t value) { damagePercent_ = value; }
    int32_t monsterRank() const { return monsterRank_; }
    void setMonsterRank(int32_t value) { monsterRank_ = value; }
    void setSpecialDatas(const std::map<ObjectSpecialEffectType, ObjectSpecialData>& value) { specialDatas_ = value; }
    void setSpecialData(ObjectSpecialEffectType t, const ObjectSpecialData& value) { specialDatas_[t] = value; }
    const std::map<ObjectSpecialEffectType, ObjectBufferData>& bufferDatas() const { return bufferDatas_; }
    void setBufferDatas(const std::map<ObjectSpecialEffectType, ObjectBufferData>& value) { bufferDatas_ = value; }
    void setBufferData(ObjectSpecialEffectType t, const ObjectBufferData& value) { bufferDatas_[t] = value; }
    const std::map<ObjectSpecialEffectType, AniPlayer*>& bufferEffects() const { return bufferEffects_; }
    void setBufferEffects(const std::map<ObjectSpecialEffectType, AniPlayer*>& value) { bufferEffects_ = value; }
    void setBufferEffect(ObjectSpecialEffectType t, AniPlayer* value) { bufferEffects_[t] = value; }
    AniPlayer* missionMarker() const { return missionMarker_; }
    AniPlayer* promptMarker() const { return promptMarker_; }
    AniPlayer* bossMarker() const { return bossMarker_; }
    int32_t pickupCooldown() const { return pickupCooldown_; }
    void setPickupCooldown(int32_t value) { pickupCooldown_ = value; }
    bool needKillRewards() const { return needKillRewards_; }
    void setNeedKillRewards(bool value) { needKillRewards_ = value; }
    bool needDismember() const { return needDismember_; }
    void setNeedDismember(bool value) { needDismember_ = value; }
    int32_t dismemberForceY() const { return dismemberForceY_; }
    void setDismemberForceY(int32_t value) { dismemberForceY_ = value; }
    int32_t dismemberForceX() const { return dismemberForceX_; }
    void setDismemberForceX(int32_t value) { dismemberForceX_ = value; }
    GameObject* lastAttacker() const { return lastAttacker_.get(); }
    void setLastAttacker(GameObject* value) { lastAttacker_ = value; }
    int32_t rewardDelay() const { return rewardDelay_; }
    void setRewardDelay(int32_t value) { rewardDelay_ = value; }
    const std::vector<std::shared_ptr<BaseGood>>& dropGoods() const { return dropGoods_; }

    // A fighter or spark in no tree back in the state its constructor
    // leaves (GameObject::resetToNew and every field of its own as new).
    void resetToNew();

protected:
    friend struct engine::Creator;
    SceneObject() = default;
    ~SceneObject() override;
    // One that would be freed is kept, reset, by the pool of its class (room
    // for 256), and `create` hands it out again: a spark is one of these.
    bool keptForReuse() override;

private:
    // A new entry for t's buffer, as new, kept room reused.
    ObjectBufferData& newBufferEntry(ObjectSpecialEffectType t);
    void dropBuffers();

    float floatSpeedY_ = 0;  // points per frame; negative rises
    float floatAccelY_ = 0;
    float hitSpeedX_ = 0;
    bool isFloating_ = false;  // launched by a hit
    bool isJumping_ = false;   // in the air by its own animation
    bool isSkillRunning_ = false;
    std::shared_ptr<Skill> curSkill_;
    // The nodes below are children of the object or of its player, which
    // own them.
    ProgressBarUIButton* hpBar_ = nullptr;
    engine::Sprite* hpBarBack_ = nullptr;
    AniPlayer* shadow_ = nullptr;
    bool isCritical_ = false;
    engine::Label* debugLabel_ = nullptr;
    int32_t hpBarTimer_ = 100;
    int32_t hpBarShowFrames_ = 100;
    int32_t lastMpGainFrame_ = -1;
    AniPlayer* endureEffect_ = nullptr;
    bool isDropDone_ = false;
    int32_t damagePercent_ = -1;
    int32_t monsterRank_ = kRankNotMonster;
    std::map<ObjectSpecialEffectType, ObjectSpecialData> specialDatas_;
    std::map<ObjectSpecialEffectType, ObjectBufferData> bufferDatas_;
    // Entries of buffers dropped (a hidden or reused fighter), taken again
    // by the next new buffer: a fight keeps applying them.
    std::vector<std::map<ObjectSpecialEffectType, ObjectBufferData>::node_type> spareBufferNodes_;
    std::map<ObjectSpecialEffectType, AniPlayer*> bufferEffects_;  // children of the player
    AniPlayer* missionMarker_ = nullptr;
    AniPlayer* promptMarker_ = nullptr;
    AniPlayer* bossMarker_ = nullptr;
    int32_t pickupCooldown_ = 0;
    bool needKillRewards_ = false;
    bool needDismember_ = false;
    int32_t dismemberForceY_ = 0;
    int32_t dismemberForceX_ = 0;
    engine::WeakRef<GameObject> lastAttacker_;
    int32_t rewardDelay_ = 0;
    std::vector<std::shared_ptr<BaseGood>> dropGoods_;
    // The hero's death has been handled; cleared when it lives again.
    bool heroDeathHandled_ = false;
};

}  // namespace tw

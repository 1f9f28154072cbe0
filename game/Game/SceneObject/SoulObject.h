#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/SoulInfo.h"

namespace tw {

class BaseGood;
class SceneObject;
class Skill;
class SoulFighter;

// The soul fighter the hero sent to battle, present in a level as an object
// of its own. It charges from soul orbs, appears and waits ready; summoned,
// it vanishes into the hero, who fights in its form for a while. Charge and
// full charge are the object's properties 0 and 1, so that the script step
// that fills the charge and the HUD read them like any object value.
class SoulObject : public GameObject {
public:
    enum State : int32_t { kCharging = 0, kAppearing = 1, kReady = 2, kSummoned = 3, kMerged = 4 };
    enum Property : int32_t { kChargeProperty = 0, kFullChargeProperty = 1 };
    // Actions of the companion's own figure.
    enum Action : int32_t { kHiddenAction = 0, kAppearAction = 2, kReadyAction = 3 };

    // Null when the node cannot be initialised.
    static SoulObject* create();
    ~SoulObject() override;

    // ---- overrides ----
    void doLogic() override;
    void initAfterCreate() override;
    // Fills the names, figure, AI, charge, ids, references and the merged
    // form and duration from that row of the soul fighter table.
    virtual void initSoulData(int32_t row);

    // The fighter when the good is one, else none. In a level a fighter
    // lengthens the merge and may start charged.
    void setSoulFighter(const std::shared_ptr<BaseGood>& good);
    const std::shared_ptr<SoulFighter>& getSoulFighter() const { return fighter_; }

    // ---- the merge ----
    // The merged step: counts the time down and ends the merge.
    void doAttack();
    // The hero's "change1" ended: hidden, action 0 from its first frame.
    void hideForMerge();
    // The hero's "change2" ended: merged for the whole duration.
    void startMerge();
    // The hero died merged: charging again, still hidden.
    void stopMerge();
    // The HUD's soul button: clears the ready flag when the companion is
    // ready and the hero stands; false when the press is ignored.
    bool pressSoulButton();

    // ---- soul skills ----
    void resetSoulSkills();
    // The fighter's skill at that index when the fighter's level reaches
    // the skill's; empty otherwise or without a fighter.
    std::shared_ptr<Skill> getSlotSoulSkill(int32_t index) const;
    // Merged and with a fighter: every soul skill's timers.
    void updateSoulSkills();

    // ---- between scenes ----
    // The record to keep for the next scene of this level run.
    SoulInfo storeSoulInfo() const;
    // Takes a kept record back; an invalid one changes nothing.
    void getInfo(const SoulInfo& info);

    // Script step: the fighter's level := its maximum level.
    void raiseFighterToMaxLevel();

    // ---- what the damage code asks ----
    // Merged, with its fighter past evolution stage 3 and the fighter's
    // endure flag set.
    bool isEndure() const;
    // The fighter's per-stage damage bonuses (percent); 0 without a
    // fighter or past the lists.
    int32_t getSoulDamageUp() const;
    int32_t getSoulDamageDown() const;

    // ---- state ----
    int32_t getState() const { return state_; }
    bool isMerged() const { return state_ == kMerged; }
    bool isReadyFlagSet() const { return ready_; }
    int32_t getCharge() const;
    int32_t getFullCharge() const;
    // Adds orb energy; the sum may pass the full charge.
    void addCharge(int32_t energy);
    int32_t getMergedDuration() const { return mergedDuration_; }
    int32_t getMergedTimeLeft() const { return mergedTimeLeft_; }

    // ---- the row's values ----
    const std::string& getSoulName() const { return name_; }
    const std::string& getSoulDescription() const { return description_; }
    const CompactFrameID& getFigure() const { return figure_; }
    AIID getSoulAIID() const { return soulAIID_; }
    // The bullet row of the orbs the hero's kills release.
    int32_t getOrbObjectID() const { return orbObjectID_; }
    // The bullet the hero launches when "change1" ends.
    int32_t getTransformBulletID() const { return transformBulletID_; }
    const CompactFrameID& getUIReference() const { return uiReference_; }
    const CompactFrameID& getExtraReference() const { return extraReference_; }
    // The hero's form and second machine while merged.
    const CompactFrameID& getMergedForm() const { return mergedForm_; }
    AIID getMergedAIID() const { return mergedAIID_; }

protected:
    friend struct engine::Creator;
    SoulObject();

    // Plays an action of the own figure from its first frame.
    void playAction(int32_t action);
    // The end of the merge: the hero's own machine back and the departure
    // effect where the hero stands.
    void endMerge();

    int32_t state_ = kCharging;
    std::string name_;
    std::string description_;
    CompactFrameID figure_;
    AIID soulAIID_ = 0;
    int32_t orbObjectID_ = 0;
    int32_t transformBulletID_ = 0;
    CompactFrameID uiReference_;
    bool ready_ = false;
    CompactFrameID extraReference_;
    CompactFrameID mergedForm_;
    AIID mergedAIID_ = 0;
    int32_t mergedDuration_ = 0;
    int32_t mergedTimeLeft_ = 0;
    std::shared_ptr<SoulFighter> fighter_;
};

}  // namespace tw

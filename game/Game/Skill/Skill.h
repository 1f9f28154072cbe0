#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/WeakRef.h"
#include "game/Component/Animation/AniPlayer.h"

namespace tw {

class GameObject;

// One skill of the hero, filled from its row of the skill table: what it
// costs, how long it cools down, the action steps it plays on its user, the
// follow-up window it opens on another skill, and its levels. Owned through
// a shared pointer by the skill manager (a soul fighter owns its soul
// skills, which derive from this).
class Skill {
public:
    // Kinds of column 5; any other value plays step 4 only.
    enum Kind : int32_t { kCharged = 1, kGroup = 2 };
    // The action references by meaning.
    enum Action : int32_t { kPicture = 3, kIcon = 5, kActionCount = 7 };

    Skill();
    virtual ~Skill();

    // Fills the skill from that row of the skill table and stores the row.
    void loadSkillData(int32_t row);

    // ---- use by a fighter (defined beside the fighters, which the skills
    // may not include) ----
    // Enough mana on the user, and cooled down.
    bool canUse(GameObject* user);
    // Whether the running skill gives way to the skill of that id.
    bool canBeInterruptedBy(int32_t skillID) const;
    void start(GameObject* user);
    // One frame of the use; true when it is over.
    virtual bool stepAction(GameObject* user);
    void resetLoopCount() { loopCounter_ = 1; }

    // ---- timers, driven by the manager once a frame ----
    void updateTimers();
    // Closes an open follow-up window at once (the user was hit).
    void endSlotOverride();
    // Closes the window and makes the skill ready.
    void reset();

    // ---- levels ----
    // 0 can level up, 1 points or copper short, 2 blocked (prerequisite or
    // hero level), 3 at the maximum.
    int32_t getLevelUpState() const;
    struct LevelUpFlags {
        bool blocked = false;
        bool bound = false;
        bool canAddPoint = false;
        bool atMaximum = false;
    };
    LevelUpFlags getLevelUpFlags() const;
    // Pays and raises the level; from level 1 on moves to the next row.
    void levelUp();

    // ---- texts (rich-text markup) ----
    virtual std::string getInfoWiki();
    // The info text of a soul skill (a soul skill's getInfoWiki answers
    // this): its picture, name, the fighter level it asks for, the
    // percentage and the cooldown.
    std::string getSoulInfoWiki() const;
    // False leaves the reason in the manager's bind notice.
    bool canBindToSlot();
    // False leaves the reason in the manager's level-up notice.
    bool checkLevelUp();

    // ---- fields as the HUD, the screens and the save read them ----
    int32_t getRowID() const { return rowID_; }
    int32_t getSkillID() const { return skillID_; }
    int32_t getKind() const { return kind_; }
    int32_t getLevel() const { return level_; }
    void setLevel(int32_t level) { level_ = level; }
    int32_t getMaxLevel() const { return maxLevel_; }
    // The HUD slot the skill is bound to; -1 for none.
    int32_t getSlot() const { return slot_; }
    void setSlot(int32_t slot) { slot_ = slot; }
    int32_t getStep() const { return step_; }
    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    const std::string& getGroupName() const { return groupName_; }
    const CompactFrameID& getActionRef(int32_t index) const;
    bool isReady() const { return ready_; }
    int32_t getCooldown() const { return cooldown_; }
    int32_t getCooldownCounter() const { return cooldownCounter_; }
    int32_t getManaCost() const { return manaCost_; }
    int32_t getManaGain() const { return manaGain_; }
    int32_t getLoopCount() const { return loopCount_; }
    int32_t getFollowSkillID() const { return followSkillID_; }
    int32_t getReturnSkillID() const { return returnSkillID_; }
    int32_t getFollowWindow() const { return followWindow_; }
    int32_t getWindowCounter() const { return windowCounter_; }
    int32_t getWindowLength() const { return windowLength_; }
    bool isInterruptible() const { return interruptible_; }
    bool canSteer() const { return steering_; }
    int32_t getDamagePercent() const { return damagePercent_; }
    int32_t getDamageFlat() const { return damageFlat_; }
    int32_t getShownPercent() const { return shownPercent_; }
    const std::vector<int32_t>& getSpecialEffects() const { return specialEffects_; }
    int32_t getPrerequisiteID() const { return prerequisiteID_; }
    int32_t getPrerequisiteLevel() const { return prerequisiteLevel_; }
    int32_t getRowLevel() const { return rowLevel_; }
    int32_t getNextRow() const { return nextRow_; }
    int32_t getSkillPointCost() const { return skillPointCost_; }
    int32_t getCopperCost() const { return copperCost_; }
    // The soul fighter's level a soul skill asks for; 0 for hero skills.
    int32_t getRequiredLevel() const { return requiredLevel_; }
    // The object that last started the skill; null once it has gone.
    GameObject* getUser() const { return user_.get(); }

protected:
    // Plays action step `step` on the user from its first frame.
    void setStep(GameObject* user, int32_t step);
    void moveByJoystick(GameObject* user);
    // The cooldown, cost, percentage and effect lines of a row's text.
    void appendLevelBlock(std::string& out, const std::string& costLabel) const;

    int32_t rowID_ = -1;
    int32_t slot_ = -1;
    int32_t step_ = 0;
    std::vector<CompactFrameID> actions_;
    // Weak: the hero of one scene goes before its skills do.
    engine::WeakRef<GameObject> user_;
    std::string name_, description_;
    int32_t skillID_ = 0;
    int32_t kind_ = 0;
    int32_t loopCounter_ = 0;
    int32_t loopCount_ = 1;
    bool steering_ = false;
    std::string groupName_;
    bool ready_ = true;
    int32_t cooldown_ = 0;
    int32_t cooldownCounter_ = 0;
    int32_t manaCost_ = 0;
    std::string costLabel_;
    int32_t manaGain_ = 0;
    int32_t returnSkillID_ = -1;
    int32_t followSkillID_ = -1;
    int32_t followWindow_ = 0;
    int32_t windowCounter_ = 0;
    int32_t windowLength_ = 0;
    bool interruptible_ = false;
    int32_t damagePercent_ = 0;
    int32_t damageFlat_ = 0;
    int32_t shownPercent_ = 0;
    std::vector<int32_t> specialEffects_;
    int32_t prerequisiteID_ = -1;
    int32_t prerequisiteLevel_ = 0;
    int32_t rowLevel_ = 0;
    int32_t level_ = 0;
    int32_t nextRow_ = -1;
    int32_t skillPointCost_ = 0;
    int32_t copperCost_ = 0;
    int32_t maxLevel_ = 0;
    int32_t requiredLevel_ = 0;
};

}  // namespace tw

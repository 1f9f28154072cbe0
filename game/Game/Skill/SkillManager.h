#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/Base/id/IDBase.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Base/tools/Tools.h"
#include "game/Game/Skill/Skill.h"

namespace tw {

// What the skills read of the game around them: the hero values and the
// soul companion of the scene. The game state holds the skills, so they
// reach it only through this; the game manager installs itself for its
// lifetime and tests install their own. Without one the hero values read
// -1 and there is no companion.
class SkillWorld {
public:
    virtual ~SkillWorld() = default;

    // Hero values by key (tw::heroinfo); -1 for a key never written.
    virtual int32_t getHeroInfo(int32_t key) const = 0;
    virtual void setHeroInfo(int32_t key, int32_t value) = 0;
    // The MP of the hero in play (its object property 2); -1 without one.
    virtual int32_t getHeroMP() const = 0;
    // Whether the scene's soul companion is merged with the hero.
    virtual bool isSoulMerged() const = 0;
    // The merged companion's fighter level; -1 without a fighter.
    virtual int32_t getSoulFighterLevel() const = 0;
    // The fighter's soul skill at a zero-based index; null past its list
    // or without a fighter.
    virtual std::shared_ptr<Skill> getSoulSkill(int32_t index) const = 0;
    // The timers of the companion's soul skills, once a frame while merged.
    virtual void updateSoulSkills() = 0;

    static SkillWorld* current();
    // The installed world's hero value; -1 without a world.
    static int32_t heroValue(int32_t key);
    // The installed world's hero MP; -1 without a world.
    static int32_t heroMP();
    static void install(SkillWorld* world);
};

// The hero's skills keyed by skill id, and the nine HUD slots that say
// which skill a skill button starts (slot 8 belongs to the group skill).
class SkillManager : public Singleton<SkillManager> {
public:
    static constexpr int32_t kSlotCount = 9;
    static constexpr int32_t kGroupSlot = 8;

    SkillManager();

    // Builds the hero's skills from the role's row of the role table, then
    // takes the saved rows, levels and slots.
    void initHeroSkills(int32_t heroRole);
    // The role's skills afresh, every slot empty; the save is not read.
    void resetHeroSkills();
    // A script's grant: the skill of that row's id takes the row's level
    // and data (unless it stands at that level or above already) and is
    // bound to the slot.
    void learnSkillAtRow(int32_t row, int32_t slot);

    std::map<int32_t, std::shared_ptr<Skill>>& getSkills() { return skills_; }
    std::shared_ptr<Skill> getSkill(int32_t skillID) const;
    // A new skill filled from a row of the skill table.
    static std::shared_ptr<Skill> createSkill(int32_t row);

    // Once a frame: the soul skills' timers while merged, then the hero's.
    void update();
    // Closes every slot's follow-up window (the hero was hit).
    void endAllSlotOverrides();
    // Ends the slot overrides and makes every skill ready again.
    void resetAllSkills();

    // The skill bound to a HUD slot; null for none. While the companion is
    // merged, the fighter's soul skill of that index instead, when its
    // level allows it.
    std::shared_ptr<Skill> getSlotSkill(int32_t slot);
    // The id the slot holds; -1 for an empty slot.
    int32_t getSlotSkillID(int32_t slot) const;
    // Binds the skill id to the slot, emptying any other slot that held it.
    // A negative slot binds nothing.
    void setSlotSkill(int32_t slot, int32_t skillID);

    // The notices the texts leave when a check says no.
    const std::string& getBindNotice() const { return bindNotice_; }
    void setBindNotice(std::string text) { bindNotice_ = std::move(text); }
    const std::string& getLevelUpNotice() const { return levelUpNotice_; }
    void setLevelUpNotice(std::string text) { levelUpNotice_ = std::move(text); }

private:
    void createRoleSkills(int32_t heroRole);

    std::string bindNotice_;
    std::string levelUpNotice_;
    TWVectorT<KeyID, 1> slots_;
    std::map<int32_t, std::shared_ptr<Skill>> skills_;
};

}  // namespace tw

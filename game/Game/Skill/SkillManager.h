#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "game/Base/tools/Tools.h"

namespace tw {

class GameObject;

// One skill of the hero. Built with the skills; this header declares what
// the game manager and the save need and grows with that issue.
class Skill {
public:
    virtual ~Skill();

    // Fills the skill from that row of the skill table and stores the row.
    void loadSkillData(int32_t row);

    int32_t getRowID() const { return rowID_; }
    int32_t getLevel() const { return level_; }
    void setLevel(int32_t level) { level_ = level; }
    // The HUD slot the skill is bound to; -1 for none.
    int32_t getSlot() const { return slot_; }
    void setSlot(int32_t slot) { slot_ = slot; }

    // ---- use by a fighter ----
    bool canUse(GameObject* user);
    // Whether the running skill gives way to the skill of that id.
    bool canBeInterruptedBy(int32_t skillID);
    void start(GameObject* user);
    // One frame of the use; true when it is over.
    bool stepAction(GameObject* user);
    void resetLoopCount();

private:
    int32_t rowID_ = -1;
    int32_t slot_ = -1;
    int32_t level_ = 0;
};

// The hero's skills keyed by skill id.
class SkillManager : public Singleton<SkillManager> {
public:
    // Builds the hero's skills from the role's row of the role table.
    void initHeroSkills(int32_t heroRole);

    std::map<int32_t, std::shared_ptr<Skill>>& getSkills() { return skills_; }
    // The skill bound to a HUD slot; null for none.
    std::shared_ptr<Skill> getSlotSkill(int32_t slot);

private:
    std::map<int32_t, std::shared_ptr<Skill>> skills_;
};

}  // namespace tw

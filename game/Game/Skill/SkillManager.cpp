// Declared operations of the skills; each stops the program naming itself
// until the skills are built.

#include "game/Game/Skill/SkillManager.h"

#include "game/Base/exit/Missing.h"

namespace tw {

Skill::~Skill() = default;
void Skill::loadSkillData(int32_t) { TW_MISSING("tw::Skill::loadSkillData"); }
void SkillManager::initHeroSkills(int32_t) { TW_MISSING("tw::SkillManager::initHeroSkills"); }

void SkillManager::update() {
    if (!skills_.empty()) TW_MISSING("tw::SkillManager::update (skill timers)");
}

void SkillManager::resetAllSkills() {
    if (!skills_.empty()) TW_MISSING("tw::SkillManager::resetAllSkills");
}

}  // namespace tw

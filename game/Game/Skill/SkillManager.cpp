// Declared operations of the skills; each stops the program naming itself
// until the skills are built.

#include "game/Game/Skill/SkillManager.h"

#include "game/Base/exit/Missing.h"

namespace tw {

Skill::~Skill() = default;
void Skill::loadSkillData(int32_t) { TW_MISSING("tw::Skill::loadSkillData"); }
bool Skill::canUse(GameObject*) { TW_MISSING("tw::Skill::canUse"); }
bool Skill::canBeInterruptedBy(int32_t) { TW_MISSING("tw::Skill::canBeInterruptedBy"); }
void Skill::start(GameObject*) { TW_MISSING("tw::Skill::start"); }
bool Skill::stepAction(GameObject*) { TW_MISSING("tw::Skill::stepAction"); }
void Skill::resetLoopCount() { TW_MISSING("tw::Skill::resetLoopCount"); }
std::shared_ptr<Skill> SkillManager::getSlotSkill(int32_t) { TW_MISSING("tw::SkillManager::getSlotSkill"); }
void SkillManager::initHeroSkills(int32_t) { TW_MISSING("tw::SkillManager::initHeroSkills"); }

}  // namespace tw

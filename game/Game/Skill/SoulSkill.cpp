/*
 * Defines the soul skill's factory, which takes a row of the table.
 */
#include "game/Game/Skill/SoulSkill.h"

#include "game/Base/exit/Missing.h"

namespace tw {

std::shared_ptr<SoulSkill> SoulSkill::create(int32_t) { TW_MISSING("tw::SoulSkill::create"); }

}  // namespace tw

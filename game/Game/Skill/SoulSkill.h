#pragma once

#include <cstdint>
#include <memory>

#include "game/Game/Skill/SkillManager.h"

namespace tw {

// A soul fighter's skill, from a row of the soul skill table. It stands in
// the hero's slots while the fighter is merged with the hero, and is offered
// only once the fighter's level reaches the skill's.
class SoulSkill : public Skill {
public:
    static std::shared_ptr<SoulSkill> create(int32_t row);

    // The fighter level the skill needs to be offered.
    int32_t getRequiredLevel() const { return requiredLevel_; }

private:
    int32_t requiredLevel_ = 0;
};

}  // namespace tw

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Game/Skill/Skill.h"

namespace tw {

// A soul fighter's skill, from a row of the soul skill table. It stands in
// the hero's slots while the fighter is merged with the hero, offered only
// once the fighter's level reaches the skill's. It plays step 4 only and
// costs no mana.
class SoulSkill : public Skill {
public:
    static std::shared_ptr<SoulSkill> create(int32_t row);

    std::string getInfoWiki() override { return getSoulInfoWiki(); }

private:
    void loadSoulSkillData(int32_t row);
};

}  // namespace tw

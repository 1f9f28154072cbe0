#pragma once

#include <functional>
#include <string>

namespace tw {
class GameDataManager;
class UIResourceData;
}  // namespace tw

namespace tw::datacheck {

// What the skill screen relies on in the roles' tree forms (24 + role):
// every skill cell (parameter 1 to 999) names a skill of its role's list,
// and a role with skills has a cell for at least one. Reports (where,
// what) in "uiform.bin".
void checkSkillTrees(const GameDataManager& data, const UIResourceData& ui,
                     const std::function<void(const std::string& where, const std::string& what)>& report);

// What the soul screens rely on in the soul fighters (table 11): their soul
// skills open at rising levels, the last stage is one of the five stage
// marks, and every stage below it has its evolution step. Reports (where,
// what) in "GameDataNew.bin".
void checkSoulFighters(const GameDataManager& data,
                       const std::function<void(const std::string& where, const std::string& what)>& report);

}  // namespace tw::datacheck

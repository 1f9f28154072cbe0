#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tw {
class GameDataManager;
}

namespace tw::datacheck {

// What the skills rely on beyond the columns' presence: follow-up, return
// and prerequisite ids that name skills of the table (or -1), skill rows in
// the roles' lists, and the AI groups a hero's skills change to in the
// hero's AI type ("skill" and "stand" for every skill, its own group for a
// group skill). `aiGroups` holds each AI type's state names, by AI id.
// Reports (where, what) per problem.
void checkSkills(const GameDataManager& data, const std::vector<std::set<std::string>>& aiGroups,
                 const std::function<void(const std::string& where, const std::string& what)>& report);

}  // namespace tw::datacheck

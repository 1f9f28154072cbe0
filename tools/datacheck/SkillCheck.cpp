/*
 * Checks the links from skill to skill and from role to skill. The ids of the whole skill table
 * are gathered first, so a skill may refer to one in a later row. The roles' lists are walked
 * next; their entries hold row numbers, not ids, and are therefore tested against the row count.
 * For each valid row, the groups the skill needs are looked up among the state names of the role's
 * AI type.
 */
#include "tools/datacheck/SkillCheck.h"

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"

namespace tw::datacheck {

namespace {

// The kind whose machine group is named in the skill's own row; every other kind uses "skill".
constexpr int kGroupSkill = 2;

std::string skillRowAt(int table, int row) { return "table " + std::to_string(table) + " row " + std::to_string(row); }
std::string skillField(int table, int row, int column, const char* name) {
    return skillRowAt(table, row) + " column " + std::to_string(column) + " (" + name + ")";
}

}  // namespace

void checkSkills(const GameDataManager& data, const std::vector<std::set<std::string>>& aiGroups,
                 const std::function<void(const std::string& where, const std::string& what)>& report) {
    using namespace tables;
    namespace col = tables::skill;
    const int rows = data.getRowCount(kSkill);
    std::set<int> ids;
    for (int r = 0; r < rows; ++r) ids.insert(data.getIntData(kSkill, r, col::kSkillID, -1));
    for (int r = 0; r < rows; ++r) {
        struct IdField {
            int column;
            const char* name;
            bool anyNegative;  // a prerequisite of any negative id is none
        } idFields[] = {{col::kFollowSkill, "follow-up skill", false},
                        {col::kReturnSkill, "return skill", false},
                        {col::kPrerequisite, "prerequisite skill", true}};
        for (const IdField& f : idFields) {
            const int id = data.getIntData(kSkill, r, f.column, -1);
            // -1 passes in all three columns. -2 means none only for the prerequisite; in the
            // other two it is looked up like a real id.
            const bool none = f.anyNegative ? id < 0 : id == -1;
            if (!none && !ids.count(id))
                report(skillField(kSkill, r, f.column, f.name), "skill id " + std::to_string(id) + " is no skill of the table");
        }
    }
    for (int role = 0; role < data.getRowCount(kRole); ++role) {
        const int ai = data.getIntData(kRole, role, role::kAI, -1);
        // Null when the role's AI id lies outside aiGroups. The role's skill rows are still
        // checked then, but not their groups.
        const std::set<std::string>* groups =
            ai >= 0 && ai < static_cast<int>(aiGroups.size()) ? &aiGroups[static_cast<size_t>(ai)] : nullptr;
        for (int i = 0; i < data.getRowListSize(kRole, role); ++i) {
            // Each list entry is a pair: the first value tells its kind, the second is the skill's
            // row. Other kinds are passed over.
            if (data.getRowListItem0(kRole, role, i) != role::kSkillListKind) continue;
            const int row = data.getRowListItem1(kRole, role, i);
            const std::string where = skillRowAt(kRole, role) + " list entry " + std::to_string(i);
            // Must come before the reads below, which use row to index the skill table.
            if (row < 0 || row >= rows) {
                report(where, "skill row " + std::to_string(row) + " is not in table 6");
                continue;
            }
            if (!groups) continue;  // the AI id is reported by the references
            std::vector<std::string> needed = {"stand"};
            if (data.getIntData(kSkill, row, col::kKind, 0) == kGroupSkill) {
                // The result can be null, so it is tested before it is copied.
                const std::string* group = data.getStringData(kSkill, row, col::kGroup);
                needed.push_back(group ? *group : std::string());
            } else {
                needed.push_back("skill");
            }
            for (const std::string& group : needed)
                if (!groups->count(group))
                    report(where, "skill row " + std::to_string(row) + " changes the hero's machine to \"" + group +
                                      "\", which AI type " + std::to_string(ai) + " lacks");
        }
    }
}

}  // namespace tw::datacheck

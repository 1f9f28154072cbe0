/*
 * Two independent checks of the tables behind the soul and skill screens. The first gathers the
 * skill ids a role's list leads to and looks up each skill cell of that role's tree form among
 * them. The second goes through the soul fighters row by row, comparing the levels their skills
 * open at, then the last evolution stage with the screen's marks and with the steps in the row
 * list.
 */
#include "tools/datacheck/SoulScreensCheck.h"

#include <algorithm>
#include <set>

#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"

namespace tw::datacheck {

namespace {

// The first tree form, of role 0; the trees of roles 0 to 2 follow it.
constexpr int kFirstTreeForm = 24;
// Role r uses form kFirstTreeForm + r, so roles 0 to 2 use forms 24 to 26.
constexpr int kTreeRoles = 3;
// A widget parameter from 1 up to 999 is a skill id plus one: 1 stands for id 0, 999 for id 998.
// Values below 1 or from here up name no skill.
constexpr int kFirstNothing = 1000;
// The evolution screen's stage marks.
constexpr int kStageMarks = 5;
// Table 12: the fighter level a soul skill opens at.
constexpr int kSoulSkillLevel = 3;

std::string at(int table, int row, int column, const std::string& name) {
    return "table " + std::to_string(table) + " row " + std::to_string(row) + " column " + std::to_string(column) +
           " (" + name + ")";
}

}  // namespace

void checkSkillTrees(const GameDataManager& data, const UIResourceData& ui,
                     const std::function<void(const std::string& where, const std::string& what)>& report) {
    using namespace tables;
    for (int role = 0; role < kTreeRoles && role < data.getRowCount(kRole); ++role) {
        std::set<int> ids;
        for (int i = 0; i < data.getRowListSize(kRole, role); ++i) {
            if (data.getRowListItem0(kRole, role, i) != role::kSkillListKind) continue;
            const int row = data.getRowListItem1(kRole, role, i);
            // The list holds rows while the cells hold ids, hence the translation. Rows outside
            // the table are left out here; checkSkills reports them.
            if (row >= 0 && row < data.getRowCount(kSkill)) ids.insert(data.getIntData(kSkill, row, skill::kSkillID, -1));
        }
        const int form = kFirstTreeForm + role;
        bool anyCell = false;
        for (int w = 0; w < ui.getWidgetCount(form); ++w) {
            const int param = ui.getWidgetParam(form, w);
            if (param < 1 || param >= kFirstNothing) continue;
            anyCell = true;
            if (!ids.count(param - 1))
                report("form " + std::to_string(form) + " widget " + std::to_string(w) + " (parameter " +
                           std::to_string(param) + ")",
                       "skill id " + std::to_string(param - 1) + " is no skill of role " + std::to_string(role) +
                           " (table 3 row " + std::to_string(role) + ")");
        }
        // Also catches a form with no widgets, for which the loop above never runs. A role without
        // skills may have a tree without cells.
        if (!ids.empty() && !anyCell)
            report("form " + std::to_string(form), "no skill cell, while role " + std::to_string(role) + " has skills");
    }
}

void checkSoulFighters(const GameDataManager& data,
                       const std::function<void(const std::string& where, const std::string& what)>& report) {
    using namespace tables;
    namespace col = tables::soulfighter;
    for (int r = 0; r < data.getRowCount(kSoulFighter); ++r) {
        // The slot and level of the last valid skill seen; -1 means none yet. Empty slots are
        // stepped over, so with slot 1 empty, slot 2 is compared with slot 0.
        int before = -1, beforeLevel = 0;
        for (int k = 0; k < col::kSkillColumns; ++k) {
            const int skill = data.getIntData(kSoulFighter, r, col::kFirstSkill + k, -1);
            if (skill < 0 || skill >= data.getRowCount(kSoulSkill)) continue;  // no skill, or reported with the rows
            const int level = data.getIntData(kSoulSkill, skill, kSoulSkillLevel, 0);
            // Levels must rise strictly, so 5 after 5 is reported.
            if (before >= 0 && level <= beforeLevel)
                report(at(kSoulFighter, r, col::kFirstSkill + k, "soul skill " + std::to_string(k)),
                       "opens at level " + std::to_string(level) + ", not above soul skill " + std::to_string(before) +
                           "'s " + std::to_string(beforeLevel));
            // Moves on even after a report, so each skill is measured against its direct
            // predecessor: levels 10, 5, 7 give one report, for the 5.
            before = k;
            beforeLevel = level;
        }
        const int last = data.getIntData(kSoulFighter, r, col::kMaxStage, 0);
        if (last > kStageMarks)
            report(at(kSoulFighter, r, col::kMaxStage, "last evolution stage"),
                   std::to_string(last) + " is beyond the evolution screen's " + std::to_string(kStageMarks) +
                       " stage marks");
        const int steps = data.getRowListSize(kSoulFighter, r);
        // Capped at the marks, so that a stage beyond them is not reported twice: a last stage of
        // 7 with 5 steps gives only the report above, while 4 with 3 steps is reported here. A
        // last stage of 0 asks for no steps.
        if (steps < std::min(last, kStageMarks))
            report(at(kSoulFighter, r, col::kMaxStage, "last evolution stage"),
                   std::to_string(steps) + " evolution steps in the row list for " + std::to_string(last) +
                       " stages: a stage without its step cannot be reached");
    }
}

}  // namespace tw::datacheck

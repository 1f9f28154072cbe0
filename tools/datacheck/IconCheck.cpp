/*
 * Looks up the icon cells of several game tables and reports each one that would draw nothing. A
 * single local function handles one column of one table. The calls after it choose the column, the
 * wording, which of the two drawn-action lists applies and whether the animation comes from the
 * cell. A row gives at most one report per call, and the caller's callback decides what becomes of
 * it.
 */
#include "tools/datacheck/IconCheck.h"

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/SoulFighter.h"

namespace tw::datacheck {

void checkIcons(const GameDataManager& data, const DrawnActions& level, const DrawnActions& ui,
                const std::function<void(const std::string& where, const std::string& what)>& report) {
    using namespace tables;
    // A cell's {animation, action} pair, or for a card icon only its action.
    auto check = [&](int table, int column, const char* field, const char* shows, bool uiSource, int fixedAnimation) {
        // The same flag picks the list to search and the words of the report, so a report names
        // the animation set that was really looked in.
        const DrawnActions& drawn = uiSource ? ui : level;
        for (int row = 0; row < data.getRowCount(table); ++row) {
            const std::string where = "table " + std::to_string(table) + " row " + std::to_string(row) + " column " +
                                      std::to_string(column) + " (" + field + ")";
            const std::vector<int>* pair = data.getPairData(table, row, column);
            if (!pair || pair->size() < 2) {
                report(where, std::string("no {animation, action} pair: ") + shows + " no icon");
                continue;
            }
            // A fixed animation of 0 or more replaces the cell's first number, and -1 keeps it.
            // The cell must hold two numbers either way, since the action is read from the second.
            const int animation = fixedAnimation >= 0 ? fixedAnimation : (*pair)[0], action = (*pair)[1];
            const std::string what = std::string(uiSource ? "UI animation " : "animation ") +
                                     std::to_string(animation) + " action " + std::to_string(action);
            // These range tests have to come before the lookup in the next branch: with 8
            // animations, number 8 is refused here and never used as an index.
            if (animation < 0 || size_t(animation) >= drawn.size() || action < 0 ||
                size_t(action) >= drawn[size_t(animation)].size())
                report(where, what + " does not exist: " + shows + " no icon");
            else if (!drawn[size_t(animation)][size_t(action)])
                report(where, what + " places no image (a stand-in?): " + shows + " no icon");
        }
    };
    check(kSundry, sundry::kIcon, "icon", "the good shows", false, -1);
    check(kEquipment, equipment::kIcon, "icon", "the good shows", false, -1);
    check(kSkill, skill::kPicture, "tree icon", "the skill shows", false, -1);
    check(kSkill, skill::kIcon, "HUD icon", "the skill's slot shows", false, -1);
    check(kSoulSkill, 4, "picture", "the soul skill shows", false, -1);
    check(kSoulSkill, 14, "HUD icon", "the soul skill's slot shows", false, -1);
    // The game takes the card's animation as given and only its action
    // from the table.
    check(kSoulFighter, soulfighter::kCardIcon, "card icon", "the fighter and its scraps show", true,
          SoulFighter::kCardIconAnimation);
    // A dropped good lies as the level animation of its icon's id: a scrap
    // on the ground shows the level animation of the card's.
    check(kSoulFighter, soulfighter::kCardIcon, "card icon", "its scraps lying on the ground show", false,
          SoulFighter::kCardIconAnimation);
    check(kConfig, config::kCopperIcon, "copper icon", "a copper price shows", true, -1);
    check(kConfig, config::kIngotIcon, "ingot icon", "an ingot price shows", true, -1);
}

}  // namespace tw::datacheck

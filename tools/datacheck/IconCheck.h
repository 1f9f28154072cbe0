#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tw {
class GameDataManager;
}

namespace tw::datacheck {

// Per animation of an archive, per action: whether the action places an
// image (a stand-in's actions place none).
using DrawnActions = std::vector<std::vector<bool>>;

// Every good's and skill's icon is a drawn action: the goods' icons of
// tables 1 and 2, the skills' tree and HUD icons of table 6, the soul
// skills' pictures and HUD icons of table 12 (level animations); the soul
// fighters' card icons of table 11, which their scraps show too (UI
// animation 7, and level animation 7 for a scrap lying on the ground), and
// the price icons of table 0 columns 9 and 10 (UI animations). Reports
// (where, what) per icon that shows nothing.
void checkIcons(const GameDataManager& data, const DrawnActions& level, const DrawnActions& ui,
                const std::function<void(const std::string& where, const std::string& what)>& report);

}  // namespace tw::datacheck

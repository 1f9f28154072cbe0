#pragma once

#include <functional>
#include <string>

namespace tw {
class GameDataManager;
}

namespace tw::datacheck {

// Two soul fighters, or two heroes, sharing one picture: a soul fighter's
// figure, card figure or card icon (table 11 columns 2, 37 and 38), a
// hero's figure or portrait (table 3 columns 19 and 36). A player tells
// them apart by these. Reports (where, what) per problem.
void checkSharedPictures(const GameDataManager& data,
                         const std::function<void(const std::string& where, const std::string& what)>& report);

}  // namespace tw::datacheck

#pragma once

#include <functional>
#include <string>

#include "tools/datacheck/DataCheck.h"

namespace tw {
class GameDataManager;
}

namespace tw::datacheck {

using Report = std::function<void(const std::string& file, const std::string& where, const std::string& what)>;

// Drops and their looks: every entry of a drop row names a good the goods
// factory makes, and every particle list the game reads (table 8's files,
// the glow of goods on the ground) is a readable system whose texture lies
// beside it under the resource root. `data` is null when the tables did not
// load.
void checkDrops(const DataSet& set, const GameDataManager* data, const Report& report);

}  // namespace tw::datacheck

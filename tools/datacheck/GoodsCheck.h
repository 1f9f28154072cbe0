#pragma once

#include <functional>
#include <string>

namespace tw {
class GameDataManager;
}

namespace tw::datacheck {

// What the goods code relies on beyond the columns' presence: packages it
// can index, stack limits and attribute bounds that make sense, gem slots it
// has keys for, and rows that the goods name (rare attributes, set pieces,
// set bonuses, soul fighter materials). Reports (where, what) per problem.
void checkGoods(const GameDataManager& data,
                const std::function<void(const std::string& where, const std::string& what)>& report);

}  // namespace tw::datacheck

#pragma once

#include <functional>
#include <string>

namespace tw {
class GameDataManager;
}

namespace tw::datacheck {

// What the purchase offers promise, held against the packs they sell. In
// pack mode 0 (gift packs of table 26, bought with money): the pack the
// revive box's ingot shortage offers brings at least the price of each of
// the first three revives, the copper shortage's pack brings copper, the
// level shortage's brings experience, and a pack called an experience pack
// (经验) brings experience. In pack mode 1 (ingot packs of table 41): an
// offer priced in ingots whose pay name names an ingot pack is topped up by
// at least its price. Reports (file, where, what) per problem.
void checkOffers(const GameDataManager& data,
                 const std::function<void(const std::string& file, const std::string& where, const std::string& what)>&
                     report);

}  // namespace tw::datacheck

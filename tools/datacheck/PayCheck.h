#pragma once

#include <functional>
#include <string>

namespace tw {
class GameDataManager;
}

namespace tw::datacheck {

// What the purchase flow relies on in "pay.kv.txt" and the pay tables:
// lines it can read and keys given once, a pay point for every pay name of
// table 39, products only for known pay points, exactly one restorable
// product, and the table-39 rows the pack records name. Reports (file,
// where, what) per problem.
void checkPay(const std::string& keyValues, const GameDataManager& data,
              const std::function<void(const std::string& file, const std::string& where, const std::string& what)>&
                  report);

}  // namespace tw::datacheck

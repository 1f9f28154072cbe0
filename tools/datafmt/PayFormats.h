#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tw::datafmt {

// ---- pay.kv.txt ----

// Comment lines first ("# " each), then key=value lines in the order given.
struct PayKeyValueSpec {
    std::vector<std::string> comments;
    std::vector<std::pair<std::string, std::string>> entries;
};
std::string writePayKeyValues(const PayKeyValueSpec& spec);

// ---- the simulated store's ledger ----

// The header line (version 3), then "<pay point>\t<product>\t<check>" per
// entry, the check the CRC-32 of what is before it in 8 lowercase hex digits.
std::string writeStoreLedger(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace tw::datafmt

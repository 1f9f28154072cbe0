#include "tools/datafmt/PayFormats.h"

namespace tw::datafmt {

std::string writePayKeyValues(const PayKeyValueSpec& spec) {
    std::string out;
    for (const std::string& comment : spec.comments) out += "# " + comment + "\n";
    for (const auto& [key, value] : spec.entries) out += key + "=" + value + "\n";
    return out;
}

std::string writeStoreLedger(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out = "vantor2-store-ledger 1\n";
    for (const auto& [payPoint, product] : entries) out += payPoint + "\t" + product + "\n";
    return out;
}

}  // namespace tw::datafmt

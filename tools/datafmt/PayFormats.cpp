/*
 * Builds two line-based texts, key=value settings and a ledger with a checksum per entry. Strings
 * are copied as they stand, so callers must keep line breaks and separators out of them.
 */
#include "tools/datafmt/PayFormats.h"

#include <cstdint>
#include <cstdio>

namespace tw::datafmt {

std::string writePayKeyValues(const PayKeyValueSpec& spec) {
    std::string out;
    for (const std::string& comment : spec.comments) out += "# " + comment + "\n";
    for (const auto& [key, value] : spec.entries) out += key + "=" + value + "\n";
    return out;
}

namespace {

// CRC-32 (the zlib polynomial) in 8 lowercase hex digits.
std::string crc32Hex(const std::string& text) {
    // Starts from all ones and is inverted at the end, so empty text gives 00000000.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : text) {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    char out[9];
    std::snprintf(out, sizeof out, "%08x", crc ^ 0xFFFFFFFFu);
    return out;
}

}  // namespace

std::string writeStoreLedger(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out = "vantor2-store-ledger 3\n";
    for (const auto& [payPoint, product] : entries) {
        // The check covers the tab between the two fields, but not the one before the check.
        const std::string text = payPoint + "\t" + product;
        out += text + "\t" + crc32Hex(text) + "\n";
    }
    return out;
}

}  // namespace tw::datafmt

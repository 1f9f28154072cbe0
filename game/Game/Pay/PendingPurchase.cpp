/*
 * Turns a purchase's slot, pack, mode, bag flag and soul cell into one line of text, such as
 * "slot=1 pack=0 mode=0 bag=1 soul=-1", and reads it back. Writing and reading walk the same field
 * table, so names and order agree. Reading is strict: it accepts only text that writing would
 * reproduce exactly.
 */
#include "game/Game/Pay/PendingPurchase.h"

#include <array>

#include "engine/base/StringUtils.h"

namespace tw {

namespace {

struct Field {
    const char* name;
    int32_t low;
    int32_t high;
};
// Row order is the text's order, and both functions pair values with rows by position, so a new or
// moved row must be matched in each. Both bounds are inclusive.
constexpr std::array<Field, 5> kFields = {{{"slot", -1, PendingPurchase::kMaxSlot},
                                           {"pack", -1, PendingPurchase::kMaxIndex},
                                           {"mode", 0, 1},
                                           {"bag", 0, 1},
                                           {"soul", -1, PendingPurchase::kMaxIndex}}};

// A decimal of at most 5 digits with an optional minus.
bool parseInt(const std::string& text, int32_t& out) {
    size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    // Refuses "" and a lone "-"; the digit limit keeps the value within 99999, so the sum below
    // cannot overflow.
    if (text.size() == i || text.size() - i > 5) return false;
    int32_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = text[0] == '-' ? -value : value;
    return true;
}

}  // namespace

std::string PendingPurchase::format() const {
    const int32_t values[] = {slot, packIndex, packMode, intoBag ? 1 : 0, soulCell};
    std::string out;
    for (size_t i = 0; i < kFields.size(); ++i) {
        if (i) out += ' ';
        out += std::string(kFields[i].name) + "=" + std::to_string(values[i]);
    }
    return out;
}

bool PendingPurchase::parse(const std::string& text, PendingPurchase& out, std::string& error) {
    int32_t values[kFields.size()] = {};
    size_t start = 0;
    for (size_t i = 0; i < kFields.size(); ++i) {
        // The last field takes all remaining text, so anything trailing, even a space, reaches
        // parseInt and is refused.
        const size_t end = i + 1 < kFields.size() ? text.find(' ', start) : text.size();
        if (end == std::string::npos || start > text.size()) {
            error = "purchase note: no " + std::string(kFields[i].name);
            return false;
        }
        const std::string part = text.substr(start, end - start);
        const std::string prefix = std::string(kFields[i].name) + "=";
        if (part.rfind(prefix, 0) != 0 || !parseInt(part.substr(prefix.size()), values[i]) ||
            values[i] < kFields[i].low || values[i] > kFields[i].high) {
            error = "purchase note: bad " + std::string(kFields[i].name) + " in \"" + engine::StringUtils::printable(part) + "\"";
            return false;
        }
        start = end + 1;
    }
    PendingPurchase p;
    p.slot = values[0];
    p.packIndex = values[1];
    p.packMode = values[2];
    p.intoBag = values[3] == 1;
    p.soulCell = values[4];
    // Only what format() writes: "-0" or "01" would read back differently.
    if (p.format() != text) {
        error = "purchase note: not in its written form: \"" + engine::StringUtils::printable(text) + "\"";
        return false;
    }
    // Assigned only after every check, so a failed parse leaves the caller's object as it was.
    out = p;
    return true;
}

}  // namespace tw

#pragma once

// Golden files are written here by hand, one field per line with its
// meaning, from the format's description; the loaders read them and the
// writers must produce them byte for byte. Neither side may be used to make
// the other's fixture.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/support/LoaderChecks.h"

namespace tw::golden {

// Hex digits, blanks ignored: bytes({"00 01", "FF"}) is 00 01 FF.
inline std::string bytes(std::initializer_list<const char*> parts) {
    std::string out;
    for (const char* part : parts) {
        int high = -1;
        for (const char* p = part; *p; ++p) {
            char c = *p;
            if (c == ' ') continue;
            int v = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                           : -1;
            if (v < 0) {
                ADD_FAILURE() << "not a hex digit in \"" << part << "\"";
                return out;
            }
            if (high < 0) {
                high = v;
            } else {
                out.push_back(static_cast<char>(high * 16 + v));
                high = -1;
            }
        }
        if (high >= 0) ADD_FAILURE() << "odd number of hex digits in \"" << part << "\"";
    }
    return out;
}

using testsupport::streamOf;

// Where two byte strings first differ, with the bytes around it.
inline ::testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    auto window = [at](const std::string& s) {
        static const char* d = "0123456789ABCDEF";
        std::string h;
        size_t from = at >= 8 ? at - 8 : 0;
        for (size_t i = from; i < s.size() && i < at + 8; ++i) {
            if (i == at) h += "[";
            h += d[static_cast<unsigned char>(s[i]) >> 4];
            h += d[static_cast<unsigned char>(s[i]) & 15];
            h += i == at ? "] " : " ";
        }
        return h;
    };
    return ::testing::AssertionFailure() << "first difference at byte " << at << " (sizes " << expected.size()
                                         << " and " << actual.size() << ")\n  golden: " << window(expected)
                                         << "\n  writer: " << window(actual);
}

}  // namespace tw::golden

#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/Base/memory/TWVectorT.h"

namespace tw {

// Reads a script entry's trigger byte list as the trigger test reads it:
// byte 0 the trigger kind, byte 1 the number of tests, then per test its
// type byte and its parameters, big-endian: types 0 (mission state) and 2
// (system variable) three of 2, 1 and 2 bytes, type 6 (hero value) four of
// 2, 2, 1 and 2 bytes, any other type none. Every read is bounds-checked: a
// list cut short fails the read instead of running off its end.
class TriggerReader {
public:
    static constexpr uint32_t kTestsAt = 1;  // the test count's byte

    struct Test {
        int32_t type = 0;
        std::array<int32_t, 4> params{};  // 2-byte values are signed, 1-byte ones not
        int32_t paramCount = 0;
    };

    // The parameter widths of a test type (empty for types without any).
    static const std::vector<int32_t>& paramWidths(int32_t type);
    // Reads a parameter of `width` bytes at `cursor` and moves it on; false,
    // cursor unchanged, when the list ends first.
    static bool readParam(const TWVectorT<unsigned char>& list, uint32_t& cursor, int32_t width, int32_t& value);

    // Reads the test count and every test; false when the list is cut
    // short (a test or its count missing or incomplete).
    static bool readTests(const TWVectorT<unsigned char>& list, std::vector<Test>& tests);
};

}  // namespace tw

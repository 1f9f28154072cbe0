/*
 * Decodes a trigger byte list: readTests walks it with one cursor, paramWidths tells which values
 * follow a type byte, and readParam takes each value and advances the cursor.
 */
#include "game/Game/GameData/TriggerReader.h"

namespace tw {

const std::vector<int32_t>& TriggerReader::paramWidths(int32_t type) {
    static const std::vector<int32_t> kMission = {2, 1, 2}, kVariable = {2, 1, 2}, kHeroValue = {2, 2, 1, 2}, kNone;
    switch (type) {
        case 0: return kMission;
        case 2: return kVariable;
        case 6: return kHeroValue;
        default: return kNone;
    }
}

bool TriggerReader::readParam(const TWVectorT<unsigned char>& list, uint32_t& cursor, int32_t width, int32_t& value) {
    const uint32_t size = list.getSize();
    if (width != 1 && width != 2) return false;
    // The cursor is compared first so that the unsigned subtraction cannot wrap.
    if (cursor >= size || size - cursor < static_cast<uint32_t>(width)) return false;
    if (width == 1) {
        value = list[cursor];
    } else {
        // Bytes 0xFF 0xFE make 0xFFFE, which the cast turns into -2.
        value = static_cast<int16_t>((list[cursor] << 8) | list[cursor + 1]);
    }
    cursor += static_cast<uint32_t>(width);
    return true;
}

bool TriggerReader::readTests(const TWVectorT<unsigned char>& list, std::vector<Test>& tests) {
    tests.clear();
    uint32_t cursor = kTestsAt;
    int32_t count = 0;
    // A failed read leaves the tests completed so far in the vector.
    if (!readParam(list, cursor, 1, count)) return false;
    for (int32_t k = 0; k < count; ++k) {
        Test t;
        if (!readParam(list, cursor, 1, t.type)) return false;
        // No width list may be longer than the four places of params.
        for (int32_t width : paramWidths(t.type))
            if (!readParam(list, cursor, width, t.params[static_cast<size_t>(t.paramCount++)])) return false;
        tests.push_back(t);
    }
    return true;
}

}  // namespace tw

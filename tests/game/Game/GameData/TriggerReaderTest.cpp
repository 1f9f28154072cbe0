#include "game/Game/GameData/TriggerReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/datafmt/ScriptCode.h"

namespace tw::test {
namespace {

TWVectorT<unsigned char> listOf(const std::vector<uint8_t>& bytes) {
    TWVectorT<unsigned char> list;
    list.init(static_cast<uint32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) list[static_cast<uint32_t>(i)] = bytes[i];
    return list;
}

std::vector<uint8_t> encoded(const std::vector<datafmt::TriggerTest>& tests) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(datafmt::encodeTrigger(1, tests, bytes, error)) << error;
    return bytes;
}

// Lists written by the script writer read back test by test, other types
// taking no bytes, as the trigger test reads them.
TEST(TriggerReader, ReadsWhatTheScriptWriterWrote) {
    const std::vector<datafmt::TriggerTest> written = {
        {9, {}}, {0, {5, 2, 100}}, {6, {0, 12, 3, -40}}, {1, {}}, {2, {300, 4, -7}}};
    std::vector<TriggerReader::Test> read;
    ASSERT_TRUE(TriggerReader::readTests(listOf(encoded(written)), read));
    ASSERT_EQ(read.size(), written.size());
    for (size_t k = 0; k < written.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(read[k].type, written[k].type);
        ASSERT_EQ(read[k].paramCount, static_cast<int32_t>(written[k].values.size()));
        for (size_t v = 0; v < written[k].values.size(); ++v) EXPECT_EQ(read[k].params[v], written[k].values[v]);
    }
}

// Every list cut short fails, and so does a count beyond the tests present.
TEST(TriggerReader, AListCutShortFails) {
    const std::vector<uint8_t> whole = encoded({{6, {1, 2, 3, 4}}, {0, {5, 2, 100}}});
    std::vector<TriggerReader::Test> read;
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(TriggerReader::readTests(listOf({whole.begin(), whole.begin() + long(n)}), read));
    }
    EXPECT_TRUE(TriggerReader::readTests(listOf(whole), read));
    // By hand: kind 1, three tests, one mission test only.
    EXPECT_FALSE(TriggerReader::readTests(listOf({1, 3, 0, 0, 5, 2, 0, 100}), read));
    EXPECT_TRUE(TriggerReader::readTests(listOf({1, 0}), read));
    EXPECT_TRUE(read.empty());
}

}  // namespace
}  // namespace tw::test

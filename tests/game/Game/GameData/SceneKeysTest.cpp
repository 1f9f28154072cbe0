// The scene key list: the writer's bytes, the reader's refusals (each
// naming its line) and the round trip.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/Game/GameData/SceneKeys.h"
#include "tools/datafmt/ResourceFormats.h"

namespace tw {
namespace {

TEST(SceneKeys, TheWritersTextReadsBack) {
    std::string text, error;
    // The ids 0 and 32766 are the two ends of the accepted range.
    ASSERT_TRUE(datafmt::writeSceneKeys({{"town", 0}, {"road", 2}, {"camp_2", 32766}}, text, error)) << error;
    // The writer keeps the order it was given, under a comment line that the parser skips; the
    // parsed map is sorted by key instead.
    EXPECT_EQ(text, "# scene key and id\ntown 0\nroad 2\ncamp_2 32766\n");
    std::map<std::string, int32_t> keys;
    ASSERT_TRUE(scenekeys::parse(text, keys, error)) << error;
    EXPECT_EQ(keys, (std::map<std::string, int32_t>{{"camp_2", 32766}, {"road", 2}, {"town", 0}}));
    // Windows line ends and blank lines read the same.
    keys.clear();
    ASSERT_TRUE(scenekeys::parse("\r\nroad 2\r\n\r\n# x\r\n", keys, error)) << error;
    EXPECT_EQ(keys, (std::map<std::string, int32_t>{{"road", 2}}));
}

TEST(SceneKeys, TheWriterRefusesWhatTheReaderWould) {
    // One fault each: a capital letter, an empty key, 33 characters where 32 are allowed, ids just
    // below and just above the range, and a key used twice.
    const std::vector<std::pair<std::string, int32_t>> bad[] = {
        {{"Road", 2}}, {{"", 2}}, {{std::string(33, 'a'), 2}}, {{"road", -1}}, {{"road", 32767}}, {{"a", 1}, {"a", 2}}};
    for (const auto& keys : bad) {
        std::string text, error;
        EXPECT_FALSE(datafmt::writeSceneKeys(keys, text, error)) << keys.front().first;
        EXPECT_FALSE(error.empty());
    }
}

TEST(SceneKeys, ABadLineIsRefusedByNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"road\n", "line 1: not \"key id\""},
        {"# c\nroad 2\nRoad 3\n", "line 3: the key may hold"},
        {"road two\n", "line 1: the id is not a number"},
        {"road 2x\n", "line 1: the id is not a number"},
        {"road -2\n", "line 1: the id is not a number"},
        {"road 32767\n", "line 1: the id is not a number"},
        {"road 2 \n", "line 1: the id is not a number"},
        {" road 2\n", "line 1: a key of 1 to 32"},
        {"road 2\nroad 3\n", "line 2: the key \"road\" is named twice"},
    };
    for (const Case& c : cases) {
        std::map<std::string, int32_t> keys;
        std::string error;
        EXPECT_FALSE(scenekeys::parse(c.text, keys, error)) << c.text;
        // Only a part of the message is compared, but it includes the line number.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
    }
    std::map<std::string, int32_t> keys;
    std::string error;
    // One byte over the size limit. The text is a single comment line, which would otherwise
    // parse, so the refusal comes from its length.
    EXPECT_FALSE(scenekeys::parse(std::string(scenekeys::kMaxBytes + 1, '#'), keys, error));
}

}  // namespace
}  // namespace tw

// "pay.kv.txt": the reader against hand-written bytes, the writer
// reproducing them, and the limits.
#include <gtest/gtest.h>

#include <string>

#include "game/Game/Pay/PayKeyValues.h"
#include "tools/datafmt/PayFormats.h"

namespace tw {
namespace {

// Written by hand: a comment, a flag, a pay name mapped to its pay point,
// a product, a value with spaces kept and an empty value.
const std::string kKeysFixture =
    "# demo keys\n"                       // a comment line
    "Itunes.include=true\n"               // a flag
    "paypoint.优惠礼包=YouHuiLiBao\n"     // a pay name (UTF-8) to its pay point
    "product.YouHuiLiBao=p.discount\n"    // the store's product
    "gameVersion= 1.0 \n"                 // values are not trimmed
    "pay.partnerName=\n";                 // an empty value

TEST(PayKeyValues, ReadsTheFixtureAndTheWriterReproducesIt) {
    PayKeyValues keys;
    std::string error;
    ASSERT_TRUE(keys.parse(kKeysFixture, error)) << error;
    EXPECT_TRUE(keys.problems().empty());
    EXPECT_EQ(keys.get("Itunes.include"), "true");
    EXPECT_EQ(keys.get("paypoint.优惠礼包"), "YouHuiLiBao");
    EXPECT_EQ(keys.get("product.YouHuiLiBao"), "p.discount");
    EXPECT_EQ(keys.get("gameVersion"), " 1.0 ");
    EXPECT_TRUE(keys.has("pay.partnerName"));
    EXPECT_EQ(keys.get("pay.partnerName"), "");
    EXPECT_EQ(keys.get("unknown.key"), "") << "an absent key gives the empty string";
    EXPECT_FALSE(keys.has("unknown.key"));

    datafmt::PayKeyValueSpec spec;
    spec.comments = {"demo keys"};
    spec.entries = {{"Itunes.include", "true"}, {"paypoint.优惠礼包", "YouHuiLiBao"},
                    {"product.YouHuiLiBao", "p.discount"}, {"gameVersion", " 1.0 "}, {"pay.partnerName", ""}};
    EXPECT_EQ(datafmt::writePayKeyValues(spec), kKeysFixture);
}

TEST(PayKeyValues, MalformedLinesAreSkippedWithTheirNumbers) {
    const std::string text = "a=1\n"
                             "no equals sign\n"
                             "=no key\n"
                             "a=2\n"
                             "bad\xC3(utf8=x\n"
                             "b=ok\r\n"
                             + std::string(PayKeyValues::kMaxLineBytes + 1, 'k') + "=v\n"
                             "c=last";
    PayKeyValues keys;
    std::string error;
    ASSERT_TRUE(keys.parse(text, error)) << error;
    EXPECT_EQ(keys.get("a"), "1") << "a repeated key keeps its first value";
    EXPECT_EQ(keys.get("b"), "ok");
    EXPECT_EQ(keys.get("c"), "last") << "the last line needs no line end";
    std::vector<int> lines;
    for (const auto& p : keys.problems()) lines.push_back(p.line);
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 7}));
    EXPECT_EQ(keys.values().size(), 3u);

    // A key is quoted in its message escaped: a damaged byte reaches no
    // terminal as a command.
    ASSERT_TRUE(keys.parse("k\x1b]0;x=1\nk\x1b]0;x=2\n", error)) << error;
    ASSERT_EQ(keys.problems().size(), 1u);
    EXPECT_EQ(keys.problems()[0].what, "repeats the key 'k\\x1b]0;x'; the first kept");
}

TEST(PayKeyValues, TheWholeFileHasALimit) {
    struct Case {
        size_t bytes;
        bool accepted;
    };
    for (const Case& c : {Case{PayKeyValues::kMaxBytes - 1, true}, Case{PayKeyValues::kMaxBytes, true},
                          Case{PayKeyValues::kMaxBytes + 1, false}}) {
        // Short comment lines up to the size.
        std::string text;
        while (text.size() + 100 <= c.bytes) text += "#" + std::string(98, 'c') + "\n";
        text += "k=" + std::string(c.bytes - text.size() - 2, 'v');
        ASSERT_EQ(text.size(), c.bytes);
        PayKeyValues keys;
        ASSERT_TRUE(keys.parse("old=1", *std::make_unique<std::string>()));
        std::string error;
        EXPECT_EQ(keys.parse(text, error), c.accepted) << c.bytes;
        EXPECT_EQ(keys.has("k"), c.accepted);
        EXPECT_EQ(keys.has("old"), !c.accepted) << "a refused file changes nothing";
        if (!c.accepted) {
            EXPECT_NE(error.find("65536"), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace tw

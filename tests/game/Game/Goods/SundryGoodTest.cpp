/*
 * Checks sundry goods in four respects: composing a material into a gem, the operations each
 * screen offers, selling, and the markup of the description. The compose cases confirm that
 * copper, ingots and material go down together or not at all. The operations offered depend on the
 * good and on what is currently chosen, so that test runs as a sequence in which a choice changes
 * the next list. Selling is either immediate or waits for an answer, which the recorder holds
 * until the test gives it.
 */
#include <gtest/gtest.h>

#include "game/Game/Goods/SundryGood.h"
#include "tests/game/Game/Goods/GoodsGameFixture.h"
#include "tests/game/Game/Goods/RecordingGoodsGame.h"

namespace tw::test {
namespace {

using SundryGoodTest = GoodsGameTest;
using Ops = std::vector<BaseGood::GoodOperationType>;

std::shared_ptr<SundryGood> sundry(int id, int count = 1) {
    auto good = std::static_pointer_cast<SundryGood>(createGoodByType(BaseGood::eSundry, id));
    good->setProperty(BaseGood::kCount, count);
    return good;
}

// Three compose materials make a sapphire for 100 copper and 10 ingots.
struct ComposeCase {
    const char* name;
    int copper, ingots, owned;
    bool itemBagFull;
    // A refusal returns the number of the message it shows: 13, 22 or 30.
    int result;
    std::vector<std::pair<int, int>> messages;
};

class ComposeTest : public GoodsGameTest, public ::testing::WithParamInterface<ComposeCase> {};

TEST_P(ComposeTest, PaysOnlyOnceTheResultIsPlaced) {
    const ComposeCase& c = GetParam();
    game().setHeroInfo(GameManager::kCopper, c.copper);
    game().setHeroInfo(GameManager::kIngots, c.ingots);
    auto material = sundry(GoodsTestData::kComposeMaterial, c.owned);
    goods().addGoodToPackage(material, false);
    if (c.itemBagFull) {
        for (int k = 0; k < 11; ++k) goods().addGoodToPackage(sundry(GoodsTestData::kLimitless, 1), false);
    }
    ASSERT_TRUE(material->hasRecipe());
    const SundryGood::ComposeInfo info = material->getComposeInfo();
    EXPECT_EQ(info.need, 3);
    EXPECT_EQ(info.owned, c.owned);
    EXPECT_EQ(info.copper, 100);
    EXPECT_EQ(info.ingots, 10);
    ASSERT_TRUE(info.result);
    EXPECT_EQ(info.result->getProperty(BaseGood::kId), GoodsTestData::kSapphire);

    // Counted as a difference, so sounds played during the setup do not matter; the sound must
    // come exactly once, and only when the result is made.
    const size_t jewelBefore = sounds("jewel.mp3");
    EXPECT_EQ(material->compose(), c.result);
    EXPECT_EQ(messages, c.messages);
    const bool done = c.result == 0;
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), c.copper - (done ? 100 : 0));
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), c.ingots - (done ? 10 : 0));
    EXPECT_EQ(goods().getGoodCountInfo(sundry(GoodsTestData::kComposeMaterial)).count, c.owned - (done ? 3 : 0));
    // The gem may land in the bag or, when that is full, in the unlimited storage, so both are
    // added up. The total must be one wherever it went, which also rules out a copy in each place.
    int sapphires = goods().getGoodCountInfo(sundry(GoodsTestData::kSapphire)).count;
    for (const auto& good : goods().getNoLimitedStorage())
        if (good->getProperty(BaseGood::kId) == GoodsTestData::kSapphire) sapphires += good->getProperty(BaseGood::kCount);
    EXPECT_EQ(sapphires, done ? 1 : 0);
    EXPECT_EQ(sounds("jewel.mp3") - jewelBefore, done ? 1u : 0u);
}

// Each refused row lacks a single thing by a single unit: 99 copper for 100, 9 ingots for 10, 2
// materials for 3. Seven materials still make one gem per call and leave 4. The overflow row owns
// 4 instead of 3, because the one left over keeps its cell occupied.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeTest,
    ::testing::Values(ComposeCase{"CopperShort", 99, 10, 3, false, 13, {{13, 1}}},
                      ComposeCase{"IngotsShort", 100, 9, 3, false, 22, {{22, 1}}},
                      ComposeCase{"MaterialShort", 100, 10, 2, false, 30, {{30, 0}}},
                      ComposeCase{"ExactlyEnough", 100, 10, 3, false, 0, {}},
                      ComposeCase{"MoreThanEnough", 500, 50, 7, false, 0, {}},
                      // The last cell holds the rest of the material: the
                      // result overflows into the unlimited storage.
                      ComposeCase{"ResultOverflows", 100, 10, 4, true, 0, {}}),
    [](const ::testing::TestParamInfo<ComposeCase>& info) { return info.param.name; });

TEST_F(SundryGoodTest, OperationsByScreen) {
    auto stone = sundry(GoodsTestData::kStone);
    auto material = sundry(GoodsTestData::kComposeMaterial);
    auto talisman = sundry(GoodsTestData::kTalisman);
    goods().addGoodToPackage(stone, false);
    goods().addGoodToPackage(material, false);
    goods().addGoodToPackage(talisman, false);

    EXPECT_EQ(stone->getOperationTypes(BaseGood::eBagGUI), Ops{BaseGood::eSell});
    EXPECT_EQ(material->getOperationTypes(BaseGood::eBagGUI), (Ops{BaseGood::eSell, BaseGood::eCompose}));
    EXPECT_EQ(stone->getOperationTypes(BaseGood::eStrengthenGUI), Ops{});
    EXPECT_EQ(stone->getOperationTypes(BaseGood::eInlayGUI), Ops{});
    EXPECT_EQ(stone->getOperationTypes(BaseGood::eRefineGUI), Ops{});
    EXPECT_EQ(stone->getOperationTypes(BaseGood::eLimitedStorageGUI), Ops{BaseGood::eStore});
    // An operation that is not offered has an empty function, so the result must be tested before
    // it is called.
    EXPECT_FALSE(stone->getOperationFunction(BaseGood::eStrengthenGUI, BaseGood::eChooseMaterial));

    // The talisman on the strengthen screen: choose, then cancel.
    EXPECT_EQ(talisman->getOperationTypes(BaseGood::eStrengthenGUI), Ops{BaseGood::eChooseMaterial});
    // The trailing parentheses run the returned function at once. Choosing records the talisman as
    // the good to strengthen with, and the list then offers cancelling in place of choosing.
    EXPECT_EQ(talisman->getOperationFunction(BaseGood::eStrengthenGUI, BaseGood::eChooseMaterial)(), 0);
    EXPECT_EQ(goods().getStrengthenUseGood(), talisman);
    EXPECT_EQ(talisman->getOperationTypes(BaseGood::eStrengthenGUI), Ops{BaseGood::eCancelMaterial});
    EXPECT_EQ(talisman->getOperationFunction(BaseGood::eStrengthenGUI, BaseGood::eCancelMaterial)(), 0);
    EXPECT_EQ(goods().getStrengthenUseGood(), nullptr);

    // A gem (detail type 1) on the inlay screen.
    EXPECT_EQ(material->getOperationTypes(BaseGood::eInlayGUI), Ops{BaseGood::eChooseMaterial});
    EXPECT_EQ(material->getOperationFunction(BaseGood::eInlayGUI, BaseGood::eChooseMaterial)(), 0);
    // The inlay choice is read through a getter of its own, apart from the strengthen choice.
    EXPECT_EQ(goods().getMountUseGood(), material);
    EXPECT_EQ(material->getOperationTypes(BaseGood::eInlayGUI), Ops{BaseGood::eCancelMaterial});

    // Compose from the bag only opens the compose screen: nothing changes.
    EXPECT_EQ(material->getOperationFunction(BaseGood::eBagGUI, BaseGood::eCompose)(), 0);
    EXPECT_EQ(goods().getGoodCountInfo(material).count, 1);
    EXPECT_EQ(stone->getOperationFunction(BaseGood::eBagGUI, BaseGood::eSell)(), 0);
    // The hero starts with 1000 copper here, so only the stone's 10 came in; the compose call
    // before it charged nothing.
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 1010);
}

TEST_F(SundryGoodTest, SellingAsksFromQualityTwo) {
    RecordingGoodsGame recorder;
    auto potions = sundry(GoodsTestData::kPotion, 3);  // quality 1, 5 copper each
    auto rubies = sundry(GoodsTestData::kRuby, 2);     // quality 2, 40 copper each
    goods().addGoodToPackage(potions, false);
    goods().addGoodToPackage(rubies, false);

    // Three potions at 5 copper bring 15, and quality 1 asks no question.
    EXPECT_EQ(potions->doSoldOperation(), 0);
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 1015);
    EXPECT_TRUE(recorder.calls.empty());

    // The result is 0 although nothing is sold yet: it means that the question was put, not that
    // the copper arrived.
    EXPECT_EQ(rubies->doSoldOperation(), 0);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"confirm 2012 x2"});
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 1015) << "nothing sold before the answer";
    EXPECT_EQ(goods().getGoodCountInfo(rubies).count, 2);
    ASSERT_TRUE(recorder.pendingSure);
    // Gives the agreeing answer by hand. Only now do the two rubies leave and 2 times 40 copper
    // come in, taking 1015 to 1095.
    recorder.pendingSure();
    EXPECT_EQ(game().getHeroInfo(GameManager::kCopper), 1095);
    EXPECT_EQ(goods().getGoodCountInfo(rubies).count, 0);
}

// A potion's panel opens as equipment's does: its name on the bar, its
// icon in the quality frame beside its count, the description under a
// rule, the sell price under another. The brief form keeps the name, icon
// and description. Count and price have labels of their own, not the
// equipment texts' hero (41) and fight value (42): a potion once showed
// "职业：3".
TEST_F(SundryGoodTest, WikiBriefAndFull) {
    auto potion = sundry(GoodsTestData::kPotion, 3);
    // The helpers here spell out the expected markup in full, and the potion's whole string is
    // compared, so a changed tag order, attribute or space makes the test fail.
    auto T = [](const std::string& text, int size, int colour, const char* anchor = "L") {
        return "[text<font-size:" + std::to_string(size) + ";font-color:" + std::to_string(colour) +
               ";anchor:" + anchor + ";isrltLF:F> " + text + "]";
    };
    const std::string abs = "[absLF ]";
    const std::string separator = "[image<anchor:L;BgDown:T;isBg:F;isrltLF:F;isFill:T;scale:1> xian.png]" + abs;
    // The rows text goes between the rltLFO and rltLFE tags. It is empty in the brief form and
    // holds the count line in the full form.
    auto titleBlock = [&](const std::string& rows) {
        return T("potion", 30, 38655, "M") + "[image<anchor:M;BgDown:T;isBg:T;isrltLF:F;isFill:F;scale:1> biaotidi.png]" +
               abs + "[LF<height:10> ][indent<width:10> ]" +
               "[animationID<actionID:6;anchor:L;isrltLF:T;isBg:F;aniType:0;BgDown:T;scale:1;sqId:0;isHold:0> 20]" +
               "[animationID<actionID:19;anchor:M;isrltLF:F;isBg:T;aniType:1;BgDown:T;scale:1;sqId:1;isHold:0> 10]" +
               "[rltLFO ]" + rows + "[rltLFE ]" + abs + "[LF<height:20> ]";
    };
    const std::string description = separator + "[LF<height:10> ][indent<width:10> ]" + T("potion text", 20, 14988404) + abs;
    EXPECT_EQ(potion->getWiki(0), titleBlock("") + description);
    EXPECT_EQ(potion->getProperty(BaseGood::kNew), 0);
    EXPECT_EQ(potion->getWiki(1),
              titleBlock("[indent<width:5> ]" + T("S139", 24, 14988404) + T("3", 24, 16777215) + "[rltLFn ]") +
                  description + "[LF<height:10> ]" + separator + "[LF<height:10> ][indent<width:10> ]" +
                  T("S335", 20, 16777215) + abs);

    auto scrap = make(BaseGood::eSoulScrap, 1);
    const std::string scrapText = scrap->getWiki(1);
    EXPECT_EQ(scrap->getProperty(BaseGood::kNew), 0);
    EXPECT_NE(scrapText.find("fighter text 1"), std::string::npos);
    EXPECT_NE(scrapText.find("isrltLF:T;isBg:F;aniType:1"), std::string::npos) << "its card icon, a UI animation";
    using Ops2 = std::vector<BaseGood::GoodOperationType>;
    EXPECT_EQ(scrap->getOperationTypes(BaseGood::eBagGUI), Ops2{BaseGood::eSell});
    EXPECT_EQ(scrap->getOperationTypes(BaseGood::eStrengthenGUI), Ops2{});
    // Unlike a scrap, which can be sold from the bag, a soul fighter offers no operation there.
    EXPECT_EQ(make(BaseGood::eSoulFighter, 1)->getOperationTypes(BaseGood::eBagGUI), Ops2{});
}

}  // namespace
}  // namespace tw::test

/*
 * Checks how a good gets its properties and what can be done with it afterwards.
 * createGoodByType() builds one from its data row, or from that row with a saved row laid over it,
 * and the tests read the result back by key. Properties are stored biased, and reading a key the
 * good lacks ends the process, so code handling mixed kinds has to ask for a key first. The
 * remaining tests cover cloning, quality colours and the storage operations, all on goods made by
 * the same factory.
 */
#include "game/Game/Goods/BaseGood.h"

#include <gtest/gtest.h>

#include "game/Base/storage/IntCode.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Goods/SoulScrap.h"
#include "game/Game/Goods/SundryGood.h"
#include "tests/game/Game/Goods/GoodsTestData.h"

namespace {

using tw::BaseGood;
using tw::test::GoodsTestData;
using tw::IntCode;
using Good = std::shared_ptr<BaseGood>;

using GoodsModelTest = tw::test::GoodsDataTest;

// Builds the saved form of a good, in which keys and values are both encoded. A value passes
// through uint32_t, so a negative one is encoded by its bit pattern, and a key given twice keeps
// its last value.
BaseGood::SavedRow savedRow(std::initializer_list<std::pair<uint32_t, int32_t>> entries) {
    BaseGood::SavedRow row;
    for (auto [key, value] : entries) row[IntCode::encode(key)] = IntCode::encode(static_cast<uint32_t>(value));
    return row;
}

// getProperty() is fatal on a missing key, so each read below also proves that the kind has the
// key at all.
TEST_F(GoodsModelTest, EveryKindStartsWithTheBaseKeys) {
    const std::pair<int, int> kinds[] = {{BaseGood::eSundry, GoodsTestData::kPotion},
                                         {BaseGood::eEquipment, GoodsTestData::kSword},
                                         {BaseGood::eSoulFighter, 2},
                                         {BaseGood::eSoulScrap, 3}};
    for (auto [kind, id] : kinds) {
        SCOPED_TRACE(kind);
        Good good = tw::createGoodByType(kind, id);
        ASSERT_TRUE(good);
        EXPECT_EQ(good->getType(), kind);
        EXPECT_EQ(good->getProperty(BaseGood::kType), kind);
        EXPECT_EQ(good->getProperty(BaseGood::kId), id);
        EXPECT_EQ(good->getProperty(BaseGood::kNew), 1);
        EXPECT_EQ(good->getProperty(BaseGood::kInLimitedStorage), 0);
        EXPECT_EQ(good->getProperty(BaseGood::kInUnlimitedStorage), 0);
        EXPECT_EQ(good->getProperty(BaseGood::kCount), 1);
        // Two goods of one kind and id are two objects that stack together.
        Good twin = tw::createGoodByType(kind, id);
        EXPECT_NE(twin, good);
        EXPECT_TRUE(twin->isSameGood(*good));
    }
}

TEST_F(GoodsModelTest, PropertiesAreKeptWithTheBias) {
    Good good = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kPotion);
    const tw::PropertyValue& count = good->properties().at(BaseGood::kCount);
    EXPECT_EQ(tw::GoodsBias::get(count), 1);
    // The stored field differs from the real value, so code that walks properties() has to go
    // through GoodsBias::get() as the line above does.
    EXPECT_NE(count.stored, 1);
    // changeProperty() takes a difference, not a new value: 1 + 4 gives 5.
    good->changeProperty(BaseGood::kCount, 4);
    EXPECT_EQ(good->getProperty(BaseGood::kCount), 5);
    // The extremes survive the bias.
    good->setProperty(BaseGood::kPrice, INT32_MIN);
    EXPECT_EQ(good->getProperty(BaseGood::kPrice), INT32_MIN);
    good->setProperty(BaseGood::kPrice, INT32_MAX);
    EXPECT_EQ(good->getProperty(BaseGood::kPrice), INT32_MAX);
}

TEST_F(GoodsModelTest, AbsentKeysAreFatal) {
    Good potion = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kPotion);
    // A sundry good has no worn flag: code that may meet any kind asks first.
    EXPECT_FALSE(potion->hasProperty(BaseGood::kWorn));
    EXPECT_EQ(potion->getPropertyOr(BaseGood::kWorn, -7), -7);
    // EXPECT_DEATH runs the call in a child process, so the test itself carries on with the same
    // potion. The expected text is a regular expression, hence the escaped brackets.
    EXPECT_DEATH(potion->getProperty(BaseGood::kWorn),
                 "getProperty: check `goodProperties_.find\\(index\\) != goodProperties_.end\\(\\)' failed");
    EXPECT_DEATH(potion->changeProperty(BaseGood::kWorn, 1), "changeProperty: check");
}

TEST_F(GoodsModelTest, SundryGoodsReadTheirRow) {
    Good ruby = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kRuby);
    EXPECT_EQ(ruby->getProperty(BaseGood::kPackage), 1);
    EXPECT_EQ(ruby->getProperty(BaseGood::kDetailType), 4);
    EXPECT_EQ(ruby->getProperty(BaseGood::kStackLimit), 99);
    EXPECT_EQ(ruby->getProperty(BaseGood::kPrice), 40);
    EXPECT_EQ(ruby->getProperty(BaseGood::kQuality), 2);
    EXPECT_EQ(ruby->getProperty(BaseGood::kInlayPrice), 200);
    EXPECT_EQ(ruby->getName(), "ruby");
    EXPECT_EQ(ruby->getDescription(), "ruby text");
    EXPECT_EQ(ruby->getIcon().animationId, 20);
    EXPECT_EQ(ruby->getIcon().actionId.getValue(), unsigned(GoodsTestData::kRuby));

    // 51 to 58 from columns 9 to 16, 59 to 64 all from 17, 66 from 24.
    Good material = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kComposeMaterial);
    for (int key = 59; key <= 64; ++key) EXPECT_EQ(material->getProperty(key), 7) << key;
    EXPECT_EQ(material->getProperty(BaseGood::kSundryValue66), 66);
    Good talisman = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kTalisman);
    EXPECT_EQ(talisman->getProperty(51), 10);
    EXPECT_EQ(talisman->getProperty(53), 5);

    // A currency good carries its amount.
    Good copper = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kCopper);
    EXPECT_EQ(copper->getProperty(BaseGood::kCount), 100);
    EXPECT_TRUE(std::static_pointer_cast<tw::SundryGood>(copper)->isCurrency());
    EXPECT_FALSE(std::static_pointer_cast<tw::SundryGood>(ruby)->isCurrency());
}

// The fight value of fighter 2 adds up to 33.3 + 25 + 9 + 3 + 3.5 + 4 + 9 + 0.4 = 87.2 and is kept
// as the whole number 87.
TEST_F(GoodsModelTest, SoulFightersAndScrapsReadTheirRows) {
    Good fighter = tw::createGoodByType(BaseGood::eSoulFighter, 2);
    EXPECT_EQ(fighter->getProperty(BaseGood::kPackage), 2);
    EXPECT_EQ(fighter->getProperty(BaseGood::kDetailType), tw::SoulFighter::kWornSlot);
    EXPECT_EQ(fighter->getProperty(BaseGood::kWorn), 0);
    EXPECT_EQ(fighter->getProperty(BaseGood::kSoulLevel), 0);
    EXPECT_EQ(fighter->getProperty(BaseGood::kStage), 0);
    EXPECT_EQ(fighter->getProperty(BaseGood::kMaxSoulLevel), 20);
    EXPECT_EQ(fighter->getProperty(BaseGood::kExtraSoulTime), 200);
    EXPECT_EQ(fighter->getProperty(BaseGood::kHP), 10);
    EXPECT_EQ(fighter->getProperty(BaseGood::kCritical), 90);
    EXPECT_EQ(fighter->getName(), "fighter 2");
    EXPECT_EQ(fighter->getIcon().source, 1);
    EXPECT_EQ(fighter->getIcon().animationId, tw::SoulFighter::kCardIconAnimation);
    EXPECT_EQ(fighter->getIcon().actionId.getValue(), 2u);
    // Attack 40 / 1.2 + defence 50 * 0.5 + power 60 * 0.15 + vitality 20 * 0.15
    // + hit 70 * 0.05 + dodge 80 * 0.05 + critical 90 * 0.1 + HP 10 / 25.
    EXPECT_EQ(fighter->getProperty(BaseGood::kFightValue), 87);

    Good scrap = tw::createGoodByType(BaseGood::eSoulScrap, 3);
    EXPECT_EQ(scrap->getProperty(BaseGood::kPackage), 1);
    EXPECT_EQ(scrap->getProperty(BaseGood::kScrapsNeeded), 10);
    EXPECT_EQ(scrap->getProperty(BaseGood::kStackLimit), 99);
    // Unlike the other kinds read here, a scrap has no detail type, so getProperty() on that key
    // would be fatal for it.
    EXPECT_FALSE(scrap->hasProperty(BaseGood::kDetailType));
    // The cast is not checked at run time; it holds because the good was created as eSoulScrap.
    EXPECT_EQ(std::static_pointer_cast<tw::SoulScrap>(scrap)->getFighterId(), 3);
    EXPECT_EQ(scrap->getName(), "scrap 3");
    EXPECT_EQ(scrap->getDescription(), "fighter text 3");
    EXPECT_EQ(scrap->getIcon().actionId.getValue(), 3u);
}

// The saved row wins over both the data row and the starting values: the count goes from 1 to 7
// and the new flag from 1 to 0. The count of 7 stays above the saved stack limit of 3, so loading
// does not cut a stack down to its limit.
TEST_F(GoodsModelTest, TheLoadFormOverridesTheRow) {
    const auto row = savedRow({{BaseGood::kType, 1}, {BaseGood::kId, GoodsTestData::kPotion}, {BaseGood::kCount, 7},
                               {BaseGood::kStackLimit, 3}, {BaseGood::kNew, 0}, {0x1000000, 9}});
    Good good = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kPotion, row);
    EXPECT_EQ(good->getProperty(BaseGood::kCount), 7);
    EXPECT_EQ(good->getProperty(BaseGood::kStackLimit), 3);
    EXPECT_EQ(good->getProperty(BaseGood::kNew), 0);
    // Keys the row does not hold keep the data row's values.
    EXPECT_EQ(good->getProperty(BaseGood::kPrice), 5);
    // List keys are not properties.
    EXPECT_FALSE(good->hasProperty(0x1000000));
}

// Kind 3 has no class behind it, so both forms of the factory log a message and return null, which
// a caller has to check before using the result.
TEST_F(GoodsModelTest, AnUnknownKindGivesNothing) {
    // The message goes to standard output, so the capture has to start before the first call and
    // end before the text is searched.
    testing::internal::CaptureStdout();
    EXPECT_EQ(tw::createGoodByType(3, 0), nullptr);
    EXPECT_EQ(tw::createGoodByType(3, 0, savedRow({{1, 3}, {4, 0}})), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("invaild Good Type!"), std::string::npos) << log;
}

TEST_F(GoodsModelTest, ClonesOfTheThreeKindsCopyEveryProperty) {
    for (auto [kind, id] : {std::pair{1, int(GoodsTestData::kPotion)}, std::pair{11, 1}, std::pair{14, 1}}) {
        Good good = tw::createGoodByType(kind, id);
        // Count and new flag are moved off their starting value of 1, so a clone rebuilt from the
        // data row instead of copied would be noticed.
        good->setProperty(BaseGood::kCount, 4);
        good->setProperty(BaseGood::kNew, 0);
        for (Good copy : {good->clone(), good->cloneFull()}) {
            EXPECT_NE(copy, good);
            EXPECT_EQ(copy->getType(), kind);
            // Equal sizes rule out extra keys in the copy, which the loop below would miss because
            // it walks the original's keys.
            ASSERT_EQ(copy->properties().size(), good->properties().size());
            for (const auto& [key, value] : good->properties()) EXPECT_EQ(copy->getProperty(key), tw::GoodsBias::get(value)) << key;
        }
    }
}

// Qualities 1 to 5 have their own colours, and the values tried on either side, 0 and 6, fall back
// to white. The alternative lookup differs at quality 5, where it gives the colour of quality 4.
TEST_F(GoodsModelTest, QualityColours) {
    Good good = tw::createGoodByType(BaseGood::eSundry, GoodsTestData::kPotion);
    const std::pair<int, int> table[] = {{1, 0x0096ff}, {2, 0xb272ea}, {3, 0xf4a701}, {4, 0xfcff00},
                                         {5, 0x0ed600}, {0, 0xffffff}, {6, 0xffffff}};
    for (auto [quality, colour] : table) {
        good->setProperty(BaseGood::kQuality, quality);
        EXPECT_EQ(good->getQualityColor(), colour) << quality;
        EXPECT_EQ(BaseGood::getQualityColorAlt(good), quality == 5 ? 0xfcff00 : colour) << quality;
    }
    // The alternative lookup is static and takes the good as an argument, so it can answer white
    // when there is no good.
    EXPECT_EQ(BaseGood::getQualityColorAlt(nullptr), 0xffffff);
}

TEST_F(GoodsModelTest, StorageOperationsOfferedByEveryKind) {
    // The two storage screens: take out what is in, store what is not.
    for (auto [kind, id] : {std::pair{1, int(GoodsTestData::kPotion)}, std::pair{11, 0}, std::pair{14, 0}}) {
        Good good = tw::createGoodByType(kind, id);
        using Op = std::vector<BaseGood::GoodOperationType>;
        EXPECT_EQ(good->getOperationTypes(BaseGood::eLimitedStorageGUI), Op{BaseGood::eStore});
        // The unlimited storage screen offers nothing for a good that is not in it, while the
        // limited one offers to store it.
        EXPECT_EQ(good->getOperationTypes(BaseGood::eUnlimitedStorageGUI), Op{});
        // Each screen follows its own flag, so both are set to see take-out offered on both.
        good->setProperty(BaseGood::kInLimitedStorage, 1);
        good->setProperty(BaseGood::kInUnlimitedStorage, 1);
        EXPECT_EQ(good->getOperationTypes(BaseGood::eLimitedStorageGUI), Op{BaseGood::eTakeOut});
        EXPECT_EQ(good->getOperationTypes(BaseGood::eUnlimitedStorageGUI), Op{BaseGood::eTakeOut});
        // The good is already in the limited storage, where getOperationTypes() no longer lists
        // eStore, yet the function is still returned. The lookup does not follow the flag, so the
        // list has to decide what is offered.
        EXPECT_TRUE(good->getOperationFunction(BaseGood::eLimitedStorageGUI, BaseGood::eStore));
        // An empty function comes back for an operation the screen does not have, so a caller has
        // to test it before calling.
        EXPECT_FALSE(good->getOperationFunction(BaseGood::eUnlimitedStorageGUI, BaseGood::eStore));
    }
}

}  // namespace

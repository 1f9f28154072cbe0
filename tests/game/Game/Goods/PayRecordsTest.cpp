// The records of the packs a player buys, built from writer-made tables:
// rows naming a missing pay-point row refused, goods filtered by hero,
// grants by pack mode.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/base/Random.h"
#include "game/Base/tools/Tools.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/PayRecords.h"
#include "game/Game/Goods/ShopRecords.h"
#include "tests/game/Game/Goods/GoodsGameFixture.h"
#include "tests/game/Game/Pay/PayTestData.h"

namespace tw::test {
namespace {

// Loads the pay tables for each test and keeps what the gained-goods message last listed, with a
// count of how often it was shown.
class PayRecordsTest : public GoodsGameTest {
protected:
    PayRecordsTest() {
        GoodsTestData::load(PayTestData::tables());
        setGainedGoodsMessage([this](const GainedGoods& goods) {
            ++gainedMessages;
            listed = goods;
        });
    }
    // The message callback holds this fixture's address, so it is taken out before the fixture
    // goes; a later message would otherwise write into a dead object.
    ~PayRecordsTest() override { setGainedGoodsMessage(nullptr); }
    int gainedMessages = 0;
    GainedGoods listed;
    // Adds up the counts over the item bag instead of reading one cell, so the result is the same
    // whether the units share a stack or are split. It compares the id alone, not the good's type.
    static int units(int32_t id) {
        int n = 0;
        bag(GoodsManager::kItemBag).forEachGood([&](int32_t, int32_t, const Good& good) {
            if (good->getProperty(BaseGood::kId) == id) n += good->getProperty(BaseGood::kCount);
            return true;
        });
        return n;
    }
};

TEST_F(PayRecordsTest, PacksReadTheirRowsAndRefuseAMissingPayPointRow) {
    std::vector<datafmt::DataTable> t = PayTestData::tables();
    // Pack 1 of table 26 names pay-point row 40, which does not exist.
    t[26].rows[1].cells[8] = datafmt::DataCell::integer(40);
    // The changed copy has to be loaded again, because the fixture already loaded the unchanged
    // tables.
    GoodsTestData::load(t);
    goods().loadPayTables(0);
    const std::vector<RechargeShopInfo>& packs = goods().getRechargeShopInfos();
    // The refused row leaves no gap: the pack after it moves up to index 1, so an index in this
    // list is not a table row number.
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].name_, "value pack");
    EXPECT_EQ(packs[0].payName_, "5元经验礼包计费点");
    EXPECT_EQ(packs[0].yuan_, 5);
    EXPECT_EQ(packs[1].name_, "second value pack");
    EXPECT_EQ(packs[0].ingotPrice_.amount, 0) << "ingot prices are read in pack mode 1 only";
    EXPECT_TRUE(goods().getIngotPays().empty()) << "ingot packs only in pack mode 1";

    // The same tables are read again in pack mode 1, and the list is fetched anew instead of
    // through the reference taken before the reload.
    goods().loadPayTables(1);
    EXPECT_EQ(goods().getRechargeShopInfos()[0].ingotPrice_.amount, 30);
    ASSERT_EQ(goods().getIngotPays().size(), 5u);
    EXPECT_EQ(goods().getIngotPays()[3].payName_, "一百元宝计费点");
    EXPECT_EQ(goods().getIngotPays()[3].goods_[0]->getProperty(BaseGood::kCount), 100) << "the pack's ingots";

    const PropPackageInfo props = goods().getPropPackageInfo();
    EXPECT_EQ(props.name_, "props pack");
    EXPECT_EQ(props.price_.kind, 1);
    EXPECT_EQ(props.price_.amount, 20);
    EXPECT_EQ(goods().getNewbieGiftInfo().goods_.size(), 1u);
    EXPECT_EQ(goods().getPayPackageInfos().size(), 2u);
}

// The start-up lists draw their goods' random values table by table: the
// gift packs (26) before the tips' random start (40), then the ingot packs
// (41) before the relics (42).
TEST_F(PayRecordsTest, TheStartupListsDrawInTableOrder) {
    using G = GoodsTestData;
    // This set of tables has one ingot pack row, where the default set gives five.
    std::vector<datafmt::DataTable> t = PayTestData::tables(1);
    // Puts a helmet in the ingot pack, so that its record has equipment values to compare.
    t[41].rows[0].list.push_back({2, G::kHelmet, 1, 0});
    t[40].types = {0};
    for (int k = 0; k < 7; ++k) t[40].rows.push_back(G::row(t[40], {{0, G::s("tip " + std::to_string(k))}}));
    // The column kinds must match the cells below: 0 goes with text, 1 with an integer and 2 with
    // a pair.
    t[42].types = {0, 2, 2, 1, 1, 0, 1, 1, 1, 2};
    t[42].rows.push_back(G::row(t[42],
                                {{0, G::s("relic")}, {1, G::p(-1, 0)}, {2, G::p(61, 1)}, {3, G::i(250)}, {4, G::i(10)},
                                 {5, G::s("text")}, {6, G::i(6)}, {7, G::i(0)}, {8, G::i(1)}, {9, G::p(61, 2)}},
                                {{2, G::kSword, 1, 1}}));
    GoodsTestData::load(t);
    // Set before loading, since the ingot packs and the relics are read in pack mode 1.
    game().setPackMode(1);
    // Turns goods into maps from property key to value. Two separately built lists hold different
    // pointers, so they can be compared only by what the goods contain.
    auto drawn = [](const std::vector<std::shared_ptr<BaseGood>>& goods) {
        std::vector<std::map<int32_t, int32_t>> out;
        for (const auto& good : goods) {
            std::map<int32_t, int32_t> values;
            for (const auto& entry : good->properties()) values[entry.first] = good->getProperty(entry.first);
            out.push_back(values);
        }
        return out;
    };
    // Both runs start from this seed. Equal values then show that the manager made the same draws
    // in the same order as the hand-built records.
    engine::RandomHelper::seed(2026);
    goods().loadTables();

    // The same records built by hand in that order from the same seed.
    engine::RandomHelper::seed(2026);
    std::vector<RechargeShopInfo> packs(3);
    for (int row = 0; row < 3; ++row) ASSERT_TRUE(packs[size_t(row)].build(row, 1));
    // The tips' draw has to stand between the packs and the ingots. Moved or left out, it would
    // shift the values drawn for the records after it.
    const int start = static_cast<int>(7 * Tools::randomFraction());
    IngotPay ingots;
    ASSERT_TRUE(ingots.build(0));
    ArtifactExchange relic;
    ASSERT_TRUE(ArtifactExchange::build(relic, 0));

    ASSERT_EQ(goods().getRechargeShopInfos().size(), 3u);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(drawn(goods().getRechargeShopInfos()[size_t(row)].goods_), drawn(packs[size_t(row)].goods_)) << row;
    // The first call moves on before it returns a tip, hence the + 1; a start of 6 wraps round to
    // tip 0.
    EXPECT_EQ(goods().getNextLoadingTip(), "tip " + std::to_string((start + 1) % 7));
    ASSERT_EQ(goods().getIngotPays().size(), 1u);
    EXPECT_EQ(drawn(goods().getIngotPays()[0].goods_), drawn(ingots.goods_));
    EXPECT_EQ(drawn(goods().getArtifactExchange(1).goods_), drawn(relic.goods_));
}

// The tables are loaded once, before the role changes, so heroGoods_ has to follow the present
// role while goods_ keeps both goods.
TEST_F(PayRecordsTest, GiftPacksShowTheHerosGoods) {
    goods().loadPayTables(0);
    for (int role : {0, 1}) {
        game().setHeroInfo(GameManager::kRole, role);
        const RechargeShopInfo& discount = goods().getRechargeShopInfos()[1];
        ASSERT_EQ(discount.goods_.size(), 2u);
        // The staff is the mage's (role 1).
        EXPECT_EQ(discount.heroGoods_.size(), role == 1 ? 2u : 1u) << "role " << role;
    }
}

TEST_F(PayRecordsTest, GiftPacksLeaveOutScrapsWhileTheStartRoleIsFixed) {
    std::vector<datafmt::DataTable> t = PayTestData::tables();
    // Replaces the third pack with two crystals and three soul scraps (type 14). Its column 8
    // names an existing pay-point row, so the pack is accepted.
    t[26].rows[2] = GoodsTestData::row(t[26], {{0, GoodsTestData::s("scrap pack")}, {8, GoodsTestData::i(PayTestData::kExp5Row)}},
                                       {{1, GoodsTestData::kCrystal, 2, 0}, {14, 0, 3, 0}});
    GoodsTestData::load(t);
    // 100 stands for no fixed role and 0 fixes one. The tables are loaded anew for each value
    // because the scraps are left out while the records are built.
    for (int32_t fixedRole : {100, 0}) {
        game().setFixedHeroRole(fixedRole);
        goods().loadPayTables(0);
        const RechargeShopInfo& pack = goods().getRechargeShopInfos()[2];
        const bool scrap = std::any_of(pack.goods_.begin(), pack.goods_.end(),
                                       [](const auto& g) { return g->getType() == BaseGood::eSoulScrap; });
        EXPECT_EQ(scrap, fixedRole == 100) << "fixed role " << fixedRole;
        EXPECT_EQ(pack.heroGoods_.size(), fixedRole == 100 ? 2u : 1u) << "fixed role " << fixedRole;
    }
}

TEST_F(PayRecordsTest, GrantsAddCopiesThenPayOrSayByPackMode) {
    // The spent ingots and messages are those of one grant, and the checks double them because
    // each case grants twice. In pack mode 1 that leaves 100 - 2 * 30 = 40 ingots.
    struct Case {
        int packMode;
        int ingotsSpent;
        int messages;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{1, 30, 0}}) {
        SCOPED_TRACE("pack mode " + std::to_string(c.packMode));
        // Bag, ingots, message count and save request are reset, so the second case does not count
        // what the first one left.
        goods().clearAllGoods(false);
        game().setHeroInfo(GameManager::kIngots, 100);
        gainedMessages = 0;
        game().clearSaveRequest();
        goods().loadPayTables(c.packMode);
        const RechargeShopInfo& pack = goods().getRechargeShopInfos()[0];
        pack.grant(c.packMode);
        pack.grant(c.packMode);
        // The pack holds 3 potions, so two grants place 6. Had the record's own good been put in
        // the bag, stacking could have changed its count.
        EXPECT_EQ(units(GoodsTestData::kPotion), 6) << "copies, each time";
        EXPECT_EQ(pack.goods_[0]->getProperty(BaseGood::kCount), 3) << "the record keeps its own";
        EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 100 - 2 * c.ingotsSpent);
        EXPECT_EQ(gainedMessages, 2 * c.messages);
        // The message lists what the pack placed, not an empty box.
        if (c.messages) {
            ASSERT_EQ(listed.size(), pack.heroGoods_.size());
            for (size_t k = 0; k < listed.size(); ++k) {
                EXPECT_EQ(listed[k]->getProperty(BaseGood::kId), pack.heroGoods_[k]->getProperty(BaseGood::kId));
                EXPECT_EQ(listed[k]->getProperty(BaseGood::kCount), pack.heroGoods_[k]->getProperty(BaseGood::kCount));
            }
            EXPECT_FALSE(listed.empty());
        }
        // Emptied so that goods listed in one case cannot be taken for those of the next.
        listed.clear();
        EXPECT_TRUE(game().isSaveRequested());
    }
    // The props pack always costs its ingots.
    game().setHeroInfo(GameManager::kIngots, 100);
    // This pack costs 20 ingots, which leaves 100 - 20 = 80.
    goods().getPropPackageInfo().grant();
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 80);
}

}  // namespace
}  // namespace tw::test

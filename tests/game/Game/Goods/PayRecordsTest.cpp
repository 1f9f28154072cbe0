// The records of the packs a player buys, built from writer-made tables:
// rows naming a missing pay-point row refused, goods filtered by hero,
// grants by pack mode.
#include <algorithm>

#include <gtest/gtest.h>

#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/PayRecords.h"
#include "tests/game/Game/Goods/GoodsGameFixture.h"
#include "tests/game/Game/Pay/PayTestData.h"

namespace tw::test {
namespace {

class PayRecordsTest : public GoodsGameTest {
protected:
    PayRecordsTest() {
        GoodsTestData::load(PayTestData::tables());
        setGainedGoodsMessage([this](const GainedGoods& goods) {
            ++gainedMessages;
            listed = goods;
        });
    }
    ~PayRecordsTest() override { setGainedGoodsMessage(nullptr); }
    int gainedMessages = 0;
    GainedGoods listed;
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
    GoodsTestData::load(t);
    goods().loadPayTables(0);
    const std::vector<RechargeShopInfo>& packs = goods().getRechargeShopInfos();
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].name_, "value pack");
    EXPECT_EQ(packs[0].payName_, "5元经验礼包计费点");
    EXPECT_EQ(packs[0].yuan_, 5);
    EXPECT_EQ(packs[1].name_, "second value pack");
    EXPECT_EQ(packs[0].ingotPrice_.amount, 0) << "ingot prices are read in pack mode 1 only";
    EXPECT_TRUE(goods().getIngotPays().empty()) << "ingot packs only in pack mode 1";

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
    t[26].rows[2] = GoodsTestData::row(t[26], {{0, GoodsTestData::s("scrap pack")}, {8, GoodsTestData::i(PayTestData::kExp5Row)}},
                                       {{1, GoodsTestData::kCrystal, 2, 0}, {14, 0, 3, 0}});
    GoodsTestData::load(t);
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
    struct Case {
        int packMode;
        int ingotsSpent;
        int messages;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{1, 30, 0}}) {
        SCOPED_TRACE("pack mode " + std::to_string(c.packMode));
        goods().clearAllGoods(false);
        game().setHeroInfo(GameManager::kIngots, 100);
        gainedMessages = 0;
        game().clearSaveRequest();
        goods().loadPayTables(c.packMode);
        const RechargeShopInfo& pack = goods().getRechargeShopInfos()[0];
        pack.grant(c.packMode);
        pack.grant(c.packMode);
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
        listed.clear();
        EXPECT_TRUE(game().isSaveRequested());
    }
    // The props pack always costs its ingots.
    game().setHeroInfo(GameManager::kIngots, 100);
    goods().getPropPackageInfo().grant();
    EXPECT_EQ(game().getHeroInfo(GameManager::kIngots), 80);
}

}  // namespace
}  // namespace tw::test

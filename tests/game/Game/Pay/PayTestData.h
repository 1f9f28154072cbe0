/*
 * Builds, in memory, the data tables and the key text that the pay tests run on. The tables extend
 * the goods tables: each pay table is filled at a fixed index, and rows that are sold point to
 * their pay name by its row number in table 39. The key text then takes a pay name to a pay point
 * and the pay point to a product. A pay name must therefore be spelled the same in the table and
 * in the keys.
 */
#pragma once

#include <string>
#include <vector>

#include "tests/game/Game/Goods/GoodsTestData.h"
#include "tools/datafmt/PayFormats.h"

namespace tw::test {

// The goods test data with the pay tables: pay names and prices (39),
// three gift packs (26; packs 0 and 2 share their pay name), the newbie
// gift (35), the two first-purchase packs (36), five ingot packs (41;
// packs 0 and 4 share their pay name, pack 3 is the one a shortage of
// ingots buys) and the props pack (44); and the pay keys.
struct PayTestData {
    // Row numbers of table 39, stored as plain integers in the other tables. The order must match
    // payRows below: a name inserted in only one of the two shifts every later reference.
    enum PayRow {
        kNewbieRow = 0, kFirstSmallRow, kSuitRow, kExp5Row, kDiscountRow, kIngots60Row, kIngots300Row,
        kFirstPackRow, kSoulRow, kSlotRow, kIngots100Row, kPayRowCount
    };

    // The ingotPacks argument cuts table 41 short: 0 or less leaves it without rows, and anything
    // above 5 still gives five.
    static std::vector<datafmt::DataTable> tables(int ingotPacks = 5) {
        using G = GoodsTestData;
        std::vector<datafmt::DataTable> t = G::tables();
        // The highest index used below is 44. The resize has to come before the references into t
        // are taken, as growing the vector later could leave them dangling.
        t.resize(45);

        datafmt::DataTable& pay = t[39];
        pay.types = G::types(11);
        pay.types[0] = 0;
        // The number is the price in tenths: 优惠礼包 at 20 adds 2 to the saved paid total.
        const std::pair<const char*, int> payRows[] = {
            {"新手礼包计费点", 10}, {"6元首充计费点", 60}, {"20元套装计费点", 200}, {"5元经验礼包计费点", 50},
            {"优惠礼包", 20}, {"六十元宝计费点", 60}, {"三百元宝计费点", 300}, {"首充礼包", 60},
            {"斗魂升级计费点", 20}, {"存档解锁计费点", 10}, {"一百元宝计费点", 100}};
        for (const auto& [name, tenths] : payRows) pay.rows.push_back(G::row(pay, {{0, G::s(name)}, {1, G::i(tenths)}}));

        datafmt::DataTable& packs = t[26];
        packs.types = G::types(13);
        packs.types[0] = packs.types[9] = packs.types[12] = 0;
        packs.types[5] = packs.types[6] = 2;
        // Column 8 is the pay row. Each item entry gives a position, an item and its count.
        packs.rows.push_back(G::row(packs, {{0, G::s("value pack")}, {8, G::i(kExp5Row)}, {11, G::i(30)}},
                                    {{1, G::kPotion, 3, 0}, {2, G::kSword, 1, 0}}));
        packs.rows.push_back(G::row(packs, {{0, G::s("discount pack")}, {8, G::i(kDiscountRow)}, {11, G::i(20)}},
                                    {{1, G::kStone, 5, 0}, {2, G::kStaff, 1, 0}}));
        packs.rows.push_back(G::row(packs, {{0, G::s("second value pack")}, {8, G::i(kExp5Row)}, {11, G::i(40)}},
                                    {{1, G::kCrystal, 2, 0}}));

        datafmt::DataTable& newbie = t[35];
        newbie.types = G::types(1, 0);
        newbie.rows.push_back(G::row(newbie, {{0, G::s("newbie gift")}}, {{1, G::kTalisman, 2, 0}}));

        datafmt::DataTable& first = t[36];
        first.types = G::types(20);
        first.types[18] = 0;
        first.rows.push_back(G::row(first, {{17, G::i(kFirstSmallRow)}, {18, G::s("small")}, {19, G::i(60)}},
                                    {{1, G::kRefineStone, 2, 0}}));
        first.rows.push_back(G::row(first, {{17, G::i(kSuitRow)}, {18, G::s("suit")}, {19, G::i(300)}},
                                    {{1, G::kRuby, 1, 0}, {2, G::kHelmet, 1, 0}}));

        datafmt::DataTable& ingots = t[41];
        ingots.types = {0, 2, 2, 1};
        // Pay row and ingot count of each pack. Packs 0 and 4 have the same pay row but give 60
        // and 61 ingots, so the count granted tells which of them was bought.
        const std::pair<int, int> ingotRows[] = {
            {kIngots60Row, 60}, {kFirstPackRow, 60}, {kIngots300Row, 300}, {kIngots100Row, 100}, {kIngots60Row, 61}};
        for (int k = 0; k < ingotPacks && k < 5; ++k)
            ingots.rows.push_back(G::row(ingots, {{0, G::s("ingot pack " + std::to_string(k))},
                                                  {3, G::i(ingotRows[k].first)}},
                                         {{1, G::kIngot, int16_t(ingotRows[k].second), 0}}));

        datafmt::DataTable& props = t[44];
        // Columns given text have type 0 here, as in the tables above.
        props.types = {0, 1, 0, 1};
        props.rows.push_back(G::row(props, {{0, G::s("props")}, {1, G::i(20)}, {2, G::s("props pack")},
                                            {3, G::i(kIngots60Row)}},
                                    {{1, G::kPotion, 2, 0}}));
        return t;
    }

    // The pay keys: every pay name mapped, six products, the slot unlock
    // restorable.
    static std::string keys(bool itunes = true) {
        // One chain through the entries: 优惠礼包 gives the pay point YouHuiLiBao, which gives the
        // product p.discount.
        datafmt::PayKeyValueSpec spec;
        spec.entries = {
            {"Itunes.include", itunes ? "true" : "false"},
            {"pay.nopopFreq", "true"},
            {"paypoint.新手礼包计费点", "XinShouLiBao"},
            {"paypoint.6元首充计费点", "ShouChongLiBao"},
            {"paypoint.20元套装计费点", "DianCangTaoZhuangLiBao"},
            {"paypoint.5元经验礼包计费点", "ChaoZhiLiBao"},
            {"paypoint.优惠礼包", "YouHuiLiBao"},
            {"paypoint.六十元宝计费点", "YuanBao60"},
            {"paypoint.三百元宝计费点", "YuanBao300"},
            {"paypoint.一百元宝计费点", "YuanBao100"},
            {"paypoint.斗魂升级计费点", "DouHunShengJi"},
            {"paypoint.存档解锁计费点", "CunDangJieSuo"},
            {"product.XinShouLiBao", "p.newbie"},
            {"product.ShouChongLiBao", "p.first"},
            {"product.DianCangTaoZhuangLiBao", "p.suit"},
            {"product.ChaoZhiLiBao", "p.exp5"},
            {"product.YouHuiLiBao", "p.discount"},
            {"product.YuanBao60", "p.ingots60"},
            {"product.YuanBao300", "p.ingots300"},
            {"product.YuanBao100", "p.ingots100"},
            {"product.DouHunShengJi", "p.soul"},
            {"product.CunDangJieSuo", "p.slots"},
            {"restorable.CunDangJieSuo", "true"},
        };
        return datafmt::writePayKeyValues(spec);
    }
};

}  // namespace tw::test

#pragma once

// What the store's screens' tests stand on: the pay flow's fixture (the
// real game, goods and pay managers and the simulated store over the pay
// test data) with the demo's own forms of these screens, and the tables
// the store reads beyond the pay tables: the shop for in-game money (25),
// equipment sets (23), god fights (33) and relics (42).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/ui/ScrollView.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "tests/game/Game/Pay/PayFlowFixture.h"
#include "tests/support/Files.h"
#include "tools/datagen/Context.h"

namespace tw::uitest {

class StoreTest : public PayFlowTest {
protected:
    using G = test::GoodsTestData;
    using P = test::PayTestData;

    StoreTest() {
        // As in a game scene: the stack inside the box layer, under its boxes.
        engine::RefPtr<TWUIManageLayer> stack = stackLayer_;
        stack->removeFromParentAndCleanup(false);
        boxes_->addChild(stack.get(), 0);
        game().setUIManager(stack.get());
        stack_ = stack.get();
        useDemoForms();
        loadData(tables());
        reloadRecords(0);
    }

    // The demo's forms as the data builder writes them.
    static void useDemoForms() {
        static const std::string bytes = [] {
            datagen::Context c;
            c.root = testsupport::dataRoot() + "/../../data/demo";
            c.uiAnimationCount = static_cast<int>(demoart::uiAnimationNames().size());
            std::string error;
            EXPECT_TRUE(datagen::buildUIForms(c, error)) << error;
            auto it = c.outputs.find(UIResourceData::kFormFile);
            return it == c.outputs.end() ? std::string() : it->second.bytes;
        }();
        ASSERT_FALSE(bytes.empty());
        auto in = testsupport::streamOf(bytes);
        std::string error;
        testing::internal::CaptureStdout();  // the reader logs every form
        const bool ok = UIResourceData::instance().readUIFormFile(*in, error);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ok) << error;
    }

    // The shop's entries: 5 potions for 30 copper, a talisman for 8
    // ingots, 2 rubies for 12 ingots.
    enum ShopEntry { kPotionEntry = 0, kTalismanEntry, kRubyEntry };

    static std::vector<datafmt::DataTable> tables(int ingotPacks = 5) {
        std::vector<datafmt::DataTable> t = P::tables(ingotPacks);
        datafmt::DataTable& shop = t[25];
        shop.types = {1, 1, 1, 0, 1};
        shop.rows.push_back(G::row(shop, {{0, G::i(G::kPotion)}, {1, G::i(5)}, {3, G::s("potions")}, {4, G::i(30)}}));
        shop.rows.push_back(G::row(shop, {{0, G::i(G::kTalisman)}, {1, G::i(1)}, {2, G::i(8)}, {3, G::s("talisman")}}));
        shop.rows.push_back(G::row(shop, {{0, G::i(G::kRuby)}, {1, G::i(2)}, {2, G::i(12)}, {3, G::s("rubies")}}));

        // Sets of role 0: the fixed blade alone for 40 ingots; the fixed
        // helm for 300 copper with the ring for 20 ingots.
        datafmt::DataTable& sets = t[23];
        sets.types = {0, 1};
        sets.rows.push_back(G::row(sets, {{0, G::s("blade set")}, {1, G::i(0)}}, {{2, G::kFixedBlade, 1, 40}}));
        sets.rows.push_back(G::row(sets, {{0, G::s("helm set")}, {1, G::i(0)}},
                                   {{2, G::kFixedHelm, 0, 300}, {2, G::kRing, 1, 20}}));
        sets.rows.push_back(G::row(sets, {{0, G::s("staff set")}, {1, G::i(1)}}, {{2, G::kStaff, 0, 100}}));

        // God fights: the first for 200 copper from level 1, the second for
        // 5 ingots from level 5, the second's offer kind 3.
        datafmt::DataTable& gods = t[33];
        gods.types = G::types(12);
        gods.types[0] = gods.types[5] = 0;
        gods.types[6] = 2;
        gods.rows.push_back(G::row(gods, {{0, G::s("guard")}, {1, G::i(0)}, {3, G::i(1)}, {4, G::i(200)},
                                          {5, G::s("note 0")}, {10, G::i(7)}},
                                   {{3, 100, 0, 0}}));
        gods.rows.push_back(G::row(gods, {{0, G::s("chief")}, {1, G::i(1)}, {2, G::i(1)}, {3, G::i(5)}, {4, G::i(5)},
                                          {5, G::s("note 1")}, {10, G::i(3)}, {11, G::i(4)}},
                                   {{4, 100, 0, 0}}));

        // Relics of role 0, kinds 2 to 4: 2 asks 150 ingots and brings the
        // hero to level 20 (topped up by ingot pack 2, "三百元宝计费点"); 3
        // asks 60, level 5 (pack 0, "六十元宝计费点"); 4 asks 30 and has no
        // ingot pack.
        datafmt::DataTable& relics = t[42];
        relics.types = {0, 2, 2, 1, 1, 0, 1, 1, 1, 2};
        auto relic = [&](int id, int payRow, int ingots, int level, std::vector<std::array<int16_t, 4>> goods) {
            relics.rows.push_back(G::row(relics,
                                         {{0, G::s("relic " + std::to_string(id))}, {1, G::p(int16_t(payRow < 0 ? -1 : 0),
                                                                                              int16_t(payRow < 0 ? 0 : payRow))},
                                          {3, G::i(ingots)}, {4, G::i(level)}, {5, G::s("text")}, {7, G::i(0)},
                                          {8, G::i(id)}},
                                         std::move(goods)));
        };
        relic(2, P::kIngots300Row, 150, 20, {{1, G::kRuby, 2, 2}, {2, G::kFixedBlade, 1, 1}});
        relic(3, P::kIngots60Row, 60, 5, {{1, G::kStone, 3, 3}});
        relic(4, -1, 30, 1, {{1, G::kTalisman, 1, 1}});
        return t;
    }

    // The record lists in that pack mode, as the start-up builds them.
    static void reloadRecords(int packMode) {
        setPackMode(packMode);
        testing::internal::CaptureStdout();  // refused rows are logged
        GoodsManager::instance().loadTables();
        testing::internal::GetCapturedStdout();
    }

    // Pushes a made screen on the stack, lets it enter and settle.
    template <typename Screen>
    Screen* push(Screen* screen) {
        held_ = screen;
        EXPECT_TRUE(screen::push(stackLayer_.get(), screen));
        frames(2);
        return screen;
    }
    bool onStack(TWUILayer* screen) const { return screen && screen->getParent() == stackLayer_.get(); }
    // The screens on the stack, by name or class, topmost last.
    std::vector<TWUILayer*> stackScreens() const {
        std::vector<TWUILayer*> out;
        for (engine::Node* child : stackLayer_->getChildren())
            if (auto* layer = dynamic_cast<TWUILayer*>(child)) out.push_back(layer);
        return out;
    }
    // Answers the confirmation (and with the store set to ask, nothing
    // more), then lets the store answer.
    void confirmAndWait(bool sure = true) {
        answerConfirmation(sure);
        frames(kTimeout + 5);
    }
    static int32_t ingots() { return hero(GameManager::kIngots); }
    static int32_t copper() { return hero(GameManager::kCopper); }
    static int32_t unlimitedCount() {
        return static_cast<int32_t>(GoodsManager::instance().getNoLimitedStorage().size());
    }
    // Fills every free cell of the item bag with full stacks of stones.
    static void fillItemBag() {
        GoodsManager& goods = GoodsManager::instance();
        for (int guard = 0; guard < 100 && goods.getPackageEmptyCellCount(GoodsManager::kItemBag) > 0; ++guard) {
            std::shared_ptr<BaseGood> filler = createGoodByType(1, G::kStone);
            filler->setProperty(BaseGood::kCount, 99);
            ASSERT_EQ(goods.addGoodToPackage(filler, false), 0);
        }
        ASSERT_EQ(goods.getPackageEmptyCellCount(GoodsManager::kItemBag), 0);
    }

    // Takes the result pop-ups and boxes off the box layer.
    void clearBoxes() {
        std::vector<engine::Node*> boxes;
        for (engine::Node* child : boxes_->getChildren())
            if (child != stackLayer_.get()) boxes.push_back(child);
        for (engine::Node* box : boxes) box->removeFromParentAndCleanup(true);
    }

    // Waits out the pop-ups, then takes every box and screen away.
    void closeAllScreens() {
        settle();
        clearBoxes();
        for (TWUILayer* s : stackScreens()) stackLayer_->removeUILayer(s);
        frames(1);
    }

    engine::RefPtr<TWUILayer> held_;  // kept: a closed screen can still be asked
};

}  // namespace tw::uitest

// The demo data's goods as the goods code makes them.

#include <gtest/gtest.h>

#include <set>

#include "engine/base/Random.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/Equipment.h"
#include "tests/support/LoaderChecks.h"
#include "tests/tools/datagen/DemoSupport.h"

namespace {

using tw::BaseGood;

class DemoGoods : public ::testing::Test {
protected:
    DemoGoods() {
        std::string error;
        tw::GameDataManager& data = tw::GameDataManager::instance();
        const auto& built = demotest::builtDemo();
        EXPECT_TRUE(data.loadTables(*testsupport::streamOf(built.at("GameDataNew.bin").bytes), error)) << error;
        data.loadStringTable(built.at("xml/string.xml").bytes);
        engine::RandomHelper::seed(7);
    }
};

TEST_F(DemoGoods, EveryRowOfEveryKindMakesAGood) {
    const tw::GameDataManager& data = tw::GameDataManager::instance();
    for (int kind : {BaseGood::eSundry, BaseGood::eEquipment, BaseGood::eSoulFighter, BaseGood::eSoulScrap}) {
        ASSERT_GT(data.getRowCount(kind), 0) << kind;
        for (int id = 0; id < data.getRowCount(kind); ++id) {
            SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(id));
            std::shared_ptr<BaseGood> good = tw::createGoodByType(kind, id);
            ASSERT_TRUE(good);
            EXPECT_FALSE(good->getName().empty());
            EXPECT_GE(good->getProperty(BaseGood::kPackage), 0);
            EXPECT_LE(good->getProperty(BaseGood::kPackage), 2);
            EXPECT_GE(good->getEffectiveStackLimit(), 1);
            good->getIcon();
        }
    }
}

TEST_F(DemoGoods, BothHeroesHaveAFullSetOfEquipment) {
    const tw::GameDataManager& data = tw::GameDataManager::instance();
    for (int role : {0, 1}) {
        std::set<int> slots;
        for (int id = 0; id < data.getRowCount(BaseGood::eEquipment); ++id) {
            auto piece = tw::createGoodByType(BaseGood::eEquipment, id);
            if (piece->getProperty(BaseGood::kHeroRole) == role) slots.insert(piece->getProperty(BaseGood::kDetailType));
        }
        EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3, 4})) << "role " << role;
    }
    // Copper, ingots and experience are currencies; the materials 3, 4, 5
    // and 9 are what strengthening and refining name.
    for (auto [id, detail] : {std::pair{0, 7}, {1, 8}, {2, 10}, {3, 3}, {4, 3}, {5, 3}, {9, 6}})
        EXPECT_EQ(tw::createGoodByType(BaseGood::eSundry, id)->getProperty(BaseGood::kDetailType), detail) << id;
}

}  // namespace

#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Random.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "tests/game/Game/Goods/GoodsTestData.h"
#include "tests/game/Game/Sound/RecordingAudio.h"
#include "tests/support/GameKeys.h"

namespace tw::test {

// The real game manager and goods manager over the goods test data: a
// swordsman (role 0) of level 10 with 1000 copper and 100 ingots, 5 x 4
// bags with 8 (equipment) and 12 (items) open cells, the 6 x 4 soul package
// and a 5 x 4 limited storage with 4 open cells: each grid its own count,
// as its row of table 32 gives. Messages and sounds are written down.
class GoodsGameTest : public ::testing::Test {
protected:
    using Good = std::shared_ptr<BaseGood>;

    GoodsGameTest() {
        testsupport::testKeys();
        GameLifetime::shutdown();
        GoodsTestData::load();
        engine::RandomHelper::seed(20);
        game().setMessageHandler([this](GameInfo::info code, int32_t amount) { messages.push_back({code, amount}); });
        game().setHeroInfo(GameManager::kRole, 0);
        game().setHeroInfo(GameManager::kLevel, 10);
        game().setHeroInfo(GameManager::kCopper, 1000);
        game().setHeroInfo(GameManager::kIngots, 100);
        goods().createPackage(GoodsManager::kEquipmentBag, 5, 4);
        goods().createPackage(GoodsManager::kItemBag, 5, 4);
        goods().createPackage(GoodsManager::kSoulPackage, 6, 4);
        goods().createLimitedStorage(5, 4);
        goods().setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 8);
        goods().setPackageUnlockCellCount(GoodsManager::kItemBag, 12);
        goods().setPackageUnlockCellCount(GoodsManager::kSoulPackage, 24);
        goods().getLimitedStorage()->setUnlockCellCount(4);
        game().syncUnlockedCellCounts();
    }
    ~GoodsGameTest() override { GameLifetime::shutdown(); }

    static GameManager& game() { return GameManager::instance(); }
    static GoodsManager& goods() { return GoodsManager::instance(); }
    static GoodPackage& bag(int type) { return *goods().getPackage(type); }

    static Good make(int kind, int id, int count = 1) {
        Good good = createGoodByType(kind, id);
        good->setProperty(BaseGood::kCount, count);
        return good;
    }
    static std::shared_ptr<Equipment> piece(int id) {
        return std::static_pointer_cast<Equipment>(createGoodByType(BaseGood::eEquipment, id));
    }
    // A piece read back from a saved row: its data row's properties with
    // the given ones over them, and the given lists. Nothing random.
    static std::shared_ptr<Equipment> saved(int id, std::map<int, int> set, std::vector<int> grades = {},
                                            std::vector<int> rare = {}) {
        BaseGood::SavedRow row;
        const Good fresh = createGoodByType(BaseGood::eEquipment, id);
        for (const auto& [key, value] : fresh->properties())
            row[IntCode::encode(uint32_t(key))] = IntCode::encode(uint32_t(GoodsBias::get(value)));
        for (const auto& [key, value] : set) row[IntCode::encode(uint32_t(key))] = IntCode::encode(uint32_t(value));
        for (size_t i = 0; i < grades.size(); ++i)
            row[IntCode::encode(0x1000000 | uint32_t(i))] = IntCode::encode(grades[i]);
        for (size_t i = 0; i < rare.size(); ++i) row[IntCode::encode(0x2000000 | uint32_t(i))] = IntCode::encode(rare[i]);
        return std::static_pointer_cast<Equipment>(createGoodByType(BaseGood::eEquipment, id, row));
    }
    static Good at(int type, int row, int column) { return bag(type).getGood(engine::Vec2(float(row), float(column))); }
    // Where a good sits in its package: row * columns + column, or -1.
    static int cellOf(const Good& good) {
        int found = -1;
        bag(good->getProperty(BaseGood::kPackage)).forEachGood([&](int32_t r, int32_t c, const Good& held) {
            if (held == good) found = r * 4 + c;
            return found < 0;
        });
        return found;
    }
    size_t sounds(const std::string& file) const {
        size_t n = 0;
        for (const std::string& call : audio.calls) n += call == "effect " + file;
        return n;
    }

    RecordingAudio audio;
    std::vector<std::pair<int, int>> messages;
};

}  // namespace tw::test

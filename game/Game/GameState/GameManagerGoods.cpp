// The game manager's operations on the player's goods.

#include "engine/math/Geometry.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Wiki/GameInfoManager.h"
#include "game/Game/Wiki/WikiMarkup.h"

namespace tw {

namespace {

constexpr int kYellow = 0xFCFF00;
constexpr int kGreen = 0x0ED600;
constexpr int kCentred = 2;
constexpr int kGoodTypeProperty = 1;

std::string configText(int index, int size, int colour) {
    return makeWikiText(GameDataManager::instance().getConfigString(index), size, colour, true, kCentred, false);
}

}  // namespace

int32_t GameManager::cellsToUnlockFor(int32_t equipmentCount, int32_t emptyCells) {
    if (equipmentCount <= emptyCells) return 0;
    const int32_t missing = equipmentCount - emptyCells;
    return (missing / 4) * 4 + 4;
}

void GameManager::addGoodsToBag(const std::vector<std::shared_ptr<BaseGood>>& goods) {
    GoodsManager& manager = GoodsManager::instance();
    int32_t equipment = 0;
    for (const auto& good : goods) {
        if (good && good->getProperty(kGoodTypeProperty) == BaseGood::eEquipment) ++equipment;
    }
    const int32_t empty = manager.getPackageEmptyCellCount(GoodsManager::kEquipmentBag);
    const std::shared_ptr<GoodPackage> bag = manager.getPackage(GoodsManager::kEquipmentBag);
    if (equipment > empty && bag && bag->getUnlockCellCount() < bag->getRowCount() * bag->getColumnCount()) {
        bag->addUnlockCellCount(cellsToUnlockFor(equipment, empty));
        syncUnlockedCellCounts();
    }
    for (const auto& good : goods) {
        if (!good) continue;
        std::shared_ptr<BaseGood> copy = good->cloneFull();
        manager.addGoodToPackage(copy, true);
        if (copy->getType() == BaseGood::eEquipment) std::static_pointer_cast<Equipment>(copy)->doEquipOperation();
    }
}

void GameManager::sellAllGoodByPackageType(int32_t packageType) {
    const std::string text = configText(2013, 25, kYellow) + configText(2014, 20, kGreen);
    // The selling waits for the end of the frame, after the box's own touch
    // handling.
    showReminderBox(3, text, [packageType](engine::Ref*) {
        Tools::pushFunctionToEngineThread([packageType] {
            if (GoodsManager::instance().sellAllGoodByPackageType(packageType) == GameInfo::kNothingSold) {
                GameManager::instance().showReminderBox(
                    0, GameInfoManager::instance().makePropertyKindText(GameInfo::kNothingSold), nullptr,
                    engine::Size(400, 200));
            }
        });
    }, engine::Size(400, 200));
}

void GameManager::resolveAllEquip() {
    const std::string text = configText(2015, 25, kYellow) + configText(2014, 20, kGreen);
    showReminderBox(3, text, [](engine::Ref*) {
        Tools::pushFunctionToEngineThread([] {
            GameManager& game = GameManager::instance();
            GoodsManager::ResolveResult result = GoodsManager::instance().resolveAllEquip();
            if (result.code == GameInfo::kNothingToResolve) {
                game.showGameInfo(GameInfo::kNothingToResolve, 0);
                return;
            }
            std::vector<std::shared_ptr<BaseGood>> gained;
            for (const auto& good : result.goods) {
                if (good) gained.push_back(good);
            }
            GUIreminderLayer* box = game.showReminderBox(2, configText(2022, 25, kYellow) + makeWikiLF(10), nullptr,
                                                         engine::Size(400, 250));
            game.showGoodsList(box, gained);
        });
    }, engine::Size(400, 200));
}

void GameManager::refreshHeroAfterEquip(bool setHpMp) {
    if (heroObject_) heroObject_->refreshHeroProperty(setHpMp, false, true);
}

}  // namespace tw

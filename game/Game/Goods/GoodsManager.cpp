// Declared operations of the goods; each stops the program naming itself
// until the goods are built.

#include "game/Game/Goods/GoodsManager.h"

#include "game/Base/exit/Missing.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodPackage.h"

namespace tw {

int32_t GoodsManager::addGoodToPackage(const std::shared_ptr<BaseGood>&, bool) {
    TW_MISSING("tw::GoodsManager::addGoodToPackage");
}
void GoodsManager::clearAllGoods(bool) { TW_MISSING("tw::GoodsManager::clearAllGoods"); }
std::shared_ptr<GoodPackage> GoodsManager::getPackage(int32_t) { TW_MISSING("tw::GoodsManager::getPackage"); }
std::shared_ptr<GoodPackage> GoodsManager::getLimitedStorage() { TW_MISSING("tw::GoodsManager::getLimitedStorage"); }
int32_t GoodsManager::getPackageEmptyCellCount(int32_t) { TW_MISSING("tw::GoodsManager::getPackageEmptyCellCount"); }
int32_t GoodsManager::getPackageUnlockCellCount(int32_t) {
    TW_MISSING("tw::GoodsManager::getPackageUnlockCellCount");
}
void GoodsManager::setPackageUnlockCellCount(int32_t, int32_t) {
    TW_MISSING("tw::GoodsManager::setPackageUnlockCellCount");
}
std::vector<int32_t>& GoodsManager::getReceiveTypes() { TW_MISSING("tw::GoodsManager::getReceiveTypes"); }
int32_t GoodsManager::sellAllGoodByPackageType(int32_t) { TW_MISSING("tw::GoodsManager::sellAllGoodByPackageType"); }
GoodsManager::ResolveResult GoodsManager::resolveAllEquip() { TW_MISSING("tw::GoodsManager::resolveAllEquip"); }
void GoodsManager::load(KVStorage2D&) { TW_MISSING("tw::GoodsManager::load"); }
void GoodsManager::save(KVStorage2D&) { TW_MISSING("tw::GoodsManager::save"); }
void GoodsManager::loadLimitedPackage(KVStorage2D&) { TW_MISSING("tw::GoodsManager::loadLimitedPackage"); }
void GoodsManager::saveLimitedPackage(KVStorage2D&) { TW_MISSING("tw::GoodsManager::saveLimitedPackage"); }
void GoodsManager::loadNoLimitedStorage(KVStorage2D&) { TW_MISSING("tw::GoodsManager::loadNoLimitedStorage"); }
void GoodsManager::saveNoLimitedStorage(KVStorage2D&) { TW_MISSING("tw::GoodsManager::saveNoLimitedStorage"); }

BaseGood::~BaseGood() = default;
int32_t BaseGood::getType() const { TW_MISSING("tw::BaseGood::getType"); }
int32_t BaseGood::getProperty(int32_t) const { TW_MISSING("tw::BaseGood::getProperty"); }
std::shared_ptr<BaseGood> BaseGood::cloneFull() const { TW_MISSING("tw::BaseGood::cloneFull"); }
int32_t Equipment::doEquipOperation() { TW_MISSING("tw::Equipment::doEquipOperation"); }

int32_t GoodPackage::getRowCount() const { TW_MISSING("tw::GoodPackage::getRowCount"); }
int32_t GoodPackage::getColumnCount() const { TW_MISSING("tw::GoodPackage::getColumnCount"); }
int32_t GoodPackage::getUnlockCellCount() const { TW_MISSING("tw::GoodPackage::getUnlockCellCount"); }
void GoodPackage::setUnlockCellCount(int32_t) { TW_MISSING("tw::GoodPackage::setUnlockCellCount"); }
void GoodPackage::addUnlockCellCount(int32_t) { TW_MISSING("tw::GoodPackage::addUnlockCellCount"); }

}  // namespace tw

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/Base/tools/Tools.h"

namespace tw {

class BaseGood;
class GoodPackage;
class KVStorage2D;

// Everything the hero possesses as goods: three packages, the limited and
// the unlimited storage, and the records built from the data tables. Built
// with the goods; this header declares what the game manager and the save
// call, and grows with that issue.
class GoodsManager : public Singleton<GoodsManager> {
public:
    enum PackageType : int32_t { kEquipmentBag = 0, kItemBag = 1, kSoulPackage = 2 };

    // What dismantling the whole equipment bag gave: a message code (0, or
    // 28 when there was nothing to dismantle) and materials 3, 4 and 5.
    struct ResolveResult {
        int32_t code = 0;
        std::shared_ptr<BaseGood> goods[3];
    };

    // Adds a good where it belongs (currency goods become hero values);
    // answers a message code (0, or 7 when the bag is full and overflow is
    // not allowed).
    int32_t addGoodToPackage(const std::shared_ptr<BaseGood>& good, bool overflow);
    // Empties packages 0 to 2, the unlimited storage and, when asked, the
    // limited storage.
    void clearAllGoods(bool limitedStorageToo);

    std::shared_ptr<GoodPackage> getPackage(int32_t type);
    // Null until the start-up creates it.
    std::shared_ptr<GoodPackage> getLimitedStorage();
    int32_t getPackageEmptyCellCount(int32_t type);
    int32_t getPackageUnlockCellCount(int32_t type);
    void setPackageUnlockCellCount(int32_t type, int32_t count);

    // The receive states of the reward records, one per record.
    std::vector<int32_t>& getReceiveTypes();

    // 29 when nothing was sold, else 0.
    int32_t sellAllGoodByPackageType(int32_t type);
    ResolveResult resolveAllEquip();

    // The goods sections of a save: "packageData", "lSData", "noLSData".
    void load(KVStorage2D& table);
    void save(KVStorage2D& table);
    void loadLimitedPackage(KVStorage2D& table);
    void saveLimitedPackage(KVStorage2D& table);
    void loadNoLimitedStorage(KVStorage2D& table);
    void saveNoLimitedStorage(KVStorage2D& table);
};

}  // namespace tw

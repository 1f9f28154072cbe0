#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Base/tools/BlockPool.h"
#include "game/Base/tools/PropertyValue.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/Tables.h"

namespace tw {

class KVStorage2D;

// A price: money kind (0 copper, hero value 8; 1 ingots, hero value 9), the
// amount, and the icon of that money.
struct MoneyInfo {
    int32_t kind = 0;
    int32_t amount = 0;
    CompactFrameID icon;
};

// Goods values in memory (properties and package counters): the value plus
// one fixed bias. The sums wrap as unsigned 32-bit numbers, so every int32
// value comes back unchanged. An entry made by the map before any write
// holds stored 0, which reads as -kBias.
struct GoodsBias {
    static constexpr int32_t kBias = 0x2D5A7C31;
    static int32_t get(const PropertyValue& v) {
        return static_cast<int32_t>(static_cast<uint32_t>(v.stored) - static_cast<uint32_t>(kBias));
    }
    static void set(PropertyValue& v, int32_t value) {
        v.stored = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(kBias));
    }
};

// The base of every good (sundry goods, equipment, soul fighters, soul
// scraps), always held through a std::shared_ptr. Its state is one property
// map keyed by the numbers below; the kinds add behaviour and, for
// equipment, two lists. Goods are made only by createGoodByType or a kind's
// create function, never on the stack.
class BaseGood : public std::enable_shared_from_this<BaseGood> {
public:
    // Property 1: the number of the kind's data table.
    enum GoodType : int32_t {
        eSundry = tables::kSundry,
        eEquipment = tables::kEquipment,
        eSoulFighter = tables::kSoulFighter,
        eSoulScrap = tables::kSoulScrap,
    };

    // The screen that asks a good for its operations.
    enum GoodOperationGUIType : int32_t {
        eBagGUI = 0,
        eStrengthenGUI = 1,
        eInlayGUI = 2,
        eRefineGUI = 3,
        eLimitedStorageGUI = 4,
        eUnlimitedStorageGUI = 5,
    };

    // An operation button.
    enum GoodOperationType : int32_t {
        eWear = 0,
        eTakeOff = 1,
        eCompare = 2,
        eResolve = 3,
        eSell = 4,
        eCompose = 5,
        eChooseStrengthen = 6,
        eCancelStrengthen = 7,
        eChooseInlay = 8,
        eCancelInlay = 9,
        eCancelMaterial = 10,
        eChooseRefine = 11,
        eCancelRefine = 12,
        eChooseMaterial = 13,
        eUnavailable = 14,
        eStore = 15,
        eTakeOut = 16,
    };

    // Property keys, one table for every part of the game that reads goods.
    enum PropertyKey : int32_t {
        kType = 1,
        kPackage = 2,     // GoodsManager::PackageType the good belongs in
        kDetailType = 3,  // equipment: body slot; soul fighter: 5; sundry: sub-kind
        kId = 4,          // row of the kind's data table
        kStackLimit = 5,
        kCount = 6,
        kPrice = 7,       // sell price in copper per good
        kQuality = 8,     // 1 to 5
        kRowValue9 = 9,   // soul fighters and scraps: from their rows, read by nobody here
        kNew = 10,
        kHeroRole = 11,
        kWearLevel = 12,
        kHP = 13,  // 13 to 21: the attributes, in this order
        kVitality = 14,
        kMP = 15,
        kAttack = 16,
        kDefence = 17,
        kPower = 18,
        kHit = 19,
        kDodge = 20,
        kCritical = 21,
        kRolledHP = 22,  // 22 to 30: the attributes as rolled
        kRolledCritical = 30,
        kWorn = 31,       // worn equipment, fighting soul fighter
        kPartSlot = 32,   // figure part that shows the piece
        kPartImage = 33,  // image the piece puts on it
        kGlowSlot = 34,
        kStrengthenLevel = 35,
        kMaxStrengthenLevel = 36,
        kStrengthenRow = 37,
        kGemSlots = 38,
        kSet = 39,
        kGem1 = 40,  // 40 to 43: gem ids of the inlay slots, -1 when empty
        kGem4 = 43,
        kLevelUpPrice = 44,
        kMaxSoulLevel = 45,
        kMaxStage = 46,
        kSoulLevel = 47,
        kStage = 48,
        kExtraSoulTime = 49,
        kScrapsNeeded = 50,
        kSundryValue51 = 51,  // 51 to 66: sundry row values
        kInlayPrice = 65,
        kSundryValue66 = 66,
        kFightValue = 67,
        kInLimitedStorage = 68,
        kInUnlimitedStorage = 69,
    };

    // The properties by key, in pool blocks: a dropped good's forty entries
    // come from goods that went before.
    using Properties = std::map<int32_t, PropertyValue, std::less<int32_t>,
                                PooledAllocator<std::pair<const int32_t, PropertyValue>>>;
    // One saved row: 4-byte big-endian key texts to 4-byte value texts.
    using SavedRow = std::map<std::string, std::string>;
    // Carries out one offered operation; answers a GameInfo::info code.
    using OperationFunction = std::function<int32_t()>;

    BaseGood(const BaseGood&) = delete;
    BaseGood& operator=(const BaseGood&) = delete;

    // ---- virtual operations, in this order ----

    // The operations offered on a screen, in button order. The default
    // serves the two storage screens.
    virtual std::vector<GoodOperationType> getOperationTypes(GoodOperationGUIType screen);
    virtual ~BaseGood();
    // Every property in ascending key order under the given row.
    virtual void save(KVStorage2D& table, unsigned row) const;
    // A new good of the same kind and id with the same properties (used to
    // split a good over several cells).
    virtual std::shared_ptr<BaseGood> clone() const = 0;
    // A copy for handing out a bought or granted good.
    virtual std::shared_ptr<BaseGood> cloneFull() const = 0;
    virtual int32_t getType() const = 0;
    // Picture kind (animation source), animation id and frame (as action).
    virtual CompactFrameID getIcon() const = 0;
    // The information text in rich-text markup; clears the new flag. A
    // detail flag of 0 asks for the brief form.
    virtual std::string getWiki(int32_t detail) = 0;
    virtual std::string getName() const = 0;
    virtual std::string getDescription() const = 0;
    // An empty function when the pair has none. The function holds a plain
    // pointer to the good: the caller keeps the good alive while it may
    // call it.
    virtual OperationFunction getOperationFunction(GoodOperationGUIType screen, GoodOperationType operation);
    // Into the limited storage (sets 68); 0, or 23 when it is full.
    virtual int32_t store();
    // Out of the limited storage (clears 68); 0, or 7 / 8 when the package
    // has no room.
    virtual int32_t takeOut();
    // Out of the unlimited storage; 0, or 7 / 8.
    virtual int32_t takeOutOfUnlimited();
    // Sells the good; from quality 2 on only after a confirmation box
    // (configuration string 2012 with the good's icon), answering 0 at once.
    virtual int32_t doSoldOperation();
    // Fills the properties from the kind's data row (type is also the data
    // table number). The base version sets 1, 4, 10, 68 and 69.
    virtual void initProperties(int32_t type, int32_t id);
    // Overwrites properties from a saved row; entries keyed 16777216 and up
    // are not properties and are left to the kind.
    virtual void loadProperties(int32_t type, int32_t id, const SavedRow& row);

    // ---- properties ----

    // The value of a present key; an absent key is a fatal check.
    int32_t getProperty(int32_t index) const;
    bool hasProperty(int32_t index) const { return goodProperties_.count(index) != 0; }
    // Writes the key, adding it when absent.
    void setProperty(int32_t index, int32_t value) { GoodsBias::set(goodProperties_[index], value); }
    // Adds the delta to a present key; an absent key is a fatal check.
    void changeProperty(int32_t index, int32_t delta);
    // The value when present, else the fallback.
    int32_t getPropertyOr(int32_t index, int32_t fallback) const;
    const Properties& properties() const { return goodProperties_; }

    // The cells the good needs: count over stack limit, rounded up; a limit
    // below 1 counts as 1.
    int32_t getNeedCellCount() const;
    // The stack limit as packages use it: at least 1.
    int32_t getEffectiveStackLimit() const;
    // Same kind and id (what stacks together).
    bool isSameGood(const BaseGood& other) const;

    // 0xRRGGBB of the quality (property 8): 1 0x0096ff, 2 0xb272ea, 3
    // 0xf4a701, 4 0xfcff00, 5 0x0ed600; 0xffffff when absent or out of range.
    int32_t getQualityColor() const;
    // The same table with quality 5 in 0xfcff00; 0xffffff for no good.
    static int32_t getQualityColorAlt(const std::shared_ptr<BaseGood>& good);

    // Property 3 of any good, or -1 for a kind that has none (soul scraps).
    int32_t getDetailTypeOr(int32_t fallback) const { return getPropertyOr(kDetailType, fallback); }

    static constexpr int32_t kConfirmSaleQuality = 2;
    static constexpr int32_t kConfirmSaleText = 2012;

protected:
    BaseGood() = default;
    // Copper for price x count, out of the package, every screen refreshed;
    // 1 when the good is in no package.
    int32_t sellNow();
    // Copies every stored property of other over this good's (the stored
    // form, bias included).
    void copyPropertiesFrom(const BaseGood& other);

    // A new good in pool blocks (the object and its shared count): `make`
    // builds it in the block it is given.
    template <typename T, typename Make>
    static std::shared_ptr<BaseGood> makePooled(Make make) {
        void* at = BlockPool::take(sizeof(T));
        T* made = nullptr;
        try {
            made = make(at);
        } catch (...) {
            BlockPool::give(at, sizeof(T));
            throw;
        }
        return std::shared_ptr<BaseGood>(made, PooledDelete{}, PooledAllocator<BaseGood>{});
    }

    Properties goodProperties_;
};

// (good, count): a good with a count of its kind and id.
struct GoodsCountInfo {
    GoodsCountInfo() = default;
    GoodsCountInfo(std::shared_ptr<BaseGood> g, int32_t c) : good(std::move(g)), count(c) {}
    std::shared_ptr<BaseGood> good;
    int32_t count = 0;
};

// The goods factory: a new good of a kind from its data row, or the load
// form whose saved row overrides the data row. An unknown kind logs
// "invaild Good Type!" and gives an empty pointer.
std::shared_ptr<BaseGood> createGoodByType(int32_t type, int32_t id);
std::shared_ptr<BaseGood> createGoodByType(int32_t type, int32_t id, const BaseGood::SavedRow& row);

// Pool blocks for `goods` new goods of the kinds a kill drops (sundries,
// equipment, soul scraps), made ahead with a level: a good picked up lives
// on in the bag, so a later drop finds no block a freed good gave back.
void reserveDroppedGoods(size_t goods);

}  // namespace tw

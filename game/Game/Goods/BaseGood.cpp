/*
 * Holds what the kinds of goods have in common: a table of numbered properties, their saving and
 * loading, the storage operations and the factory that makes a good from its type. Property values
 * are kept in an encoded form, so reads and changes go through GoodsBias. A new good is dispatched
 * by type to its class's create(), and a saved one takes the same path with its row added.
 * reserveDroppedGoods() prepares the memory pools ahead of the drops.
 */
#include "game/Game/Goods/BaseGood.h"

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Goods/SoulScrap.h"
#include "game/Game/Goods/SundryGood.h"

namespace tw {

namespace {

// Saved entry keys from here on are not properties (equipment lists).
constexpr uint32_t kFirstListKey = 0x1000000;

}  // namespace

BaseGood::~BaseGood() = default;

std::vector<BaseGood::GoodOperationType> BaseGood::getOperationTypes(GoodOperationGUIType screen) {
    switch (screen) {
        case eLimitedStorageGUI:
            // Only the value 1 counts as stored; a good without the property is treated as 0 and
            // offered for storing.
            return {getPropertyOr(kInLimitedStorage, 0) == 1 ? eTakeOut : eStore};
        case eUnlimitedStorageGUI:
            if (getPropertyOr(kInUnlimitedStorage, 0) != 0) return {eTakeOut};
            return {};
        default:
            return {};
    }
}

BaseGood::OperationFunction BaseGood::getOperationFunction(GoodOperationGUIType screen,
                                                           GoodOperationType operation) {
    // The returned function holds a plain pointer to this good, so the good must outlive it. A
    // pair of screen and operation that is not listed gives an empty function, which callers must
    // test before calling.
    BaseGood* self = this;
    if (screen == eLimitedStorageGUI && operation == eStore) return [self] { return self->store(); };
    if (screen == eLimitedStorageGUI && operation == eTakeOut) return [self] { return self->takeOut(); };
    if (screen == eUnlimitedStorageGUI && operation == eTakeOut) return [self] { return self->takeOutOfUnlimited(); };
    return {};
}

void BaseGood::save(KVStorage2D& table, unsigned row) const {
    // The row gets one column per property, with the key as column number and the decoded value as
    // text.
    for (const auto& [key, value] : goodProperties_)
        table.set(row, static_cast<unsigned>(key), KVStorage2D::toString(GoodsBias::get(value)));
}

void BaseGood::initProperties(int32_t type, int32_t id) {
    setProperty(kType, type);
    setProperty(kId, id);
    setProperty(kNew, 1);
    setProperty(kInLimitedStorage, 0);
    setProperty(kInUnlimitedStorage, 0);
}

// Type and id are ignored here; the properties come from the row alone.
void BaseGood::loadProperties(int32_t, int32_t, const SavedRow& row) {
    for (const auto& [keyText, valueText] : row) {
        int32_t key = 0;
        int32_t value = 0;
        // A pair that does not decode is skipped and the rest of the row still loads.
        if (!IntCode::decode(keyText, key) || !IntCode::decode(valueText, value)) continue;
        // The unsigned comparison also drops negative keys: -1 becomes 0xffffffff, which is above
        // the limit.
        if (static_cast<uint32_t>(key) < kFirstListKey) setProperty(key, value);
    }
}

int32_t BaseGood::getProperty(int32_t index) const {
    // The property must exist; where it may be missing, getPropertyOr() is the one to use.
    TW_CHECK(goodProperties_.find(index) != goodProperties_.end());
    return GoodsBias::get(goodProperties_.find(index)->second);
}

void BaseGood::changeProperty(int32_t index, int32_t delta) {
    TW_CHECK(goodProperties_.find(index) != goodProperties_.end());
    PropertyValue& value = goodProperties_.find(index)->second;
    // The value is decoded, changed and encoded again, since adding to the stored form would
    // bypass the encoding. No limits are applied to the sum.
    GoodsBias::set(value, GoodsBias::get(value) + delta);
}

int32_t BaseGood::getPropertyOr(int32_t index, int32_t fallback) const {
    auto it = goodProperties_.find(index);
    return it == goodProperties_.end() ? fallback : GoodsBias::get(it->second);
}

// At least 1, so getNeedCellCount() never divides by zero.
int32_t BaseGood::getEffectiveStackLimit() const { return std::max(1, getProperty(kStackLimit)); }

int32_t BaseGood::getNeedCellCount() const {
    const int32_t count = getProperty(kCount);
    if (count <= 0) return 0;
    const int32_t limit = getEffectiveStackLimit();
    // Rounds up: 25 goods with a limit of 10 need 2 full cells and 1 for the remaining 5, so 3,
    // while 20 need exactly 2.
    return count / limit + (count % limit != 0 ? 1 : 0);
}

bool BaseGood::isSameGood(const BaseGood& other) const {
    // Count, quality and other properties play no part, and both goods must have a type and an id.
    return getProperty(kType) == other.getProperty(kType) && getProperty(kId) == other.getProperty(kId);
}

// Colours are 0xRRGGBB; a missing or unlisted quality gives white.
int32_t BaseGood::getQualityColor() const {
    switch (getPropertyOr(kQuality, 0)) {
        case 1: return 0x0096ff;
        case 2: return 0xb272ea;
        case 3: return 0xf4a701;
        case 4: return 0xfcff00;
        case 5: return 0x0ed600;
        default: return 0xffffff;
    }
}

int32_t BaseGood::getQualityColorAlt(const std::shared_ptr<BaseGood>& good) {
    if (!good) return 0xffffff;
    const int32_t colour = good->getQualityColor();
    // Quality 5's green is swapped for the yellow of quality 4; other colours pass through.
    return colour == 0x0ed600 ? 0xfcff00 : colour;
}

void BaseGood::copyPropertiesFrom(const BaseGood& other) {
    // Copies the encoded values as they are. Properties the other good lacks keep their present
    // value.
    for (const auto& [key, value] : other.goodProperties_) goodProperties_[key].stored = value.stored;
}

// ---- the factory ----

namespace {

using Creator = std::function<std::shared_ptr<BaseGood>(int32_t, int32_t)>;
using LoadCreator = std::function<std::shared_ptr<BaseGood>(int32_t, int32_t, const BaseGood::SavedRow&)>;

// One table row, shared by the tables for new and for saved goods, which differ only in the
// function's signature.
template <typename F>
struct FactoryEntry {
    int32_t type;
    F create;
};

// Tried in this order; the first entry of the requested kind builds it.
const std::vector<FactoryEntry<Creator>>& creators() {
    static const std::vector<FactoryEntry<Creator>> table = {
        {BaseGood::eSundry, [](int32_t t, int32_t i) { return SundryGood::create(t, i); }},
        {BaseGood::eEquipment, [](int32_t t, int32_t i) { return Equipment::create(t, i); }},
        {BaseGood::eSoulFighter, [](int32_t t, int32_t i) { return SoulFighter::create(t, i); }},
        {BaseGood::eSoulScrap, [](int32_t t, int32_t i) { return SoulScrap::create(t, i); }},
    };
    return table;
}

const std::vector<FactoryEntry<LoadCreator>>& loadCreators() {
    using Row = BaseGood::SavedRow;
    // A kind must be listed here as well as in creators(), or it could be made but not loaded from
    // a save.
    static const std::vector<FactoryEntry<LoadCreator>> table = {
        {BaseGood::eSundry, [](int32_t t, int32_t i, const Row& r) { return SundryGood::create(t, i, r); }},
        {BaseGood::eEquipment, [](int32_t t, int32_t i, const Row& r) { return Equipment::create(t, i, r); }},
        {BaseGood::eSoulFighter, [](int32_t t, int32_t i, const Row& r) { return SoulFighter::create(t, i, r); }},
        {BaseGood::eSoulScrap, [](int32_t t, int32_t i, const Row& r) { return SoulScrap::create(t, i, r); }},
    };
    return table;
}

}  // namespace

void reserveDroppedGoods(size_t goods) {
    // Keys 1 to 69 hold every property a dropped kind sets.
    constexpr size_t kMostProperties = 70;
    // Up to four rare attributes a piece.
    for (size_t bytes : {sizeof(SundryGood), sizeof(Equipment), sizeof(SoulScrap), 4 * sizeof(int32_t)})
        BlockPool::reserve(bytes, goods);
    // The shared counts and the entries, of the sizes their types give them:
    // made and given back.
    {
        // The pointers are null, yet each shared_ptr still allocates its count block. The vector
        // keeps them together until the scope ends, so that many separate blocks are needed at
        // once; PooledDelete is then called with null.
        std::vector<std::shared_ptr<BaseGood>> counts;
        counts.reserve(goods);
        for (size_t k = 0; k < goods; ++k)
            counts.emplace_back(static_cast<Equipment*>(nullptr), PooledDelete{}, PooledAllocator<BaseGood>{});
    }
    BaseGood::Properties entries;
    // The running keys only keep the entries distinct, since a repeated key would add none: 10
    // goods make 700 entries, keys 0 to 699. They ascend, so the end is the right hint.
    for (size_t k = 0; k < goods * kMostProperties; ++k) entries.emplace_hint(entries.end(), int32_t(k), PropertyValue{});
}

std::shared_ptr<BaseGood> createGoodByType(int32_t type, int32_t id) {
    for (const auto& entry : creators())
        if (entry.type == type) return entry.create(type, id);
    // An unknown type is logged and gives null, so callers must test the result.
    engine::log("invaild Good Type!");
    return nullptr;
}

// Works like the overload above, but the saved row goes along to the kind's create().
std::shared_ptr<BaseGood> createGoodByType(int32_t type, int32_t id, const BaseGood::SavedRow& row) {
    for (const auto& entry : loadCreators())
        if (entry.type == type) return entry.create(type, id, row);
    engine::log("invaild Good Type!");
    return nullptr;
}

}  // namespace tw

// Equipment: creation, rolls, copies, saving and the fight value.

#include "game/Game/Goods/Equipment.h"

#include <algorithm>
#include <map>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/GoodsData.h"

namespace tw {

using namespace goodsdata;

namespace {

// Saved entry keys: the top byte says what an entry is.
constexpr uint32_t kQualityListTag = 1;
// The tags fill the top byte of a saved key, so plain property keys stay below 0x1000000 and read
// as tag 0. The second rare attribute is saved under 0x2000001.
constexpr uint32_t kRareListTag = 2;

}  // namespace

// Any code outside 1 to 4, including the 0 of an unset Presets, gives grade 3, just as code 1
// does.
Equipment::StrengthenQuality Equipment::gradeOfPresetCode(int32_t code) {
    switch (code) {
        case 1: return 3;
        case 2: return 2;
        case 3: return 1;
        case 4: return 0;
        default: return 3;
    }
}

std::shared_ptr<BaseGood> Equipment::create(int32_t type, int32_t id) {
    // makePooled hands back a BaseGood pointer, so this plain pointer keeps the concrete type for
    // the draw. The shared pointer owns the object.
    Equipment* piece = nullptr;
    std::shared_ptr<BaseGood> good = makePooled<Equipment>([&](void* at) { return piece = new (at) Equipment(type, id); });
    piece->drawRareAttributes(type, id);
    return good;
}

std::shared_ptr<BaseGood> Equipment::create(int32_t type, int32_t id, const SavedRow& row) {
    return makePooled<Equipment>([&](void* at) { return new (at) Equipment(type, id, row); });
}

Equipment::Equipment(int32_t type, int32_t id) {
    BaseGood::initProperties(type, id);
    Equipment::initProperties(type, id);
}

Equipment::Equipment(int32_t type, int32_t id, const SavedRow& row) {
    BaseGood::initProperties(type, id);
    // A saved piece is as it was saved: no story preset reaches it.
    initFromRow(type, id, Presets{});
    // Must come after the data row is applied: saved values overwrite the fresh rolls, and a key
    // absent from the save keeps its row value. The default presets also leave the grade list
    // empty, which matters because loading appends to it.
    Equipment::loadProperties(type, id, row);
}

Equipment::~Equipment() = default;

void Equipment::initProperties(int32_t type, int32_t id) { initFromRow(type, id, currentPresets()); }

void Equipment::initFromRow(int32_t type, int32_t id, const Presets& presets) {
    namespace column = tables::equipment;
    // Limit and count of 1 make each piece fill one cell of its own.
    setProperty(kStackLimit, 1);
    setProperty(kCount, 1);
    setProperty(kWorn, 0);
    setProperty(kPackage, intCell(type, id, column::kPackage));
    setProperty(kGlowSlot, intCell(type, id, column::kGlowSlot));
    setProperty(kPartSlot, intCell(type, id, column::kPartSlot));
    setProperty(kPartImage, intCell(type, id, column::kPartImage));
    setProperty(kSet, pairSecond(type, id, column::kSet));
    // Bounds lie in the row as low, high pairs in property order. For i = 3 the columns are
    // kFirstBound + 6 and + 7, the roll goes to property 16 (attack) and its copy to 25.
    for (int32_t i = 0; i < 9; ++i) {
        const int32_t low = intCell(type, id, column::kFirstBound + 2 * i);
        const int32_t high = intCell(type, id, column::kFirstBound + 2 * i + 1);
        setProperty(kHP + i, Tools::Random(low, high));
        setProperty(kRolledHP + i, getProperty(kHP + i));
    }
    setProperty(kQuality, intCell(type, id, column::kQuality));
    setProperty(kDetailType, intCell(type, id, column::kDetailType));
    setProperty(kHeroRole, intCell(type, id, column::kHeroRole));
    setProperty(kWearLevel, intCell(type, id, column::kWearLevel));
    setProperty(kPrice, intCell(type, id, column::kPrice));
    setProperty(kMaxStrengthenLevel, intCell(type, id, column::kMaxStrengthen));
    setProperty(kStrengthenRow, pairSecond(type, id, column::kStrengthenRow));
    setProperty(kStrengthenLevel, 0);

    setProperty(kGemSlots,
                presets.gemSlots >= 1 ? presets.gemSlots : Tools::Random(0, intCell(type, id, column::kGemSlots)));
    // All four keys are written, even for slots that are not open, because getInlayAttributes
    // reads each of them and an absent key is a fatal check.
    for (int32_t key = kGem1; key <= kGem4; ++key) setProperty(key, -1);
    if (presets.strengthenLevel >= 1) {
        const StrengthenQuality grade = gradeOfPresetCode(presets.gradeCode);
        setProperty(kStrengthenLevel, presets.strengthenLevel);
        // The list holds one grade per step, so its length must equal property 35. Level 3 with
        // code 2 gives 2, 2, 2, and the name ends in " +3".
        strengthenQualities_.assign(static_cast<size_t>(presets.strengthenLevel), grade);
    }
    // Comes last because it reads the attributes and gem keys set above.
    computeFightValue();
}

void Equipment::drawRareAttributes(int32_t type, int32_t id) {
    namespace column = tables::equipment;
    const GameDataManager& data = GameDataManager::instance();
    const int32_t rareCount = intCell(type, id, column::kRareCount);
    // A nonzero fixed column gives exactly rareCount; zero makes rareCount the upper bound of a
    // roll. A preset of 1 or more replaces either result.
    int32_t wanted = intCell(type, id, column::kRareCountFixed) == 0 ? Tools::Random(0, rareCount) : rareCount;
    const Presets presets = currentPresets();
    if (presets.rareCount >= 1) wanted = presets.rareCount;

    const int32_t listSize = data.getRowListSize(type, id);
    // listSize counts every entry listed with the row, not just rare candidates. Wanting more than
    // that draws nothing at all, rather than as many as there are.
    if (wanted > listSize) return;

    // Candidate row -> weight, in ascending row order; a row listed twice
    // keeps its last weight while the total counts both. In pool blocks, as
    // the list: every dropped piece draws.
    rareAttributes_.reserve(static_cast<size_t>(std::max(wanted, 0)));
    std::map<int32_t, int32_t, std::less<int32_t>, PooledAllocator<std::pair<const int32_t, int32_t>>> candidates;
    int64_t total = 0;
    for (int32_t i = 0; i < listSize; ++i) {
        if (data.getRowListItem0(type, id, i) != column::kRareCandidateEntry) continue;
        const int32_t row = data.getRowListItem1(type, id, i);
        const int32_t weight = intCell(tables::kRareAttribute, row, tables::rareattribute::kWeight);
        candidates[row] = weight;
        total += weight;
    }
    // Each round draws without replacement: the candidates lie end to end, each as wide as its
    // weight. With rows 4, 7 and 9 weighing 10, 30 and 60, r = 35 falls in 10 to 39 and picks row
    // 7, leaving a total of 70. Where a duplicate has raised the total above the map's sum, a
    // round can end with no pick.
    for (int32_t n = 0; n < wanted && !candidates.empty(); ++n) {
        const int32_t r = Tools::Random(0, static_cast<int32_t>(total - 1));
        int64_t running = 0;
        for (auto it = candidates.begin(); it != candidates.end(); ++it) {
            const int32_t weight = it->second;
            if (weight >= 1 && running <= r && r < running + weight) {
                rareAttributes_.push_back(it->first);
                total -= weight;
                // Erasing invalidates the iterator, so the row is stored first and the loop is
                // left at once.
                candidates.erase(it);
                break;
            }
            running += weight;
        }
    }
}

std::array<int32_t, 6> Equipment::getInlayAttributes() const {
    std::array<int32_t, 6> sums{};
    for (int32_t key = kGem1; key <= kGem4; ++key) {
        const int32_t gem = getProperty(key);
        // A negative id marks an empty slot and must not be used as a table row.
        if (gem < 0) continue;
        for (int32_t i = 0; i < 6; ++i) sums[i] += intCell(tables::kSundry, gem, tables::sundry::kGemFirstBonus + i);
    }
    return sums;
}

int32_t Equipment::computeFightValue() {
    const std::array<int32_t, 6> g = getInlayAttributes();
    auto p = [this](int32_t key) { return static_cast<float>(getProperty(key)); };
    auto f = [](int32_t v) { return static_cast<float>(v); };
    const float t16 = (p(kAttack) + f(g[1])) / 1.2f;
    const float t17 = (p(kDefence) + f(g[2])) * 0.5f;
    const float t18 = p(kPower) * 0.15f;
    const float t14 = p(kVitality) * 0.15f;
    const float t19 = (p(kHit) + f(g[3])) * 0.05f;
    const float t20 = (p(kDodge) + f(g[4])) * 0.05f;
    const float t21 = (p(kCritical) + f(g[5])) * 0.1f;
    const float t13 = (p(kHP) + f(g[0])) / 25.0f;
    // Float sums round at every step and the cast below drops the fraction, so reordering these
    // additions can change the stored value. Defence 101 and HP 250 with all else 0 give 50.5 + 10
    // = 60.5, stored as 60.
    float sum = t16 + t17;
    sum += t18;
    sum += t14;
    sum += t19;
    sum += t20;
    sum += t21;
    sum += t13;
    int32_t value = static_cast<int32_t>(sum);
    // Rare bonuses are added whole, after the fraction is gone.
    for (int32_t row : rareAttributes_)
        value = static_cast<int32_t>(value + intCell(tables::kRareAttribute, row, tables::rareattribute::kFightBonus));
    setProperty(kFightValue, value);
    return value;
}

void Equipment::save(KVStorage2D& table, unsigned row) const {
    BaseGood::save(table, row);
    for (size_t i = 0; i < strengthenQualities_.size(); ++i)
        table.set(row, (kQualityListTag << 24) | static_cast<unsigned>(i), KVStorage2D::toString(strengthenQualities_[i]));
    for (size_t i = 0; i < rareAttributes_.size(); ++i)
        table.set(row, (kRareListTag << 24) | static_cast<unsigned>(i), KVStorage2D::toString(rareAttributes_[i]));
}

void Equipment::loadProperties(int32_t, int32_t, const SavedRow& row) {
    // The map sorts its big-endian key texts bytewise, which is index order within a tag, so
    // appending restores both lists in their saved order.
    for (const auto& [keyText, valueText] : row) {
        int32_t key = 0;
        int32_t value = 0;
        // An entry that does not decode is skipped, and the piece keeps what it had for that key.
        if (!IntCode::decode(keyText, key) || !IntCode::decode(valueText, value)) continue;
        switch (static_cast<uint32_t>(key) >> 24) {
            case 0:
                setProperty(key, value);
                break;
            case kQualityListTag:
                strengthenQualities_.reserve(16);
                strengthenQualities_.push_back(value);
                break;
            case kRareListTag:
                rareAttributes_.reserve(4);
                rareAttributes_.push_back(value);
                break;
            default:
                break;
        }
    }
}

std::shared_ptr<BaseGood> Equipment::clone() const {
    // create rolls, draws and applies presets as for any new piece; the copies below replace all
    // of those results.
    std::shared_ptr<BaseGood> copy = create(getType(), getProperty(kId));
    auto& piece = static_cast<Equipment&>(*copy);
    // Brings the worn and storage flags along too, so they can be cleared only after this.
    piece.copyPropertiesFrom(*this);
    piece.strengthenQualities_ = strengthenQualities_;
    piece.rareAttributes_ = rareAttributes_;
    // A copy is a new piece: not worn, in no storage.
    piece.setProperty(kWorn, 0);
    piece.setProperty(kInLimitedStorage, 0);
    piece.setProperty(kInUnlimitedStorage, 0);
    return copy;
}

std::shared_ptr<BaseGood> Equipment::cloneFull() const {
    std::shared_ptr<BaseGood> copy = clone();
    auto& piece = static_cast<Equipment&>(*copy);
    // drawRareAttributes appends, so the copied list has to be emptied first. The rolled
    // attributes, gems and grades stay as cloned.
    piece.rareAttributes_.clear();
    piece.drawRareAttributes(getType(), getProperty(kId));
    return copy;
}

CompactFrameID Equipment::getIcon() const {
    const int32_t id = getProperty(kId);
    return CompactFrameID(0, pairFirst(getType(), id, tables::equipment::kIcon),
                          static_cast<unsigned>(pairSecond(getType(), id, tables::equipment::kIcon)));
}

std::string Equipment::getName() const {
    std::string name = textCell(getType(), getProperty(kId), tables::equipment::kName);
    // The number shown is the length of the grade list, not property 35, so a change to one needs
    // the same change to the other.
    if (!strengthenQualities_.empty()) name += " +" + Tools::toString(static_cast<int>(strengthenQualities_.size()));
    return name;
}

std::string Equipment::getDescription() const {
    return textCell(getType(), getProperty(kId), tables::equipment::kDescription);
}

}  // namespace tw

// Equipment growth: strengthening step by step with copper and materials,
// dismantling into materials, inlaying gems and refining rare attributes.
// Every refusal changes nothing; a step that changes the piece asks for a
// save.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Random.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/tools/Tools.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodsData.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"

namespace tw {

using namespace goodsdata;

namespace {

namespace step = tables::strengthenstep;

// The levels strengthening knows: the cells of a table-15 row.
int32_t strengthenLevels() { return GameDataManager::instance().getColumnCount(tables::kStrengthen); }

// A null good counts as none held, so a choice that may be unset can be passed in directly. The
// number is asked from the goods manager on each call and is out of date once goods are removed.
int32_t held(const std::shared_ptr<BaseGood>& good) {
    return good ? GoodsManager::instance().getGoodCountInfo(good).count : 0;
}

std::shared_ptr<BaseGood> sundry(int32_t id) { return createGoodByType(BaseGood::eSundry, id); }

// The difference is taken in 64 bits, because a large price against a negative amount would
// overflow 32, and is then capped so that it still fits the message argument.
int32_t missing(int64_t price, int64_t held) {
    return static_cast<int32_t>(std::min<int64_t>(price - held, std::numeric_limits<int32_t>::max()));
}

// One roll of 0 to 100 from a fraction below 1 (its float form may round up
// to 1; the largest float below 1 stands for it then).
int32_t gradeRoll() {
    float u = static_cast<float>(engine::RandomHelper::random01());
    // Without this clamp a value of 1 would give 101, one past the range. With it, 0.99999994 *
    // 101 stays just below 101 and truncates to 100.
    if (u >= 1.0f) u = std::nextafter(1.0f, 0.0f);
    return static_cast<int32_t>(u * 101.0f);
}

}  // namespace

// ---- strengthening ----

int32_t Equipment::strengthenStepRow(const char* operation) const {
    // The cell is picked by the current level, so a caller needs the row before it raises the
    // level. A level below 0 or past the last column goes to the fatal check, with the caller's
    // name passed along in operation. The second half of the cell's pair is a row of the step
    // table, which holds the costs, chances and bonuses.
    const int32_t level = getProperty(kStrengthenLevel);
    if (level < 0 || level >= strengthenLevels())
        fatalCheckFailed("willStrLv <= checkCanStrValue", __FILE__, __LINE__, operation);
    return pairSecond(tables::kStrengthen, getProperty(kStrengthenRow), level);
}

int32_t Equipment::levelSteps() const {
    const int32_t level = getProperty(kWearLevel);
    // Division truncates toward zero, so level 37 gives 7, but levels 0 to 4 would give 0 and
    // cancel the growth of costs and returned materials. They count as one step instead; level 9
    // also gives 1, level 10 gives 2.
    if (level >= -4 && level <= 4) return 1;
    return level / 5;
}

int32_t Equipment::getStrengthenCostMoney() {
    // A piece at its maximum has no next step. Testing this first means that no table cell is
    // looked up for that level.
    if (getProperty(kStrengthenLevel) >= getProperty(kMaxStrengthenLevel)) return 0;
    const int32_t row = strengthenStepRow("getStrengthenCostMoney");
    const int32_t base = intCell(tables::kStrengthenStep, row, step::kCopper);
    const float ratio = static_cast<float>(intCell(tables::kStrengthenStep, row, step::kCopperGrowth) + 100) / 100.0f;
    // The growth compounds once per level step and is added on top of the base. With base 200,
    // growth 10 and wear level 30 there are six steps: 200 * 1.1^6 is 354.3, cut to 354, and the
    // cost is 554.
    const double grown = static_cast<double>(static_cast<float>(base)) *
                         std::pow(static_cast<double>(ratio), static_cast<double>(levelSteps()));
    return static_cast<int32_t>(base + static_cast<int64_t>(grown));
}

// Collects what the screen shows for the next step, reading the same step row and cost as
// strengthen, so that the figures shown match those charged. At the maximum level just atMaximum
// is set and the other fields keep their defaults.
Equipment::StrengthenInfo Equipment::getStrengthenInfo() {
    StrengthenInfo info;
    if (getProperty(kStrengthenLevel) >= getProperty(kMaxStrengthenLevel)) {
        info.atMaximum = true;
        return info;
    }
    const int32_t row = strengthenStepRow("getStrengthenInfo");
    info.copper = getStrengthenCostMoney();
    for (int k = 0; k < 3; ++k) {
        info.need[k] = intCell(tables::kStrengthenStep, row, step::kStones + k);
        // A material the step does not need keeps a null entry, so users of the result must test
        // the pointer.
        if (info.need[k] < 1) continue;
        info.material[k] = sundry(kStrengthenMaterials[k]);
        info.held[k] = held(info.material[k]);
    }
    GoodsManager& goods = GoodsManager::instance();
    // Asking for the info also has a side effect: a chosen extra material that has run out is
    // dropped here, so the screen does not go on offering it.
    if (goods.getStrengthenUseGood() && held(goods.getStrengthenUseGood()) < 1) goods.setStrengthenUseGood(nullptr);
    return info;
}

// Works in two halves. The first tests level, materials and copper and can still refuse; the
// second pays, rolls the grade and changes the piece. A new refusal belongs before the first
// payment, or the player would lose goods for nothing.
int32_t Equipment::strengthen(const std::shared_ptr<BaseGood>& material) {
    if (getProperty(kStrengthenLevel) >= getProperty(kMaxStrengthenLevel)) return GameInfo::kMaxStrengthenLevel;
    GoodsGame& game = GoodsGame::get();
    GoodsManager& goods = GoodsManager::instance();
    const int32_t row = strengthenStepRow("strengthen");
    const int32_t cost = getStrengthenCostMoney();
    std::shared_ptr<BaseGood> materials[3];
    for (int k = 0; k < 3; ++k) {
        materials[k] = sundry(kStrengthenMaterials[k]);
        const int32_t need = intCell(tables::kStrengthenStep, row, step::kStones + k);
        const int32_t have = held(materials[k]);
        // The first material that falls short ends the attempt, and the message carries the
        // missing amount: need 8 with 5 held reports 3.
        if (need > have) {
            game.showMessage(GameInfo::kMaterialShort, need - have);
            return GameInfo::kMaterialShort;
        }
    }
    const int32_t copper = game.heroValue(GoodsGame::kCopper);
    if (cost > copper) {
        game.showMessage(GameInfo::kNotEnoughCopper, missing(cost, copper));
        return GameInfo::kNotEnoughCopper;
    }
    // An extra material none of which is held any more (the last one went
    // in an earlier step) is no longer chosen: the step goes on without it.
    std::shared_ptr<BaseGood> extra = material;
    if (extra && held(extra) < 1) {
        if (goods.getStrengthenUseGood() == extra) goods.setStrengthenUseGood(nullptr);
        extra.reset();
    }

    if (cost != 0) game.changeHeroValue(GoodsGame::kCopper, -cost);
    for (int k = 0; k < 3; ++k) {
        const int32_t need = intCell(tables::kStrengthenStep, row, step::kStones + k);
        if (need >= 1) goods.removeGood(materials[k], need, 1);
    }
    int32_t chance[3], bonus[4];
    for (int g = 0; g < 3; ++g) chance[g] = intCell(tables::kStrengthenStep, row, step::kChance0 + g);
    for (int g = 0; g < 4; ++g) bonus[g] = intCell(tables::kStrengthenStep, row, step::kBonus0 + g);
    int32_t extras[3] = {0, 0, 0};
    if (extra) {
        // The extra material's three values are read before one unit of it is removed. A property
        // it lacks adds 0 to that grade's chance.
        for (int g = 0; g < 3; ++g) extras[g] = extra->getPropertyOr(kSundryValue51 + g, 0);
        goods.removeGood(extra, 1, 1);
    }

    // Grades are tried from 0 upward, each with a fresh roll, and the first success ends the loop;
    // three misses leave grade 3. With chance 10 and an extra of 5, grade 0 needs a roll of 0 to
    // 14. The later chances therefore apply only after the earlier grades have missed.
    StrengthenQuality grade = 3;
    for (int g = 0; g < 3; ++g) {
        if (gradeRoll() < chance[g] + extras[g]) {
            grade = g;
            break;
        }
    }
    const int32_t preset = game.preset(GoodsGame::kGradeCode);
    // A preset from 1 to 4 replaces the rolled grade; other values leave the roll standing.
    // Payment has already happened, so a preset step costs the same.
    if (preset >= 1 && preset <= 4) grade = gradeOfPresetCode(preset);

    // The bonus counts in ten-thousandths of the rolled value: bonus 250 on a rolled attack of 400
    // gives 2.5 * 400 / 100 = 10. Because the rolled value and not the current one is the base,
    // steps do not compound. Slot 0 gains attack, slots 1 to 4 gain defence, and fractions are cut
    // off.
    const float p = static_cast<float>(bonus[grade]) / 100.0f;
    const int32_t slot = getProperty(kDetailType);
    if (slot >= 1 && slot <= 4)
        changeProperty(kDefence, static_cast<int32_t>(p * static_cast<float>(getProperty(kRolledHP + 4)) / 100.0f));
    else if (slot == 0)
        changeProperty(kAttack, static_cast<int32_t>(p * static_cast<float>(getProperty(kRolledHP + 3)) / 100.0f));

    // The grade list and the level grow together, one entry per step; the star row in getWiki
    // reads entry i as the grade of step i. Both change before the fight value is computed again.
    strengthenQualities_.push_back(grade);
    changeProperty(kStrengthenLevel, 1);
    computeFightValue();
    if (getProperty(kWorn) == 1) game.refreshHeroAfterEquip();
    game.requestSave();
    // The grade travels in the result code, as an offset of 0 to 3 from kStrengthenedGrade0.
    return GameInfo::kStrengthenedGrade0 + grade;
}

// ---- dismantling ----

bool Equipment::canResolve() const {
    // The same range test as in strengthenStepRow, but answered with false instead of a fatal
    // check, so it can be asked of a piece with any level.
    const int32_t level = getProperty(kStrengthenLevel);
    return level >= 0 && level < strengthenLevels();
}

Equipment::ResolveInfo Equipment::getResolveInfo() {
    ResolveInfo info;
    // A level without its cell gives nothing (resolve refuses such a piece).
    if (!canResolve()) return info;
    const int32_t row = pairSecond(tables::kStrengthen, getProperty(kStrengthenRow), getProperty(kStrengthenLevel));
    const int32_t e = levelSteps();
    for (int k = 0; k < 3; ++k) {
        // The returned count is a fixed part plus a part per level step. With 2 fixed, 1 per step
        // and wear level 40, e is 8 and 10 pieces come back. The factor 2 * k moves two columns on
        // for each material.
        const int32_t count = intCell(tables::kStrengthenStep, row, step::kBackStones + 2 * k) +
                              intCell(tables::kStrengthenStep, row, step::kBackStonesPerStep + 2 * k) * e;
        if (count < 1) continue;
        info.materials[k] = sundry(kStrengthenMaterials[k]);
        // The amount is stored in the good itself, which is how resolve hands it on to the
        // package.
        info.materials[k]->setProperty(kCount, count);
    }
    return info;
}

int32_t Equipment::resolve() {
    GoodsGame& game = GoodsGame::get();
    // The materials are worked out while the piece is still intact, before anything is removed.
    const ResolveInfo info = getResolveInfo();
    const int32_t copper = game.heroValue(GoodsGame::kCopper);
    if (copper < info.fee) {
        game.showMessage(GameInfo::kNotEnoughCopper, missing(info.fee, copper));
        return GameInfo::kNotEnoughCopper;
    }
    // A worn piece stays on the hero; a piece its package does not hold (a
    // stale selection) is not the player's to dismantle.
    if (!canResolve() || getProperty(kWorn) == 1) return GameInfo::kNothingDone;
    GoodsManager& goods = GoodsManager::instance();
    // The piece goes first, and a failed removal ends the call before any material is given, so
    // nothing can be gained for a piece that stays. After this point only locals are read, not the
    // piece itself.
    if (goods.removeGood(shared_from_this()) != 0) return GameInfo::kNothingDone;
    for (const std::shared_ptr<BaseGood>& material : info.materials)
        if (material) goods.addGoodToPackage(material, true);
    game.requestSave();
    return 0;
}

// ---- inlaying ----

Equipment::InlayInfo Equipment::getInlayInfo() {
    InlayInfo info;
    const int32_t open = getProperty(kGemSlots);
    // A slot count outside 0 to 4 returns the defaults, which also keeps the loops below inside
    // the four entries.
    if (open < 0 || open > 4) return info;
    GoodsManager& goods = GoodsManager::instance();
    for (int32_t i = open; i < 4; ++i) info.state[i] = kSlotLocked;
    bool anyEmpty = false;
    for (int32_t i = 0; i < open; ++i) {
        const int32_t gem = getProperty(kGem1 + i);
        if (gem < 0) {
            info.state[i] = kSlotEmpty;
            // Clearing the remembered good makes a gem inlaid here later get a new one instead of
            // an older leftover.
            goods.setMountSlotGood(i, nullptr);
            anyEmpty = true;
            continue;
        }
        info.state[i] = kSlotFilled;
        // The same gem goods while the screen stays on this piece.
        info.gem[i] = goods.getMountSlotGood(i);
        if (!info.gem[i]) {
            info.gem[i] = sundry(gem);
            goods.setMountSlotGood(i, info.gem[i]);
        }
    }
    // The price is filled in only when a gem is chosen and a slot is free to take it.
    if (anyEmpty && goods.getMountUseGood()) info.copper = goods.getMountUseGood()->getPropertyOr(kInlayPrice, 0);
    return info;
}

int32_t Equipment::inlay() {
    GoodsGame& game = GoodsGame::get();
    GoodsManager& goods = GoodsManager::instance();
    const std::shared_ptr<BaseGood> gem = goods.getMountUseGood();
    if (!gem) return GameInfo::kNoGemChosen;
    // The chosen gem may be gone since (sold, or the last one inlaid).
    if (held(gem) < 1) {
        goods.setMountUseGood(nullptr);
        return GameInfo::kNoGemChosen;
    }
    const int32_t copper = game.heroValue(GoodsGame::kCopper);
    const int32_t price = gem->getPropertyOr(kInlayPrice, 0);
    if (price > copper) {
        game.showMessage(GameInfo::kNotEnoughCopper, missing(price, copper));
        return GameInfo::kNotEnoughCopper;
    }
    const int32_t open = std::min(getProperty(kGemSlots), 4);
    int32_t slot = -1;
    // The lowest empty slot is taken. The cap at 4 keeps the key within the four gem properties.
    for (int32_t i = 0; i < open && slot < 0; ++i)
        if (getProperty(kGem1 + i) < 0) slot = i;
    if (slot < 0) {
        game.showMessage(GameInfo::kNoGemSlot, 0);
        return GameInfo::kNoGemSlot;
    }
    // The gem is removed before the copper is charged, so a failed removal costs nothing.
    if (goods.removeGood(gem, 1, 1) != 0) return GameInfo::kNoGemChosen;
    if (price > 0) game.changeHeroValue(GoodsGame::kCopper, -price);
    // The slot keeps just the gem's id, which the information texts use as a row of the sundry
    // table; a negative value means empty.
    setProperty(kGem1 + slot, gem->getProperty(kId));
    goods.setMountUseGood(nullptr);
    computeFightValue();
    if (getProperty(kWorn) == 1) game.refreshHeroAfterEquip();
    game.requestSave();
    return 0;
}

// ---- refining ----

std::vector<Equipment::RefineCandidate> Equipment::getRefineCandidates() const {
    namespace column = tables::equipment;
    const GameDataManager& data = GameDataManager::instance();
    const int32_t id = getProperty(kId);
    std::vector<RefineCandidate> candidates;
    candidates.reserve(50);
    for (int32_t i = 0; i < data.getRowListSize(tables::kEquipment, id); ++i) {
        // A piece's row list mixes entry kinds, told apart by the first item; for a rare candidate
        // the second item is the attribute's row.
        if (data.getRowListItem0(tables::kEquipment, id, i) != column::kRareCandidateEntry) continue;
        const int32_t row = data.getRowListItem1(tables::kEquipment, id, i);
        // Attributes already on the piece are left out, including the one about to be replaced. A
        // refine therefore yields a different attribute and creates no duplicate.
        if (std::find(rareAttributes_.begin(), rareAttributes_.end(), row) != rareAttributes_.end()) continue;
        candidates.push_back({row, intCell(tables::kRareAttribute, row, tables::rareattribute::kWeight)});
    }
    return candidates;
}

namespace {

// The refine material the hero holds: good 9 itself, the good a refine
// takes.
int32_t refineMaterialHeld() { return held(sundry(Equipment::kRefineMaterial)); }

}  // namespace

Equipment::RefineInfo Equipment::getRefineInfo() {
    namespace rare = tables::rareattribute;
    RefineInfo info;
    // The result has room for four attributes, so further ones are not listed.
    for (size_t i = 0; i < rareAttributes_.size() && i < 4; ++i) {
        info.names[i] = textCell(tables::kRareAttribute, rareAttributes_[i], rare::kName);
        info.price[i] = intCell(tables::kRareAttribute, rareAttributes_[i], rare::kRefinePrice);
    }
    for (const RefineCandidate& c : getRefineCandidates())
        info.candidates.push_back(textCell(tables::kRareAttribute, c.row, rare::kName));
    info.material = sundry(kRefineMaterial);
    info.held = held(info.material);
    info.need = intCell(tables::kEquipment, getProperty(kId), tables::equipment::kRefineStones);
    return info;
}

int32_t Equipment::Refine() {
    GoodsGame& game = GoodsGame::get();
    GoodsManager& goods = GoodsManager::instance();
    const int32_t index = goods.getWillInlayIndex();
    // The chosen index may be unset or belong to a piece with more attributes, so it is checked
    // against this list before use.
    if (index < 0 || static_cast<size_t>(index) >= rareAttributes_.size()) return GameInfo::kNothingChosen;
    const int32_t need = intCell(tables::kEquipment, getProperty(kId), tables::equipment::kRefineStones);
    if (refineMaterialHeld() < need) {
        game.showMessage(GameInfo::kRefineMaterialShort, 0);
        return GameInfo::kRefineMaterialShort;
    }
    // The draw is known before anything is paid for it.
    const std::vector<RefineCandidate> candidates = getRefineCandidates();
    int64_t total = 0;
    for (const RefineCandidate& c : candidates) total += std::max(c.weight, 0);
    // No candidates, or none with a positive weight, leaves nothing to draw. The upper limit is
    // there because the draw below works in 32 bits.
    if (total < 1 || total > std::numeric_limits<int32_t>::max()) {
        game.showConfigMessage(kNothingToRefineText, {});
        return GameInfo::kNothingDone;
    }
    // The price belongs to the attribute being replaced, not to the one drawn.
    const int32_t price =
        intCell(tables::kRareAttribute, rareAttributes_[static_cast<size_t>(index)], tables::rareattribute::kRefinePrice);
    const int32_t copper = game.heroValue(GoodsGame::kCopper);
    if (price > copper) {
        game.showMessage(GameInfo::kNotEnoughCopper, missing(price, copper));
        return GameInfo::kNotEnoughCopper;
    }
    const int32_t r = Tools::Random(0, static_cast<int32_t>(total - 1));
    int32_t drawn = -1;
    int64_t running = 0;
    for (const RefineCandidate& c : candidates) {
        const int32_t weight = std::max(c.weight, 0);
        // Each candidate owns a stretch of numbers as long as its weight. With weights 10, 0 and
        // 30 and r = 25, the first covers 0 to 9, the second nothing, and the third 10 to 39, so
        // the third is drawn. A weight of 0 or less can never match.
        if (running <= r && r < running + weight) {
            drawn = c.row;
            break;
        }
        running += weight;
    }
    if (drawn < 0) return GameInfo::kNothingDone;
    if (price > 0) game.changeHeroValue(GoodsGame::kCopper, -price);
    if (need >= 1) goods.removeGood(sundry(kRefineMaterial), need, 1);
    // The new attribute takes the old one's place, so the number and order of attributes stay as
    // they were.
    rareAttributes_[static_cast<size_t>(index)] = drawn;
    computeFightValue();
    game.requestSave();
    return 0;
}

}  // namespace tw

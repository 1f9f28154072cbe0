// A fighter's properties from the data tables: the hero's from role, level
// and equipment with its fight value, a monster's from its row, an NPC's.

#include <array>
#include <memory>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/SceneObject/FighterData.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"

namespace tw {

namespace {

constexpr int32_t kNpcHp = 300000;

// The previous level's threshold as the curve was first written: double
// terms, the linear one a 32-bit product, truncated.
int32_t previousThreshold(int32_t role, int32_t level) {
    using fighterdata::intCell;
    // Level 1 and below have no previous level and give 0. For level 3, x is 2 and the curve is
    // 16, 8, 4 and 2 times columns 22 to 25, plus column 26.
    const int32_t x = level - 1;
    if (x < 1) return 0;
    const double dx = x;
    auto c = [&](int32_t column) { return static_cast<double>(intCell(tables::kRole, role, column)); };
    // Multiplied as unsigned because a signed overflow would be undefined; a product too large for
    // 32 bits wraps instead.
    const int32_t linear = static_cast<int32_t>(static_cast<uint32_t>(intCell(tables::kRole, role, 25)) *
                                                static_cast<uint32_t>(x));
    const double v = (c(22) * dx * dx * dx * dx + c(23) * dx * dx * dx) + c(24) * dx * dx + double(linear) + c(26);
    return static_cast<int32_t>(v);
}

}  // namespace

// Rebuilds the properties from the tables on each call. For the hero the order matters: level
// values first, then worn goods, then set bonuses, and only then the special values, because goods
// and sets both add abilities that getSpecialValue reads. The fight value F grows alongside and is
// stored last. Monsters and NPCs take their numbers straight from a row or a constant.
void SceneObject::refreshHeroProperty(bool restoreHpMp, bool fillHp, bool showFightChange) {
    using fighterdata::intCell;
    using fighterdata::pairCell;
    ObjectWorld& world = ObjectWorld::get();
    if (isHero()) {
        const int32_t L = world.getHeroInfo(heroinfo::kLevel);
        const int32_t R = world.getHeroInfo(heroinfo::kRole);
        auto col = [R](int32_t c) { return intCell(tables::kRole, R, c); };

        // Read before the new value overwrites it below; the shown change is the difference of the
        // two.
        const int32_t oldFight = world.getHeroInfo(heroinfo::kFightValue);
        world.clearEquipLookInfo();
        dataRow_ = R;
        // The loop below sets a colour only for goods whose colour is not 0xFFFFFF, so the colour
        // of a good taken off would stay without this.
        if (aniPlayer_) aniPlayer_->clearPartEffectColors();

        // Each value is a base column plus a growth column times the level: a base of 100 and a
        // growth of 20 give 200 at level 5.
        int32_t hpBase = col(2) + col(3) * L;
        int32_t mpBase = col(6) + col(7) * L;
        int32_t attack = col(29) + col(30) * L;
        int32_t defence = col(31) + col(32) * L;
        int32_t hit = col(8) + col(9) * L;
        int32_t critical = col(12) + col(13) * L;
        int32_t dodge = col(10) + col(11) * L;
        int32_t power = col(0) + col(1) * L;
        int32_t vitality = col(4) + col(5) * L;
        const int32_t moveSpeed = col(28);

        const int32_t threshold = world.getLevelCurveValue(L);
        const int32_t previous = previousThreshold(R, L);

        // Emptied before goods and sets add their abilities again, otherwise each refresh would
        // stack them once more.
        specialDatas_.clear();

        // Single precision, in this order: the fight value the player has
        // always been shown.
        float F = float(defence) * 0.5f + float(attack) / 1.2f;
        F += float(power) * 0.15f;
        F += float(vitality) * 0.15f;
        // Hit, dodge and critical count only by their distance from a reference column of the
        // role, and lower F when they are below it.
        F += float(hit - col(33)) * 0.05f;
        F += float(dodge - col(34)) * 0.05f;
        F += float(critical - col(35)) * 0.1f;
        F += float(hpBase) / 25.0f;

        std::array<std::pair<int32_t, int32_t>, 10> sets;
        // Pairs of set id and worn pieces. Only the first setsUsed entries are valid; the search
        // below stops there and never reaches the -1 fillers.
        sets.fill({-1, 1});
        size_t setsUsed = 0;
        // The worn list's room is kept from one refresh to the next (a
        // level-up in a fight refreshes the hero); taken out while in use,
        // and emptied after, so that it holds no good past the refresh.
        static std::vector<std::pair<int32_t, std::shared_ptr<BaseGood>>> keptRoom;
        std::vector<std::pair<int32_t, std::shared_ptr<BaseGood>>> worn;
        worn.swap(keptRoom);
        world.getHeroEquipments(worn);
        for (const auto& [slot, good] : worn) {
            if (!good) continue;
            const int32_t kind = good->getType();
            if (kind == BaseGood::eEquipment) {
                // The type check above is what permits the static cast; a kind added to this
                // branch must really be an Equipment.
                const auto* equipment = static_cast<const Equipment*>(good.get());
                const int32_t set = good->getProperty(BaseGood::kSet);
                if (set >= 0) {
                    size_t i = 0;
                    while (i < setsUsed && sets[i].first != set) ++i;
                    if (i < setsUsed) ++sets[i].second;
                    else if (setsUsed < sets.size()) sets[setsUsed++] = {set, 1};
                }
                const int32_t partSlot = good->getProperty(BaseGood::kPartSlot);
                const int32_t partImage = good->getProperty(BaseGood::kPartImage);
                const int32_t detail = good->getProperty(BaseGood::kDetailType);
                const int32_t glowSlot = good->getProperty(BaseGood::kGlowSlot);
                setAniPartImage(partSlot, partImage);
                world.setEquipLookInfo(detail, partSlot, partImage);
                for (int32_t row : equipment->getRareAttributes()) addSpecialData(row);
                // The gem values come in the order HP, attack, defence, hit, dodge, critical. The
                // sums below do not follow that order: critical takes index 5 and dodge index 4.
                const std::array<int32_t, 6> gems = equipment->getInlayAttributes();
                const int32_t colour = BaseGood::getQualityColorAlt(good);
                if (colour != 0xFFFFFF) {
                    if (aniPlayer_) aniPlayer_->setPartEffectColor(glowSlot, colour);
                    world.setEquipColorInfo(detail, glowSlot, colour);
                }
                vitality += good->getProperty(BaseGood::kVitality);
                power += good->getProperty(BaseGood::kPower);
                mpBase += good->getProperty(BaseGood::kMP);
                attack += good->getProperty(BaseGood::kAttack) + gems[1];
                defence += good->getProperty(BaseGood::kDefence) + gems[2];
                hpBase += good->getProperty(BaseGood::kHP) + gems[0];
                hit += good->getProperty(BaseGood::kHit) + gems[3];
                critical += good->getProperty(BaseGood::kCritical) + gems[5];
                dodge += good->getProperty(BaseGood::kDodge) + gems[4];
                const auto& grades = equipment->getStrengthenQualities();
                // The strengthening grades become one effect value for the glow slot. Without
                // grades the value is set to 0, which also replaces what an earlier good left in
                // that slot.
                if (grades.empty()) {
                    if (aniPlayer_) aniPlayer_->setPartEffectValue(glowSlot, 0);
                } else {
                    float sum = 0;
                    for (int32_t grade : grades) {
                        // Only grades 0 and 1 add to the sum; other grades count nothing, so a
                        // good with none of these two ends at 0 as well.
                        if (grade == 0) sum += 10.333333f;
                        else if (grade == 1) sum += 5.1666665f;
                    }
                    if (sum <= 0) {
                        if (aniPlayer_) aniPlayer_->setPartEffectValue(glowSlot, static_cast<int32_t>(sum));
                    } else {
                        // A positive sum is raised by 100 and cut to a whole number: one grade 0
                        // and one grade 1 make about 15.5, which gives 115. Only such values are
                        // also reported to the world.
                        const int32_t v = static_cast<int32_t>(sum + 100);
                        if (aniPlayer_) aniPlayer_->setPartEffectValue(glowSlot, v);
                        world.setEquipEffectInfo(detail, glowSlot, v);
                    }
                }
                F += float(good->getProperty(BaseGood::kFightValue));
            } else if (kind == BaseGood::eSoulFighter) {
                hpBase += good->getProperty(BaseGood::kHP);
                vitality += good->getProperty(BaseGood::kVitality);
                power += good->getProperty(BaseGood::kPower);
                attack += good->getProperty(BaseGood::kAttack);
                defence += good->getProperty(BaseGood::kDefence);
                hit += good->getProperty(BaseGood::kHit);
                critical += good->getProperty(BaseGood::kCritical);
                dodge += good->getProperty(BaseGood::kDodge);
                F += float(good->getProperty(BaseGood::kFightValue));
            }
        }
        worn.clear();
        worn.swap(keptRoom);

        const GameDataManager& data = GameDataManager::instance();
        for (size_t i = 0; i < setsUsed; ++i) {
            const auto [set, count] = sets[i];
            // Groups add up, and group n needs n + 1 pieces: two pieces give group 1, three give
            // groups 1 and 2, four or more give all three. A single piece gives nothing.
            for (int32_t group = 1; group <= 3 && count >= group + 1; ++group) {
                const int32_t g = pairCell(tables::kEquipmentSet, set, group)[1];
                const int32_t n = data.getRowListSize(tables::kSetBonus, g);
                for (int32_t k = 0; k < n; ++k) {
                    const int32_t id = data.getRowListItem1(tables::kSetBonus, g, k);
                    addSpecialData(id);
                    // A set ability adds ten times its column 14 to the fight value, unlike the
                    // goods' rare attributes, which add nothing separately in the loop above.
                    F += float(10 * intCell(tables::kRareAttribute, id, 14));
                }
            }
        }

        // Vitality scales the whole HP sum, by one part in 2500 per point: 1000 HP with 1250
        // vitality gives 1000 * 1.5 = 1500. The fraction is cut off.
        const int32_t maxHp = static_cast<int32_t>(
            float(hpBase + getSpecialValue(1)) * (float(vitality + getSpecialValue(9)) / 2500.0f + 1.0f));
        const int32_t maxMp = mpBase + getSpecialValue(2);

        if (restoreHpMp) {
            // Game mode 0 carries HP and mana over from the hero info, except on a fresh dungeon
            // entry; the other cases start full.
            if (world.getGameMode() == 0 && !world.isFreshDungeonEntry()) {
                setObjPropertyValue(kHP, world.getHeroInfo(heroinfo::kHP));
                setObjPropertyValue(kMP, world.getHeroInfo(heroinfo::kMP));
            } else {
                setObjPropertyValue(kHP, maxHp);
                setObjPropertyValue(kMP, maxMp);
            }
        }
        if (fillHp) setObjPropertyValue(kHP, maxHp);
        else setObjPropertyValue(kCarried, std::max(0, world.getHeroInfo(heroinfo::kCarriedProperty15)));
        const bool sceneFlag = world.isSceneFlagSet();
        // The last write of HP wins: without the scene flag the hero is full whatever was restored
        // above, so a carried HP lasts only with the flag set and fillHp false.
        if (!sceneFlag) setObjPropertyValue(kHP, maxHp);

        setObjPropertyValue(kExperience, world.getHeroInfo(heroinfo::kExperience));
        setObjPropertyValue(kExperienceThreshold, threshold);
        setObjPropertyValue(kPreviousThreshold, previous);
        setObjPropertyValue(kMaxHP, maxHp);
        // The maxima go to the hero info as well as to the fighter; both copies must be written
        // together to stay equal.
        world.setHeroInfo(heroinfo::kMaxHP, maxHp);
        setObjPropertyValue(kMaxMP, maxMp);
        world.setHeroInfo(heroinfo::kMaxMP, maxMp);
        setObjPropertyValue(kAttack, attack + getSpecialValue(3));
        setObjPropertyValue(kDefence, defence + getSpecialValue(4));
        setObjPropertyValue(kHit, hit + getSpecialValue(5));
        setObjPropertyValue(kCritical, critical + getSpecialValue(7));
        setObjPropertyValue(kDodge, dodge + getSpecialValue(6));
        setObjPropertyValue(kLevel, L);
        setObjPropertyValue(kPower, power + getSpecialValue(8));
        setObjPropertyValue(kVitality, vitality + getSpecialValue(9));
        setObjPropertyValue(kMoveSpeed, moveSpeed);

        const int32_t fight = static_cast<int32_t>(F);
        world.setHeroInfo(heroinfo::kFightValue, fight);
        if (sceneFlag && showFightChange) world.showFightChangeNumber(fight - oldFight);
    } else if (isEnemy()) {
        // Here dataRow_ is an input and must already name the monster's row, while the hero branch
        // sets it from the role.
        const int32_t row = dataRow_;
        auto col = [row](int32_t c) { return intCell(tables::kMonster, row, c); };
        setObjPropertyValue(kCopperPerHit, col(27));
        const int32_t shownChance = col(28);
        // A chance of 0 means shown, just like 100; only the values between are rolled.
        if (shownChance == 0 || shownChance == 100) {
            setObjPropertyValue(kShown, 1);
        } else {
            // The roll gives 0 to 100, so a chance of 30 shows the monster on 0 to 29, that is 30
            // results of 101.
            const int32_t r = static_cast<int32_t>(Tools::randomFraction() * 101);
            setObjPropertyValue(kShown, r < shownChance ? 1 : 0);
        }
        setObjPropertyValue(kHP, col(12));
        setObjPropertyValue(kMaxHP, col(12));
        setObjPropertyValue(kAttack, col(13));
        setObjPropertyValue(kDefence, col(14));
        setObjPropertyValue(kHit, col(15));
        setObjPropertyValue(kCritical, col(17));
        setObjPropertyValue(kDodge, col(16));
        setObjPropertyValue(kLevel, col(2));
        setObjPropertyValue(kPower, 0);
        setObjPropertyValue(kVitality, 0);
        setObjPropertyValue(kGoodsDropChance, col(18));
        setObjPropertyValue(kCopperDropChance, col(20));
        setObjPropertyValue(kGoodsDropRow, pairCell(tables::kMonster, row, tables::monster::kDropRow)[1]);
        setObjPropertyValue(kCopperAmount, col(21));
        setObjPropertyValue(kKnockBackImmunity, col(23));
        setObjPropertyValue(kExperienceReward, col(22));
        setObjPropertyValue(kSoulReward, col(24));
        setObjPropertyValue(kMoveSpeed, 8);
        setObjPropertyValue(kBossBarLayers, col(26));
        const GameDataManager& data = GameDataManager::instance();
        const int32_t n = data.getRowListSize(tables::kMonster, row);
        // The row's list mixes entries of several kinds: the first item tells the kind, and for
        // the matching kind the second is the ability row to add.
        for (int32_t k = 0; k < n; ++k)
            if (data.getRowListItem0(tables::kMonster, row, k) == tables::equipment::kRareCandidateEntry)
                addSpecialData(data.getRowListItem1(tables::kMonster, row, k));
    } else {
        setObjPropertyValue(kHP, kNpcHp);
        setObjPropertyValue(kMaxHP, kNpcHp);
    }
    // Runs for every kind of fighter and stays last, after the abilities and the HP and mana
    // values are in place.
    for (ObjectSpecialEffectType t : {special::kRegeneration, special::kManaRegeneration,
                                      special::kEndlessRegeneration, special::kEndlessManaRegeneration})
        trySpecialEffect(this, t, 0);
}

}  // namespace tw

// The hero values and money, the worn equipment and the hero and soul
// fighter of the running scene.

#include <algorithm>
#include <limits>

#include "game/Base/tools/ValueBias.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodsGame.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/SoulObject.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw {

namespace {

// Properties of the hero object carried between scenes.
constexpr int32_t kHeroHPProperty = 0;
constexpr int32_t kHeroMPProperty = 2;
// Carried on only while a level run continues; storeHeroStateOnLeave sets the stored value to 0 in
// the hub, on the world map and after an ended level.
constexpr int32_t kHeroCarriedProperty = 15;

// The game manager keeps only companions as its soul object.
SoulObject* soulObject(GameObject* object) {
    // The category test is what makes the static cast valid. Null and objects of another category
    // give null, so callers need just one test.
    return object && object->objCategory() == GameObject::kCategorySoulFighter ? static_cast<SoulObject*>(object)
                                                                                : nullptr;
}

// Adding as unsigned avoids the undefined behaviour of signed overflow: 2147483647 plus 1 wraps to
// -2147483648.
int32_t wrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

}  // namespace

// ---- the hero's state ----

GameManager::HeroState::HeroState(int32_t bias) : valueBias_(bias) {}

GameManager::HeroState::~HeroState() = default;

// Takes the bias off again before returning. A key that was never set gives -1, which differs from
// a stored 0.
int32_t GameManager::HeroState::value(HeroInfo key) const {
    auto found = heroInfo_.find(key);
    return found == heroInfo_.end() ? -1 : ValueBias::remove(found->second, valueBias_);
}

// Returns the number as it is held, bias included, so it must not be used as an amount. A missing
// key gives 0 here and not -1.
int32_t GameManager::HeroState::storedValue(HeroInfo key) const {
    auto found = heroInfo_.find(key);
    return found == heroInfo_.end() ? 0 : found->second;
}

// Values are held with the bias applied. The same bias must be in force when they are read, so it
// cannot change without rewriting every stored value.
void GameManager::HeroState::setValue(HeroInfo key, int32_t value) {
    heroInfo_[key] = ValueBias::apply(value, valueBias_);
}

// An empty slot gives null.
std::shared_ptr<BaseGood> GameManager::HeroState::wornGood(HeroEquipInfo slot) const {
    auto found = heroEquip_.find(slot);
    return found == heroEquip_.end() ? nullptr : found->second;
}

// ---- hero values and money ----

void GameManager::changeHeroInfo(HeroInfo key, int32_t delta, bool notify) {
    setHeroInfo(key, wrapAdd(getHeroInfo(key), delta));
    // Only copper and ingots trigger the sound and the save, and only for a change other than
    // zero. A loss counts as well as a gain.
    if (delta != 0 && notify && (key == kCopper || key == kIngots)) {
        SoundManager::instance().playSound(SoundManager::kGetGold);
        requestSave();
    }
}

// Maps money kind 0 to copper and 1 to ingots. For any other kind it returns false and leaves the
// key unset, so callers must not read it then.
bool GameManager::moneyKey(int32_t kind, HeroInfo& key) {
    if (kind == 0) key = kCopper;
    else if (kind == 1) key = kIngots;
    else return false;
    return true;
}

// Returns whether the hero can pay and, if not, shows how much is missing. An unknown kind counts
// as not enough and shows no message.
bool GameManager::checkMoneyEnough(const MoneyInfo& price) {
    HeroInfo key;
    if (!moneyKey(price.kind, key)) return false;
    // Held in 64 bits so that the subtractions below cannot overflow. With 30 in hand and a price
    // of 100, the message reports 70; a larger shortage than an int32 can hold is cut to its
    // maximum.
    const int64_t have = getHeroInfo(key);
    if (have - price.amount >= 0) return true;
    const int64_t missing = int64_t(price.amount) - have;
    showGameInfo(price.kind == 1 ? GameInfo::kNotEnoughIngots : GameInfo::kNotEnoughCopper,
                 static_cast<int32_t>(std::min<int64_t>(missing, std::numeric_limits<int32_t>::max())));
    return false;
}

// Does not test the balance, so checkMoneyEnough has to come first. An unknown kind changes
// nothing.
void GameManager::spendMoney(const MoneyInfo& price) {
    HeroInfo key;
    if (!moneyKey(price.kind, key)) return;
    setHeroInfo(key, wrapAdd(getHeroInfo(key), -price.amount));
    if (price.amount != 0) {
        SoundManager::instance().playSound(SoundManager::kGetGold);
        requestSave();
    }
}

// For an unknown kind, or when the configured pair is missing or short, the icon comes back with
// animation -1.
CompactFrameID GameManager::getMoneyIcon(int32_t kind) const {
    CompactFrameID icon;
    icon.source = 1;
    icon.animationId = -1;
    if (kind != 0 && kind != 1) return icon;
    namespace config = tables::config;
    const std::vector<int>* pair = GameDataManager::instance().getPairData(
        tables::kConfig, config::kRow, kind == 0 ? config::kCopperIcon : config::kIngotIcon);
    if (!pair || pair->size() < 2) return icon;
    return CompactFrameID(1, (*pair)[0], static_cast<unsigned>((*pair)[1]));
}

// Evaluates a fourth-degree polynomial in the level with coefficients from the hero's role row.
// With a constant of 100, a linear factor of 10, a square factor of 2 and the rest 0, level 5
// gives 100 + 50 + 50 = 200.
int32_t GameManager::getLevelCurveValue(int32_t level) const {
    namespace role = tables::role;
    const GameDataManager& data = GameDataManager::instance();
    const int row = getHeroInfo(kRole);
    auto c = [&](int column) { return static_cast<double>(data.getIntData(tables::kRole, row, column)); };
    const double l = level;
    // The linear term is an int32 product, as the curve was first written.
    const int32_t linear = static_cast<int32_t>(
        static_cast<uint32_t>(data.getIntData(tables::kRole, row, role::kCurveL1)) * static_cast<uint32_t>(level));
    const double value = c(role::kCurveConstant) + linear + c(role::kCurveL2) * l * l +
                         c(role::kCurveL4) * l * l * l * l + c(role::kCurveL3) * l * l * l;
    // Casting a double outside the int32 range is undefined, so both ends are clamped first. The
    // comparison is written negated so that a value that is not a number is caught here too.
    if (!(value > double(std::numeric_limits<int32_t>::min()) - 1.0)) return std::numeric_limits<int32_t>::min();
    if (!(value < double(std::numeric_limits<int32_t>::max()) + 1.0)) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// Copies the counts one way, from the bags into the hero values, so it must follow any unlocking,
// as in addGoodsToBag.
void GameManager::syncUnlockedCellCounts() {
    GoodsManager& goods = GoodsManager::instance();
    setHeroInfo(kBagCells, goods.getPackageUnlockCellCount(GoodsManager::kEquipmentBag));
    setHeroInfo(kItemBagCells, goods.getPackageUnlockCellCount(GoodsManager::kItemBag));
}

// ---- the hero's equipment ----

void GameManager::setHeroEquipment(HeroEquipInfo slot, std::shared_ptr<BaseGood> good) {
    // Null erases the entry instead of storing it, so this method leaves no empty goods in the map
    // for those who walk through it.
    if (good) hero_.heroEquip_[slot] = std::move(good);
    else hero_.heroEquip_.erase(slot);
}

// Packs two numbers into one hero value, the part slot in the upper 16 bits and the image in the
// lower. Part slot 3 with image 20 is stored as 3 * 65536 + 20 = 196628. The image must fit 16
// bits, or it spills into the slot.
void GameManager::setEquipLookInfo(int32_t slot, int32_t partSlot, int32_t image) {
    // The slot is added to a base key, so one out of range would overwrite another hero value.
    if (slot < 0 || slot >= heroinfo::kPartSlots) return;
    setHeroInfo(HeroInfo(kPartImage0 + slot), static_cast<int32_t>((static_cast<uint32_t>(partSlot) << 16) |
                                                                   static_cast<uint32_t>(image)));
}

// Here the part slot takes the top 8 bits and the colour the lower 24; the mask drops any higher
// colour bits. Part slot 2 with colour 0x00FF00 is stored as 0x0200FF00.
void GameManager::setEquipColorInfo(int32_t slot, int32_t partSlot, int32_t colour) {
    if (slot < 0 || slot >= heroinfo::kPartSlots) return;
    setHeroInfo(HeroInfo(kPartColor0 + slot), static_cast<int32_t>((static_cast<uint32_t>(partSlot) << 24) |
                                                                   (static_cast<uint32_t>(colour) & 0xFFFFFFu)));
}

// Uses the layout of the look value, with the strength in the lower 16 bits.
void GameManager::setEquipEffectInfo(int32_t slot, int32_t partSlot, int32_t strength) {
    if (slot < 0 || slot >= heroinfo::kPartSlots) return;
    setHeroInfo(HeroInfo(kPartEffect0 + slot), static_cast<int32_t>((static_cast<uint32_t>(partSlot) << 16) |
                                                                    static_cast<uint32_t>(strength)));
}

void GameManager::clearEquipLookInfo() {
    // One loop clears images, colours and effects, so the three key ranges must stay in this
    // order, with no unrelated key between them.
    for (int32_t key = kPartImage0; key < kPartEffect0 + heroinfo::kPartSlots; ++key) setHeroInfo(HeroInfo(key), 0);
}

// ---- the hero and the soul fighter in play ----

void GameManager::setHeroObject(SceneObject* hero) { hero_.heroObject_ = hero; }

// Saves what the next scene needs, so it must run while the hero and the companion still exist.
// Without a hero nothing is stored. Facing, HP and MP are kept in every mode; the rest depends on
// whether a level run continues, has ended or was not under way.
void GameManager::storeHeroStateOnLeave() {
    SceneObject* hero = getHeroObject();
    if (!hero) return;
    level_.setHeroFacingOnLeave(hero->faceDirection());
    setHeroInfo(kHP, hero->getObjPropertyValue(kHeroHPProperty));
    setHeroInfo(kMP, hero->getObjPropertyValue(kHeroMPProperty));
    GameObject* soul = getSoulObject();
    if (hub_.gameMode_ == kLevelMode && !level_.isLevelEnded()) {
        // The next scene of this level run goes on where this one stops.
        if (SoulObject* companion = soulObject(soul)) hero_.soulInfo_ = companion->storeSoulInfo();
        setHeroInfo(kCarriedProperty15, hero->getObjPropertyValue(kHeroCarriedProperty));
    } else if (hub_.gameMode_ == kLevelMode) {
        // An ended level leaves nothing for the next one: the challenge flag, the companion's
        // state and skills and the carried property are all reset.
        level_.setChallengeMode(false);
        hero_.soulInfo_ = SoulInfo();
        if (SoulObject* companion = soulObject(soul)) companion->resetSoulSkills();
        setHeroInfo(kCarriedProperty15, 0);
    } else if (hub_.gameMode_ == kHubMode || hub_.gameMode_ == kWorldMapMode) {
        hub_.skillPage_ = 0;
        hero_.soulInfo_ = SoulInfo();
        setHeroInfo(kCarriedProperty15, 0);
    }
}

// Needs the hero in place first, since the companion starts at the hero's position. The
// fresh-entry mark is cleared even when no companion is made.
void GameManager::createSoulObject() {
    level_.setFreshEntry(false);
    SceneObject* hero = getHeroObject();
    if (!hero) return;
    const std::shared_ptr<BaseGood> good = getHeroEquipmentByDetailType(kSoulFighterSlot);
    // Without a soul fighter in battle only the hub has one, hidden.
    if (!good && hub_.gameMode_ != kHubMode) return;
    SoulObject* soul = SoulObject::create();
    if (!soul) return;
    // Without a fighter, the hub's hidden placeholder of the first row.
    soul->initSoulData(good ? good->getProperty(BaseGood::kId) : tables::soulfighter::kPlaceholderRow);
    // The fighter is set between the basic data and initAfterCreate; the hidden placeholder skips
    // this step.
    if (good) soul->setSoulFighter(good);
    soul->initAfterCreate();
    if (!good) soul->setHidden(true);
    soul->setMapPos(hero->mapPos());
    // Hands over the state that storeHeroStateOnLeave kept, so a companion goes on from the
    // previous scene of the same run; after an ended level that state is blank.
    if (good && hub_.gameMode_ == kLevelMode) soul->getInfo(hero_.soulInfo_);
    GameObjectManager::instance().addObject(soul);
    // Recorded for the placeholder as well, so a soul object that is not null does not prove that
    // a fighter is equipped.
    hero_.soulObject_ = soul;
    // The merged form is prepared only in a level and with a real fighter, after the companion is
    // fully set up, because its data comes from there.
    if (good && hub_.gameMode_ == kLevelMode)
        hero->prepareMergedForm(soul->getMergedAIID(), soul->getMergedForm().animationId);
}

}  // namespace tw

// The growth screens for the gallery, each on a save slot of its own: the
// hero's goods are made, saved into a save database in memory and loaded
// back, as a player's are, before the screen opens on them.
#include <functional>
#include <memory>

#include "engine/2d/Scene.h"
#include "engine/base/Random.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/SQLite.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Goods/SundryGood.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Screens/growth/GUIRefineLayer.h"
#include "game/Screens/growth/GUIinlayLayer.h"
#include "game/Screens/growth/GUIintencifyLayer.h"
#include "game/Screens/growth/GUIresolverAndCompose.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/SubjectParts.h"
#include "tools/gallery/Subjects.h"

namespace tw::gallery {

namespace {

using Good = std::shared_ptr<BaseGood>;

// The pinned rows of table 1 and the equipment the slots hold (rows of
// table 2 of the demo set).
constexpr int kStone = 3, kIron = 4, kCrystal = 5, kRefineStone = 9;
constexpr int kIronSword = 0, kBronzeHelm = 1, kLeatherArmour = 2, kClothBoots = 3, kJadePendant = 4,
              kPeachStaff = 5, kTaoistCap = 6, kTaoistRobe = 7, kCloudShoes = 8, kSpiritBead = 9, kBlackWindBlade = 10;

// A piece as a save gives it back: its row's values with the given ones
// over them, a grade for each level reached, and the rare attributes.
Good savedPiece(int id, std::map<int, int> set, const std::vector<int>& grades, const std::vector<int>& rare) {
    BaseGood::SavedRow row;
    const Good fresh = createGoodByType(BaseGood::eEquipment, id);
    if (!fresh) return nullptr;
    set[BaseGood::kStrengthenLevel] = static_cast<int>(grades.size());
    for (const auto& [key, value] : fresh->properties()) set.emplace(key, GoodsBias::get(value));
    for (const auto& [key, value] : set) row[IntCode::encode(uint32_t(key))] = IntCode::encode(uint32_t(value));
    for (size_t i = 0; i < grades.size(); ++i)
        row[IntCode::encode(0x1000000 | uint32_t(i))] = IntCode::encode(uint32_t(grades[i]));
    for (size_t i = 0; i < rare.size(); ++i) row[IntCode::encode(0x2000000 | uint32_t(i))] = IntCode::encode(uint32_t(rare[i]));
    return createGoodByType(BaseGood::eEquipment, id, row);
}

// The sundry goods of a detail type, in row order.
std::vector<int> sundryOfDetail(int detail) {
    std::vector<int> ids;
    GameDataManager& data = GameDataManager::instance();
    for (int row = 0; row < data.getRowCount(tables::kSundry); ++row)
        if (data.getIntData(tables::kSundry, row, tables::sundry::kDetailType, -1) == detail) ids.push_back(row);
    return ids;
}

Good sundry(int id, int count) {
    Good good = createGoodByType(BaseGood::eSundry, id);
    if (good) good->setProperty(BaseGood::kCount, count);
    return good;
}

// The equipment bag full: forty pieces of both heroes, from fresh to the
// highest level with their grades, gems and rare attributes; materials,
// talismans, gems and refine materials in the item bag.
void fillBags(GoodsManager& goods) {
    const int pieces[] = {kIronSword, kBronzeHelm,  kLeatherArmour, kClothBoots, kJadePendant, kPeachStaff,
                          kTaoistCap, kTaoistRobe,  kCloudShoes,    kSpiritBead, kBlackWindBlade};
    const std::vector<int> gems = sundryOfDetail(SundryGood::eInlayGem);
    for (int n = 0; n < 40; ++n) {
        const int id = pieces[n % 11];
        // Fresh, mid-way, one short of the top or at the highest level of
        // ten, grades in turn.
        const int levels[4] = {0, 4, 9, 10};
        const int level = levels[n % 4];
        std::vector<int> grades;
        for (int k = 0; k < level; ++k) grades.push_back((n + k) % 4);
        std::map<int, int> set = {{BaseGood::kGemSlots, n % 4}, {BaseGood::kNew, n == 5 ? 1 : 0}};
        if (n % 4 >= 1 && !gems.empty()) set[BaseGood::kGem1] = gems[size_t(n) % gems.size()];
        const std::vector<int> rare = id == kBlackWindBlade ? std::vector<int>{3, 6, 8, 9} : std::vector<int>{};
        if (Good piece = savedPiece(id, set, grades, rare)) goods.addGoodToPackage(piece, false);
    }
    for (auto [id, count] : {std::pair{kStone, 48}, {kIron, 12}, {kCrystal, 2}, {kRefineStone, 6}})
        goods.addGoodToPackage(sundry(id, count), false);
    for (int id : sundryOfDetail(SundryGood::eTalisman)) goods.addGoodToPackage(sundry(id, 3), false);
    for (int id : gems) goods.addGoodToPackage(sundry(id, 2), false);
    for (int id : sundryOfDetail(SundryGood::eRefineMaterial))
        if (id != kRefineStone) goods.addGoodToPackage(sundry(id, 5), false);
}

// A hero of the swordsman's role in the town with the bags above, saved
// into a save database of the subject's own and loaded back; then the
// screen stack the screens open on.
TWUIManageLayer* useGrowthSlot(engine::Scene* scene, std::string& error) {
    engine::RandomHelper::seed(35);
    auto db = std::make_shared<SQLite>();
    if (db->openPlain(":memory:") != 0) return error = "no save database in memory", nullptr;
    StorageManager& storage = StorageManager::instance();
    storage.setDatabase(db);
    GameManager& game = GameManager::instance();
    game.setHeroInfo(GameManager::kSlot, 0);
    game.setHeroInfo(GameManager::kRole, 0);
    game.setHeroInfo(GameManager::kLevel, 12);
    game.setHeroInfo(GameManager::kCopper, 12580);
    game.setHeroInfo(GameManager::kIngots, 60);
    GoodsManager& goods = GoodsManager::instance();
    goods.clearAllGoods(true);
    for (int type : {GoodsManager::kEquipmentBag, GoodsManager::kItemBag}) {
        goods.createPackage(type, 10, 4);
        goods.setPackageUnlockCellCount(type, 40);
    }
    goods.createPackage(GoodsManager::kSoulPackage, 6, 4);
    // The hero's own counts are what the save keeps: a subject before this
    // one (the bag's fixture save) may have left fewer open rows, and
    // pieces on its hero.
    game.syncUnlockedCellCounts();
    for (int slot = 0; slot <= GameManager::kSoulFighterSlot; ++slot)
        game.setHeroEquipment(GameManager::HeroEquipInfo(slot), nullptr);
    fillBags(goods);
    if (!storage.savePackageData()) return error = "the growth slot was not saved", nullptr;
    goods.clearAllGoods(false);
    storage.loadPackageData();

    std::vector<int> ids;
    if (const std::vector<int>* markers =
            GameDataManager::instance().getPairData(tables::kConfig, tables::config::kRow, tables::config::kMarkers);
        markers && !markers->empty())
        ids.push_back(markers->front());
    for (int type : {GoodsManager::kEquipmentBag, GoodsManager::kItemBag})
        goods.getPackage(type)->forEachGood([&](int32_t, int32_t, const Good& good) {
            if (good->getIcon().source == 0) ids.push_back(good->getIcon().animationId);
            return true;
        });
    if (!loadLevelAnimations(ids, error)) return nullptr;
    TWUIManageLayer* stack = TWUIManageLayer::create();
    if (!stack) return error = "no screen stack", nullptr;
    scene->addChild(stack);
    game.setUIManager(stack);
    return stack;
}

template <typename Screen>
Screen* pushScreen(TWUIManageLayer* stack, Screen* screen, std::string& error) {
    if (!screen) return error = "the screen could not be made", nullptr;
    stack->addUILayer(screen);
    stack->showUILayer(screen);
    return screen;
}

// The first good of a package for which pick holds.
Good findGood(int type, const std::function<bool(const Good&)>& pick) {
    Good found;
    GoodsManager::instance().getPackage(type)->forEachGood([&](int32_t, int32_t, const Good& good) {
        if (pick(good)) found = good;
        return !found;
    });
    return found;
}

int levelOf(const Good& good) { return good->getPropertyOr(BaseGood::kStrengthenLevel, -1); }

void endCycle(AniUIButton* effect) {
    if (effect && effect->getAniNode() && effect->getAniNode()->getPlayer())
        effect->getAniNode()->getPlayer()->playFlags_ |= AniPlayer::kFinished;
}

// A swordsman's weapon four levels in, a talisman chosen; the step made and
// its effect played: the new star is landing.
bool buildStrengthen(engine::Scene* scene, std::string& error) {
    TWUIManageLayer* stack = useGrowthSlot(scene, error);
    if (!stack) return false;
    auto* screen = pushScreen(stack, GUIintencifyLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE), error);
    if (!screen) return false;
    GoodsManager& goods = GoodsManager::instance();
    const Good sword = findGood(GoodsManager::kEquipmentBag, [](const Good& g) {
        return g->getProperty(BaseGood::kId) == kIronSword && levelOf(g) == 4;
    });
    const Good talisman = findGood(GoodsManager::kItemBag, [](const Good& g) {
        return g->getDetailTypeOr(-1) == SundryGood::eTalisman;
    });
    if (!sword || !talisman) return error = "the slot holds no sword at level 4 or no talisman", false;
    goods.setStrengthenEquip(sword);
    screen->getGUIFunction(BaseGood::eChooseStrengthen)();
    goods.setStrengthenUseGood(talisman);
    screen->getGUIFunction(BaseGood::eChooseMaterial)();
    screen->onStrengthen();
    if (screen->isStrengthenReady()) return error = "the strengthen step was refused", false;
    endCycle(screen->getEffect(0));
    // A frame drawn: the screen's visit hands the played effect over to the
    // star, whose flight the settling frames then run.
    drawAndRead(scene, 1280, 720);
    return !screen->isStrengthenReady() && screen->getFlyingStar() && screen->getFlyingStar()->isVisible()
               ? true
               : (error = "the star did not take off", false);
}

// A black wind blade of three open slots, two of them holding gems, a
// third gem chosen: its price and the gems' text.
bool buildInlay(engine::Scene* scene, std::string& error) {
    TWUIManageLayer* stack = useGrowthSlot(scene, error);
    if (!stack) return false;
    auto* screen = pushScreen(stack, GUIinlayLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE), error);
    if (!screen) return false;
    const std::vector<int> gems = sundryOfDetail(SundryGood::eInlayGem);
    if (gems.size() < 3) return error = "the data has fewer than three gems", false;
    const Good blade = findGood(GoodsManager::kEquipmentBag, [](const Good& g) {
        return g->getProperty(BaseGood::kId) == kBlackWindBlade;
    });
    if (!blade) return error = "the slot holds no black wind blade", false;
    blade->setProperty(BaseGood::kGemSlots, 3);
    blade->setProperty(BaseGood::kGem1, gems[0]);
    blade->setProperty(BaseGood::kGem1 + 1, gems[2]);
    blade->setProperty(BaseGood::kGem1 + 2, -1);
    GoodsManager& goods = GoodsManager::instance();
    goods.setMountEquip(blade);
    screen->getGUIFunction(BaseGood::eChooseInlay)();
    goods.setMountUseGood(findGood(GoodsManager::kItemBag, [&](const Good& g) {
        return g->getProperty(BaseGood::kId) == gems[1];
    }));
    screen->getGUIFunction(BaseGood::eChooseMaterial)();
    return true;
}

// The black wind blade's four rare attributes, the second one picked.
bool buildRefine(engine::Scene* scene, std::string& error) {
    TWUIManageLayer* stack = useGrowthSlot(scene, error);
    if (!stack) return false;
    auto* screen = pushScreen(stack, GUIRefineLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE), error);
    if (!screen) return false;
    const Good blade = findGood(GoodsManager::kEquipmentBag, [](const Good& g) {
        return g->getProperty(BaseGood::kId) == kBlackWindBlade;
    });
    if (!blade) return error = "the slot holds no black wind blade", false;
    GoodsManager::instance().setRefineEquip(blade);
    screen->getGUIFunction(BaseGood::eChooseRefine)();
    if (screen->getAttributeRows().size() < 2) return error = "the refine screen has no rows", false;
    screen->onAttributeRowClicked(screen->getAttributeRows()[1]);
    return true;
}

// A sword at its ninth level dismantled: stones, iron and crystals.
bool buildResolve(engine::Scene* scene, std::string& error) {
    TWUIManageLayer* stack = useGrowthSlot(scene, error);
    if (!stack) return false;
    const Good sword = findGood(GoodsManager::kEquipmentBag, [](const Good& g) {
        return g->getProperty(BaseGood::kId) == kIronSword && levelOf(g) == 9;
    });
    if (!sword) return error = "the slot holds no sword at level 9", false;
    return pushScreen(stack, GUIresolverAndCompose::create(0, sword), error) != nullptr;
}

// Two of the first gem held: composing it needs three.
bool buildCompose(engine::Scene* scene, std::string& error) {
    TWUIManageLayer* stack = useGrowthSlot(scene, error);
    if (!stack) return false;
    const Good gem = findGood(GoodsManager::kItemBag, [](const Good& g) {
        auto* s = dynamic_cast<SundryGood*>(g.get());
        return s && s->hasRecipe() && g->getDetailTypeOr(-1) == SundryGood::eInlayGem;
    });
    if (!gem) return error = "the slot holds no gem with a recipe", false;
    return pushScreen(stack, GUIresolverAndCompose::create(1, gem), error) != nullptr;
}

}  // namespace

std::vector<ScreenSubject> growthSubjects() {
    return {
        {"strengthen", "growth", "the strengthen screen: a sword four levels in, a talisman, a step made, its star landing",
         buildStrengthen},
        {"inlay", "growth", "the inlay screen: a blade with two gems in three open slots and a third gem chosen",
         buildInlay},
        {"refine", "growth", "the refine screen: a blade's four rare attributes, the second picked", buildRefine},
        {"resolve", "growth", "resolving a sword of the ninth level: three materials", buildResolve},
        {"compose", "growth", "composing a gem: two held of the three it needs, and what it makes", buildCompose},
    };
}

}  // namespace tw::gallery

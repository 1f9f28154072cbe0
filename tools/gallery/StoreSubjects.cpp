// The store and the offers for the gallery, on the demo data: a swordsman
// of level 10 with copper and ingots, the records built in the pack mode
// each screen is shown in.
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Random.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Screens/store/GUIChongZhiHaoLiLayer.h"
#include "game/Screens/store/GUIOutfitLayer.h"
#include "game/Screens/store/GUIfightValUpLayer.h"
#include "game/Screens/store/GUIfirstGift.h"
#include "game/Screens/store/GUIgodFightLayer.h"
#include "game/Screens/store/GUIlotteryLayer.h"
#include "game/Screens/store/GUInewbieGift.h"
#include "game/Screens/store/GUIpropLayer.h"
#include "game/Screens/store/GUIrelicLayer.h"
#include "game/Screens/store/GUIstoreLayer.h"
#include "game/Screens/store/LiBaoPopUpLayer.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/SubjectParts.h"

namespace tw::gallery {

namespace {

// The game state every store subject stands on; the relic packs' goods
// counts are drawn with the tables, the same draw every time.
bool storeGame(int packMode, std::string& error) {
    // The game manager is a singleton that outlives a stage, so the hero's figures, the pending
    // action and the pack mode are written afresh here; otherwise a screen could show what the
    // subject before it left behind.
    GameManager& game = GameManager::instance();
    game.setHeroInfo(GameManager::kRole, 0);
    game.setHeroInfo(GameManager::kLevel, 10);
    game.setHeroInfo(GameManager::kCopper, 1500);
    game.setHeroInfo(GameManager::kIngots, 80);
    game.setPendingAction(0);
    game.setPackMode(packMode);
    // The seed has to stand before both loads. Set after them, the goods counts would come from
    // wherever the random sequence stood, and a subject's numbers would depend on what ran before
    // it.
    engine::RandomHelper::seed(34);
    GoodsManager& goods = GoodsManager::instance();
    goods.loadPayTables(packMode);
    goods.loadTables();
    // The hero figure and every goods icon the screens may show.
    std::vector<int> ids;
    // The cell is a list, of which the first number is taken as the animation id. Without a row or
    // with an empty list the figure is left out and the load goes on.
    const std::vector<int>* figure =
        GameDataManager::instance().getPairData(tables::kRole, 0, tables::role::kFigure);
    if (figure && !figure->empty()) ids.push_back((*figure)[0]);
    // An icon with source 0 lies in the level animations and has to be loaded; others are passed
    // over. Null goods are skipped, which lets a single good that may be missing go in as a list
    // of one. Ids may repeat between the lists, since loadLevelAnimations drops duplicates.
    auto icons = [&ids](const std::vector<std::shared_ptr<BaseGood>>& list) {
        for (const auto& good : list)
            if (good && good->getIcon().source == 0) ids.push_back(good->getIcon().animationId);
    };
    for (const RechargeShopInfo& pack : goods.getRechargeShopInfos()) icons(pack.heroGoods_);
    for (const IngotShopInfo& entry : goods.getIngotShopInfos()) icons({entry.good});
    for (const PayPackageInfo& pack : goods.getPayPackageInfos()) icons(pack.goods_);
    icons(goods.getNewbieGiftInfo().goods_);
    icons(goods.getPropPackageInfo().goods_);
    for (const EquipmentSetInfo& set : goods.getEquipmentSetInfos())
        for (const EquipmentInfo& piece : set.getEquipmentInfos()) icons({piece.good});
    for (int kind = 2; kind <= 4; ++kind) icons(goods.getArtifactExchange(kind).goods_);
    return loadLevelAnimations(ids, error);
}

// The common end of the builders: it takes a screen straight from its create call, so a null
// becomes an error here and the scene is left alone. Where it is joined to storeGame with &&, the
// screen is made after storeGame has succeeded, on loaded tables and icons.
template <typename Screen>
bool show(engine::Scene* scene, Screen* screen, const char* what, std::string& error) {
    if (!screen) return error = std::string("the ") + what + " could not be made", false;
    scene->addChild(screen);
    return true;
}

// The pack mode picks the tables and the tab picks the page: mode 1 with tab 2 gives the ingot
// packs, mode 0 with tab 0 or 1 the gift packs or the shop.
bool store(engine::Scene* scene, int packMode, int tab, std::string& error) {
    if (!storeGame(packMode, error)) return false;
    GUIstoreLayer* screen = GUIstoreLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!show(scene, screen, "store", error)) return false;
    // The tab is switched on a screen already in the scene, and posted work is run right after,
    // before the settle frames start.
    screen->switchTab(tab);
    runPosted();
    return true;
}

}  // namespace

// The builders in this list run when a subject is rendered, not when the list is made, so listing
// the subjects loads nothing.
std::vector<ScreenSubject> storeSubjects() {
    return {
        {"store_gifts", "store", "the store on its gift packs (pack mode 0, where it opens on them)",
         [](engine::Scene* scene, std::string& error) { return store(scene, 0, 0, error); }},
        {"store_shop", "store", "the store's shop for in-game money: counts, names, prices and buy",
         [](engine::Scene* scene, std::string& error) { return store(scene, 0, 1, error); }},
        {"store_ingots", "store", "the store on its ingot packs (pack mode 1, where it opens on them)",
         [](engine::Scene* scene, std::string& error) { return store(scene, 1, 2, error); }},
        {"gift_pack", "store", "the pop-up of a gift pack in pack mode 1: its goods and its ingot price's text",
         [](engine::Scene* scene, std::string& error) {
             if (!storeGame(1, error)) return false;
             LiBaoPopUpLayer* popup = LiBaoPopUpLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
             // A null pop-up passes this line untouched and is reported by show. The pack is
             // chosen before the pop-up joins the scene.
             if (popup) popup->setPackIndex(2);
             return show(scene, popup, "gift-pack pop-up", error);
         }},
        {"newbie_gift", "store", "the newbie gift: its text, goods and buy",
         [](engine::Scene* scene, std::string& error) {
             // One class serves two subjects: false makes the newbie gift here, true the first
             // top-up gift below.
             return storeGame(0, error) && show(scene, GUInewbieGift::create(false), "newbie gift", error);
         }},
        {"first_top_up", "store", "the first top-up gift, the suit pack's offer",
         [](engine::Scene* scene, std::string& error) {
             return storeGame(0, error) && show(scene, GUInewbieGift::create(true), "first top-up gift", error);
         }},
        {"power_up", "store", "the power-up screen's six ways to grow",
         [](engine::Scene* scene, std::string& error) {
             return storeGame(0, error) && show(scene, GUIfightValUpLayer::create(), "power-up screen", error);
         }},
        {"props", "store", "the props pack: its text and goods",
         [](engine::Scene* scene, std::string& error) {
             // The pack's record is read after storeGame has loaded the tables for mode 1; taken
             // earlier, it would be the one of the subject before.
             return storeGame(1, error) &&
                    show(scene, GUIpropLayer::create(GoodsManager::instance().getPropPackageInfo()), "props pack", error);
         }},
        {"recharge_gift", "store", "the recharge gift's announcement",
         [](engine::Scene* scene, std::string& error) {
             return storeGame(0, error) &&
                    show(scene, GUIChongZhiHaoLiLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE), "recharge gift",
                         error);
         }},
        {"god_fight", "store", "the god fights open at level 10: their cards, gods and prices",
         [](engine::Scene* scene, std::string& error) {
             return storeGame(0, error) && show(scene, GUIgodFightLayer::create(), "god-fight screen", error);
         }},
        {"first_gift", "store", "the first-purchase gift: the two packs, the swordsman in the suit",
         [](engine::Scene* scene, std::string& error) {
             return storeGame(0, error) && show(scene, GUIfirstGift::create(), "first-purchase gift", error);
         }},
        {"outfit", "store", "the outfit: the swordsman's first set, its pieces and prices",
         [](engine::Scene* scene, std::string& error) {
             if (!storeGame(0, error) || !show(scene, GUIOutfitLayer::create(), "outfit", error)) return false;
             // The list is emptied after a drawing and filled in the next.
             drawAndRead(scene, 16, 16);
             runPosted();
             // Both drawings are made for their effect on the list and their pictures are dropped,
             // so 16 by 16 pixels are enough.
             drawAndRead(scene, 16, 16);
             return true;
         }},
        {"outfit_empty", "store", "the outfit with no set for the hero: its frame and buttons only",
         [](engine::Scene* scene, std::string& error) {
             // No set on sale for the hero.
             return storeGame(0, error) && show(scene, GUIOutfitLayer::createWithSets({}), "outfit", error);
         }},
        {"relic", "store", "the swordsman's relic pack (offer kind 2, pack mode 1)",
         [](engine::Scene* scene, std::string& error) {
             return storeGame(1, error) && show(scene, GUIrelicLayer::create(2), "relic screen", error);
         }},
        {"lottery", "store", "the lottery's screen, which shows nothing",
         [](engine::Scene* scene, std::string& error) {
             // No storeGame here: the screen shows nothing, so it needs neither hero, tables nor
             // icons.
             return show(scene, GUIlotteryLayer::create(), "lottery", error);
         }},
    };
}

}  // namespace tw::gallery

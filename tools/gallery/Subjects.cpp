/*
 * Builds the gallery's screens from fixture data and draws one to a picture. A subject is a name
 * and a function that fills a scene; screenSubjects joins those made here with the lists of the
 * other areas. renderScreen opens a ScreenStage, lets the subject build on it, runs the settle
 * frames and keeps the second drawing. loadScreenResources has to succeed first, and
 * releaseScreenResources ends the run. Builders write into the game's singletons, which outlive a
 * stage, so they set the hero, missions or goods their screen depends on instead of relying on the
 * subject before.
 */
#include "tools/gallery/Subjects.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/actions/ActionManager.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/GameData/Tables.h"
#include "game/Base/file/FileManager.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Pay/SimulatedStore.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/TranScript.h"
#include "game/Game/Wiki/GameInfoManager.h"
#include "game/Game/Wiki/WikiMarkup.h"
#include "game/Screens/frontend/GameMainMenu.h"
#include "game/Screens/goods/GUIassignmentLayer.h"
#include "game/Screens/goods/GUIfinishLayer.h"
#include "game/Screens/goods/GUIrewardLayer.h"
#include "game/Screens/goods/GoodsCell.h"
#include "game/Component/UI/UIBuilders.h"
#include "engine/base/Create.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Base/storage/IntCode.h"
#include "game/Screens/settlement/GUIreliveLayer.h"
#include "game/Screens/settlement/GUIstatementLayer.h"
#include "game/Screens/settlement/GUItimeModeFail.h"
#include "game/Screens/world/GUIFuBenLayer.h"
#include "game/Screens/world/GUItownDemonTower.h"
#include "game/Screens/world/MainCityLayer.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Screens/world/GameLoadScene.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/SubjectParts.h"

namespace tw::gallery {

namespace {

// Seconds per step, or 40 steps a second. Both the scheduler in ScreenStage::frames and the action
// manager in runActions advance by it, so a count of frames means the same time in either: 12
// settle frames are 0.3 s.
constexpr float kFrame = 0.025f;
// Long enough for every entry animation (a box pops in within 0.3 s).
constexpr int kSettleFrames = 12;
constexpr const char* kBoxImage = "k.png";

std::string message(GameInfo::info code) { return GameInfoManager::instance().makePropertyKindText(code); }
std::string offerLine(const std::string& text) { return makeWikiText(text, 25, kWikiYellow, true, kWikiCentred, false); }

// ---- the boxes game/Game shows itself ----

const engine::Size kSmallBox(400, 200), kLargeBox(400, 250);

// Takes the box straight from its factory call, so that a null from any of the box subjects
// becomes an error in one place and never reaches addChild.
bool addBox(engine::Scene* scene, GUIreminderLayer* box, std::string& error) {
    if (!box) return error = "the box could not be made", false;
    scene->addChild(box, 10);
    return true;
}

// A pop-up as the game manager shows it, on the scene as its box layer.
bool addPopup(engine::Scene* scene, int kind, const std::string& text, std::string& error) {
    // The manager puts the pop-up on its box layer, so the scene plays that part for the one call.
    // The pointer is taken back before returning, because the manager outlives the stage and would
    // otherwise keep the address of a scene that is gone.
    GameManager& game = GameManager::instance();
    game.setBoxLayer(scene);
    game.showPopupMessage(kind, text);
    game.setBoxLayer(nullptr);
    // The call reports nothing, so success is read from the scene. This works because the stage
    // hands the builder a new, empty scene: a child on it can only be the pop-up.
    if (scene->getChildren().empty()) return error = "the pop-up could not be made", false;
    return true;
}

// A button callback for boxes that are drawn but not pressed.
const auto nothing = [](engine::Ref*) {};

// A subject put the game's objects' world in place (none was): the
// resources' release takes it away again.
bool installedGameWorld = false;

// The two tables own their entries through raw pointers, so the entries are deleted before the
// tables are cleared. Clearing also brings the size back to 0, which is how loadLevelAnimations
// knows that it must read the archive's counts again. The current image table is replaced by an
// empty one, so that AniData does not go on using the images deleted here.
void releaseLevelAnimations() {
    GlobalResourceTables& global = ResourceLoader::globals();
    for (uint32_t i = 0; i < global.levelAnimations.getSize(); ++i) delete global.levelAnimations[i];
    for (uint32_t i = 0; i < global.levelMLGs.getSize(); ++i) delete global.levelMLGs[i];
    global.levelAnimations.clear();
    global.levelMLGs.clear();
    AniData::setCurrentMLGTable(TWVectorT<ContractionMLG*>());
}

// Sundry goods of the data set by id, with their counts, their icons loaded.
bool demoGoods(const std::vector<std::pair<int, int>>& idsAndCounts, std::vector<std::shared_ptr<BaseGood>>& goods,
               std::string& error) {
    // Goods are appended in the order of the pairs, so callers can address them by position: {{6,
    // 3}, {4, 12}} gives three of good 6 at index 0 and twelve of good 4 at index 1. On an unknown
    // id the goods made so far stay in the caller's list and no icon is loaded.
    std::vector<int> icons;
    for (const auto& [id, count] : idsAndCounts) {
        std::shared_ptr<BaseGood> good = createGoodByType(BaseGood::eSundry, id);
        if (!good) return error = "no sundry good " + std::to_string(id) + " in the tables", false;
        good->setProperty(BaseGood::kCount, count);
        const CompactFrameID icon = good->getIcon();
        // Source 0 marks an icon kept in the level animations. Icons of another source are not in
        // that archive, and their ids must not be asked of it.
        if (icon.source == 0) icons.push_back(icon.animationId);
        goods.push_back(std::move(good));
    }
    return loadLevelAnimations(icons, error);
}


// A goods screen of the bag's kind, as the popup's parent.
class GalleryGoodsScreen : public TWUILayer, public GoodsPopupParent {
public:
    // Creation goes through the engine's helper, which constructs the object and then runs init.
    // The constructor is protected, hence the friend declaration for the helper below.
    static GalleryGoodsScreen* create() {
        return engine::createWith<GalleryGoodsScreen>(&GalleryGoodsScreen::init);
    }
    // The popup asks its parent for this kind; answering as the bag lets the popup subjects run
    // without building the real bag screen.
    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kBag; }
    // Weak, because the popup belongs to the scene and not to this screen. showGoodsPopup fills it
    // in, and the builders test it afterwards to learn whether a popup was made.
    engine::WeakRef<GUIgoodWikiLayer> popup_;

protected:
    friend struct engine::Creator;
    GalleryGoodsScreen() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}
};

// One row of every goods cell preset, each on a good of another quality
// (pills, iron, crystal, stones, mana pills, refine powder, refine stones),
// and under it an empty strengthen slot with its hint.
bool buildGoodsCells(engine::Scene* scene, std::string& error) {
    // The order of these eight goods carries through the whole function: the good at index i gets
    // quality i, lies in bag column i and is shown by preset i. Adding or removing one means
    // changing the qualities, the bag's width and the cell array with it.
    std::vector<std::shared_ptr<BaseGood>> goods;
    if (!demoGoods({{6, 3}, {4, 12}, {5, 1}, {3, 7}, {7, 2}, {8, 1}, {9, 4}, {6, 9}}, goods, error)) return false;
    const int qualities[] = {1, 2, 3, 4, 5, 4, 5, 2};
    for (size_t i = 0; i < goods.size(); ++i) {
        goods[i]->setProperty(BaseGood::kQuality, qualities[i]);
        // Marks the goods at 0, 3 and 6 as new, so the row shows cells both with and without the
        // mark.
        goods[i]->setProperty(BaseGood::kNew, i % 3 == 0 ? 1 : 0);
    }
    // The bag is made anew with one row of eight columns, all unlocked, so that nothing another
    // subject put in it shows up here.
    GoodsManager& manager = GoodsManager::instance();
    manager.createPackage(GoodsManager::kEquipmentBag, 1, 8);
    manager.setPackageUnlockCellCount(GoodsManager::kEquipmentBag, 8);
    std::shared_ptr<GoodPackage> bag = manager.getPackage(GoodsManager::kEquipmentBag);
    // Row 0, column c holds good c, the place the cell helper below names.
    for (int c = 0; c < 8; ++c) bag->addGood(0, c, goods[static_cast<size_t>(c)]);
    const engine::Vec2 at(0, 0);
    // A place in a package is a vector with the row in x and the column in y, so cell(4) is (0,
    // 4), the fifth good.
    auto cell = [&](int c) { return engine::Vec2(0, static_cast<float>(c)); };
    // Presets 0, 1, 4, 5 and 6 are given a place in the equipment bag and presets 2, 3 and 7 the
    // good itself. The bag therefore has to be filled before this array is made.
    GoodsCell* cells[] = {
        GoodCell::create(10, 54, cell(0), GoodsManager::kEquipmentBag, true),
        StorageBox::createPackageCell(cell(1), GoodsManager::kEquipmentBag),
        StorageBox::createStorageCell(at, goods[2]),
        NolimitBox::create(goods[3]),
        GoodBox::create(10, 54, cell(4), GoodsManager::kEquipmentBag, true, ""),
        InlayBox::create(10, 54, cell(5), GoodsManager::kEquipmentBag, true, ""),
        RefineCell::create(10, 54, cell(6), GoodsManager::kEquipmentBag, true),
        StatementBox::create(10, 54, goods[7]),
    };
    // The cells need a screen of the goods kind above them, so they are added to this one and not
    // to the scene directly.
    TWUILayer* screen = GalleryGoodsScreen::create();
    scene->addChild(screen);
    // Null presets are caught one by one, so the error names the index that failed; the cells
    // before it are already on the screen by then.
    for (int i = 0; i < 8; ++i) {
        if (!cells[i]) return error = "goods cell preset " + std::to_string(i) + " could not be made", false;
        // The centres run from x = 80 to 80 + 150 * 7 = 1130 at half the height of the 1280 by 720
        // picture, so the eight cells fit in one row.
        cells[i]->setPosition(80.0f + 150.0f * static_cast<float>(i), 360);
        screen->addChild(cells[i]);
    }
    // The place (-1, -1) lies outside the bag, so the slot has no good to show and the configured
    // text stands in it as the hint. It gets no position here and stays where the preset puts it.
    GoodBox* slot = GoodBox::create(10, 61, engine::Vec2(-1, -1), GoodsManager::kEquipmentBag, false,
                                    GameDataManager::instance().getConfigString(113));
    if (!slot) return error = "the empty slot could not be made", false;
    screen->addChild(slot);
    return true;
}

// The popup over a bag-kind screen with a ruby: sell and compose.
bool buildGoodsPopup(engine::Scene* scene, std::string& error) {
    // One good is enough here, but demoGoods is used all the same because it also loads the icon
    // that the popup shows.
    std::vector<std::shared_ptr<BaseGood>> goods;
    if (!demoGoods({{10, 2}}, goods, error)) return false;
    std::shared_ptr<BaseGood> good = goods[0];
    // The subject is meant to show exactly two operations. If the tables offer more or fewer, it
    // fails here instead of drawing a picture that no longer fits its description.
    if (good->getOperationTypes(BaseGood::eBagGUI).size() != 2)
        return error = "the ruby offers no two operations in the bag", false;
    GalleryGoodsScreen* screen = GalleryGoodsScreen::create();
    scene->addChild(screen);
    // The popup's depth is looked up from the frame element of its own form, so it follows the
    // form data and not a number written here. The weak reference is passed along to be filled,
    // since the call's success is read from it.
    showGoodsPopup(screen, screen->popup_, BaseGood::eBagGUI, good, kPlaceInfo, true, true,
                   getUIElementZOrder(FormID(GUIgoodWikiLayer::kForm), GUIgoodWikiLayer::kFrame));
    if (!screen->popup_) return error = "the popup could not be made", false;
    return true;
}

// The popup of the swordsman's boots strengthened once, as the strengthen
// screen shows it: their attributes under the caption.
bool buildBootsPopup(engine::Scene* scene, std::string& error) {
    // The boots are shown to a swordsman, so the role is set before they are made; another subject
    // may have left the mage.
    GameManager::instance().setHeroInfo(GameManager::kRole, 0);
    // Read back as from a save: one step of grade 1 (the list under 1 << 24).
    const BaseGood::SavedRow row = {{IntCode::encode(BaseGood::kStrengthenLevel), IntCode::encode(1)},
                                    {IntCode::encode(1u << 24), IntCode::encode(1)}};
    // The piece rolls its values when made: the same rolls every time.
    engine::RandomHelper::seed(3);
    // Made from table row 3 together with the saved pairs above, so the piece comes out already
    // strengthened. The pairs are encoded with IntCode, key and value alike, the form in which a
    // saved row is read back.
    std::shared_ptr<BaseGood> boots = createGoodByType(BaseGood::eEquipment, 3, row);
    if (!boots) return error = "no equipment 3 in the tables", false;
    const CompactFrameID icon = boots->getIcon();
    // The stars and the compare arrows come with the markers' and the
    // icons' animations, as a level loads them.
    std::vector<int> ids = {icon.animationId};
    // The markers are optional: without the cell, or with an empty list, the popup is built with
    // the icon's animation alone. Only the first number of the list is used as an animation id.
    if (const std::vector<int>* markers =
            GameDataManager::instance().getPairData(tables::kConfig, tables::config::kRow, tables::config::kMarkers);
        markers && !markers->empty())
        ids.push_back((*markers)[0]);
    if (icon.source == 0 && !loadLevelAnimations(ids, error)) return false;
    GalleryGoodsScreen* screen = GalleryGoodsScreen::create();
    scene->addChild(screen);
    showGoodsPopup(screen, screen->popup_, BaseGood::eBagGUI, boots, kPlaceInfo, false, true,
                   getUIElementZOrder(FormID(GUIgoodWikiLayer::kForm), GUIgoodWikiLayer::kFrame));
    if (!screen->popup_) return error = "the popup could not be made", false;
    return true;
}

// The missions screen with the road mission done and the camp one running.
bool buildMissions(engine::Scene* scene, std::string& error) {
    GameManager& game = GameManager::instance();
    game.setHeroInfo(GameManager::kRole, 0);
    // The quest file fills the mission manager, which outlives a stage. Mission 1 being there
    // means that an earlier subject has already read the file, so it is read once however many
    // subjects need it and in whatever order they run.
    if (!MissionManager::instance().hasMission(1)) {
        TWInputStream in(GameDataManager::kQuestVarFile);
        if (!GameDataManager::instance().loadQuestVar(in, error)) return false;
    }
    MissionManager& missions = MissionManager::instance();
    // The reset comes before the two states are set: the finish and dungeon subjects share these
    // missions, and a state left by one of them would change the list shown here.
    missions.resetAllMissions();
    missions.setMissionCompleteTypeByID(1, 100, false);
    missions.setMissionCompleteTypeByID(2, 2, false);
    std::vector<int> icons;
    // Rewards of both missions are loaded, not just those of the selected one, so the icons are
    // there whichever mission the screen shows.
    for (int id : {1, 2})
        for (const auto& good : game.getMissionRewardGoods(id))
            if (good->getIcon().source == 0) icons.push_back(good->getIcon().animationId);
    if (!loadLevelAnimations(icons, error)) return false;
    // The screen is made after the missions and icons are in place, so that it finds them when it
    // fills itself.
    GUIassignmentLayer* screen = GUIassignmentLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!screen) return error = "the missions screen could not be made", false;
    scene->addChild(screen);
    return true;
}

// The loading screen as a new game's first loading shows it (the tip of a
// seeded start), the screen alone: its steps load nothing here. What its
// start releases is loaded again, for the subjects after it.
bool buildLoading(engine::Scene* scene, std::string& error) {
    // The seed has to come before the screen is made, because the tip is drawn at random; any draw
    // added between the two would change the picture.
    engine::RandomHelper::seed(1);
    GoodsManager::instance().loadTables();
    // The hook receives the loading steps in place of the screen and does not call the function it
    // is given, so none of them runs.
    GameLoadScene::setStepHook([](int32_t, const std::function<void()>&) {});
    GameLoadScene* screen = GameLoadScene::create();
    if (!screen) return error = "the loading screen could not be made", false;
    // Asked for after the screen exists, since making it is what releases these animations.
    // Loading them again before the stage draws also keeps the gallery's promise that all UI
    // animations are in memory.
    TWVectorT<int> released = GameLoadScene::releasedUIAnimations();
    UIResourceData::instance().loadUIAnimations(released);
    scene->addChild(screen);
    return true;
}

// The reward screen of a level-6 hero: the level-5 reward ready, the
// level-10 one not yet.
bool buildRewards(engine::Scene* scene, std::string& error) {
    GameManager& game = GameManager::instance();
    game.setHeroInfo(GameManager::kRole, 0);
    game.setHeroInfo(GameManager::kLevel, 6);
    // The rewards' counts are drawn when the tables load: the same draw
    // every time.
    engine::RandomHelper::seed(30);
    GoodsManager::instance().loadTables();
    std::vector<int> icons;
    // A reward's shown goods are used for the icons, and the rewards of all levels are covered, so
    // those not yet reached have their icons too.
    for (const RewardInfo& reward : GoodsManager::instance().getRewardInfos())
        for (const auto& good : reward.showGoods)
            if (good->getIcon().source == 0) icons.push_back(good->getIcon().animationId);
    if (!loadLevelAnimations(icons, error)) return false;
    GUIrewardLayer* screen = GUIrewardLayer::create();
    if (!screen) return error = "the reward screen could not be made", false;
    scene->addChild(screen);
    return true;
}

// The hub of a level-6 swordsman chosen on the hero selection (the bar with
// the soul cards): 30 of the level's 100 experience, the level-5 reward
// ready (its light on), no skill points, nothing in the unlimited storage.
// The stick follows the finger, so it hides until touched.
bool buildHub(engine::Scene* scene, std::string& error) {
    // The hub reads most of its figures from the manager, but the experience from a hero object,
    // so both are prepared. The level is written in both places, 6 here and 6 on the object below,
    // and the two must be changed together.
    GameManager& game = GameManager::instance();
    game.setHeroInfo(GameManager::kRole, 0);
    game.setHeroInfo(GameManager::kLevel, 6);
    game.setHeroInfo(GameManager::kCopper, 1280);
    game.setHeroInfo(GameManager::kIngots, 36);
    game.setHeroInfo(GameManager::kFightValue, 345);
    game.setHeroInfo(GameManager::kSkillPoints, 0);
    game.setFixedHeroRole(MainCityLayer::kChosenRole);
    game.setJoyStickFollow(true);
    // The same seed as in buildRewards, so the hub and the reward screen stand on the same drawn
    // counts.
    engine::RandomHelper::seed(30);
    GoodsManager::instance().loadTables();
    // Off the stage (under a hidden holder): only its values are read.
    engine::Node* holder = engine::Node::create();
    // Children of an invisible node are not drawn, yet the hero is still in the scene's tree and
    // lives as long as the hub that reads it.
    holder->setVisible(false);
    scene->addChild(holder);
    SceneObject* hero = SceneObject::create();
    if (!hero) return error = "the hero could not be made", false;
    holder->addChild(hero);
    // The experience counts on from the threshold of the level before, so the bar shows a
    // difference: 130 - 100 = 30 gained out of 200 - 100 = 100 needed.
    hero->setObjPropertyValue(SceneObject::kLevel, 6);
    hero->setObjPropertyValue(SceneObject::kPreviousThreshold, 100);
    hero->setObjPropertyValue(SceneObject::kExperience, 130);
    hero->setObjPropertyValue(SceneObject::kExperienceThreshold, 200);
    // The manager has to know the hero before the hub is made, as the hub takes the values from
    // there.
    game.setHeroObject(hero);
    MainCityLayer* hub = MainCityLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!hub) return error = "the hub could not be made", false;
    // Lets other code find the hub in the scene by its tag.
    hub->setTag(kTagHub);
    scene->addChild(hub);
    return true;
}

// The finish screen of the road mission, its reward goods' icons loaded.
bool buildFinish(engine::Scene* scene, std::string& error) {
    GameManager& game = GameManager::instance();
    game.setHeroInfo(GameManager::kRole, 0);
    constexpr int kRoadMission = 1;
    // Guards against reading the quest file again, as in buildMissions, with the road mission as
    // the sign that it is loaded.
    if (!MissionManager::instance().hasMission(kRoadMission)) {
        TWInputStream in(GameDataManager::kQuestVarFile);
        if (!GameDataManager::instance().loadQuestVar(in, error)) return false;
    }
    std::vector<int> icons;
    // The goods come from the same mission id that the screen is given below, so the icons loaded
    // are those it shows.
    for (const auto& good : game.getMissionRewardGoods(kRoadMission))
        if (good->getIcon().source == 0) icons.push_back(good->getIcon().animationId);
    if (!loadLevelAnimations(icons, error)) return false;
    GUIfinishLayer* screen = GUIfinishLayer::create(kRoadMission);
    if (!screen) return error = "the finish screen could not be made", false;
    scene->addChild(screen);
    return true;
}

// The dungeon selection of the demo's first gate with a second list, as a
// tap on it opens it: the swordsman with the road mission running, so the
// road entry is selected (the camp and the trial stay locked) with its
// drops.
bool buildDungeonSelection(engine::Scene* scene, std::string& error) {
    GameManager& game = GameManager::instance();
    game.setHeroInfo(GameManager::kRole, 0);
    game.setHeroInfo(GameManager::kFightValue, 420);
    constexpr int kRoadMission = 1;
    if (!MissionManager::instance().hasMission(kRoadMission)) {
        TWInputStream in(GameDataManager::kQuestVarFile);
        if (!GameDataManager::instance().loadQuestVar(in, error)) return false;
    }
    // All missions are reset first, so that one finished by the missions subject does not unlock
    // an entry that has to stay locked here.
    MissionManager& missions = MissionManager::instance();
    missions.resetAllMissions();
    missions.setMissionCompleteTypeByID(kRoadMission, 1, false);

    namespace mcol = tables::mapitem;
    const GameDataManager& data = GameDataManager::instance();
    // The entries read the price icons, the hero's role and the traced
    // mission through the objects' world, the game's own here, for as long
    // as the screen shows them.
    if (!ObjectWorld::installed()) {
        ObjectWorld::install(&ObjectWorldLink::instance());
        // Remembered so that releaseScreenResources takes away a world put in place here and
        // leaves alone one that was there before.
        installedGameWorld = true;
    }
    // The first list holds a gate's regular entries and the second those of its other list. The
    // search ends at the first row that puts something in the second, so at that point both lists
    // come from the same row.
    std::vector<TranScript> lists[2];
    for (int r = 0; r < data.getRowCount(tables::kMapItem) && lists[1].empty(); ++r) {
        // Only rows of kind 0 are gates; the tower, for one, has kind 2 in the same table.
        if (data.getIntData(tables::kMapItem, r, mcol::kKind, 0) != 0) continue;
        // A gate without a second list leaves its entries in the first, and they must not mix with
        // those of the next row. The second list needs no clearing, because the loop goes on only
        // while it is empty.
        lists[0].clear();
        // An entry cell is a pair whose second number is the id of the dungeon. Missing or short
        // cells and an id of -1 stand for an unused column and add nothing, so the list has no
        // gaps.
        auto add = [&](std::vector<TranScript>& list, int column) {
            const std::vector<int>* pair = data.getPairData(tables::kMapItem, r, column);
            if (pair && pair->size() >= 2 && (*pair)[1] != -1) list.emplace_back((*pair)[1]);
        };
        for (int c = mcol::kFirstEntry; c <= mcol::kLastEntry; ++c) add(lists[0], c);
        // The two extra entries follow the regular ones in the first list, so they come last on
        // the screen.
        add(lists[0], mcol::kExtraEntry1);
        add(lists[0], mcol::kExtraEntry2);
        for (int c = mcol::kFirstSecondEntry; c <= mcol::kLastSecondEntry; ++c) add(lists[1], c);
    }
    // Reached without a match when no gate has a second list; the screen would then have nothing
    // to switch to, so the subject fails.
    if (lists[1].empty()) return error = "table 18 has no gate with two entry lists", false;

    // The drops of both lists are loaded, so the icons are there for the entries behind the switch
    // as well as for the selected one.
    std::vector<int> icons;
    for (const auto& list : lists)
        for (const TranScript& entry : list)
            for (const auto& good : entry.dropGoods)
                if (good->getIcon().source == 0) icons.push_back(good->getIcon().animationId);
    if (!loadLevelAnimations(icons, error)) return false;
    GUIFuBenLayer* screen = GUIFuBenLayer::create(static_cast<int>(engine::Touch::DispatchMode::ONE_BY_ONE));
    if (!screen) return error = "the dungeon selection could not be made", false;
    // The lists are handed over before the screen joins the scene, because its cells are made from
    // them and are updated below.
    screen->setTranScriptLists(lists[0], lists[1]);
    scene->addChild(screen);
    // A cell shows its check state as it is drawn, for the next frame: this
    // is what the frame before the picture would have done.
    for (SceneCell* cell : screen->getSceneCells()) cell->update(0);
    return true;
}

// Runs the actions of the running scene for that many frames of the
// game's pace: a screen's entrance without drawing it.
void runActions(int frames) {
    // Only the action manager moves on; scheduled updates do not run and nothing is drawn. The
    // screen has to be in the running scene already, or its actions would stay paused. As an
    // example, 52 frames carry the actions 52 * 0.025 = 1.3 s forward.
    engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
    for (int k = 0; k < frames; ++k) actions->update(kFrame);
}

// A level's settlement of the given grade (openings from a 70 % HP), its
// price 10 ingots; the draws hand out the given goods in turn.
GUIstatementLayer* settlement(engine::Scene* scene, int grade, std::vector<std::shared_ptr<BaseGood>> goods) {
    // The price and the figures are in place before the screen enters the scene, so its entrance
    // counts up to these values. A null return leaves the error text to the caller.
    GameManager& game = GameManager::instance();
    MoneyInfo price;
    price.kind = 1;
    price.amount = 10;
    // The icon is looked up with the same kind as the price, so the two must change together.
    price.icon = game.getMoneyIcon(1);
    game.setLevelBoxPrice(price);
    GameManager::StatementInfo info;
    info.grade = grade;
    info.stars = 3;
    info.maxCombo = 27;
    info.heroHitCount = 4;
    info.hpPercent = 70;
    GUIstatementLayer* screen = GUIstatementLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!screen) return nullptr;
    // Given before addChild: entering the scene starts the counting, which needs the figures by
    // then.
    screen->presetStatementInfo(info);
    // The queue is shared because a stored callback may be copied; every copy then draws from the
    // same goods and none is handed out twice.
    auto queue = std::make_shared<std::vector<std::shared_ptr<BaseGood>>>(std::move(goods));
    screen->setRewardDraw([queue](bool) {
        // An empty queue gives a null good, so drawing more often than there are goods does no
        // harm to the queue. The counting subject passes no goods at all.
        if (queue->empty()) return std::shared_ptr<BaseGood>();
        std::shared_ptr<BaseGood> good = queue->front();
        queue->erase(queue->begin());
        return good;
    });
    scene->addChild(screen);
    return screen;
}

}  // namespace

// Can be called several times in a run, with each call adding to the same shared tables; the
// wanted ids may come in any order and repeat, so {7, 3, 7} is loaded as {3, 7}. All ids are
// checked before anything is loaded, so one bad id fails the call without loading part of the
// list. An empty list is fine and loads nothing.
bool loadLevelAnimations(const std::vector<int>& wanted, std::string& error) {
    // The loader's cursor stops at an id listed twice: each goes once.
    std::vector<int> ids(wanted);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    GlobalResourceTables& global = ResourceLoader::globals();
    // Size 0 means that no call has come before, or that releaseLevelAnimations has run. The
    // tables are then sized for the whole archive, from the two counts at its head, so that an
    // animation's id is also its index.
    if (global.levelAnimations.getSize() == 0) {
        TWInputStream header(AniData::kSplitArchive);
        const int count = header.readInt16();
        const int images = header.readInt16();
        if (header.failed() || count <= 0) return error = "no animation archive \"ani/ani.a\"", false;
        global.levelAnimations.init(static_cast<uint32_t>(count));
        // At least one place is made, even when the archive names no images.
        global.levelMLGs.init(static_cast<uint32_t>(std::max(images, 1)));
    }
    AniData::IdList list;
    list.init(static_cast<uint32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) {
        // The sign is tested first, because a negative id cast to unsigned would become a huge
        // number and the message would still have to name the id as given.
        if (ids[i] < 0 || uint32_t(ids[i]) >= global.levelAnimations.getSize())
            return error = "animation " + std::to_string(ids[i]) + " is not in \"ani/ani.a\"", false;
        list[static_cast<uint32_t>(i)] = ids[i];
    }
    // The flag is global and would put off finishing the images. It is switched off for this one
    // load, so the images are ready for the first drawing, and then put back to the value it had
    // rather than to a fixed one.
    const bool deferred = deferMLGCompletion;
    deferMLGCompletion = false;
    AniData::loadAnimations(AniData::kSplitArchive, list, global.levelAnimations, global.levelMLGs, true);
    deferMLGCompletion = deferred;
    return true;
}

namespace {

// The local subjects keep their place at the front and the lists of the other areas follow in this
// order. A lookup returns the first match, so should a name occur twice, the earlier list wins.
std::vector<ScreenSubject> withFrontend(std::vector<ScreenSubject> list) {
    for (ScreenSubject& s : frontendSubjects()) list.push_back(std::move(s));
    for (ScreenSubject& s : worldSubjects()) list.push_back(std::move(s));
    for (ScreenSubject& s : bagSubjects()) list.push_back(std::move(s));
    for (ScreenSubject& s : soulSubjects()) list.push_back(std::move(s));
    for (ScreenSubject& s : growthSubjects()) list.push_back(std::move(s));
    for (ScreenSubject& s : storeSubjects()) list.push_back(std::move(s));
    return list;
}

}  // namespace

// Built on the first call and kept for the rest of the run, so references and pointers into it
// stay valid. The lambdas hold no state of their own; a subject can be built again and again on
// new scenes.
const std::vector<ScreenSubject>& screenSubjects() {
    static const std::vector<ScreenSubject> list = withFrontend({
        {"box_timed", "boxes", "a message box that closes itself (mode 0): not enough copper",
         [](engine::Scene* scene, std::string& error) {
             return addBox(scene,
                           GUIreminderLayer::createTimedTip(message(GameInfo::kNotEnoughCopper), 0, kSmallBox, kBoxImage),
                           error);
         }},
        {"box_close", "boxes", "a message box with a close button (mode 2)",
         [](engine::Scene* scene, std::string& error) {
             return addBox(scene,
                           GUIreminderLayer::createWithCloseButton(message(GameInfo::info(33)), kSmallBox, kBoxImage),
                           error);
         }},
        {"box_sure", "boxes", "the exit question: a sure and a cancel button (mode 3)",
         [](engine::Scene* scene, std::string& error) {
             return addBox(scene,
                           GUIreminderLayer::createWithSureButton(message(GameInfo::kExitQuestion), nothing, kSmallBox,
                                                                  kBoxImage),
                           error);
         }},
        {"box_item", "boxes", "a sure button showing an item and a count (mode 4)",
         [](engine::Scene* scene, std::string& error) {
             return addBox(scene,
                           GUIreminderLayer::createWithSureAndItem(message(GameInfo::kNotEnoughCopper),
                                                                   CompactFrameID(1, 0, 0), 5, nothing, kLargeBox,
                                                                   kBoxImage),
                           error);
         }},
        {"box_buttons", "boxes", "a purchase offer: the caller's buttons and a corner close button (mode 5)",
         [](engine::Scene* scene, std::string& error) {
             // Two buttons from the reminder's own form, without callbacks, since the gallery does
             // not press them.
             std::vector<GUIreminderLayer::ReminderUIbuttonInfo> buttons(2);
             buttons[0] = {GUIreminderLayer::kButtonForm, 10, nullptr};
             buttons[1] = {GUIreminderLayer::kButtonForm, GUIreminderLayer::kCaptionButton, nullptr};
             GUIreminderLayer* box = GUIreminderLayer::createWithButtons(
                 message(GameInfo::kNotEnoughCopper) + offerLine("是否购买5元经验礼包？"), buttons, kLargeBox, kBoxImage);
             // The corner button can only be added to a box that was made; a null goes on to
             // addBox, which reports it.
             if (box) box->addExitButton();
             return addBox(scene, box, error);
         }},
        {"box_goods", "boxes", "the reminder box of goods received: a close button under a row of goods cells",
         [](engine::Scene* scene, std::string& error) {
             // Pills, fine iron and a dark crystal: qualities 1 to 3.
             std::vector<std::shared_ptr<BaseGood>> goods;
             if (!demoGoods({{6, 3}, {4, 12}, {5, 1}}, goods, error)) return false;
             GameManager& game = GameManager::instance();
             // The same loan of the scene as in addPopup: set for the one call, taken back before
             // the stage ends, and the result read from the scene's children.
             game.setBoxLayer(scene);
             game.showConfigTextMessage(127, goods, kLargeBox);
             game.setBoxLayer(nullptr);
             if (scene->getChildren().empty()) return error = "the box could not be made", false;
             return true;
         }},
        {"popup_close", "boxes", "the pop-up with a close button (kind 0)",
         [](engine::Scene* scene, std::string& error) {
             return addPopup(scene, 0, message(GameInfo::info(33)), error);
         }},
        {"popup_timed", "boxes", "the pop-up that closes itself (kinds 1 and 2), caught before it does",
         [](engine::Scene* scene, std::string& error) {
             return addPopup(scene, 2, message(GameInfo::info(33)), error);
         }},
        {"popup_text", "boxes", "the pop-up of plain centred text (kind 3)",
         [](engine::Scene* scene, std::string& error) {
             return addPopup(scene, 3, GameDataManager::instance().getConfigString(2023), error);
         }},
        {"pay_confirm", "boxes", "a purchase's confirmation: sure or cancel",
         [](engine::Scene* scene, std::string& error) {
             // Both answers do nothing, so drawing the box cannot start or cancel a purchase.
             engine::Node* box = GamePay::makeConfirmBox([] {}, [] {});
             if (!box) return error = "the confirmation could not be made", false;
             scene->addChild(box, 100);
             return true;
         }},
        {"pay_wait", "boxes", "the wait pop-up while the store answers",
         [](engine::Scene* scene, std::string& error) {
             engine::Node* popup = GamePay::makeWaitPopup();
             if (!popup) return error = "the wait pop-up could not be made", false;
             scene->addChild(popup, 100);
             return true;
         }},
        {"store_sheet", "boxes",
         "the simulated store's sheet over the wait pop-up, as a purchase shows them: pay point, product, price, "
         "approve or decline",
         [](engine::Scene* scene, std::string& error) {
             engine::Node* wait = GamePay::makeWaitPopup();
             engine::Node* sheet = SimulatedStore::makeSheet("ChaoZhiLiBao", "demo.exp_pack_5", 5, [](bool) {});
             // Both nodes are checked before either is added, so a failure leaves the scene empty.
             if (!wait || !sheet) return error = "the wait pop-up or the sheet could not be made", false;
             scene->addChild(wait, 100);
             // One step above the wait pop-up, so the sheet covers it as the later of the two.
             scene->addChild(sheet, 101);
             return true;
         }},
        {"settlement_counting", "settlement", "the settlement counting in: figures, the grade badge, the stars landing",
         [](engine::Scene* scene, std::string& error) {
             // No goods are passed, because the picture is taken while the figures are still
             // counting and no box has been opened.
             GUIstatementLayer* screen = settlement(scene, 2, {});
             if (!screen) return error = "the settlement could not be made", false;
             runActions(52);  // the badge has landed, the second star lands
             return true;
         }},
        {"settlement_open", "settlement", "the settlement with every box bought open and its goods shown",
         [](engine::Scene* scene, std::string& error) {
             std::vector<std::shared_ptr<BaseGood>> goods;
             // One good for each draw, handed out in this order by the queue in settlement.
             if (!demoGoods({{3, 2}, {6, 1}, {7, 1}, {9, 3}, {5, 1}}, goods, error)) return false;
             GUIstatementLayer* screen = settlement(scene, 3, goods);
             if (!screen) return error = "the settlement could not be made", false;
             // The entrance is run one frame at a time until the boxes can be opened, so the
             // subject does not depend on its exact length. The limit of 300 frames, or 7.5 s,
             // keeps a screen that never gets there from hanging the gallery.
             for (int k = 0; k < 300 && !screen->isBoxesActive(); ++k) runActions(1);
             if (!screen->isBoxesActive()) return error = "the boxes never became active", false;
             screen->openBoxes(false);
             // The small boxes come first and the big one is added at the end, so that the loop
             // below treats them all alike.
             std::vector<AniUIButton*> boxes = screen->getSmallBoxes();
             boxes.push_back(screen->getBigBox());
             // The opening animations are marked as finished instead of being played. This has to
             // happen before settleRewards, which goes on from opened boxes to their goods.
             for (AniUIButton* box : boxes)
                 if (AniPlayer* player = box->getAniNode()->getPlayer()) player->playFlags_ |= AniPlayer::kFinished;
             screen->settleRewards();
             runActions(25);  // the cells fade in
             return true;
         }},
        {"revive_box", "settlement", "the revive offer: its price and the three bonus goods",
         [](engine::Scene* scene, std::string& error) {
             std::vector<int> icons;
             GameDataManager& data = GameDataManager::instance();
             // The three bonus goods lie in neighbouring columns, each a pair of type and id. A
             // cell that is missing or short, or a good that cannot be made, is passed over, and
             // the box is still built.
             for (int k = 0; k < 3; ++k)
                 if (const std::vector<int>* pair = data.getPairData(tables::kConfig, tables::config::kRow,
                                                                     tables::config::kReviveBonusGood + k);
                     pair && pair->size() >= 2)
                     if (std::shared_ptr<BaseGood> good = createGoodByType((*pair)[0], (*pair)[1]);
                         good && good->getIcon().source == 0)
                         icons.push_back(good->getIcon().animationId);
             if (!loadLevelAnimations(icons, error)) return false;
             // The price is kept outside the box and outlasts it, so it is put back before the box
             // is made; the picture then shows the starting price in each run.
             GUIreliveLayer::resetRelivePrice();
             GUIreliveLayer* box = GUIreliveLayer::create(1);
             if (!box) return error = "the revive box could not be made", false;
             scene->addChild(box);
             return true;
         }},
        {"time_mode_fail", "settlement", "a timed level ran out of time: the panel and its way back to town",
         [](engine::Scene* scene, std::string& error) {
             GUItimeModeFail* screen = GUItimeModeFail::create();
             if (!screen) return error = "the time-out box could not be made", false;
             scene->addChild(screen);
             return true;
         }},
        {"loading", "world", "the loading screen: the dusk backdrop, the turning emblem and a tip on its band",
         [](engine::Scene* scene, std::string& error) { return buildLoading(scene, error); }},
        {"tower", "world", "the demon tower's entry: the entry good of the demo's tower, its count, enter and close",
         [](engine::Scene* scene, std::string& error) {
             namespace mcol = tables::mapitem;
             GameDataManager& data = GameDataManager::instance();
             // The first row of kind 2 is the tower, and the loop body returns for it in every
             // case, with success or an error. The line after the loop is therefore reached only
             // when the table has no such row.
             for (int r = 0; r < data.getRowCount(tables::kMapItem); ++r) {
                 if (data.getIntData(tables::kMapItem, r, mcol::kKind, -1) != 2) continue;
                 const std::vector<int>* pair = data.getPairData(tables::kMapItem, r, mcol::kTowerGood);
                 std::shared_ptr<BaseGood> good =
                     pair && pair->size() >= 2 ? createGoodByType((*pair)[0], (*pair)[1]) : nullptr;
                 if (!good) return error = "the tower row of table 18 has no entry good", false;
                 // An icon of another source needs no loading and goes straight on; only a failed
                 // load ends the build.
                 if (good->getIcon().source == 0 && !loadLevelAnimations({good->getIcon().animationId}, error))
                     return false;
                 GUItownDemonTower* tower = GUItownDemonTower::create();
                 if (!tower) return error = "the tower screen could not be made", false;
                 // The good, its count and the scene's value all come from the same row, and are
                 // set before the screen enters the scene.
                 tower->initRewardItem(GoodsCountInfo(good, data.getIntData(tables::kMapItem, r, mcol::kTowerCount)),
                                       data.getIntData(tables::kMapItem, r, mcol::kSceneValue));
                 scene->addChild(tower);
                 return true;
             }
             return error = "table 18 has no demon tower", false;
         }},
        {"hub", "world", "the hub of a level-6 hero: the panel, the feature buttons, the bar unfolded, the reward light on",
         [](engine::Scene* scene, std::string& error) { return buildHub(scene, error); }},
        {"dungeon", "world", "the dungeon selection of the road's gate: the road selected, its drops, two locked entries",
         [](engine::Scene* scene, std::string& error) { return buildDungeonSelection(scene, error); }},
        {"hud", "world", "the swordsman's fight HUD: pad, hero panel, timer, a boss struck and a combo of 27",
         [](engine::Scene* scene, std::string& error) { return buildHud(scene, 0, error); }},
        {"hud_mage", "world", "the mage's fight HUD: her special button and slot and four beads",
         [](engine::Scene* scene, std::string& error) { return buildHud(scene, 1, error); }},
        {"goods_cells", "goods", "one row of every goods cell preset and an empty strengthen slot",
         [](engine::Scene* scene, std::string& error) { return buildGoodsCells(scene, error); }},
        {"goods_popup", "goods", "the goods information popup of a ruby in the bag: sell and compose",
         [](engine::Scene* scene, std::string& error) { return buildGoodsPopup(scene, error); }},
        {"boots_popup", "goods", "the goods information popup of the swordsman's boots strengthened once: their dodge under the caption",
         [](engine::Scene* scene, std::string& error) { return buildBootsPopup(scene, error); }},
        {"missions", "goods", "the missions screen: the camp mission running and selected, the road one done",
         [](engine::Scene* scene, std::string& error) { return buildMissions(scene, error); }},
        {"rewards", "goods", "the reward screen of a level-6 hero: one reward ready, one not yet",
         [](engine::Scene* scene, std::string& error) { return buildRewards(scene, error); }},
        {"mission_finish", "goods", "the finish screen of the road mission: experience, copper and its goods",
         [](engine::Scene* scene, std::string& error) { return buildFinish(scene, error); }},
    });
    return list;
}

const ScreenSubject* findScreenSubject(const std::string& name) {
    // Names are compared exactly, and an unknown one gives null, which the caller has to test. The
    // pointer leads into the static list and must not be deleted.
    for (const ScreenSubject& s : screenSubjects())
        if (s.name == name) return &s;
    return nullptr;
}

// Loads in order the UI form, all UI animations, the game tables and the strings, and then sets
// the services the screens call. It stops at the first thing missing with its file named in the
// error, and the services are set only when everything is there.
bool loadScreenResources(std::string& error) {
    TWInputStream in(UIResourceData::kFormFile);
    if (in.getDataSize() == 0) return error = "no form file \"uiform.bin\"", false;
    UIResourceData& ui = UIResourceData::instance();
    if (!ui.readUIFormFile(in, error)) return error = std::string("uiform.bin: ") + error, false;
    TWInputStream archive(UIResourceData::kArchive);
    // The archive begins with two 16-bit counts, four bytes in all. A shorter or missing file
    // gives 0 for both and is turned down below instead of being read past its end.
    const int animations = archive.getDataSize() >= 4 ? archive.readInt16() : 0;
    const int images = archive.getDataSize() >= 4 ? archive.readInt16() : 0;
    if (animations < 1) return error = "no UI animations in \"uires.bin\"", false;
    // What an earlier load left is released before the tables are sized anew.
    ui.releaseAll();
    ui.loadUIForm(animations, std::max(images, 1), animations);
    // The list simply counts from 0 to animations - 1, so that every UI animation is loaded and a
    // subject may use any form.
    TWVectorT<int> list;
    list.init(static_cast<uint32_t>(animations));
    for (int i = 0; i < animations; ++i) list[static_cast<uint32_t>(i)] = i;
    ui.loadUIAnimations(list);

    GameDataManager& data = GameDataManager::instance();
    TWInputStream tables(GameDataManager::kTableFile);
    if (tables.getDataSize() == 0) return error = std::string("no table file \"") + GameDataManager::kTableFile + "\"", false;
    if (!data.loadTables(tables, error)) return error = std::string(GameDataManager::kTableFile) + ": " + error, false;
    // The file is tested before its bytes are used, and a file that yields no string at all counts
    // as a failure like a missing one.
    auto xml = FileManager::instance().readFile(GameDataManager::kStringFile);
    if (!xml || data.loadStringTable(xml->bytes) < 1)
        return error = std::string("no strings in \"") + GameDataManager::kStringFile + "\"", false;

    UIServices services;
    services.scriptPaused = [] { return false; };
    services.boxLayer = [] { return static_cast<engine::Node*>(nullptr); };
    services.playSound = [](int) {};
    // The screens that stand on a screen stack (the growth screens) find it
    // where the game keeps it.
    services.screenStack = [] { return GameManager::instance().getUIManager(); };
    services.setScreenStack = [](TWUIManageLayer* stack) { GameManager::instance().setUIManager(stack); };
    setUIServices(services);
    return true;
}

void releaseScreenResources() {
    // Only a world that buildDungeonSelection installed is taken away. The flag is then cleared,
    // so a later run starts with none marked as its own.
    if (installedGameWorld) ObjectWorld::install(nullptr);
    installedGameWorld = false;
    // Stages have to be gone by now, because their nodes draw from the animations and UI data
    // released here. The services go back to their defaults between the two.
    releaseLevelAnimations();
    setUIServices(UIServices());
    UIResourceData::instance().releaseAll();
}

// The scene is retained because the stage clears the autorelease pool while it may still be in
// use. It is entered by hand, as the director would do for a shown scene, so nodes added by a
// builder enter at once and their actions run.
ScreenStage::ScreenStage() : scene_(engine::Scene::create()) {
    scene_->retain();
    scene_->onEnter();
    scene_->onEnterTransitionDidFinish();
}

// The order matters: the scene leaves and is cleaned up while its children are still attached,
// then loses them, and posted work runs while the scene itself is still held. The release answers
// the retain of the constructor, and clearing the pool frees the nodes that were waiting there.
ScreenStage::~ScreenStage() {
    scene_->onExit();
    scene_->cleanup();
    // Cleaned up once, above: the whole tree again would double the cost of
    // taking a large screen down.
    scene_->removeAllChildrenWithCleanup(false);
    runPosted();
    scene_->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // A subject that loaded a map (the world map's) leaves none behind.
    MapManager::instance().releaseMap();
    // A subject built but never drawn leaves its commands queued (the map's
    // tile buffer draws into its render texture as it is built); the next
    // subject's build frees that texture, so its first render would walk
    // them.
    engine::Director::getInstance()->getRenderer()->clean();
}

// Moves scheduled work on by n steps of 0.025 s without drawing, so 12 steps pass in no more time
// than their updates take.
void ScreenStage::frames(int n) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    for (int i = 0; i < n; ++i) scheduler->update(kFrame);
}

// Subjects with a program state of 0 or more are drawn through the director elsewhere. For the
// others the stage is a local object, so the scene is taken down on every way out, a failed build
// included. The picture is written only on success.
bool renderScreen(const ScreenSubject& subject, datafmt::RgbaImage& out, std::string& error) {
    if (subject.program.state >= 0) return renderProgramScreen(subject, out, error, nullptr);
    ScreenStage stage;
    if (!subject.build(stage.scene(), error)) return false;
    stage.frames(kSettleFrames);
    // A screen updates its widgets after it draws them (a check box its
    // state's frame): the program's player sees them from the second frame
    // drawn on, so the first one is not kept.
    drawAndRead(stage.scene(), 1280, 720);
    out = drawAndRead(stage.scene(), 1280, 720);
    return true;
}

// The screen is rendered like any other program screen, with the times filled on the way and the
// picture dropped. Subjects without a program state have no such times and are turned down with an
// error.
bool timeProgramScreen(const ScreenSubject& subject, ProgramScreenTimes& times, std::string& error) {
    if (subject.program.state < 0) return error = subject.name + " is not a program screen", false;
    datafmt::RgbaImage unused;
    return renderProgramScreen(subject, unused, error, &times);
}

}  // namespace tw::gallery

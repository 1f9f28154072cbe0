// The world map for the gallery: the Cloud Ridge's map, its gates, signpost
// and tower as a player on the road sees them, the world map's screen on top.
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/NodeGrid.h"
#include "engine/2d/Scene.h"
#include "engine/base/Random.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Component/AI/AIDataLoader.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Screens/world/GUImapLayer.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/SubjectParts.h"

namespace tw::gallery {

namespace {

// The game manager's world without the script manager, which the gallery
// does not run.
class GalleryMapWorld : public ObjectWorldLink {
public:
    bool isLevelSummaryShowing() const override { return false; }
    void runScriptTriggers(GameObject*) override {}
};

constexpr int kWorldMapScene = 1;
// The demo's missions (data/demo/questvar.json, ids in that order): the
// road runs (its gate opens and marks it), the herbs run (the trial gate
// opens) and so does the trial (that gate's side marker); the camp has not
// started (its gate stays shut, the tower asleep).
constexpr int kRoadMission = 1, kHerbsMission = 3, kTrialMission = 4;
constexpr int kRunning = 1;

bool buildWorldMap(engine::Scene* scene, std::string& error) {
    static GalleryMapWorld world;
    ObjectWorldLink::install(&world);
    GameObjectManager& objects = GameObjectManager::instance();
    // What an earlier build left.
    objects.clearObjects();
    MapManager& maps = MapManager::instance();
    maps.releaseMap();
    maps.reset();

    GameDataManager& data = GameDataManager::instance();
    {
        TWInputStream quests(GameDataManager::kQuestVarFile);
        if (!data.loadQuestVar(quests, error)) return error = std::string(GameDataManager::kQuestVarFile) + ": " + error, false;
        TWInputStream ai(AIDataLoader::kFileName);
        if (!AIDataLoader::instance().load(ai, error)) return error = std::string(AIDataLoader::kFileName) + ": " + error, false;
    }
    ResourceLoader::loadGlobalData();
    if (kWorldMapScene >= ResourceLoader::globals().sceneCount) return error = "no world map scene", false;
    GameManager& game = GameManager::instance();
    game.setHeroInfo(heroinfo::kRole, 0);
    game.setHeroInfo(heroinfo::kLevel, 1);
    game.setFreshEntry(true);
    ResourceLoader::loadScene(kWorldMapScene);
    if (game.getGameMode() != GameManager::kWorldMapMode) return error = "scene 1 is not the world map", false;
    MissionManager& missions = MissionManager::instance();
    for (int m : {kRoadMission, kHerbsMission, kTrialMission}) missions.setMissionCompleteTypeByID(m, kRunning, false);

    AniData::IdList ids = AniData::loadLevelAnimations(kWorldMapScene);
    std::vector<int> list;
    for (uint32_t i = 0; i < ids.getSize(); ++i) list.push_back(ids[i]);
    if (!loadLevelAnimations(list, error)) return false;

    if (!maps.loadSceneMap(kWorldMapScene)) return error = "no map for the world map", false;
    runPosted();  // the map images complete on the next update
    maps.createMapNode();
    engine::Node* root = engine::Node::create();
    engine::Node* actors = engine::Node::create();
    root->addChild(maps.getMapRoot(), -2);
    root->addChild(actors);
    scene->addChild(root);

    // The view at the map's left edge; the camera follows nothing here.
    CameraManager& camera = CameraManager::instance();
    engine::Vec2 point(640, 360);
    camera.follow(nullptr, nullptr);
    camera.setFixedPoint(point, false);
    camera.moveTo(point, false);
    maps.updateVisibleTiles(static_cast<int>(camera.viewOrigin.x), static_cast<int>(camera.viewOrigin.y), false);

    objects.setObjectRoot(actors, nullptr);
    engine::RandomHelper::seed(1);
    objects.createLevelObjects();

    // The screen stack of a game scene, the world map's screen on it.
    UIServices services = uiServices();
    services.screenStack = [] { return GameManager::instance().getUIManager(); };
    services.setScreenStack = [](TWUIManageLayer* stack) { GameManager::instance().setUIManager(stack); };
    setUIServices(services);
    TWUIManageLayer* stack = TWUIManageLayer::create();
    scene->addChild(stack, 1);
    GUImapLayer* map = GUImapLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!map) return error = "the world map's screen could not be made", false;
    map->setTag(kTagWorldMap);
    return screen::push(stack, map) || (error = "the world map's screen could not be shown", false);
}

}  // namespace

std::vector<ScreenSubject> worldSubjects() {
    return {{"worldmap", "world",
             "the world map: its gates, signpost and tower with their mission markers, under the map's screen",
             buildWorldMap}};
}

}  // namespace tw::gallery

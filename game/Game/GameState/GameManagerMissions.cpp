// Tracing a mission: the hero walks to its object, or the game changes to
// the mission's scene and walks there.

#include <memory>

#include "game/Base/exit/FatalCheck.h"
#include "game/Component/AI/AIMachine.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/MapObject.h"
#include "game/Game/SceneObject/SceneObject.h"

namespace tw {

namespace {

// The actor word naming the object a hero walks to when no object's script
// waits on the mission.
constexpr uint32_t kWordTraceTarget = 19;

// Walks to an object in this scene: a detail type 1 mission, or a type 1
// mission of detail type 0 whose completion type is 2.
bool walksToObject(int32_t missionID) {
    const MissionManager& missions = MissionManager::instance();
    const int32_t detail = missions.getMissionDetailTypeByID(missionID);
    return detail == 1 || (detail == 0 && missions.getMissionTypeByID(missionID) == 1 &&
                           missions.getMissionCompleteTypeByID(missionID) == 2);
}

}  // namespace

void GameManager::MissionTrace(int32_t missionID) {
    const MissionManager& missions = MissionManager::instance();
    if (!missions.hasMission(missionID)) return;
    const int32_t mode = hub_.gameMode_;
    if (mode != kHubMode && mode != kWorldMapMode) return;
    const int32_t detail = missions.getMissionDetailTypeByID(missionID);
    if (detail != 0 && detail != 1) return;
    const int32_t map = missions.getMissionMapIndexByID(missionID);
    auto changeScene = [this, map, missionID] {
        setNextScene(map, engine::Vec2(0, 0), 0);
        GameStateManager::instance().setGameState(GameStateManager::kLevelLoading, false);
        setDelayedCallback([missionID] { GameManager::instance().traceMissionInScene(missionID); });
    };
    if (mode == kWorldMapMode) {
        if (walksToObject(missionID)) changeScene();
        else pointMissionEntrance(missionID);
        return;
    }
    if (walksToObject(missionID)) {
        if (level_.nextSceneID() == map) traceMissionInScene(missionID);
        else changeScene();
        return;
    }
    traceMissionInScene(missionID);
    setDelayedCallback([missionID] { GameManager::instance().pointMissionEntrance(missionID); });
}

void GameManager::traceMissionInScene(int32_t missionID) {
    SceneObject* hero = getHeroObject();
    if (!hero) return;
    const StoryHooks& scripts = storyHooks();
    GameObjectManager& objects = GameObjectManager::instance();
    GameObject* target = nullptr;
    if (scripts.hasMissionTrigger) {
        for (GameObject* object : objects.getActorObjects()) {
            if (object->hiddenByScript() || !scripts.hasMissionTrigger(object, missionID)) continue;
            target = object;
            break;
        }
    }
    if (!target) {
        const int32_t actor = hero->getObjDataValue(kWordTraceTarget);
        if (actor < 0) return;
        target = objects.getLevelObject(static_cast<uint32_t>(actor));
        if (!target) return;
    }
    // x in the high half, y below it, as the walking action reads it.
    const int32_t v = (static_cast<int32_t>(target->mapPos().x) << 16) | static_cast<int32_t>(target->mapPos().y);
    hero->getCurAIMachine().context.set("moveToPos", std::make_shared<AIContext::DataInGame>(v));
}

void GameManager::pointMissionEntrance(int32_t missionID) {
    if (missionID == -1) return;
    // A copy: opening a screen may change the list.
    const std::vector<GameObject*> objects = GameObjectManager::instance().getActorObjects();
    for (GameObject* object : objects) {
        if (object->objCategory() != GameObject::kCategoryMapItem) continue;
        auto* item = dynamic_cast<MapObject*>(object);
        if (item && item->traceMission(missionID)) return;
    }
}

}  // namespace tw

#include "game/Game/GameState/ObjectWorldLink.h"

#include "game/Base/exit/Missing.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/SceneObject/GameObjectManager.h"

namespace tw {

ObjectWorldLink::~ObjectWorldLink() {
    if (ObjectWorld::installed() && &ObjectWorld::get() == this) ObjectWorld::install(nullptr);
}

void ObjectWorldLink::install(ObjectWorldLink* world) {
    ObjectWorld::install(world ? world : &instance());
    CameraManager::setGameValuesHook([] {
        CameraManager::GameValues values;
        ObjectWorld& world = ObjectWorld::get();
        values.lockMode = world.getLockMode();
        values.lockRect = world.getLockRect();
        values.rootNode = GameObjectManager::instance().getActorsNode();
        return values;
    });
}

// ---- the game manager: its frame state comes with the game shell ----

bool ObjectWorldLink::isAIPaused() const { TW_MISSING("tw::GameManager AI pause"); }
GameObject* ObjectWorldLink::getHero() const { TW_MISSING("tw::GameManager::getHeroObject"); }
int32_t ObjectWorldLink::getLockMode() const { TW_MISSING("tw::GameManager::getLockMode"); }
engine::Rect ObjectWorldLink::getLockRect() const { TW_MISSING("tw::GameManager::getLockRect"); }
void ObjectWorldLink::setCameraLock(const engine::Rect&, int32_t) { TW_MISSING("tw::GameManager::setLockRect"); }
float ObjectWorldLink::getMoveScale() const { TW_MISSING("tw::GameManager movement scale"); }
ObjectWorld::Trailer ObjectWorldLink::getTrailer() const { TW_MISSING("tw::GameManager cut scene"); }
bool ObjectWorldLink::isScriptQueuePaused() const { TW_MISSING("tw::GameManager script pause"); }
void ObjectWorldLink::setDirectionHint(int32_t) { TW_MISSING("tw::GameManager direction hint"); }
bool ObjectWorldLink::isLevelSummaryShowing() const { TW_MISSING("tw::GameManager level summary"); }
int32_t ObjectWorldLink::getGameMode() const { TW_MISSING("tw::GameManager::getGameMode"); }
int32_t ObjectWorldLink::getHeroRole() const { TW_MISSING("tw::GameManager::getHeroInfo"); }
bool ObjectWorldLink::getSoulMerge(int32_t&, int32_t&, int32_t&) const { TW_MISSING("tw::SoulObject merged form"); }

// ---- the script manager ----

void ObjectWorldLink::runScriptTriggers(GameObject*) { TW_MISSING("tw::ScriptManager trigger test"); }

// ---- the camera and the map ----

engine::Rect ObjectWorldLink::getViewRect() const { return CameraManager::instance().viewRect; }
engine::Vec2 ObjectWorldLink::getViewOrigin() const { return CameraManager::instance().viewOrigin; }
engine::Size ObjectWorldLink::getMapSize() const { return MapManager::mapSize(); }

float ObjectWorldLink::findWallX(float fromX, float toX, float y) const {
    return MapManager::instance().findWallX(fromX, toX, y);
}

float ObjectWorldLink::findWallY(float fromY, float toY, float x) const {
    return MapManager::instance().findWallY(fromY, toY, x);
}

}  // namespace tw

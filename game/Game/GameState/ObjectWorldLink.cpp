#include "game/Game/GameState/ObjectWorldLink.h"

#include "game/Base/exit/Missing.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/Script/ScriptManager.h"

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

// ---- the game manager ----

bool ObjectWorldLink::isAIPaused() const { return GameManager::instance().isAIPaused(); }
GameObject* ObjectWorldLink::getHero() const { return GameManager::instance().getHeroObject(); }
int32_t ObjectWorldLink::getLockMode() const { return GameManager::instance().getLockMode(); }
engine::Rect ObjectWorldLink::getLockRect() const { return GameManager::instance().getLockRect(); }

void ObjectWorldLink::setCameraLock(const engine::Rect& rect, int32_t mode) {
    GameManager& game = GameManager::instance();
    game.setLockRect(rect);
    game.setLockMode(mode);
}

float ObjectWorldLink::getMoveScale() const { return GameManager::instance().getMoveScale(); }

ObjectWorld::Trailer ObjectWorldLink::getTrailer() const {
    const GameManager& game = GameManager::instance();
    Trailer t;
    t.id = game.getTrailerID();
    t.frame = game.getTrailerFrame();
    t.ticks = game.getTrailerTicks();
    t.actorID = game.getTrailerActorID();
    return t;
}

bool ObjectWorldLink::isScriptQueuePaused() const { return GameManager::instance().isScriptQueuePaused(); }
void ObjectWorldLink::setDirectionHint(int32_t hint) { GameManager::instance().setDirectionHint(hint); }
bool ObjectWorldLink::isLevelSummaryShowing() const { return GameManager::instance().isLevelEndedForAI(); }
int32_t ObjectWorldLink::getGameMode() const { return GameManager::instance().getGameMode(); }
int32_t ObjectWorldLink::getHeroRole() const { return GameManager::instance().getHeroInfo(GameManager::kRole); }
// The soul companion comes with the soul fighters.
bool ObjectWorldLink::getSoulMerge(int32_t&, int32_t&, int32_t&) const { TW_MISSING("tw::SoulObject merged form"); }

// ---- the script manager ----

void ObjectWorldLink::runScriptTriggers(GameObject* object) { ScriptManager::instance().runObjectScripts(object); }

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

/*
 * Answers the level objects' questions about the running game and carries out their requests by
 * passing them to the managers that hold the state. Hero, boss and dungeon calls go to
 * GameManager, view calls to CameraManager and wall calls to MapManager, while a few go straight
 * to the screens or the story hooks. The class keeps no fields of its own, so an answer is as
 * current as the manager behind it. install() must run before objects can reach it through
 * ObjectWorld::get(). Calls about the soul companion share getSoulObject() and settle for a
 * neutral result when there is none.
 */
#include "game/Game/GameState/ObjectWorldLink.h"

#include "engine/base/Director.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/Bullet.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SoulObject.h"
#include "game/Game/SceneObject/TranScript.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Base/exit/FatalCheck.h"

namespace tw {

// Withdraws the installed world only if it is this one, so destroying a spare link leaves another
// installed world in place. installed() is asked first, so get() is reached only while a world is
// there.
ObjectWorldLink::~ObjectWorldLink() {
    if (ObjectWorld::installed() && &ObjectWorld::get() == this) ObjectWorld::install(nullptr);
}

// A null argument selects the singleton. A world passed in stays the caller's: only its pointer is
// handed on, so it has to live as long as it is installed.
void ObjectWorldLink::install(ObjectWorldLink* world) {
    ObjectWorld::install(world ? world : &instance());
    // The hook looks the world up on each call instead of capturing the argument, so a world
    // installed later through ObjectWorld answers the camera without the hook being set again.
    CameraManager::setGameValuesHook([] {
        CameraManager::GameValues values;
        ObjectWorld& world = ObjectWorld::get();
        values.lockMode = world.getLockMode();
        values.lockRect = world.getLockRect();
        // The root comes straight from the object manager, so a substitute world can change the
        // camera's lock but not the node it pivots.
        values.rootNode = GameObjectManager::instance().getActorsNode();
        return values;
    });
}

// ---- the game manager ----

bool ObjectWorldLink::isAIPaused() const { return GameManager::instance().isAIPaused(); }
GameObject* ObjectWorldLink::getHero() const { return GameManager::instance().getHeroObject(); }
int32_t ObjectWorldLink::getLockMode() const { return GameManager::instance().getLockMode(); }
engine::Rect ObjectWorldLink::getLockRect() const { return GameManager::instance().getLockRect(); }

// Rectangle and mode belong together and are both replaced here; the camera gets them back through
// the hook set in install().
void ObjectWorldLink::setCameraLock(const engine::Rect& rect, int32_t mode) {
    GameManager& game = GameManager::instance();
    game.setLockRect(rect);
    game.setLockMode(mode);
}

float ObjectWorldLink::getMoveScale() const { return GameManager::instance().getMoveScale(); }

// Fills a copy of the trailer's state, so a caller that keeps it does not see later frames and has
// to ask again.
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
// The answer is the game manager's level-ended state as meant for the AI, not a test of whether a
// summary screen exists.
bool ObjectWorldLink::isLevelSummaryShowing() const { return GameManager::instance().isLevelEndedForAI(); }
int32_t ObjectWorldLink::getGameMode() const { return GameManager::instance().getGameMode(); }
// The role is the kRole entry of the hero info, so it is the same value getHeroInfo() gives for
// that key.
int32_t ObjectWorldLink::getHeroRole() const { return GameManager::instance().getHeroInfo(GameManager::kRole); }
bool ObjectWorldLink::getSoulMerge(int32_t& aiID, int32_t& animationID, int32_t& actionID) const {
    // Without a companion the three outputs are left as they were, so callers must look at the
    // result before using them.
    SoulObject* soul = getSoulObject();
    if (!soul) return false;
    aiID = soul->getMergedAIID();
    animationID = soul->getMergedForm().animationId;
    // The action id leaves as its raw number, because the interface carries plain 32-bit integers.
    actionID = static_cast<int32_t>(soul->getMergedForm().actionId.raw());
    return true;
}

// ---- the fighters ----

int32_t ObjectWorldLink::getHeroInfo(int32_t key) const {
    // The key must be the number of a GameManager::HeroInfo entry: the cast converts it without a
    // range check. The same holds for setHeroInfo() and changeHeroInfo().
    return GameManager::instance().getHeroInfo(GameManager::HeroInfo(key));
}
void ObjectWorldLink::setHeroInfo(int32_t key, int32_t value) {
    GameManager::instance().setHeroInfo(GameManager::HeroInfo(key), value);
}
void ObjectWorldLink::changeHeroInfo(int32_t key, int32_t delta, bool notify) {
    GameManager::instance().changeHeroInfo(GameManager::HeroInfo(key), delta, notify);
}
int32_t ObjectWorldLink::getLevelCurveValue(int32_t level) const {
    return GameManager::instance().getLevelCurveValue(level);
}

void ObjectWorldLink::getHeroEquipments(std::vector<std::pair<int32_t, std::shared_ptr<BaseGood>>>& worn) const {
    // The list is refilled, not appended to, so a caller can reuse one vector. Each entry takes
    // its own shared reference, which keeps the good alive even if the hero takes it off
    // meanwhile.
    worn.clear();
    for (const auto& [slot, good] : GameManager::instance().getHeroEquipments()) worn.emplace_back(slot, good);
}

void ObjectWorldLink::clearEquipLookInfo() { GameManager::instance().clearEquipLookInfo(); }
void ObjectWorldLink::setEquipLookInfo(int32_t slot, int32_t partSlot, int32_t image) {
    GameManager::instance().setEquipLookInfo(slot, partSlot, image);
}
void ObjectWorldLink::setEquipColorInfo(int32_t slot, int32_t partSlot, int32_t colour) {
    GameManager::instance().setEquipColorInfo(slot, partSlot, colour);
}
void ObjectWorldLink::setEquipEffectInfo(int32_t slot, int32_t partSlot, int32_t strength) {
    GameManager::instance().setEquipEffectInfo(slot, partSlot, strength);
}
void ObjectWorldLink::showFightChangeNumber(int32_t change) { GameManager::instance().showFightChangeNumber(change); }
// The flag meant here is whether the fight change is shown, as the game manager reports it.
bool ObjectWorldLink::isSceneFlagSet() const { return GameManager::instance().isFightChangeShown(); }
bool ObjectWorldLink::isFreshDungeonEntry() const { return GameManager::instance().isFreshEntry(); }
void ObjectWorldLink::setHeroObject(SceneObject* hero) { GameManager::instance().setHeroObject(hero); }
bool ObjectWorldLink::getStoredHeroPosition(engine::Vec2& position) const {
    return GameManager::instance().getStoredHeroPosition(position);
}
int32_t ObjectWorldLink::getStoredHeroFacing() const { return GameManager::instance().getStoredHeroFacing(); }
void ObjectWorldLink::registerBossID(int32_t actorID) { GameManager::instance().registerBossID(actorID); }
void ObjectWorldLink::removeBossID(int32_t actorID) { GameManager::instance().removeBossID(actorID); }
bool ObjectWorldLink::isBossID(int32_t actorID) const { return GameManager::instance().isBossID(actorID); }
int32_t ObjectWorldLink::getBossCount() const { return GameManager::instance().getBossCount(); }
void ObjectWorldLink::startLevelEndEffect() { GameManager::instance().startLevelEndEffect(true); }
int32_t ObjectWorldLink::getSlowMotionMode() const { return GameManager::instance().getSlowMotionMode(); }
// The argument order changes on the way: shakeScreen(4, 2, 10) becomes startScreenShake(10, 4, 2),
// frames first.
void ObjectWorldLink::shakeScreen(int32_t x, int32_t y, int32_t frames) {
    GameManager::instance().startScreenShake(frames, x, y);
}
engine::EffectOutline* ObjectWorldLink::getOutlineEffect() const {
    return GameManager::instance().getOutlineEffect();
}
// The start-up screen switches the statistics and the labels together.
bool ObjectWorldLink::isDebugDisplayOn() const {
    engine::Director* director = engine::Director::getInstance();
    // Without a director there is no display to ask, so the answer is false.
    return director && director->isDisplayStats();
}
// The object passed in is not used; the game manager deals with the death from its own state, and
// its result is returned.
bool ObjectWorldLink::onHeroDead(SceneObject*) { return GameManager::instance().onHeroDead(); }

// ---- the fight ----

void ObjectWorldLink::setSlowMotion(float factor, int32_t mode) { GameManager::instance().setSlowMotion(factor, mode); }
void ObjectWorldLink::addComboHit() { GameManager::instance().addComboHit(); }
void ObjectWorldLink::addHeroHitCount() { GameManager::instance().addHeroHitCount(); }
void ObjectWorldLink::vibrate(int32_t duration) { GameManager::instance().vibrate(duration); }
void ObjectWorldLink::playCriticalFlash() { GameManager::instance().playScreenEffect(); }
// The fight target is shown by the HUD's boss display, so this goes to the screens and not to the
// game manager.
void ObjectWorldLink::showFightTarget(SceneObject* target) { screen::setHudBoss(target); }
// What the objects call a depth zone is the map's column zone at that point.
int32_t ObjectWorldLink::getDepthZone(const engine::Vec2& p) const { return MapManager::instance().getColumnZone(p); }

// ---- the soul companion ----

int32_t ObjectWorldLink::getBossDropRow() const { return GameManager::instance().getBossDropRow(); }
std::shared_ptr<BaseGood> ObjectWorldLink::drawDropGood(int32_t row) {
    return GameManager::instance().createDropGood(row);
}
// Only the pointer is tested here, while getSoulObject() also tests the category before it casts.
bool ObjectWorldLink::hasSoulObject() const { return GameManager::instance().getSoulObject() != nullptr; }
// The companion is stored as a plain GameObject. static_cast checks nothing at run time, so the
// category has to be compared first; a missing object or another category gives null.
SoulObject* ObjectWorldLink::getSoulObject() const {
    GameObject* soul = GameManager::instance().getSoulObject();
    // The game manager keeps only companions there.
    return soul && soul->objCategory() == GameObject::kCategorySoulFighter ? static_cast<SoulObject*>(soul) : nullptr;
}

bool ObjectWorldLink::getScriptPause() const { return GameManager::instance().getScriptPause(); }

void ObjectWorldLink::soulStopMerge() {
    if (SoulObject* soul = getSoulObject()) soul->stopMerge();
}

void ObjectWorldLink::soulStartTransform(GameObject* hero) {
    SoulObject* soul = getSoulObject();
    if (!soul) return;
    // A negative id means no transform bullet, while 0 is a valid one. The shot comes before the
    // companion is hidden, and without a bullet the companion is hidden all the same.
    if (soul->getTransformBulletID() >= 0) Bullet::fire(soul->getTransformBulletID(), hero);
    soul->hideForMerge();
}

void ObjectWorldLink::soulStartMerge() {
    if (SoulObject* soul = getSoulObject()) soul->startMerge();
}

bool ObjectWorldLink::isSoulEndure() const {
    const SoulObject* soul = getSoulObject();
    return soul && soul->isEndure();
}
int32_t ObjectWorldLink::getSoulDamageUp() const {
    const SoulObject* soul = getSoulObject();
    // Zero stands for no companion, so callers can use the number without asking hasSoulObject()
    // first. getSoulDamageDown() does the same.
    return soul ? soul->getSoulDamageUp() : 0;
}
int32_t ObjectWorldLink::getSoulDamageDown() const {
    const SoulObject* soul = getSoulObject();
    return soul ? soul->getSoulDamageDown() : 0;
}

// ---- the script manager ----

void ObjectWorldLink::runScriptTriggers(GameObject* object) {
    // The story hooks supply the function that runs the scripts, so it must be set before an
    // object gets here. The check comes before the call to catch a start-up that left it out.
    const auto& run = GameManager::storyHooks().runObjectScripts;
    TW_CHECK(run);
    run(object);
}

// ---- the world map and its dungeon entries ----

int32_t ObjectWorldLink::getGoodsFilterValue() const { return GameManager::instance().getFixedHeroRole(); }
CompactFrameID ObjectWorldLink::getMoneyIcon(int32_t kind) const { return GameManager::instance().getMoneyIcon(kind); }

void ObjectWorldLink::showGameMessage(int32_t code, int32_t amount) {
    // The code must be the number of a GameInfo::info entry; it is cast without a range check.
    GameManager::instance().showGameInfo(static_cast<GameInfo::info>(code), amount);
}

void ObjectWorldLink::setGameTimer(int32_t seconds) { GameManager::instance().setGameTimer(seconds); }
// Marks the entry as fresh in the game manager, which isFreshDungeonEntry() asks about.
void ObjectWorldLink::setDungeonEntered() { GameManager::instance().setFreshEntry(true); }
void ObjectWorldLink::resetRevivePrice() { screen::resetRevivePrice(); }

void ObjectWorldLink::setLevelRewardInfo(int32_t smallBoxID, int32_t bigBoxID, const MoneyInfo& boxPrice,
                                         const std::string& name) {
    // The boxes with their name and the price are set by two calls, so both must be made for the
    // price to match the boxes on offer.
    GameManager& game = GameManager::instance();
    game.setLevelRewardInfo(smallBoxID, bigBoxID, name);
    game.setLevelBoxPrice(boxPrice);
}

int32_t ObjectWorldLink::getDungeonEntryMission() const { return GameManager::instance().getDungeonEntryMission(); }

void ObjectWorldLink::requestDungeonSelection(int32_t entryMission, Entries first, Entries second, bool entryFlag) {
    // The lists come first in the game manager's call and the mission after them. Both lists were
    // taken by value, so they are moved on instead of copied again.
    GameManager::instance().requestDungeonLayer(std::move(first), std::move(second), entryMission, entryFlag);
}

ObjectWorld::Entries ObjectWorldLink::waitingDungeonEntries() const {
    GameManager& game = GameManager::instance();
    // The list is handed out only while a request is waiting; otherwise null tells the caller that
    // there is nothing to choose from.
    return game.isDungeonLayerRequested() ? game.getRequestedDungeonList() : nullptr;
}

void ObjectWorldLink::setDungeonOffer(int32_t kind, int32_t value) { GameManager::instance().setDungeonOffer(kind, value); }
bool ObjectWorldLink::isFirstGiftGate() const { return GameManager::instance().isFirstGiftGate(); }
int32_t ObjectWorldLink::getPackMode() const { return GameManager::instance().getPackMode(); }
bool ObjectWorldLink::hasDelayedCallback() const { return GameManager::instance().hasDelayedCallback(); }

void ObjectWorldLink::setCameraFixedPoint(const engine::Vec2& point, bool smooth) {
    // Passing a copy keeps the caller's point unchanged whatever setFixedPoint() does with its
    // argument.
    engine::Vec2 p = point;
    CameraManager::instance().setFixedPoint(p, smooth);
}

void ObjectWorldLink::openDemonTower(const GoodsCountInfo& entryItem, int32_t sceneValue) {
    TWUILayer* tower = screen::demonTower(entryItem, sceneValue);
    // No screen was made, so there is nothing to tag or push.
    if (!tower) return;
    // The tag is set before the push, so the screen already carries it when it reaches the stack.
    tower->setTag(kTagDemonTower);
    // Without a screen stack the screen is made but not shown.
    screen::push(GameManager::instance().getUIManager(), tower);
}

// ---- the camera and the map ----

engine::Rect ObjectWorldLink::getViewRect() const { return CameraManager::instance().viewRect; }
engine::Vec2 ObjectWorldLink::getViewOrigin() const { return CameraManager::instance().viewOrigin; }
// The size is static in MapManager, so it is read without asking for the manager's instance.
engine::Size ObjectWorldLink::getMapSize() const { return MapManager::mapSize(); }

float ObjectWorldLink::findWallX(float fromX, float toX, float y) const {
    return MapManager::instance().findWallX(fromX, toX, y);
}

// Here the fixed coordinate is x and comes last, whereas findWallX() takes a fixed y in that
// place.
float ObjectWorldLink::findWallY(float fromY, float toY, float x) const {
    return MapManager::instance().findWallY(fromY, toY, x);
}

}  // namespace tw

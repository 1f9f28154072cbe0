#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

namespace engine {
class EffectOutline;
}

namespace tw {

class BaseGood;
class GameObject;
struct CompactFrameID;
struct GoodsCountInfo;
struct MoneyInfo;
struct TranScript;
class SceneObject;
class SoulObject;

// What the objects of a level read and change of the game around them: the
// game manager's frame state, the camera, the map and the script triggers.
// The game state holds the objects, so the objects reach it only through
// this; the game state installs the real world (game/Game/GameState/
// ObjectWorldLink.h) and tests may install their own.
class ObjectWorld {
public:
    // The running cut scene as the game manager keeps it.
    struct Trailer {
        int32_t id = -1;       // -1 none
        int32_t frame = -1;    // current frame F, -1 none
        int32_t ticks = 0;     // two ticks per frame
        int32_t actorID = -1;  // the actor the cut scene is about
    };

    virtual ~ObjectWorld() = default;

    // ---- the game manager ----
    virtual bool isAIPaused() const = 0;
    virtual GameObject* getHero() const = 0;
    // 0 off; 1 left edge, 2 right edge, 3 both.
    virtual int32_t getLockMode() const = 0;
    virtual engine::Rect getLockRect() const = 0;
    virtual void setCameraLock(const engine::Rect& rect, int32_t mode) = 0;
    // 1 normally, less during the end-of-level effect.
    virtual float getMoveScale() const = 0;
    virtual Trailer getTrailer() const = 0;
    virtual bool isScriptQueuePaused() const = 0;
    // The HUD's go-direction hint: 0 left, 1 right, 2 none.
    virtual void setDirectionHint(int32_t hint) = 0;
    virtual bool isLevelSummaryShowing() const = 0;
    // 0 level, 1 hub, 2 world map.
    virtual int32_t getGameMode() const = 0;
    virtual int32_t getHeroRole() const = 0;
    // The soul companion's merged AI and form (animation, action) when the
    // scene has one.
    virtual bool getSoulMerge(int32_t& aiID, int32_t& animationID, int32_t& actionID) const = 0;

    // ---- the fighters: hero values, equipment, bosses, the level's end ----
    // Hero values by key (tw::heroinfo); -1 for a key never written.
    virtual int32_t getHeroInfo(int32_t key) const = 0;
    virtual void setHeroInfo(int32_t key, int32_t value) = 0;
    virtual void changeHeroInfo(int32_t key, int32_t delta, bool notify) = 0;
    virtual int32_t getLevelCurveValue(int32_t level) const = 0;
    // The worn goods by slot, in slot order, into `worn` (cleared first):
    // a caller that keeps the vector refreshes the hero without allocating.
    virtual void getHeroEquipments(std::vector<std::pair<int32_t, std::shared_ptr<BaseGood>>>& worn) const = 0;
    virtual void clearEquipLookInfo() = 0;
    virtual void setEquipLookInfo(int32_t slot, int32_t partSlot, int32_t image) = 0;
    virtual void setEquipColorInfo(int32_t slot, int32_t partSlot, int32_t colour) = 0;
    virtual void setEquipEffectInfo(int32_t slot, int32_t partSlot, int32_t strength) = 0;
    virtual void showFightChangeNumber(int32_t change) = 0;
    // The scene flag: set at every scene's start, switched by the story.
    virtual bool isSceneFlagSet() const = 0;
    // Set when a dungeon is entered, cleared once the scene's soul
    // companion is made.
    virtual bool isFreshDungeonEntry() const = 0;
    virtual void setHeroObject(SceneObject* hero) = 0;
    // The hero's place kept for the next scene; false when none is.
    virtual bool getStoredHeroPosition(engine::Vec2& position) const = 0;
    // The facing kept with that place.
    virtual int32_t getStoredHeroFacing() const = 0;
    virtual void registerBossID(int32_t actorID) = 0;
    virtual void removeBossID(int32_t actorID) = 0;
    virtual bool isBossID(int32_t actorID) const = 0;
    virtual int32_t getBossCount() const = 0;
    virtual void startLevelEndEffect() = 0;
    // 0 every object follows the time factor, 1 only monsters, else none.
    virtual int32_t getSlowMotionMode() const = 0;
    virtual void shakeScreen(int32_t x, int32_t y, int32_t frames) = 0;
    // The outline effect of the scene; null outside a game scene.
    virtual engine::EffectOutline* getOutlineEffect() const = 0;
    // The fighters' name labels over their heads.
    virtual bool isDebugDisplayOn() const = 0;
    // The hero has died and its die action has finished: the revive offer.
    // False when it cannot be handled yet (a purchase runs): the hero asks
    // again on its next update.
    virtual bool onHeroDead(SceneObject* hero) = 0;

    // ---- drops ----
    // The row of the drop table a boss drops from besides its own roll
    // (set by the story); negative when none.
    virtual int32_t getBossDropRow() const = 0;
    // One good drawn from a row of the drop table; null when none is.
    virtual std::shared_ptr<BaseGood> drawDropGood(int32_t row) = 0;

    // ---- the fight: what a landed hit tells the game ----
    // The time factor and who follows it (0 all, 1 monsters only).
    virtual void setSlowMotion(float factor, int32_t mode) = 0;
    // A hero hit: the combo grows and its window restarts.
    virtual void addComboHit() = 0;
    // The hero was hit.
    virtual void addHeroHitCount() = 0;
    // Vibrates when the player's option is on.
    virtual void vibrate(int32_t duration) = 0;
    // The hero's critical hit flashes the screen.
    virtual void playCriticalFlash() = 0;
    // The fight HUD shows the monster the hero hit.
    virtual void showFightTarget(SceneObject* target) = 0;
    // The soul companion's endure and its damage up and down (percent);
    // false and 0 without a merged companion.
    virtual bool isSoulEndure() const = 0;
    virtual int32_t getSoulDamageUp() const = 0;
    virtual int32_t getSoulDamageDown() const = 0;
    // Where a point lies across the walls of its map column: 1 the upper
    // band, 2 the lower one, 0 between.
    virtual int32_t getDepthZone(const engine::Vec2& p) const = 0;

    // ---- the soul companion ----
    virtual bool hasSoulObject() const = 0;
    // The scene's companion; null when it has none.
    virtual SoulObject* getSoulObject() const { return nullptr; }
    // Scripts, script delays or a cut scene hold the level: the merge's
    // countdown waits.
    virtual bool getScriptPause() const { return isScriptQueuePaused(); }
    // The merged state ends (the hero died while merged).
    virtual void soulStopMerge() = 0;
    // "change1" has finished: the transformation bullet leaves the hero and
    // the companion hides.
    virtual void soulStartTransform(GameObject* hero) = 0;
    // "change2" has finished: the merged state starts.
    virtual void soulStartMerge() = 0;

    // ---- the script manager ----
    // Tests the object's triggers and runs a fired one's commands.
    virtual void runScriptTriggers(GameObject* object) = 0;

    // ---- the world map and its dungeon entries ----
    // 100: every drop of an entry is listed; else the hero's role's only.
    virtual int32_t getGoodsFilterValue() const = 0;
    // The configured icon of money kind 0 (copper) or 1 (ingots).
    virtual CompactFrameID getMoneyIcon(int32_t kind) const = 0;
    // The message box of a game message code (tw::GameInfo) with an amount.
    virtual void showGameMessage(int32_t code, int32_t amount) = 0;
    // The level's timer in seconds; 0 is off.
    virtual void setGameTimer(int32_t seconds) = 0;
    // A dungeon is being entered (the next scene makes its soul companion).
    virtual void setDungeonEntered() = 0;
    // The revive offer's price starts again.
    virtual void resetRevivePrice() = 0;
    // The settlement's reward boxes and their price for the level entered.
    virtual void setLevelRewardInfo(int32_t smallBoxID, int32_t bigBoxID, const MoneyInfo& boxPrice,
                                    const std::string& name) = 0;
    // The mission the open dungeon selection was asked for; -1 when a gate
    // was tapped.
    virtual int32_t getDungeonEntryMission() const = 0;
    // The dungeon selection opens on the next frame with the two lists
    // (shared, not copied).
    using Entries = std::shared_ptr<std::vector<TranScript>>;
    virtual void requestDungeonSelection(int32_t entryMission, Entries first, Entries second, bool entryFlag) = 0;
    // The first list of a selection asked for that has not opened yet; null
    // when none waits.
    virtual Entries waitingDungeonEntries() const = 0;
    // The pay-package offer of the screen a map item opens (7, 7: none).
    virtual void setDungeonOffer(int32_t kind, int32_t value) = 0;
    virtual bool isFirstGiftGate() const = 0;
    virtual int32_t getPackMode() const = 0;
    virtual bool hasDelayedCallback() const = 0;
    // The camera eases (or jumps) to a fixed point of the map.
    virtual void setCameraFixedPoint(const engine::Vec2& point, bool smooth) = 0;
    // The demon tower's screen (tag 23) on the screen stack, when there is one.
    virtual void openDemonTower(const GoodsCountInfo& entryItem, int32_t sceneValue) = 0;

    // ---- the camera ----
    // The view in map pixels and its top-left corner.
    virtual engine::Rect getViewRect() const = 0;
    virtual engine::Vec2 getViewOrigin() const = 0;

    // ---- the map ----
    virtual engine::Size getMapSize() const = 0;
    // The last free coordinate before a wall on the way, -1 when free.
    virtual float findWallX(float fromX, float toX, float y) const = 0;
    virtual float findWallY(float fromY, float toY, float x) const = 0;

    // The installed world; a fatal check when none is.
    static ObjectWorld& get();
    static bool installed();
    // Not owned; null uninstalls.
    static void install(ObjectWorld* world);
};

}  // namespace tw

/*
 * Declares the link between the level objects, which know only the ObjectWorld interface, and the
 * managers of the running game. Objects call through the installed ObjectWorld, and the overrides
 * here pass the call on to a manager or a screen. No state is kept in the class, so a new query
 * needs an override and a source in one of the managers, not a field. The class is a singleton,
 * yet install() also accepts a derived world, which may replace single answers and inherit the
 * others.
 */
#pragma once

#include "game/Base/tools/Tools.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

// The world the level objects live in, as the game state has it: the game
// manager's frame state, the camera manager's view and the map manager's
// walls. install() makes it the objects' world and gives the camera the
// object manager's game root to pivot.
class ObjectWorldLink : public ObjectWorld, public Singleton<ObjectWorldLink> {
public:
    // Takes the world out of ObjectWorld if it is the installed one, so objects must not ask for a
    // world afterwards until another is installed.
    ~ObjectWorldLink() override;

    // Makes the world (the game's own unless one is given) the objects'
    // world and gives the camera its lock and the game root to pivot.
    static void install(ObjectWorldLink* world = nullptr);

    bool isAIPaused() const override;
    GameObject* getHero() const override;
    // The camera's hook reads this and getLockRect() through ObjectWorld, so an override in a
    // derived world also changes the lock the camera uses.
    int32_t getLockMode() const override;
    engine::Rect getLockRect() const override;
    void setCameraLock(const engine::Rect& rect, int32_t mode) override;
    float getMoveScale() const override;
    Trailer getTrailer() const override;
    bool isScriptQueuePaused() const override;
    void setDirectionHint(int32_t hint) override;
    bool isLevelSummaryShowing() const override;
    int32_t getGameMode() const override;
    int32_t getHeroRole() const override;
    // The outputs are written only when the result is true, that is, while there is a companion.
    bool getSoulMerge(int32_t& aiID, int32_t& animationID, int32_t& actionID) const override;
    int32_t getHeroInfo(int32_t key) const override;
    void setHeroInfo(int32_t key, int32_t value) override;
    void changeHeroInfo(int32_t key, int32_t delta, bool notify) override;
    int32_t getLevelCurveValue(int32_t level) const override;
    // Replaces the contents of worn with pairs of slot and good.
    void getHeroEquipments(std::vector<std::pair<int32_t, std::shared_ptr<BaseGood>>>& worn) const override;
    void clearEquipLookInfo() override;
    void setEquipLookInfo(int32_t slot, int32_t partSlot, int32_t image) override;
    void setEquipColorInfo(int32_t slot, int32_t partSlot, int32_t colour) override;
    void setEquipEffectInfo(int32_t slot, int32_t partSlot, int32_t strength) override;
    void showFightChangeNumber(int32_t change) override;
    bool isSceneFlagSet() const override;
    bool isFreshDungeonEntry() const override;
    void setHeroObject(SceneObject* hero) override;
    bool getStoredHeroPosition(engine::Vec2& position) const override;
    int32_t getStoredHeroFacing() const override;
    void registerBossID(int32_t actorID) override;
    void removeBossID(int32_t actorID) override;
    bool isBossID(int32_t actorID) const override;
    int32_t getBossCount() const override;
    void startLevelEndEffect() override;
    int32_t getSlowMotionMode() const override;
    void shakeScreen(int32_t x, int32_t y, int32_t frames) override;
    engine::EffectOutline* getOutlineEffect() const override;
    bool isDebugDisplayOn() const override;
    // The result is the game manager's; the hero argument has no influence on it.
    bool onHeroDead(SceneObject* hero) override;
    int32_t getBossDropRow() const override;
    // May be called with a row from getBossDropRow(); the good is created by the game manager and
    // shared with the caller.
    std::shared_ptr<BaseGood> drawDropGood(int32_t row) override;
    void setSlowMotion(float factor, int32_t mode) override;
    void addComboHit() override;
    void addHeroHitCount() override;
    void vibrate(int32_t duration) override;
    void playCriticalFlash() override;
    void showFightTarget(SceneObject* target) override;
    bool isSoulEndure() const override;
    // Zero without a companion, like getSoulDamageDown().
    int32_t getSoulDamageUp() const override;
    int32_t getSoulDamageDown() const override;
    int32_t getDepthZone(const engine::Vec2& p) const override;
    bool hasSoulObject() const override;
    // Null when there is no companion. The pointer is a plain one and gives the caller no
    // ownership, so ask again instead of keeping it.
    SoulObject* getSoulObject() const override;
    bool getScriptPause() const override;
    void soulStopMerge() override;
    // The hero is handed to the transform bullet; the companion itself is hidden, and without one
    // nothing is fired.
    void soulStartTransform(GameObject* hero) override;
    void soulStartMerge() override;

    // Needs the story hook for object scripts to be set beforehand.
    void runScriptTriggers(GameObject* object) override;

    int32_t getGoodsFilterValue() const override;
    CompactFrameID getMoneyIcon(int32_t kind) const override;
    void showGameMessage(int32_t code, int32_t amount) override;
    void setGameTimer(int32_t seconds) override;
    void setDungeonEntered() override;
    void resetRevivePrice() override;
    void setLevelRewardInfo(int32_t smallBoxID, int32_t bigBoxID, const MoneyInfo& boxPrice,
                            const std::string& name) override;
    int32_t getDungeonEntryMission() const override;
    void requestDungeonSelection(int32_t entryMission, Entries first, Entries second, bool entryFlag) override;
    // Null unless a dungeon selection has been requested.
    Entries waitingDungeonEntries() const override;
    void setDungeonOffer(int32_t kind, int32_t value) override;
    bool isFirstGiftGate() const override;
    int32_t getPackMode() const override;
    bool hasDelayedCallback() const override;
    void setCameraFixedPoint(const engine::Vec2& point, bool smooth) override;
    // Does nothing if the screen cannot be made.
    void openDemonTower(const GoodsCountInfo& entryItem, int32_t sceneValue) override;

    engine::Rect getViewRect() const override;
    engine::Vec2 getViewOrigin() const override;
    engine::Size getMapSize() const override;
    float findWallX(float fromX, float toX, float y) const override;
    float findWallY(float fromY, float toY, float x) const override;

protected:
    // Tests build their own on this to stand in for the game manager.
    friend class Singleton<ObjectWorldLink>;
    // Protected, so outside code goes through instance(), while derived worlds can still be
    // constructed.
    ObjectWorldLink() = default;
};

}  // namespace tw

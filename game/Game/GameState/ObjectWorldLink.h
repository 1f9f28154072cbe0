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
    ~ObjectWorldLink() override;

    // Makes the world (the game's own unless one is given) the objects'
    // world and gives the camera its lock and the game root to pivot.
    static void install(ObjectWorldLink* world = nullptr);

    bool isAIPaused() const override;
    GameObject* getHero() const override;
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
    bool getSoulMerge(int32_t& aiID, int32_t& animationID, int32_t& actionID) const override;
    void runScriptTriggers(GameObject* object) override;

    engine::Rect getViewRect() const override;
    engine::Vec2 getViewOrigin() const override;
    engine::Size getMapSize() const override;
    float findWallX(float fromX, float toX, float y) const override;
    float findWallY(float fromY, float toY, float x) const override;

protected:
    // Tests build their own on this to stand in for the game manager.
    friend class Singleton<ObjectWorldLink>;
    ObjectWorldLink() = default;
};

}  // namespace tw

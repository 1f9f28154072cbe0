#pragma once

#include <cstdint>

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

namespace tw {

class GameObject;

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

    // ---- the script manager ----
    // Tests the object's triggers and runs a fired one's commands.
    virtual void runScriptTriggers(GameObject* object) = 0;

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

#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/Base/tools/Tools.h"

namespace engine {
class Node;
}

namespace tw {

// Decides which 1280 x 720 part of the map is on screen: follows an object
// or eases to a fixed point, stays inside the map and the arena locks, adds
// the screen shake and publishes the view origin that map-placed nodes read.
class CameraManager : public engine::Ref, public Singleton<CameraManager> {
public:
    // What the camera reads of the game manager and the object manager.
    struct GameValues {
        int lockMode = 0;  // 0 none, 1 left edge, 2 right edge, 3 both
        engine::Rect lockRect;
        int shakeX = 0, shakeY = 0;
        // The game root node, pivoted on the target: read afresh at every
        // move, never kept.
        engine::Node* rootNode = nullptr;
    };
    static void setGameValuesHook(std::function<GameValues()> hook);

    CameraManager();
    // Game lifetime: stops following and drops the singleton's reference.
    void shutdownSingleton();

    void enable() { enabled = 1; }
    void disable() { enabled = 0; }
    bool setFixedPoint(engine::Vec2& point, bool smoothMove);
    void update();
    void moveTo(const engine::Vec2& point, bool smoothMove);

    // Follows the object without keeping it: once the object is freed the
    // camera reads null and goes back to its fixed point, and once it has
    // left the running scene the next update forgets it. Null stops
    // following.
    void follow(engine::Node* object, std::function<engine::Vec2()> cameraPoint);
    engine::Node* getFollowedObject() const { return followed_.get(); }

    uint8_t smooth = 1;
    uint8_t enabled = 0;
    engine::Rect viewRect;
    int32_t viewWidth = 1280, viewHeight = 720;
    int32_t targetX = 640, targetY = 360;
    engine::Vec2 viewOrigin;
    engine::Vec2 fixedPoint;

private:
    engine::WeakRef<engine::Node> followed_;
    std::function<engine::Vec2()> cameraPoint_;
    bool followedWasRunning_ = false;
};

}  // namespace tw

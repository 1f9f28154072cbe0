/*
 * Turns a target point into the origin of the map view. update picks the followed object's point
 * or else fixedPoint, and moveTo clamps it, jumps or eases there with the shake added, and pivots
 * the game root, if there is one, on the target. Locks, shake and root come from the hook at each
 * move; without a hook there are none of them. The visible tiles are refreshed last, from the new
 * origin.
 */
#include "game/Game/GameState/CameraManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/2d/Node.h"
#include "game/Game/GameState/MapManager.h"

namespace tw {

namespace {
std::function<CameraManager::GameValues()> g_gameValues;
}  // namespace

void CameraManager::setGameValuesHook(std::function<GameValues()> hook) { g_gameValues = std::move(hook); }

// The reference the constructor gives belongs to the singleton: no other
// holder's release can free the camera while it is the singleton.
CameraManager::CameraManager() = default;

void CameraManager::shutdownSingleton() {
    follow(nullptr, nullptr);
    release();
}

// Without an object the point function is dropped too, so nothing it captured lingers.
void CameraManager::follow(engine::Node* object, std::function<engine::Vec2()> cameraPoint) {
    followed_ = object;
    cameraPoint_ = object ? std::move(cameraPoint) : nullptr;
    followedWasRunning_ = object && object->isRunning();
}

bool CameraManager::setFixedPoint(engine::Vec2& point, bool smoothMove) {
    smooth = smoothMove ? 1 : 0;
    const engine::Size& map = MapManager::mapSize();
    bool clamped = false;
    float maxX = map.width - 641, maxY = map.height - 361;
    // Keeps the point where moveTo could centre the view: on a map 2000 wide x ends at 1359, whose
    // left edge 719 is moveTo's own limit of 2000 - 1281. The caller's point is changed as well.
    if (point.x > maxX) point.x = maxX, clamped = true;
    if (point.x < 640) point.x = 640, clamped = true;
    if (point.y > maxY) point.y = maxY, clamped = true;
    if (point.y < 360) point.y = 360, clamped = true;
    fixedPoint = point;
    return clamped;
}

void CameraManager::update() {
    if (!enabled) return;
    engine::Node* followed = followed_.get();
    if (followed) {
        // An object that has left the running scene is no longer followed.
        bool running = followed->isRunning();
        // Only the change from running to not running ends the following; an object not yet in the
        // scene is kept.
        if (followedWasRunning_ && !running) {
            follow(nullptr, nullptr);
            // Clearing the local pointer sends this same frame to the fixed point.
            followed = nullptr;
        } else {
            followedWasRunning_ = running;
        }
    }
    // The point function may capture the object: it runs only while the
    // object is there.
    if (followed && cameraPoint_) moveTo(cameraPoint_(), true);
    else moveTo(fixedPoint, smooth != 0);
    MapManager::instance().updateVisibleTiles(static_cast<int>(viewOrigin.x), static_cast<int>(viewOrigin.y), false);
}

void CameraManager::moveTo(const engine::Vec2& p, bool smoothMove) {
    if (!MapManager::instance().getMapRoot()) return;
    GameValues game = g_gameValues ? g_gameValues() : GameValues{};
    targetX = static_cast<int32_t>(p.x);
    targetY = static_cast<int32_t>(p.y);

    int left = targetX - 640;
    int lockLeft = static_cast<int>(game.lockRect.origin.x);
    int lockRight = static_cast<int>(game.lockRect.origin.x + game.lockRect.size.width);
    // With both edges locked the right one is applied last and wins when the locked area is
    // narrower than the screen. The map limits below come later still and override both.
    if (game.lockMode == 1 || game.lockMode == 3) left = std::max(left, lockLeft);
    if ((game.lockMode == 2 || game.lockMode == 3) && left + 1280 > lockRight) left = lockRight - 1280;
    int top = targetY - 360;
    const engine::Size& map = MapManager::mapSize();
    const int W = static_cast<int>(map.width), H = static_cast<int>(map.height);
    left = std::max(left, 0);
    if (left >= W - 1280) left = W - 1281;
    top = std::max(top, 0);
    if (top >= H - 720) top = H - 721;

    if (!smoothMove) {
        viewOrigin = engine::Vec2(float(left + game.shakeX), float(top + game.shakeY));
        targetX = static_cast<int32_t>(viewOrigin.x + 640);
        targetY = static_cast<int32_t>(viewOrigin.y + 360);
    } else {
        // Truncation makes a distance under one pixel count as zero, that is, as arrived.
        const int rawDx = static_cast<int>(float(left) - viewOrigin.x);
        const int rawDy = static_cast<int>(float(top) - viewOrigin.y);
        int dx = rawDx, dy = rawDy;
        // A strictly longer axis is cut to 30 and halved further down: dx 100 with dy 0 moves the
        // view 15 pixels this frame.
        if (std::abs(dx) > std::abs(dy) && std::abs(dx) > 30) {
            int sign = dx > 0 ? 1 : -1;
            dy = sign * 30 * (dy / dx);
            dx = sign * 30;
        } else if (std::abs(dy) > std::abs(dx) && std::abs(dy) > 30) {
            int sign = dy > 0 ? 1 : -1;
            dx = sign * 30 * (dx / dy);
            dy = sign * 30;
        }
        // On arrival the target is taken back from the clamped view, so near a map edge it is the
        // view's centre, not the requested point.
        if (rawDx == 0) {
            viewOrigin.x = float(left);
            targetX = left + 640;
        }
        if (rawDy == 0) {
            viewOrigin.y = float(top);
            targetY = top + 360;
        }
        // The shake goes into viewOrigin itself, so the next eased move measures its distance from
        // the shaken place.
        viewOrigin.x += float(game.shakeX + dx / 2);
        viewOrigin.y += float(game.shakeY + dy / 2);
    }
    viewRect = engine::Rect(viewOrigin.x, viewOrigin.y, float(viewWidth), float(viewHeight));
    if (engine::Node* root = game.rootNode) {
        engine::Vec2 g = Tools::ConvertPointToGL(engine::Vec2(float(targetX), float(targetY)));
        // Anchor and position name the same spot, as a fraction of the screen and in pixels: a
        // root of 1280 x 720 stays in place and only its pivot moves.
        root->setAnchorPoint(engine::Vec2((g.x - viewOrigin.x) / 1280.0f, (g.y + viewOrigin.y) / 720.0f));
        root->setPosition(g.x - viewOrigin.x, g.y + viewOrigin.y);
    }
}

}  // namespace tw

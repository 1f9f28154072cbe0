/*
 * Places animation frame rectangles on the map and decides whether a target is within an
 * attacker's depth. The depth test uses the first source it finds: frame rectangle 3, frame value
 * 3, then the caller's band.
 */
#include "game/Game/SceneObject/AttackGeometry.h"

#include <cstdlib>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/SceneObject/GameObject.h"

namespace tw {

engine::Rect placeFrameRect(const engine::Rect& r, const engine::Vec2& at, bool mirrored) {
    // Mirrored, x 10 with width 30 becomes -40, so the span 10 to 40 turns into -40 to -10.
    const float x = mirrored ? -r.size.width - r.origin.x : r.origin.x;
    return engine::Rect(x + at.x, r.origin.y + at.y, r.size.width, r.size.height);
}

bool isInFrameDepth(const GameObject* attacker, const GameObject* target, int32_t band, bool bandInclusive) {
    const AniPlayer* player = attacker->getAniPlayer();
    if (player && player->hasCurFrameRect(3)) {
        const engine::Rect r = placeFrameRect(player->getCurFrameRect(3), attacker->mapPos(), attacker->faceDirection() == 0);
        return r.origin.y <= target->mapPos().y && target->mapPos().y <= r.origin.y + r.size.height;
    }
    // The cast drops the fraction: 50.9 apart counts as 50.
    const int32_t distance = std::abs(static_cast<int32_t>(attacker->getPositionY() - target->getPositionY()));
    if (player && player->hasCurFrameValue(3)) {
        const int32_t v = player->getCurFrameValue(3);
        return v == 0 || distance <= v;
    }
    return bandInclusive ? distance <= band : distance < band;
}

}  // namespace tw

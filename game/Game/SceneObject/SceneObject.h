#pragma once

#include <cstdint>

#include "game/Game/SceneObject/GameObject.h"

namespace engine {
class Node;
}

namespace tw {

// The fighter of a level: the hero, every monster and the NPCs placed with
// the same class. Its tick, combat, buffers, displays and property set-up
// come with the fighters; what stands here is what the objects built so far
// rely on.
class SceneObject : public GameObject {
public:
    // An animation reference {source, animation id, action id}.
    struct AniInfo {
        int32_t source = 0;
        int32_t animationID = -1;
        int32_t actionID = -1;
    };

    static SceneObject* create();

    // ---- overrides ----
    void doLogic() override;
    // The hero's AI is its role's (game data table 3, column 21), whatever
    // id is passed; others build the id passed.
    void initAIByID(AIID id) override;
    bool isHero() override;
    bool isEnemy() override;

    // ---- appended virtual slots ----
    virtual AniInfo getIconAniInfo();
    virtual AniInfo getHeadIconAni();
    // Recomputes the properties from the role and equipment (hero values 4,
    // 6, 14 to 29), optionally setting HP and MP, keeping property 15 and
    // showing the fight-value change.
    virtual void refreshHeroProperty(bool setHpMp, bool keepProperty15, bool showChange);

    // 0: back to the own machine, animation and action. 1: the current
    // machine goes to "stand" and the soul companion's merged machine (built
    // on first use) and form take over; nothing without a companion.
    void switchAIMachine(int32_t mode);
    // The ground shadow: made once the object is in an AI group.
    void initShadow();
    // Picks up the nearest goods on the ground within the distance; a full
    // bag starts a 100-frame pause.
    void pickupNearestGood(int32_t distance);

    AniPlayer* shadow_ = nullptr;  // a child
    int32_t pickupCooldown_ = 0;   // frames before the next pick-up

protected:
    friend struct engine::Creator;
    SceneObject() = default;
};

}  // namespace tw

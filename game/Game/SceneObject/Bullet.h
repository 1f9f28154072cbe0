#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/WeakRef.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/SceneObject/GameObject.h"

namespace tw {

struct ObjectSpecialData;
class SceneObject;

// A projectile or area attack: spawned by an object's attack frame (or by
// another bullet), it flies by the rules of its row of the bullet table
// (straight, ballistic or homing), tests its attack frames against the
// objects of its target group, hits them and removes itself when its life
// ends. It runs no AI.
class Bullet : public GameObject {
public:
    enum State : int32_t { kLaunch = 0, kFlight = 1, kEnd = 2 };
    enum Movement : int32_t { kStraight = 0, kHoming = 1 };
    enum LifeMode : int32_t { kUntilOffMap = 0, kForFrames = 1, kUntilAnimationEnds = 2 };

    // A bullet of a row of the bullet table, not yet placed; null when the
    // row gives no animation for any state (such a row is refused, with a
    // log line naming it).
    static Bullet* create(int32_t bulletID);
    // create, then initObjectData: the bullet when it is placed (it joins
    // the level at the end of the scheduler step), else null.
    static Bullet* fire(int32_t bulletID, GameObject* owner);

    // Takes the owner, places the bullet and reads its flight; a bullet that
    // cannot be placed (behind a wall) is left alone and goes with the
    // autorelease pool.
    void initObjectData(GameObject* owner);
    using GameObject::initObjectData;
    // False when the spawn point lies behind a wall for a wall-sensitive row.
    bool initPostion();
    void setState(int32_t state);

    void doLogic() override;
    // Hiding posts the bullet's removal from the level.
    void setHidden(bool hidden) override;
    void doKeyFrameLogicTo(GameObject* target) override;
    bool isAttackHitTo(GameObject* target) override;
    void doAniFrameEventLogic() override;
    bool isInAttackDepth(GameObject* target) override;

    // The hit test of an attack key frame (every hit interval-th one):
    // whether any object of the target group was hit.
    bool hitTest();

    // ---- the hit (the target's side of it) ----
    // The target's guard stops the hit; the bullet then plays its own
    // "denfence_break" group.
    bool checkDefenceBreak(GameObject* target);
    bool isMissTo(GameObject* target);
    void addAttackEffectAndMakeDamage(GameObject* target);
    // The hit points the target loses (at least 1).
    int32_t makeDamageTo(GameObject* target);
    static ObjectSpecialData makeSpecialEffectData(int32_t id);

    // ---- what it shows ----
    int32_t getBulletID() const { return bulletID_; }
    int32_t getState() const { return state_; }
    int32_t getHeading() const { return heading_; }
    float getDirectionAngle() const { return directionAngle_; }
    float getSpeed() const { return speed_; }
    float getVerticalSpeed() const { return verticalSpeed_; }
    float getTopHeight() const { return topHeight_; }
    float getHeight() const { return heightOffset_; }
    bool isWaiting() const { return delayActive_; }
    bool isFading() const { return fading_; }
    const std::vector<GameObjGroupID>& getTargetGroups() const { return targetGroups_; }
    // Null once the owner is gone.
    GameObject* getOwner() const { return owner_.get(); }
    AniPlayer* getShadow() const { return shadow_; }

    // A bullet in no tree back in the state its constructor leaves
    // (GameObject::resetToNew and every flight field as new).
    void resetToNew();

protected:
    friend struct engine::Creator;
    Bullet() = default;
    ~Bullet() override;
    // A bullet that would be freed is kept, reset, by the bullets' pool
    // (room for 256), and `create` hands it out again.
    bool keptForReuse() override;

private:
    bool initRow(int32_t bulletID);
    void readFlight();
    void computeTopHeight();
    void flightStep();
    void move();
    // Whether the bullet may hit this frame (a wall fade stops it).
    bool wallFade();
    // The object of the target group nearest below the map width; null
    // when there is none.
    GameObject* findHomingTarget() const;
    bool inTargetGroups(const GameObject* o) const;
    void showDamageNumber(GameObject* target, int32_t damage);
    void showMissMark(GameObject* target);

    int32_t bulletID_ = -1;
    bool removalPosted_ = false;
    int32_t state_ = kLaunch;
    int32_t positionMode_ = 1;
    bool delayActive_ = false;
    int32_t delay_ = 0;
    int32_t movement_ = kStraight;
    float startSpeed_ = 0;
    float acceleration_ = 0;
    float accelerationAngle_ = 0;
    float directionAngle_ = 0;
    float gravity_ = 0;
    float speed_ = 0;
    float verticalSpeed_ = 0;
    float topHeight_ = 0;
    int32_t heading_ = 0;
    int32_t hitTick_ = 0;
    int32_t hitInterval_ = 1;
    bool firstTargetTaken_ = false;
    bool passesThrough_ = false;
    bool multiTarget_ = true;
    int32_t depthRange_ = 50;
    bool critical_ = false;
    int32_t energyAction_ = -1;
    int32_t lifeMode_ = kUntilOffMap;
    int32_t lifeFrames_ = 0;
    int32_t lifeCounter_ = 0;
    bool budgetActive_ = false;
    int32_t budget_ = 0;
    bool wallSensitive_ = true;
    bool fading_ = false;
    bool resetRotation_ = true;
    // The object that fired it: it can leave the level first, and then the
    // terms that come from it count as absent.
    engine::WeakRef<GameObject> owner_;
    // Launch, flight and end: in place, as bullets come with every attack.
    std::array<CompactFrameID, 3> aniGroupIDs_;
    AniPlayer* shadow_ = nullptr;  // a child: lives as long as the bullet
};

}  // namespace tw

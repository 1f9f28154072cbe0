#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/SceneObject/GameObject.h"

namespace tw {

// A soul orb: released by a fighter the hero killed, it flies in a homing
// curve to the nearest object of its target groups and, on touching one,
// hands the fighter's soul energy to the companion's charge. An orb that
// has gone is kept, with its check, for the next kill's orb.
//
//   SoulBullet* orb = SoulBullet::create(soul->getOrbObjectID());
//   orb->initObjectData(killed);  // joins the acting objects by a post
class SoulBullet : public CreateT<SoulBullet, GameObject> {
public:
    // The orb's soul energy, carried from its owner.
    static constexpr int32_t kEnergyProperty = 23;
    // Depth band when the row leaves it 0.
    static constexpr int32_t kDefaultDepthBand = 50;

    ~SoulBullet() override;

    // A kept orb when there is one, else a new one; "init failed" stops the
    // program as every made object's failure does.
    static SoulBullet* create(uint32_t orbObjectID);
    // Orbs kept until `count` are, made ahead with a level: two kills close
    // together have two in flight.
    static void reserve(size_t count);

    bool init() override;

    // Starts the orb beside its owner (the killed fighter): actions,
    // position, height, speeds, heading, shadow, energy, and the arrival
    // check that runs every frame.
    using GameObject::initObjectData;
    void initObjectData(GameObject* owner);
    // Plays action entry `state`; a fatal check past the entries.
    void setState(int32_t state);

    // ---- overrides ----
    void doLogic() override;
    bool isInAttackDepth(GameObject* target) override;
    bool keptForReuse() override;

    // ---- what it shows ----
    int32_t getState() const { return state_; }
    int32_t getHeading() const { return heading_; }
    // Negative is higher, as every object's height.
    float getHeight() const { return heightOffset_; }
    float getHeightLimit() const { return heightLimit_; }
    float getSpeed() const { return speed_; }
    float getHorizontalSpeed() const { return speedX_; }
    float getVerticalSpeed() const { return speedY_; }
    int32_t getDepthBand() const { return depthBand_; }
    GameObject* getOwner() const { return owner_.get(); }
    AniPlayer* getShadow() const { return shadow_; }
    const std::vector<CompactFrameID>& getActionEntries() const { return aniGroupIDs_; }

protected:
    friend struct engine::Creator;
    // The orb object id (a bullet table row) is its data id.
    explicit SoulBullet(uint32_t orbObjectID = 0);
    void makeArrivalCheck();

    // One step towards the nearest target, then the height and the turn.
    void flightStep();
    // Hides the orb when its attack box touches a target's body box.
    void touchTest();
    // Every frame: a hidden orb posts its arrival.
    void checkArrival();
    // Posts the removal once, crediting the companion or not.
    void postRemoval(bool credit);

    int32_t state_ = 0;
    float speed_ = 0;
    float launchAngle_ = 0;
    float speedX_ = 0;
    float speedY_ = 0;
    float heightLimit_ = 0;
    int32_t heading_ = 0;
    int32_t depthBand_ = kDefaultDepthBand;
    // The killed fighter: it may leave the scene while the orb flies.
    engine::WeakRef<GameObject> owner_;
    std::vector<CompactFrameID> aniGroupIDs_;
    AniPlayer* shadow_ = nullptr;  // a child: lives as long as the orb
    bool removalPosted_ = false;
    engine::RefPtr<engine::Action> arrivalCheck_;  // made once, run by every use
};

}  // namespace tw

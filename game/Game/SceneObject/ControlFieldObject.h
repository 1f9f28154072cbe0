#pragma once

#include <cstdint>
#include <vector>

#include "game/Game/SceneObject/GameObject.h"

namespace tw {

// An invisible level object that turns a stretch of the level into a fight
// area: when the hero reaches it the camera locks onto the area until every
// enemy linked to it is gone; then the lock is released, the objects it held
// back are let out and the next area of the chain is armed.
class ControlFieldObject : public GameObject {
public:
    static constexpr int32_t kObjectType = 101;
    static constexpr uint32_t kWordLockMode = 15;
    static constexpr uint32_t kWordArea = 16;         // read from enemies: their area's data id
    static constexpr uint32_t kWordCameraMode = 17;
    static constexpr uint32_t kWordFirstHeld = 18;    // to 22
    static constexpr uint32_t kWordStartArea = 19;    // read from the hero
    static constexpr uint32_t kWordNextArea = 23;

    // Null when the node's init fails.
    static ControlFieldObject* create();

    bool initByObjDataID(uint32_t id) override;
    void initAfterCreate() override;
    void initObjectData() override;
    void doLogic() override;

    // Enemies linked to the area appear once it is activated (locked).
    bool isActivated() const { return locked_; }
    // A linked enemy died; the count never goes below 0.
    void decreaseEnemyCount();

    bool held_ = false;
    bool linked_ = false;
    int32_t enemyCount_ = 0;
    bool armed_ = false;
    bool locked_ = false;
    int32_t lockMode_ = 0;
    int32_t cameraMode_ = 0;
    engine::WeakRef<GameObject> nextArea_;  // the next area of the chain; it can go first

protected:
    friend struct engine::Creator;
    ControlFieldObject() = default;

private:
    // The existing level objects named by words 18 to 22.
    std::vector<GameObject*> heldObjects() const;
    void lockCamera();
    void updateDirectionHint();
};

}  // namespace tw

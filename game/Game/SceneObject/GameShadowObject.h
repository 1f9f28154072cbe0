#pragma once

#include <cstdint>
#include <deque>

#include "engine/base/WeakRef.h"
#include "game/Game/SceneObject/SceneObject.h"

namespace tw {

// The after-image of a fighter: a dark, half-transparent copy that replays
// its owner's place, frame and height a few ticks late and strikes where
// the owner struck. It is not in the object list; it lives under the game
// root for its live time and ends at once when its owner is gone.
class GameShadowObject : public SceneObject {
public:
    static constexpr int32_t kDefaultDelay = 6;
    static constexpr uint8_t kOpacity = 120;

    static GameShadowObject* create();

    // Takes the owner's figure, facing and properties; replays `delay` ticks
    // late for `liveTime` ticks.
    void initWithOwner(GameObject* owner, int32_t liveTime, int32_t delay);

    void doLogic() override;
    void doCheckLiveTimeLogic();
    void initAfterCreate() override;
    // The replay places the node.
    void updateScreenPosition() override;
    void doKeyFrameLogicTo(GameObject* target) override;
    bool isInAttackDepth(GameObject* target) override;
    void initObjectData() override;

    GameObject* getOwner() const { return owner_.get(); }
    int32_t getLived() const { return lived_; }
    bool isRemovalPosted() const { return removalPosted_; }

protected:
    friend struct engine::Creator;
    GameShadowObject() = default;
    ~GameShadowObject() override;

private:
    void postRemoval();
    void replay();

    // The fighter copied: it can leave first, which ends the after-image.
    engine::WeakRef<GameObject> owner_;
    int32_t liveTime_ = 0;
    int32_t lived_ = 0;
    int32_t delay_ = kDefaultDelay;
    int32_t frameCounter_ = 0;
    // Six floats a tick, oldest first: x, y, action, frame, height and 1
    // at an attack frame's start.
    std::deque<float> history_;
    bool removalPosted_ = false;
};

}  // namespace tw

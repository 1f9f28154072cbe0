#pragma once

#include <cstdint>
#include <string>

#include "game/Game/SceneObject/SceneObject.h"

namespace tw {

// A teleport of a level: while the hero stands in its area a countdown of
// digits 5 to 0 pops up over it, one every 20 ticks; once the count has run
// out and the hero's prompt marker has played, it is activated and its
// level script triggers run (the script does the teleporting). Leaving the
// area starts the count again. It also tells the fight HUD on which side of
// the view it lies.
class TeleportObject : public SceneObject {
public:
    static constexpr int32_t kObjectType = 106;

    // Null when the node's init fails.
    static TeleportObject* create();

    void doLogic() override;
    // The countdown digit: a fighter's floating number, higher and bigger.
    void addDamageNumberEffect(int32_t number, const engine::Color3B& colour, SceneObject* target,
                               const std::string& prefix, const std::string& suffix);

    bool isActivated() const { return isActivated_; }
    int32_t getInsideFrames() const { return insideFrames_; }

protected:
    friend struct engine::Creator;
    TeleportObject() = default;

private:
    void doTeleportLogic();
    // 0 the teleport lies left of the view, 1 right of it, 2 in it.
    void updateExitDirection();

    bool isActivated_ = false;
    int32_t countdownFrames_ = 100;
    int32_t digitInterval_ = 20;
    int32_t insideFrames_ = 0;
};

}  // namespace tw

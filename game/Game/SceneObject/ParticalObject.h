#pragma once

#include <cstdint>

#include "game/Game/SceneObject/GameObject.h"

namespace engine {
class ParticleSystemQuad;
}

namespace tw {

// A particle effect the level designer placed (a fire, a glow): the file
// named by its row of the particle table, scaled by its actor's word 15 in
// percent. It never moves; it only keeps its node where the camera shows
// its map point.
class ParticalObject : public GameObject {
public:
    static constexpr int32_t kObjectType = 100;
    static constexpr uint32_t kWordScale = 15;

    // Null when the node's init fails.
    static ParticalObject* create();

    void doLogic() override;
    void initAfterCreate() override;
    void updateScreenPosition() override;
    void initObjectData() override;

    // Null when the row names no file, the name is refused or the file
    // does not load.
    engine::ParticleSystemQuad* getParticleSystem() const { return particles_; }

    // A name from the data may only name a file under the resource root:
    // not absolute, no "..", "." or empty component.
    static bool isAllowedFileName(const std::string& name);

protected:
    friend struct engine::Creator;
    ParticalObject() = default;

private:
    engine::ParticleSystemQuad* particles_ = nullptr;  // a child: lives as long as the object
};

}  // namespace tw

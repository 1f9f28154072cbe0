#pragma once

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Create.h"

namespace engine {

// A sprite that always queues its quad: map pieces are drawn into an
// off-screen buffer whose positions lie outside the screen's bounds.
class SpriteForceRender : public Sprite {
public:
    static SpriteForceRender* create();

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    friend struct Creator;
    SpriteForceRender() = default;
};

}  // namespace engine

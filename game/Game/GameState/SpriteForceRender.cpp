/*
 * Queues a sprite's quad on each draw without testing it against the screen.
 */
#include "game/Game/GameState/SpriteForceRender.h"

#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

SpriteForceRender* SpriteForceRender::create() {
    return createWith<SpriteForceRender>([](SpriteForceRender* s) { return s->init(); });
}

void SpriteForceRender::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // A sprite without a texture has no texture name to give the command, so nothing is queued.
    if (!renderer || !texture_) return;
    quadCommand_.init(globalZOrder_, texture_->getName(), getGLProgramState(), blendFunc_, &quad_, 1, transform);
    renderer->addCommand(&quadCommand_);
}

}  // namespace engine

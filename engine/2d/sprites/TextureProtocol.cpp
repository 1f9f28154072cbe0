/*
 * Chooses between two alpha blends by asking the texture whether its colours are premultiplied,
 * and reports that answer too.
 */
#include "engine/2d/sprites/TextureProtocol.h"

#include "engine/renderer/Texture2D.h"

namespace engine {

bool TextureProtocol::blendFor(const Texture2D* texture, BlendFunc& blend) {
    const bool premultiplied = !texture || texture->hasPremultipliedAlpha();
    blend = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    return premultiplied;
}

}  // namespace engine

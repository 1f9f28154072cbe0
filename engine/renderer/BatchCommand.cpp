/*
 * Captures everything needed to draw one texture atlas, then replays it at render time. init
 * stores the arguments and looks up the GL texture name; execute sets program, uniforms, texture
 * and blending before the atlas draws its quads.
 */
#include "engine/renderer/BatchCommand.h"

#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {

BatchCommand::BatchCommand() : blendType_{GL_ONE, GL_ZERO} { type_ = Type::BATCH; }

BatchCommand::~BatchCommand() = default;

void BatchCommand::init(float globalOrder, GLProgram* shader, const BlendFunc& blendType, TextureAtlas* textureAtlas,
                        const Mat4& modelView) {
    globalOrder_ = globalOrder;
    Texture2D* texture = textureAtlas ? textureAtlas->getTexture() : nullptr;
    // Read once here, so execute binds this name even if the atlas changes texture afterwards.
    textureID_ = texture ? texture->getName() : 0;
    shader_ = shader;
    blendType_ = blendType;
    textureAtlas_ = textureAtlas;
    modelView_ = modelView;
}

void BatchCommand::execute() {
    if (!shader_ || !textureAtlas_) return;
    shader_->use();
    // Uniform uploads reach the current program, so use() has to come first.
    shader_->setUniformsForBuiltins(modelView_);
    GL::bindTexture2D(textureID_);
    GL::blendFunc(blendType_.src, blendType_.dst);
    textureAtlas_->drawQuads();
}

}  // namespace engine

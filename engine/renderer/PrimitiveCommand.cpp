/*
 * Carries out one primitive draw: init stores the material, matrix and primitive, and execute
 * later sets texture, blending and program state before it lets the primitive draw itself and adds
 * to the renderer's counts.
 */
#include "engine/renderer/PrimitiveCommand.h"

#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Primitive.h"
#include "engine/renderer/Renderer.h"

namespace engine {

PrimitiveCommand::PrimitiveCommand() : blendType_{GL_ONE, GL_ZERO} { type_ = Type::PRIMITIVE; }

PrimitiveCommand::~PrimitiveCommand() = default;

void PrimitiveCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                            const BlendFunc& blendType, Primitive* primitive, const Mat4& modelView) {
    globalOrder_ = globalOrder;
    textureID_ = textureID;
    glProgramState_ = glProgramState;
    blendType_ = blendType;
    primitive_ = primitive;
    modelView_ = modelView;
}

void PrimitiveCommand::execute() const {
    GL::bindTexture2D(textureID_);
    GL::blendFunc(blendType_.src, blendType_.dst);
    if (glProgramState_) glProgramState_->apply(modelView_);
    // Without a primitive the material state above is still set, but nothing is drawn or counted.
    if (!primitive_) return;
    primitive_->draw();
    Renderer* renderer = Renderer::current();
    renderer->addDrawnBatches(1);
    // For an indexed primitive this count is the number of indices.
    renderer->addDrawnVertices(primitive_->getCount());
}

}  // namespace engine

/*
 * Fills a triangle command with its geometry and material and, when asked, makes that material
 * current in GL.
 */
#include "engine/renderer/TrianglesCommand.h"

#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/QuadCommand.h"

namespace engine {

TrianglesCommand::TrianglesCommand() : blendType_{GL_ONE, GL_ZERO} { type_ = Type::TRIANGLES; }

TrianglesCommand::~TrianglesCommand() = default;

void TrianglesCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                            const BlendFunc& blendType, const Triangles& triangles, const Mat4& modelView) {
    globalOrder_ = globalOrder;
    triangles_ = triangles;
    modelView_ = modelView;
    // The ID is recomputed only when one of its three inputs changes, so a command initialised
    // again with the same material skips the work; order, triangles and matrix are not part of it.
    if (textureID != textureID_ || blendType != blendType_ || glProgramState != glProgramState_) {
        textureID_ = textureID;
        blendType_ = blendType;
        glProgramState_ = glProgramState;
        materialID_ = computeMaterialID(glProgramState_, textureID_, blendType_);
    }
}

void TrianglesCommand::useMaterial() const {
    GL::bindTexture2D(textureID_);
    GL::blendFunc(blendType_.src, blendType_.dst);
    if (glProgramState_) glProgramState_->apply(modelView_);
}

}  // namespace engine

/*
 * Implements a command that refers to a caller's quads and the material to draw them with.
 * computeMaterialID condenses program, texture and blending into one number, and useMaterial sets
 * the same material in GL. The model-view matrix is reached through a pointer, which init aims at
 * the command's own copy and which copying has to redirect.
 */
#include "engine/renderer/QuadCommand.h"

#include <xxhash.h>

#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"

namespace engine {

uint32_t computeMaterialID(GLProgramState* glProgramState, GLuint textureID, const BlendFunc& blend) {
    // A state with uniforms of its own must apply them for its command alone.
    if (glProgramState && glProgramState->getUniformCount() > 0) return 0;
    const uint32_t program =
        glProgramState && glProgramState->getGLProgram() ? glProgramState->getGLProgram()->getProgram() : 0;
    // The program's GL name is hashed, not the state's address, so separate states without
    // uniforms that share a program get equal IDs.
    const uint32_t words[4] = {program, textureID, blend.src, blend.dst};
    unsigned char bytes[16];
    // Bytes are laid out lowest first whatever the machine's byte order, so the hash does not
    // depend on it: texture 258 becomes 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<unsigned char>(words[i] >> (8 * b));
    return XXH32(bytes, sizeof bytes, 0);
}

QuadCommand::QuadCommand() : blendType_{GL_ONE, GL_ZERO} { type_ = Type::QUAD; }

QuadCommand::~QuadCommand() = default;

QuadCommand::QuadCommand(const QuadCommand& other) : RenderCommand(other) { *this = other; }

QuadCommand& QuadCommand::operator=(const QuadCommand& other) {
    RenderCommand::operator=(other);
    materialID_ = other.materialID_;
    textureID_ = other.textureID_;
    glProgramState_ = other.glProgramState_;
    blendType_ = other.blendType_;
    quads_ = other.quads_;
    quadsCount_ = other.quadsCount_;
    ownModelView_ = other.ownModelView_;
    // A copy of a copied matrix points at its own copy.
    modelView_ = other.modelView_ == &other.ownModelView_ ? &ownModelView_ : other.modelView_;
    return *this;
}

void QuadCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, ssize_t quadCount,
                       const Mat4& modelView) {
    globalOrder_ = globalOrder;
    // Only the pointer is kept, here and in copies, so the quads must outlive the command's use of
    // them.
    quads_ = quads;
    quadsCount_ = int32_t(quadCount);
    ownModelView_ = modelView;
    modelView_ = &ownModelView_;
    setMaterial(textureID, glProgramState, blendType);
}

void QuadCommand::generateMaterialID() { materialID_ = computeMaterialID(glProgramState_, textureID_, blendType_); }

void QuadCommand::useMaterial() const {
    GL::bindTexture2D(textureID_);
    GL::blendFunc(blendType_.src, blendType_.dst);
    if (glProgramState_) glProgramState_->apply(*modelView_);
}

}  // namespace engine

/*
 * Draws indexed meshes either singly through execute or in runs, where preBatchDraw binds texture,
 * blending and buffers once, batchDraw issues one draw per command and postBatchDraw undoes the
 * buffer bindings. Both paths share g_state, the record of culling and depth switches turned on,
 * so a run need not enable them again for each command and its end can switch them off. The vertex
 * array object is built lazily by preBatchDraw and serves the batched path; execute binds the
 * plain buffers.
 */
#include "engine/renderer/MeshCommand.h"

#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLSupport.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {
// What mesh commands turned on, process-wide, so a batch turns it off again.
struct MeshRenderState {
    bool cullFace = false;
    bool depthTest = false;
    bool depthWrite = false;
    // 0 is no GL face mode, so the first culling command that names a face calls glCullFace.
    GLenum cullFaceMode = 0;
};
MeshRenderState g_state;
}  // namespace

MeshCommand::MeshCommand() : blendType_{GL_ONE, GL_ZERO} { type_ = Type::MESH; }

MeshCommand::~MeshCommand() { releaseVAO(); }

void MeshCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive,
                       GLenum indexFormat, ssize_t indexCount, const Mat4& modelView) {
    globalOrder_ = globalOrder;
    textureID_ = textureID;
    blendType_ = blendType;
    modelView_ = modelView;
    primitive_ = primitive;
    indexFormat_ = indexFormat;
    indexCount_ = indexCount;
    // A VAO captures the buffers and the attribute layout: rebuild on change.
    if (glProgramState != glProgramState_ || vertexBuffer != vertexBuffer_ || indexBuffer != indexBuffer_) releaseVAO();
    // Stored after the comparison above, which needs the old values.
    glProgramState_ = glProgramState;
    vertexBuffer_ = vertexBuffer;
    indexBuffer_ = indexBuffer;
}

void MeshCommand::resetRenderState() { g_state = MeshRenderState(); }

// Turns on the switches this command wants and g_state does not list yet; switching off is left to
// restoreRenderState.
void MeshCommand::applyRenderState() {
    if (cullFaceEnabled_ && !g_state.cullFace) {
        glEnable(GL_CULL_FACE);
        if (cullFace_ != g_state.cullFaceMode) {
            glCullFace(cullFace_);
            g_state.cullFaceMode = cullFace_;
        }
        g_state.cullFace = true;
    }
    if (depthTestEnabled_ && !g_state.depthTest) {
        glEnable(GL_DEPTH_TEST);
        g_state.depthTest = true;
    }
    if (depthWriteEnabled_ && !g_state.depthWrite) {
        glDepthMask(GL_TRUE);
        g_state.depthWrite = true;
    }
}

void MeshCommand::restoreRenderState() {
    if (g_state.cullFace) glDisable(GL_CULL_FACE);
    if (g_state.depthTest) glDisable(GL_DEPTH_TEST);
    if (g_state.depthWrite) glDepthMask(GL_FALSE);
    // The face mode is forgotten too, so the next culling command sets its own again.
    g_state = MeshRenderState();
}

void MeshCommand::releaseVAO() {
    if (vao_ && glext::deleteVertexArraysOES) {
        glext::deleteVertexArraysOES(1, &vao_);
        GL::bindVAO(0);
    }
    // Cleared even when there was nothing to delete: 0 is what makes preBatchDraw build a new one.
    vao_ = 0;
}

void MeshCommand::buildVAO() {
    releaseVAO();
    if (!glProgramState_) return;
    glext::genVertexArraysOES(1, &vao_);
    GL::bindVAO(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const uint32_t flags = glProgramState_->getVertexAttribsFlags();
    // Enabled attributes are part of the VAO's state, so they are set while it is bound. The loop
    // stops once no higher bit is left: flags of binary 1011 enable 0, 1 and 3 and end it at i =
    // 4.
    for (GLuint i = 0; flags >> i; ++i)
        if (flags & (1u << i)) glEnableVertexAttribArray(i);
    glProgramState_->applyAttributes(false);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // The VAO is unbound before the buffers: the element buffer binding belongs to it, and
    // clearing that first would leave the VAO without its indices.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MeshCommand::applyPalette() {
    if (matrixPaletteSize_ == 0 || !matrixPalette_) return;
    const float* palette = matrixPalette_;
    const int size = matrixPaletteSize_;
    // The callback captures the pointer and the size, not the floats, so the palette must still be
    // alive when the callback runs.
    glProgramState_->setUniformCallback("u_matrixPalette", [palette, size](GLProgram*, Uniform* uniform) {
        glUniform4fv(uniform->location, size, palette);
    });
}

void MeshCommand::preBatchDraw() {
    GL::bindTexture2D(textureID_);
    GL::blendFunc(blendType_.src, blendType_.dst);
    if (GLSupport::vertexArrayObjects() && vao_ == 0) buildVAO();
    if (vao_) {
        GL::bindVAO(vao_);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        if (glProgramState_) glProgramState_->applyAttributes(true);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    }
}

void MeshCommand::batchDraw() {
    if (!glProgramState_) return;
    applyRenderState();
    glProgramState_->setUniformVec4("u_color", displayColor_);
    applyPalette();
    // glUniform calls act on the program in use, so the program goes first.
    glProgramState_->applyGLProgram(modelView_);
    glProgramState_->applyUniforms();
    // With an element buffer bound, the null pointer is a byte offset of 0: drawing starts at the
    // first index.
    glDrawElements(primitive_, GLsizei(indexCount_), indexFormat_, nullptr);
    Renderer* renderer = Renderer::current();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(indexCount_);
}

// Picks what to unbind by vao_, just as preBatchDraw picked what to bind.
void MeshCommand::postBatchDraw() {
    restoreRenderState();
    if (vao_) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

// Needs no preBatchDraw around it: it binds its own buffers and clears them at the end.
void MeshCommand::execute() {
    if (!glProgramState_) return;
    applyRenderState();
    GL::bindTexture2D(textureID_);
    GL::blendFunc(blendType_.src, blendType_.dst);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glProgramState_->setUniformVec4("u_color", displayColor_);
    applyPalette();
    glProgramState_->apply(modelView_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glDrawElements(primitive_, GLsizei(indexCount_), indexFormat_, nullptr);
    Renderer* renderer = Renderer::current();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(indexCount_);
    restoreRenderState();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace engine

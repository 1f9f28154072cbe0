/*
 * Declares a render command that carries what one indexed draw needs: buffers, program state,
 * texture, blending, matrix and the culling and depth switches. The setters only store values,
 * which the drawing methods read later. init also drops the vertex array object when the program
 * state or a buffer changes.
 */
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec4.h"
#include "engine/renderer/GLTypes.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

class GLProgram;
class GLProgramState;
struct Uniform;

// One indexed mesh in its own buffers. Neighbours of one material share one
// preBatchDraw / postBatchDraw pair in the main queue.
class MeshCommand : public RenderCommand {
public:
    MeshCommand();
    ~MeshCommand() override;

    // Leaves the switches, display colour, palette and material ID as they are, so a reused
    // command keeps them until their setters are called.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive, GLenum indexFormat, ssize_t indexCount,
              const Mat4& modelView);

    void setCullFaceEnabled(bool enable) { cullFaceEnabled_ = enable; }
    void setCullFace(GLenum cullFace) { cullFace_ = cullFace; }
    void setDepthTestEnabled(bool enable) { depthTestEnabled_ = enable; }
    void setDepthWriteEnabled(bool enable) { depthWriteEnabled_ = enable; }
    void setDisplayColor(const Vec4& color) { displayColor_ = color; }
    void setMatrixPalette(const float* matrixPalette) { matrixPalette_ = matrixPalette; }
    void setMatrixPaletteSize(int size) { matrixPaletteSize_ = size; }
    void setLightMask(uint32_t lightMask) { lightMask_ = lightMask; }
    void setMaterialID(uint32_t materialID) { materialID_ = materialID; }

    uint32_t getMaterialID() const { return materialID_; }
    GLuint getVAO() const { return vao_; }

    void preBatchDraw();
    void batchDraw();
    void postBatchDraw();
    void execute();

    // Forgets what earlier mesh commands turned on (GL state is reset elsewhere).
    static void resetRenderState();

protected:
    void buildVAO();
    void releaseVAO();
    void applyRenderState();
    static void restoreRenderState();
    void applyPalette();

    GLuint textureID_ = 0;
    // Held as a plain pointer and not released here; it must outlive the draw.
    GLProgramState* glProgramState_ = nullptr;
    BlendFunc blendType_;
    Vec4 displayColor_{1.0f, 1.0f, 1.0f, 1.0f};
    // Borrowed as well: the floats are read through this pointer when the uniform callback runs.
    const float* matrixPalette_ = nullptr;
    int matrixPaletteSize_ = 0;  // in vec4 units
    uint32_t materialID_ = 0;
    // 0 means none is built; it stays 0 without VAO support, and drawing then binds the buffers
    // directly.
    GLuint vao_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLenum primitive_ = 0;
    GLenum indexFormat_ = 0;
    ssize_t indexCount_ = 0;
    bool cullFaceEnabled_ = false;
    GLenum cullFace_ = 0;
    bool depthTestEnabled_ = false;
    bool depthWriteEnabled_ = false;
    Mat4 modelView_;
    uint32_t lightMask_ = 0;
};

}  // namespace engine

#pragma once

#include <sys/types.h>

#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/GLTypes.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class GLProgramState;

// Quads of one texture, blend and program state. Neighbouring commands with
// the same non-zero material id are drawn by the renderer in one call.
class QuadCommand : public RenderCommand {
public:
    QuadCommand();
    ~QuadCommand() override;

    // The quads are not copied: they must stay alive until the frame is drawn.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& modelView);

    void useMaterial() const;

    uint32_t getMaterialID() const { return materialID_; }
    GLuint getTextureID() const { return textureID_; }
    V3F_C4B_T2F_Quad* getQuads() const { return quads_; }
    ssize_t getQuadCount() const { return quadsCount_; }
    GLProgramState* getGLProgramState() const { return glProgramState_; }
    BlendFunc getBlendType() const { return blendType_; }
    const Mat4& getModelView() const { return modelView_; }

protected:
    void generateMaterialID();

    uint32_t materialID_ = 0;
    GLuint textureID_ = 0;
    GLProgramState* glProgramState_ = nullptr;
    BlendFunc blendType_;
    V3F_C4B_T2F_Quad* quads_ = nullptr;
    ssize_t quadsCount_ = 0;
    Mat4 modelView_;
};

// The material key shared by quad and triangles commands: 0 when the state
// carries user uniforms (never merged), else XXH32 of program, texture and
// the two blend factors as little-endian words.
uint32_t computeMaterialID(GLProgramState* glProgramState, GLuint textureID, const BlendFunc& blend);

}  // namespace engine

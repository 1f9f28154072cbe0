#pragma once

#include <sys/types.h>

#include <cstdint>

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
    QuadCommand(const QuadCommand& other);
    QuadCommand& operator=(const QuadCommand& other);

    // The quads are not copied: they must stay alive until the frame is drawn.
    // The matrix is copied.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& modelView);
    // The same, with the matrix not copied either: like the quads it must
    // stay alive and unchanged until the frame is drawn. A node's own
    // model-view matrix qualifies (it changes only in the node's next visit).
    void initWithSharedModelView(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                                 const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, ssize_t quadCount,
                                 const Mat4* modelView) {
        globalOrder_ = globalOrder;
        quads_ = quads;
        quadsCount_ = int32_t(quadCount);
        modelView_ = modelView;
        setMaterial(textureID, glProgramState, blendType);
    }

    void useMaterial() const;

    uint32_t getMaterialID() const { return materialID_; }
    GLuint getTextureID() const { return textureID_; }
    V3F_C4B_T2F_Quad* getQuads() const { return quads_; }
    ssize_t getQuadCount() const { return quadsCount_; }
    GLProgramState* getGLProgramState() const { return glProgramState_; }
    BlendFunc getBlendType() const { return blendType_; }
    const Mat4& getModelView() const { return *modelView_; }

protected:
    void generateMaterialID();
    void setMaterial(GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType) {
        // A static sprite keeps its material: no hashing per frame.
        if (textureID == textureID_ && blendType == blendType_ && glProgramState == glProgramState_) return;
        textureID_ = textureID;
        blendType_ = blendType;
        glProgramState_ = glProgramState;
        generateMaterialID();
    }

    // What drawing reads fills the first 64 bytes; the own matrix follows.
    uint32_t materialID_ = 0;
    GLuint textureID_ = 0;
    int32_t quadsCount_ = 0;  // a count past 32 bits would be terabytes of quads
    GLProgramState* glProgramState_ = nullptr;
    BlendFunc blendType_;
    V3F_C4B_T2F_Quad* quads_ = nullptr;
    // The matrix in use: ownModelView_ or a shared one.
    const Mat4* modelView_ = &ownModelView_;
    Mat4 ownModelView_;
};

// The material key shared by quad and triangles commands: 0 when the state
// carries user uniforms (never merged), else XXH32 of program, texture and
// the two blend factors as little-endian words.
uint32_t computeMaterialID(GLProgramState* glProgramState, GLuint textureID, const BlendFunc& blend);

}  // namespace engine

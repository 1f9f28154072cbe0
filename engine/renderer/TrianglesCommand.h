/*
 * Holds what one draw of indexed triangles needs: borrowed geometry, a model-view matrix and a
 * material reduced to one ID. init fills it and has to come first; the getters then hand out the
 * ID and the geometry, and useMaterial binds the texture, blend function and program state.
 */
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

// Indexed triangles of one material; merged like quad commands.
class TrianglesCommand : public RenderCommand {
public:
    // Only pointers and counts: init copies this struct, not the arrays, so the caller keeps both
    // arrays alive until the command is drawn.
    struct Triangles {
        V3F_C4B_T2F* verts = nullptr;
        uint16_t* indices = nullptr;
        ssize_t vertCount = 0;
        ssize_t indexCount = 0;
    };

    TrianglesCommand();
    ~TrianglesCommand() override;

    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              const Triangles& triangles, const Mat4& modelView);

    void useMaterial() const;

    uint32_t getMaterialID() const { return materialID_; }
    GLuint getTextureID() const { return textureID_; }
    const Triangles& getTriangles() const { return triangles_; }
    ssize_t getVertexCount() const { return triangles_.vertCount; }
    ssize_t getIndexCount() const { return triangles_.indexCount; }
    const V3F_C4B_T2F* getVertices() const { return triangles_.verts; }
    const uint16_t* getIndices() const { return triangles_.indices; }
    GLProgramState* getGLProgramState() const { return glProgramState_; }
    BlendFunc getBlendType() const { return blendType_; }
    const Mat4& getModelView() const { return modelView_; }

protected:
    uint32_t materialID_ = 0;
    GLuint textureID_ = 0;
    // Not retained here; whoever passes it to init keeps it alive.
    GLProgramState* glProgramState_ = nullptr;
    BlendFunc blendType_;
    Triangles triangles_;
    Mat4 modelView_;
};

}  // namespace engine

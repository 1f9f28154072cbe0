/*
 * Declares a render command that pairs one primitive with its texture, blending, program state and
 * matrix. init must fill it before execute, which reads the stored fields and changes none of
 * them.
 */
#pragma once

#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/GLTypes.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

class GLProgramState;
class Primitive;

// One primitive drawn with a program state; never merged.
class PrimitiveCommand : public RenderCommand {
public:
    PrimitiveCommand();
    ~PrimitiveCommand() override;

    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              Primitive* primitive, const Mat4& modelView);
    void execute() const;

    GLuint getTextureID() const { return textureID_; }
    GLProgramState* getGLProgramState() const { return glProgramState_; }
    BlendFunc getBlendType() const { return blendType_; }
    Primitive* getPrimitive() const { return primitive_; }
    const Mat4& getModelView() const { return modelView_; }

protected:
    GLuint textureID_ = 0;
    // This and primitive_ are plain pointers that the command does not retain, so both objects
    // must live until execute has run.
    GLProgramState* glProgramState_ = nullptr;
    BlendFunc blendType_;
    Primitive* primitive_ = nullptr;
    Mat4 modelView_;
};

}  // namespace engine

/*
 * Holds the state of one atlas draw between init, which fills it, and execute, which turns it into
 * GL calls.
 */
#pragma once

#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/GLTypes.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

class GLProgram;
class TextureAtlas;

// Draws a whole texture atlas with one program (sprite batch nodes).
// Nothing is retained.
class BatchCommand : public RenderCommand {
public:
    BatchCommand();
    ~BatchCommand() override;

    void init(float globalOrder, GLProgram* shader, const BlendFunc& blendType, TextureAtlas* textureAtlas,
              const Mat4& modelView);
    void execute();

    GLuint getTextureID() const { return textureID_; }
    GLProgram* getShader() const { return shader_; }
    BlendFunc getBlendType() const { return blendType_; }
    TextureAtlas* getTextureAtlas() const { return textureAtlas_; }
    const Mat4& getModelView() const { return modelView_; }

protected:
    GLuint textureID_ = 0;
    // A raw pointer, like the atlas: both objects must stay alive until execute has run. Null in
    // either makes execute return without drawing.
    GLProgram* shader_ = nullptr;
    BlendFunc blendType_;
    TextureAtlas* textureAtlas_ = nullptr;
    Mat4 modelView_;
};

}  // namespace engine

#pragma once

#include <string>

#include "engine/base/Create.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class GLProgramState;
class Sprite;

// One shader program state that effect sprites draw with.
class Effect : public Ref {
public:
    ~Effect() override;

    // Called when the effect is set on an effect sprite.
    virtual void attachTo(Sprite* sprite) {}

    // Program from the engine's sprite vertex shader (projection only) and
    // the file's text; false when the file is missing or does not compile.
    bool initWithFragmentFile(const std::string& file);
    GLProgramState* getGLProgramState() const { return programState_.get(); }

protected:
    friend struct Creator;
    Effect() = default;

    RefPtr<GLProgramState> programState_;
};

// Outlines a figure: "shader/example_outline.fsh" with a white outline of
// radius 0.02 and threshold 1.74.
class EffectOutline : public Effect {
public:
    static constexpr const char* kShader = "shader/example_outline.fsh";

    // Null when the shader cannot be had.
    static EffectOutline* create();
    bool init();

protected:
    friend struct Creator;
    EffectOutline() = default;
};

}  // namespace engine

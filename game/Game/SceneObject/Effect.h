#pragma once

#include <string>
#include <vector>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Create.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/QuadCommand.h"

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

// A sprite drawn with an effect's program state instead of its own: the
// parts of the endure outline copy.
class EffectSprite : public Sprite {
public:
    // Null when the sprite cannot be made.
    static EffectSprite* create();

    // Gives the sprite the effect's program state; the same effect twice
    // changes nothing.
    void setEffect(Effect* effect);
    Effect* getEffect() const { return defaultEffect_.get(); }

    // Draws like a sprite with the effect's program state; without an
    // effect that has one (a shader that failed to build) it draws
    // nothing, rather than queue a quad with no program.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    friend struct Creator;
    EffectSprite();
    ~EffectSprite() override;

    // Extra effects by pass; nothing adds to it yet, and drawing ignores it.
    struct EffectEntry {
        int index = 0;
        RefPtr<Effect> effect;
        QuadCommand command;
    };
    std::vector<EffectEntry> effects_;
    RefPtr<Effect> defaultEffect_;
};

}  // namespace engine

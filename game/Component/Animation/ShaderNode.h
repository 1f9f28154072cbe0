#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Create.h"
#include "game/Base/tools/Tools.h"

namespace engine {

class Texture2D;

// A sprite drawn with a fragment shader of its own. Its update sets the
// "shadertime" uniform from the director's frame count, so the effect runs
// with the game's frames rather than wall time.
class ShaderNode : public Sprite {
public:
    using UniformSetter = std::function<void(Sprite*)>;

    // Null when the texture cannot be shown. A shader that does not compile
    // leaves the sprite's ordinary program: the node draws without effect.
    static ShaderNode* create(Texture2D* texture, const std::string& fragmentFile, const UniformSetter& setter);

    void initShader();
    void update(float delta) override;

    float getTime() const { return time_; }
    // The "shadertime" value after frames frames of interval seconds.
    static float timeUniformFor(unsigned int frames, double interval);
    const std::string& getFragmentFile() const { return fragmentFile_; }

protected:
    friend struct Creator;
    ShaderNode() = default;

    UniformSetter setter_;
    std::string fragmentFile_;
    float time_ = 0.0f;
};

// Fragment shader sources by file name: each file is read once.
class ShaderManager : public tw::Singleton<ShaderManager, tw::Null> {
public:
    // The cached text, reading it (full path, whole text; "" when the file
    // cannot be read) on the first request.
    const std::string& source(const std::string& file);
    bool has(const std::string& file) const { return sources_.count(file) != 0; }
    // Shader files read so far (tests).
    int readCount() const { return reads_; }

private:
    std::map<std::string, std::string> sources_;
    int reads_ = 0;
};

// The engine's position-texture-colour program (projection only) with the
// given fragment source; null when it does not compile or link.
GLProgram* createSpriteProgram(const std::string& fragmentSource);

}  // namespace engine

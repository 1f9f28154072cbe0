#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class GLProgram;

// The engine's built-in programs, each under a fixed key (GLProgram::SHADER_*).
class GLProgramCache : public Ref {
public:
    // Built-in program numbers, in load order.
    enum Type {
        kShaderType_PositionTextureColor,
        kShaderType_PositionTextureColor_noMVP,
        kShaderType_PositionTextureColorAlphaTest,
        kShaderType_PositionTextureColorAlphaTestNoMV,
        kShaderType_PositionColor,
        kShaderType_PositionColor_noMVP,
        kShaderType_PositionTexture,
        kShaderType_PositionTexture_uColor,
        kShaderType_PositionTextureA8Color,
        kShaderType_Position_uColor,
        kShaderType_PositionLengthTextureColor,
        kShaderType_LabelDistanceFieldNormal,
        kShaderType_LabelDistanceFieldGlow,
        kShaderType_LabelNormal,
        kShaderType_LabelOutline,
        kShaderType_3DPosition,
        kShaderType_3DPositionTex,
        kShaderType_3DSkinPositionTex,
        kShaderType_3DPositionNormal,
        kShaderType_3DPositionNormalTex,
        kShaderType_3DSkinPositionNormalTex,
        kShaderType_MAX,
    };

    // Builds every built-in program on first use; needs a current GL context.
    static GLProgramCache* getInstance();
    static void destroyInstance();

    GLProgramCache();
    ~GLProgramCache() override;

    // A view key: a lookup by a built-in name makes no string (the renderer
    // looks one up every frame).
    GLProgram* getGLProgram(std::string_view key) const;
    void loadDefaultGLPrograms();
    void loadDefaultGLProgram(GLProgram* program, int type);
    std::string getShaderMacrosForLight() const;

    static const char* keyForType(int type);

private:
    void addGLProgram(GLProgram* program, const std::string& key);

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, GLProgram*, KeyHash, std::equal_to<>> programs_;
};

}  // namespace engine

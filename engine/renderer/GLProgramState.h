#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/renderer/GLTypes.h"

namespace engine {

class GLProgram;
class Mat4;
class Texture2D;
class Vec2;
class Vec3;
class Vec4;
struct Uniform;
struct VertexAttrib;

// The value a draw sets into one user uniform.
class UniformValue {
public:
    UniformValue();
    UniformValue(Uniform* uniform, GLProgram* glprogram);

    void apply();

    void setCallback(const std::function<void(GLProgram*, Uniform*)>& callback);
    void setFloat(float value);
    void setInt(int value);
    void setVec2(const Vec2& value);
    void setVec3(const Vec3& value);
    void setVec4(const Vec4& value);
    void setMat4(const Mat4& value);
    void setTexture(GLuint textureId, GLuint textureUnit);

    Uniform* getUniform() const { return uniform_; }
    void setUniform(Uniform* uniform) { uniform_ = uniform; }
    bool usesCallback() const { return useCallback_; }

    // Texture slot contents, for the renderer's material comparison.
    GLuint getTextureId() const { return value_.tex.textureId; }
    GLuint getTextureUnit() const { return value_.tex.textureUnit; }

private:
    Uniform* uniform_ = nullptr;
    GLProgram* glprogram_ = nullptr;
    bool useCallback_ = false;
    union Value {
        float floatValue;
        int intValue;
        float v2Value[2];
        float v3Value[3];
        float v4Value[4];
        float matrixValue[16];
        struct {
            GLuint textureId;
            GLuint textureUnit;
        } tex;
    } value_;
    std::function<void(GLProgram*, Uniform*)> callback_;
};

// The value a draw sets into one vertex attribute.
class VertexAttribValue {
public:
    VertexAttribValue();
    explicit VertexAttribValue(VertexAttrib* vertexAttrib);

    void apply();
    void setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride, const GLvoid* pointer);
    void setCallback(const std::function<void(VertexAttrib*)>& callback);

    VertexAttrib* getVertexAttrib() const { return vertexAttrib_; }
    void setVertexAttrib(VertexAttrib* vertexAttrib) { vertexAttrib_ = vertexAttrib; }
    bool isEnabled() const { return enabled_; }

private:
    VertexAttrib* vertexAttrib_ = nullptr;
    bool useCallback_ = false;
    bool enabled_ = false;
    struct {
        GLint size = 0;
        GLenum type = 0;
        GLboolean normalized = 0;
        GLsizei stride = 0;
        const GLvoid* pointer = nullptr;
    } pointer_;
    std::function<void(VertexAttrib*)> callback_;
};

// A program with the values its draws set: one slot per user uniform and per
// attribute. States are shared through GLProgramStateCache, one per program,
// so a value set on a state holds for every node using that program.
class GLProgramState : public Ref {
public:
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* glprogram);

    bool init(GLProgram* glprogram);

    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    void applyAttributes(bool applyAttribFlags = true);
    void applyUniforms();

    GLProgram* getGLProgram() const { return glprogram_; }
    uint32_t getVertexAttribsFlags() const { return vertexAttribsFlags_; }
    size_t getUniformCount() const { return uniforms_.size(); }
    size_t getVertexAttribCount() const { return attributes_.size(); }
    // Whether any attribute was given a value of this state's own to apply.
    bool hasEnabledVertexAttribs() const {
        for (const auto& entry : attributes_)
            if (entry.second.isEnabled()) return true;
        return false;
    }

    UniformValue* getUniformValue(const std::string& name);
    VertexAttribValue* getVertexAttribValue(const std::string& name);

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    void setUniformCallback(const std::string& name, const std::function<void(GLProgram*, Uniform*)>& callback);
    void setUniformTexture(const std::string& name, Texture2D* texture);
    // Sampler names get units 1, 2, … in the order they first receive a
    // texture; a name beyond the usable units is refused with a log line.
    void setUniformTexture(const std::string& name, GLuint textureId);
    // The unit given to a sampler name, -1 when it has none.
    int getTextureUnit(const std::string& name) const;

    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                GLsizei stride, const GLvoid* pointer);
    void setVertexAttribCallback(const std::string& name, const std::function<void(VertexAttrib*)>& callback);

    // Iteration order of the uniform slots (by location), for material keys.
    const std::map<GLint, UniformValue>& getUniforms() const { return uniforms_; }

protected:
    friend struct Creator;
    GLProgramState();
    ~GLProgramState() override;
    friend class GLProgramStateCache;

private:
    bool uniformAttributeValueDirty_ = true;
    std::unordered_map<std::string, GLint> uniformsByName_;
    std::map<GLint, UniformValue> uniforms_;
    std::unordered_map<std::string, VertexAttribValue> attributes_;
    std::unordered_map<std::string, int> boundTextureUnits_;
    int textureUnitIndex_ = 1;  // unit 0 belongs to the node's own texture
    uint32_t vertexAttribsFlags_ = 0;
    GLProgram* glprogram_ = nullptr;
};

// One shared program state per program.
class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    GLProgramState* getGLProgramState(GLProgram* program);
    void removeAllGLProgramState();
    size_t size() const { return states_.size(); }

    ~GLProgramStateCache();

private:
    GLProgramStateCache() = default;
    void addGLProgramState(GLProgramState* state, GLProgram* program);

    std::unordered_map<GLProgram*, GLProgramState*> states_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/renderer/GLTypes.h"

namespace engine {

class Mat4;

// An active attribute of a linked program.
struct VertexAttrib {
    GLuint index;  // attribute location
    GLint size;
    GLenum type;
    std::string name;
};

// An active user uniform (name without an array suffix).
struct Uniform {
    GLint location;
    GLint size;  // array length
    GLenum type;
    std::string name;
};

// One linked GL ES 2.0 program: sources are compiled behind a fixed prologue,
// engine attribute names are bound to fixed indices, and every uniform upload
// goes through a per-location cache that drops uploads of unchanged bytes.
class GLProgram : public Ref {
public:
    enum {
        VERTEX_ATTRIB_POSITION,
        VERTEX_ATTRIB_COLOR,
        VERTEX_ATTRIB_TEX_COORD,
        VERTEX_ATTRIB_TEX_COORD1,
        VERTEX_ATTRIB_TEX_COORD2,
        VERTEX_ATTRIB_TEX_COORD3,
        VERTEX_ATTRIB_NORMAL,
        VERTEX_ATTRIB_MAX,
    };

    enum {
        UNIFORM_AMBIENT_COLOR,
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_NORMAL_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    // Keys of the built-in programs in GLProgramCache.
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV = "ShaderPositionTextureColorAlphaTest_NoMV";
    static constexpr const char* SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
    static constexpr const char* SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
    static constexpr const char* SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
    static constexpr const char* SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
    static constexpr const char* SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
    static constexpr const char* SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
    static constexpr const char* SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
    static constexpr const char* SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
    static constexpr const char* SHADER_3D_POSITION = "Shader3DPosition";
    static constexpr const char* SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";
    static constexpr const char* SHADER_3D_SKINPOSITION_TEXTURE = "Shader3DSkinPositionTexture";
    static constexpr const char* SHADER_3D_POSITION_NORMAL = "Shader3DPositionNormal";
    static constexpr const char* SHADER_3D_POSITION_NORMAL_TEXTURE = "Shader3DPositionNormalTexture";
    static constexpr const char* SHADER_3D_SKINPOSITION_NORMAL_TEXTURE = "Shader3DSkinPositionNormalTexture";

    // Built-in uniform names, in the order of the UNIFORM_ slots.
    static constexpr const char* UNIFORM_NAME_AMBIENT_COLOR = "EN_AmbientColor";
    static constexpr const char* UNIFORM_NAME_P_MATRIX = "EN_PMatrix";
    static constexpr const char* UNIFORM_NAME_MV_MATRIX = "EN_MVMatrix";
    static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "EN_MVPMatrix";
    static constexpr const char* UNIFORM_NAME_NORMAL_MATRIX = "EN_NormalMatrix";
    static constexpr const char* UNIFORM_NAME_TIME = "EN_Time";
    static constexpr const char* UNIFORM_NAME_SIN_TIME = "EN_SinTime";
    static constexpr const char* UNIFORM_NAME_COS_TIME = "EN_CosTime";
    static constexpr const char* UNIFORM_NAME_RANDOM01 = "EN_Random01";
    static constexpr const char* UNIFORM_NAME_SAMPLER0 = "EN_Texture0";
    static constexpr const char* UNIFORM_NAME_SAMPLER1 = "EN_Texture1";
    static constexpr const char* UNIFORM_NAME_SAMPLER2 = "EN_Texture2";
    static constexpr const char* UNIFORM_NAME_SAMPLER3 = "EN_Texture3";
    static constexpr const char* UNIFORM_NAME_ALPHA_TEST_VALUE = "EN_alpha_value";

    // Attribute names bound to VERTEX_ATTRIB_ indices before every link.
    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD2 = "a_texCoord2";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD3 = "a_texCoord3";
    static constexpr const char* ATTRIBUTE_NAME_NORMAL = "a_normal";

    // Compiled in front of every vertex / fragment source, then the header.
    static const char* const VERTEX_PRECISION;
    static const char* const FRAGMENT_PRECISION;
    static const char* const SHADER_UNIFORMS_HEADER;

    // Compiles, links and sets up the built-ins; null when compiling or
    // linking fails (the compiler's or linker's log is printed).
    static GLProgram* createWithByteArrays(const GLchar* vertexSource, const GLchar* fragmentSource);

    GLProgram();
    ~GLProgram() override;

    bool initWithByteArrays(const GLchar* vertexSource, const GLchar* fragmentSource);
    void bindAttribLocation(const std::string& attributeName, GLuint index) const;
    // False when the program does not link; its tables stay empty then.
    bool link();
    void updateUniforms();
    void use();

    Uniform* getUniform(const std::string& name);
    VertexAttrib* getVertexAttrib(const std::string& name);
    const std::unordered_map<std::string, Uniform>& getUserUniforms() const { return userUniforms_; }
    const std::unordered_map<std::string, VertexAttrib>& getVertexAttribs() const { return vertexAttribs_; }

    GLint getAttribLocation(const std::string& attributeName) const;
    GLint getUniformLocation(const std::string& attributeName) const;
    GLint getUniformLocationForName(const char* name) const;
    GLint getBuiltInUniformLocation(int slot) const;
    GLuint getProgram() const { return program_; }
    bool isLinked() const { return linked_; }

    // Whether bytes differ from the last ones sent to the location (and so
    // must be sent); remembers them. Negative locations answer false.
    bool updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes);

    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int count);
    void setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int count);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int count);
    void setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrices, unsigned int count);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, unsigned int count);

    // Built-ins with the top of the director's model-view stack.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    std::string getDescription() const;

    // Flags of the built-ins this program declares.
    enum : uint32_t {
        USES_TIME = 1,
        USES_NORMAL = 2,
        USES_MVP = 4,
        USES_MV = 8,
        USES_P = 16,
        USES_RANDOM = 32,
    };
    uint32_t getFlags() const { return flags_; }

private:
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source);
    void bindPredefinedVertexAttribs();
    void parseVertexAttribs();
    void parseUniforms();
    void deleteShaders();

    GLuint program_ = 0;
    GLuint vertShader_ = 0;
    GLuint fragShader_ = 0;
    bool linked_ = false;
    GLint builtInUniforms_[UNIFORM_MAX];
    // Last bytes sent per location; the vector's size is the size of that upload.
    std::unordered_map<GLint, std::vector<unsigned char>> uniformCache_;
    uint32_t flags_ = 0;
    std::unordered_map<std::string, Uniform> userUniforms_;
    std::unordered_map<std::string, VertexAttrib> vertexAttribs_;
};

}  // namespace engine

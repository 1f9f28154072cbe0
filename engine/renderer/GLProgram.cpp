/*
 * Compiles and links a shader pair, then feeds its uniforms. The build order is
 * initWithByteArrays, link, updateUniforms: linking fills the attribute and user uniform tables,
 * and updateUniforms finds the built-in locations and derives flags_ from them. At draw time
 * setUniformsForBuiltins reads flags_ to compute just the values the program uses. The setters
 * share uniformCache_, which is kept per program because GL stores uniform values per program, and
 * they act on whichever program is current, so use() comes before them.
 */
#include "engine/renderer/GLProgram.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/MatrixStack.h"
#include "engine/base/Random.h"
#include "engine/base/Services.h"
#include "engine/math/Mat4.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLStateCache.h"

namespace engine {

const char* const GLProgram::VERTEX_PRECISION = "precision highp float;\n precision highp int;\n";
const char* const GLProgram::FRAGMENT_PRECISION = "precision mediump float;\n precision mediump int;\n";
// Uniforms shared by both stages must agree in precision, and the stages'
// default float precisions differ: the built-ins are declared highp wherever
// the fragment stage has highp, so that either stage may read any of them.
const char* const GLProgram::SHADER_UNIFORMS_HEADER =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "#define EN_BUILTIN_PRECISION highp\n"
    "#else\n"
    "#define EN_BUILTIN_PRECISION\n"
    "#endif\n"
    "uniform EN_BUILTIN_PRECISION mat4 EN_PMatrix;\n"
    "uniform EN_BUILTIN_PRECISION mat4 EN_MVMatrix;\n"
    "uniform EN_BUILTIN_PRECISION mat4 EN_MVPMatrix;\n"
    "uniform EN_BUILTIN_PRECISION mat3 EN_NormalMatrix;\n"
    "uniform EN_BUILTIN_PRECISION vec4 EN_Time;\n"
    "uniform EN_BUILTIN_PRECISION vec4 EN_SinTime;\n"
    "uniform EN_BUILTIN_PRECISION vec4 EN_CosTime;\n"
    "uniform EN_BUILTIN_PRECISION vec4 EN_Random01;\n"
    "uniform sampler2D EN_Texture0;\n"
    "uniform sampler2D EN_Texture1;\n"
    "uniform sampler2D EN_Texture2;\n"
    "uniform sampler2D EN_Texture3;\n"
    "//CC INCLUDES END\n\n";

namespace {

// updateUniforms indexes this by slot, so the order must match the UNIFORM_ enum; a swapped pair
// would send values to the wrong uniform.
const char* const kBuiltInUniformNames[GLProgram::UNIFORM_MAX] = {
    GLProgram::UNIFORM_NAME_AMBIENT_COLOR, GLProgram::UNIFORM_NAME_P_MATRIX,
    GLProgram::UNIFORM_NAME_MV_MATRIX,     GLProgram::UNIFORM_NAME_MVP_MATRIX,
    GLProgram::UNIFORM_NAME_NORMAL_MATRIX, GLProgram::UNIFORM_NAME_TIME,
    GLProgram::UNIFORM_NAME_SIN_TIME,      GLProgram::UNIFORM_NAME_COS_TIME,
    GLProgram::UNIFORM_NAME_RANDOM01,      GLProgram::UNIFORM_NAME_SAMPLER0,
    GLProgram::UNIFORM_NAME_SAMPLER1,      GLProgram::UNIFORM_NAME_SAMPLER2,
    GLProgram::UNIFORM_NAME_SAMPLER3,
};

struct PredefinedAttrib {
    const char* name;
    GLuint index;
};

// Fixed indices let vertex setup code work with any program without asking for locations. GL
// ignores names that a shader does not declare.
const PredefinedAttrib kPredefinedAttribs[] = {
    {GLProgram::ATTRIBUTE_NAME_POSITION, GLProgram::VERTEX_ATTRIB_POSITION},
    {GLProgram::ATTRIBUTE_NAME_COLOR, GLProgram::VERTEX_ATTRIB_COLOR},
    {GLProgram::ATTRIBUTE_NAME_TEX_COORD, GLProgram::VERTEX_ATTRIB_TEX_COORD},
    {GLProgram::ATTRIBUTE_NAME_TEX_COORD1, GLProgram::VERTEX_ATTRIB_TEX_COORD1},
    {GLProgram::ATTRIBUTE_NAME_TEX_COORD2, GLProgram::VERTEX_ATTRIB_TEX_COORD2},
    {GLProgram::ATTRIBUTE_NAME_TEX_COORD3, GLProgram::VERTEX_ATTRIB_TEX_COORD3},
    {GLProgram::ATTRIBUTE_NAME_NORMAL, GLProgram::VERTEX_ATTRIB_NORMAL},
};

// The length GL reports includes the terminating null, while written does not, so the final resize
// trims it from the string.
std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return {};
    std::string text(size_t(length), '\0');
    GLsizei written = 0;
    glGetShaderInfoLog(shader, length, &written, text.data());
    text.resize(written > 0 ? size_t(written) : 0);
    return text;
}

// Works like shaderLog, but reads the linker's messages from the program object.
std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return {};
    std::string text(size_t(length), '\0');
    GLsizei written = 0;
    glGetProgramInfoLog(program, length, &written, text.data());
    text.resize(written > 0 ? size_t(written) : 0);
    return text;
}

// Dividing by 2^32 scales a 32-bit draw to the unit range, so 2147483648 gives 0.5. The division
// is done in double, which holds every 32-bit integer exactly.
float randomUnit() {
    return float(double(RandomHelper::getEngine()()) / 4294967296.0);
}

}  // namespace

GLProgram* GLProgram::createWithByteArrays(const GLchar* vertexSource, const GLchar* fragmentSource) {
    return createWith<GLProgram>([&](GLProgram* program) {
        // updateUniforms runs last because uniform locations exist only once the program has
        // linked.
        if (!program->initWithByteArrays(vertexSource, fragmentSource) || !program->link()) return false;
        program->updateUniforms();
        return true;
    });
}

GLProgram::GLProgram() {
    // GL uses -1 for a uniform that does not exist, so before updateUniforms every built-in counts
    // as absent.
    for (auto& location : builtInUniforms_) location = -1;
}

GLProgram::~GLProgram() {
    // Shaders are still held here if link was never reached, for example after a compile error.
    deleteShaders();
    if (program_) GL::deleteProgram(program_);
}

void GLProgram::deleteShaders() {
    if (vertShader_) glDeleteShader(vertShader_);
    if (fragShader_) glDeleteShader(fragShader_);
    // Clearing the names makes repeated calls harmless: link calls this first and the destructor
    // calls it again.
    vertShader_ = 0;
    fragShader_ = 0;
}

// A null source skips its stage. On failure program_ is kept, and the destructor releases it.
bool GLProgram::initWithByteArrays(const GLchar* vertexSource, const GLchar* fragmentSource) {
    if (!program_) program_ = glCreateProgram();
    if (!program_) {
        log("GLProgram: glCreateProgram failed (no GL context?)");
        return false;
    }
    if (vertexSource && !compileShader(&vertShader_, GL_VERTEX_SHADER, vertexSource)) {
        log("GLProgram: could not compile the vertex shader");
        return false;
    }
    if (fragmentSource && !compileShader(&fragShader_, GL_FRAGMENT_SHADER, fragmentSource)) {
        log("GLProgram: could not compile the fragment shader");
        return false;
    }
    if (vertShader_) glAttachShader(program_, vertShader_);
    if (fragShader_) glAttachShader(program_, fragShader_);
    // Linking resets uniform values and may move locations, so bytes remembered from before would
    // suppress uploads that are needed.
    uniformCache_.clear();
    return true;
}

// On success *shader owns a compiled shader. After a failed compile it is 0, so deleteShaders will
// not delete the same name twice.
bool GLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source) {
    if (!source) return false;
    if (*shader) glDeleteShader(*shader);
    *shader = glCreateShader(type);
    if (!*shader) return false;
    // Order matters: without highp support the header's fragment uniforms carry no precision of
    // their own and rely on the default set by the first string. As text precedes source, a
    // #version directive inside it would come too late.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? VERTEX_PRECISION : FRAGMENT_PRECISION,
        SHADER_UNIFORMS_HEADER,
        source,
    };
    // Null lengths tell GL that all three strings are null-terminated.
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        log("GLProgram: %s shader failed to compile:\n%s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
            shaderLog(*shader).c_str());
        glDeleteShader(*shader);
        *shader = 0;
        return false;
    }
    return true;
}

// Takes effect at the next link only. For a predefined attribute name, link binds the fixed index
// again and overrides the one given here.
void GLProgram::bindAttribLocation(const std::string& attributeName, GLuint index) const {
    glBindAttribLocation(program_, index, attributeName.c_str());
}

void GLProgram::bindPredefinedVertexAttribs() {
    for (const auto& attrib : kPredefinedAttribs) glBindAttribLocation(program_, attrib.index, attrib.name);
}

// Does not refresh the built-in locations or flags_; call updateUniforms afterwards. The tables
// are emptied first so that entries of an earlier link cannot outlive it.
bool GLProgram::link() {
    vertexAttribs_.clear();
    userUniforms_.clear();
    linked_ = false;
    if (!program_) return false;

    // Must precede glLinkProgram, since GL applies attribute bindings only while linking.
    bindPredefinedVertexAttribs();
    glLinkProgram(program_);
    GLint status = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) {
        linked_ = true;
        parseVertexAttribs();
        parseUniforms();
    } else {
        log("GLProgram: program %u failed to link:\n%s", program_, programLog(program_).c_str());
    }
    // Done on success and failure alike. GL merely marks attached shaders for deletion, so the
    // linked program keeps working.
    deleteShaders();
    return linked_;
}

void GLProgram::parseVertexAttribs() {
    GLint count = 0;
    glGetProgramiv(program_, GL_ACTIVE_ATTRIBUTES, &count);
    if (count <= 0) return;
    GLint maxLength = 0;
    glGetProgramiv(program_, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    if (maxLength <= 0) return;
    // One buffer sized for the longest name serves all attributes.
    std::vector<GLchar> name(size_t(maxLength) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program_, GLuint(i), maxLength, &length, &size, &type, name.data());
        name[size_t(length)] = '\0';
        VertexAttrib attrib;
        attrib.name = name.data();
        attrib.size = size;
        attrib.type = type;
        // The enumeration index i is not the location: a shader with just a_position and
        // a_texCoord may list the latter at i = 1, while its location is 2.
        attrib.index = GLuint(glGetAttribLocation(program_, name.data()));
        vertexAttribs_[attrib.name] = attrib;
    }
}

// Records the uniforms a shader's author declared, keyed by plain name. Those the linker removed
// as unused are not active and never show up.
void GLProgram::parseUniforms() {
    GLint count = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
    if (count <= 0) return;
    GLint maxLength = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    if (maxLength <= 0) return;
    std::vector<GLchar> buffer(size_t(maxLength) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program_, GLuint(i), maxLength, &length, &size, &type, buffer.data());
        buffer[size_t(length)] = '\0';
        std::string name = buffer.data();
        // Built-ins are tracked by slot instead. The prefix test also drops EN_alpha_value, which
        // has no slot and has to be looked up by name.
        if (name.compare(0, 3, "EN_") == 0) continue;
        // GL lists an array once, under its first element: u_bones[0] with 20 elements is stored
        // as u_bones with size 20.
        const auto bracket = name.rfind('[');
        if (bracket != std::string::npos) name.resize(bracket);
        Uniform uniform;
        uniform.name = name;
        uniform.size = size;
        uniform.type = type;
        uniform.location = glGetUniformLocation(program_, name.c_str());
        userUniforms_[name] = uniform;
    }
}

// Call after each link, as locations may change. For an unlinked program every location becomes -1
// and flags_ 0, which turns setUniformsForBuiltins into a no-op.
void GLProgram::updateUniforms() {
    for (int slot = 0; slot < UNIFORM_MAX; ++slot)
        builtInUniforms_[slot] = linked_ ? glGetUniformLocation(program_, kBuiltInUniformNames[slot]) : -1;

    flags_ = 0;
    if (builtInUniforms_[UNIFORM_P_MATRIX] != -1) flags_ |= USES_P;
    if (builtInUniforms_[UNIFORM_MV_MATRIX] != -1) flags_ |= USES_MV;
    if (builtInUniforms_[UNIFORM_MVP_MATRIX] != -1) flags_ |= USES_MVP;
    if (builtInUniforms_[UNIFORM_NORMAL_MATRIX] != -1) flags_ |= USES_NORMAL;
    // One flag covers three uniforms. Those the shader lacks keep location -1, and the setters
    // drop them.
    if (builtInUniforms_[UNIFORM_TIME] != -1 || builtInUniforms_[UNIFORM_SIN_TIME] != -1 ||
        builtInUniforms_[UNIFORM_COS_TIME] != -1)
        flags_ |= USES_TIME;
    if (builtInUniforms_[UNIFORM_RANDOM01] != -1) flags_ |= USES_RANDOM;

    // An unlinked program cannot be made current; it simply draws nothing.
    if (!linked_) return;
    // glUniform1i writes to the current program, so this one is made current, and it stays so on
    // return.
    use();
    // Ties EN_Texture0 to EN_Texture3 to texture units 0 to 3. The sum relies on the four sampler
    // slots being consecutive in the enum.
    for (int unit = 0; unit < 4; ++unit) {
        const GLint location = builtInUniforms_[UNIFORM_SAMPLER0 + unit];
        if (location != -1) setUniformLocationWith1i(location, unit);
    }
}

void GLProgram::use() { GL::useProgram(program_); }

// The pointer leads into userUniforms_ and dangles after the next link, which clears the map.
// Built-ins are not found here and give null.
Uniform* GLProgram::getUniform(const std::string& name) {
    auto it = userUniforms_.find(name);
    return it == userUniforms_.end() ? nullptr : &it->second;
}

// Null for names that are not active; like getUniform's result, the pointer is valid until the
// next link.
VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) {
    auto it = vertexAttribs_.find(name);
    return it == vertexAttribs_.end() ? nullptr : &it->second;
}

GLint GLProgram::getAttribLocation(const std::string& attributeName) const {
    return glGetAttribLocation(program_, attributeName.c_str());
}

// Asks GL on each call and so also finds built-ins, unlike getUniform, which searches the parsed
// table.
GLint GLProgram::getUniformLocation(const std::string& name) const {
    return glGetUniformLocation(program_, name.c_str());
}

GLint GLProgram::getUniformLocationForName(const char* name) const {
    if (!name) return -1;
    return glGetUniformLocation(program_, name);
}

// A slot out of range answers -1, the same as a built-in the program does not use.
GLint GLProgram::getBuiltInUniformLocation(int slot) const {
    return slot >= 0 && slot < UNIFORM_MAX ? builtInUniforms_[slot] : -1;
}

// The bytes are remembered before the caller sends them, so a true answer must be followed by the
// upload or later equal values are lost. For one location, 1.0f answers true, 1.0f again false,
// then 2.0f true.
bool GLProgram::updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes) {
    if (location < 0) return false;
    const auto* bytesIn = static_cast<const unsigned char*>(data);
    auto it = uniformCache_.find(location);
    // The first value for a location is always sent, even zero, as nothing is known about it yet.
    if (it == uniformCache_.end()) {
        uniformCache_.emplace(location, std::vector<unsigned char>(bytesIn, bytesIn + bytes));
        return true;
    }
    auto& stored = it->second;
    // Comparing sizes first keeps memcmp inside the stored bytes. The test is bitwise, so 0.0f and
    // -0.0f count as different.
    if (stored.size() == bytes && std::memcmp(stored.data(), bytesIn, bytes) == 0) return false;
    stored.assign(bytesIn, bytesIn + bytes);
    return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    if (updateUniformLocation(location, &i1, sizeof(i1))) glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    if (updateUniformLocation(location, &f1, sizeof(f1))) glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
    // Packed into one array so that the components are compared and remembered as a single value.
    const GLfloat floats[2] = {f1, f2};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
    const GLfloat floats[3] = {f1, f2, f3};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    const GLfloat floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform4f(location, f1, f2, f3, f4);
}

// count is the number of array elements, not bytes; floats must point to that many values.
void GLProgram::setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int count) {
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * count))
        glUniform1fv(location, GLsizei(count), floats);
}

// Each element is three floats, so count 2 compares and sends 24 bytes.
void GLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int count) {
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 3 * count))
        glUniform3fv(location, GLsizei(count), floats);
}

void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int count) {
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * count))
        glUniform4fv(location, GLsizei(count), floats);
}

// Nine floats per matrix, column by column. GL ES 2.0 accepts only GL_FALSE for the transpose
// argument.
void GLProgram::setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrices, unsigned int count) {
    if (updateUniformLocation(location, matrices, sizeof(GLfloat) * 9 * count))
        glUniformMatrix3fv(location, GLsizei(count), GL_FALSE, matrices);
}

// Sixteen floats, or 64 bytes, per matrix, in the same column order.
void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, unsigned int count) {
    if (updateUniformLocation(location, matrices, sizeof(GLfloat) * 16 * count))
        glUniformMatrix4fv(location, GLsizei(count), GL_FALSE, matrices);
}

void GLProgram::setUniformsForBuiltins() {
    setUniformsForBuiltins(services::matrices().top(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW));
}

// The program must be current. One that uses no flagged built-in returns before the matrix stack
// is touched.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    if (!flags_) return;
    const Mat4 projection = services::matrices().top(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

    if (flags_ & USES_P)
        setUniformLocationWithMatrix4fv(builtInUniforms_[UNIFORM_P_MATRIX], projection.m, 1);
    if (flags_ & USES_MV)
        setUniformLocationWithMatrix4fv(builtInUniforms_[UNIFORM_MV_MATRIX], modelView.m, 1);
    // Multiplied once here so that the shader need not combine two matrices for every vertex.
    if (flags_ & USES_MVP) {
        Mat4 mvp;
        Mat4::multiply(projection, modelView, &mvp);
        setUniformLocationWithMatrix4fv(builtInUniforms_[UNIFORM_MVP_MATRIX], mvp.m, 1);
    }
    if (flags_ & USES_NORMAL) {
        Mat4 mv = modelView;
        // Normals are directions, so translation must not affect them. The inverse transpose keeps
        // them perpendicular under uneven scaling: stretching x by 2 scales a normal's x by 0.5.
        mv.m[12] = mv.m[13] = mv.m[14] = 0.0f;
        mv.inverse();
        mv.transpose();
        // Takes the upper 3x3 part column by column, skipping the fourth entry of each column.
        const GLfloat normal[9] = {mv.m[0], mv.m[1], mv.m[2], mv.m[4], mv.m[5], mv.m[6], mv.m[8], mv.m[9], mv.m[10]};
        setUniformLocationWithMatrix3fv(builtInUniforms_[UNIFORM_NORMAL_MATRIX], normal, 1);
    }
    if (flags_ & USES_TIME) {
        // Elapsed time as the frame loop counts it, so that it is steady.
        const float t = float(services::frameTime());
        // Offers the time at several speeds: t = 2 gives 0.2, 2, 4 and 8.
        setUniformLocationWith4f(builtInUniforms_[UNIFORM_TIME], t / 10.0f, t, t * 2.0f, t * 4.0f);
        setUniformLocationWith4f(builtInUniforms_[UNIFORM_SIN_TIME], t / 8.0f, t / 4.0f, t / 2.0f, std::sin(t));
        setUniformLocationWith4f(builtInUniforms_[UNIFORM_COS_TIME], t / 8.0f, t / 4.0f, t / 2.0f, std::cos(t));
    }
    if (flags_ & USES_RANDOM) {
        // Drawn anew on each call, so two draws within one frame get different numbers and the
        // upload cache rarely helps.
        setUniformLocationWith4f(builtInUniforms_[UNIFORM_RANDOM01], randomUnit(), randomUnit(), randomUnit(),
                                 randomUnit());
    }
}

// Both shader numbers read 0 once link has run, because it deletes the shaders.
std::string GLProgram::getDescription() const {
    char text[128];
    std::snprintf(text, sizeof(text), "<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                  size_t(this), int(program_), int(vertShader_), int(fragShader_));
    return text;
}

}  // namespace engine

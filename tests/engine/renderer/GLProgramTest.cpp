/*
 * Exercises a single shader program from source text to drawing: compiling, linking, listing its
 * uniforms and attributes, uploading values and printing a description. Sources are passed without
 * the engine's built-in declarations, which a prologue adds, and flags then record which built-ins
 * a program uses, so that only these are uploaded. The upload tests count the logged GL calls to
 * show that unchanged bytes are skipped, and read uniforms back from the driver where the stored
 * value matters. Faulty sources must yield null or false together with a printed log.
 */
#include "engine/renderer/GLProgram.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/math/Mat4.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLStateCache.h"
#include "tests/engine/renderer/RenderTestSupport.h"

namespace engine::test {
namespace {

// Reads the combined matrix as its only built-in, so a program made from it carries the flag
// USES_MVP and no other matrix flag.
const char* kVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main()
{
    gl_Position = EN_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// Samples EN_Texture0 without declaring it: the prologue does.
const char* kTintFrag = R"(
varying vec2 v_texCoord;
uniform vec4 u_tint;
void main()
{
    gl_FragColor = texture2D(EN_Texture0, v_texCoord) * u_tint;
}
)";

class GLProgramTest : public GLTest {
protected:
    void SetUp() override {
        Director::getInstance()->resetMatrixStack();
    }
    void TearDown() override {
        // Programs from build() are not released by the tests; they wait in the pool and are let
        // go here.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Compiles and links in one step. EXPECT does not stop the test, so callers must still check
    // for null before using the result.
    static GLProgram* build(const char* vert, const char* frag) {
        GLProgram* program = GLProgram::createWithByteArrays(vert, frag);
        EXPECT_NE(program, nullptr);
        return program;
    }
};

const float kTexCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};

// The built-ins are declared highp through a guard macro (intended: both
// stages must agree on a shared uniform's precision); the header still ends
// with the marker that shader tools look for.
TEST_F(GLProgramTest, DrawsWithPrologueBuiltinsAndUserUniforms) {
    const std::string header = GLProgram::SHADER_UNIFORMS_HEADER;
    EXPECT_TRUE(header.ends_with("\n//CC INCLUDES END\n\n")) << header;
    const GLuint texture = testsupport::rawTexture(Color4B(255, 255, 255, 255));
    GLProgram* program = build(kVert, kTintFrag);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->isLinked());
    // Compared for equality, not as a mask: the built-in texture and the user's tint must not set
    // a flag.
    EXPECT_EQ(program->getFlags(), GLProgram::USES_MVP);

    // Move the left half of clip space over to the right half.
    Mat4 modelView;
    // With the projection reset, x values from -1..0 move to 0..1. The pixel at x = 48 is then
    // covered and the one at x = 16 stays empty.
    Mat4::createTranslation(1.0f, 0.0f, 0.0f, &modelView);
    program->use();
    program->setUniformsForBuiltins(modelView);
    // glUniform calls act on the current program, so use() has to come first.
    program->setUniformLocationWith4f(program->getUniformLocation("u_tint"), 1.0f, 0.5f, 0.0f, 1.0f);
    GL::bindTexture2D(texture);
    drawClipQuad(-1, -1, 0, 1, {.texCoords = kTexCoords});

    const RGBA drawn = readPixel(48, 32);
    EXPECT_EQ(drawn.r, 255);
    // White texture times a tint of 0.5 is 127.5, which may round to 127 or 128.
    EXPECT_NEAR(drawn.g, 128, 1);
    EXPECT_EQ(drawn.b, 0);
    EXPECT_EQ(drawn.a, 255);
    EXPECT_EQ(readPixel(16, 32), (RGBA{0, 0, 0, 0}));
    GL::deleteTexture(texture);
}

TEST_F(GLProgramTest, ListsUserUniformsOnlyAndArraysByBareName) {
    // The palette is indexed by a value known only at run time. With constant indices a linker may
    // shorten the array to the highest element used, and the size would no longer be certain to be
    // 4.
    const char* vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
uniform vec4 u_palette[4];
varying vec4 v_color;
void main()
{
    gl_Position = EN_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_color = u_color + u_palette[int(a_position.z)];
}
)";
    // The shader declares EN_alpha_value itself and really uses it, so the value is active in GL.
    // It still must not show up among the user uniforms.
    const char* frag = R"(
varying vec4 v_color;
uniform float EN_alpha_value;
void main()
{
    if (v_color.a <= EN_alpha_value) discard;
    gl_FragColor = v_color;
}
)";
    GLProgram* program = build(vert, frag);
    ASSERT_NE(program, nullptr);
    std::vector<std::string> names;
    for (const auto& entry : program->getUserUniforms()) names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"u_color", "u_palette", "u_pointSize"}));

    const Uniform* palette = program->getUniform("u_palette");
    ASSERT_NE(palette, nullptr);
    // GL reports an array uniform once, under its first element's name u_palette[0], with the
    // number of elements as its size. The program has to list it without the brackets, or a lookup
    // by the declared name would fail.
    EXPECT_EQ(palette->size, 4);
    EXPECT_EQ(palette->type, GLenum(GL_FLOAT_VEC4));
    EXPECT_EQ(palette->location, program->getUniformLocation("u_palette"));
    EXPECT_EQ(program->getUniform("EN_alpha_value"), nullptr);
}

TEST_F(GLProgramTest, EngineAttributeNamesGetFixedIndices) {
    // The attributes are declared in a different order from their expected indices: a_normal comes
    // first but must get 6. An index that simply followed the declarations would fail. All four
    // feed the output, since a linker may drop unused attributes.
    const char* vert = R"(
attribute vec3 a_normal;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute vec4 a_position;
varying vec4 v_color;
void main()
{
    gl_Position = EN_MVPMatrix * a_position + vec4(a_normal, 0.0);
    v_color = a_color * a_texCoord.x;
}
)";
    GLProgram* program = build(vert, "varying vec4 v_color; void main() { gl_FragColor = v_color; }");
    ASSERT_NE(program, nullptr);
    const std::pair<const char*, GLuint> expected[] = {
        {"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}, {"a_normal", 6}};
    for (const auto& [name, index] : expected) {
        const VertexAttrib* attrib = program->getVertexAttrib(name);
        ASSERT_NE(attrib, nullptr) << name;
        EXPECT_EQ(attrib->index, index) << name;
    }
    // Nothing besides the four declared attributes may be listed.
    EXPECT_EQ(program->getVertexAttribs().size(), 4u);
}

TEST_F(GLProgramTest, UnchangedUniformBytesAreNotSentAgain) {
    GLProgram* program = build(kVert, kTintFrag);
    ASSERT_NE(program, nullptr);
    program->use();
    const GLint tint = program->getUniformLocation("u_tint");
    // Recording starts before the first upload, so that one is counted: it is sent, its repetition
    // is not.
    GLCallLog::start();
    program->setUniformLocationWith4f(tint, 0.1f, 0.2f, 0.3f, 0.4f);
    program->setUniformLocationWith4f(tint, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(GLCallLog::count("glUniform4f"), 1);
    // Only the last component differs, so the comparison has to cover the whole vector and not
    // just its start.
    program->setUniformLocationWith4f(tint, 0.1f, 0.2f, 0.3f, 0.5f);
    EXPECT_EQ(GLCallLog::count("glUniform4f"), 2);
    program->setUniformLocationWith4f(-1, 1, 1, 1, 1);  // absent uniform: nothing
    EXPECT_EQ(GLCallLog::count("glUniform4f"), 2);

    // The same bytes through another setter still compare equal.
    const float same[4] = {0.1f, 0.2f, 0.3f, 0.5f};
    // Stored bytes are compared by location, whichever setter wrote them. The four floats equal
    // the last glUniform4f upload, so this call is skipped.
    program->setUniformLocationWith4fv(tint, same, 1);
    EXPECT_EQ(GLCallLog::count("glUniform4fv"), 0);
}

TEST_F(GLProgramTest, LargerUploadToACachedLocationIsKeptWhole) {
    // The sum reads each weight, so the array keeps all four elements in the linked program.
    const char* frag = R"(
uniform float u_weights[4];
void main()
{
    gl_FragColor = vec4(u_weights[0] + u_weights[1] + u_weights[2] + u_weights[3]);
}
)";
    GLProgram* program = build("attribute vec4 a_position; void main() { gl_Position = a_position; }", frag);
    ASSERT_NE(program, nullptr);
    program->use();
    const GLint location = program->getUniformLocation("u_weights");

    const float one[1] = {0.25f};
    const float four[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    float changedLast[4] = {0.25f, 0.5f, 0.75f, 2.0f};
    GLCallLog::start();
    // Of these five calls four are sent. The first stores 4 bytes; the second brings 16 bytes
    // whose first 4 are equal, so the length has to be compared as well; the third is identical
    // and skipped; the fourth differs only in its last float.
    program->setUniformLocationWith1fv(location, one, 1);
    program->setUniformLocationWith1fv(location, four, 4);  // first bytes equal, more of them
    program->setUniformLocationWith1fv(location, four, 4);
    program->setUniformLocationWith1fv(location, changedLast, 4);
    program->setUniformLocationWith1fv(location, one, 1);  // shorter again: sent
    EXPECT_EQ(GLCallLog::count("glUniform1fv"), 4);

    // The last upload covered one float, so this longer one has to go out whole again before the
    // values are read back.
    program->setUniformLocationWith1fv(location, changedLast, 4);
    float stored[4] = {};
    for (int i = 0; i < 4; ++i) {
        // glGetUniformfv returns one array element per call, so each needs the location of its own
        // indexed name.
        char name[32];
        std::snprintf(name, sizeof(name), "u_weights[%d]", i);
        glGetUniformfv(program->getProgram(), program->getUniformLocation(name), &stored[i]);
        EXPECT_FLOAT_EQ(stored[i], changedLast[i]) << i;
    }
}

TEST_F(GLProgramTest, CompileErrorFailsWithTheCompilerLog) {
    testing::internal::CaptureStdout();
    // The vertex source is valid, so the failure comes from the fragment stage. undeclared is the
    // unknown identifier itself, and finding it in the output shows that the driver's log is
    // passed on, not just the engine's own line.
    GLProgram* program = GLProgram::createWithByteArrays(kVert, "void main() { gl_FragColor = undeclared; }");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(program, nullptr);
    EXPECT_NE(out.find("fragment shader failed to compile"), std::string::npos) << out;
    EXPECT_NE(out.find("undeclared"), std::string::npos) << out;
}

// Intended: link() checks the link status, so a program that cannot link
// answers false (and createWithByteArrays null) instead of drawing nothing.
TEST_F(GLProgramTest, LinkErrorFailsWithTheLinkerLog) {
    // The fragment stage reads a varying the vertex stage never declares.
    const char* vert = "attribute vec4 a_position; void main() { gl_Position = a_position; }";
    // Each stage compiles on its own; the mismatch between them shows up only at link time.
    const char* frag = "varying vec4 v_missing; void main() { gl_FragColor = v_missing; }";

    testing::internal::CaptureStdout();
    EXPECT_EQ(GLProgram::createWithByteArrays(vert, frag), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("failed to link"), std::string::npos) << out;
    EXPECT_NE(out.find("v_missing"), std::string::npos) << out;

    // Taken step by step, because createWithByteArrays() returns null and leaves no object to
    // inspect. initWithByteArrays() succeeds since it only compiles, and link() is the step that
    // fails. The program lives on the stack, so it must not be released.
    GLProgram program;
    ASSERT_TRUE(program.initWithByteArrays(vert, frag));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program.link());
    out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(program.isLinked());
    // A failed link has to leave the attribute list empty, or callers would set up pointers for
    // indices that mean nothing.
    EXPECT_TRUE(program.getVertexAttribs().empty());
    // Started only after link(), so that the link call itself is not counted below.
    GLCallLog::start();
    program.updateUniforms();
    program.setUniformsForBuiltins(Mat4::IDENTITY);
    EXPECT_EQ(GLCallLog::calls().size(), 0u);  // nothing reaches GL for a dead program
}

TEST_F(GLProgramTest, NullSourceCompilesOnlyTheOtherStage) {
    for (bool vertexOnly : {true, false}) {
        GLProgram* program = new GLProgram();
        // Only compiling is tested: the program is never linked, as a single stage would not be
        // enough for that.
        ASSERT_TRUE(vertexOnly ? program->initWithByteArrays(kVert, nullptr)
                               : program->initWithByteArrays(nullptr, kTintFrag));
        GLint attached = 0;
        GLuint shader = 0;
        glGetProgramiv(program->getProgram(), GL_ATTACHED_SHADERS, &attached);
        // Has to stop the test on failure, because the next call asks for one name and shader
        // stays 0 if nothing is attached.
        ASSERT_EQ(attached, 1);
        glGetAttachedShaders(program->getProgram(), 1, nullptr, &shader);
        GLint type = 0;
        glGetShaderiv(shader, GL_SHADER_TYPE, &type);
        EXPECT_EQ(type, vertexOnly ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        // Made with new and not by the factory, so it is not in the pool and must be released by
        // hand.
        program->release();
    }
}

TEST_F(GLProgramTest, TimeUniformsAreUploadedOnlyWhenDeclared) {
    GLProgram* plain = build(kVert, kTintFrag);
    // Reads two of the time built-ins and leaves out EN_CosTime, so the upload must follow what
    // the program really uses and not send the whole group.
    const char* timedFrag = "void main() { gl_FragColor = vec4(EN_SinTime.w, EN_Time.x, 0.0, 1.0); }";
    // EN_Time is read by both stages, declared by both prologues.
    const char* timedVert = "attribute vec4 a_position; void main() { gl_Position = a_position * EN_Time.y; }";
    GLProgram* timed = build(timedVert, timedFrag);
    ASSERT_TRUE(plain && timed);
    EXPECT_FALSE(plain->getFlags() & GLProgram::USES_TIME);
    EXPECT_TRUE(timed->getFlags() & GLProgram::USES_TIME);

    GLCallLog::start();
    plain->use();
    plain->setUniformsForBuiltins(Mat4::IDENTITY);
    // The tint of the plain program is a vec4 as well but is never set here, so a call counted at
    // this point could come only from a built-in.
    EXPECT_EQ(GLCallLog::count("glUniform4f"), 0);
    timed->use();
    timed->setUniformsForBuiltins(Mat4::IDENTITY);
    // The log has been running since before the plain program, which added none. The two calls are
    // for EN_Time and EN_SinTime; reading EN_Time in both stages does not upload it twice, as it
    // is one uniform after linking.
    EXPECT_EQ(GLCallLog::count("glUniform4f"), 2);  // EN_CosTime is not declared
}

TEST_F(GLProgramTest, NormalMatrixIsTheInverseTransposeWithoutTranslation) {
    const char* vert = R"(
attribute vec4 a_position;
attribute vec3 a_normal;
varying vec3 v_normal;
void main()
{
    gl_Position = EN_PMatrix * EN_MVMatrix * a_position;
    v_normal = EN_NormalMatrix * a_normal;
}
)";
    GLProgram* program = build(vert, "varying vec3 v_normal; void main() { gl_FragColor = vec4(v_normal, 1.0); }");
    ASSERT_NE(program, nullptr);
    // The shader uses the projection and the model-view separately, so the flag for their product
    // must stay unset.
    EXPECT_EQ(program->getFlags(), GLProgram::USES_P | GLProgram::USES_MV | GLProgram::USES_NORMAL);

    Mat4 scale;
    Mat4::createScale(2.0f, 4.0f, 1.0f, &scale);
    // Matrices are stored by columns, so element 12 is the x translation.
    scale.m[12] = 7.0f;  // translation must not matter
    program->use();
    program->setUniformsForBuiltins(scale);
    float normal[9] = {};
    glGetUniformfv(program->getProgram(), program->getUniformLocation("EN_NormalMatrix"), normal);
    // For a scale of 2, 4 and 1 the inverse transpose is the diagonal 1/2, 1/4 and 1. The 7 of the
    // translation must not appear in it.
    const float expected[9] = {0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(normal[i], expected[i], 1e-6f) << i;
}

TEST_F(GLProgramTest, RandomUniformChangesAtEveryCall) {
    GLProgram* program = build(kVert, "void main() { gl_FragColor = EN_Random01; }");
    ASSERT_NE(program, nullptr);
    program->use();
    // The location is fetched once, as it does not change until the program is linked again.
    const GLint location = program->getUniformLocation("EN_Random01");
    GLCallLog::start();
    float first[4], second[4];
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    glGetUniformfv(program->getProgram(), location, first);
    program->setUniformsForBuiltins(Mat4::IDENTITY);
    glGetUniformfv(program->getProgram(), location, second);
    // Both uploads must reach GL. The skipping of equal bytes does not get in the way, because the
    // second set of values differs from the first.
    EXPECT_EQ(GLCallLog::count("glUniform4f"), 2);
    bool differs = false;
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(first[i], 0.0f);
        EXPECT_LT(first[i], 1.0f);
        // One differing component is enough. Each value must also lie in the range from 0 up to,
        // but not including, 1.
        differs |= first[i] != second[i];
    }
    EXPECT_TRUE(differs);
}

TEST_F(GLProgramTest, DescriptionNamesTheGLObjects) {
    GLProgram* program = build(kVert, kTintFrag);
    ASSERT_NE(program, nullptr);
    char expected[128];
    // The address is printed in capital hex digits, padded with zeros to at least eight. Both
    // shader ids are expected to read 0 in a program that has been linked, while the program id is
    // the real GL name.
    std::snprintf(expected, sizeof(expected), "<GLProgram = %08zX | Program = %i, VertexShader = 0, FragmentShader = 0>",
                  size_t(program), int(program->getProgram()));
    EXPECT_EQ(program->getDescription(), expected);
}

}  // namespace
}  // namespace engine::test

/*
 * Tests the objects that pair a shader program with the uniform values, sampler textures and
 * vertex attributes to draw it with. Values are first stored in a state by uniform name; apply()
 * then makes the program current and sends what GL does not hold yet, which the tests verify
 * through the call log and by reading pixels. States come from a shared cache with one state per
 * program, so the fixture empties that cache before and after each test. Sampler units, callbacks
 * and the lifetime of retained states are covered as well.
 */
#include "engine/renderer/GLProgramState.h"

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "tests/engine/renderer/RenderTestSupport.h"

namespace engine::test {
namespace {

// EN_MVPMatrix is not declared here, because the engine puts its own declarations in front of the
// source.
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

class GLProgramStateTest : public GLTest {
protected:
    void SetUp() override {
        // Earlier tests of the program may have left states in the cache.
        GLProgramStateCache::destroyInstance();
        // Tests apply the identity as model-view and expect clip space coordinates to pass through
        // unchanged, which needs a fresh projection too.
        Director::getInstance()->resetMatrixStack();
    }
    // The tests never release the programs they create from source. Dropping the cached states and
    // then clearing the pool is what lets those programs go.
    void TearDown() override {
        GLProgramStateCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// A fragment shader that adds up samplers u_s0 … u_s<count-1>.
std::string samplerShader(int count) {
    std::string source;
    for (int i = 0; i < count; ++i) source += "uniform sampler2D u_s" + std::to_string(i) + ";\n";
    source += "varying vec2 v_texCoord;\nvoid main()\n{\n    vec4 sum = vec4(0.0);\n";
    // Each sampler adds to the output, so the shader compiler cannot drop one as unused and leave
    // its name unknown to the program.
    for (int i = 0; i < count; ++i) source += "    sum += texture2D(u_s" + std::to_string(i) + ", v_texCoord);\n";
    source += "    gl_FragColor = sum;\n}\n";
    return source;
}

TEST_F(GLProgramStateTest, OneSharedStatePerProgram) {
    // The two lookups by name and the one by program must meet in the same object. Callers that
    // share a program therefore share its uniform values too, unless they make a state of their
    // own.
    GLProgramState* a = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    GLProgramState* b = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, GLProgramState::getOrCreateWithGLProgram(a->getGLProgram()));
    EXPECT_NE(a, GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR));
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("NoSuchProgram"), nullptr);

    // u_color and u_pointSize are the two. The matrix is a built-in and has no value slot in the
    // state.
    EXPECT_EQ(a->getUniformCount(), 2u);
    EXPECT_NE(a->getUniformValue("u_color"), nullptr);
    EXPECT_EQ(a->getUniformValue("EN_MVPMatrix"), nullptr);
    a->setUniformFloat("u_nothing", 1.0f);  // not a user uniform: ignored
}

TEST_F(GLProgramStateTest, SamplerNamesGetUnitsFromOneAndKeepThem) {
    const std::string frag = samplerShader(3);
    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgram(GLProgram::createWithByteArrays(kVert, frag.c_str()));
    ASSERT_NE(state, nullptr);
    state->setUniformTexture("u_nothing", 5u);  // unknown names take no unit
    // Units are given out in the order in which names are first set, starting at 1 because unit 0
    // belongs to the node's own texture. u_s2 gets 1, u_s0 gets 2, and setting u_s2 again changes
    // its texture from 7 to 9 but keeps unit 1. The state is never applied, so these ids need not
    // name real textures.
    state->setUniformTexture("u_s2", 7u);
    state->setUniformTexture("u_s0", 8u);
    state->setUniformTexture("u_s2", 9u);
    EXPECT_EQ(state->getTextureUnit("u_s2"), 1);
    EXPECT_EQ(state->getTextureUnit("u_s0"), 2);
    // -1 marks a sampler that was never given a texture.
    EXPECT_EQ(state->getTextureUnit("u_s1"), -1);
    EXPECT_EQ(state->getUniformValue("u_s2")->getTextureId(), 9u);
    EXPECT_EQ(state->getUniformValue("u_s2")->getTextureUnit(), 1u);
}

TEST_F(GLProgramStateTest, SamplersBeyondTheTrackedUnitsAreRefused) {
    // The shader has as many samplers as there are tracked units, but unit 0 is reserved, so
    // exactly one sampler is left over. The literal names u_s14 and u_s15 below fit a limit of 16.
    const int count = int(GL::MAX_TEXTURE_UNITS);
    GLint gpuUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &gpuUnits);
    // A program may not use more samplers than the GPU has fragment units, so on such a GPU the
    // shader could not be linked at all.
    if (gpuUnits < count) GTEST_SKIP() << "the GPU has only " << gpuUnits << " fragment texture units";

    const std::string frag = samplerShader(count);
    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgram(GLProgram::createWithByteArrays(kVert, frag.c_str()));
    ASSERT_NE(state, nullptr);
    std::vector<GLuint> textures(static_cast<size_t>(count));
    glGenTextures(count, textures.data());
    // Sampler i lands on unit i + 1, so this loop uses up units 1 to 15.
    for (int i = 0; i < count - 1; ++i) state->setUniformTexture("u_s" + std::to_string(i), textures[size_t(i)]);
    testing::internal::CaptureStdout();
    // Only the last sampler is set while stdout is captured, which ties the message to the refused
    // one.
    state->setUniformTexture("u_s" + std::to_string(count - 1), textures.back());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no texture unit left for sampler \"u_s15\""), std::string::npos) << out;
    EXPECT_EQ(state->getTextureUnit("u_s14"), 15);
    EXPECT_EQ(state->getTextureUnit("u_s15"), -1);

    // Applying binds the 15 accepted textures, each on its own unit.
    GLCallLog::start();
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(GLCallLog::count("glBindTexture"), count - 1);
    // Runs over the full count, because the refused sampler's texture name was generated as well.
    for (int i = 0; i < count; ++i) GL::deleteTexture(textures[size_t(i)]);
}

TEST_F(GLProgramStateTest, AppliedStateDrawsWithItsUniformsAndSkipsUnchangedOnes) {
    const char* frag = R"(
varying vec2 v_texCoord;
uniform vec4 u_tint;
uniform float u_gain;
uniform sampler2D u_overlay;
void main()
{
    gl_FragColor = texture2D(EN_Texture0, v_texCoord) * texture2D(u_overlay, v_texCoord) * u_tint * u_gain;
}
)";
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(GLProgram::createWithByteArrays(kVert, frag));
    ASSERT_NE(state, nullptr);
    const GLuint base = testsupport::rawTexture(Color4B(255, 255, 128, 255));
    const GLuint overlay = testsupport::rawTexture(Color4B(255, 128, 255, 255));

    const float positions[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
    const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // With no buffer bound, the pointers given to the state are taken as addresses of the arrays
    // above. With a buffer bound GL would read them as offsets into it. Both arrays must stay
    // alive until the last draw of the test.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    state->setVertexAttribPointer("a_position", 4, GL_FLOAT, GL_FALSE, 0, positions);
    state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, 0, coords);
    state->setUniformVec4("u_tint", Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    state->setUniformFloat("u_gain", 0.5f);
    state->setUniformTexture("u_overlay", overlay);

    GL::bindTexture2D(base);  // unit 0: the node's own texture
    GL::blendFunc(GL_ONE, GL_ZERO);
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(state->getVertexAttribsFlags(), VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_TEX_COORD);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Texture product times tint 1 and gain 0.5: red and alpha 255 * 0.5 = 127.5, green and blue
    // 128 * 0.5 = 64. Green is dimmed by the overlay and blue by the base, so a mix-up of either
    // texture would show.
    const RGBA c = readPixel(20, 20);
    EXPECT_NEAR(c.r, 128, 1);
    EXPECT_NEAR(c.g, 64, 1);
    EXPECT_NEAR(c.b, 64, 1);
    EXPECT_NEAR(c.a, 128, 1);

    // Nothing changed: the second apply sends no uniform and binds nothing.
    GLCallLog::start();
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(GLCallLog::count("glUniform4f"), 0);
    EXPECT_EQ(GLCallLog::count("glUniform1f"), 0);
    EXPECT_EQ(GLCallLog::count("glUniform1i"), 0);
    EXPECT_EQ(GLCallLog::count("glBindTexture"), 0);
    EXPECT_EQ(GLCallLog::count("glUseProgram"), 0);
    EXPECT_EQ(GLCallLog::count("glUniformMatrix4fv"), 0);

    // The recording was not restarted, so the single glUniform1f counted below comes from this
    // change alone. The full gain then takes red from 128 to 255.
    state->setUniformFloat("u_gain", 1.0f);
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(GLCallLog::count("glUniform1f"), 1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_EQ(readPixel(20, 20).r, 255);

    GL::deleteTexture(base);
    GL::deleteTexture(overlay);
}

TEST_F(GLProgramStateTest, CallbacksReplaceValuesAndMat3IsNotUploaded) {
    const char* frag = R"(
uniform mat3 u_basis;
uniform vec3 u_outlineColor;
void main()
{
    gl_FragColor = vec4(u_basis * u_outlineColor, 1.0);
}
)";
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(GLProgram::createWithByteArrays(kVert, frag));
    ASSERT_NE(state, nullptr);
    // The callback captures this counter and the state pointer by reference, so it must not run
    // once the test has returned. The value set further down replaces it before that.
    int calls = 0;
    state->setUniformCallback("u_outlineColor", [&](GLProgram* program, Uniform* uniform) {
        ++calls;
        EXPECT_EQ(program, state->getGLProgram());
        EXPECT_EQ(uniform->name, "u_outlineColor");
    });
    GLCallLog::start();
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(calls, 1);
    // The callback sends nothing itself, so a count of 0 shows that apply() leaves the upload to
    // the callback. The matrix is active in the shader, yet nothing is sent for it either.
    EXPECT_EQ(GLCallLog::count("glUniform3f"), 0);
    EXPECT_EQ(GLCallLog::count("glUniformMatrix3fv"), 0);

    // A value set afterwards takes over from the callback.
    state->setUniformVec3("u_outlineColor", Vec3(0.25f, 0.5f, 1.0f));
    state->apply(Mat4::IDENTITY);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(GLCallLog::count("glUniform3f"), 1);
    float stored[3] = {};
    // Reads the value back from GL, which proves that it reached the program and not just the
    // state. Index 1 is the middle component, 0.5.
    glGetUniformfv(state->getGLProgram()->getProgram(), state->getGLProgram()->getUniformLocation("u_outlineColor"),
                   stored);
    EXPECT_FLOAT_EQ(stored[1], 0.5f);
}

TEST_F(GLProgramStateTest, HeldStatesOutliveTheCache) {
    GLProgramState* held = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR);
    ASSERT_NE(held, nullptr);
    // Takes a second reference beside the cache's own, so destroying the cache lowers the count
    // from 2 to 1 and leaves the state usable.
    held->retain();
    EXPECT_EQ(GLProgramStateCache::getInstance()->size(), 1u);

    GLProgramStateCache::destroyInstance();
    EXPECT_EQ(GLProgramStateCache::getInstance()->size(), 0u);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held->setUniformVec4("u_color", Vec4(1, 0, 0, 1));
    held->apply(Mat4::IDENTITY);  // its program is still alive

    GLProgramState* fresh =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR);
    // The held state still occupies its memory, so the new one cannot reuse the address and
    // comparing pointers is reliable.
    EXPECT_NE(fresh, held);
    // Balances the retain() above and frees the state.
    held->release();
}

}  // namespace
}  // namespace engine::test

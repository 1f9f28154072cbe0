/*
 * Checks that the GL state cache drops calls that would repeat the current state and lets through
 * those that change it. A typical test brings the cache to a known state, restarts GLCallLog,
 * issues GL:: calls and compares the logged names, counts and arguments with what should have
 * reached GL. Where a dropped call could hide a wrong state, the test also asks GL itself. Counts
 * run from the last start(), so the place of that call decides what a number covers.
 */
#include "engine/renderer/GLStateCache.h"

#include "engine/platform/GLHeaders.h"
#include "tests/engine/renderer/RenderTestSupport.h"

namespace engine::test {
namespace {

class GLStateCacheTest : public GLTest {
protected:
    void SetUp() override {
        glGenTextures(2, textures);
    }
    void TearDown() override {
        if (!HasFatalFailure()) {
            // Goes through the cache, not plain glDeleteTextures, so that no unit stays recorded
            // as holding a name GL may hand out again.
            GL::deleteTexture(textures[0]);
            GL::deleteTexture(textures[1]);
        }
    }
    // TearDown deletes whatever names are here at the end, so a test that deletes one early has to
    // put a new name in its place.
    GLuint textures[2] = {0, 0};
};

TEST_F(GLStateCacheTest, SecondBindOfSameTextureReachesNoGL) {
    GLCallLog::start();
    GL::bindTexture2D(textures[0]);
    GL::bindTexture2D(textures[0]);
    EXPECT_EQ(GLCallLog::count("glBindTexture"), 1);
    EXPECT_EQ(GLCallLog::count("glActiveTexture"), 0);  // unit 0 is already active

    GLint bound = 0;
    // A low call count alone would also pass if the wrong texture were bound, so GL is asked for
    // the real binding.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), textures[0]);
}

TEST_F(GLStateCacheTest, SwitchingUnitsActivatesEachOnce) {
    GLCallLog::start();
    GL::bindTexture2DN(1, textures[0]);
    GL::bindTexture2D(textures[1]);
    GL::bindTexture2D(textures[1]);
    ASSERT_EQ(GLCallLog::count("glActiveTexture"), 2);
    std::vector<long> units;
    // The order matters as well as the count: unit 1 for the first bind, then back to unit 0,
    // which bindTexture2D works on.
    for (const auto& call : GLCallLog::calls())
        if (call.name == "glActiveTexture") units.push_back(call.a);
    EXPECT_EQ(units, (std::vector<long>{GL_TEXTURE1, GL_TEXTURE0}));
    EXPECT_EQ(GLCallLog::count("glBindTexture"), 2);

    GLint bound = 0;
    // GL reports the 2D binding of the active unit, so unit 1 is selected by hand. Unit 0 is put
    // back afterwards because the cache still takes it to be active.
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(GLuint(bound), textures[0]);
}

TEST_F(GLStateCacheTest, UnitBeyondTheCacheIsRefused) {
    GLCallLog::start();
    testing::internal::CaptureStdout();
    // Units count from 0, so MAX_TEXTURE_UNITS is the first one out of range. The refusal must log
    // a message and make no GL call.
    GL::bindTexture2DN(GL::MAX_TEXTURE_UNITS, textures[0]);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(GLCallLog::calls().size(), 0u);
    EXPECT_NE(out.find("texture unit 16"), std::string::npos) << out;
}

TEST_F(GLStateCacheTest, DeletedTextureIsForgottenOnEveryUnit) {
    GL::bindTexture2DN(0, textures[0]);
    // The texture sits on two units, so forgetting it on one of them would leave the count below
    // at 1.
    GL::bindTexture2DN(2, textures[0]);
    GL::deleteTexture(textures[0]);
    glGenTextures(1, &textures[0]);  // GL may hand out the same name again

    GLCallLog::start();
    GL::bindTexture2DN(2, textures[0]);
    GL::bindTexture2DN(0, textures[0]);
    EXPECT_EQ(GLCallLog::count("glBindTexture"), 2);
}

TEST_F(GLStateCacheTest, BlendPairOneZeroDisablesBlending) {
    GLCallLog::start();
    // Source times one plus destination times zero is a plain overwrite, so the cache turns
    // blending off and has no need to set the factors.
    GL::blendFunc(GL_ONE, GL_ZERO);
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(GLCallLog::count("glDisable"), 1);
    EXPECT_EQ(GLCallLog::count("glBlendFunc"), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(GLCallLog::count("glEnable"), 1);
    EXPECT_EQ(GLCallLog::count("glBlendFunc"), 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(GLStateCacheTest, VertexAttribsTouchOnlyChangedBits) {
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR);
    GLCallLog::start();
    // Position and colour are on already, so the one call left is for attribute 2, the texture
    // coordinates.
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    ASSERT_EQ(GLCallLog::calls().size(), 1u);
    EXPECT_EQ(GLCallLog::calls()[0].name, "glEnableVertexAttribArray");
    EXPECT_EQ(GLCallLog::calls()[0].a, 2);

    GLCallLog::start();
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    EXPECT_EQ(GLCallLog::calls().size(), 0u);
    // Going from attributes 0, 1 and 2 to 2 alone takes two disables and no enable.
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_TEX_COORD);
    EXPECT_EQ(GLCallLog::count("glDisableVertexAttribArray"), 2);
    EXPECT_EQ(GLCallLog::count("glEnableVertexAttribArray"), 0);

    GLint enabled[3] = {};
    for (int i = 0; i < 3; ++i) glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled[i]);
    EXPECT_EQ(enabled[0], GL_FALSE);
    EXPECT_EQ(enabled[1], GL_FALSE);
    EXPECT_EQ(enabled[2], GL_TRUE);
}

TEST_F(GLStateCacheTest, ProgramIsSwitchedOnceAndForgottenOnInvalidate) {
    const GLuint program = makeRawProgram();
    GLCallLog::start();
    GL::useProgram(program);
    GL::useProgram(program);
    EXPECT_EQ(GLCallLog::count("glUseProgram"), 1);

    // GL still has the program current, but the cache no longer knows it and must send the call
    // again.
    GL::invalidateStateCache();
    GL::useProgram(program);
    EXPECT_EQ(GLCallLog::count("glUseProgram"), 2);

    // Deleting the current program makes the next use of that name reach GL.
    GL::deleteProgram(program);
    GL::useProgram(0);
    EXPECT_EQ(GLCallLog::count("glUseProgram"), 3);
}

TEST_F(GLStateCacheTest, InvalidateForgetsBlendAndTextures) {
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GL::bindTexture2D(textures[0]);
    GL::invalidateStateCache();
    GLCallLog::start();
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GL::bindTexture2D(textures[0]);
    EXPECT_EQ(GLCallLog::count("glBlendFunc"), 1);
    EXPECT_EQ(GLCallLog::count("glBindTexture"), 1);
    EXPECT_EQ(GLCallLog::count("glActiveTexture"), 0);  // the active unit is kept
}

TEST_F(GLStateCacheTest, VertexArrayObjectsAreBoundThroughTheExtension) {
    if (!glext::loadVertexArrayObject()) GTEST_SKIP() << "no OES vertex array objects";
    GLuint vao = 0;
    glext::genVertexArraysOES(1, &vao);
    GL::bindVAO(vao);
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(GLuint(bound), vao);

    // Attribute arrays belong to the default VAO: enabling them unbinds ours.
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0);
    glext::deleteVertexArraysOES(1, &vao);
}

}  // namespace
}  // namespace engine::test

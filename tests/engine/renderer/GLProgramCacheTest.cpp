/*
 * Checks the built-in shader programs that the cache hands out by key, some by their reflected
 * data (link status, uniforms, attribute indices, flags, light macros) and some by drawing with
 * them and reading pixels back. A drawing test fetches a program, makes it current, uploads the
 * built-in uniforms, sets blending, draws, and compares single pixels. The cache, the Director's
 * matrix stacks and the GL state outlive a single test, so the fixture resets the matrices before
 * each one.
 */
#include "engine/renderer/GLProgramCache.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/math/Mat4.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "tests/engine/renderer/RenderTestSupport.h"

namespace engine::test {
namespace {

class GLProgramCacheTest : public GLTest {
protected:
    void SetUp() override {
        // The Director is a singleton and one test below loads its own projection into it; without
        // the reset that matrix would leak into the next test's drawing.
        Director::getInstance()->resetMatrixStack();
    }

    static GLProgram* program(const char* key) {
        // Uses EXPECT because ASSERT macros cannot return from a function with a result. A missing
        // key therefore still returns null, and callers must check before they use the pointer.
        GLProgram* p = GLProgramCache::getInstance()->getGLProgram(key);
        EXPECT_NE(p, nullptr) << key;
        return p;
    }

    static std::vector<std::string> userUniformNames(GLProgram* p) {
        std::vector<std::string> names;
        for (const auto& entry : p->getUserUniforms()) names.push_back(entry.first);
        // Sorting makes the result independent of the container's order, so expected lists have to
        // be written alphabetically.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(GLProgramCacheTest, EveryBuiltInCompilesAndLinks) {
    // Dropping the cache forces the next getInstance() to build the programs anew, inside both the
    // stdout capture and the recording. With a cache left over from an earlier test the log would
    // hold no link calls to inspect.
    GLProgramCache::destroyInstance();
    testing::internal::CaptureStdout();
    GLCallLog::start();
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLCallLog::stop();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");  // no compile or link complaint

    // The draw node feeds a_texcoord on attribute 2: it must be bound before
    // the link, not left to the linker's choice.
    const GLuint lengthProgram = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR)->getProgram();
    // GL applies an attribute binding only at the next link, so the order of the calls matters.
    // bound follows the latest binding of a_texcoord, and linkedAfterBind copies it at each link:
    // bind to 2 and then link gives true, link and then bind leaves false.
    bool bound = false, linkedAfterBind = false;
    for (const auto& call : GLCallLog::calls()) {
        if (call.name == "glBindAttribLocation" && call.a == long(lengthProgram) && call.text == "a_texcoord")
            bound = call.b == GLProgram::VERTEX_ATTRIB_TEX_COORD;
        if (call.name == "glLinkProgram" && call.a == long(lengthProgram)) linkedAfterBind = bound;
    }
    EXPECT_TRUE(linkedAfterBind);
    // Walks the types from 0 up to, but not including, kShaderType_MAX, so a newly added type is
    // tested without a change here. keyForType() answers null for the end value itself, as checked
    // below.
    for (int type = 0; type < GLProgramCache::kShaderType_MAX; ++type) {
        const char* key = GLProgramCache::keyForType(type);
        GLProgram* p = cache->getGLProgram(key);
        ASSERT_NE(p, nullptr) << key;
        EXPECT_TRUE(p->isLinked()) << key;
        EXPECT_NE(p->getVertexAttrib("a_position"), nullptr) << key;
    }
    EXPECT_EQ(cache->getGLProgram("ShaderNoSuchThing"), nullptr);
    EXPECT_EQ(GLProgramCache::keyForType(GLProgramCache::kShaderType_MAX), nullptr);
}

TEST_F(GLProgramCacheTest, ProgramsExposeTheirDocumentedUniforms) {
    // The lists hold user uniforms only, in the alphabetical order that userUniformNames()
    // produces. An empty list means that the program needs nothing beyond the engine's built-ins.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {GLProgram::SHADER_NAME_POSITION_U_COLOR, {"u_color", "u_pointSize"}},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, {}},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, {"u_color"}},
        {GLProgram::SHADER_NAME_LABEL_OUTLINE, {"u_effectColor", "u_textColor"}},
        {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, {"u_effectColor", "u_textColor"}},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, {}},  // EN_alpha_value is not a user uniform
        {GLProgram::SHADER_3D_SKINPOSITION_TEXTURE, {"u_color", "u_matrixPalette"}},
    };
    for (const auto& [key, names] : cases) {
        GLProgram* p = program(key);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(userUniformNames(p), names) << key;
    }
    // Although it is missing from the user uniforms, the alpha threshold must still have a
    // location, or callers could not set it.
    EXPECT_NE(program(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST)->getUniformLocation("EN_alpha_value"), -1);
    // size counts array elements, not bytes or floats.
    EXPECT_EQ(program(GLProgram::SHADER_3D_SKINPOSITION_TEXTURE)->getUniform("u_matrixPalette")->size, 180);
}

TEST_F(GLProgramCacheTest, LitProgramsFollowTheLightMacros) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    // The text is compared character by character, so the spaces before the line ends and the
    // blank lines between the macros count too.
    EXPECT_EQ(cache->getShaderMacrosForLight(),
              "\n#define MAX_DIRECTIONAL_LIGHT_NUM 1 \n\n#define MAX_POINT_LIGHT_NUM 1 \n\n#define MAX_SPOT_LIGHT_NUM 1 \n");
    GLProgram* lit = program(GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE);
    ASSERT_NE(lit, nullptr);
    for (const char* name : {"u_DirLightSourceColor", "u_PointLightSourcePosition", "u_SpotLightSourceOuterAngleCos",
                             "u_AmbientLightSourceColor", "u_color"})
        EXPECT_NE(lit->getUniform(name), nullptr) << name;
    EXPECT_EQ(lit->getVertexAttrib("a_normal")->index, GLuint(GLProgram::VERTEX_ATTRIB_NORMAL));
    EXPECT_TRUE(lit->getFlags() & GLProgram::USES_NORMAL);
}

// Texture coordinates of the draw node's dots arrive on attribute 2.
TEST_F(GLProgramCacheTest, LengthProgramTakesCoordinatesOnAttributeTwoAndCutsTheCircle) {
    GLProgram* p = program(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    ASSERT_NE(p, nullptr);
    const VertexAttrib* texcoord = p->getVertexAttrib("a_texcoord");
    ASSERT_NE(texcoord, nullptr);
    EXPECT_EQ(texcoord->index, GLuint(GLProgram::VERTEX_ATTRIB_TEX_COORD));

    p->use();
    p->setUniformsForBuiltins(Mat4::IDENTITY);
    // Four RGBA corners, each red with alpha 0.5. The coordinates run from -1 to 1, so the quad's
    // centre has length 0 and its corners about 1.41, outside the circle of radius 1.
    const float colors[] = {1, 0, 0, 0.5f, 1, 0, 0, 0.5f, 1, 0, 0, 0.5f, 1, 0, 0, 0.5f};
    const float coords[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    // ONE and ZERO replace the old pixel, so what is read back is the shader's own output without
    // any blending.
    GL::blendFunc(GL_ONE, GL_ZERO);
    drawClipQuad(-1, -1, 1, 1, {.colors = colors, .texCoords = coords});
    const RGBA centre = readPixel(kSurfaceSize / 2, kSurfaceSize / 2);
    // 1.0 * 0.5 * 255 is 127.5, which may round either way, hence the tolerance of 1.
    EXPECT_NEAR(centre.r, 128, 1);  // premultiplied by alpha 0.5
    EXPECT_EQ(centre.g, 0);
    EXPECT_NEAR(centre.a, 128, 1);
    EXPECT_EQ(readPixel(1, 1), (RGBA{0, 0, 0, 0}));  // corner lies beyond length 1
}

// Batched quads arrive in model-view space: the model-view must not move them.
TEST_F(GLProgramCacheTest, NoMVPProgramIgnoresTheModelView) {
    GLProgram* p = program(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getFlags(), GLProgram::USES_P);
    const GLuint texture = testsupport::rawTexture(Color4B(0, 255, 0, 255));

    Mat4 projection;
    // One unit of this projection equals one pixel of the surface, so the vertices and the pixels
    // read below share the same coordinates.
    Mat4::createOrthographicOffCenter(0, kSurfaceSize, 0, kSurfaceSize, -1, 1, &projection);
    Director::getInstance()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
    Mat4 farAway;
    // Were this matrix applied, the square would move from x 0..32 to 32..64, and the two pixels
    // checked at the end would swap their results.
    Mat4::createTranslation(32, 0, 0, &farAway);
    p->use();
    p->setUniformsForBuiltins(farAway);
    GL::bindTexture2D(texture);
    GL::blendFunc(GL_ONE, GL_ZERO);

    // Vertices in points: a 32 x 32 square at the origin.
    const float positions[] = {0, 0, 0, 1, 32, 0, 0, 1, 0, 32, 0, 1, 32, 32, 0, 1};
    const float colors[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    // These are pointers to client memory. GL reads them at the draw call, so the arrays have to
    // live until then.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, colors);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    EXPECT_EQ(readPixel(16, 16), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(48, 16), (RGBA{0, 0, 0, 0}));
    GL::deleteTexture(texture);
}

TEST_F(GLProgramCacheTest, TextureColorProgramMultipliesVertexColourAndTexture) {
    GLProgram* p = program(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    ASSERT_NE(p, nullptr);
    const GLuint texture = testsupport::rawTexture(Color4B(255, 128, 0, 255));
    p->use();
    p->setUniformsForBuiltins(Mat4::IDENTITY);
    GL::bindTexture2D(texture);
    GL::blendFunc(GL_ONE, GL_ZERO);
    const float colors[] = {1, 1, 0.5f, 1, 1, 1, 0.5f, 1, 1, 1, 0.5f, 1, 1, 1, 0.5f, 1};
    const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    drawClipQuad(-1, -1, 1, 1, {.colors = colors, .texCoords = coords});
    // White red and green factors leave the texture's 255 and 128 as they are, and blue is 0 * 0.5
    // = 0. The inputs are the same at each corner, so the choice of pixel is free.
    const RGBA c = readPixel(10, 10);
    EXPECT_EQ(c.r, 255);
    EXPECT_NEAR(c.g, 128, 1);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 255);
    GL::deleteTexture(texture);
}

}  // namespace
}  // namespace engine::test

/*
 * Checks the quad array behind batched drawing, first as a plain container and then on the screen.
 * Edits change the quads and their count while the index list follows the capacity, four vertices
 * and six indices to a quad. The last test passes an atlas through a batch command and the
 * renderer, and uses the GL call log to see that unchanged quads are not sent again.
 */
#include "engine/renderer/TextureAtlas.h"

#include "engine/renderer/BatchCommand.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine/renderer/RenderTestSupport.h"

namespace engine::test {
namespace {

using TextureAtlasTest = RendererGLTest;

// Quads told apart by their first corner's x.
V3F_C4B_T2F_Quad tagged(float x) { return clipQuad(x, 0, x + 1, 1); }
// Empty slots are zeroed and read as 0, so the tags used below start at 1.
float tagOf(const V3F_C4B_T2F_Quad& q) { return q.tl.vertices.x; }

TEST_F(TextureAtlasTest, EditsMoveQuadsAndRefuseIndicesOutsideTheAtlas) {
    TextureAtlas* atlas = new TextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(nullptr, 8));
    const V3F_C4B_T2F_Quad five = tagged(5);
    // Writing past the end raises the count to index + 1, and the skipped slots stay zeroed.
    atlas->updateQuad(&five, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6);
    EXPECT_EQ(tagOf(atlas->getQuads()[5]), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tagOf(atlas->getQuads()[i]), 0) << i;

    atlas->removeAllQuads();
    for (float x : {1.0f, 2.0f, 3.0f}) {
        const V3F_C4B_T2F_Quad q = tagged(x);
        // An index equal to the count appends; a smaller one shifts the later quads up.
        atlas->insertQuad(&q, atlas->getTotalQuads());
    }
    const V3F_C4B_T2F_Quad front = tagged(9);
    atlas->insertQuad(&front, 0);
    ASSERT_EQ(atlas->getTotalQuads(), 4);
    const float afterInsert[] = {9, 1, 2, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tagOf(atlas->getQuads()[i]), afterInsert[i]) << i;

    atlas->removeQuadAtIndex(3);  // the last: nothing moves
    atlas->removeQuadAtIndex(0);
    ASSERT_EQ(atlas->getTotalQuads(), 2);
    EXPECT_EQ(tagOf(atlas->getQuads()[0]), 1);
    EXPECT_EQ(tagOf(atlas->getQuads()[1]), 2);

    // Out of range: refused, nothing changes.
    atlas->updateQuad(&front, 8);
    atlas->updateQuad(&front, -1);
    // With two quads, index 3 would leave a gap, and removal needs an index below 2.
    atlas->insertQuad(&front, 3);
    atlas->removeQuadAtIndex(2);
    // 2 + 7 = 9 exceeds the capacity of 8 and changes nothing, while 2 + 6 = 8 just fits.
    atlas->increaseTotalQuadsWith(7);
    EXPECT_EQ(atlas->getTotalQuads(), 2);
    atlas->increaseTotalQuadsWith(6);
    EXPECT_EQ(atlas->getTotalQuads(), 8);
    atlas->insertQuad(&front, 0);  // full
    EXPECT_EQ(atlas->getTotalQuads(), 8);

    // Shrinking cuts the count from 8 to 3 and keeps the first quads; growing again leaves the
    // count at 3.
    ASSERT_TRUE(atlas->resizeCapacity(3));
    EXPECT_EQ(atlas->getCapacity(), 3);
    EXPECT_EQ(atlas->getTotalQuads(), 3);
    EXPECT_EQ(tagOf(atlas->getQuads()[1]), 2);
    ASSERT_TRUE(atlas->resizeCapacity(6));
    EXPECT_EQ(tagOf(atlas->getQuads()[5]), 0);  // grown part is zeroed
    // Quad 5 starts at index 5 · 6 = 30 and vertex 5 · 4 = 20. Its two triangles share the edge 21
    // to 22.
    const uint16_t pattern[] = {20, 21, 22, 23, 22, 21};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(atlas->getIndices()[30 + i], pattern[i]);
    EXPECT_EQ(atlas->getDescription(), "<TextureAtlas | totalQuads = 3>");
    atlas->release();
}

// 16384 quads have 65536 vertices, numbered 0 to 65535. The last quad starts at 16383 · 4 = 65532,
// and its fourth vertex is 65535.
TEST_F(TextureAtlasTest, CapacityIsClampedToWhatSixteenBitIndicesAddress) {
    TextureAtlas* atlas = new TextureAtlas();
    ASSERT_TRUE(atlas->initWithTexture(nullptr, TextureAtlas::MAX_CAPACITY + 5000));
    EXPECT_EQ(atlas->getCapacity(), 16384);
    // Shrinks first, so that the next call really has to grow and meets the limit in the resize
    // path too.
    ASSERT_TRUE(atlas->resizeCapacity(10));
    ASSERT_TRUE(atlas->resizeCapacity(1 << 20));
    EXPECT_EQ(atlas->getCapacity(), 16384);
    // The last quad's indices still fit 16 bits.
    EXPECT_EQ(atlas->getIndices()[16383 * 6 + 3], 65535);
    atlas->release();
}

// Drawn through a batch command in both buffer paths: the quads appear, one
// draw is counted, and an unchanged atlas is not uploaded again.
TEST_F(TextureAtlasTest, DrawsThroughABatchCommandAndUploadsOnlyWhenChanged) {
    for (bool vao : {true, false}) {
        SCOPED_TRACE(vao ? "VAO" : "no VAO");
        GLSupport::allow(vao, true);
        glClear(GL_COLOR_BUFFER_BIT);
        const uint8_t red[4] = {255, 0, 0, 255};
        Texture2D* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(red, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
        TextureAtlas* atlas = new TextureAtlas();
        ASSERT_TRUE(atlas->initWithTexture(texture, 4));
        texture->release();  // the atlas holds it
        const V3F_C4B_T2F_Quad left = clipQuad(-1, -1, -0.5f, 1), right = clipQuad(0.5f, -1, 1, 1);
        atlas->updateQuad(&left, 0);
        atlas->updateQuad(&right, 1);

        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        ASSERT_NE(program, nullptr);
        // The renderer is handed the address of this local, so render() has to run before it goes
        // out of scope.
        BatchCommand batch;
        batch.init(0, program, BlendFunc::DISABLE, atlas, Mat4::IDENTITY);
        EXPECT_EQ(batch.getTextureID(), atlas->getTexture()->getName());
        renderer_->addCommand(&batch);
        renderer_->render();
        EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
        // Vertices are counted by index: 2 quads · 6 = 12.
        EXPECT_EQ(renderer_->getDrawnVertices(), 12u);
        EXPECT_EQ(readPixel(px(-0.75f), 32), (RGBA{255, 0, 0, 255}));
        EXPECT_EQ(readPixel(px(0.75f), 32), (RGBA{255, 0, 0, 255}));
        EXPECT_EQ(readPixel(32, 32), (RGBA{0, 0, 0, 0}));

        GLCallLog::start();
        renderer_->addCommand(&batch);
        renderer_->render();
        int uploads = 0;
        for (const GLCall& call : GLCallLog::calls())
            uploads += (call.name == "glBufferData" || call.name == "glBufferSubData") && call.a == GL_ARRAY_BUFFER;
        EXPECT_EQ(uploads, 0);
        EXPECT_EQ(GLCallLog::count("glDrawElements"), 1);

        // Nothing to draw: no GL call, no count.
        GLCallLog::start();
        renderer_->clearDrawStats();
        atlas->drawNumberOfQuads(0, 0);
        // 3 + 2 = 5 goes past the capacity of 4.
        atlas->drawNumberOfQuads(3, 2);  // past the capacity: refused
        GLCallLog::stop();
        EXPECT_TRUE(GLCallLog::calls().empty());
        EXPECT_EQ(renderer_->getDrawnBatches(), 0u);
        atlas->release();
    }
}

}  // namespace
}  // namespace engine::test

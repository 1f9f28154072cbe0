#include "engine/renderer/Renderer.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Configuration.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/TrianglesCommand.h"
#include "tests/engine/renderer/RenderTestSupport.h"

namespace engine::test {
namespace {

const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};
const RGBA kBlue{0, 0, 255, 255};
const RGBA kNothing{0, 0, 0, 0};

// A program whose fragment colour is scaled by a uniform of its own.
const char* kTintVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_Position = EN_PMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";
const char* kTintFrag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform vec4 u_tint;
void main()
{
    gl_FragColor = v_color * texture2D(EN_Texture0, v_texCoord) * u_tint;
}
)";

TEST(RenderQueueTest, BucketsByGlobalOrderAndKeepsArrivalOrderAtZero) {
    std::vector<CustomCommand> commands(6);
    const float orders[] = {2.0f, 0.0f, -1.0f, 0.0f, -3.0f, 1.0f};
    RenderQueue queue;
    for (size_t i = 0; i < commands.size(); ++i) {
        commands[i].init(orders[i]);
        queue.push_back(&commands[i]);
    }
    queue.sort();
    ASSERT_EQ(queue.size(), 6);
    const RenderCommand* expected[] = {&commands[4], &commands[2], &commands[1], &commands[3], &commands[5],
                                       &commands[0]};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(queue[i], expected[i]) << "index " << i;
    EXPECT_EQ(queue[6], nullptr);
    EXPECT_EQ(queue[-1], nullptr);
    queue.clear();
    EXPECT_EQ(queue.size(), 0);
}

using QuadCommandTest = RendererGLTest;

TEST_F(QuadCommandTest, MaterialIdFollowsProgramTextureAndBlend) {
    V3F_C4B_T2F_Quad quad = clipQuad(-1, -1, 1, 1);
    const GLuint tex = texture(255, 0, 0);
    QuadCommand a, b, c;
    a.init(0, tex, state_, BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1, Mat4::IDENTITY);
    b.init(5, tex, state_, BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1, Mat4::IDENTITY);
    c.init(0, tex, state_, BlendFunc::ALPHA_NON_PREMULTIPLIED, &quad, 1, Mat4::IDENTITY);
    EXPECT_NE(a.getMaterialID(), 0u);
    EXPECT_EQ(a.getMaterialID(), b.getMaterialID());
    // Only the source factor differs between the two blend constants.
    EXPECT_NE(a.getMaterialID(), c.getMaterialID());
    QuadCommand d;
    d.init(0, tex, state_, {GL_ONE, GL_ONE}, &quad, 1, Mat4::IDENTITY);
    EXPECT_NE(a.getMaterialID(), d.getMaterialID());
    QuadCommand e;
    e.init(0, texture(0, 255, 0), state_, BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1, Mat4::IDENTITY);
    EXPECT_NE(a.getMaterialID(), e.getMaterialID());

    GLProgramState* tinted =
        GLProgramState::getOrCreateWithGLProgram(GLProgram::createWithByteArrays(kTintVert, kTintFrag));
    ASSERT_NE(tinted, nullptr);
    QuadCommand f;
    f.init(0, tex, tinted, BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1, Mat4::IDENTITY);
    EXPECT_EQ(f.getMaterialID(), 0u);
}

struct MergeCase {
    bool vao;
    bool mapBuffer;
};

std::string mergeCaseName(const MergeCase& c) {
    return std::string(c.vao ? "VAO" : "NoVAO") + (c.mapBuffer ? "Mapped" : "BufferData");
}
void PrintTo(const MergeCase& c, std::ostream* os) { *os << mergeCaseName(c); }

class RendererMergeTest : public RendererGLTest, public ::testing::WithParamInterface<MergeCase> {
protected:
    void SetUp() override {
        GLSupport::allow(GetParam().vao, GetParam().mapBuffer);
        RendererGLTest::SetUp();
    }
};

// Three quads of one material: one draw call of 18 indices, each quad where
// its model-view put it, in every buffer-upload path.
TEST_P(RendererMergeTest, QuadsOfOneMaterialMergeIntoOneDrawCall) {
    const GLuint red = texture(255, 0, 0);
    V3F_C4B_T2F_Quad quads[3] = {clipQuad(0, 0, 0.25f, 0.25f), clipQuad(0, 0, 0.25f, 0.25f),
                                 clipQuad(0, 0, 0.25f, 0.25f)};
    const float offsets[3] = {-0.75f, -0.25f, 0.25f};
    QuadCommand commands[3];
    for (int i = 0; i < 3; ++i) {
        Mat4 move;
        move.m[12] = offsets[i];
        move.m[13] = offsets[i];
        commands[i].init(0, red, state_, BlendFunc::DISABLE, &quads[i], 1, move);
        renderer_->addCommand(&commands[i]);
    }
    GLCallLog::start();
    renderer_->render();
    GLCallLog::stop();
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
    EXPECT_EQ(GLCallLog::count("glDrawElements"), 1);
    // Mapping orphans the buffer first (no data); otherwise the data goes
    // straight into glBufferData.
    const bool mapped = GLSupport::mapBuffer();
    EXPECT_EQ(mapped, GetParam().mapBuffer && Configuration::getInstance()->checkForGLExtension("GL_OES_mapbuffer"));
    EXPECT_EQ(GLSupport::vertexArrayObjects(), GetParam().vao && Configuration::getInstance()->supportsShareableVAO());
    bool orphaned = false, filled = false;
    for (const GLCall& call : GLCallLog::calls()) {
        if (call.name != "glBufferData" || call.a != GL_ARRAY_BUFFER) continue;
        orphaned |= call.b == -long(3 * sizeof(V3F_C4B_T2F_Quad));
        filled |= call.b == long(3 * sizeof(V3F_C4B_T2F_Quad));
    }
    EXPECT_EQ(orphaned, mapped);
    EXPECT_EQ(filled, !mapped);
    EXPECT_EQ(renderer_->getDrawnVertices(), 18u);
    for (float o : offsets) EXPECT_EQ(readPixel(px(o + 0.125f), px(o + 0.125f)), kRed) << o;
    EXPECT_EQ(readPixel(px(0.75f), px(0.75f)), kNothing);

    // The queues were emptied: a second render draws nothing more.
    renderer_->clearDrawStats();
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 0u);
}

// Quads moved into world space when queued draw where their matrix put them
// then, whatever happens to the quad and the matrix before the frame is
// drawn; they merge with each other and with quads transformed at drawing.
TEST_P(RendererMergeTest, QuadsTransformedWhenQueuedDrawWhereTheyWereThen) {
    const GLuint red = texture(255, 0, 0);
    V3F_C4B_T2F_Quad quads[4];
    Mat4 moves[4];
    QuadCommand commands[4];
    const float offsets[4] = {-0.75f, -0.375f, 0.0f, 0.375f};
    for (int i = 0; i < 4; ++i) {
        quads[i] = clipQuad(0, 0, 0.25f, 0.25f);
        moves[i].m[12] = offsets[i];
        moves[i].m[13] = offsets[i];
        commands[i].initWithSharedModelView(0, red, state_, BlendFunc::DISABLE, &quads[i], 1, &moves[i]);
        if (i == 2)
            renderer_->addCommand(&commands[i]);
        else
            renderer_->addQuadCommandTransformed(&commands[i]);
    }
    for (int i : {0, 1, 3}) {
        quads[i] = clipQuad(-1, -1, -0.875f, -0.875f);
        moves[i] = Mat4::IDENTITY;
    }
    GLCallLog::start();
    renderer_->render();
    GLCallLog::stop();
    EXPECT_EQ(GLCallLog::count("glDrawElements"), 1);
    EXPECT_EQ(renderer_->getDrawnVertices(), 24u);
    bool orphaned = false, filled = false;
    for (const GLCall& call : GLCallLog::calls()) {
        if (call.name != "glBufferData" || call.a != GL_ARRAY_BUFFER) continue;
        orphaned |= call.b == -long(4 * sizeof(V3F_C4B_T2F_Quad));
        filled |= call.b == long(4 * sizeof(V3F_C4B_T2F_Quad));
    }
    EXPECT_EQ(orphaned, GLSupport::mapBuffer());
    EXPECT_EQ(filled, !GLSupport::mapBuffer());
    for (float o : offsets) EXPECT_EQ(readPixel(px(o + 0.125f), px(o + 0.125f)), kRed) << o;
    EXPECT_EQ(readPixel(px(-0.95f), px(-0.95f)), kNothing);
}

INSTANTIATE_TEST_SUITE_P(UploadPaths, RendererMergeTest,
                         ::testing::Values(MergeCase{true, true}, MergeCase{true, false}, MergeCase{false, false}),
                         [](const ::testing::TestParamInfo<MergeCase>& info) { return mergeCaseName(info.param); });

TEST_F(RendererGLTest, EmptyFrameAndFrameBeforeInitDrawNothing) {
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 0u);
    EXPECT_EQ(renderer_->getDrawnVertices(), 0u);

    Renderer early;
    V3F_C4B_T2F_Quad quad = clipQuad(-1, -1, 1, 1);
    QuadCommand command;
    command.init(0, texture(255, 0, 0), state_, BlendFunc::DISABLE, &quad, 1, Mat4::IDENTITY);
    early.addCommand(&command);
    early.render();  // no GL view yet: dropped
    early.initGLView();
    early.render();
    EXPECT_EQ(early.getDrawnBatches(), 0u);
    EXPECT_EQ(readPixel(32, 32), kNothing);
}

// Arrival order B, G, R; global orders +1, 0, -1: R is drawn first, B last.
TEST_F(RendererGLTest, GlobalOrderDecidesWhatIsDrawnFirst) {
    V3F_C4B_T2F_Quad red = clipQuad(-1, -1, 1, 1), green = clipQuad(-0.33f, -1, 1, 1), blue = clipQuad(0.33f, -1, 1, 1);
    QuadCommand r, g, b;
    b.init(1, texture(0, 0, 255), state_, BlendFunc::DISABLE, &blue, 1, Mat4::IDENTITY);
    g.init(0, texture(0, 255, 0), state_, BlendFunc::DISABLE, &green, 1, Mat4::IDENTITY);
    r.init(-1, texture(255, 0, 0), state_, BlendFunc::DISABLE, &red, 1, Mat4::IDENTITY);
    for (QuadCommand* c : {&b, &g, &r}) renderer_->addCommand(c);
    renderer_->render();
    EXPECT_EQ(readPixel(px(-0.66f), 32), kRed);
    EXPECT_EQ(readPixel(px(0.0f), 32), kGreen);
    EXPECT_EQ(readPixel(px(0.66f), 32), kBlue);
    EXPECT_EQ(renderer_->getDrawnBatches(), 3u);

    // Equal order 0: the later arrival is drawn over the earlier one.
    QuadCommand first, second;
    first.init(0, texture(255, 0, 0), state_, BlendFunc::DISABLE, &red, 1, Mat4::IDENTITY);
    second.init(0, texture(0, 0, 255), state_, BlendFunc::DISABLE, &red, 1, Mat4::IDENTITY);
    renderer_->addCommand(&first);
    renderer_->addCommand(&second);
    renderer_->render();
    EXPECT_EQ(readPixel(32, 32), kBlue);
}

// Quads transformed when queued keep the order rules of every command: the
// global order within a queue, a group's queue drawn at the group's place,
// and the transparent pass after everything else.
TEST_F(RendererGLTest, QuadsTransformedWhenQueuedKeepTheOrderOfTheirQueues) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->initGLView();
    V3F_C4B_T2F_Quad red = clipQuad(-1, -1, 1, 1), green = clipQuad(-0.33f, -1, 1, 1), blue = clipQuad(0.33f, -1, 1, 1);
    QuadCommand r, g, b;
    b.init(1, texture(0, 0, 255), state_, BlendFunc::DISABLE, &blue, 1, Mat4::IDENTITY);
    g.init(0, texture(0, 255, 0), state_, BlendFunc::DISABLE, &green, 1, Mat4::IDENTITY);
    r.init(-1, texture(255, 0, 0), state_, BlendFunc::DISABLE, &red, 1, Mat4::IDENTITY);
    for (QuadCommand* c : {&b, &g, &r}) renderer->addQuadCommandTransformed(c);
    renderer->clearDrawStats();
    renderer->render();
    EXPECT_EQ(readPixel(px(-0.66f), 32), kRed);
    EXPECT_EQ(readPixel(px(0.0f), 32), kGreen);
    EXPECT_EQ(readPixel(px(0.66f), 32), kBlue);
    EXPECT_EQ(renderer->getDrawnBatches(), 3u);

    V3F_C4B_T2F_Quad left = clipQuad(-1, -1, 0, 1), rightQuarter = clipQuad(0.5f, -1, 1, 1);
    QuadCommand background, inGroup, last, transparent;
    background.init(0, texture(255, 0, 0), state_, BlendFunc::DISABLE, &red, 1, Mat4::IDENTITY);
    inGroup.init(-5, texture(0, 255, 0), state_, BlendFunc::DISABLE, &left, 1, Mat4::IDENTITY);
    last.init(0, texture(0, 0, 255), state_, BlendFunc::DISABLE, &rightQuarter, 1, Mat4::IDENTITY);
    // Drawn after the rest though it arrives first.
    transparent.init(0, texture(255, 255, 255), state_, BlendFunc::DISABLE, &rightQuarter, 1, Mat4::IDENTITY);
    transparent.setTransparent(true);
    GroupCommand group;
    group.init(0);
    renderer->addQuadCommandTransformed(&transparent);
    renderer->addQuadCommandTransformed(&background);
    renderer->addCommand(&group);
    renderer->pushGroup(group.getRenderQueueID());
    renderer->addQuadCommandTransformed(&inGroup);
    renderer->popGroup();
    renderer->addQuadCommandTransformed(&last);
    renderer->clearDrawStats();
    renderer->render();
    EXPECT_EQ(readPixel(px(-0.5f), 32), kGreen);
    EXPECT_EQ(readPixel(px(0.25f), 32), kRed);
    EXPECT_EQ(readPixel(px(0.75f), 32), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(renderer->getDrawnBatches(), 4u);
}

// A state with a uniform of its own gets material 0: each of its quads is a
// draw call of its own with its uniform applied, between merged neighbours.
TEST_F(RendererGLTest, StateWithUserUniformsDrawsInItsOwnCall) {
    GLProgramState* tinted =
        GLProgramState::getOrCreateWithGLProgram(GLProgram::createWithByteArrays(kTintVert, kTintFrag));
    ASSERT_NE(tinted, nullptr);
    tinted->setUniformVec4("u_tint", Vec4(0, 1, 1, 1));  // drops red
    const GLuint white = texture(255, 255, 255);
    V3F_C4B_T2F_Quad q[4] = {clipQuad(-1, -1, -0.5f, 1), clipQuad(-0.5f, -1, 0, 1), clipQuad(0, -1, 0.5f, 1),
                             clipQuad(0.5f, -1, 1, 1)};
    QuadCommand c[4];
    c[0].init(0, white, state_, BlendFunc::DISABLE, &q[0], 1, Mat4::IDENTITY);
    c[1].init(0, white, tinted, BlendFunc::DISABLE, &q[1], 1, Mat4::IDENTITY);
    c[2].init(0, white, tinted, BlendFunc::DISABLE, &q[2], 1, Mat4::IDENTITY);
    c[3].init(0, white, state_, BlendFunc::DISABLE, &q[3], 1, Mat4::IDENTITY);
    for (auto& command : c) renderer_->addCommand(&command);
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 4u);
    const RGBA cyan{0, 255, 255, 255}, whiteRGBA{255, 255, 255, 255};
    EXPECT_EQ(readPixel(px(-0.75f), 32), whiteRGBA);
    EXPECT_EQ(readPixel(px(-0.25f), 32), cyan);
    EXPECT_EQ(readPixel(px(0.25f), 32), cyan);
    EXPECT_EQ(readPixel(px(0.75f), 32), whiteRGBA);
}

// A custom command runs at its place: the quad before it is covered by its
// clear, the quad after it is not, and the run of one material is cut in two.
TEST_F(RendererGLTest, CustomCommandRunsInPlaceAndSplitsARun) {
    const GLuint red = texture(255, 0, 0);
    V3F_C4B_T2F_Quad left = clipQuad(-1, -1, 0, 1), right = clipQuad(0, -1, 1, 1);
    QuadCommand before, after;
    before.init(0, red, state_, BlendFunc::DISABLE, &left, 1, Mat4::IDENTITY);
    after.init(0, red, state_, BlendFunc::DISABLE, &right, 1, Mat4::IDENTITY);
    CustomCommand custom;
    custom.init(0);
    std::vector<std::string> order;
    custom.func = [&] {
        order.push_back("custom");
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    CustomCommand empty;  // no callable: nothing happens
    empty.init(0);
    for (RenderCommand* c : std::initializer_list<RenderCommand*>{&before, &custom, &empty, &after})
        renderer_->addCommand(c);
    renderer_->render();
    EXPECT_EQ(order, std::vector<std::string>{"custom"});
    EXPECT_EQ(renderer_->getDrawnBatches(), 2u);
    EXPECT_EQ(readPixel(px(-0.5f), 32), kGreen);
    EXPECT_EQ(readPixel(px(0.5f), 32), kRed);
}

// A group draws its own queue at its place in the parent queue; its id is
// handed out again once the group is gone.
TEST_F(RendererGLTest, GroupCommandDrawsItsQueueInPlace) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->initGLView();
    V3F_C4B_T2F_Quad all = clipQuad(-1, -1, 1, 1), left = clipQuad(-1, -1, 0, 1), rightQuarter = clipQuad(0.5f, -1, 1, 1);
    QuadCommand background, inGroup, last;
    background.init(0, texture(255, 0, 0), state_, BlendFunc::DISABLE, &all, 1, Mat4::IDENTITY);
    inGroup.init(-5, texture(0, 255, 0), state_, BlendFunc::DISABLE, &left, 1, Mat4::IDENTITY);
    last.init(0, texture(0, 0, 255), state_, BlendFunc::DISABLE, &rightQuarter, 1, Mat4::IDENTITY);
    CustomCommand marker;
    std::vector<std::string> order;
    marker.init(0);
    marker.func = [&] { order.push_back("group"); };

    int releasedID;
    {
        GroupCommand group;
        group.init(0);
        releasedID = group.getRenderQueueID();
        EXPECT_GT(releasedID, 0);
        renderer->addCommand(&background);
        renderer->addCommand(&group);
        renderer->pushGroup(group.getRenderQueueID());
        renderer->addCommand(&inGroup);  // order -5, yet after the background: it belongs to the group
        renderer->addCommand(&marker);
        renderer->popGroup();
        renderer->addCommand(&last);
        renderer->clearDrawStats();
        renderer->render();
        EXPECT_EQ(order, std::vector<std::string>{"group"});
        EXPECT_EQ(readPixel(px(-0.5f), 32), kGreen);
        EXPECT_EQ(readPixel(px(0.25f), 32), kRed);
        EXPECT_EQ(readPixel(px(0.75f), 32), kBlue);
        EXPECT_EQ(renderer->getDrawnBatches(), 3u);
    }
    GroupCommand next;
    EXPECT_EQ(next.getRenderQueueID(), releasedID);
    GroupCommand another;
    EXPECT_NE(another.getRenderQueueID(), releasedID);
}

// A command may make new render queues while its own queue is drawn (a node
// that creates a clipping node or render texture): the walk goes on safely.
TEST_F(RendererGLTest, CommandThatCreatesQueuesWhileDrawnLetsTheQueueGoOn) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->initGLView();
    std::vector<std::unique_ptr<GroupCommand>> made;
    std::vector<std::string> order;
    CustomCommand grow, after;
    grow.init(0);
    grow.func = [&] {
        order.push_back("grow");
        for (int i = 0; i < 64; ++i) made.push_back(std::make_unique<GroupCommand>());
    };
    after.init(0);
    after.func = [&] { order.push_back("after"); };
    renderer->addCommand(&grow);
    renderer->addCommand(&after);
    renderer->render();
    EXPECT_EQ(order, (std::vector<std::string>{"grow", "after"}));
    EXPECT_GT(made.back()->getRenderQueueID(), 0);
}

// A command larger than the staging array is drawn in pieces, all of it.
TEST_F(RendererGLTest, QuadCommandLargerThanTheStagingArrayIsSplit) {
    const int count = Renderer::MAX_QUADS + 100;
    std::vector<V3F_C4B_T2F_Quad> quads(size_t(count), clipQuad(-1, -1, -0.9f, -0.9f));
    quads.back() = clipQuad(0.5f, 0.5f, 1, 1);  // only in the second piece
    QuadCommand big;
    big.init(0, texture(0, 0, 255), state_, BlendFunc::DISABLE, quads.data(), count, Mat4::IDENTITY);
    renderer_->addCommand(&big);
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 2u);
    EXPECT_EQ(renderer_->getDrawnVertices(), uint64_t(count) * 6);
    EXPECT_EQ(readPixel(px(0.75f), px(0.75f)), kBlue);

    // Two commands that overflow together: the second batch keeps the material.
    std::vector<V3F_C4B_T2F_Quad> a(size_t(Renderer::MAX_QUADS), clipQuad(-1, -1, -0.9f, -0.9f));
    V3F_C4B_T2F_Quad b = clipQuad(0.5f, -1, 1, -0.5f);
    QuadCommand ca, cb;
    const GLuint green = texture(0, 255, 0);
    ca.init(0, green, state_, BlendFunc::DISABLE, a.data(), ssize_t(a.size()), Mat4::IDENTITY);
    cb.init(0, green, state_, BlendFunc::DISABLE, &b, 1, Mat4::IDENTITY);
    renderer_->addCommand(&ca);
    renderer_->addCommand(&cb);
    renderer_->clearDrawStats();
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 2u);
    EXPECT_EQ(readPixel(px(0.75f), px(-0.75f)), kGreen);
}

// Quads transformed when queued fill the staging array and go on in a
// second batch of the same material; more of them than the world quads
// first had room for are all kept, and a run broken by a quad of another
// material is drawn in three batches.
TEST_F(RendererGLTest, QuadsTransformedWhenQueuedOverflowTheStagingArrayInPieces) {
    const int count = Renderer::MAX_QUADS + 100;
    const GLuint blue = texture(0, 0, 255), red = texture(255, 0, 0);
    std::vector<V3F_C4B_T2F_Quad> quads(size_t(count), clipQuad(-1, -1, -0.9f, -0.9f));
    quads.back() = clipQuad(0.5f, 0.5f, 1, 1);  // only in the second piece
    std::unique_ptr<QuadCommand[]> commands(new QuadCommand[size_t(count)]);
    for (int i = 0; i < count; ++i) {
        commands[size_t(i)].init(0, blue, state_, BlendFunc::DISABLE, &quads[size_t(i)], 1, Mat4::IDENTITY);
        renderer_->addQuadCommandTransformed(&commands[size_t(i)]);
    }
    renderer_->clearDrawStats();
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 2u);
    EXPECT_EQ(renderer_->getDrawnVertices(), uint64_t(count) * 6);
    EXPECT_EQ(readPixel(px(0.75f), px(0.75f)), kBlue);

    // The next frame starts the world quads again; one red quad in the
    // middle splits the blue run.
    quads.back() = clipQuad(0.5f, -1, 1, -0.5f);
    V3F_C4B_T2F_Quad middle = clipQuad(-0.5f, 0.5f, 0, 1);
    QuadCommand other;
    other.init(0, red, state_, BlendFunc::DISABLE, &middle, 1, Mat4::IDENTITY);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < count; ++i) {
        if (i == 10) renderer_->addQuadCommandTransformed(&other);
        renderer_->addQuadCommandTransformed(&commands[size_t(i)]);
    }
    renderer_->clearDrawStats();
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 4u);
    EXPECT_EQ(renderer_->getDrawnVertices(), uint64_t(count + 1) * 6);
    EXPECT_EQ(readPixel(px(-0.25f), px(0.75f)), kRed);
    EXPECT_EQ(readPixel(px(0.75f), px(-0.75f)), kBlue);
    EXPECT_EQ(readPixel(px(0.75f), px(0.75f)), kNothing);
}

TEST_F(RendererGLTest, TrianglesMergeAndOversizedOnesAreRefused) {
    const GLuint red = texture(255, 0, 0);
    V3F_C4B_T2F_Quad q1 = clipQuad(-1, -1, 0, 1), q2 = clipQuad(0, -1, 1, 1);
    uint16_t indices[6] = {0, 1, 2, 3, 2, 1};
    TrianglesCommand t1, t2;
    t1.init(0, red, state_, BlendFunc::DISABLE, {&q1.tl, indices, 4, 6}, Mat4::IDENTITY);
    t2.init(0, red, state_, BlendFunc::DISABLE, {&q2.tl, indices, 4, 6}, Mat4::IDENTITY);
    renderer_->addCommand(&t1);
    renderer_->addCommand(&t2);
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
    EXPECT_EQ(renderer_->getDrawnVertices(), 12u);
    EXPECT_EQ(readPixel(px(-0.5f), 32), kRed);
    EXPECT_EQ(readPixel(px(0.5f), 32), kRed);

    std::vector<V3F_C4B_T2F> verts(size_t(Renderer::VBO_SIZE) + 1);
    TrianglesCommand huge;
    huge.init(0, red, state_, BlendFunc::DISABLE, {verts.data(), indices, ssize_t(verts.size()), 6}, Mat4::IDENTITY);
    renderer_->addCommand(&huge);
    renderer_->clearDrawStats();
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 0u);
}

TEST_F(RendererGLTest, CommandsForAnUnknownQueueAreDropped) {
    V3F_C4B_T2F_Quad quad = clipQuad(-1, -1, 1, 1);
    QuadCommand command;
    command.init(0, texture(255, 0, 0), state_, BlendFunc::DISABLE, &quad, 1, Mat4::IDENTITY);
    renderer_->addCommand(&command, 7);
    renderer_->popGroup();  // nothing pushed: the main queue stays
    renderer_->addCommand(&command);
    renderer_->render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
}

TEST(RendererVisibilityTest, NodesOverlappingTheWindowAreVisible) {
    ASSERT_NE(testsupport::HeadlessGL::viewOnDirector(), nullptr);
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    const Size win = director->getWinSize();
    Mat4 at;
    const Size box(10, 10);
    at.m[12] = win.width / 2;
    at.m[13] = win.height / 2;
    EXPECT_TRUE(renderer->checkVisibility(at, box));
    ASSERT_GT(win.width, 0);
    at.m[12] = win.width - 6;  // still overlaps by a few points
    EXPECT_TRUE(renderer->checkVisibility(at, box));
    at.m[12] = win.width + 1;
    EXPECT_FALSE(renderer->checkVisibility(at, box));
    at.m[12] = win.width / 2;
    at.m[13] = -30;
    EXPECT_FALSE(renderer->checkVisibility(at, box));
}

}  // namespace
}  // namespace engine::test

/*
 * Draws animations into the test window and reads pixels back, and checks what players attach to
 * the nodes around them. The archives are the shared one or a variant with eight transformed
 * placements, loaded by load(). Lights and body pieces don't join the node tree at once: the
 * addition is posted, holds references to what it needs and takes effect at runPosted(), so tests
 * look before and after that call. Hooks that refer to a test's locals are cleared before the test
 * returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Random.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Animation/ShaderNode.h"
#include "tests/game/Component/Animation/AniPlayerFixture.h"
#include "tests/support/Files.h"

namespace tw::test {
namespace {

using namespace datafmt;

std::string shaderSource(const std::string& name) {
    // A file that can't be opened gives an empty string and no error here.
    std::ifstream in(dataPath("../../data/files/shader/" + name));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

RgbaImage normalMap() {
    RgbaImage img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = img.at(x, y);
            // The waves run from 28 to 228 and so fit a byte; red varies with x and green with y,
            // while blue and alpha stay at 255.
            p[0] = uint8_t(128 + 100 * std::sin(x * 0.2)), p[1] = uint8_t(128 + 100 * std::cos(y * 0.2));
            p[2] = 255, p[3] = 255;
        }
    return img;
}

// One composite frame with eight placements of MLG 0's 20 x 10 frame, in
// transforms 0 to 7, 40 points apart; placement 0 tinted (A 100, R 100,
// G 0, B 100).
AniArchiveSpec transformsArchive() {
    AniArchiveSpec a = playerArchive();
    AniRecordSpec& r = a.records[0];
    r.framePlacementCounts = {8, 2};
    // Composite frame 0 grows from one placement to eight, so frame 1's two move up to indices 8
    // and 9. They are copied from the old list before it is replaced, and the last start index
    // stays the total, 10.
    r.framePlacementStart = {0, 8, 10};
    std::vector<AniPlacement> placements;
    for (int t = 0; t < 8; ++t) {
        AniPlacement p;
        p.word = placementWord(0, t);
        p.x = static_cast<int16_t>(10 + 40 * t);
        p.y = 3;
        if (t == 0) p.tint = {100, 100, 0, 100};
        placements.push_back(p);
    }
    placements.push_back(r.placements[1]);
    placements.push_back(r.placements[2]);
    r.placements = placements;
    return a;
}

class AnimationDrawTest : public AnimDrawTest {
protected:
    void SetUp() override {
        deferMLGCompletion = false;
        bundle_.put("shader/equipEffect.fsh", shaderSource("equipEffect.fsh"));
        bundle_.put("normalMap.png", encodePNG(normalMap()));
    }
    void TearDown() override {
        deferMLGCompletion = true;
    }
    // An ASSERT that fails here ends this function, not the test that called it.
    void load(const AniArchiveSpec& archive) {
        std::map<std::string, std::string> files;
        std::string error;
        ASSERT_TRUE(writeSplitArchive(archive, files, error)) << error;
        for (const auto& [name, bytes] : files) bundle_.put(name, bytes);
        auto list = idList({0});
        testing::internal::CaptureStdout();
        AniData::loadAnimations("ani/ani.a", list, tables_.animations(), tables_.images(), true);
        testing::internal::GetCapturedStdout();
    }

    BundleDir bundle_;
    LevelTables tables_{4, 4};
};

TEST_F(AnimationDrawTest, PlacementsInEveryTransformWithTintAndTheirMirrorImage) {
    load(transformsArchive());
    AniPlayer* p = AniPlayer::create(CompactFrameID(0, 0, 0), {100, 400});
    drawFrame(p);
    // Transforms 4 to 7 mirror the frame in x first and then turn it by these angles.
    const float turns[8] = {0, 270, 180, 90, 0, 180, 90, 270};
    struct Q {
        float x, y;
        // The points are the centres of the four quadrants of the 20 x 10 frame. The tint's green
        // of 0 turns green to black and white to magenta; red and blue, at 100, are unchanged.
        RGBA colour, tinted;
    } quadrants[] = {{5, 2.5f, {255, 0, 0, 255}, {255, 0, 0, 255}},
                     {15, 2.5f, {0, 255, 0, 255}, {0, 0, 0, 255}},
                     {5, 7.5f, {0, 0, 255, 255}, {0, 0, 255, 255}},
                     {15, 7.5f, {255, 255, 255, 255}, {255, 0, 255, 255}}};
    for (int t = 0; t < 8; ++t) {
        SCOPED_TRACE(t);
        bool flipped = t >= 4;
        float left = 100 + 10 + 40 * t, top = 400 - 3;  // the frame's top-left corner at (x, -y)
        for (const Q& q : quadrants) {
            // Carries the point through the mirror and then the clockwise turn, with y down; a
            // quarter turn makes the box 10 x 20. For t = 5 the red point (5, 2.5) mirrors to (15,
            // 2.5) and turns by 180 to (5, 7.5), read at x = 310 + 5 and y = 397 - 7.5.
            float x = flipped ? 20 - q.x : q.x, y = q.y, X = x, Y = y;
            if (turns[t] == 90) X = 10 - y, Y = x;
            if (turns[t] == 180) X = 20 - x, Y = 10 - y;
            if (turns[t] == 270) X = y, Y = 20 - x;
            EXPECT_EQ(pixel(int(left + X), int(top - Y)), t == 0 ? q.tinted : q.colour) << q.x << "," << q.y;
        }
    }
    // Mirrored, the figure is the exact mirror image about the player's x.
    std::vector<uint8_t> plain = testsupport::readPixels(0, 370, 600, 40);
    p->setFlipX(true);
    p->setPositionX(500);
    drawFrame(p);
    std::vector<uint8_t> mirrored = testsupport::readPixels(0, 370, 1000, 40);
    int differences = 0;
    // The pixel at dx covers dx to dx + 1 right of the player, so its mirror is column 500 - 1 -
    // dx: column 100 is compared with 499. The 400 columns hold the whole figure, which ends 310
    // right of the player.
    for (int y = 0; y < 40; ++y)
        for (int dx = 0; dx < 400; ++dx)
            for (int c = 0; c < 4; ++c)
                differences += plain[(size_t(y) * 600 + size_t(100 + dx)) * 4 + c] !=
                               mirrored[(size_t(y) * 1000 + size_t(500 - 1 - dx)) * 4 + c];
    EXPECT_EQ(differences, 0);
}

TEST_F(AnimationDrawTest, EquipmentLightIsAddedOverItsPart) {
    load(playerArchive());
    AniPlayer* lit = AniPlayer::create(CompactFrameID(0, 0, 0), {100, 400});
    drawFrame(lit);
    RGBA before = pixel(100 + 5 + 5, 400 - 2);  // the red quadrant of the part
    EXPECT_EQ(before, (RGBA{255, 0, 0, 255}));
    // 40 is the image key of MLG 0's frames, so the effect goes to the part drawn from that image.
    lit->setPartEffectColor(40, 0x00FF00);
    lit->setPartEffectValue(40, 200);
    drawFrame(lit);
    ASSERT_EQ(lit->runningLights().size(), 1u);
    EXPECT_EQ(lit->runningLights()[0].node->getParent(), nullptr) << "added on the next update";
    runPosted();
    engine::ShaderNode* light = lit->runningLights()[0].node.get();
    EXPECT_EQ(light->getParent(), lit);
    EXPECT_EQ(light->getFragmentFile(), "shader/equipEffect.fsh");
    // A destination factor of GL_ONE keeps what is already drawn and adds the light to it: red
    // stays at 255 while green rises.
    EXPECT_EQ(light->getBlendFunc().dst, GLenum(GL_ONE));
    drawFrame(lit);
    EXPECT_EQ(light->getOpacity(), 200);
    EXPECT_EQ(light->getPosition(), lit->partSprites()[0]->getPosition());
    RGBA after = pixel(100 + 5 + 5, 400 - 2);
    EXPECT_EQ(after.r, 255);
    EXPECT_GT(after.g, 40) << "green light added to the red part";
    EXPECT_EQ(pixel(100 + 40, 400 - 5), (RGBA{0, 0, 0, 255})) << "nothing beside the part";

    // A colour without a value: no light, the part drawn plain white.
    lit->setPartEffectValue(40, 0);
    drawFrame(lit);
    EXPECT_FALSE(light->isVisible());
    EXPECT_EQ(pixel(100 + 5 + 5, 400 - 2), before);
}

TEST_F(AnimationDrawTest, PlayerDestroyedInTheFrameItsLightWasPostedStaysValid) {
    load(playerArchive());
    engine::Node* parent = engine::Node::create();
    // Keeps the parent alive when the autorelease pool is cleared below.
    parent->retain();
    AniPlayer* p = AniPlayer::create(CompactFrameID(0, 0, 0), {100, 400});
    parent->addChild(p);
    p->setPartEffectColor(40, 0xFFFFFF);
    p->setPartEffectValue(40, 200);
    drawFrame(parent);
    uint32_t held = p->getReferenceCount();
    parent->removeAllChildren();
    // The parent's and the pool's references are gone after this, so the posted addition alone
    // keeps the player alive until runPosted().
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(held, 3u) << "parent, pool and the posted addition";
    runPosted();  // adds the light to the player, then lets both go
    parent->release();
}

TEST_F(AnimationDrawTest, DismemberedBodyPiecesAreAddedToTheRootOnTheNextUpdate) {
    load(playerArchive());
    AniPlayer* p = AniPlayer::create(CompactFrameID(0, 0, 0), {0, 0});
    p->setActionAtFrame(0, 1, 0);  // two parts: 10 x 10 at x 5, 16 x 16 at x 20
    std::vector<int> sounds;
    AniData::setPlaySoundHook([&](int id) { sounds.push_back(id); });
    engine::Node* root = engine::Node::create();
    root->retain();
    std::vector<std::pair<engine::Node*, engine::Vec3>> placed;
    std::vector<std::array<int, 4>> floating;
    AniPlayer::BodyPieceHooks hooks;
    hooks.create = [](int animation, int action, engine::Sprite** sprite) {
        engine::Node* piece = engine::Node::create();
        *sprite = engine::Sprite::create();
        piece->addChild(*sprite);
        return piece;
    };
    hooks.place = [&](engine::Node* piece, float x, float y, float z) { placed.push_back({piece, {x, y, z}}); };
    hooks.startFloating = [&](engine::Node*, int mode, int a, int b, int c) { floating.push_back({mode, a, b, c}); };
    hooks.gameRoot = [&] { return root; };
    AniPlayer::setBodyPieceHooks(hooks);
    // The same seed is set again before the expected values are drawn, so both runs get the same
    // random numbers as long as they draw them in the same order.
    engine::RandomHelper::seed(7);
    p->createDismemberedBody(100, 200, -10, 4, 30);
    EXPECT_EQ(sounds, std::vector<int>{AniPlayer::kBodyPieceSound});
    ASSERT_EQ(placed.size(), 2u);
    // Each piece keeps its part's offset: centre of the 10 x 10 part at (10, -5).
    EXPECT_EQ(placed[0].second, engine::Vec3(100 + 10, 200, 30 + 5));
    // Each piece draws its up speed (10 to 18), then its sideways one (4 to
    // 12, moving down), then its depth (-2 to 2), in that order.
    engine::RandomHelper::seed(7);
    ASSERT_EQ(floating.size(), 2u);
    for (const auto& f : floating) {
        const int up = -Tools::Random(10, 18);
        const int side = Tools::Random(4, 12);
        // Scaling by 5 and cutting to an integer gives 0 to 4: a fraction of 0.5 gives 2.5, then
        // 2, then depth 0.
        const int depth = static_cast<int>(Tools::randomFraction() * 5.0f) - 2;
        EXPECT_EQ(f, (std::array<int, 4>{1, up, side, depth}));
    }
    EXPECT_EQ(root->getChildrenCount(), 0) << "added on the next update";
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    runPosted();  // the posted additions hold their pieces and the root
    EXPECT_EQ(root->getChildrenCount(), 2);
    // The root is in no running scene: stop the pieces' actions, which hold
    // them (and the action manager) alive.
    root->removeAllChildrenWithCleanup(true);
    root->release();
    AniPlayer::setBodyPieceHooks({});
    AniData::setPlaySoundHook(nullptr);
}

TEST_F(AnimationDrawTest, ShaderNodesReadTheirFileOnceAndRunOnFrameTime) {
    engine::ShaderManager& cache = engine::ShaderManager::instance();
    RgbaImage img(8, 8);
    auto* texture = new engine::Texture2D();
    texture->initWithData(img.pixels.data(), ssize_t(img.pixels.size()), engine::Texture2D::PixelFormat::RGBA8888, 8,
                          8, engine::Size(8, 8));
    // The cache outlives a test, so an earlier one may have read this file already; the two nodes
    // then cost no read instead of one.
    bool fileKnown = cache.has(AniPlayer::kLightShader);
    int reads = cache.readCount();
    int calls = 0;
    auto setter = [&](engine::Sprite*) { ++calls; };
    engine::ShaderNode* a = engine::ShaderNode::create(texture, AniPlayer::kLightShader, setter);
    engine::ShaderNode* b = engine::ShaderNode::create(texture, AniPlayer::kLightShader, setter);
    // Drops the reference that came from new; the nodes hold the texture they draw with.
    texture->release();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(cache.readCount(), reads + (fileKnown ? 0 : 1)) << "the second takes the text from the cache";
    EXPECT_EQ(calls, 2);
    EXPECT_NE(a->getGLProgramState(), b->getGLProgramState()) << "a program of its own each";

    // The value wraps with the frame count: frame 1000 gives 0 and frame 1001 one interval of
    // 0.025.
    EXPECT_EQ(engine::ShaderNode::timeUniformFor(1000, 0.025), 0.0f);
    EXPECT_NEAR(engine::ShaderNode::timeUniformFor(1001, 0.025), 0.025f, 1e-5);
    // A time step of 0 still gives a time, because it comes from the director's frame count and
    // frame interval, not from the step.
    a->update(0);
    EXPECT_FLOAT_EQ(a->getTime(), float(director_->getTotalFrames() * director_->getAnimationInterval()));
}

}  // namespace
}  // namespace tw::test

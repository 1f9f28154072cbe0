/*
 * Plays skeletons through SkeletonAnimation and checks their timing, failures, page ownership and
 * drawing. The fixture writes a skeleton, its atlas and its page images into a bundle directory,
 * creates a node from them and counts the ends its listener reports. Timing tests call update()
 * directly and read the pose, while drawing tests first put the node in a scene, then render and
 * read pixels and draw counts. The files must be in the bundle before the node is created, because
 * a broken node is still returned and reports its failure later.
 */
#include <gtest/gtest.h>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "game/Component/Animation/SkeletonAnimation.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/game/Component/Animation/SkeletonTestSupport.h"
#include "tests/support/Golden.h"
#include "tests/support/LogCapture.h"
#include "tools/demoart/SkeletonArt.h"

namespace tw::test {
namespace {

using datafmt::AtlasPageSpec;
using datafmt::RgbaImage;
using testsupport::near;

// A 40 x 20 picture in four quadrants: red top-left, green top-right, blue
// bottom-left, white bottom-right.
RgbaImage quadrants(int w = 40, int h = 20) { return quadrantSheet(w, h, {{0, int16_t(w), int16_t(h), 0, 0}}); }

// The page: the picture as it is at (0, 0), and turned a quarter clockwise
// (20 wide, 40 high) at (44, 0).
RgbaImage page() {
    // Trace of the turn: stored (19, 0) takes picture pixel (0, 0), so red's corner moves from
    // top-left to top-right, and stored (0, 0) takes (0, 19), the blue corner. The turned copy
    // fills columns 44 to 63, which is the right edge of the page.
    RgbaImage pic = quadrants(), out(64, 48);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) std::copy_n(pic.at(x, y), 4, out.at(x, y));
    // Stored pixel (sx, sy) shows the picture's (sy, 19 - sx).
    for (int sy = 0; sy < 40; ++sy)
        for (int sx = 0; sx < 20; ++sx) std::copy_n(pic.at(sy, 19 - sx), 4, out.at(44 + sx, sy));
    return out;
}

// The turned region is listed with its upright size of 40 x 20 plus the flag, although it takes up
// 20 x 40 pixels on the page.
const std::vector<AtlasPageSpec> kAtlas = {
    {"pics.png", 64, 48, {region("plain", 0, 0, 40, 20), region("turned", 44, 0, 40, 20, true)}}};

// Shared fixture: put() writes the files, make() creates a node and hooks up the end counter,
// run() gives it a scene. Its helpers are public because the preparing functions in the failure
// table are not members.
class SkeletonAnimationTest : public AnimDrawTest {
public:
    // The same bytes are stored for each page the atlas names. A test can therefore spread regions
    // over several files, or pass bytes that do not match the file name or the stated size.
    void put(const std::string& name, const SkeletonSpec& spec, const std::vector<AtlasPageSpec>& atlas = kAtlas,
             const std::string& pageBytes = datafmt::encodePNG(page())) {
        bundle_.put("spine/" + name + ".json", datafmt::writeSkeletonJson(spec));
        bundle_.put("spine/" + name + ".atlas", datafmt::writeSkeletonAtlas(atlas));
        for (const auto& p : atlas) bundle_.put("spine/" + p.file, pageBytes);
    }
    // The listener is set last, after creation and setAnimation(). That works for broken nodes
    // too, since their end is reported on a later update. The listener writes into the fixture,
    // and the node is returned unchecked, so tests look at isBroken() themselves.
    SkeletonAnimation* make(const std::string& name, const std::string& animation = "run", bool loop = false) {
        SkeletonAnimation* node = SkeletonAnimation::createWithFile("spine/" + name + ".json", "spine/" + name + ".atlas");
        node->setAnimation(0, animation, loop);
        node->setEndListener([this](int track) {
            ++ends_;
            lastTrack_ = track;
        });
        return node;
    }
    // Runs the node in a scene of its own (two main-loop passes).
    void run(engine::Node* node) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(node);
        runScene(scene);
    }

    testsupport::BundleDir& bundle() { return bundle_; }

protected:
    testsupport::BundleDir bundle_;
    // Counts ends over the whole test, not per animation: a second run of the same node takes it
    // from 1 to 2.
    int ends_ = 0;
    // Starts at -1 so that an end on track 0 can be told from no end at all.
    int lastTrack_ = -1;
};

// The figure the drawing tests use: slot "p" shows the plain region, slot
// "t" the turned one, both 80 x 40 on their own bones.
SkeletonSpec figure(float leftTurn = 0, float rightTurn = 0) {
    SkeletonSpec s;
    s.bones = {bone("root", "", 400, 300), bone("left", "root", -100, 0, leftTurn), bone("right", "root", 100, 0, rightTurn)};
    s.slots = {slot("p", "left", "", "plain"), slot("t", "right", "", "turned")};
    s.regions = {{"p", "plain", "", 0, 0, 0, 1, 1, 80, 40}, {"t", "turned", "", 0, 0, 0, 1, 1, 80, 40}};
    s.animations = {{"run", {{SkeletonTimelineSpec::kRotate, "left", {key(0, 0), key(1, 90)}}}}};
    return s;
}

// Three steps of 0.4 reach 1.2, past the duration of 1. The time must stop at exactly 1.0 and the
// end must come once, however many updates follow.
TEST_F(SkeletonAnimationTest, EndFiresOnceWhenANonLoopingAnimationEnds) {
    put("fig", figure());
    SkeletonAnimation* node = make("fig");
    ASSERT_FALSE(node->isBroken()) << node->failure();
    node->update(0.4f);
    node->update(0.4f);
    EXPECT_EQ(ends_, 0);
    node->update(0.4f);
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(lastTrack_, 0);
    EXPECT_FLOAT_EQ(node->getTime(), 1.0f);
    EXPECT_NEAR(node->pose().bones[1].rotation, 90, 1e-4);
    for (int i = 0; i < 5; ++i) node->update(0.4f);
    EXPECT_EQ(ends_, 1);
    EXPECT_NEAR(node->pose().bones[1].rotation, 90, 1e-4) << "the last pose holds";

    // Setting the animation again resets time and pose at once, before the next update, and allows
    // another end. The single step of 1.5 then crosses the whole animation.
    node->setAnimation(0, "run", false);
    EXPECT_NEAR(node->pose().bones[1].rotation, 0, 1e-4) << "set again, it starts over";
    node->update(1.5f);
    EXPECT_EQ(ends_, 2);
}

// Time carries over at the wrap instead of starting from zero: 0.75 + 0.5 = 1.25 becomes 0.25,
// which is 22.5 degrees. The hundred further steps cover 30 seconds and many wraps.
TEST_F(SkeletonAnimationTest, LoopWrapsAroundAndNeverEnds) {
    put("fig", figure());
    SkeletonAnimation* node = make("fig", "run", true);
    node->update(0.75f);
    EXPECT_NEAR(node->pose().bones[1].rotation, 67.5f, 1e-3);
    node->update(0.5f);
    EXPECT_NEAR(node->getTime(), 0.25f, 1e-5);
    EXPECT_NEAR(node->pose().bones[1].rotation, 22.5f, 1e-3);
    for (int i = 0; i < 100; ++i) node->update(0.3f);
    EXPECT_EQ(ends_, 0);
    EXPECT_LT(node->getTime(), 1.0f);
}

// Every failure: logged with file and place, nothing drawn, and the end
// once, on the update after create, never inside it.
struct FailureCase {
    const char* name;
    std::function<void(SkeletonAnimationTest&)> prepare;
    const char* animation;
    const char* failure;  // must appear in failure() and the log
};

// GoogleTest finds this by argument-dependent lookup. Without it, the parameter would be printed
// as raw bytes in test output.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to a fixture that already is a test class; TestWithParam
// would bring in a second test base.
class SkeletonFailureTest : public SkeletonAnimationTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SkeletonFailureTest, EndsOnTheNextUpdateAndDrawsNothing) {
    const FailureCase& c = GetParam();
    c.prepare(*this);
    // Capturing begins before make(), because the failure is logged while the node is being
    // created or given its animation. The count of one line at the end also proves that later
    // updates do not log it again.
    testsupport::LogCapture log;
    SkeletonAnimation* node = make("fig", c.animation);
    EXPECT_EQ(ends_, 0) << "not inside create";
    EXPECT_TRUE(node->isBroken());
    EXPECT_NE(node->failure().find(c.failure), std::string::npos) << node->failure();
    run(node);
    EXPECT_EQ(ends_, 1);
    // More passes after the end must not report it a second time.
    step(3);
    EXPECT_EQ(ends_, 1);
    render();
    EXPECT_EQ(node->drawnQuads(), 0u);
    EXPECT_EQ(log.linesWith(c.failure), 1) << log.text();
}

// Each row prepares the bundle, names the animation to play and gives text expected in the
// failure. A skeleton, atlas or page row breaks one link of the loading chain while the rest stays
// valid, so the message can be tied to its place. The row names become part of the test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, SkeletonFailureTest,
    ::testing::Values(
        FailureCase{"MissingFile", [](SkeletonAnimationTest&) {}, "run", "spine/fig.json: missing"},
        FailureCase{"MalformedJson",
                    [](SkeletonAnimationTest& t) {
                        // The complete set is written first and the skeleton alone is then
                        // replaced by text that stops in the middle of an array.
                        t.put("fig", figure());
                        t.bundle().put("spine/fig.json", "{\"format\": \"vantor-skeleton 1\", \"bones\": [");
                    },
                    "run", "spine/fig.json: byte"},
        FailureCase{"RefusedValue",
                    [](SkeletonAnimationTest& t) {
                        SkeletonSpec s = figure();
                        // Index 2 is the bone "right", which is the place the message has to name.
                        s.bones[2].scaleX = 2e6f;
                        t.put("fig", s);
                    },
                    "run", "spine/fig.json: bones[2].scaleX"},
        FailureCase{"UnknownAnimation", [](SkeletonAnimationTest& t) { t.put("fig", figure()); }, "walk",
                    "spine/fig.json: animations: no animation \"walk\""},
        FailureCase{"RegionNotInAtlas",
                    [](SkeletonAnimationTest& t) {
                        t.put("fig", figure(), {{"pics.png", 64, 48, {region("plain", 0, 0, 40, 20)}}});
                    },
                    "run", "attachments.t.turned.region: \"turned\" is no region of spine/fig.atlas"},
        FailureCase{"PageMissing",
                    [](SkeletonAnimationTest& t) {
                        t.put("fig", figure());
                        // Only the atlas is replaced. It names a page that was not written to the
                        // bundle, while its regions remain the ones the skeleton needs.
                        t.bundle().put("spine/fig.atlas",
                                       datafmt::writeSkeletonAtlas({{"gone.webp", 64, 48, {region("plain", 0, 0, 40, 20),
                                                                                          region("turned", 44, 0, 40, 20, true)}}}));
                    },
                    "run", "spine/fig.atlas: page \"spine/gone.webp\" could not be loaded"},
        FailureCase{"PageNotWebP",
                    [](SkeletonAnimationTest& t) {
                        std::vector<AtlasPageSpec> atlas = kAtlas;
                        // The file is there and its name says WebP, but its content cannot be
                        // decoded.
                        atlas[0].file = "pics.webp";
                        t.put("fig", figure(), atlas, "not an image");
                    },
                    "run", "spine/fig.atlas: page \"spine/pics.webp\" could not be loaded"},
        FailureCase{"PageOfAnotherSize",
                    [](SkeletonAnimationTest& t) {
                        std::vector<AtlasPageSpec> atlas = kAtlas;
                        // The stored image is 64 x 48, so the atlas and the picture disagree in
                        // width only.
                        atlas[0].width = 128;
                        t.put("fig", figure(), atlas);
                    },
                    "run", "the atlas says 128 x 48"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkeletonAnimationTest, PagesAreGivenBackWhenTheNodeGoes) {
    auto* pool = engine::PoolManager::getInstance()->getCurrentPool();
    // A WebP page is the node's own texture.
    std::vector<AtlasPageSpec> atlas = kAtlas;
    atlas[0].file = "pics.webp";
    put("webp", figure(), atlas, datafmt::encodeWebP(page()));
    // Clearing the pool drops the autoreleased reference, which leaves this RefPtr as the only
    // owner. Without that step reset() would not destroy the node and no page would be given back.
    engine::RefPtr<SkeletonAnimation> node(make("webp"));
    pool->clear();
    ASSERT_FALSE(node->isBroken()) << node->failure();
    // The extra reference keeps the texture alive past the node, so its count can still be read.
    // That makes two holders now and one after the reset.
    engine::RefPtr<engine::Texture2D> own(node->pages().at(0).rendererObject);
    EXPECT_EQ(own->getReferenceCount(), 2u);
    node.reset();
    EXPECT_EQ(own->getReferenceCount(), 1u) << "the node's reference is given back";

    // A PNG page comes from the texture cache, which keeps its own.
    put("png", figure());
    node = make("png");
    pool->clear();
    engine::Texture2D* cached = engine::Director::getInstance()->getTextureCache()->getTextureForKey("spine/pics.png");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(node->pages().at(0).rendererObject, cached);
    // The cache holds a reference too, so the check is for a drop of one from this count and not
    // for a fixed number. The plain pointer stays valid because the cache keeps the texture.
    const unsigned held = cached->getReferenceCount();
    node.reset();
    EXPECT_EQ(cached->getReferenceCount(), held - 1);
}

// The same colours are expected at the same offsets in both pictures, so a wrong corner order for
// the turned region would show up in the one at x = 500.
TEST_F(SkeletonAnimationTest, TheTurnedRegionShowsThePictureUpright) {
    put("fig", figure());
    SkeletonAnimation* node = make("fig");
    run(node);
    EXPECT_EQ(render(), 1u) << "both regions in one draw call";
    EXPECT_EQ(node->drawnQuads(), 2u);
    EXPECT_EQ(node->drawnCommands(), 1u) << "one page, one command";
    // Centres at (300, 300) and (500, 300); quadrant centres 20 and 10 away.
    for (int cx : {300, 500}) {
        EXPECT_TRUE(near(pixel(cx - 20, 310), 255, 0, 0)) << cx << " top-left red";
        EXPECT_TRUE(near(pixel(cx + 20, 310), 0, 255, 0)) << cx << " top-right green";
        EXPECT_TRUE(near(pixel(cx - 20, 290), 0, 0, 255)) << cx << " bottom-left blue";
        EXPECT_TRUE(near(pixel(cx + 20, 290), 255, 255, 255)) << cx << " bottom-right white";
    }
    // The pictures are 40 high and end at y = 320, so y = 330 must still be background.
    EXPECT_TRUE(near(pixel(300, 330), 0, 0, 0)) << "nothing above the picture";
}

TEST_F(SkeletonAnimationTest, PosedSkeletonGolden) {
    // Turned bones, a mirrored one and a tinted slot, half a second in.
    SkeletonSpec s = figure(30, -45);
    // Scale -1 in x mirrors the new bone, which hangs on the turned "right" bone. Its attachment
    // "mirror" is drawn from the region "turned", so this also covers an attachment whose name is
    // not the name of its region.
    s.bones.push_back({"tip", "right", 60, 40, 0, -1, 1});
    s.slots.push_back({"m", "tip", "80ff80ff", "mirror"});
    s.regions.push_back({"m", "mirror", "turned", 0, 0, 15, 0.5f, 0.5f, 80, 40});
    put("fig", s);
    SkeletonAnimation* node = make("fig");
    run(node);
    // run() has already advanced the node by some frame time. Stepping by the difference lands on
    // 0.5 exactly, so the picture does not depend on how long those passes took.
    node->update(0.5f - node->getTime());
    render(engine::Color4F(0.2f, 0.2f, 0.3f, 1));
    EXPECT_EQ(node->drawnQuads(), 3u);
    EXPECT_TRUE(testsupport::matchesGoldenScreen("animation/skeleton_posed", 2));
    // The left picture turned 30 + 45 degrees: its red quarter's centre,
    // (-20, 10) from the middle, is now below and left of it.
    EXPECT_TRUE(near(pixel(285, 283), 255, 0, 0, 10));
    // White lies opposite red, so its offset (20, -10) turned by 75 degrees is about (14.8, 16.7).
    EXPECT_TRUE(near(pixel(315, 317), 255, 255, 255, 10));
}

// A command can only take in neighbouring slots that share a page. Joining the first and third
// slots, both on page a, would draw the third one too early, beneath the slot on page b.
TEST_F(SkeletonAnimationTest, SlotsOnTwoPagesDrawInOrderWithACommandPerRun) {
    // Both files get identical page bytes from put(), so only the atlas decides which page a
    // region belongs to.
    std::vector<AtlasPageSpec> atlas = {{"a.png", 64, 48, {region("plain", 0, 0, 40, 20)}},
                                        {"b.png", 64, 48, {region("turned", 44, 0, 40, 20, true)}}};
    SkeletonSpec s = figure();
    s.slots.push_back(slot("p2", "left", "", "plain"));
    // At 40 x 20 this covers the middle of the 80 x 40 picture on the same bone, with quadrant
    // centres 10 and 5 away from (300, 300).
    s.regions.push_back({"p2", "plain", "", 0, 0, 0, 1, 1, 40, 20});
    s.slots.push_back(slot("hidden", "left", "ffffff00", "plain"));
    s.regions.push_back({"hidden", "plain", "", 0, 0, 0, 1, 1, 40, 20});
    put("fig", s, atlas);
    SkeletonAnimation* node = make("fig");
    ASSERT_FALSE(node->isBroken()) << node->failure();
    run(node);
    EXPECT_EQ(render(), 3u);
    EXPECT_EQ(node->drawnQuads(), 3u) << "a slot of alpha 0 is left out";
    EXPECT_EQ(node->drawnCommands(), 3u) << "pages a, b, a";
    // The small picture on top of the big one, drawn after it.
    EXPECT_TRUE(near(pixel(300 - 10, 305), 255, 0, 0));
    EXPECT_TRUE(near(pixel(300 - 30, 310), 255, 0, 0));
    EXPECT_TRUE(near(pixel(300 + 10, 305), 0, 255, 0));
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// The demo's own skeletons: the logo plays once in about two seconds, the
// heroes loop; all four drawn, the heroes from their WebP pages.
TEST_F(SkeletonAnimationTest, DemoSkeletonsPlay) {
    // The art files bring their own full paths, so they go straight into the bundle and not
    // through put().
    for (const auto& f : demoart::skeletonArtFiles()) bundle_.put(f.name, f.bytes);
    SkeletonAnimation* logo = SkeletonAnimation::createWithFile("spine/logo/logo.json", "spine/logo/logo.atlas");
    ASSERT_FALSE(logo->isBroken()) << logo->failure();
    logo->setAnimation(0, "animation", false);
    int logoEnds = 0;
    logo->setEndListener([&](int) { ++logoEnds; });
    // The tolerance allows a logo of at most 2.25 seconds, which the stepping at the end of the
    // test relies on.
    EXPECT_NEAR(logo->data().findAnimation("animation")->duration, 2.0f, 0.25f);
    logo->setPosition(640, 520);
    logo->setScale(0.8f);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(logo);
    std::vector<SkeletonAnimation*> heroes;
    for (size_t h = 0; h < demoart::heroFolders().size(); ++h) {
        const std::string folder = demoart::heroFolders()[h];
        SkeletonAnimation* hero = SkeletonAnimation::createWithFile(folder + "/skeleton.json", folder + "/skeleton.atlas");
        ASSERT_FALSE(hero->isBroken()) << hero->failure();
        EXPECT_GE(hero->data().bones.size(), 6u);
        // Compares the last five characters of the page name, so the heroes are known to go
        // through the WebP path.
        EXPECT_EQ(hero->atlas().pages.at(0).file.substr(hero->atlas().pages[0].file.size() - 5), ".webp");
        hero->setAnimation(0, "animation", true);
        // A looping animation must not end, so the listener itself fails the test, whenever it is
        // called.
        hero->setEndListener([&](int) { ADD_FAILURE() << "a looping hero ended"; });
        hero->setPosition(340 + 300 * float(h), 60 + demoart::heroRootBelowOrigin(int(h)));
        scene->addChild(hero);
        heroes.push_back(hero);
    }
    runScene(scene);
    // Half way through the logo: every hero a little into its cycle.
    logo->update(1.0f - logo->getTime());
    for (auto* hero : heroes) hero->update(0.3f);
    render(engine::Color4F(1, 1, 1, 1));
    EXPECT_TRUE(testsupport::matchesGoldenScreen("animation/demo_skeletons", 2));
    EXPECT_EQ(logo->drawnQuads(), 3u) << "the star is not out yet";
    for (auto* hero : heroes) EXPECT_EQ(hero->drawnQuads(), 7u);
    // From 1.0 these 60 steps add 1.5 seconds and reach 2.5, past the longest duration accepted
    // above, so the one end must have come.
    for (int i = 0; i < 60; ++i) logo->update(0.025f);
    EXPECT_EQ(logoEnds, 1);
    // Five more seconds for each hero, and an end at any point would be caught by its listener.
    for (auto* hero : heroes)
        for (int i = 0; i < 200; ++i) hero->update(0.025f);
}

}  // namespace
}  // namespace tw::test

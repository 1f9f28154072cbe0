#include "engine/2d/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/2d/Node.h"
#include "engine/2d/particles/ParticleSystemQuad.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/Files.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneTest.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

std::string fixture(const std::string& name) { return testsupport::dataPath("particles/" + name); }

// Loading needs the texture cache and a GL context for the embedded image.
class ParticleTest : public testsupport::SceneTest {
protected:
    void SetUp() override { RandomHelper::seed(1234); }

    // Every step is a power of two, so emission and ageing are exact.
    static constexpr float kStep = 0.25f;
};

TEST_F(ParticleTest, GravityListLoadsEveryKeyAndTheEmbeddedImage) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("gravity.plist"));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(system->getTotalParticles(), 10);
    EXPECT_FLOAT_EQ(system->getLife(), 1.25f);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 8.0f);  // maxParticles / life
    EXPECT_FLOAT_EQ(system->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(system->getSpeed(), 100.0f);
    EXPECT_EQ(system->getGravity(), Vec2(0.0f, -50.0f));
    EXPECT_FLOAT_EQ(system->getEndSize(), ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    EXPECT_EQ(system->getYCoordFlipped(), 1);
    EXPECT_EQ(system->getPositionType(), ParticleSystem::PositionType::FREE);
    ASSERT_NE(system->getTexture(), nullptr) << "the embedded gzip image gives the texture";
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(system->getTexture()->getPixelsHigh(), 8);
}

TEST_F(ParticleTest, EmissionLifeAndDurationFollowTheClock) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("gravity.plist"));
    ASSERT_NE(system, nullptr);
    // 8 per second is one every 0.125 s; a step of 0.25 s owes two, but the
    // first leaves its remainder exactly equal to the period, which waits.
    // The emitter stops once more than 0.5 s have passed; every particle
    // lives 1.25 s = 5 steps, counting the step it is born in.
    const int expected[] = {1, 3, 5, 5, 4, 2, 0, 0};
    const bool active[] = {true, true, false, false, false, false, false, false};
    for (size_t i = 0; i < std::size(expected); ++i) {
        system->update(kStep);
        EXPECT_EQ(system->getParticleCount(), expected[i]) << "after update " << i + 1;
        EXPECT_EQ(system->getParticleIdx(), expected[i]) << "live quads after update " << i + 1;
        EXPECT_EQ(system->isActive(), active[i]) << "after update " << i + 1;
    }
    EXPECT_FLOAT_EQ(system->getElapsed(), 0.5f);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    system->update(kStep);
    EXPECT_EQ(system->getParticleCount(), 1);
}

TEST_F(ParticleTest, GravityPositionsAfterKnownSteps) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("gravity.plist"));
    ASSERT_NE(system, nullptr);
    // Record 0 is the first particle: up at 100 points/s, gravity -50.
    // After n steps (its birth step included) its velocity is v0 + n g dt and
    // its height the sum of those velocities times dt.
    for (int n = 1; n <= 4; ++n) {
        system->update(kStep);
        const Particle& p = system->getParticles()[0];
        const float height = n * kStep * 100.0f - 50.0f * kStep * kStep * n * (n + 1) / 2.0f;
        EXPECT_NEAR(p.pos.y, height, 1e-3f) << "after " << n << " steps";
        EXPECT_NEAR(p.pos.x, 0.0f, 1e-3f);
        EXPECT_NEAR(p.dir.y, 100.0f - 50.0f * kStep * n, 1e-3f);
        // The quad is the particle's 16-point square around it.
        const V3F_C4B_T2F_Quad& q = system->getQuads()[0];
        EXPECT_NEAR(q.bl.vertices.y, height - 8.0f, 1e-3f);
        EXPECT_NEAR(q.tr.vertices.x, 8.0f, 1e-3f);
        EXPECT_EQ(q.bl.colors, Color4B(255, 0, 0, 255));
    }
}

TEST_F(ParticleTest, RadiusPositionsAfterKnownSteps) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("radius.plist"));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(system->getStartRadius(), 100.0f);
    EXPECT_FLOAT_EQ(system->getEndRadius(), 0.0f);
    EXPECT_FLOAT_EQ(system->getRotatePerSecond(), 90.0f);
    ASSERT_NE(system->getTexture(), nullptr);
    // Radius 100 shrinking to 0 over 1.25 s, turning 90 degrees a second.
    for (int n = 1; n <= 4; ++n) {
        system->update(kStep);
        const Particle& p = system->getParticles()[0];
        const float angle = n * kStep * kPi / 2.0f;
        const float radius = 100.0f - 80.0f * kStep * n;
        EXPECT_NEAR(p.radius, radius, 1e-3f);
        EXPECT_NEAR(p.pos.x, -std::cos(angle) * radius, 1e-3f) << "after " << n << " steps";
        EXPECT_NEAR(p.pos.y, -std::sin(angle) * radius, 1e-3f) << "after " << n << " steps";
    }
}

// Radius mode without variance, set up through the setters.
ParticleSystem* radiusSystem(float endRadius, int yFlip) {
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(4);
    system->setEmitterMode(ParticleSystem::Mode::RADIUS);
    system->setLife(2.0f);
    system->setEmissionRate(1.0f);
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    system->setStartRadius(40.0f);
    system->setEndRadius(endRadius);
    system->setAngle(0.0f);
    system->setRotatePerSecond(-90.0f);
    system->setStartSize(10.0f);
    system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    system->setYCoordFlipped(yFlip);
    return system;
}

TEST_F(ParticleTest, ConstantRadiusAndSizeAndTheFlippedY) {
    struct Case {
        float endRadius;
        int flip;
        float radius;  // after 1.5 s
    } cases[] = {
        {ParticleSystem::START_RADIUS_EQUAL_TO_END_RADIUS, 1, 40.0f},
        {ParticleSystem::START_RADIUS_EQUAL_TO_END_RADIUS, -1, 40.0f},
        {0.0f, 1, 10.0f},  // 40 to 0 over the 2 s of life
    };
    for (const Case& c : cases) {
        ParticleSystem* system = radiusSystem(c.endRadius, c.flip);
        system->update(1.5f);  // born, then aged 1.5 s in the same update
        ASSERT_EQ(system->getParticleCount(), 1);
        const Particle& p = system->getParticles()[0];
        EXPECT_NEAR(p.radius, c.radius, 1e-4f);
        EXPECT_FLOAT_EQ(p.size, 10.0f);
        // -90 degrees a second for 1.5 s.
        const float angle = -0.75f * kPi;
        EXPECT_NEAR(p.angle, angle, 1e-5f);
        EXPECT_NEAR(p.pos.x, -std::cos(angle) * c.radius, 1e-3f);
        EXPECT_NEAR(p.pos.y, std::sqrt(0.5f) * c.radius * c.flip, 1e-3f);
    }
}

TEST_F(ParticleTest, SeededEmissionIsRepeatableAndWithinItsVariance) {
    auto run = [](uint32_t seed) {
        RandomHelper::seed(seed);
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(50);
        system->setLife(3.0f);
        system->setLifeVar(1.0f);
        system->setEmissionRate(100.0f);
        system->setDuration(ParticleSystem::DURATION_INFINITY);
        system->setPosVar(Vec2(20.0f, 5.0f));
        system->setSpeed(50.0f);
        system->setSpeedVar(10.0f);
        system->setAngle(45.0f);
        system->setAngleVar(10.0f);
        system->setStartSize(8.0f);
        system->setStartSizeVar(4.0f);
        system->setEndSize(2.0f);
        system->setStartColor(Color4F(0.5f, 0.5f, 0.5f, 1.0f));
        system->setStartColorVar(Color4F(0.5f, 0.0f, 0.2f, 0.0f));
        system->setEndColor(Color4F(0.5f, 0.5f, 0.5f, 1.0f));
        system->update(0.0f);
        system->update(0.305f);  // 30 particles, each then aged 0.305 s
        return std::vector<Particle>(system->getParticles(), system->getParticles() + system->getParticleCount());
    };
    const std::vector<Particle> a = run(7);
    const std::vector<Particle> b = run(7);
    const std::vector<Particle> c = run(8);
    ASSERT_EQ(a.size(), 30u);
    ASSERT_EQ(b.size(), a.size());
    bool differs = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pos, b[i].pos);
        EXPECT_EQ(a[i].dir, b[i].dir);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_EQ(a[i].color, b[i].color);
        differs = differs || a[i].pos != c[i].pos;
        // Variances bound every start value.
        EXPECT_GE(a[i].timeToLive, 2.0f - 0.305f - 1e-4f);
        EXPECT_LT(a[i].timeToLive, 4.0f);
        const float speed = a[i].dir.length();
        EXPECT_GE(speed, 40.0f - 1e-3f);
        EXPECT_LT(speed, 60.0f + 1e-3f);
        const float degrees = std::atan2(a[i].dir.y, a[i].dir.x) * 180.0f / kPi;
        EXPECT_GE(degrees, 35.0f - 1e-3f);
        EXPECT_LT(degrees, 55.0f + 1e-3f);
        EXPECT_GE(a[i].color.r, 0.0f);
        EXPECT_LE(a[i].color.r, 1.0f);
        EXPECT_FLOAT_EQ(a[i].color.g, 0.5f);
    }
    EXPECT_TRUE(differs) << "another seed gives other particles";
}

TEST_F(ParticleTest, AParticleBornWithoutLifeDiesInItsFirstUpdate) {
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(5);
    system->setLife(-1.0f);  // life clamps to 0
    system->setEmissionRate(4.0f);
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    system->update(1.0f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParticleIdx(), 0);
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleTest, EndlessSystemKeepsCapacityFull) {
    // 100 particles living 2 s: 50 a second, never more than 100 alive.
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(100);
    system->setLife(2.0f);
    system->setEmissionRate(100.0f / 2.0f);
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    system->update(1.0f / 64.0f);
    for (int i = 0; i < 64; ++i) system->update(1.0f / 64.0f);
    EXPECT_NEAR(system->getParticleCount(), 50, 1);
    int most = 0;
    for (int i = 0; i < 64 * 9; ++i) {
        system->update(1.0f / 64.0f);
        most = std::max(most, system->getParticleCount());
        ASSERT_LE(system->getParticleCount(), 100);
        if (i >= 64 * 2) {
            ASSERT_GE(system->getParticleCount(), 95) << "saturated after 3 s";
        }
    }
    EXPECT_EQ(most, 100);
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleTest, FreeParticlesStayBehindWhenTheEmitterMoves) {
    struct Case {
        ParticleSystem::PositionType type;
        float shift;  // of the drawn position when the node moves by 30
    } cases[] = {
        {ParticleSystem::PositionType::FREE, -30.0f},
        {ParticleSystem::PositionType::RELATIVE, -30.0f},
        {ParticleSystem::PositionType::GROUPED, 0.0f},
    };
    for (const Case& c : cases) {
        ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(1);
        ASSERT_NE(system, nullptr);
        system->setPositionType(c.type);
        system->setLife(10.0f);
        system->setEmissionRate(1.0f);
        system->setDuration(ParticleSystem::DURATION_INFINITY);
        system->setStartSize(2.0f);
        system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
        system->setPosition(Vec2(100.0f, 0.0f));
        system->update(1.5f);
        ASSERT_EQ(system->getParticleCount(), 1);
        EXPECT_FLOAT_EQ(system->getQuads()[0].bl.vertices.x, -1.0f);
        system->setPosition(Vec2(130.0f, 0.0f));
        system->update(0.5f);
        EXPECT_FLOAT_EQ(system->getQuads()[0].bl.vertices.x, -1.0f + c.shift);
    }
}

TEST_F(ParticleTest, AutoRemoveLeavesTheParentWhenTheLastParticleDies) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    Node* parent = Node::create();
    parent->onEnter();
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("gravity.plist"));
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    system->retain();  // to watch it leave
    // The scheduler runs its update from here on (see the emission table).
    for (int step = 1; step <= 6; ++step) {
        scheduler->update(kStep);
        ASSERT_EQ(system->getParent(), parent) << "step " << step;
    }
    scheduler->update(kStep);
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_FALSE(system->isRunning());
    scheduler->update(kStep);  // no longer scheduled
    EXPECT_EQ(system->getParticleCount(), 0);
    system->release();
    parent->onExit();
}

TEST_F(ParticleTest, AutoRemoveMayFreeTheSystemInsideItsUpdate) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    Node* parent = Node::create();
    parent->retain();
    parent->onEnter();
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("radius.plist"));
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    PoolManager::getInstance()->getCurrentPool()->clear();  // the parent holds the only reference
    for (int step = 0; step < 8; ++step) scheduler->update(kStep);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    parent->onExit();
    parent->release();
}

TEST_F(ParticleTest, PropertyListFaults) {
    // Over the renderer's 16384 quads per command: clamped, with a log line.
    ValueMap big;
    big["maxParticles"] = Value(1000000);
    big["particleLifespan"] = Value(1.0f);
    big["duration"] = Value(-1.0f);
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(1);
    ASSERT_NE(system, nullptr);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(system->initWithDictionary(big, ""));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("16384"), std::string::npos) << out;
    EXPECT_EQ(system->getTotalParticles(), ParticleSystem::MAX_PARTICLES);
    system->setEmissionRate(1e6f);  // fills the whole capacity at once
    system->update(0.5f);
    EXPECT_EQ(system->getParticleCount(), ParticleSystem::MAX_PARTICLES);

    ValueMap badMode;
    badMode["maxParticles"] = Value(5);
    badMode["emitterType"] = Value(2);
    EXPECT_FALSE(system->initWithDictionary(badMode, ""));

    ValueMap negative;
    negative["maxParticles"] = Value(-3);
    EXPECT_FALSE(system->initWithDictionary(negative, ""));

    EXPECT_EQ(ParticleSystemQuad::create(fixture("broken_image.plist")), nullptr);

    // A list that cannot be read is an empty one: a system that shows
    // nothing and stops at its first update, with a line naming the file.
    testing::internal::CaptureStdout();
    ParticleSystemQuad* none = ParticleSystemQuad::create(fixture("no_such.plist"));
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_NE(none, nullptr);
    EXPECT_NE(said.find("no_such.plist"), std::string::npos) << said;
    EXPECT_EQ(none->getTotalParticles(), 0);
    EXPECT_EQ(none->getTexture(), nullptr);
    none->update(1.0f);
    EXPECT_EQ(none->getParticleCount(), 0);
    EXPECT_FALSE(none->isActive());

    // A named texture that is missing, without embedded data: no texture.
    ValueMap missing;
    missing["maxParticles"] = Value(5);
    missing["textureFileName"] = Value("nowhere.png");
    ASSERT_TRUE(system->initWithDictionary(missing, ""));
    EXPECT_EQ(system->getTexture(), nullptr);
}

TEST_F(ParticleTest, TextureNameResolvesNextToThePropertyList) {
    // "elsewhere/dot.png" in particles/by_name.plist is particles/dot.png.
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("by_name.plist"));
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 8);
}

// A particle file is data: a texture it names outside the resource root is
// refused with one line naming the file and the texture, even with a
// readable image there, and the file does not load.
TEST_F(ParticleTest, TexturesOutsideTheResourceRootAreRefused) {
    testsupport::BundleDir root;
    testsupport::TempDir outside;
    const std::string png = testsupport::readFile(fixture("dot.png"));
    const std::string decoy = outside.write("dot.png", png);
    root.put("fx/dot.png", png);
    root.put("dot.png", png);
    FileUtils* files = FileUtils::getInstance();
    ValueMap dict = files->getValueMapFromFile(fixture("by_name.plist"));
    ASSERT_FALSE(dict.empty());
    int n = 0;
    // A file at the top of the root and one in a folder: the texture name is
    // joined differently to each.
    auto write = [&](const std::string& folder, const std::string& textureName) {
        dict["textureFileName"] = Value(textureName);
        const std::string name = folder + "p" + std::to_string(n++) + ".plist";
        EXPECT_TRUE(files->writeToFile(dict, root / name));
        files->purgeCachedEntries();
        return name;
    };

    TextureCache* textures = director_->getTextureCache();
    for (const std::string folder : {"", "fx/"}) {
        for (const std::string& textureName : testsupport::namesLeadingTo(root / folder, decoy)) {
            SCOPED_TRACE(folder + " " + textureName);
            const std::string plist = write(folder, textureName);
            const size_t before = textures->getTextureCount();
            testsupport::LogCapture log;
            EXPECT_EQ(ParticleSystemQuad::create(plist), nullptr);
            EXPECT_EQ(textures->getTextureCount(), before) << "an image was read";
            EXPECT_EQ(log.linesWith(plist), 1) << log.text();
            EXPECT_EQ(log.linesWith("\"" + textureName + "\" outside the resource root"), 1) << log.text();
        }
        ParticleSystemQuad* good = ParticleSystemQuad::create(write(folder, "dot.png"));
        ASSERT_NE(good, nullptr) << "the texture beside the file loads";
        EXPECT_NE(good->getTexture(), nullptr);
    }
}

}  // namespace
}  // namespace engine

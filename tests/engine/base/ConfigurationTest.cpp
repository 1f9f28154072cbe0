/*
 * Checks the store of engine settings and GPU facts: which keys exist from the start, what queries
 * answer before and after facts are gathered, and how a config file is merged in. The fixture
 * destroys the singleton around each test, so stored values do not reach the next one. Extension
 * flags are tested with a handwritten string and need no GL context, while the gathering test
 * skips itself where none is available.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "tests/support/Files.h"
#include "tests/support/GLTest.h"

namespace {

using engine::Configuration;
using engine::Value;

struct ConfigurationTest : ::testing::Test {
    Configuration* conf = nullptr;
    void SetUp() override {
        Configuration::destroyInstance();  // a fresh one without GPU facts
        // Must come after the destroy, as it builds the instance that conf points to. The fixture
        // does not own it, and the pointer is dead after TearDown.
        conf = Configuration::getInstance();
    }
    void TearDown() override { Configuration::destroyInstance(); }
};

TEST_F(ConfigurationTest, BuildKeysAreStoredAndOtherKeysAnswerTheDefault) {
    EXPECT_EQ(conf->getValue("engine.version").asString(), "engine 1.0");
    EXPECT_EQ(conf->getValue("engine.build_type").asString(), "RELEASE");
    EXPECT_EQ(conf->getValue("engine.compiled_with_gl_state_cache").getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(conf->getValue("engine.compiled_with_gl_state_cache").asBool());
    // The default of true loses, which proves that the key is stored as false and not merely
    // absent.
    EXPECT_FALSE(conf->getValue("engine.compiled_with_profiler", Value(true)).asBool());

    // Read with a default, never stored.
    EXPECT_EQ(conf->getValue("engine.fps", Value(60)).asInt(), 60);
    EXPECT_EQ(conf->getValue("engine.gl.projection", Value("3d")).asString(), "3d");
    // Without a default, an unknown key answers with a null value.
    EXPECT_TRUE(conf->getValue("no.such.key").isNull());

    conf->setValue("engine.fps", Value(30));
    // Once stored, a value wins over the default passed in.
    EXPECT_EQ(conf->getValue("engine.fps", Value(60)).asInt(), 30);
}

TEST_F(ConfigurationTest, QueriesBeforeGatheringAreZero) {
    EXPECT_EQ(conf->getMaxTextureSize(), 0);
    EXPECT_FALSE(conf->supportsNPOT());
    EXPECT_FALSE(conf->supportsShareableVAO());
    EXPECT_FALSE(conf->checkForGLExtension("vertex_array_object"));
    // Unlike the texture size, the light limits do not start at 0 but at one light of each kind.
    EXPECT_EQ(conf->getMaxSupportDirLightInShader(), 1);
    EXPECT_EQ(conf->getMaxSupportPointLightInShader(), 1);
    EXPECT_EQ(conf->getMaxSupportSpotLightInShader(), 1);
}

TEST_F(ConfigurationTest, ExtensionTestsAreSubstringSearches) {
    // Sets the extension text directly and derives the flags from it.
    conf->setGLExtensions("GL_OES_compressed_ETC1_RGB8_texture GL_OES_vertex_array_object GL_EXT_discard_framebuffer");
    EXPECT_TRUE(conf->supportsShareableVAO());
    EXPECT_TRUE(conf->getValue("gl.supports_vertex_array_object").asBool());
    // ETC1 is recorded but never used.
    EXPECT_TRUE(conf->getValue("gl.supports_ETC1").asBool());
    EXPECT_FALSE(conf->supportsETC());
    EXPECT_TRUE(conf->supportsDiscardFramebuffer());
    EXPECT_FALSE(conf->supportsPVRTC());
    // With true as the default, the answer false shows that a missing extension is recorded as
    // false and not left out.
    EXPECT_FALSE(conf->getValue("gl.supports_S3TC", Value(true)).asBool());
    EXPECT_TRUE(conf->supportsNPOT());  // no test
    // Not a whole extension name, but part of GL_OES_vertex_array_object. A short search text can
    // thus match longer names too, so callers should pass a distinctive one.
    EXPECT_TRUE(conf->checkForGLExtension("vertex_array"));
}

TEST_F(ConfigurationTest, InfoDescribesTheWholeDictionary) {
    std::string info = conf->getInfo();
    EXPECT_EQ(info.substr(0, 1), "\n");
    // Only the presence of the keys is checked, so their order and the layout may change.
    for (const char* key : {"engine.version", "engine.build_type", "engine.compiled_with_profiler"})
        EXPECT_NE(info.find(key), std::string::npos) << key;
    EXPECT_NE(info.find("engine 1.0"), std::string::npos);
}

TEST_F(ConfigurationTest, GathersFactsFromARealContext) {
    if (!testsupport::HeadlessGL::view()) GTEST_SKIP() << "no GL context here";
    conf->gatherGPUInfo();
    // 64 is the smallest limit OpenGL ES 2.0 allows an implementation to have.
    EXPECT_GE(conf->getMaxTextureSize(), 64);
    EXPECT_EQ(conf->getValue("gl.max_texture_size").asInt(), conf->getMaxTextureSize());
    EXPECT_GT(conf->getMaxTextureUnits(), 0);
    EXPECT_FALSE(conf->getValue("gl.renderer").asString().empty());
    EXPECT_FALSE(conf->getValue("gl.version").asString().empty());
    EXPECT_TRUE(conf->supportsNPOT());
    // The answer depends on the driver, so the two queries are compared with each other and not
    // with a fixed value.
    EXPECT_EQ(conf->supportsShareableVAO(), conf->checkForGLExtension("vertex_array_object"));
}

TEST_F(ConfigurationTest, LoadsDataOfAFormatOneFileKeepingPresentKeys) {
    testsupport::TempDir dir;
    // Adds the plist frame around the body, so each file below shows just its own entries, and
    // returns the path for loading.
    auto write = [&](const std::string& name, const std::string& body) {
        return dir.write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
                                   "</dict></plist>\n");
    };
    const std::string good = write("config.plist",
          "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
          "<key>data</key><dict><key>engine.fps</key><integer>30</integer>"
          "<key>engine.version</key><string>other</string></dict>");
    const std::string bad = write("bad.plist",
          "<key>metadata</key><dict><key>format</key><integer>2</integer></dict>"
          "<key>data</key><dict><key>engine.display_fps</key><true/></dict>");

    // engine.fps was not stored before, so the file's 30 is taken, while engine.version was there
    // from the start and keeps its value.
    EXPECT_TRUE(conf->loadConfigFile(good));
    EXPECT_EQ(conf->getValue("engine.fps", Value(60)).asInt(), 30);
    EXPECT_EQ(conf->getValue("engine.version").asString(), "engine 1.0");  // kept

    EXPECT_FALSE(conf->loadConfigFile(bad));
    // Format 2 is refused as a whole: the file's true is not taken over, so the default still
    // answers.
    EXPECT_FALSE(conf->getValue("engine.display_fps", Value(false)).asBool());
    EXPECT_FALSE(conf->loadConfigFile(dir / "missing.plist"));
}

}  // namespace

// Particle property lists: an XML plist dict, one tab deep, keys in byte
// order, integers as <integer>, floats as <real> (always with a point or an
// exponent), the flag as <true/> or <false/>.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/PropertyList.h"
#include "tests/golden/GoldenBytes.h"
#include "tools/datafmt/ParticleFormats.h"

namespace {

// A blue glow in gravity mode, every key by hand.
const std::string kGlow =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n"
    "\t<key>angle</key>\n\t<real>90.0</real>\n"                     // emission angle, degrees
    "\t<key>angleVariance</key>\n\t<real>360.0</real>\n"            // all round
    "\t<key>blendFuncDestination</key>\n\t<integer>1</integer>\n"   // GL_ONE: additive
    "\t<key>blendFuncSource</key>\n\t<integer>770</integer>\n"      // GL_SRC_ALPHA
    "\t<key>duration</key>\n\t<real>-1.0</real>\n"                  // for ever
    "\t<key>emitterType</key>\n\t<integer>0</integer>\n"            // gravity
    "\t<key>finishColorAlpha</key>\n\t<real>0.0</real>\n"           // fades out
    "\t<key>finishColorBlue</key>\n\t<real>1.0</real>\n"
    "\t<key>finishColorGreen</key>\n\t<real>1.0</real>\n"
    "\t<key>finishColorRed</key>\n\t<real>1.0</real>\n"
    "\t<key>finishColorVarianceAlpha</key>\n\t<real>0.0</real>\n"
    "\t<key>finishColorVarianceBlue</key>\n\t<real>0.0</real>\n"
    "\t<key>finishColorVarianceGreen</key>\n\t<real>0.0</real>\n"
    "\t<key>finishColorVarianceRed</key>\n\t<real>0.0</real>\n"
    "\t<key>finishParticleSize</key>\n\t<real>6.0</real>\n"
    "\t<key>finishParticleSizeVariance</key>\n\t<real>0.0</real>\n"
    "\t<key>gravityx</key>\n\t<real>0.0</real>\n"
    "\t<key>gravityy</key>\n\t<real>15.0</real>\n"                  // drifts up
    "\t<key>maxParticles</key>\n\t<integer>12</integer>\n"
    "\t<key>particleLifespan</key>\n\t<real>0.8</real>\n"
    "\t<key>particleLifespanVariance</key>\n\t<real>0.25</real>\n"
    "\t<key>radialAccelVariance</key>\n\t<real>0.0</real>\n"
    "\t<key>radialAcceleration</key>\n\t<real>0.0</real>\n"
    "\t<key>rotationEnd</key>\n\t<real>0.0</real>\n"
    "\t<key>rotationEndVariance</key>\n\t<real>0.0</real>\n"
    "\t<key>rotationIsDir</key>\n\t<false/>\n"
    "\t<key>rotationStart</key>\n\t<real>0.0</real>\n"
    "\t<key>rotationStartVariance</key>\n\t<real>0.0</real>\n"
    "\t<key>sourcePositionVariancex</key>\n\t<real>10.0</real>\n"   // a band under the icon
    "\t<key>sourcePositionVariancey</key>\n\t<real>2.5</real>\n"
    "\t<key>sourcePositionx</key>\n\t<real>0.0</real>\n"
    "\t<key>sourcePositiony</key>\n\t<real>0.0</real>\n"
    "\t<key>speed</key>\n\t<real>12.5</real>\n"
    "\t<key>speedVariance</key>\n\t<real>3.0</real>\n"
    "\t<key>startColorAlpha</key>\n\t<real>1.0</real>\n"            // start colour: the game sets it
    "\t<key>startColorBlue</key>\n\t<real>1.0</real>\n"
    "\t<key>startColorGreen</key>\n\t<real>0.5</real>\n"
    "\t<key>startColorRed</key>\n\t<real>0.25</real>\n"
    "\t<key>startColorVarianceAlpha</key>\n\t<real>0.5</real>\n"
    "\t<key>startColorVarianceBlue</key>\n\t<real>0.0</real>\n"
    "\t<key>startColorVarianceGreen</key>\n\t<real>0.0</real>\n"
    "\t<key>startColorVarianceRed</key>\n\t<real>0.0</real>\n"
    "\t<key>startParticleSize</key>\n\t<real>24.0</real>\n"
    "\t<key>startParticleSizeVariance</key>\n\t<real>4.0</real>\n"
    "\t<key>tangentialAccelVariance</key>\n\t<real>0.0</real>\n"
    "\t<key>tangentialAcceleration</key>\n\t<real>0.0</real>\n"
    "\t<key>textureFileName</key>\n\t<string>dot &amp; ring.png</string>\n"  // '&' escaped
    "</dict>\n"
    "</plist>\n";

// Describes in struct form the same emitter that kGlow spells out as text, so the two must be
// changed together. Fields not assigned here, such as emitterType, gravityx, sourcePositionx and
// the rotation values, rely on the defaults of ParticleSpec. The byte comparison holds only while
// those defaults come out as 0, 0.0 and false.
tw::datafmt::ParticleSpec glowSpec() {
    tw::datafmt::ParticleSpec s;
    s.maxParticles = 12;
    s.angle = 90;
    s.angleVariance = 360;
    s.duration = -1;
    s.blendFuncSource = 770;
    s.blendFuncDestination = 1;
    // Channels run red, green, blue, alpha, whereas the document lists them alphabetically. Index
    // 0 of start is therefore startColorRed 0.25, and index 3 of startVar is
    // startColorVarianceAlpha 0.5.
    const float start[4] = {0.25f, 0.5f, 1, 1}, startVar[4] = {0, 0, 0, 0.5f}, finish[4] = {1, 1, 1, 0};
    for (int c = 0; c < 4; ++c) {
        s.startColor[c] = start[c];
        s.startColorVariance[c] = startVar[c];
        s.finishColor[c] = finish[c];
        s.finishColorVariance[c] = 0;
    }
    s.startParticleSize = 24;
    s.startParticleSizeVariance = 4;
    s.finishParticleSize = 6;
    s.sourcePositionVariancex = 10;
    s.sourcePositionVariancey = 2.5f;
    s.gravityy = 15;
    s.speed = 12.5f;
    s.speedVariance = 3;
    // 0.8 has no exact float form, yet the golden text expects "0.8", so the writer has to print a
    // short decimal and not the digits of the nearest binary value.
    s.particleLifespan = 0.8f;
    s.particleLifespanVariance = 0.25f;
    // Held unescaped here; the "&amp;" in kGlow is produced by the writer.
    s.textureFileName = "dot & ring.png";
    return s;
}

// Uses EXPECT because the fatal ASSERT macros need a function returning void. After a failed
// parse, or a root that is not a dict, the caller may get an empty map, which its own size check
// then reports.
engine::ValueMap parsed(const std::string& text) {
    engine::Value v;
    EXPECT_TRUE(engine::plist::parse(text.data(), text.size(), v));
    return v.getType() == engine::Value::Type::MAP ? v.asValueMap() : engine::ValueMap{};
}

}  // namespace

// Checks each direction against the hand-written text on its own: kGlow through the parser, then
// glowSpec through the writer. An error shared by parser and writer thus cannot cancel itself out.
TEST(GoldenParticle, TheGlowReadsAsLaidOutAndIsWrittenAlike) {
    engine::ValueMap m = parsed(kGlow);
    // Counts the whole dict, so a dropped or additional key shows even if no line below looks at
    // it. Being an ASSERT, it also stops the test when parsed returned an empty map.
    ASSERT_EQ(m.size(), 47u);
    EXPECT_EQ(m["maxParticles"].asInt(), 12);
    EXPECT_EQ(m["emitterType"].asInt(), 0);
    EXPECT_EQ(m["blendFuncSource"].asInt(), 770);
    EXPECT_FLOAT_EQ(m["duration"].asFloat(), -1.0f);
    EXPECT_FLOAT_EQ(m["startColorRed"].asFloat(), 0.25f);
    EXPECT_FLOAT_EQ(m["startColorVarianceAlpha"].asFloat(), 0.5f);
    EXPECT_FLOAT_EQ(m["speed"].asFloat(), 12.5f);
    EXPECT_FLOAT_EQ(m["particleLifespan"].asFloat(), 0.8f);
    EXPECT_FLOAT_EQ(m["sourcePositionVariancey"].asFloat(), 2.5f);
    EXPECT_FALSE(m["rotationIsDir"].asBool());
    EXPECT_EQ(m["textureFileName"].asString(), "dot & ring.png");
    EXPECT_TRUE(tw::golden::sameBytes(kGlow, tw::datafmt::writeParticlePlist(glowSpec())));
}

TEST(GoldenParticle, EveryCutOfTheDocumentIsRefused) {
    // One past the final '>', which leaves out the trailing newline. A cut of exactly this length
    // would still be a complete document, so the loop stops one byte short of it; the longest cut
    // lacks only that '>'.
    const size_t end = kGlow.rfind('>') + 1;
    for (size_t n = 0; n < end; ++n) {
        engine::Value v;
        // The buffer still holds the rest of the document after byte n, so a parser that ignored
        // the given length would succeed and be caught here. Length 0, the empty input, must be
        // refused too.
        EXPECT_FALSE(engine::plist::parse(kGlow.data(), n, v)) << "a cut at " << n << " of " << end << " was read";
    }
}

// A radius emitter writes its own keys instead of the gravity ones, and
// awkward floats come back exactly.
TEST(GoldenParticle, ARadiusEmitterRoundTrips) {
    // Starts from the gravity emitter, so its non-zero gravityy and speed are still set when the
    // type changes.
    tw::datafmt::ParticleSpec s = glowSpec();
    s.emitterType = 1;
    s.maxRadius = 30.1f;
    // Fixed notation with six decimals would turn this into 0.000000, so it needs an exponent or
    // more digits.
    s.maxRadiusVariance = 1e-7f;
    s.minRadius = 5;
    s.rotatePerSecond = -123456.78f;
    // Set to true so that the key's absence below comes from the emitter type and not from a false
    // value being skipped.
    s.rotationIsDir = true;
    s.particleLifespan = 1.0f / 3;
    engine::ValueMap m = parsed(tw::datafmt::writeParticlePlist(s));
    // Three fewer than the 47 of the gravity document: gravity keys such as gravityx and
    // rotationIsDir go, and radius keys such as maxRadius come in.
    EXPECT_EQ(m.size(), 44u);
    EXPECT_EQ(m.count("gravityx"), 0u);
    EXPECT_EQ(m.count("rotationIsDir"), 0u);
    EXPECT_EQ(m["emitterType"].asInt(), 1);
    // EXPECT_EQ demands the identical float, where the EXPECT_FLOAT_EQ used for the glow would
    // accept a few units in the last place. The text must therefore carry enough digits to restore
    // values such as 1.0f / 3.
    EXPECT_EQ(m["maxRadius"].asFloat(), s.maxRadius);
    EXPECT_EQ(m["maxRadiusVariance"].asFloat(), s.maxRadiusVariance);
    EXPECT_EQ(m["minRadius"].asFloat(), s.minRadius);
    EXPECT_EQ(m["rotatePerSecond"].asFloat(), s.rotatePerSecond);
    EXPECT_EQ(m["particleLifespan"].asFloat(), s.particleLifespan);
    EXPECT_EQ(m["startColorGreen"].asFloat(), 0.5f);
}

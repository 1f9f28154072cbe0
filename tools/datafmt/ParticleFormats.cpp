/*
 * Turns a particle description into an XML property list and supplies two such lists as fuzz
 * seeds. The writer first gathers the fields in a sorted map of typed values and then prints the
 * map in one pass, so the order of the assignments has no effect on the text. The type held by a
 * value picks its XML element, which makes the C++ type of a field part of the format.
 */
#include "tools/datafmt/ParticleFormats.h"

#include <charconv>
#include <map>
#include <variant>

namespace tw::datafmt {

namespace {

using Entry = std::variant<int, float, bool, std::string>;

// Without a precision std::to_chars gives the shortest text that reads back to the same float:
// 0.1f becomes 0.1, and 90 becomes 90 and then 90.0. An exponent already marks a real, and the
// letter n in the search set keeps inf and nan from gaining a suffix.
std::string realText(float v) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    std::string out(text, ec == std::errc() ? end : text);
    // "90" would read back as an integer element: keep it a real.
    if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
    return out;
}

// Works one character at a time from the input, so the ampersands it inserts are not escaped
// again. Quotes can stay as they are in element text.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace

std::string writeParticlePlist(const ParticleSpec& p) {
    std::map<std::string, Entry> e;
    // The assigned field's type selects the alternative of the variant. Changing a field from int
    // to float would change its element from integer to real.
    e["maxParticles"] = p.maxParticles;
    e["angle"] = p.angle;
    e["angleVariance"] = p.angleVariance;
    e["duration"] = p.duration;
    e["blendFuncSource"] = p.blendFuncSource;
    e["blendFuncDestination"] = p.blendFuncDestination;
    // The names follow the index order of the colour arrays, so index 0 of startColor becomes
    // startColorRed. The loop yields sixteen keys.
    static const char* kChannels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int c = 0; c < 4; ++c) {
        e[std::string("startColor") + kChannels[c]] = p.startColor[c];
        e[std::string("startColorVariance") + kChannels[c]] = p.startColorVariance[c];
        e[std::string("finishColor") + kChannels[c]] = p.finishColor[c];
        e[std::string("finishColorVariance") + kChannels[c]] = p.finishColorVariance[c];
    }
    e["startParticleSize"] = p.startParticleSize;
    e["startParticleSizeVariance"] = p.startParticleSizeVariance;
    e["finishParticleSize"] = p.finishParticleSize;
    e["finishParticleSizeVariance"] = p.finishParticleSizeVariance;
    e["sourcePositionx"] = p.sourcePositionx;
    e["sourcePositiony"] = p.sourcePositiony;
    e["sourcePositionVariancex"] = p.sourcePositionVariancex;
    e["sourcePositionVariancey"] = p.sourcePositionVariancey;
    e["rotationStart"] = p.rotationStart;
    e["rotationStartVariance"] = p.rotationStartVariance;
    e["rotationEnd"] = p.rotationEnd;
    e["rotationEndVariance"] = p.rotationEndVariance;
    e["emitterType"] = p.emitterType;
    // Any value other than 1 takes the gravity branch: an emitterType of 2 is written as 2,
    // together with the gravity keys.
    if (p.emitterType == 1) {
        e["maxRadius"] = p.maxRadius;
        e["maxRadiusVariance"] = p.maxRadiusVariance;
        e["minRadius"] = p.minRadius;
        e["minRadiusVariance"] = p.minRadiusVariance;
        e["rotatePerSecond"] = p.rotatePerSecond;
        e["rotatePerSecondVariance"] = p.rotatePerSecondVariance;
    } else {
        e["gravityx"] = p.gravityx;
        e["gravityy"] = p.gravityy;
        e["speed"] = p.speed;
        e["speedVariance"] = p.speedVariance;
        e["radialAcceleration"] = p.radialAcceleration;
        e["radialAccelVariance"] = p.radialAccelVariance;
        e["tangentialAcceleration"] = p.tangentialAcceleration;
        e["tangentialAccelVariance"] = p.tangentialAccelVariance;
        e["rotationIsDir"] = p.rotationIsDir;
    }
    e["particleLifespan"] = p.particleLifespan;
    e["particleLifespanVariance"] = p.particleLifespanVariance;
    e["textureFileName"] = p.textureFileName;

    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // Keys go out unescaped because they are the fixed names set above. The last branch can take
    // the string without a test, as the other three alternatives are ruled out by then.
    for (const auto& [key, value] : e) {
        out += "\t<key>" + key + "</key>\n\t";
        if (const int* i = std::get_if<int>(&value)) out += "<integer>" + std::to_string(*i) + "</integer>\n";
        else if (const float* f = std::get_if<float>(&value)) out += "<real>" + realText(*f) + "</real>\n";
        else if (const bool* b = std::get_if<bool>(&value)) out += *b ? "<true/>\n" : "<false/>\n";
        else out += "<string>" + escaped(std::get<std::string>(value)) + "</string>\n";
    }
    out += "</dict>\n</plist>\n";
    return out;
}

std::vector<std::pair<std::string, std::vector<std::string>>> particleFuzzSeeds() {
    ParticleSpec glow;
    glow.textureFileName = "dot.png";
    // Copied from glow, so the two seeds share their common keys and differ in the emitter mode;
    // between them they cover both branches of the writer.
    ParticleSpec ring = glow;
    ring.emitterType = 1;
    ring.maxRadius = 30;
    ring.minRadius = 5;
    ring.rotatePerSecond = 90;
    return {{"particle_plist", {writeParticlePlist(glow), writeParticlePlist(ring)}}};
}

}  // namespace tw::datafmt

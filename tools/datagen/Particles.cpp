// Particle systems from particles.json, written as property lists under the
// resource root.
#include <map>

#include "tools/datafmt/ParticleFormats.h"
#include "tools/datagen/Context.h"

namespace tw::datagen {

namespace {

constexpr const char* kParticlesFile = "particles.json";

// Whole numbers pass too: 3 in the source becomes 3.0f.
bool getFloat(const Json& value, float& out, const std::string& where, std::string& error) {
    if (!value.is_number()) return refuse(error, where + ": expected a number, found " + value.dump());
    out = value.get<float>();
    return true;
}

// Colours are [red, green, blue, alpha], each 0..1.
bool getColour(const Json& value, float (&out)[4], const std::string& where, std::string& error) {
    if (!value.is_array() || value.size() != 4) return refuse(error, where + ": a colour is [r, g, b, a] of 0..1");
    for (size_t k = 0; k < 4; ++k) {
        if (!getFloat(value[k], out[k], where, error)) return false;
        // Checked after the conversion, channel by channel: [1, 0.5, 0, 1] passes, while
        // byte-style [255, 0, 0, 255] is refused at its first value.
        if (out[k] < 0 || out[k] > 1) return refuse(error, where + ": a colour is [r, g, b, a] of 0..1");
    }
    return true;
}

// Walks the keys present in p and stores each value through a pointer into s. A key that is absent
// leaves the spec's own default, and an unknown key is an error, so a misspelt name can't pass
// unnoticed.
bool readSystem(const Json& p, datafmt::ParticleSpec& s, const std::string& where, std::string& error) {
    // Source key to the field it fills. A new plain number needs just a row here or in ints; the
    // pointers refer to s and are used only during this call.
    const std::map<std::string, float*> floats = {
        {"angle", &s.angle},
        {"angleVariance", &s.angleVariance},
        {"duration", &s.duration},
        {"startSize", &s.startParticleSize},
        {"startSizeVariance", &s.startParticleSizeVariance},
        {"finishSize", &s.finishParticleSize},
        {"finishSizeVariance", &s.finishParticleSizeVariance},
        {"sourceVarianceX", &s.sourcePositionVariancex},
        {"sourceVarianceY", &s.sourcePositionVariancey},
        {"gravityX", &s.gravityx},
        {"gravityY", &s.gravityy},
        {"speed", &s.speed},
        {"speedVariance", &s.speedVariance},
        {"life", &s.particleLifespan},
        {"lifeVariance", &s.particleLifespanVariance},
    };
    const std::map<std::string, int*> ints = {{"maxParticles", &s.maxParticles},
                                              {"blendSource", &s.blendFuncSource},
                                              {"blendDestination", &s.blendFuncDestination}};
    for (const auto& [key, value] : p.items()) {
        const std::string at = where + " " + key;
        // buildParticles has already read "file" as the output's name; it is passed over here so
        // that it isn't refused as unknown.
        if (key == "file") continue;
        if (key == "texture") {
            if (!getString(value, s.textureFileName, at, error)) return false;
        } else if (key == "startColor") {
            if (!getColour(value, s.startColor, at, error)) return false;
        } else if (key == "finishColor") {
            if (!getColour(value, s.finishColor, at, error)) return false;
        } else if (auto f = floats.find(key); f != floats.end()) {
            if (!getFloat(value, *f->second, at, error)) return false;
        } else if (auto i = ints.find(key); i != ints.end()) {
            if (!getInt(value, *i->second, at, error)) return false;
        } else {
            return refuse(error, at + ": not a particle system key");
        }
    }
    // Tested after the loop because the two values may come from p in either order or from the
    // defaults. A count of 0 or a life of 0 is refused.
    if (s.maxParticles < 1 || s.particleLifespan <= 0)
        return refuse(error, where + ": a system needs particles and a life above 0");
    return true;
}

}  // namespace

// Each system becomes one loose file under its "file" name. Without a "particles" list the loop
// has nothing to do and the step succeeds.
bool buildParticles(Context& c, std::string& error) {
    SourceFile file;
    if (!c.read(kParticlesFile, file, error)) return false;
    if (!onlyKeys(file.doc, {"particles"}, kParticlesFile, error)) return false;
    for (const Json& p : file.doc.value("particles", Json::array())) {
        std::string name;
        if (!getString(p.value("file", Json()), name, file.at("particle file"), error)) return false;
        // A fresh spec for each system, so values from one never carry over into the next.
        datafmt::ParticleSpec spec;
        if (!readSystem(p, spec, file.at(name), error)) return false;
        // false keeps the property list out of the resource database. add also refuses a second
        // system with the same file name.
        if (!c.add(name, datafmt::writeParticlePlist(spec), false, error)) return false;
    }
    return true;
}

}  // namespace tw::datagen

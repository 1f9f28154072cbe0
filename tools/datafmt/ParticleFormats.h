#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tw::datafmt {

// ---- particle property lists ----

// One particle system as the engine's particle reader takes it. Colours are
// 0..1 per channel (red, green, blue, alpha).
struct ParticleSpec {
    int maxParticles = 20;
    float angle = 90, angleVariance = 0;
    float duration = -1;  // -1: runs for ever
    int blendFuncSource = 770, blendFuncDestination = 1;  // additive glow
    float startColor[4] = {1, 1, 1, 1};
    float startColorVariance[4] = {0, 0, 0, 0};
    float finishColor[4] = {1, 1, 1, 0};
    float finishColorVariance[4] = {0, 0, 0, 0};
    float startParticleSize = 16, startParticleSizeVariance = 0;
    float finishParticleSize = 4, finishParticleSizeVariance = 0;
    float sourcePositionx = 0, sourcePositiony = 0;
    float sourcePositionVariancex = 0, sourcePositionVariancey = 0;
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    int emitterType = 0;  // 0 gravity, 1 radius
    // Gravity mode.
    float gravityx = 0, gravityy = 0;
    float speed = 20, speedVariance = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    bool rotationIsDir = false;
    // Radius mode.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    float particleLifespan = 1, particleLifespanVariance = 0;
    // Relative to the list's folder; empty: no texture.
    std::string textureFileName;
};

// An XML property list with every key of the `ParticleSpec`, keys in byte order, one
// tab deep; floats as the shortest text that reads back to the same float.
// Only the keys of its emitter mode are written.
std::string writeParticlePlist(const ParticleSpec& spec);

// Seed inputs for the particle reader's fuzz target.
std::vector<std::pair<std::string, std::vector<std::string>>> particleFuzzSeeds();

}  // namespace tw::datafmt

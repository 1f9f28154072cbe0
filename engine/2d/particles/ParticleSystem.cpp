/*
 * Simulates a particle emitter on the CPU: it loads or takes its settings, creates particles at a
 * steady rate, and moves, recolours and resizes them each frame until their time runs out. Loading
 * goes from file to dictionary to initWithTotalParticles(), which allocates a fixed array, and
 * then to the texture. update() emits through addParticle() and initParticle(), ages the live
 * records, and passes each position to updateQuadWithParticle() and the finished frame to
 * postStep(), both empty here. Live records fill the front of the array without gaps, and
 * emission, ageing and removal all depend on that.
 */
#include "engine/2d/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Base64.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/StringUtils.h"
#include "engine/base/ZipUtils.h"
#include "engine/math/Mat4.h"
#include "engine/math/MathBase.h"
#include "engine/math/Vec3.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// A new uniform number in [-1, 1) from the one random engine.
inline float randomMinus1To1() { return static_cast<float>(2.0 * RandomHelper::random01() - 1.0); }

// Returns a reference into the dictionary, or to the shared null value when the key is absent, so
// the result must not outlive the dictionary.
const Value& lookup(const ValueMap& dict, const char* key) {
    auto it = dict.find(key);
    return it == dict.end() ? Value::Null : it->second;
}

float readFloat(const ValueMap& dict, const char* key) { return lookup(dict, key).asFloat(); }
int readInt(const ValueMap& dict, const char* key) { return lookup(dict, key).asInt(); }

// Float-to-integer conversion that stays defined for any float.
int truncateFloat(float v) {
    // Only NaN differs from itself, so this catches it before the range tests, which it would pass
    // through.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31, since floats there are 128 apart. From it
    // upwards the result is pinned to the largest int; a value such as 770.9 falls through and
    // gives 770.
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    // The records come from calloc, so they go back through free and no destructor runs for them.
    // Particle must therefore hold nothing that needs destroying.
    std::free(particles_);
    particles_ = nullptr;
    if (texture_) texture_->release();
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createWith<ParticleSystem>([&](ParticleSystem* system) { return system->initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    return createWith<ParticleSystem>([&](ParticleSystem* system) {
        return system->initWithTotalParticles(numberOfParticles);
    });
}

// Limits the top end only. A negative count passes through unchanged and is refused later by
// allocParticles().
int ParticleSystem::clampCapacity(int n, const char* what) {
    if (n > MAX_PARTICLES) {
        engine::log("particle system: %s %d exceeds the limit of %d particles; using %d", what, n,
            MAX_PARTICLES, MAX_PARTICLES);
        return MAX_PARTICLES;
    }
    return n;
}

bool ParticleSystem::allocParticles(int n) {
    // The old array goes first, so after a failure the system has no records and a capacity of 0,
    // never a stale pointer.
    std::free(particles_);
    particles_ = nullptr;
    allocatedParticles_ = 0;
    if (n < 0) return false;
    // Zero is a valid capacity: it succeeds with a null array, which addParticle() never touches
    // because its limit checks fail first.
    if (n == 0) return true;
    particles_ = static_cast<Particle*>(std::calloc(static_cast<size_t>(n), sizeof(Particle)));
    if (!particles_) {
        engine::log("particle system: not enough memory for %d particles", n);
        return false;
    }
    allocatedParticles_ = n;
    return true;
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    numberOfParticles = clampCapacity(numberOfParticles, "capacity");
    // The counts are cleared before the allocation, which frees the old records, so neither can
    // refer to a freed array.
    particleCount_ = 0;
    particleIdx_ = 0;
    if (!allocParticles(numberOfParticles)) {
        totalParticles_ = 0;
        return false;
    }
    totalParticles_ = numberOfParticles;
    isActive_ = true;
    // These are defaults for a system built in code; initWithDictionary() calls this first and
    // then overwrites the blend function and mode with its own values.
    blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    positionType_ = PositionType::FREE;
    emitterMode_ = Mode::GRAVITY;
    isAutoRemoveOnFinish_ = false;
    transformSystemDirty_ = false;
    return true;
}

// Loads the property list from its resolved path, but takes the texture folder from the path as
// the caller gave it: "fx/fire.plist" gives "fx/", and "fire.plist" gives an empty folder.
bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    plistFile_ = files->fullPathForFilename(plistFile);
    ValueMap dict = files->getValueMapFromFile(plistFile_);
    // Read as an empty list: a system that shows nothing, not a caller
    // left holding null.
    if (dict.empty()) engine::log("particle system: cannot read %s; it shows nothing", plistFile.c_str());
    const size_t slash = plistFile.rfind('/');
    const std::string dirname = slash == std::string::npos ? "" : plistFile.substr(0, slash + 1);
    return initWithDictionary(dict, dirname);
}

// Fills the settings from the dictionary and finds a texture, first by file name and then from
// embedded data. Settings are written as they are read, so a false return leaves the object partly
// configured.
bool ParticleSystem::initWithDictionary(ValueMap& dict, const std::string& dirname) {
    int maxParticles = readInt(dict, "maxParticles");
    // Clamping here makes the log name the dictionary key; the second clamp in
    // initWithTotalParticles() then has nothing to report.
    if (maxParticles > MAX_PARTICLES) maxParticles = clampCapacity(maxParticles, "\"maxParticles\"");
    if (!initWithTotalParticles(maxParticles)) return false;

    configName_ = lookup(dict, "configName").asString();
    // A non-empty configName marks files whose number formats differ: the source blend factor is
    // read as a float and truncated, and some radius settings are read as integers.
    const bool fromConfig = !configName_.empty();

    angle_ = readFloat(dict, "angle");
    angleVar_ = readFloat(dict, "angleVariance");
    duration_ = readFloat(dict, "duration");
    blendFunc_.src = static_cast<uint32_t>(fromConfig ? truncateFloat(readFloat(dict, "blendFuncSource"))
                                                      : readInt(dict, "blendFuncSource"));
    // Both blend factors must be in place before setTexture() below, because that call may adjust
    // them to suit the texture's alpha.
    blendFunc_.dst = static_cast<uint32_t>(readInt(dict, "blendFuncDestination"));

    startColor_ = {readFloat(dict, "startColorRed"), readFloat(dict, "startColorGreen"),
                   readFloat(dict, "startColorBlue"), readFloat(dict, "startColorAlpha")};
    startColorVar_ = {readFloat(dict, "startColorVarianceRed"), readFloat(dict, "startColorVarianceGreen"),
                      readFloat(dict, "startColorVarianceBlue"), readFloat(dict, "startColorVarianceAlpha")};
    endColor_ = {readFloat(dict, "finishColorRed"), readFloat(dict, "finishColorGreen"),
                 readFloat(dict, "finishColorBlue"), readFloat(dict, "finishColorAlpha")};
    endColorVar_ = {readFloat(dict, "finishColorVarianceRed"), readFloat(dict, "finishColorVarianceGreen"),
                    readFloat(dict, "finishColorVarianceBlue"), readFloat(dict, "finishColorVarianceAlpha")};

    startSize_ = readFloat(dict, "startParticleSize");
    startSizeVar_ = readFloat(dict, "startParticleSizeVariance");
    endSize_ = readFloat(dict, "finishParticleSize");
    endSizeVar_ = readFloat(dict, "finishParticleSizeVariance");

    setPosition(readFloat(dict, "sourcePositionx"), readFloat(dict, "sourcePositiony"));
    posVar_ = {readFloat(dict, "sourcePositionVariancex"), readFloat(dict, "sourcePositionVariancey")};

    startSpin_ = readFloat(dict, "rotationStart");
    startSpinVar_ = readFloat(dict, "rotationStartVariance");
    endSpin_ = readFloat(dict, "rotationEnd");
    endSpinVar_ = readFloat(dict, "rotationEndVariance");

    // The type decides which group of keys is read; the other group's fields keep their earlier
    // values.
    const int emitterType = readInt(dict, "emitterType");
    if (emitterType == static_cast<int>(Mode::GRAVITY)) {
        emitterMode_ = Mode::GRAVITY;
        gravity_ = {readFloat(dict, "gravityx"), readFloat(dict, "gravityy")};
        speed_ = readFloat(dict, "speed");
        speedVar_ = readFloat(dict, "speedVariance");
        radialAccel_ = readFloat(dict, "radialAcceleration");
        radialAccelVar_ = readFloat(dict, "radialAccelVariance");
        tangentialAccel_ = readFloat(dict, "tangentialAcceleration");
        tangentialAccelVar_ = readFloat(dict, "tangentialAccelVariance");
        rotationIsDir_ = lookup(dict, "rotationIsDir").asBool();
    } else if (emitterType == static_cast<int>(Mode::RADIUS)) {
        emitterMode_ = Mode::RADIUS;
        // The editor's own files keep these as whole numbers.
        auto whole = [&](const char* key) {
            return fromConfig ? static_cast<float>(readInt(dict, key)) : readFloat(dict, key);
        };
        // The file's maximum radius is where particles start and its minimum is where they end, so
        // by default they move inwards.
        startRadius_ = whole("maxRadius");
        startRadiusVar_ = readFloat(dict, "maxRadiusVariance");
        endRadius_ = whole("minRadius");
        endRadiusVar_ = readFloat(dict, "minRadiusVariance");
        rotatePerSecond_ = whole("rotatePerSecond");
        rotatePerSecondVar_ = readFloat(dict, "rotatePerSecondVariance");
    } else {
        engine::log("particle system: invalid emitterType %d", emitterType);
        return false;
    }

    life_ = readFloat(dict, "particleLifespan");
    lifeVar_ = readFloat(dict, "particleLifespanVariance");
    // At this rate the array refills as fast as particles of average life expire: 150 particles
    // living 3 seconds give 50 per second.
    emissionRate_ = static_cast<float>(totalParticles_) / life_;

    // No batch node exists here, so the texture keys are always read.
    opacityModifyRGB_ = false;
    std::string textureName = lookup(dict, "textureFileName").asString();
    // The name comes from the file: it may name files under the resource
    // root only, whatever folder it is joined to below.
    if (!textureName.empty() && !FileUtils::isResourceRelativePath(textureName)) {
        engine::log("particle system: %s names the texture \"%s\" outside the resource root, refused",
                    plistFile_.c_str(), textureName.c_str());
        return false;
    }
    const size_t slash = textureName.rfind('/');
    if (slash == std::string::npos) {
        // A bare name is looked for beside the property list: "a.png" with folder "fx/" becomes
        // "fx/a.png".
        if (!dirname.empty() && !textureName.empty()) textureName = dirname + textureName;
    } else if (!dirname.empty() && dirname != textureName.substr(0, slash + 1)) {
        // A name with a different folder keeps only its last part: "img/a.png" with "fx/" also
        // becomes "fx/a.png". If the folder already matches, the name is left as it is.
        textureName = dirname + textureName.substr(slash + 1);
    }

    Texture2D* texture = nullptr;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!textureName.empty() && cache) {
        FileUtils* files = FileUtils::getInstance();
        const bool notify = files->isNotifyOnMissingFile();
        // A missing file is not an error yet, as embedded data may replace it, so the notice is
        // silenced for this one call and the previous setting restored.
        files->setNotifyOnMissingFile(false);
        texture = cache->addImage(textureName);
        files->setNotifyOnMissingFile(notify);
    }
    if (texture) {
        setTexture(texture);
    } else {
        // The embedded texture is base64 text around compressed image data, and it is used only
        // when no texture came from the file name. With neither a file nor embedded data, loading
        // still succeeds without a texture.
        const std::string embedded = lookup(dict, "textureImageData").asString();
        if (!embedded.empty()) {
            unsigned char* decoded = nullptr;
            const int decodedLength =
                base64Decode(reinterpret_cast<const unsigned char*>(embedded.data()),
                             static_cast<unsigned int>(embedded.size()), &decoded);
            if (!decoded || decodedLength <= 0) {
                std::free(decoded);
                engine::log("particle system: embedded texture of %s is not base64", plistFile_.c_str());
                return false;
            }
            unsigned char* inflated = nullptr;
            const ssize_t inflatedLength = ZipUtils::inflateMemory(decoded, decodedLength, &inflated);
            // Each stage owns its buffer only until the next has consumed it, and the failure
            // paths free it too.
            std::free(decoded);
            if (!inflated || inflatedLength <= 0) {
                std::free(inflated);
                engine::log("particle system: embedded texture of %s does not inflate", plistFile_.c_str());
                return false;
            }
            RefPtr<Image> image =
                makeRef<Image>([&](Image* i) { return i->initWithImageData(inflated, inflatedLength); });
            std::free(inflated);
            // The image is cached under the resolved texture name.
            if (image && cache) texture = cache->addImage(image, textureName);
            if (!texture) {
                engine::log("particle system: embedded texture of %s cannot be used", plistFile_.c_str());
                return false;
            }
            setTexture(texture);
        }
        const Value& flipped = lookup(dict, "yCoordFlipped");
        // The null test tells an absent key, which means 1, from a stored 0. A texture loaded by
        // name skips this branch and leaves the field alone.
        yCoordFlipped_ = flipped.isNull() ? 1 : flipped.asInt();
    }
    return true;
}

// Initialises the first record past the live ones and only then counts it. Both limits are tested,
// since totalParticles_ may be below the allocation.
bool ParticleSystem::addParticle() {
    if (particleCount_ >= totalParticles_ || particleCount_ >= allocatedParticles_) return false;
    initParticle(&particles_[particleCount_]);
    ++particleCount_;
    return true;
}

// Draws each varied property as base plus variance times a number in [-1, 1), then turns start and
// end values into change per second by dividing by the lifetime. The lifetime must therefore be
// drawn first.
void ParticleSystem::initParticle(Particle* p) {
    p->timeToLive = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());

    p->pos.x = sourcePosition_.x + posVar_.x * randomMinus1To1();
    p->pos.y = sourcePosition_.y + posVar_.y * randomMinus1To1();

    // Keeps each channel within 0 to 1: base 0.9, variance 0.3 and a draw of 0.5 make 1.05, which
    // becomes 1.
    auto channel = [](float base, float var) { return std::clamp(base + var * randomMinus1To1(), 0.0f, 1.0f); };
    Color4F start;
    start.r = channel(startColor_.r, startColorVar_.r);
    start.g = channel(startColor_.g, startColorVar_.g);
    start.b = channel(startColor_.b, startColorVar_.b);
    start.a = channel(startColor_.a, startColorVar_.a);
    Color4F end;
    end.r = channel(endColor_.r, endColorVar_.r);
    end.g = channel(endColor_.g, endColorVar_.g);
    end.b = channel(endColor_.b, endColorVar_.b);
    end.a = channel(endColor_.a, endColorVar_.a);
    p->color = start;
    const float ttl = p->timeToLive;
    // A particle going from alpha 1 to 0 over 2 seconds gets -0.5 per second.
    p->deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                     (end.a - start.a) / ttl};

    p->size = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
    // The marker value is compared exactly, and means the size stays constant whatever the start
    // draw gave.
    if (endSize_ == START_SIZE_EQUAL_TO_END_SIZE) {
        p->deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
        p->deltaSize = (endSize - p->size) / ttl;
    }

    p->rotation = startSpin_ + startSpinVar_ * randomMinus1To1();
    const float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    p->deltaRotation = (endSpin - p->rotation) / ttl;

    // Records where the emitter was at birth, in world space for FREE and in the parent's space
    // for RELATIVE. update() must use the same space for each. GROUPED needs no birth position and
    // leaves the field unset.
    if (positionType_ == PositionType::FREE)
        p->startPos = convertToWorldSpace(Vec2::ZERO);
    else if (positionType_ == PositionType::RELATIVE)
        p->startPos = getPosition();

    const float a = degreesToRadians(angle_ + angleVar_ * randomMinus1To1());

    if (emitterMode_ == Mode::GRAVITY) {
        const float s = speed_ + speedVar_ * randomMinus1To1();
        // An angle of 90 degrees and a speed of 100 give a velocity of about (0, 100).
        p->dir = Vec2(std::cos(a), std::sin(a)) * s;
        p->radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
        p->tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
        // Replaces the start spin with the negated heading, so a particle moving straight up gets
        // -90.
        if (rotationIsDir_) p->rotation = -radiansToDegrees(std::atan2(p->dir.y, p->dir.x));
    } else {
        p->radius = startRadius_ + startRadiusVar_ * randomMinus1To1();
        if (endRadius_ == START_RADIUS_EQUAL_TO_END_RADIUS) {
            p->deltaRadius = 0.0f;
        } else {
            p->deltaRadius = (endRadius_ + endRadiusVar_ * randomMinus1To1() - p->radius) / ttl;
        }
        p->angle = a;
        // Despite its name, the field holds radians per second from here on, matching the angle it
        // is added to.
        p->degreesPerSecond = degreesToRadians(rotatePerSecond_ + rotatePerSecondVar_ * randomMinus1To1());
    }
}

// Ends emission only; live particles go on ageing in update() until they expire.
void ParticleSystem::stopSystem() {
    isActive_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0.0f;
}

void ParticleSystem::resetSystem() {
    isActive_ = true;
    elapsed_ = 0.0f;
    // Expires the live particles rather than dropping the count, so the next update() removes them
    // by its usual path.
    for (int i = 0; i < particleCount_; ++i) particles_[i].timeToLive = 0.0f;
}

// Emits, then ages every live particle, including those just emitted, by the full step. A stopped
// system skips the first part and still runs the second.
void ParticleSystem::update(float dt) {
    if (isActive_ && emissionRate_ != 0.0f) {
        // This is seconds per particle. At 50 per second it is 0.02, so a step of 0.05 emits two
        // and carries about 0.01 over to the next frame.
        const float rate = 1.0f / emissionRate_;
        // Time is not banked while the system is full, which avoids a burst once room appears.
        if (particleCount_ < totalParticles_) {
            emitCounter_ += dt;
            while (emitCounter_ > rate && particleCount_ < totalParticles_) {
                if (!addParticle()) break;
                emitCounter_ -= rate;
            }
        }
        elapsed_ += dt;
        // With a duration of 0, emission ends after the first step of positive length.
        if (duration_ != DURATION_INFINITY && duration_ < elapsed_) stopSystem();
    }

    particleIdx_ = 0;
    Vec2 currentPosition;
    Mat4 worldToNode;
    if (positionType_ == PositionType::FREE) {
        currentPosition = convertToWorldSpace(Vec2::ZERO);
        // The emitter's own transform is the same for every particle, so it is fetched once before
        // the loop.
        worldToNode = getWorldToNodeTransform();
    } else if (positionType_ == PositionType::RELATIVE) {
        currentPosition = getPosition();
    }

    const float flip = static_cast<float>(yCoordFlipped_);
    while (particleIdx_ < particleCount_) {
        Particle* p = &particles_[particleIdx_];
        p->timeToLive -= dt;
        if (p->timeToLive > 0.0f) {
            if (emitterMode_ == Mode::GRAVITY) {
                Vec2 radial;
                // A particle exactly at the origin has no outward direction; radial stays zero
                // instead of normalising a zero vector.
                if (p->pos.x != 0.0f || p->pos.y != 0.0f) radial = p->pos.getNormalized();
                // A quarter turn anticlockwise from the outward direction: (1, 0) gives (0, 1).
                Vec2 tangential(-radial.y, radial.x);
                tangential *= p->tangentialAccel;
                radial *= p->radialAccel;
                p->dir += (radial + tangential + gravity_) * dt;
                // Velocity is updated before position, so this step already includes the new
                // acceleration.
                p->pos.x += p->dir.x * dt * flip;
                p->pos.y += p->dir.y * dt * flip;
            } else {
                p->angle += p->degreesPerSecond * dt;
                p->radius += p->deltaRadius * dt;
                // Position is rebuilt from angle and radius each time, so the position drawn at
                // birth has no effect in this mode. Angle 0 with radius 50 puts x at -50.
                p->pos.x = -std::cos(p->angle) * p->radius;
                p->pos.y = -std::sin(p->angle) * p->radius * flip;
            }
            p->color.r += p->deltaColor.r * dt;
            p->color.g += p->deltaColor.g * dt;
            p->color.b += p->deltaColor.b * dt;
            p->color.a += p->deltaColor.a * dt;
            p->size = std::max(0.0f, p->size + p->deltaSize * dt);
            p->rotation += p->deltaRotation * dt;

            Vec2 newPos = p->pos;
            if (positionType_ == PositionType::FREE) {
                Vec3 now(currentPosition.x, currentPosition.y, 0.0f);
                Vec3 born(p->startPos.x, p->startPos.y, 0.0f);
                worldToNode.transformPoint(&now);
                worldToNode.transformPoint(&born);
                // Subtracts the emitter's movement since birth, in node space, so the particle
                // stays put in the world. If an unscaled, unrotated emitter went from world x 10
                // to 30, the particle is shifted by -20.
                newPos.x -= now.x - born.x;
                newPos.y -= now.y - born.y;
            } else if (positionType_ == PositionType::RELATIVE) {
                // The same correction without the matrix, since both positions are in the parent's
                // space.
                newPos -= currentPosition - p->startPos;
            }
            updateQuadWithParticle(p, newPos);
            ++particleIdx_;
        } else {
            // The last live particle fills the gap and the two atlas indices change places, so no
            // index is lost or duplicated. With three records holding 0, 1 and 2, the death of the
            // first leaves 2, 1 and, outside the live range, 0. particleIdx_ does not advance, so
            // the moved particle is still processed in this pass.
            const uint32_t savedIndex = p->atlasIndex;
            if (particleIdx_ != particleCount_ - 1) {
                *p = particles_[particleCount_ - 1];
                particles_[particleCount_ - 1].atlasIndex = savedIndex;
            }
            --particleCount_;
            // Reached only when a death empties the system, so one that has not emitted yet is not
            // removed.
            if (particleCount_ == 0 && isAutoRemoveOnFinish_) {
                unscheduleUpdate();
                // The parent may hold the last reference: nothing of this
                // object is touched after the removal.
                if (parent_) parent_->removeChild(this, true);
                return;
            }
        }
    }
    transformSystemDirty_ = false;
    // A hidden system keeps simulating and skips only the final step.
    if (isVisible()) postStep();
}

// Refreshes the quads from the current state without ageing the particles.
void ParticleSystem::updateWithNoTime() { update(0.0f); }

void ParticleSystem::updateQuadWithParticle(Particle*, const Vec2&) {}

void ParticleSystem::postStep() {}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

// Updates stop while the node is out of the scene; its particles stay as they are and continue on
// re-entry.
void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::setScale(float scale) {
    transformSystemDirty_ = true;
    Node::setScale(scale);
}

void ParticleSystem::setScaleX(float scaleX) {
    transformSystemDirty_ = true;
    Node::setScaleX(scaleX);
}

void ParticleSystem::setScaleY(float scaleY) {
    transformSystemDirty_ = true;
    Node::setScaleY(scaleY);
}

void ParticleSystem::setRotation(float rotation) {
    transformSystemDirty_ = true;
    Node::setRotation(rotation);
}

// Lowering the limit below the live count removes nothing: emission pauses until enough particles
// have expired. With 150 allocated, a request for 500 gives 150.
void ParticleSystem::setTotalParticles(int totalParticles) {
    // The base never grows its records; only up to what is allocated.
    totalParticles_ = std::clamp(totalParticles, 0, allocatedParticles_);
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture_ == texture) return;
    // Retained before the old texture is released, so the new one survives even if the old held
    // its last reference. Null is accepted and clears the texture.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    updateBlendFunc();
}

// Matches the blend function to the texture's alpha. Only the premultiplied default is adjusted; a
// function chosen otherwise stays, with opacityModifyRGB_ off.
void ParticleSystem::updateBlendFunc() {
    if (!texture_) return;
    opacityModifyRGB_ = false;
    if (blendFunc_ == BlendFunc::ALPHA_PREMULTIPLIED) {
        if (texture_->hasPremultipliedAlpha())
            opacityModifyRGB_ = true;
        else
            blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc) {
    if (blendFunc_ == blendFunc) return;
    blendFunc_ = blendFunc;
    updateBlendFunc();
}

bool ParticleSystem::isBlendAdditive() const { return blendFunc_ == BlendFunc::ADDITIVE; }

void ParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        blendFunc_ = BlendFunc::ADDITIVE;
    } else if (texture_ && !texture_->hasPremultipliedAlpha()) {
        // A texture with straight alpha needs the matching function. Without a texture the
        // premultiplied one is chosen, and updateBlendFunc() corrects it when a texture arrives.
        blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    } else {
        blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    }
}

std::string ParticleSystem::getDescription() const {
    return StringUtils::format("<ParticleSystem | Tag = %d, Total Particles = %d>", getTag(), totalParticles_);
}

}  // namespace engine

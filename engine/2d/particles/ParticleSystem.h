/*
 * Declares the particle record and an emitter node that owns a fixed array of them. Settings come
 * in pairs, a base value and a variance, and are read when a particle is born; changing one
 * affects later particles, except gravity, position type and the y flip, which are read for live
 * ones in each update. A subclass draws by overriding the two hooks that update() calls, one per
 * live particle and one per frame. One of the init methods must succeed before anything can be
 * emitted, as the array is null until then.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/sprites/TextureProtocol.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/math/Vec2.h"

namespace engine {

class Texture2D;

// One particle record; records are zero-filled when allocated.
struct Particle {
    // Position relative to the emitter, before the correction for its movement that the hook's
    // newPosition includes.
    Vec2 pos;
    // Emitter position at birth; its space depends on the position type.
    Vec2 startPos;
    Color4F color;
    // Change per second, like the other delta fields; each is fixed at birth.
    Color4F deltaColor;
    float size = 0.0f;
    float deltaSize = 0.0f;
    float rotation = 0.0f;
    float deltaRotation = 0.0f;
    // Seconds left; the record is removed by the first update that finds it at zero or below.
    float timeToLive = 0.0f;
    // Travels with the record when the array is compacted, so it need not equal the array
    // position.
    uint32_t atlasIndex = 0;
    // gravity mode
    Vec2 dir;
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;
    // radius mode, angles in radians
    float angle = 0.0f;
    float degreesPerSecond = 0.0f;
    float radius = 0.0f;
    float deltaRadius = 0.0f;
};

// Emits, ages and moves up to totalParticles particles whose properties come
// from a particle-editor property list or from the setters. Drawing belongs to
// the subclasses, through updateQuadWithParticle and postStep.
class ParticleSystem : public Node, public TextureProtocol {
public:
    // The numbers match emitterType in the property list, so they must not be changed.
    enum class Mode : int32_t { GRAVITY = 0, RADIUS = 1 };
    // FREE particles stay where they are in the world when the emitter moves, RELATIVE ones ignore
    // movement of the node within its parent, and GROUPED ones move with the node.
    enum class PositionType : int32_t { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    // The three markers below are compared exactly against settings, so a real value of -1 cannot
    // be expressed.
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;
    // The renderer takes at most this many quads in one command.
    static constexpr int MAX_PARTICLES = 16384;

    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);

    ~ParticleSystem() override;

    // Called for each surviving particle during update(), with its final position in the node's
    // space. It runs while the array is being walked, so an override must not add or remove
    // particles.
    virtual void updateQuadWithParticle(Particle* particle, const Vec2& newPosition);
    // Called after the walk, when the array is compact; skipped if the node is hidden or has just
    // removed itself.
    virtual void postStep();
    virtual void updateWithNoTime();
    virtual bool isAutoRemoveOnFinish() const { return isAutoRemoveOnFinish_; }
    // When set, the node detaches from its parent inside update(), so a caller that uses it
    // afterwards must hold its own reference.
    virtual void setAutoRemoveOnFinish(bool value) { isAutoRemoveOnFinish_ = value; }

    virtual const Vec2& getGravity() const { return gravity_; }
    virtual void setGravity(const Vec2& g) { gravity_ = g; }
    virtual float getSpeed() const { return speed_; }
    virtual void setSpeed(float v) { speed_ = v; }
    virtual float getSpeedVar() const { return speedVar_; }
    virtual void setSpeedVar(float v) { speedVar_ = v; }
    virtual float getTangentialAccel() const { return tangentialAccel_; }
    virtual void setTangentialAccel(float v) { tangentialAccel_ = v; }
    virtual float getTangentialAccelVar() const { return tangentialAccelVar_; }
    virtual void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
    virtual float getRadialAccel() const { return radialAccel_; }
    virtual void setRadialAccel(float v) { radialAccel_ = v; }
    virtual float getRadialAccelVar() const { return radialAccelVar_; }
    virtual void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    virtual bool getRotationIsDir() const { return rotationIsDir_; }
    // Takes effect at birth and only in gravity mode; the spin rate is still applied afterwards.
    virtual void setRotationIsDir(bool v) { rotationIsDir_ = v; }
    virtual float getStartRadius() const { return startRadius_; }
    virtual void setStartRadius(float v) { startRadius_ = v; }
    virtual float getStartRadiusVar() const { return startRadiusVar_; }
    virtual void setStartRadiusVar(float v) { startRadiusVar_ = v; }
    virtual float getEndRadius() const { return endRadius_; }
    virtual void setEndRadius(float v) { endRadius_ = v; }
    virtual float getEndRadiusVar() const { return endRadiusVar_; }
    virtual void setEndRadiusVar(float v) { endRadiusVar_ = v; }
    virtual float getRotatePerSecond() const { return rotatePerSecond_; }
    // Given in degrees; converted to radians for each particle.
    virtual void setRotatePerSecond(float v) { rotatePerSecond_ = v; }
    virtual float getRotatePerSecondVar() const { return rotatePerSecondVar_; }
    virtual void setRotatePerSecondVar(float v) { rotatePerSecondVar_ = v; }

    virtual bool isActive() const { return isActive_; }
    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool additive);
    virtual int getTotalParticles() const { return totalParticles_; }
    // Bounded by the existing allocation; to get more room, initialise again with a larger count.
    // The emission rate is not recomputed.
    virtual void setTotalParticles(int totalParticles);
    Texture2D* getTexture() const override { return texture_; }
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }
    virtual bool initWithTotalParticles(int numberOfParticles);
    virtual void updateBlendFunc();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // The default capacity for a system created without a file or a count.
    bool init() override { return initWithTotalParticles(150); }
    using Node::setScale;
    void setScale(float scale) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setRotation(float rotation) override;
    void setOpacityModifyRGB(bool value) override { opacityModifyRGB_ = value; }
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }
    std::string getDescription() const override;

    bool initWithFile(const std::string& plistFile);
    // dirname must end in a slash or be empty, because it is joined to the texture name as it
    // stands.
    bool initWithDictionary(ValueMap& dictionary, const std::string& dirname);
    // Returns false when there is no room, and then changes nothing.
    bool addParticle();
    void initParticle(Particle* particle);
    // Makes the system active again and starts its duration from zero.
    void resetSystem();
    void stopSystem();
    bool isFull() const { return particleCount_ == totalParticles_; }

    // Plain fields.
    const std::string& getPlistFile() const { return plistFile_; }
    const std::string& getConfigName() const { return configName_; }
    int getParticleCount() const { return particleCount_; }
    // After an update, the number of live particles.
    int getParticleIdx() const { return particleIdx_; }
    // Null when the capacity is 0. Only the first getParticleCount() records are live, and a new
    // initialisation frees the array.
    const Particle* getParticles() const { return particles_; }
    float getElapsed() const { return elapsed_; }
    float getDuration() const { return duration_; }
    void setDuration(float v) { duration_ = v; }
    const Vec2& getSourcePosition() const { return sourcePosition_; }
    // An offset from the node itself; only gravity mode keeps it.
    void setSourcePosition(const Vec2& v) { sourcePosition_ = v; }
    const Vec2& getPosVar() const { return posVar_; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    float getLife() const { return life_; }
    // Does not recompute the emission rate, which is derived from the lifetime only when loading a
    // dictionary.
    void setLife(float v) { life_ = v; }
    float getLifeVar() const { return lifeVar_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    float getAngle() const { return angle_; }
    void setAngle(float v) { angle_ = v; }
    float getAngleVar() const { return angleVar_; }
    void setAngleVar(float v) { angleVar_ = v; }
    Mode getEmitterMode() const { return emitterMode_; }
    // Switch it only with no live particles: each record is filled for the mode in force at its
    // birth.
    void setEmitterMode(Mode mode) { emitterMode_ = mode; }
    float getStartSize() const { return startSize_; }
    void setStartSize(float v) { startSize_ = v; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    float getEndSize() const { return endSize_; }
    void setEndSize(float v) { endSize_ = v; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColorVar() const { return endColorVar_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpin(float v) { startSpin_ = v; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpin(float v) { endSpin_ = v; }
    float getEndSpinVar() const { return endSpinVar_; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }
    float getEmissionRate() const { return emissionRate_; }
    // Particles per second; 0 turns off emission and also stops the elapsed time from advancing.
    void setEmissionRate(float v) { emissionRate_ = v; }
    int getYCoordFlipped() const { return yCoordFlipped_; }
    void setYCoordFlipped(int v) { yCoordFlipped_ = v; }
    PositionType getPositionType() const { return positionType_; }
    // Live particles keep a birth position recorded for the old type, so it is best set before
    // emission starts.
    void setPositionType(PositionType type) { positionType_ = type; }
    // Raised by the scale and rotation setters and cleared near the end of update(), before
    // postStep() runs.
    bool isTransformSystemDirty() const { return transformSystemDirty_; }

protected:
    friend struct Creator;
    ParticleSystem();

    // Frees the old records and allocates n zeroed ones; false when that fails.
    bool allocParticles(int n);
    // Clamps a requested capacity to what one draw command holds.
    static int clampCapacity(int n, const char* what);

    bool isAutoRemoveOnFinish_ = false;
    std::string plistFile_;
    float elapsed_ = 0.0f;
    Vec2 gravity_;
    float speed_ = 0.0f;
    float speedVar_ = 0.0f;
    float tangentialAccel_ = 0.0f;
    float tangentialAccelVar_ = 0.0f;
    float radialAccel_ = 0.0f;
    float radialAccelVar_ = 0.0f;
    bool rotationIsDir_ = false;
    float startRadius_ = 0.0f;
    float startRadiusVar_ = 0.0f;
    float endRadius_ = 0.0f;
    float endRadiusVar_ = 0.0f;
    float rotatePerSecond_ = 0.0f;
    float rotatePerSecondVar_ = 0.0f;
    // Owned by this object and obtained from calloc.
    Particle* particles_ = nullptr;
    std::string configName_;
    // Seconds saved up towards the next emission.
    float emitCounter_ = 0.0f;
    int32_t particleIdx_ = 0;
    int32_t atlasIndex_ = 0;
    bool transformSystemDirty_ = false;
    // Real size of the array and the upper bound for totalParticles_.
    int32_t allocatedParticles_ = 0;
    bool isActive_ = true;
    // Records 0 to particleCount_ - 1 are live; the rest hold old or zeroed data.
    int32_t particleCount_ = 0;
    // Seconds of emission, not of particle life.
    float duration_ = 0.0f;
    Vec2 sourcePosition_;
    Vec2 posVar_;
    float life_ = 0.0f;
    float lifeVar_ = 0.0f;
    float angle_ = 0.0f;
    float angleVar_ = 0.0f;
    Mode emitterMode_ = Mode::GRAVITY;
    float startSize_ = 0.0f;
    float startSizeVar_ = 0.0f;
    float endSize_ = 0.0f;
    float endSizeVar_ = 0.0f;
    Color4F startColor_;
    Color4F startColorVar_;
    Color4F endColor_;
    Color4F endColorVar_;
    float startSpin_ = 0.0f;
    float startSpinVar_ = 0.0f;
    float endSpin_ = 0.0f;
    float endSpinVar_ = 0.0f;
    float emissionRate_ = 0.0f;
    // Current limit on live particles, at most allocatedParticles_.
    int32_t totalParticles_ = 0;
    // Holds one reference, taken in setTexture() and given up when replaced or on destruction.
    Texture2D* texture_ = nullptr;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    bool opacityModifyRGB_ = false;
    // A multiplier applied to movement, so -1 reverses it and 1 leaves it unchanged.
    int32_t yCoordFlipped_ = 1;
    PositionType positionType_ = PositionType::FREE;
};

}  // namespace engine

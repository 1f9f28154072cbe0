/*
 * Declares a particle system that owns a heap array of quads beside the base class's particles and
 * submits the live part of it through its own quad command.
 */
#pragma once

#include <string>

#include "engine/2d/particles/ParticleSystem.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/QuadCommand.h"

namespace engine {

// The drawable particle system: one textured quad per particle slot, all live
// quads drawn by one quad command.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    ~ParticleSystemQuad() override;

    bool initWithTotalParticles(int numberOfParticles) override;
    void setTexture(Texture2D* texture) override;
    // Also accepts part of a texture; the rectangle is in points, as it is for
    // initTexCoordsWithRect.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    void initTexCoordsWithRect(const Rect& rect);
    void updateQuadWithParticle(Particle* particle, const Vec2& newPosition) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setTotalParticles(int totalParticles) override;
    std::string getDescription() const override;

    const V3F_C4B_T2F_Quad* getQuads() const { return quads_; }
    const QuadCommand& getQuadCommand() const { return quadCommand_; }

protected:
    friend struct Creator;
    ParticleSystemQuad() = default;

    bool allocMemory();

    // Owned by this object and null at zero capacity. setTotalParticles may move it, so a pointer
    // from getQuads must not be kept across that call.
    V3F_C4B_T2F_Quad* quads_ = nullptr;
    QuadCommand quadCommand_;
};

}  // namespace engine

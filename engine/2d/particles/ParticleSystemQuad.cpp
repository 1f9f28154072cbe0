/*
 * Turns simulated particles into vertices the renderer can draw. The base class steps the
 * particles and, for the slot held in particleIdx_, calls updateQuadWithParticle, which writes
 * that slot's colours and corner positions; draw later reads particleIdx_ as the number of leading
 * quads to submit. Texture coordinates follow a separate path: they are written for all allocated
 * slots when the texture or rectangle changes, not per particle. Initialisation therefore has to
 * size the quads before coordinates can be stored, and growing the capacity has to write them
 * again.
 */
#include "engine/2d/particles/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/StringUtils.h"
#include "engine/math/MathBase.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

// Colour channel to byte; out-of-range values (a colour overshooting its end
// value in the last frame of a life) saturate instead of wrapping.
inline uint8_t toByte(float v) {
    const float scaled = v * 255.0f;
    // The negated comparison also catches NaN, for which a plain "less than or equal" test would
    // be false and the cast to int undefined.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    // The fraction is dropped, not rounded: 0.5 scales to 127.5 and is stored as 127.
    return static_cast<uint8_t>(static_cast<int>(scaled));
}

}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create() {
    return createWith<ParticleSystemQuad>(&ParticleSystemQuad::init);
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createWith<ParticleSystemQuad>([&](ParticleSystemQuad* system) { return system->initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    return createWith<ParticleSystemQuad>([&](ParticleSystemQuad* system) {
        return system->initWithTotalParticles(numberOfParticles);
    });
}

ParticleSystemQuad::~ParticleSystemQuad() {
    // The array comes from calloc or realloc, so it goes back through free and never through
    // delete.
    std::free(quads_);
    quads_ = nullptr;
}

// Replaces the quad array with a zeroed one sized by totalParticles_, which must be set
// beforehand. Zero capacity counts as success and leaves quads_ null, so the methods that touch
// quads test the pointer first.
bool ParticleSystemQuad::allocMemory() {
    std::free(quads_);
    quads_ = nullptr;
    if (totalParticles_ <= 0) return true;
    quads_ = static_cast<V3F_C4B_T2F_Quad*>(
        std::calloc(static_cast<size_t>(totalParticles_), sizeof(V3F_C4B_T2F_Quad)));
    return quads_ != nullptr;
}

bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles) {
    // The base goes first because allocMemory takes its size from totalParticles_.
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    if (!allocMemory()) {
        engine::log("particle system: not enough memory for %d quads", totalParticles_);
        return false;
    }
    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state) return false;
    setGLProgramState(state);
    return true;
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    const Size size = texture ? texture->getContentSize() : Size();
    setTextureWithRect(texture, Rect(0.0f, 0.0f, size.width, size.height));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    // Textures are compared by GL name, so passing another object with the same name keeps the
    // current one. The coordinates are recomputed either way, since the rectangle may differ.
    if (!texture_ || !texture || texture->getName() != texture_->getName())
        ParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect) {
    if (!quads_) return;
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The rectangle arrives in points and the texture is measured in pixels, hence the scaling.
    // With scale 2, a rectangle at (10, 0) of 20 by 20 points on an 80 by 40 pixel texture gives
    // left 20/80 = 0.25, right 0.25 + 40/80 = 0.75, upper 0 and lower 1.
    const Rect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                    pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (texture_) {
        wide = static_cast<float>(texture_->getPixelsWide());
        high = static_cast<float>(texture_->getPixelsHigh());
    }
    // An empty rectangle without a texture leaves coordinates at 0.
    if (wide == 0.0f || high == 0.0f) return;
    const float left = rect.origin.x / wide;
    const float upper = rect.origin.y / high;
    const float right = left + rect.size.width / wide;
    const float lower = upper + rect.size.height / high;
    // Covers idle slots too: updateQuadWithParticle never writes coordinates, so a slot that comes
    // alive later must already have them.
    for (int i = 0; i < allocatedParticles_; ++i) {
        V3F_C4B_T2F_Quad& q = quads_[i];
        q.tl.texCoords = {left, upper};
        q.bl.texCoords = {left, lower};
        q.tr.texCoords = {right, upper};
        q.br.texCoords = {right, lower};
    }
}

void ParticleSystemQuad::updateQuadWithParticle(Particle* particle, const Vec2& newPosition) {
    // particleIdx_ is the slot being updated here; the check keeps the write inside the allocated
    // array.
    if (!quads_ || particleIdx_ < 0 || particleIdx_ >= allocatedParticles_) return;
    V3F_C4B_T2F_Quad& quad = quads_[particleIdx_];

    const Color4F& c = particle->color;
    // With premultiplied output the channels are scaled by alpha before conversion: red 1.0 at
    // alpha 0.5 is stored as 127, while the other branch stores 255. Alpha itself is the same in
    // both.
    const Color4B color = opacityModifyRGB_
                              ? Color4B(toByte(c.r * c.a), toByte(c.g * c.a), toByte(c.b * c.a), toByte(c.a))
                              : Color4B(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
    quad.bl.colors = color;
    quad.br.colors = color;
    quad.tl.colors = color;
    quad.tr.colors = color;

    const float x = newPosition.x;
    const float y = newPosition.y;
    const float h = particle->size / 2.0f;
    if (particle->rotation != 0.0f) {
        // Positive rotation is clockwise, the opposite of what the sine and cosine formula yields,
        // so the angle is negated. At 90 degrees and size 10, cr is 0 and sr is -1, and the top
        // right corner (5, 5) lands at (5, -5) from the centre.
        const float r = -degreesToRadians(particle->rotation);
        const float cr = std::cos(r);
        const float sr = std::sin(r);
        auto corner = [&](float cx, float cy, Vec3& out) {
            // Just x and y are written; z keeps the zero it got when the array was cleared.
            out.x = x + cx * cr - cy * sr;
            out.y = y + cx * sr + cy * cr;
        };
        corner(-h, -h, quad.bl.vertices);
        corner(h, -h, quad.br.vertices);
        corner(h, h, quad.tr.vertices);
        corner(-h, h, quad.tl.vertices);
    } else {
        // Without rotation the corners are plain offsets of half the size, which saves the sine
        // and cosine.
        quad.bl.vertices.x = x - h;
        quad.bl.vertices.y = y - h;
        quad.br.vertices.x = x + h;
        quad.br.vertices.y = y - h;
        quad.tl.vertices.x = x - h;
        quad.tl.vertices.y = y + h;
        quad.tr.vertices.x = x + h;
        quad.tr.vertices.y = y + h;
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (particleIdx_ < 1 || !quads_ || !renderer) return;
    quadCommand_.init(getGlobalZOrder(), texture_ ? texture_->getName() : 0, getGLProgramState(), blendFunc_,
                      quads_, particleIdx_, transform);
    renderer->addCommand(&quadCommand_);
}

void ParticleSystemQuad::setTotalParticles(int totalParticles) {
    // Growth past allocatedParticles_ reallocates and clears both arrays, while a smaller or equal
    // capacity just moves the limit. With 100 slots allocated, going to 40 and then 80 touches no
    // memory.
    totalParticles = std::max(0, clampCapacity(totalParticles, "capacity"));
    if (totalParticles > allocatedParticles_) {
        const size_t n = static_cast<size_t>(totalParticles);
        // The result goes to a local first, because a failed realloc leaves the old block valid
        // and particles_ must keep pointing at it.
        auto* particles = static_cast<Particle*>(std::realloc(particles_, n * sizeof(Particle)));
        if (!particles) {
            engine::log("particle system: not enough memory for %d particles", totalParticles);
            return;
        }
        // Stored before the quads are tried, since the old block may already be gone. If the quads
        // then fail, allocatedParticles_ keeps the old count, which both arrays can still hold.
        particles_ = particles;
        auto* quads = static_cast<V3F_C4B_T2F_Quad*>(std::realloc(quads_, n * sizeof(V3F_C4B_T2F_Quad)));
        if (!quads) {
            engine::log("particle system: not enough memory for %d quads", totalParticles);
            return;
        }
        quads_ = quads;
        std::memset(static_cast<void*>(particles_), 0, n * sizeof(Particle));
        std::memset(static_cast<void*>(quads_), 0, n * sizeof(V3F_C4B_T2F_Quad));
        allocatedParticles_ = totalParticles;
        totalParticles_ = totalParticles;
        // Clearing the quads wiped their texture coordinates, so they are rebuilt for the whole
        // texture.
        if (texture_) {
            const Size size = texture_->getContentSize();
            initTexCoordsWithRect(Rect(0.0f, 0.0f, size.width, size.height));
        }
    } else {
        totalParticles_ = totalParticles;
    }
    // The rate is matched to the new capacity so that one lifetime's emission fills it: 200
    // particles with a life of 4 give a rate of 50.
    emissionRate_ = static_cast<float>(totalParticles_) / life_;
    resetSystem();
}

std::string ParticleSystemQuad::getDescription() const {
    return StringUtils::format("<ParticleSystemQuad | Tag = %d, Total Particles = %d>", getTag(),
                               totalParticles_);
}

}  // namespace engine

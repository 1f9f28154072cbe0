/*
 * Shows part of a sprite, as a pie or a bar, according to a percentage. A new percentage rebuilds
 * a vertex buffer from points in a unit square, which are mapped onto the sprite's quad for both
 * position and texture. Changing the sprite, type or direction drops that buffer, and nothing is
 * drawn until a percentage change builds the next one. Drawing queues a custom command that later
 * hands the buffer to OpenGL with the sprite's texture and blend function.
 */
#include "engine/2d/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {
constexpr int kCorners = 4;
// Corner bits: forward x = bit 2i+1, y = bit 2i; reverse reads from the top.
constexpr unsigned kCornerBits = 0x4B;
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createWith<ProgressTimer>([&](ProgressTimer* timer) { return timer->initWithSprite(sprite); });
}

ProgressTimer::~ProgressTimer() {
    freeVertices();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite) return false;
    percentage_ = 0.0f;
    freeVertices();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    type_ = Type::RADIAL;
    reverseDirection_ = false;
    midpoint_ = Vec2(0.5f, 0.5f);
    barChangeRate_ = Vec2(1.0f, 1.0f);
    setSprite(sprite);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

void ProgressTimer::freeVertices() {
    std::free(vertexData_);
    vertexData_ = nullptr;
    vertexDataCount_ = 0;
}

// Drops the old buffer first, so a failure leaves a null pointer and a zero count, which the draw
// methods skip. calloc zeroes the colours too, so callers must run updateColor after allocating.
bool ProgressTimer::allocateVertices(int count) {
    freeVertices();
    vertexData_ = static_cast<V2F_C4B_T2F*>(std::calloc(static_cast<size_t>(count), sizeof(V2F_C4B_T2F)));
    if (!vertexData_) {
        log("ProgressTimer: out of memory for %d vertices", count);
        return false;
    }
    vertexDataCount_ = count;
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite_ == sprite || !sprite) return;
    sprite_ = sprite;
    setContentSize(sprite_->getContentSize());
    freeVertices();
}

// The buffer has to go because its layout depends on the type: updateBar reuses whatever buffer it
// finds without checking its size.
void ProgressTimer::setType(Type type) {
    if (type == type_) return;
    freeVertices();
    type_ = type;
}

// A forward bar has 4 vertices and a reversed one 8. Keeping the old buffer would let updateBar
// write past the end of a smaller one.
void ProgressTimer::setReverseProgress(bool reverse) {
    if (reverse == reverseDirection_) return;
    reverseDirection_ = reverse;
    freeVertices();
}

// The comparison uses the value before clamping, so 150 on a full timer still rebuilds, with 100.
// Setting 0 on a new timer returns early and builds no vertices.
void ProgressTimer::setPercentage(float percentage) {
    if (percentage == percentage_) return;
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
    updateProgress();
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressTimer::setAnchorPoint(const Vec2& anchorPoint) { Node::setAnchorPoint(anchorPoint); }

uint8_t ProgressTimer::getOpacity() const { return sprite_ ? sprite_->getOpacity() : Node::getOpacity(); }

const Color3B& ProgressTimer::getColor() const { return sprite_ ? sprite_->getColor() : Node::getColor(); }

// The sprite holds the opacity, and updateColor then copies the resulting quad colour into the
// vertices. Without a sprite the value is dropped.
void ProgressTimer::setOpacity(uint8_t opacity) {
    if (sprite_) sprite_->setOpacity(opacity);
    updateColor();
}

void ProgressTimer::setColor(const Color3B& color) {
    if (sprite_) sprite_->setColor(color);
    updateColor();
}

void ProgressTimer::updateColor() {
    if (!sprite_ || !vertexData_) return;
    const Color4B c = sprite_->getQuad().tl.colors;
    for (int i = 0; i < vertexDataCount_; ++i) vertexData_[i].colors = c;
}

// Blends linearly between the bottom left and top right corners of the quad. With u running from
// 0.2 to 0.6, an alpha x of 0.25 gives 0.2 * 0.75 + 0.6 * 0.25 = 0.3.
Tex2F ProgressTimer::textureCoordFromAlphaPoint(Vec2 alpha) const {
    if (!sprite_) return {};
    const V3F_C4B_T2F_Quad& quad = sprite_->getQuad();
    const Tex2F min = quad.bl.texCoords;
    const Tex2F max = quad.tr.texCoords;
    // A rotated frame lies on its side in the texture.
    if (sprite_->isTextureRectRotated()) std::swap(alpha.x, alpha.y);
    return {min.u * (1.0f - alpha.x) + max.u * alpha.x, min.v * (1.0f - alpha.y) + max.v * alpha.y};
}

Vec2 ProgressTimer::vertexFromAlphaPoint(const Vec2& alpha) const {
    if (!sprite_) return {};
    const V3F_C4B_T2F_Quad& quad = sprite_->getQuad();
    const Vec3& min = quad.bl.vertices;
    const Vec3& max = quad.tr.vertices;
    return {min.x * (1.0f - alpha.x) + max.x * alpha.x, min.y * (1.0f - alpha.y) + max.y * alpha.y};
}

// Forward, indexes 0 to 3 give (1,1), (1,0), (0,0), (0,1), clockwise from the top right. Reversed
// they give (0,1), (0,0), (1,0), (1,1), counterclockwise from the top left.
Vec2 ProgressTimer::boundaryTexCoord(int index) const {
    if (index < 0 || index >= kCorners) return {};
    auto bit = [](int n) { return static_cast<float>((kCornerBits >> n) & 1u); };
    if (reverseDirection_) return {bit(7 - 2 * index), bit(6 - 2 * index)};
    return {bit(2 * index + 1), bit(2 * index)};
}

// Leaves the colour alone and checks no bounds: the buffer must already be allocated and hold the
// index.
void ProgressTimer::setVertex(int index, const Vec2& alpha) {
    vertexData_[index].texCoords = textureCoordFromAlphaPoint(alpha);
    vertexData_[index].vertices = vertexFromAlphaPoint(alpha);
}

void ProgressTimer::updateProgress() {
    if (type_ == Type::RADIAL)
        updateRadial();
    else
        updateBar();
}

// Builds a triangle fan: the midpoint, the top middle, the corners already passed, then the point
// where the ray for the percentage meets the border. At 25 percent forward with a centred
// midpoint, the ray points right and meets edge 1 at (1, 0.5), so index is 1 and the fan has 4
// vertices.
void ProgressTimer::updateRadial() {
    if (!sprite_) return;
    const float alpha = percentage_ / 100.0f;
    constexpr float kTwoPi = 6.2831855f;
    const float angle = kTwoPi * (reverseDirection_ ? alpha : 1.0f - alpha);

    const Vec2 topMid(midpoint_.x, 1.0f);
    const Vec2 percentagePt = topMid.rotateByAngle(midpoint_, angle);

    int index = 0;
    Vec2 hit;
    // Empty and full both point the ray at the top middle, where the two halves of the top edge
    // meet, so the index is set by hand: 0 gives a fan without area, 4 one with every corner.
    if (alpha == 0.0f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.0f) {
        hit = topMid;
        index = 4;
    } else {
        float minT = std::numeric_limits<float>::max();
        for (int i = 0; i <= kCorners; ++i) {
            const int prev = (i + kCorners - 1) % kCorners;
            Vec2 edgeA = boundaryTexCoord(i % kCorners);
            Vec2 edgeB = boundaryTexCoord(prev);
            // The top edge is split at the top middle into two edges.
            if (i == 0) edgeB = edgeA * midpoint_.x + edgeB * (1.0f - midpoint_.x);
            else if (i == 4) edgeA = edgeA * midpoint_.x + edgeB * (1.0f - midpoint_.x);

            float s = 0.0f, t = 0.0f;
            if (Vec2::isLineIntersect(edgeA, edgeB, midpoint_, percentagePt, &s, &t)) {
                // Both halves of the top edge lie on the same line and would give the same t, so s
                // must show which half is really hit.
                if ((i == 0 || i == 4) && !(s >= 0.0f && s <= 1.0f)) continue;
                // A negative t lies behind the ray. The edges count as endless lines here, so the
                // nearest hit from inside the square is the one on its border.
                if (t >= 0.0f && t < minT) {
                    minT = t;
                    index = i;
                }
            }
        }
        hit = midpoint_ + (percentagePt - midpoint_) * minT;
    }

    const int count = index + 3;
    bool fresh = false;
    if (!vertexData_ || vertexDataCount_ != count) {
        if (!allocateVertices(count)) return;
        fresh = true;
    }
    updateColor();
    // While the vertex count stays the same, the ray is still on the same edge and only the last
    // vertex has to move.
    if (fresh) {
        setVertex(0, midpoint_);
        setVertex(1, topMid);
        for (int i = 0; i < index; ++i) setVertex(i + 2, boundaryTexCoord(i));
    }
    setVertex(vertexDataCount_ - 1, hit);
}

void ProgressTimer::updateBar() {
    if (!sprite_) return;
    const float alpha = percentage_ / 100.0f;
    // Half the bar's size on each axis. A change rate of 0 keeps that axis at full size, and a
    // rate of 1 scales it with the percentage.
    const Vec2 offset = Vec2((1.0f - barChangeRate_.x) + alpha * barChangeRate_.x,
                             (1.0f - barChangeRate_.y) + alpha * barChangeRate_.y) *
                        0.5f;
    Vec2 min = midpoint_ - offset;
    Vec2 max = midpoint_ + offset;

    // A bar that sticks out of the unit square is shifted back in at full size. With midpoint x 0,
    // rate x 1 and 25 percent, min.x and max.x are -0.125 and 0.125, and become 0 and 0.25.
    if (min.x < 0.0f) {
        max.x += -min.x;
        min.x = 0.0f;
    }
    if (max.x > 1.0f) {
        min.x -= max.x - 1.0f;
        max.x = 1.0f;
    }
    if (min.y < 0.0f) {
        max.y += -min.y;
        min.y = 0.0f;
    }
    if (max.y > 1.0f) {
        min.y -= max.y - 1.0f;
        max.y = 1.0f;
    }

    if (!reverseDirection_) {
        if (!vertexData_ && !allocateVertices(4)) return;
        setVertex(0, Vec2(min.x, max.y));
        setVertex(1, Vec2(min.x, min.y));
        setVertex(2, Vec2(max.x, max.y));
        setVertex(3, Vec2(max.x, min.y));
    } else {
        // Reversed, the bar is the gap between two strips that reach the left and right sides.
        // Those outer vertices never move, so they are set only once.
        if (!vertexData_) {
            if (!allocateVertices(8)) return;
            setVertex(0, Vec2(0.0f, 1.0f));
            setVertex(1, Vec2(0.0f, 0.0f));
            setVertex(6, Vec2(1.0f, 1.0f));
            setVertex(7, Vec2(1.0f, 0.0f));
        }
        setVertex(2, Vec2(min.x, max.y));
        setVertex(3, Vec2(min.x, min.y));
        setVertex(4, Vec2(max.x, max.y));
        setVertex(5, Vec2(max.x, min.y));
    }
    updateColor();
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer || !vertexData_ || !sprite_) return;
    customCommand_.init(globalZOrder_);
    // Kept in members because the command runs after this call has returned, when the caller's
    // matrix may be gone.
    drawTransform_ = transform;
    drawFlags_ = flags;
    customCommand_.func = [this] { onDraw(drawTransform_, drawFlags_); };
    renderer->addCommand(&customCommand_);
}

void ProgressTimer::onDraw(const Mat4& transform, uint32_t) {
    GLProgram* program = getGLProgram();
    // Tested again because a setter may have freed the vertices since the command was queued.
    if (!program || !vertexData_ || !sprite_) return;
    program->use();
    program->setUniformsForBuiltins(transform);

    const BlendFunc& blend = sprite_->getBlendFunc();
    GL::blendFunc(blend.src, blend.dst);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    Texture2D* texture = sprite_->getTexture();
    GL::bindTexture2D(texture ? texture->getName() : 0);

    constexpr GLsizei stride = sizeof(V2F_C4B_T2F);
    const auto* base = reinterpret_cast<const uint8_t*>(vertexData_);
    // With no buffer bound, OpenGL reads the pointers below as client memory rather than as
    // offsets into a buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V2F_C4B_T2F, vertices));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V2F_C4B_T2F, texCoords));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(V2F_C4B_T2F, colors));

    int draws = 1;
    if (type_ == Type::RADIAL) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, vertexDataCount_);
    } else if (!reverseDirection_) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, vertexDataCount_);
    } else {
        // Two separate draws of 4 vertices each, since a single strip would also fill the gap
        // between them.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, vertexDataCount_ / 2);
        glDrawArrays(GL_TRIANGLE_STRIP, 4, vertexDataCount_ / 2);
        draws = 2;
    }
    if (Renderer* r = Director::getInstance()->getRenderer()) {
        r->addDrawnBatches(static_cast<uint64_t>(draws));
        r->addDrawnVertices(static_cast<uint64_t>(vertexDataCount_));
    }
}

}  // namespace engine

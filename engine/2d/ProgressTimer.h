#pragma once

#include <cstdint>

#include "engine/2d/DrawNode.h"
#include "engine/2d/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"

namespace engine {

class Sprite;

// Shows part of a sprite's image by a percentage: a pie slice sweeping
// clockwise from twelve o'clock around the midpoint (radial) or a
// rectangle growing from the midpoint (bar).
class ProgressTimer : public Node {
public:
    enum class Type : int32_t { RADIAL = 0, BAR = 1 };

    static ProgressTimer* create(Sprite* sprite);

    ~ProgressTimer() override;

    void setAnchorPoint(const Vec2& anchorPoint) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    uint8_t getOpacity() const override;
    const Color3B& getColor() const override;
    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;
    void updateColor() override;

    // ---- non-virtual operations ----

    bool initWithSprite(Sprite* sprite);

    Type getType() const { return type_; }
    void setType(Type type);
    float getPercentage() const { return percentage_; }
    void setPercentage(float percentage);
    Sprite* getSprite() const { return sprite_; }
    void setSprite(Sprite* sprite);
    bool isReverseDirection() const { return reverseDirection_; }
    void setReverseProgress(bool reverse);
    void setReverseDirection(bool reverse) { setReverseProgress(reverse); }
    // Each component clamped to [0, 1]; applies from the next rebuild.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }

    int getVertexCount() const { return vertexDataCount_; }
    const V2F_C4B_T2F* getVertexData() const { return vertexData_; }

protected:
    friend struct Creator;
    ProgressTimer() = default;

    void onDraw(const Mat4& transform, uint32_t flags);
    void updateProgress();
    void updateRadial();
    void updateBar();
    Tex2F textureCoordFromAlphaPoint(Vec2 alpha) const;
    Vec2 vertexFromAlphaPoint(const Vec2& alpha) const;
    Vec2 boundaryTexCoord(int index) const;
    bool allocateVertices(int count);
    void freeVertices();
    void setVertex(int index, const Vec2& alpha);

    Type type_ = Type::RADIAL;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.0f, 1.0f};
    float percentage_ = 0.0f;
    RefPtr<Sprite> sprite_;
    int vertexDataCount_ = 0;
    V2F_C4B_T2F* vertexData_ = nullptr;
    CustomCommand customCommand_;
    // What the queued command draws with: a capture this large would make
    // the command's function allocate on every draw.
    Mat4 drawTransform_;
    uint32_t drawFlags_ = 0;
    bool reverseDirection_ = false;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/2d/Node.h"
#include "engine/base/Types.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

// The 20-byte vertex of untextured 2D geometry: attribute 0 = position
// (2 floats), 1 = colour (4 normalised bytes at 8), 2 = a coordinate the
// shader uses (2 floats at 12).
struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(V2F_C4B_T2F) == 20, "the vertex layout is a GL buffer format");
static_assert(std::is_trivially_copyable_v<V2F_C4B_T2F>, "vertices are copied as bytes");

// A node that collects triangles, points and lines in growable buffers and
// draws each kind that is not empty with one draw call.
class DrawNode : public Node {
public:
    static DrawNode* create();

    ~DrawNode() override;

    bool init() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // ---- non-virtual operations ----

    // A filled polygon with an optional border of half-width borderWidth;
    // without a border its edges get a half-pixel band in the fill colour.
    // Needs at least 2 points; fewer draw nothing.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // A segment of half-width radius with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A filled disc.
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    // Points take the node's point colour and size.
    void drawPoint(const Vec2& point);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);

    void clear();

    const BlendFunc& getBlendFunc() const { return blendFunc_; }
    void setBlendFunc(const BlendFunc& blendFunc) { blendFunc_ = blendFunc; }
    void setPointSize(int size) { pointSize_ = size; }
    int getPointSize() const { return pointSize_; }
    void setPointColor(const Color4F& color) { pointColor_ = color; }

    int getVertexCount() const { return bufferCount_; }
    int getCapacity() const { return bufferCapacity_; }
    const V2F_C4B_T2F* getVertices() const { return buffer_; }
    int getPointCount() const { return bufferCountGLPoint_; }
    int getLineVertexCount() const { return bufferCountGLLine_; }

    // Grow each buffer to hold count more vertices; false (and the buffer
    // unchanged) when memory runs out.
    bool ensureCapacity(int count);
    bool ensureCapacityGLPoint(int count);
    bool ensureCapacityGLLine(int count);

protected:
    friend struct Creator;
    DrawNode() = default;

    void onDraw(const Mat4& transform, uint32_t flags);
    void onDrawGLPoint(const Mat4& transform, uint32_t flags);
    void onDrawGLLine(const Mat4& transform, uint32_t flags);

    unsigned int vao_ = 0, vbo_ = 0;
    unsigned int vaoGLPoint_ = 0, vboGLPoint_ = 0;
    unsigned int vaoGLLine_ = 0, vboGLLine_ = 0;
    int bufferCapacity_ = 0, bufferCount_ = 0;
    V2F_C4B_T2F* buffer_ = nullptr;
    int bufferCapacityGLPoint_ = 0, bufferCountGLPoint_ = 0;
    V2F_C4B_T2F* bufferGLPoint_ = nullptr;
    Color4F pointColor_{1.0f, 1.0f, 1.0f, 1.0f};
    int pointSize_ = 1;
    int bufferCapacityGLLine_ = 0, bufferCountGLLine_ = 0;
    V2F_C4B_T2F* bufferGLLine_ = nullptr;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    CustomCommand customCommand_, customCommandGLPoint_, customCommandGLLine_;
    // What the queued commands draw with (kept here so that their functions
    // capture no more than fits without allocating).
    Mat4 drawTransform_;
    uint32_t drawFlags_ = 0;
    bool dirty_ = false, dirtyGLPoint_ = false, dirtyGLLine_ = false;
    bool useVAO_ = false;
};

}  // namespace engine

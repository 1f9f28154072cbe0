/*
 * Collects shapes as vertices in three growing memory buffers, one each for triangles, points and
 * lines, and draws them with OpenGL. The drawing calls only append vertices and mark their buffer
 * dirty; draw() then queues a command for each buffer that isn't empty, and the renderer later
 * calls back to upload and draw it. Shapes stay from frame to frame until clear() resets the
 * counts, which keeps the memory for reuse. init() has to succeed first, as it creates the GL
 * objects that the callbacks bind.
 */
#include "engine/2d/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLSupport.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {

// All three buffers use the same vertex type, so one stride serves every attribute pointer and
// upload.
constexpr GLsizei kStride = sizeof(V2F_C4B_T2F);

// Turns a vector a quarter turn counterclockwise with y up: (1,0) becomes (0,1).
Vec2 perp(const Vec2& v) { return Vec2(-v.y, v.x); }

// A zero vector comes back as zero where a plain division would give NaN and spoil the vertices
// made from it.
Vec2 normalized(const Vec2& v) {
    const float len = v.length();
    return len > 0.0f ? Vec2(v.x / len, v.y / len) : Vec2(0.0f, 0.0f);
}

// Clamps first, because converting a float outside the byte's range is undefined. The fraction is
// cut, not rounded: 0.5 gives 127.5 and so 127, and 1.0 gives 255.
Color4B toColor4B(const Color4F& c) {
    auto byte = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f); };
    return Color4B(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Grows a buffer to hold count more vertices, at least doubling it. The
// buffer and its capacity stay as they were when the memory is not there.
bool grow(V2F_C4B_T2F*& buffer, int& capacity, int used, int count) {
    if (count < 0) return false;
    // Added in 64 bits so that the sum can't overflow an int.
    if (static_cast<int64_t>(used) + count <= capacity) return true;
    // Adding the larger of the two at least doubles the buffer and also covers a big request, as
    // used is at most capacity. With 512 of capacity, 510 used and 18 more wanted, the result is
    // 1024; with a capacity of 0 and 512 wanted it is 512.
    const int64_t wanted = static_cast<int64_t>(capacity) + std::max(capacity, count);
    // Keeps the size in bytes, not just the vertex count, within an int.
    if (wanted > std::numeric_limits<int>::max() / static_cast<int64_t>(sizeof(V2F_C4B_T2F))) {
        log("DrawNode: buffer of %lld vertices is too large", static_cast<long long>(wanted));
        return false;
    }
    // For a null buffer realloc acts as malloc, so the first allocation takes this path too. On
    // failure it leaves the old block alone, which is why the result is tested before buffer is
    // overwritten.
    void* grown = std::realloc(buffer, static_cast<size_t>(wanted) * sizeof(V2F_C4B_T2F));
    if (!grown) {
        log("DrawNode: out of memory for %lld vertices", static_cast<long long>(wanted));
        return false;
    }
    buffer = static_cast<V2F_C4B_T2F*>(grown);
    capacity = static_cast<int>(wanted);
    return true;
}

// The pointers refer to the buffer bound to GL_ARRAY_BUFFER at the time of the call, so the caller
// has to bind the right one first. Colors are bytes that GL scales from 0..255 to 0..1.
void setPointers(bool withTexCoords) {
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, colors)));
    if (withTexCoords)
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, texCoords)));
}

void countDraw(int vertices) {
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<uint64_t>(vertices));
    }
}

}  // namespace

DrawNode* DrawNode::create() {
    return createWith<DrawNode>(&DrawNode::init);
}

// Frees the memory and the GL objects. Null buffers are fine for free(), and ids of 0 are skipped.
// The GL calls need the context to be current.
DrawNode::~DrawNode() {
    std::free(buffer_);
    std::free(bufferGLPoint_);
    std::free(bufferGLLine_);
    GLuint vbos[3] = {vbo_, vboGLPoint_, vboGLLine_};
    for (GLuint& vbo : vbos) {
        if (vbo) glDeleteBuffers(1, &vbo);
    }
    if (useVAO_) {
        GLuint vaos[3] = {vao_, vaoGLPoint_, vaoGLLine_};
        for (GLuint& vao : vaos) {
            if (vao) glext::deleteVertexArraysOES(1, &vao);
        }
        GL::bindVAO(0);
    }
}

bool DrawNode::init() {
    blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR));

    // Comes before any GL object is made, so a failure here returns with none created.
    if (!ensureCapacity(512) || !ensureCapacityGLPoint(64) || !ensureCapacityGLLine(256)) return false;

    useVAO_ = GLSupport::vertexArrayObjects();
    // Makes the vertex buffer at the full capacity. No shape has been added yet, so the contents
    // don't matter; the dirty flags bring the real data in later. With vertex array objects, the
    // enabled attributes and their pointers are recorded in the array object, which must therefore
    // be bound before them, as must the vertex buffer.
    auto setUp = [this](GLuint& vao, GLuint& vbo, int capacity, const V2F_C4B_T2F* data) {
        if (useVAO_) {
            glext::genVertexArraysOES(1, &vao);
            GL::bindVAO(vao);
        }
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStride) * capacity, data, GL_STREAM_DRAW);
        if (useVAO_) {
            glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
            glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
            glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
            setPointers(true);
        }
    };
    setUp(vao_, vbo_, bufferCapacity_, buffer_);
    setUp(vaoGLLine_, vboGLLine_, bufferCapacityGLLine_, bufferGLLine_);
    setUp(vaoGLPoint_, vboGLPoint_, bufferCapacityGLPoint_, bufferGLPoint_);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (useVAO_) GL::bindVAO(0);

    dirty_ = dirtyGLPoint_ = dirtyGLLine_ = true;
    return true;
}

// The count is the number of vertices to add to those in use, not a total. On false the caller
// must leave without writing.
bool DrawNode::ensureCapacity(int count) { return grow(buffer_, bufferCapacity_, bufferCount_, count); }

bool DrawNode::ensureCapacityGLPoint(int count) {
    return grow(bufferGLPoint_, bufferCapacityGLPoint_, bufferCountGLPoint_, count);
}

bool DrawNode::ensureCapacityGLLine(int count) {
    return grow(bufferGLLine_, bufferCapacityGLLine_, bufferCountGLLine_, count);
}

// Builds a triangle fan for the fill and a band of two triangles along each edge for the border or
// the soft rim. The fan starts at the first vertex, so the outline has to be convex. The offsets
// point outward when the vertices run clockwise with y up.
void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!verts || count < 2) return;
    // The fan takes 3 * (count - 2) vertices and the edges 6 * count, which makes 9 * count - 6.
    // Four corners give 6 + 24 = 30. The loops below must write exactly this many.
    const int vertexCount = 9 * count - 6;
    if (!ensureCapacity(vertexCount)) return;

    struct ExtrudeVerts {
        Vec2 offset;
        Vec2 n;
    };
    std::vector<ExtrudeVerts> extrude(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Adding count before the modulo keeps the index from going negative: for i = 0 of 4 it
        // gives 3, the last vertex.
        const Vec2 prev = verts[(i - 1 + count) % count];
        const Vec2 p = verts[i];
        const Vec2 next = verts[(i + 1) % count];
        const Vec2 n1 = normalized(perp(p - prev));
        const Vec2 n2 = normalized(perp(next - p));
        // Scales the sum of the two edge normals so that moving a corner by the offset moves both
        // its edges by one unit. For the clockwise corner (0,0), (0,10), (10,10) the normals are
        // (-1,0) and (0,1), their dot product is 0, k is 1 and the offset is (-1,1). Sharper
        // corners give a larger k.
        const float k = static_cast<float>(1.0 / (static_cast<double>(n1.dot(n2)) + 1.0));
        extrude[size_t(i)] = {(n1 + n2) * k, n2};
    }

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // Without a border the fill is pulled in by half a unit, to meet the inner side of the
    // half-unit band drawn below. With a border it reaches the real edge, and the border covers
    // that.
    const float inset = outline ? 0.0f : 0.5f;
    const Color4B fill = toColor4B(fillColor);
    V2F_C4B_T2F* out = buffer_ + bufferCount_;
    auto put = [&out](const Vec2& v, const Color4B& c, const Vec2& t) { *out++ = {v, c, Tex2F{t.x, t.y}}; };

    // Four corners give the triangles 0, 1, 2 and 0, 2, 3.
    for (int i = 0; i < count - 2; ++i) {
        put(verts[0] - extrude[0].offset * inset, fill, Vec2(0, 0));
        put(verts[i + 1] - extrude[size_t(i + 1)].offset * inset, fill, Vec2(0, 0));
        put(verts[i + 2] - extrude[size_t(i + 2)].offset * inset, fill, Vec2(0, 0));
    }

    // The distance is applied to both sides of the edge, so a borderWidth of 2 draws a band 4
    // units wide.
    const float w = outline ? borderWidth : 0.5f;
    const Color4B edge = outline ? toColor4B(borderColor) : fill;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        const Vec2 n = extrude[size_t(i)].n;
        const Vec2 inner0 = verts[i] - extrude[size_t(i)].offset * w;
        const Vec2 inner1 = verts[j] - extrude[size_t(j)].offset * w;
        const Vec2 outer0 = verts[i] + extrude[size_t(i)].offset * w;
        const Vec2 outer1 = verts[j] + extrude[size_t(j)].offset * w;
        // With a border the band fades across its whole width; without one
        // only its outer side reaches the cut-off.
        const Vec2 in = outline ? -n : Vec2(0, 0);
        // Two triangles that share the diagonal from inner0 to outer1. Neighboring edges use the
        // same offset at their common corner, so the bands join without a gap.
        put(inner0, edge, in);
        put(inner1, edge, in);
        put(outer1, edge, n);
        put(inner0, edge, in);
        put(outer0, edge, n);
        put(outer1, edge, n);
    }

    bufferCount_ += vertexCount;
    dirty_ = true;
}

// Adds three quads of six vertices: a cap before the start, the body, and a cap after the end.
// From (0,0) to (10,0) with radius 2 they cover x from -2 to 12 and y from -2 to 2. Equal end
// points have no direction, so all the corners fall on one point and nothing shows.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (!ensureCapacity(18)) return;
    const Vec2 d = normalized(to - from);
    const Vec2 n = perp(d);
    const Vec2 along = d * radius;
    const Vec2 across = n * radius;
    const Color4B c = toColor4B(color);

    // Texture coordinates: x along the segment (beyond the ends it runs to
    // ±1 so the caps round off), y across it.
    const Vec2 a0 = from - along - across, a1 = from - along + across;
    const Vec2 b0 = from - across, b1 = from + across;
    const Vec2 c0 = to - across, c1 = to + across;
    const Vec2 d0 = to + along - across, d1 = to + along + across;
    V2F_C4B_T2F* out = buffer_ + bufferCount_;
    auto quad = [&](const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float u0, float u1) {
        // p0/p1 at u0 (bottom/top), p2/p3 at u1.
        *out++ = {p0, c, {u0, -1}};
        *out++ = {p1, c, {u0, 1}};
        *out++ = {p2, c, {u1, -1}};
        *out++ = {p1, c, {u0, 1}};
        *out++ = {p2, c, {u1, -1}};
        *out++ = {p3, c, {u1, 1}};
    };
    quad(a0, a1, b0, b1, -1, 0);
    quad(b0, b1, c0, c1, 0, 0);
    quad(c0, c1, d0, d1, 0, 1);
    bufferCount_ += 18;
    dirty_ = true;
}

// Adds a square of two triangles around the center, with texture coordinates running from -1 to 1
// as in the caps of drawSegment(). A radius of 2 at (5,5) covers (3,3) to (7,7).
void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    if (!ensureCapacity(6)) return;
    const Color4B c = toColor4B(color);
    const V2F_C4B_T2F bl{{pos.x - radius, pos.y - radius}, c, {-1, -1}};
    const V2F_C4B_T2F tl{{pos.x - radius, pos.y + radius}, c, {-1, 1}};
    const V2F_C4B_T2F tr{{pos.x + radius, pos.y + radius}, c, {1, 1}};
    const V2F_C4B_T2F br{{pos.x + radius, pos.y - radius}, c, {1, -1}};
    V2F_C4B_T2F* out = buffer_ + bufferCount_;
    out[0] = bl;
    out[1] = tl;
    out[2] = tr;
    out[3] = bl;
    out[4] = tr;
    out[5] = br;
    bufferCount_ += 6;
    dirty_ = true;
}

void DrawNode::drawPoint(const Vec2& point) {
    if (!ensureCapacityGLPoint(1)) return;
    bufferGLPoint_[bufferCountGLPoint_++] = {point, toColor4B(pointColor_), {0, 0}};
    dirtyGLPoint_ = true;
}

// Vertices go in as pairs, since the buffer is drawn as GL_LINES; asking for room for both at once
// means a line can't be stored by half.
void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    if (!ensureCapacityGLLine(2)) return;
    const Color4B c = toColor4B(color);
    bufferGLLine_[bufferCountGLLine_++] = {origin, c, {0, 0}};
    bufferGLLine_[bufferCountGLLine_++] = {destination, c, {0, 0}};
    dirtyGLLine_ = true;
}

// Capacities and memory stay, so refilling needs no new allocation until the old size is passed.
void DrawNode::clear() {
    bufferCount_ = bufferCountGLPoint_ = bufferCountGLLine_ = 0;
    dirty_ = dirtyGLPoint_ = dirtyGLLine_ = true;
}

// Runs before the actual drawing. The transform and flags are copied into members because the
// callbacks run later, when the references may no longer be valid. The renderer gets pointers to
// commands inside this node, so the node has to live until they have run.
void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    drawTransform_ = transform;
    drawFlags_ = flags;
    if (bufferCount_) {
        customCommand_.init(globalZOrder_);
        customCommand_.func = [this] { onDraw(drawTransform_, drawFlags_); };
        renderer->addCommand(&customCommand_);
    }
    if (bufferCountGLPoint_) {
        customCommandGLPoint_.init(globalZOrder_);
        customCommandGLPoint_.func = [this] { onDrawGLPoint(drawTransform_, drawFlags_); };
        renderer->addCommand(&customCommandGLPoint_);
    }
    if (bufferCountGLLine_) {
        customCommandGLLine_.init(globalZOrder_);
        customCommandGLLine_.func = [this] { onDrawGLLine(drawTransform_, drawFlags_); };
        renderer->addCommand(&customCommandGLLine_);
    }
}

void DrawNode::onDraw(const Mat4& transform, uint32_t) {
    GLProgram* program = getGLProgram();
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(blendFunc_.src, blendFunc_.dst);

    if (dirty_) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Uploads the whole capacity, not just the vertices in use, so the GL buffer keeps pace
        // with any growth. Unchanged shapes skip this.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStride) * bufferCapacity_, buffer_, GL_STREAM_DRAW);
        dirty_ = false;
    }
    if (useVAO_) {
        GL::bindVAO(vao_);
    } else {
        // With no array object to remember the layout, the attributes and pointers are set again
        // for each draw, after binding the buffer they refer to.
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        setPointers(true);
    }
    glDrawArrays(GL_TRIANGLES, 0, bufferCount_);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (useVAO_) GL::bindVAO(0);
    countDraw(bufferCount_);
}

// Draws the points with one color and one size for all, passed as uniforms from the values current
// at drawing time. The texture coordinates are left out of the layout.
void DrawNode::onDrawGLPoint(const Mat4& transform, uint32_t) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    program->setUniformLocationWith4f(program->getUniformLocation("u_color"), pointColor_.r, pointColor_.g,
                                      pointColor_.b, pointColor_.a);
    program->setUniformLocationWith1f(program->getUniformLocation("u_pointSize"), static_cast<float>(pointSize_));

    glBindBuffer(GL_ARRAY_BUFFER, vboGLPoint_);
    // Uploads on every draw, whatever the dirty flag says.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStride) * bufferCapacityGLPoint_, bufferGLPoint_, GL_STREAM_DRAW);
    dirtyGLPoint_ = false;
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR);
    setPointers(false);
    glDrawArrays(GL_POINTS, 0, bufferCountGLPoint_);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    countDraw(bufferCountGLPoint_);
}

void DrawNode::onDrawGLLine(const Mat4& transform, uint32_t) {
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(transform);

    // The same scheme as in onDraw(), with this buffer's own flag, so adding a line doesn't cause
    // the triangles to be uploaded again.
    if (dirtyGLLine_) {
        glBindBuffer(GL_ARRAY_BUFFER, vboGLLine_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStride) * bufferCapacityGLLine_, bufferGLLine_, GL_STREAM_DRAW);
        dirtyGLLine_ = false;
    }
    if (useVAO_) {
        GL::bindVAO(vaoGLLine_);
    } else {
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, vboGLLine_);
        setPointers(true);
    }
    glLineWidth(2.0f);
    glDrawArrays(GL_LINES, 0, bufferCountGLLine_);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (useVAO_) GL::bindVAO(0);
    countDraw(bufferCountGLLine_);
}

}  // namespace engine

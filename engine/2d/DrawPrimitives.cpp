/*
 * Issues GL draws at once from points in client memory, using one flat-colour program kept in a
 * single static state. A draw first goes through prepare(), which takes the program if needed,
 * makes it current, sets the colour uniform and unbinds the array buffer; the points are then
 * handed to GL, drawn and counted. Points and outlines use the stored colour, while the solid
 * shapes take theirs as an argument. The state has no lock and the draws need a current GL
 * context, so use them from the rendering thread.
 */
#include "engine/2d/DrawPrimitives.h"

#include <cmath>
#include <vector>

#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"

namespace engine::DrawPrimitives {

static_assert(sizeof(Vec2) == 2 * sizeof(float), "points are handed to GL as packed float pairs");

namespace {

// program and initialized change together: a successful init() sets both and free() resets both.
// The colour and point size stay out of that cycle, so they survive a free() followed by a new
// init().
struct State {
    bool initialized = false;
    GLProgram* program = nullptr;
    GLint colorLocation = -1;
    GLint pointSizeLocation = -1;
    Color4F color{1.0f, 1.0f, 1.0f, 1.0f};
    float pointSize = 1.0f;
};

State& state() {
    static State s;
    return s;
}

void count(unsigned int vertices) {
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(vertices);
    }
}

// Position-only attributes from client memory, the program in use with its
// built-ins; the colour uniform is set after use(), as GL requires.
bool prepare(const Color4F& color) {
    // Returns at once when the program is already held. A failed lookup leaves initialized false,
    // so the next draw tries again.
    init();
    State& s = state();
    if (!s.program) return false;
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION);
    s.program->use();
    s.program->setUniformsForBuiltins();
    s.program->setUniformLocationWith4f(s.colorLocation, color.r, color.g, color.b, color.a);
    // With a buffer bound, glVertexAttribPointer would read the points' address as an offset into
    // that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// The null and zero tests come before prepare(), so an empty draw changes no GL state. GL reads
// the points during glDrawArrays, so they need to live only until this returns.
void drawArrays(GLenum mode, const Vec2* points, unsigned int n, const Color4F& color) {
    if (!points || n == 0 || !prepare(color)) return;
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(mode, 0, static_cast<GLsizei>(n));
    count(n);
}

// Walks the rim in equal steps without repeating the first point. With 4 segments, angle 0, radius
// 10 and centre (0, 0) it gives about (10, 0), (0, 10), (-10, 0), (0, -10). The step divides by
// segments, so callers reject 0 first.
std::vector<Vec2> circlePoints(const Vec2& c, float r, float a, unsigned int segments, float sx, float sy) {
    std::vector<Vec2> pts;
    // Two spare places for the points drawCircle() may append.
    pts.reserve(segments + 2);
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        const float rad = step * static_cast<float>(i) + a;
        pts.emplace_back(r * std::cos(rad) * sx + c.x, r * std::sin(rad) * sy + c.y);
    }
    return pts;
}

}  // namespace

void init() {
    State& s = state();
    if (s.initialized) return;
    s.program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    if (!s.program) return;
    // Pairs with the release() in free().
    s.program->retain();
    s.colorLocation = s.program->getUniformLocation("u_color");
    s.pointSizeLocation = s.program->getUniformLocation("u_pointSize");
    s.initialized = true;
}

void free() {
    State& s = state();
    if (s.program) s.program->release();
    s.program = nullptr;
    s.colorLocation = s.pointSizeLocation = -1;
    s.initialized = false;
}

bool isInitialized() { return state().initialized; }

void drawPoint(const Vec2& point) { drawPoints(&point, 1); }

void drawPoints(const Vec2* points, unsigned int numberOfPoints) {
    if (!points || numberOfPoints == 0 || !prepare(state().color)) return;
    State& s = state();
    // Set after prepare(), because a uniform goes to the program in use.
    s.program->setUniformLocationWith1f(s.pointSizeLocation, s.pointSize);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(numberOfPoints));
    count(numberOfPoints);
}

void drawLine(const Vec2& origin, const Vec2& destination) {
    const Vec2 pts[2] = {origin, destination};
    drawArrays(GL_LINES, pts, 2, state().color);
}

// Four separate draws, so the counters grow by 4 batches and 8 vertices.
void drawRect(const Vec2& origin, const Vec2& destination) {
    drawLine(Vec2(origin.x, origin.y), Vec2(destination.x, origin.y));
    drawLine(Vec2(destination.x, origin.y), Vec2(destination.x, destination.y));
    drawLine(Vec2(destination.x, destination.y), Vec2(origin.x, destination.y));
    drawLine(Vec2(origin.x, destination.y), Vec2(origin.x, origin.y));
}

void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // The corners run round the rectangle, so the fan's triangles 0-1-2 and 0-2-3 cover it.
    const Vec2 pts[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(pts, 4, color);
}

void drawPoly(const Vec2* points, unsigned int numberOfPoints, bool closePolygon) {
    drawArrays(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, points, numberOfPoints, state().color);
}

// The fan spreads from the first point, which fills a convex polygon exactly; a concave one may be
// painted outside its outline.
void drawSolidPoly(const Vec2* points, unsigned int numberOfPoints, const Color4F& color) {
    drawArrays(GL_TRIANGLE_FAN, points, numberOfPoints, color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY) {
    if (segments == 0) return;
    std::vector<Vec2> pts = circlePoints(center, radius, angle, segments, scaleX, scaleY);
    if (drawLineToCenter) {
        // Close the rim, then go in to the centre; the strip's end ties back.
        pts.push_back(pts.front());
        pts.push_back(center);
    }
    drawArrays(drawLineToCenter ? GL_LINE_STRIP : GL_LINE_LOOP, pts.data(), static_cast<unsigned>(pts.size()),
               state().color);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, const Color4F& color,
                     float scaleX, float scaleY) {
    // Fewer than 3 rim points enclose no area.
    if (segments < 3) return;
    std::vector<Vec2> pts = circlePoints(center, radius, angle, segments, scaleX, scaleY);
    drawSolidPoly(pts.data(), static_cast<unsigned>(pts.size()), color);
}

void setDrawColor4F(float r, float g, float b, float a) { state().color = Color4F(r, g, b, a); }

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    state().color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

Color4F getDrawColor() { return state().color; }

// The scaled value is what is stored and what getPointSize() returns: with a scale factor of 2,
// setting 3 reads back as 6.
void setPointSize(float size) { state().pointSize = size * Director::getInstance()->getContentScaleFactor(); }

float getPointSize() { return state().pointSize; }

}  // namespace engine::DrawPrimitives

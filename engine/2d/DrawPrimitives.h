#pragma once

#include <cstdint>

#include "engine/base/Types.h"
#include "engine/math/Vec2.h"

namespace engine {

// Immediate drawing of flat-coloured points, lines and polygons with the
// shared "ShaderPosition_uColor" program. They issue GL calls at once, so
// call them from a custom command's callback. Every draw adds one draw call
// and its vertices to the director's renderer counters.
namespace DrawPrimitives {

// Takes the program on first use; every draw runs it.
void init();
// Releases the program; the next draw takes it again.
void free();
bool isInitialized();

void drawPoint(const Vec2& point);
void drawPoints(const Vec2* points, unsigned int numberOfPoints);
void drawLine(const Vec2& origin, const Vec2& destination);
void drawRect(const Vec2& origin, const Vec2& destination);
void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
void drawPoly(const Vec2* points, unsigned int numberOfPoints, bool closePolygon);
void drawSolidPoly(const Vec2* points, unsigned int numberOfPoints, const Color4F& color);
// A circle of `segments` edges starting at `angle` (radians), optionally
// with a line to the centre, scaled per axis.
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX = 1.0f, float scaleY = 1.0f);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, const Color4F& color,
                     float scaleX = 1.0f, float scaleY = 1.0f);

void setDrawColor4F(float r, float g, float b, float a);
void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
Color4F getDrawColor();
// In points: multiplied by the content scale factor.
void setPointSize(float size);
float getPointSize();

}  // namespace DrawPrimitives
}  // namespace engine

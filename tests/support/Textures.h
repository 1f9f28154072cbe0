#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/GLTypes.h"

namespace engine {
class Texture2D;
}

namespace testsupport {

// Pixels of a w x h RGBA image of one colour; the left half (x < w / 2) takes
// `leftAlpha` as its alpha when it is given, so a sprite has a transparent
// part to test alpha with.
std::vector<uint8_t> solidPixels(int w, int h, engine::Color4B color, int leftAlpha = -1);

// A texture of one colour, made straight from the pixels (not cached).
engine::RefPtr<engine::Texture2D> solidTexture(int w, int h, engine::Color4B color, int leftAlpha = -1);

// The same made the way loaded images are: an Image (premultiplied or not)
// added to the director's texture cache under `key`.
engine::Texture2D* cachedTexture(int w, int h, engine::Color4B color, bool premultiplied, const std::string& key);

// A 1 x 1 texture of one colour made with plain GL, no engine code; the
// state cache is told to forget its unit bindings. The caller deletes it.
GLuint rawTexture(engine::Color4B color);

}  // namespace testsupport

/*
 * Makes one-colour textures for tests by three routes: an engine texture straight from pixels, an
 * image put into the director's texture cache, and plain GL calls. The first two fill their pixels
 * through the same function, so they differ in the route and not in the content. The third changes
 * GL state without the engine and therefore has to reset the engine's state cache before it
 * returns.
 */
#include "tests/support/Textures.h"

#include <gtest/gtest.h>

#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace testsupport {

std::vector<uint8_t> solidPixels(int w, int h, engine::Color4B color, int leftAlpha) {
    std::vector<uint8_t> data(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel, row after row: in an image 4 wide, pixel (1, 2) starts at byte
            // (2 * 4 + 1) * 4 = 36.
            uint8_t* p = &data[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
            // Zero is a real alpha, so only a negative leftAlpha means none. The half is rounded
            // down: a width of 5 gives the left part x = 0 and 1, a width of 1 has no left part.
            p[3] = leftAlpha >= 0 && x < w / 2 ? uint8_t(leftAlpha) : color.a;
        }
    return data;
}

engine::RefPtr<engine::Texture2D> solidTexture(int w, int h, engine::Color4B color, int leftAlpha) {
    const std::vector<uint8_t> data = solidPixels(w, h, color, leftAlpha);
    auto texture = engine::adoptRef(new engine::Texture2D());
    // A failure is recorded but does not stop the test, so the texture is returned even when it
    // could not be filled.
    EXPECT_TRUE(texture->initWithData(data.data(), ssize_t(data.size()), engine::Texture2D::PixelFormat::RGBA8888,
                                      w, h, engine::Size(float(w), float(h))))
        << "a " << w << " x " << h << " texture";
    return texture;
}

engine::Texture2D* cachedTexture(int w, int h, engine::Color4B color, bool premultiplied, const std::string& key) {
    const std::vector<uint8_t> data = solidPixels(w, h, color);
    auto image = engine::adoptRef(new engine::Image());
    // Callers have to expect nullptr: nothing is added to the cache when the image refuses the
    // pixels.
    if (!image->initWithRawData(data.data(), ssize_t(data.size()), w, h, 8, premultiplied)) return nullptr;
    return engine::Director::getInstance()->getTextureCache()->addImage(image, key);
}

GLuint rawTexture(engine::Color4B color) {
    const uint8_t pixel[4] = {color.r, color.g, color.b, color.a};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Bound behind the cache's back: make it forget unit bindings.
    engine::GL::invalidateStateCache();
    return texture;
}

}  // namespace testsupport

#pragma once

#include "engine/base/Types.h"

namespace engine {

class Texture2D;

// Nodes that draw with a blend function of their own.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

// Nodes that draw one texture.
class TextureProtocol : public BlendProtocol {
public:
    ~TextureProtocol() override = default;
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;

protected:
    // The blend for drawing `texture`: {ONE, ONE_MINUS_SRC_ALPHA} when its
    // colours carry their alpha (no texture counts as such), else
    // {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}. Answers whether it is premultiplied.
    static bool blendFor(const Texture2D* texture, BlendFunc& blend);
};

}  // namespace engine

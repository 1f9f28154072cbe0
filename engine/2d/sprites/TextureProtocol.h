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
};

}  // namespace engine

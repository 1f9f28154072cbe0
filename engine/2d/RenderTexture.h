#pragma once

#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

class Sprite;

// A node owning an off-screen framebuffer whose colour attachment is a
// texture. Whatever is visited between begin and end lands in the texture;
// the sprite child shows it. begin and end only queue commands: the
// framebuffer, viewport and matrices switch when the renderer runs them.
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    static RenderTexture* create(int width, int height, Texture2D::PixelFormat format);
    static RenderTexture* create(int width, int height, Texture2D::PixelFormat format, uint32_t depthStencilFormat);

    ~RenderTexture() override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void end();
    virtual void clearDepth(float depthValue);
    virtual void clearStencil(int stencilValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                uint32_t flags);

    // Fails when the pixel buffer, the texture or a complete framebuffer
    // cannot be had; nothing is left allocated then.
    bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                uint32_t depthStencilFormat = 0);

    Sprite* getSprite() const { return sprite_; }
    void setSprite(Sprite* sprite);
    bool isAutoDraw() const { return autoDraw_; }
    void setAutoDraw(bool autoDraw) { autoDraw_ = autoDraw; }
    void setKeepMatrix(bool keepMatrix) { keepMatrix_ = keepMatrix; }
    uint32_t getClearFlags() const { return clearFlags_; }
    void setClearFlags(uint32_t flags) { clearFlags_ = flags; }
    const Color4F& getClearColor() const { return clearColor_; }
    void setClearColor(const Color4F& color) { clearColor_ = color; }
    float getClearDepth() const { return clearDepth_; }
    void setClearDepth(float depth) { clearDepth_ = depth; }
    int getClearStencil() const { return clearStencil_; }
    void setClearStencil(int stencil) { clearStencil_ = stencil; }
    const Rect& getFullViewport() const { return fullviewPort_; }
    uint32_t getFramebufferName() const { return FBO_; }
    uint32_t getDepthRenderBufferName() const { return depthRenderBuffer_; }
    Texture2D::PixelFormat getPixelFormat() const { return pixelFormat_; }

protected:
    friend struct Creator;
    RenderTexture() = default;

    void onBegin();
    void onEnd();
    void onClear();
    void onClearDepth();
    // Fits the director's projection to the texture (unless keep matrix).
    void fitProjection();
    void releaseGLObjects();

    bool keepMatrix_ = false;
    Rect rtTextureRect_;
    Rect fullRect_;
    Rect fullviewPort_;
    uint32_t FBO_ = 0;
    uint32_t depthRenderBuffer_ = 0;
    int32_t oldFBO_ = 0;
    Texture2D* texture_ = nullptr;
    Texture2D* textureCopy_ = nullptr;
    Texture2D::PixelFormat pixelFormat_ = Texture2D::PixelFormat::RGBA8888;
    uint32_t clearFlags_ = 0;
    Color4F clearColor_;
    float clearDepth_ = 0.0f;
    int clearStencil_ = 0;
    bool autoDraw_ = false;
    Sprite* sprite_ = nullptr;

    GroupCommand groupCommand_;
    CustomCommand beginWithClearCommand_;
    CustomCommand clearDepthCommand_;
    CustomCommand clearCommand_;
    CustomCommand beginCommand_;
    CustomCommand endCommand_;

    Mat4 oldTransMatrix_;
    Mat4 oldProjMatrix_;
    Mat4 transformMatrix_;
    Mat4 projectionMatrix_;

private:
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;
};

}  // namespace engine

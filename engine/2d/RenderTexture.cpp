/*
 * Redirects drawing into a texture in two phases. While nodes are visited, begin saves the
 * matrices and opens a render group, and end closes it; when the renderer later runs that group,
 * onBegin binds the framebuffer and onEnd puts the previous one back. The queued commands are
 * members whose functions capture this, so the object and its clear settings must stay as they are
 * until the renderer has run them. Each begin needs its end, because one pushes the matrix and
 * group stacks and the other pops them.
 */
#include "engine/2d/RenderTexture.h"

#include <cstdlib>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Configuration.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/Utils.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {

// Decides whether init makes a second texture, whose presence is what onBegin tests before its
// extra clear.
bool hasQCOM() { return Configuration::getInstance()->checkForGLExtension("GL_QCOM"); }

Texture2D* makeTexture(const void* data, size_t bytes, Texture2D::PixelFormat format, int wp, int hp) {
    RefPtr<Texture2D> texture = makeRef<Texture2D>([&](Texture2D* t) {
        return t->initWithData(data, ssize_t(bytes), format, wp, hp, Size(float(wp), float(hp)));
    });
    return texture.leak();  // the caller's reference
}

}  // namespace

// The 0 stands for no depth-stencil format, so init attaches a colour texture only.
RenderTexture* RenderTexture::create(int width, int height) {
    return create(width, height, Texture2D::PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format) {
    return create(width, height, format, 0);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format,
                                     uint32_t depthStencilFormat) {
    return createWith<RenderTexture>([&](RenderTexture* node) {
        return node->initWithWidthAndHeight(width, height, format, depthStencilFormat);
    });
}

// texture_ is not released here: init gave up its own reference, and the sprite keeps the texture
// alive.
RenderTexture::~RenderTexture() {
    if (sprite_) sprite_->release();
    sprite_ = nullptr;
    if (textureCopy_) textureCopy_->release();
    textureCopy_ = nullptr;
    releaseGLObjects();
}

// Zeroing the names makes a second call harmless, as when a failed init has already freed them
// before the destructor runs.
void RenderTexture::releaseGLObjects() {
    if (FBO_) glDeleteFramebuffers(1, &FBO_);
    FBO_ = 0;
    if (depthRenderBuffer_) glDeleteRenderbuffers(1, &depthRenderBuffer_);
    depthRenderBuffer_ = 0;
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format, uint32_t depthStencilFormat) {
    if (w <= 0 || h <= 0) return false;
    const float scale = Director::getInstance()->getContentScaleFactor();
    rtTextureRect_ = Rect(0, 0, float(w), float(h));
    fullRect_ = rtTextureRect_;
    // Sizes come in as points and become pixels here: 100 x 50 at a scale of 2 gives a 200 x 100
    // viewport.
    int wp = int(float(w) * scale);
    int hp = int(float(h) * scale);
    fullviewPort_ = Rect(0, 0, float(wp), float(hp));

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO_);

    // Without support for other sizes the texture grows to powers of two, 200 x 100 becoming 256 x
    // 128. The viewport was set before this and stays at 200 x 100.
    if (!Configuration::getInstance()->supportsNPOT()) {
        wp = int(nextPOT(uint32_t(wp)));
        hp = int(nextPOT(uint32_t(hp)));
    }
    // Truncation can reach zero: a width of 1 at a scale of 0.5 gives 0 pixels. Nothing has been
    // allocated yet, so a plain return is enough.
    if (wp <= 0 || hp <= 0) return false;

    // Counts four bytes a pixel whatever the format, 80,000 for 200 x 100, and widens to size_t
    // first so that the product is not computed as an int.
    const size_t bytes = size_t(wp) * size_t(hp) * 4;
    void* zeros = std::calloc(bytes, 1);
    if (!zeros) return false;
    pixelFormat_ = format;

    bool ok = false;
    GLint oldRBO = 0;
    // Runs once; a break at any failing step jumps to the shared clean-up below with ok still
    // false.
    do {
        texture_ = makeTexture(zeros, bytes, format, wp, hp);
        if (!texture_) break;
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);

        if (hasQCOM()) {
            textureCopy_ = makeTexture(zeros, bytes, format, wp, hp);
            if (!textureCopy_) break;
        }

        glGenFramebuffers(1, &FBO_);
        glBindFramebuffer(GL_FRAMEBUFFER, FBO_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->getName(), 0);

        if (depthStencilFormat != 0) {
            glGenRenderbuffers(1, &depthRenderBuffer_);
            glBindRenderbuffer(GL_RENDERBUFFER, depthRenderBuffer_);
            glRenderbufferStorage(GL_RENDERBUFFER, GLenum(depthStencilFormat), wp, hp);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderBuffer_);
            // This packed format holds depth and stencil together, so the same buffer is attached
            // at both points. Other formats serve as depth only.
            if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES)
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                          depthRenderBuffer_);
        }

        // A texture format the GPU cannot render into leaves the framebuffer
        // incomplete; drawing into it would silently do nothing.
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            engine::log("RenderTexture: framebuffer incomplete (0x%04X) for %d x %d, pixel format %d", status, wp,
                        hp, int(format));
            break;
        }

        texture_->setAliasTexParameters();
        sprite_ = Sprite::createWithTexture(texture_);
        if (!sprite_) break;
        // This reference belongs to sprite_ and is separate from the one the child list takes, so
        // the pointer stays valid even if the sprite is removed as a child.
        sprite_->retain();
        // The framebuffer's first row is the bottom one, so the image would show upside down
        // without the flip.
        sprite_->setFlippedY(true);
        // Blending into the texture has already multiplied the colours by alpha; doing it again
        // would darken translucent edges.
        sprite_->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
        ok = true;
    } while (false);

    if (texture_) texture_->release();  // the sprite holds it from here on
    if (!ok) {
        texture_ = nullptr;
        // The destructor still runs after a failed init, so the pointer is cleared to keep it from
        // releasing the copy twice.
        if (textureCopy_) textureCopy_->release();
        textureCopy_ = nullptr;
        releaseGLObjects();
    }
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRBO));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFBO_));
    std::free(zeros);
    if (!ok) return false;

    autoDraw_ = false;
    addChild(sprite_);
    return true;
}

// Swaps the held reference only and leaves the child list alone; visit reaches the new sprite
// through sprite_.
void RenderTexture::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
}

// Scales the director's projection so that one window pixel covers one texture pixel. With a
// window 800 wide and a texture 200 wide, rw is 4, the ortho half width is 0.25, and x is
// stretched four times. It overwrites the top of the projection stack, so callers save that matrix
// first.
void RenderTexture::fitProjection() {
    Director* director = Director::getInstance();
    director->setProjection(director->getProjection());
    const Size win = director->getWinSizeInPixels();
    const Size tex = texture_->getContentSizeInPixels();
    const float rw = win.width / tex.width;
    const float rh = win.height / tex.height;
    Mat4 ortho;
    Mat4::createOrthographicOffCenter(-1.0f / rw, 1.0f / rw, -1.0f / rh, 1.0f / rh, -1, 1, &ortho);
    director->multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, ortho);
}

void RenderTexture::begin() {
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // Copies what is current at visit time, since the stacks may hold something else by the time
    // onBegin loads these. With keepMatrix_ set they are used unchanged.
    projectionMatrix_ = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    transformMatrix_ = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    if (!keepMatrix_) fitProjection();

    Renderer* renderer = director->getRenderer();
    groupCommand_.init(globalZOrder_);
    // The group itself goes into the outer queue; after pushGroup, new commands land in the
    // group's own queue and so run together at this point of the frame.
    renderer->addCommand(&groupCommand_);
    renderer->pushGroup(groupCommand_.getRenderQueueID());

    beginCommand_.init(globalZOrder_);
    beginCommand_.func = [this] { onBegin(); };
    renderer->addCommand(&beginCommand_);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    // The zeros for depth and stencil go unused, because only the colour bit is set.
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                   uint32_t flags) {
    // onClear reads these members when the renderer runs it, not now, so they must not change
    // again before then.
    setClearColor(Color4F(r, g, b, a));
    setClearDepth(depthValue);
    setClearStencil(stencilValue);
    setClearFlags(flags);
    begin();
    beginWithClearCommand_.init(globalZOrder_);
    beginWithClearCommand_.func = [this] { onClear(); };
    Director::getInstance()->getRenderer()->addCommand(&beginWithClearCommand_);
}

void RenderTexture::end() {
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    endCommand_.init(globalZOrder_);
    endCommand_.func = [this] { onEnd(); };
    // Queued before popGroup so that it still belongs to the group; afterwards it would land in
    // the outer queue.
    renderer->addCommand(&endCommand_);
    renderer->popGroup();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Brings its own begin and end, so call it outside an open pair: a nested begin would reuse the
// single groupCommand_ that is already queued.
void RenderTexture::clearDepth(float depthValue) {
    setClearDepth(depthValue);
    begin();
    clearDepthCommand_.init(globalZOrder_);
    clearDepthCommand_.func = [this] { onClearDepth(); };
    Director::getInstance()->getRenderer()->addCommand(&clearDepthCommand_);
    end();
}

void RenderTexture::clearStencil(int stencilValue) {
    GLint old = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &old);
    glClearStencil(stencilValue);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(old);
}

void RenderTexture::onBegin() {
    Director* director = Director::getInstance();
    // Keeps the renderer's matrices for onEnd to put back.
    oldProjMatrix_ = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projectionMatrix_);
    oldTransMatrix_ = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, transformMatrix_);

    if (!keepMatrix_) fitProjection();

    // Pixels per point times the offset between the two rects. Init places both at the origin, so
    // the viewport then starts at 0, 0.
    const float vx = fullviewPort_.size.width / fullRect_.size.width * (fullRect_.origin.x - rtTextureRect_.origin.x);
    const float vy =
        fullviewPort_.size.height / fullRect_.size.height * (fullRect_.origin.y - rtTextureRect_.origin.y);
    glViewport(GLint(vx), GLint(vy), GLsizei(fullviewPort_.size.width), GLsizei(fullviewPort_.size.height));

    // Read again at run time, since the framebuffer bound now may differ from the one at init, for
    // instance inside another render texture.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO_);
    glBindFramebuffer(GL_FRAMEBUFFER, FBO_);

    if (textureCopy_) {
        // Some tiled GPUs need the attachment cleared before drawing; clear a
        // stand-in so the texture keeps what it holds.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureCopy_->getName(), 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->getName(), 0);
    }
}

// Relies on onBegin having run just before in the same group, as that is where the old framebuffer
// and matrices were recorded.
void RenderTexture::onEnd() {
    Director* director = Director::getInstance();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFBO_));
    director->setViewport();
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, oldProjMatrix_);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, oldTransMatrix_);
}

// GL's clear values are global state, so each one is saved, replaced and restored, but only where
// its bit is set. With clearFlags_ at 0 nothing is cleared.
void RenderTexture::onClear() {
    GLfloat oldColor[4] = {0, 0, 0, 0};
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;
    if (clearFlags_ & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    }
    if (clearFlags_ & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        glClearDepthf(clearDepth_);
    }
    if (clearFlags_ & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        glClearStencil(clearStencil_);
    }
    glClear(clearFlags_);
    if (clearFlags_ & GL_COLOR_BUFFER_BIT) glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    if (clearFlags_ & GL_DEPTH_BUFFER_BIT) glClearDepthf(oldDepth);
    if (clearFlags_ & GL_STENCIL_BUFFER_BIT) glClearStencil(oldStencil);
}

void RenderTexture::onClearDepth() {
    GLfloat oldDepth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glClearDepthf(clearDepth_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepthf(oldDepth);
}

// Only the sprite is visited for the screen. Other children are reached through draw, and so show
// up only inside the texture.
void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!visible_ || !isVisitableByVisitingCamera()) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, modelViewTransform_);
    if (sprite_) sprite_->visit(renderer, modelViewTransform_, flags);
    draw(renderer, modelViewTransform_, flags);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!autoDraw_) return;
    begin();
    // clearFlags_ starts at 0, so unless flags are set this clears nothing and each frame draws
    // over the last.
    clearCommand_.init(globalZOrder_);
    clearCommand_.func = [this] { onClear(); };
    renderer->addCommand(&clearCommand_);
    sortAllChildren();
    for (Node* child : children_) {
        // The sprite samples the very texture being drawn into, and GL leaves the result of such a
        // loop undefined.
        if (child != sprite_) child->visit(renderer, transform, flags);
    }
    end();
}

}  // namespace engine

/*
 * Draws a subtree into a texture through a private framebuffer, then restores the former target
 * and lets the effect draw that texture as its mesh. After initWithTexture() succeeds,
 * beforeDraw() and afterDraw() must bracket the subtree in that order, because the first saves
 * what the second restores. Only one set of saved values is held, so an object's bracket cannot
 * nest inside itself.
 */
#include "engine/2d/GridBase.h"

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/math/Mat4.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

Grabber::Grabber() { glGenFramebuffers(1, &fbo_); }

Grabber::~Grabber() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

bool Grabber::grab(Texture2D* texture) {
    if (!texture || !fbo_) return false;
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The former framebuffer is bound again before the status is judged, so failure leaves the
    // binding as it was.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(old));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        engine::log("Grabber: cannot render into the texture (0x%04X)", status);
        return false;
    }
    return true;
}

void Grabber::beforeRender(Texture2D* /*texture*/) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO_);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClearColor_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Transparent black, so texels the subtree doesn't paint keep alpha 0.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Grabber::afterRender(Texture2D* /*texture*/) {
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFBO_));
    glClearColor(oldClearColor_[0], oldClearColor_[1], oldClearColor_[2], oldClearColor_[3]);
}

GridBase::~GridBase() = default;

bool GridBase::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    // The members are assigned only after grab() succeeds; a failed call leaves the grid
    // unchanged.
    RefPtr<Grabber> grabber = makeRef<Grabber>([&](Grabber* g) { return g->grab(texture); });
    if (!grabber) return false;
    texture_ = texture;
    grabber_ = std::move(grabber);
    return true;
}

void GridBase::beforeDraw() {
    directorProjection_ = int32_t(Director::getInstance()->getProjection());
    set2DProjection();
    if (grabber_) grabber_->beforeRender(texture_);
}

void GridBase::afterDraw(Node* /*target*/) {
    // Must precede drawGrid(), or the mesh would be drawn into the very texture it samples.
    if (grabber_) grabber_->afterRender(texture_);
    Director::getInstance()->setProjection(Director::Projection(directorProjection_));
    if (texture_) GL::bindTexture2D(texture_->getName());
    // The mesh is drawn before it is rebuilt, so changes made by the next two calls show in the
    // following draw.
    drawGrid();
    updateVertices();
    resetGrid();
}

void GridBase::set2DProjection() {
    Director* director = Director::getInstance();
    const Size size = director->getWinSizeInPixels();
    glViewport(0, 0, GLsizei(size.width), GLsizei(size.height));
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    Mat4 ortho;
    // One unit is one pixel with the origin at the bottom left: in a window 960 pixels wide, x = 0
    // maps to -1 and x = 960 to 1.
    Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1, 1, &ortho);
    director->multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, ortho);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    GL::setProjectionMatrixDirty();
}

}  // namespace engine

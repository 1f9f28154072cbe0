/*
 * Clips a node's children to the shape of a stencil node by means of the stencil buffer. Visiting
 * only queues work: a group receives a command that prepares the stencil bit, the stencil's own
 * drawing, a command that switches to testing, the children, and a command that restores the
 * state. The GL calls in those callbacks run later, when the renderer executes the group. Two
 * counters therefore exist, one for nesting during the visit and one for nesting during drawing.
 */
#include "engine/2d/ClippingNode.h"

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"

namespace engine {

int ClippingNode::stencilBits_ = -1;
// Starts at -1 so that the first level drawn becomes layer 0 and uses bit 0.
int ClippingNode::layer_ = -1;

namespace {

// Clipping levels being visited right now; the renderer later runs the
// commands in the same nesting, so this is the depth they will draw at.
int visitDepth = 0;

void setProgramRecursively(Node* node, GLProgram* program) {
    node->setGLProgram(program);
    for (Node* child : node->getChildren()) setProgramRecursively(child, program);
}

}  // namespace

ClippingNode* ClippingNode::create() {
    return createWith<ClippingNode>([](ClippingNode* node) { return node->init(); });
}

ClippingNode* ClippingNode::create(Node* stencil) {
    return createWith<ClippingNode>([&](ClippingNode* node) { return node->init(stencil); });
}

ClippingNode::~ClippingNode() {
    if (stencil_) stencil_->stopAllActions();
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    stencil_ = stencil;
    alphaThreshold_ = 1.0f;
    inverted_ = false;
    // The bit count is queried once and shared by all clipping nodes, so a GL context must be
    // current at the first init.
    if (stencilBits_ == -1) {
        GLint bits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        stencilBits_ = bits;
        if (bits <= 0) engine::log("Stencil buffer is not enabled: clipping nodes draw unclipped.");
    }
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    stencil_ = stencil;
}

// The stencil is held apart from the children, so the lifecycle calls have to be passed on to it
// by hand. It enters after this node and leaves before it.
void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!visible_) return;
    // Without a stencil, or without a free stencil bit for this level, there
    // is nothing to clip by: the content draws as in a plain node.
    if (!stencil_ || stencilBits_ <= 0 || visitDepth >= stencilBits_) {
        if (stencil_ && stencilBits_ > 0) {
            static bool warned = false;
            if (!warned) {
                warned = true;
                engine::log("Nesting more clipping nodes than the %d stencil bits: the deeper ones draw unclipped.",
                            stencilBits_);
            }
        }
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, modelViewTransform_);

    // The commands are members because the renderer uses them after this function has returned.
    // The node must therefore stay alive until the queue has been drawn.
    groupCommand_.init(globalZOrder_);
    renderer->addCommand(&groupCommand_);
    renderer->pushGroup(groupCommand_.getRenderQueueID());
    ++visitDepth;

    beforeVisitCmd_.init(globalZOrder_);
    beforeVisitCmd_.func = [this] { onBeforeVisit(); };
    renderer->addCommand(&beforeVisitCmd_);

    // At 1.0, the value init sets, the stencil's nodes keep their own programs. They also keep
    // them if the alpha test program cannot be found.
    if (alphaThreshold_ < 1.0f) {
        GLProgram* program =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
        if (program) {
            const GLint location = program->getUniformLocationForName(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
            program->use();
            program->setUniformLocationWith1f(location, alphaThreshold_);
            setProgramRecursively(stencil_, program);
        }
    }
    // The stencil is visited with this node's transform as its parent, so it is placed in the same
    // space as the children.
    stencil_->visit(renderer, modelViewTransform_, flags);

    // Queued between the stencil and the children, as it ends writing to the bit and starts
    // testing against it.
    afterDrawStencilCmd_.init(globalZOrder_);
    afterDrawStencilCmd_.func = [this] { onAfterDrawStencil(); };
    renderer->addCommand(&afterDrawStencilCmd_);

    visitChildrenAndSelf(renderer, flags);

    afterVisitCmd_.init(globalZOrder_);
    afterVisitCmd_.func = [this] { onAfterVisit(); };
    renderer->addCommand(&afterVisitCmd_);

    --visitDepth;
    renderer->popGroup();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void SavedStencilState::save() {
    stencilEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &passDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &passDepthPass);
    GLboolean depth = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
    depthWrite = depth == GL_TRUE;
}

void SavedStencilState::restoreStencil() const {
    glStencilFunc(GLenum(func), ref, GLuint(valueMask));
    glStencilOp(GLenum(fail), GLenum(passDepthFail), GLenum(passDepthPass));
    glStencilMask(GLuint(writeMask));
    // Only disabling is needed here, because onBeforeVisit has enabled the test.
    if (!stencilEnabled) glDisable(GL_STENCIL_TEST);
}

void SavedStencilState::restoreDepthWrite() const { glDepthMask(depthWrite ? GL_TRUE : GL_FALSE); }

// Claims the next bit and prepares it for the stencil drawing. At layer 2 the mask is 4, the lower
// bits are 3 and the combined mask is 7. State is saved before the first change, so an enclosing
// level's test can be put back afterwards.
void ClippingNode::onBeforeVisit() {
    ++layer_;
    const GLuint mask = 1u << layer_;
    const GLuint maskLower = mask - 1;
    mask_layer_le_ = mask | maskLower;

    saved_.save();

    glEnable(GL_STENCIL_TEST);
    // Limits writes to this level's bit, so the clear and the stencil leave the enclosing levels'
    // bits intact.
    glStencilMask(mask);

    // The quad and the stencil shape must not leave depth values that would hide the children.
    glDepthMask(GL_FALSE);

    // Every pixel fails the test, so the quad only resets this level's bit.
    glStencilFunc(GL_NEVER, GLint(mask), mask);
    // As the test never passes, only the first operation takes effect. Normally the bit starts at
    // 0 and the stencil sets it; inverted, it starts at 1 and the stencil clears it.
    glStencilOp(inverted_ ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuadClearStencil();

    // The stencil's fragments then set the bit (clear it, inverted) and
    // write no colour.
    glStencilFunc(GL_NEVER, GLint(mask), mask);
    glStencilOp(inverted_ ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil() {
    saved_.restoreDepthWrite();
    // This level's bit and every enclosing one must be set: nesting intersects.
    glStencilFunc(GL_EQUAL, GLint(mask_layer_le_), mask_layer_le_);
    // Children are tested but change no bits. At layer 1 the combined mask is 3, so a pixel
    // holding 3 is drawn and one holding 2 is rejected.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Brings back the enclosing level's function, operations and write mask, then frees the bit for a
// sibling.
void ClippingNode::onAfterVisit() {
    saved_.restoreStencil();
    --layer_;
}

void ClippingNode::drawFullScreenQuadClearStencil() {
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

    // With both matrices at identity these corners are already clip coordinates, so the fan covers
    // the whole viewport.
    static const GLfloat vertices[] = {-1, -1, 1, -1, 1, 1, -1, 1};

    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    if (program) {
        // The uniform goes to the program in use, so use it first.
        program->use();
        const GLint colorLocation = program->getUniformLocation("u_color");
        const GLfloat color[4] = {1, 1, 1, 1};
        program->setUniformLocationWith4fv(colorLocation, color, 1);
        program->setUniformsForBuiltins();

        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION);
        // With no buffer bound, the pointer below is read as client memory; otherwise it would be
        // taken as an offset into the bound buffer.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        if (Renderer* renderer = Renderer::current()) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(4);
        }
    }

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

}  // namespace engine

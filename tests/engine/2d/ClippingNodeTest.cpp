/*
 * Draws a clipping node with a known stencil and known content, then reads single pixels back to
 * see where the content survived. The tests vary inversion, alpha threshold, kind of child and
 * nesting; two more query OpenGL for the state left behind and for the uniform of the stencil
 * clear quad. squareClip builds the common setup, drawFrame renders it and pixel reads the result,
 * so the reads have to follow the draw. The last tests cover how the stencil is held and a node
 * that has none.
 */
#include <gtest/gtest.h>

#include "engine/2d/ClippingNode.h"
#include "engine/2d/Layer.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/LoggingNode.h"
#include "tests/support/SceneTest.h"

namespace engine::test {
namespace {

using namespace testsupport;

class ClippingNodeTest : public SceneTest {
protected:
    // A clipping node with a 100 x 100 white stencil at (100, 100) and a red
    // child over the bottom-left 400 x 400 of the screen.
    // The child may be an opaque colour layer instead of a sprite.
    ClippingNode* squareClip(uint8_t stencilAlphaLeft = 255, bool layerChild = false) {
        // With stencilAlphaLeft 0 the columns 100 to 149 of the stencil are transparent and 150 to
        // 199 stay opaque. That split shows only once the alpha threshold is below 1.
        ClippingNode* clip = ClippingNode::create(sprite(100, 100, 100, 100, Color4B::WHITE, stencilAlphaLeft));
        // Either child reaches from 0 to 400 on both axes, so it surrounds the stencil square and
        // leaves room for probes inside and outside it.
        if (layerChild)
            clip->addChild(LayerColor::create(Color4B::RED, 400, 400));
        else
            clip->addChild(sprite(0, 0, 400, 400, Color4B::RED));
        return clip;
    }
};

TEST_F(ClippingNodeTest, StencilSquareShowsChildrenInsideOrOutside) {
    struct Case {
        bool inverted;
        bool layerChild;
        RGBA inside, outsideBelow, outsideAbove;
    };
    // Both child kinds run normal and inverted, because a colour layer may reach the screen by
    // another drawing path than a sprite and must still obey the stencil.
    for (const Case& c : {Case{false, false, kRed, kBlack, kBlack}, Case{true, false, kBlack, kRed, kRed},
                          Case{false, true, kRed, kBlack, kBlack}, Case{true, true, kBlack, kRed, kRed}}) {
        SCOPED_TRACE(std::string(c.inverted ? "inverted" : "normal") + (c.layerChild ? ", colour layer" : ", sprite"));
        ClippingNode* clip = squareClip(255, c.layerChild);
        EXPECT_EQ(clip->getAlphaThreshold(), 1.0f);
        clip->setInverted(c.inverted);
        drawFrame(clip);
        EXPECT_EQ(pixel(150, 150), c.inside);
        // The stencil covers pixels 100 to 199, so 101 and 198 probe close to its edges, where a
        // misplaced or wrongly sized stencil shows first.
        EXPECT_EQ(pixel(101, 101), c.inside);
        EXPECT_EQ(pixel(198, 198), c.inside);
        EXPECT_EQ(pixel(50, 50), c.outsideBelow);
        // This probe lies right of the stencil and the next one above it, both still within the
        // 400-pixel child.
        EXPECT_EQ(pixel(250, 150), c.outsideAbove);
        EXPECT_EQ(pixel(150, 350), c.outsideAbove);
        EXPECT_EQ(pixel(600, 600), kBlack) << "nothing drawn beyond the child";
    }
}

TEST_F(ClippingNodeTest, AlphaThresholdClipsBySpriteShape) {
    // The stencil's left half is fully transparent, its right half opaque.
    struct Case {
        float threshold;
        bool inverted;
        RGBA leftHalf, rightHalf, outside;
    };
    // At threshold 0 a fragment with alpha 0 leaves no mark in the stencil, so only the right half
    // counts as inside. Inverting then shows the child in the left half and around the square, and
    // hides it in the right half.
    const Case cases[] = {
        {1.0f, false, kRed, kRed, kBlack},    // no alpha test: every stencil fragment counts
        {0.0f, false, kBlack, kRed, kBlack},  // transparent pixels do not clip
        {0.5f, false, kBlack, kRed, kBlack},
        {0.0f, true, kRed, kBlack, kRed},  // how the game uses it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << (c.inverted ? " inverted" : ""));
        ClippingNode* clip = squareClip(0);
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        drawFrame(clip);
        // Column 120 falls in the transparent half (100 to 149) and column 180 in the opaque half
        // (150 to 199).
        EXPECT_EQ(pixel(120, 150), c.leftHalf);
        EXPECT_EQ(pixel(180, 150), c.rightHalf);
        EXPECT_EQ(pixel(50, 50), c.outside);
        // A threshold below 1 puts the stencil sprite on the alpha test program, and the sprite
        // still carries it after the frame. At 1.0 no program is expected, so the check is
        // skipped.
        if (c.threshold < 1.0f) {
            EXPECT_EQ(clip->getStencil()->getGLProgram(),
                      GLProgramCache::getInstance()->getGLProgram(
                          GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV));
        }
    }
}

TEST_F(ClippingNodeTest, NestedClippingIntersects) {
    // The two stencils overlap from 200 to 300 on both axes, and the inner node's red child may
    // show only there.
    ClippingNode* outer = ClippingNode::create(sprite(100, 100, 200, 200, Color4B::WHITE));  // 100..300
    ClippingNode* inner = ClippingNode::create(sprite(200, 200, 200, 200, Color4B::WHITE));  // 200..400
    inner->addChild(sprite(0, 0, 500, 500, Color4B::RED));
    outer->addChild(inner);
    outer->addChild(sprite(0, 0, 90, 90, Color4B::GREEN));  // outside the outer stencil: hidden
    // The negative order draws this square before the inner clipping node. It must still be
    // clipped by the outer stencil, and the inner node's stencil work must not erase it.
    outer->addChild(sprite(110, 110, 50, 50, Color4B::BLUE), -1);
    drawFrame(outer);
    EXPECT_EQ(pixel(250, 250), kRed);
    EXPECT_EQ(pixel(150, 150), kBlue) << "outer content shows inside the outer stencil";
    // At x = 180 the point is left of the inner stencil (from 200) and right of the blue square
    // (up to 160), so nothing may colour it.
    EXPECT_EQ(pixel(180, 250), kBlack) << "inside the outer stencil only";
    EXPECT_EQ(pixel(350, 350), kBlack) << "inside the inner stencil only";
    EXPECT_EQ(pixel(50, 50), kBlack);
    // The layer counter is static and shared by clipping nodes. It has to be back at -1 once both
    // levels are done, or the next clip would start at the wrong level.
    EXPECT_EQ(ClippingNode::getCurrentLayer(), -1);
}

TEST_F(ClippingNodeTest, StencilAndDepthStateRestoredAfterDrawing) {
    struct Saved {
        GLboolean enabled, depthMask;
        GLint func, ref, valueMask, writeMask, fail, zfail, zpass;
    };
    // The stencil queries return the front-face values; glStencilFunc, glStencilOp and
    // glStencilMask set both faces alike.
    auto read = [] {
        Saved s{};
        s.enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        glGetIntegerv(GL_STENCIL_FUNC, &s.func);
        glGetIntegerv(GL_STENCIL_REF, &s.ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.zfail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.zpass);
        return s;
    };
    for (bool enabledBefore : {false, true}) {
        SCOPED_TRACE(enabledBefore ? "stencil on before" : "stencil off before");
        // The second round starts from values that differ from the OpenGL defaults, with three
        // different operations, so resetting to defaults or swapping two of them would be noticed.
        if (enabledBefore) {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_LEQUAL, 0, 0x0F);
            glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
            glStencilMask(0xF0);
        }
        const Saved before = read();
        ClippingNode* clip = squareClip();
        // Inversion follows the loop flag, so one round covers the normal mode and the other the
        // inverted one.
        clip->setInverted(enabledBefore);
        // Visiting and rendering directly keeps a frame clear out of the span between the two
        // state reads.
        clip->visit(renderer_, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        renderer_->render();
        const Saved after = read();
        EXPECT_EQ(after.enabled, before.enabled);
        EXPECT_EQ(after.depthMask, before.depthMask);
        EXPECT_EQ(after.func, before.func);
        EXPECT_EQ(after.ref, before.ref);
        EXPECT_EQ(after.valueMask, before.valueMask);
        EXPECT_EQ(after.writeMask, before.writeMask);
        EXPECT_EQ(after.fail, before.fail);
        EXPECT_EQ(after.zfail, before.zfail);
        EXPECT_EQ(after.zpass, before.zpass);
        EXPECT_EQ(ClippingNode::getCurrentLayer(), -1);
    }
}

// glUniform calls write to the program in use, not to a named one. If the clear quad set its
// colour before binding its own program, the value would land elsewhere or raise an error.
TEST_F(ClippingNodeTest, StencilClearQuadGetsItsColourOnItsOwnProgram) {
    GLProgram* uColor = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    ASSERT_NE(uColor, nullptr);
    // Leave another program in use, as the renderer does before the command.
    GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR)->use();
    drawFrame(squareClip());
    // Starting from zeros makes a query that writes nothing fail the comparisons with 1.
    GLfloat color[4] = {0, 0, 0, 0};
    glGetUniformfv(uColor->getProgram(), uColor->getUniformLocation("u_color"), color);
    EXPECT_EQ(color[0], 1.0f);
    EXPECT_EQ(color[1], 1.0f);
    EXPECT_EQ(color[2], 1.0f);
    EXPECT_EQ(color[3], 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ClippingNodeTest, StencilIsNoChildButFollowsTheLifecycle) {
    Node* stencil = Node::create();
    stencil->setName("stencil");
    ClippingNode* clip = ClippingNode::create(stencil);
    EXPECT_EQ(clip->getChildrenCount(), 0);
    EXPECT_EQ(clip->getChildByName("stencil"), nullptr);
    int found = 0;
    clip->enumerateChildren("//stencil", [&](Node*) {
        ++found;
        return false;
    });
    EXPECT_EQ(found, 0);
    EXPECT_EQ(stencil->getParent(), nullptr);

    // The node is in no scene, so the test calls the enter and exit hooks by hand and watches them
    // reach the stencil.
    clip->onEnter();
    EXPECT_TRUE(stencil->isRunning());
    clip->onExit();
    EXPECT_FALSE(stencil->isRunning());

    // The extra reference keeps the old stencil alive after it is replaced, so its count can still
    // be read. The release at the end gives it back.
    stencil->retain();
    const uint32_t held = stencil->getReferenceCount();
    clip->setStencil(Node::create());
    EXPECT_EQ(stencil->getReferenceCount(), held - 1) << "the old stencil is released";
    stencil->release();
}

TEST_F(ClippingNodeTest, WithoutStencilDrawsContentUnclipped) {
    ClippingNode* clip = ClippingNode::create();
    ASSERT_NE(clip, nullptr);
    // A null stencil is a valid state: the content is drawn whole instead of being hidden.
    EXPECT_EQ(clip->getStencil(), nullptr);
    EXPECT_GE(ClippingNode::getStencilBits(), 8);
    clip->addChild(sprite(0, 0, 100, 100, Color4B::RED));
    drawFrame(clip);
    EXPECT_EQ(pixel(50, 50), kRed);
}

}  // namespace
}  // namespace engine::test

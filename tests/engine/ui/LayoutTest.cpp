/*
 * Exercises Layout in three ways: clipping of children, background painting, and automatic
 * placement of child widgets. A typical test builds a small tree, hangs it under scene_, calls
 * step() so that pending layout work runs, and then either compares positions or calls render()
 * and reads back single pixels. Coordinates grow rightwards and upwards, so the top of a layout
 * has the larger y. The stencil layer count and the GL state outlive a single layout, which is why
 * several clipping tests also check that both are back at rest after drawing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/ClippingNode.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/ObjectFactory.h"
#include "engine/platform/GLHeaders.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;
using engine::ui::Layout;
using engine::ui::LinearLayoutParameter;
using engine::ui::Margin;
using engine::ui::RelativeLayoutParameter;
using engine::ui::Widget;
using testsupport::kBlack;
using testsupport::near;
using testsupport::RGBA;

namespace {

// Opaque colours at full strength or zero come through drawing unchanged, so the probes can demand
// equality; blended or interpolated colours go through near() with a tolerance instead.
const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};
const RGBA kBlue{0, 0, 255, 255};

class LayoutTest : public uitest::UITest {
protected:
    // Builds a layout that already clips in the given way. It is not attached to anything: the
    // caller adds children and puts it in the tree. The type is set before clipping is switched
    // on; changing it afterwards is a separate case, covered by
    // SwitchingTheClippingTypeKeepsClippingOn.
    Layout* clipping(Layout::ClippingType type, Vec2 position, Size size) {
        Layout* layout = Layout::create();
        layout->setContentSize(size);
        layout->setPosition(position);
        layout->setClippingType(type);
        layout->setClippingEnabled(true);
        return layout;
    }
    // A plain widget of a size of its own.
    static Widget* box(Size size, Vec2 anchor = Vec2(0.5f, 0.5f)) {
        Widget* w = Widget::create();
        // Content adaptation goes off before the size is set, so that the given size is the one
        // the layout managers work with. The expected positions below are computed from these
        // sizes and anchors.
        w->ignoreContentAdaptWithSize(false);
        w->setContentSize(size);
        w->setAnchorPoint(anchor);
        return w;
    }
};

// ------------------------------------------------------------ clipping, drawn

class ClippingTest : public LayoutTest, public ::testing::WithParamInterface<Layout::ClippingType> {};

TEST_P(ClippingTest, ChildrenDrawOnlyInsideTheLayout) {
    // A sprite, then an opaque colour layer, over more than the layout.
    for (bool layerChild : {false, true}) {
        SCOPED_TRACE(layerChild ? "colour layer" : "sprite");
        Layout* layout = clipping(GetParam(), Vec2(100, 100), Size(200, 100));
        // In the layout's space the child runs from (-50, -50) to (350, 250), which is 50..450 x
        // 50..350 on screen. It sticks out on all four sides of the layout's 100..300 x 100..200,
        // so a missing clip on one side would show red there.
        Node* child = sprite(-50, -50, 400, 300, Color4B(255, 0, 0, 255));
        if (layerChild) {
            child = engine::LayerColor::create(Color4B(255, 0, 0, 255), 400, 300);
            child->setPosition(-50, -50);
        }
        layout->addChild(child);
        scene_->addChild(layout);
        step();
        render();
        EXPECT_EQ(pixel(150, 150), kRed);
        EXPECT_EQ(pixel(100, 100), kRed);
        // With the corner at (100, 100) and a size of 200 x 100, the last column inside is 299 and
        // the last row 199. Together with the probe at (100, 100) this catches a clip that is one
        // pixel too small.
        EXPECT_EQ(pixel(299, 199), kRed);
        // The stencil rectangle's edge band may reach half a pixel out.
        EXPECT_EQ(pixel(98, 150), kBlack);
        EXPECT_EQ(pixel(301, 150), kBlack);
        EXPECT_EQ(pixel(150, 201), kBlack);
        EXPECT_EQ(pixel(150, 98), kBlack);
        // A value of -1 means no stencil layer is in use. A layout that took a layer and did not
        // give it back would leave the count higher and shift the bits used by whatever clips
        // next.
        EXPECT_EQ(Layout::getStencilLayer(), -1);
        // The fixture's scene lives through both passes, so the first layout has to go; otherwise
        // its red sprite would still be drawn under the colour layer and hide a failure.
        layout->removeFromParent();
    }
}

TEST_P(ClippingTest, NestedLayoutsDrawInsideBothAndLaterSiblingsStayClipped) {
    // Outer: 100..300 x 100..200. Inner, at (150, 50) in it: 250..450 x 150..250.
    Layout* outer = clipping(GetParam(), Vec2(100, 100), Size(200, 100));
    Layout* inner = clipping(GetParam(), Vec2(150, 50), Size(200, 100));
    // The green sprite is far larger than both layouts, so the visible green is exactly the
    // overlap of the two clips: 250..300 x 150..200.
    inner->addChild(sprite(-300, -300, 800, 800, Color4B(0, 255, 0, 255)));
    outer->addChild(inner, 0);
    // Drawn after the inner layout: still clipped by the outer one.
    outer->addChild(sprite(-100, 0, 400, 20, Color4B(0, 0, 255, 255)), 1);
    scene_->addChild(outer);
    step();
    render();
    EXPECT_EQ(pixel(275, 175), kGreen);
    EXPECT_EQ(pixel(299, 199), kGreen);
    EXPECT_EQ(pixel(301, 175), kBlack);  // right of the outer layout
    EXPECT_EQ(pixel(275, 201), kBlack);  // above the outer layout
    EXPECT_EQ(pixel(240, 175), kBlack);  // left of the inner layout
    // The blue bar spans 0..400 x 100..120 on screen. It is seen at x 150, outside the inner
    // layout, but not at x 320 past the outer edge at 300. That fails if leaving the inner clip
    // either drops the outer one or stays in force.
    EXPECT_EQ(pixel(150, 110), kBlue);
    EXPECT_EQ(pixel(50, 50), kBlack);
    EXPECT_EQ(pixel(320, 110), kBlack);

    // GL is left as it was found.
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // The two queries look behind the disabled tests: a stencil function or write mask left
    // changed has no effect until someone enables the stencil test again, and then breaks
    // unrelated drawing or clearing.
    GLint func = 0, writeMask = 0;
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    EXPECT_EQ(func, GL_ALWAYS);
    // Just the low eight bits are compared, because the reported mask may be wider than the
    // stencil planes in use.
    EXPECT_EQ(writeMask & 0xFF, 0xFF);
    EXPECT_EQ(Layout::getStencilLayer(), -1);
}

TEST_F(LayoutTest, StencilLayoutsAndClippingNodesNestEitherWay) {
    // A clipping node over 100..300 x 100..300 holding a stencil layout at
    // 200..400 x 200..400 and, drawn after it, a blue bar; and the other
    // way round at 600. Both kinds take their bits from one count, so the
    // bar after the inner one stays clipped by the outer one only.
    ClippingNode* node = ClippingNode::create(sprite(100, 100, 200, 200, Color4B::WHITE));
    // The node's stencil covers 100..300 on both axes and this layout 200..400, so green may
    // appear in 200..300 x 200..300 alone.
    Layout* inner = clipping(Layout::ClippingType::STENCIL, Vec2(200, 200), Size(200, 200));
    inner->addChild(sprite(-300, -300, 800, 800, Color4B(0, 255, 0, 255)));
    node->addChild(inner, 0);
    node->addChild(sprite(0, 110, 500, 20, Color4B(0, 0, 255, 255)), 1);
    scene_->addChild(node);

    Layout* outer = clipping(Layout::ClippingType::STENCIL, Vec2(600, 100), Size(200, 200));
    // The node's stencil sprite sits at (100, 100) inside the outer layout, so on screen it covers
    // 700..900 x 200..400. Cut by the outer layout's 600..800 x 100..300, that leaves green in
    // 700..800 x 200..300.
    ClippingNode* innerNode = ClippingNode::create(sprite(100, 100, 200, 200, Color4B::WHITE));
    innerNode->addChild(sprite(-300, -300, 800, 800, Color4B(0, 255, 0, 255)));
    outer->addChild(innerNode, 0);
    outer->addChild(sprite(-600, 10, 1000, 20, Color4B(0, 0, 255, 255)), 1);
    scene_->addChild(outer);
    step();
    render();
    // The second arrangement is the first one moved right by 500, so one set of probes serves
    // both: the green probe is at x 250 for the first and x 750 for the second.
    for (int x0 : {0, 500}) {
        SCOPED_TRACE(x0);
        EXPECT_EQ(pixel(x0 + 250, 250), kGreen);
        EXPECT_EQ(pixel(x0 + 150, 250), kBlack);  // outside the inner one
        EXPECT_EQ(pixel(x0 + 350, 250), kBlack);  // outside the outer one
        EXPECT_EQ(pixel(x0 + 150, 120), kBlue);   // after the inner one: outer clip only
        EXPECT_EQ(pixel(x0 + 290, 120), kBlue);
        EXPECT_EQ(pixel(x0 + 310, 120), kBlack);
    }
    EXPECT_EQ(ClippingNode::getCurrentLayer(), -1);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ClippingTest,
                         ::testing::Values(Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR),
                         [](const auto& info) {
                             // Readable suffixes replace the default index in the test names. They
                             // must be unique and made of characters valid in a test name.
                             return info.param == Layout::ClippingType::STENCIL ? std::string("Stencil")
                                                                                 : std::string("Scissor");
                         });

TEST_F(LayoutTest, ScissorRectangleIsCutToTheEnclosingOneOnEverySide) {
    Layout* outer = clipping(Layout::ClippingType::SCISSOR, Vec2(100, 100), Size(200, 100));
    scene_->addChild(outer);
    struct Case {
        Vec2 position;
        Size size;
        Rect expected;
    } cases[] = {
        {Vec2(-20, 10), Size(100, 50), Rect(100, 110, 80, 50)},     // left
        {Vec2(150, 10), Size(100, 50), Rect(250, 110, 50, 50)},     // right
        {Vec2(10, 80), Size(100, 50), Rect(110, 180, 100, 20)},     // top
        {Vec2(10, -30), Size(100, 50), Rect(110, 100, 100, 20)},    // bottom
        {Vec2(-10, -10), Size(300, 300), Rect(100, 100, 200, 100)}, // all round
        {Vec2(400, 10), Size(100, 50), Rect(500, 110, 0, 50)},      // outside: no width
    };
    // The outer clip is 100..300 x 100..200. In the left case the inner layout spans 80..180, so
    // it is cut to start at 100 with a width of 80. In the last case it starts at 500, beyond the
    // right edge at 300; the width must stop at 0 and not turn negative.
    for (const Case& c : cases) {
        Layout* inner = clipping(Layout::ClippingType::SCISSOR, c.position, c.size);
        outer->addChild(inner);
        // The rectangle is asked for with no step() or render() after adding the layout, so it has
        // to be worked out from the tree as it stands now.
        const Rect r = inner->getClippingRect();
        EXPECT_EQ(r, c.expected) << r.origin.x << " " << r.origin.y << " " << r.size.width << " " << r.size.height;
        EXPECT_EQ(inner->getClippingParent(), outer);
        outer->removeChild(inner);
    }
}

TEST_F(LayoutTest, ScissorFollowsALayoutMovedAfterEntering) {
    // A pop-up that slides in after it entered: the clip must move with it.
    Node* popup = Node::create();
    Layout* layout = clipping(Layout::ClippingType::SCISSOR, Vec2(100, 100), Size(100, 100));
    layout->addChild(sprite(-10, -10, 120, 120, Color4B(255, 0, 0, 255)));
    popup->addChild(layout);
    scene_->addChild(popup);
    step();
    render();
    EXPECT_EQ(pixel(150, 150), kRed);

    layout->setPosition(Vec2(500, 100));
    // There is no step() between the move and this draw. A scissor rectangle kept from the
    // previous frame would still be at 100..200 and cut the moved sprite away entirely.
    render();
    EXPECT_EQ(pixel(550, 150), kRed);
    EXPECT_EQ(pixel(150, 150), kBlack);

    // Moved and scaled through an ancestor.
    popup->setPosition(Vec2(0, 300));
    popup->setScale(0.5f);
    render();
    EXPECT_EQ(pixel(275, 375), kRed);  // (500..600) x 0.5, (100..200) x 0.5 + 300
    EXPECT_EQ(pixel(550, 150), kBlack);
    // The layout itself was not touched, just its ancestor: (500, 100) x 0.5 + (0, 300) gives
    // (250, 350), and the size of 100 halves to 50. The rectangle is therefore in screen space and
    // must take in the ancestors' transforms.
    EXPECT_EQ(layout->getClippingRect(), Rect(250, 350, 50, 50));
}

TEST_F(LayoutTest, SwitchingTheClippingTypeKeepsClippingOn) {
    Layout* layout = clipping(Layout::ClippingType::STENCIL, Vec2(100, 100), Size(100, 100));
    // The change comes while stencil clipping is already on, so the layout has to move from one
    // mechanism to the other without losing the enabled flag.
    layout->setClippingType(Layout::ClippingType::SCISSOR);
    EXPECT_TRUE(layout->isClippingEnabled());
    EXPECT_EQ(layout->getClippingType(), Layout::ClippingType::SCISSOR);
    layout->addChild(sprite(-50, -50, 200, 200, Color4B(255, 0, 0, 255)));
    scene_->addChild(layout);
    step();
    render();
    EXPECT_EQ(pixel(150, 150), kRed);
    // The sprite covers 50..250 on screen, so x 80 is inside it but left of the layout at 100.
    // Black here shows that the scissor really clips and that the flag is not merely reported.
    EXPECT_EQ(pixel(80, 150), kBlack);
}

// ------------------------------------------------------------ backgrounds, drawn

TEST_F(LayoutTest, SolidAndGradientBackgrounds) {
    Layout* solid = Layout::create();
    solid->setContentSize(Size(100, 100));
    solid->setPosition(Vec2(100, 100));
    solid->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    solid->setBackGroundColor(Color3B(0, 0, 255));
    Layout* gradient = Layout::create();
    gradient->setContentSize(Size(100, 200));
    gradient->setPosition(Vec2(300, 100));
    gradient->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    gradient->setBackGroundColor(Color3B(255, 0, 0), Color3B(0, 0, 255));
    Layout* faint = Layout::create();
    faint->setContentSize(Size(100, 100));
    faint->setPosition(Vec2(500, 100));
    faint->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    faint->setBackGroundColor(Color3B(255, 255, 255));
    // White at opacity 128 over black blends to 255 x 128 / 255 = 128 per channel, which is the
    // grey probed below.
    faint->setBackGroundColorOpacity(128);
    for (Layout* l : {solid, gradient, faint}) scene_->addChild(l);
    step();
    render();
    EXPECT_EQ(pixel(150, 150), kBlue);
    EXPECT_EQ(pixel(99, 150), kBlack);
    // The start colour at the top, the end colour at the bottom.
    EXPECT_TRUE(near(pixel(350, 298), 255, 0, 0, 3));
    // Rows 298 and 101 lie just inside the ends of the 100..300 range, so interpolation has
    // already moved them by about two steps of 255. The tolerance of 3 allows for that. Row 200 is
    // the middle, where both colours stand at about half.
    EXPECT_TRUE(near(pixel(350, 101), 0, 0, 255, 3));
    EXPECT_TRUE(near(pixel(350, 200), 128, 0, 128, 3));
    EXPECT_TRUE(near(pixel(550, 150), 128, 128, 128, 2));

    // Back to none: both layers go.
    gradient->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    EXPECT_EQ(gradient->getGradientRender(), nullptr);
    render();
    EXPECT_EQ(pixel(350, 200), kBlack);
}

TEST_F(LayoutTest, BackgroundImageCentredAndNineSliced) {
    // Nine differently coloured cells of 10 x 10 pixels let a single probe tell which part of the
    // image landed at that point.
    Texture2D* grid = keep(uitest::pixelTexture(30, 30, uitest::gridPixels(10, 3, 3, uitest::nineColors())));
    uitest::addFrame("layout_grid", grid);
    Layout* layout = Layout::create();
    layout->setContentSize(Size(300, 200));
    layout->setPosition(Vec2(100, 100));
    layout->setBackGroundImage("layout_grid", Widget::TextureResType::PLIST);
    scene_->addChild(layout);
    step();
    render();
    // Unsliced: the 30 x 30 image sits in the middle (235..265 x 185..215).
    EXPECT_EQ(pixel(240, 210), kRed);    // top-left cell
    EXPECT_EQ(pixel(250, 200), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(pixel(260, 190), (RGBA{255, 128, 0, 255}));
    EXPECT_EQ(pixel(230, 200), kBlack);

    // No cap insets are given, so the 10-pixel corners expected below rest on the default split of
    // the 30-pixel image into thirds. The image and the layout stay the same, and the next
    // render() must already show the sliced form.
    layout->setBackGroundImageScale9Enabled(true);
    render();
    // Sliced: corners stay 10 x 10 in the layout's corners, the centre fills.
    EXPECT_EQ(pixel(105, 295), kRed);
    EXPECT_EQ(pixel(395, 295), kBlue);
    EXPECT_EQ(pixel(105, 105), (RGBA{255, 0, 255, 255}));
    EXPECT_EQ(pixel(395, 105), (RGBA{255, 128, 0, 255}));
    EXPECT_EQ(pixel(250, 200), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(pixel(250, 295), kGreen);  // top edge, stretched along
    EXPECT_EQ(pixel(105, 200), (RGBA{255, 255, 0, 255}));

    layout->removeBackGroundImage();
    render();
    EXPECT_EQ(pixel(250, 200), kBlack);
}

// ------------------------------------------------------------ layout managers

TEST_F(LayoutTest, VerticalLayoutStacksFromTheTop) {
    Layout* column = Layout::create();
    column->setContentSize(Size(300, 200));
    column->setLayoutType(Layout::Type::VERTICAL);
    Widget* w[3];
    // The loop variable is a reference to the pointer, so that the created widgets are stored in
    // the array and can be checked later.
    for (Widget*& x : w) {
        x = box(Size(50, 50), Vec2::ZERO);
        column->addChild(x);
    }
    scene_->addChild(column);
    step();
    // The cursor starts at the top edge, 200, and each widget takes its height off: 200 - 50 =
    // 150, then 100, then 50.
    EXPECT_EQ(w[0]->getPosition(), Vec2(0, 150));
    EXPECT_EQ(w[1]->getPosition(), Vec2(0, 100));
    EXPECT_EQ(w[2]->getPosition(), Vec2(0, 50));

    // Margins push down and in; gravity moves along the other axis.
    auto params = [](Widget* x) { return static_cast<LinearLayoutParameter*>(x->getLayoutParameter()); };
    // Margin takes left, top, right, bottom. The cast in params is unchecked and relies on the
    // linear layout having given its children parameters of this class, since the test sets none
    // itself.
    params(w[0])->setMargin(Margin(5, 10, 0, 20));
    params(w[1])->setGravity(LinearLayoutParameter::LinearGravity::RIGHT);
    params(w[2])->setGravity(LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL);
    w[2]->setAnchorPoint(Vec2(0.5f, 0.5f));
    column->setLayoutType(Layout::Type::VERTICAL);  // lays out again
    step();
    EXPECT_EQ(w[0]->getPosition(), Vec2(5, 140));
    EXPECT_EQ(w[1]->getPosition(), Vec2(250, 70));
    // Traced from the top: w[0] lies at 200 - 10 - 50 = 140, and its bottom margin moves the
    // cursor to 120. w[1] lies at 120 - 50 = 70, with x 300 - 50 = 250. w[2] has its lower edge at
    // 20, and its centred anchor adds 25, giving 45.
    EXPECT_EQ(w[2]->getPosition(), Vec2(150, 45));
}

TEST_F(LayoutTest, HorizontalLayoutRowsFromTheLeft) {
    Layout* row = Layout::create();
    row->setContentSize(Size(300, 100));
    row->setLayoutType(Layout::Type::HORIZONTAL);
    Widget* a = box(Size(30, 20), Vec2::ZERO);
    Widget* b = box(Size(40, 20), Vec2(0.5f, 0.5f));
    Widget* c = box(Size(50, 20), Vec2::ZERO);
    Node* plain = Node::create();  // not a widget: left where it is
    plain->setPosition(Vec2(7, 7));
    // The casts give the list one element type, as it mixes Widget and Node pointers. The plain
    // node sits between a and b, so it would also show if a non-widget child took up room in the
    // row.
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(plain), static_cast<Node*>(b), static_cast<Node*>(c)})
        row->addChild(n);
    static_cast<LinearLayoutParameter*>(a->getLayoutParameter())->setMargin(Margin(2, 3, 10, 0));
    static_cast<LinearLayoutParameter*>(b->getLayoutParameter())
        ->setGravity(LinearLayoutParameter::LinearGravity::CENTER_VERTICAL);
    static_cast<LinearLayoutParameter*>(c->getLayoutParameter())
        ->setGravity(LinearLayoutParameter::LinearGravity::BOTTOM);
    scene_->addChild(row);
    step();
    // From the top edge: 100 - 3 - 20 = 77. Further along, b occupies 42..82, so c starts at 82.
    EXPECT_EQ(a->getPosition(), Vec2(2, 77));
    EXPECT_EQ(b->getPosition(), Vec2(62, 50));  // starts at a's right edge (32) + its right margin (10)
    EXPECT_EQ(c->getPosition(), Vec2(82, 0));
    EXPECT_EQ(plain->getPosition(), Vec2(7, 7));
}

TEST_F(LayoutTest, RelativeLayoutPlacesAgainstTheParentAndNamedSiblings) {
    using Align = RelativeLayoutParameter::RelativeAlign;
    Layout* layout = Layout::create();
    layout->setContentSize(Size(200, 100));
    layout->setLayoutType(Layout::Type::RELATIVE);
    // Expected values are positions of the centred anchor for a 20 x 10 widget with margins 1, 2,
    // 3, 4. Top left gives 1 + 10 = 11 and 100 - 2 - 5 = 93. The target covers 80..120 x 40..60,
    // so above and left-aligned gives 80 + 1 + 10 = 91 and 60 + 4 + 5 = 69. Centred axes ignore
    // the margins, and an unknown alignment gives the origin.
    const struct {
        Align align;
        Vec2 expected;
    } cases[] = {
        {Align::PARENT_TOP_LEFT, Vec2(11, 93)},
        {Align::PARENT_TOP_CENTER_HORIZONTAL, Vec2(100, 93)},
        {Align::CENTER_IN_PARENT, Vec2(100, 50)},
        {Align::PARENT_RIGHT_CENTER_VERTICAL, Vec2(187, 50)},
        {Align::PARENT_RIGHT_BOTTOM, Vec2(187, 9)},
        {Align::LOCATION_ABOVE_LEFTALIGN, Vec2(91, 69)},
        {Align::LOCATION_LEFT_OF_TOPALIGN, Vec2(67, 53)},
        {Align::LOCATION_RIGHT_OF_CENTER, Vec2(131, 50)},
        {Align::LOCATION_BELOW_CENTER, Vec2(100, 33)},
        {Align::LOCATION_BELOW_RIGHTALIGN, Vec2(107, 33)},
        {static_cast<Align>(99), Vec2(0, 0)},
    };
    std::vector<Widget*> widgets;
    for (const auto& c : cases) {
        Widget* w = box(Size(20, 10));
        layout->addChild(w);
        auto* p = dynamic_cast<RelativeLayoutParameter*>(w->getLayoutParameter());
        ASSERT_NE(p, nullptr);
        p->setAlign(c.align);
        p->setMargin(Margin(1, 2, 3, 4));
        // The name is matched against the relative name in a sibling's layout parameter. It is set
        // on all the widgets, including those aligned to the parent, where it must make no
        // difference.
        p->setRelativeToWidgetName("target");
        widgets.push_back(w);
    }
    // The target comes last: the widgets tied to it are placed in a later pass.
    Widget* target = box(Size(40, 20));
    auto* tp = RelativeLayoutParameter::create();
    tp->setAlign(Align::CENTER_IN_PARENT);
    tp->setRelativeName("target");
    target->setLayoutParameter(tp);
    layout->addChild(target);
    EXPECT_EQ(target->getLayoutParameter(), tp);  // kept, not replaced
    scene_->addChild(layout);
    step();
    EXPECT_EQ(target->getPosition(), Vec2(100, 50));
    // Widgets were pushed in the order of the cases, so one index serves both arrays.
    for (size_t i = 0; i < widgets.size(); ++i)
        EXPECT_EQ(widgets[i]->getPosition(), cases[i].expected) << "alignment " << int(cases[i].align);
}

// Placed children drawn: coloured blocks in a vertical layout (margins and
// gravity) and a relative one (parent corners and a named sibling), read
// back where the layouts put them.
TEST_F(LayoutTest, LinearAndRelativeLayoutsDrawTheirChildrenInPlace) {
    using Align = RelativeLayoutParameter::RelativeAlign;
    using Gravity = LinearLayoutParameter::LinearGravity;
    // The anchor is at the lower left corner, so a block's position is also the corner of the area
    // it paints.
    auto block = [](Size size, Color3B color) {
        Layout* b = Layout::create();
        b->setContentSize(size);
        b->setAnchorPoint(Vec2::ZERO);
        b->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        b->setBackGroundColor(color);
        return b;
    };
    const Color3B red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);

    // A 200 x 300 column at (100, 100).
    Layout* column = Layout::create();
    column->setContentSize(Size(200, 300));
    column->setPosition(Vec2(100, 100));
    column->setLayoutType(Layout::Type::VERTICAL);
    Layout* top = block(Size(50, 40), red);
    Layout* right = block(Size(50, 40), green);
    Layout* centre = block(Size(60, 40), blue);
    for (Layout* b : {top, right, centre}) column->addChild(b);
    auto linear = [](Widget* w) { return static_cast<LinearLayoutParameter*>(w->getLayoutParameter()); };
    linear(top)->setMargin(Margin(10, 20, 0, 0));     // x 110..160, y 340..380
    linear(right)->setGravity(Gravity::RIGHT);         // x 250..300, y 300..340
    linear(right)->setMargin(Margin(0, 0, 5, 10));     // a column ignores right margins; bottom 10
    linear(centre)->setGravity(Gravity::CENTER_HORIZONTAL);  // x 170..230, y 250..290

    // A 300 x 200 layout at (500, 100): a block at the top right, another
    // left of it with its top aligned, one centred below the parent's centre.
    Layout* relative = Layout::create();
    relative->setContentSize(Size(300, 200));
    relative->setPosition(Vec2(500, 100));
    relative->setLayoutType(Layout::Type::RELATIVE);
    Layout* corner = block(Size(60, 30), red);
    Layout* beside = block(Size(40, 50), green);
    Layout* middle = block(Size(80, 20), blue);
    for (Layout* b : {corner, beside, middle}) relative->addChild(b);
    auto rel = [](Widget* w) { return static_cast<RelativeLayoutParameter*>(w->getLayoutParameter()); };
    rel(corner)->setAlign(Align::PARENT_TOP_RIGHT);  // x 740..800, y 270..300
    rel(corner)->setRelativeName("corner");
    rel(beside)->setAlign(Align::LOCATION_LEFT_OF_TOPALIGN);  // x 700..740 less 10, y 250..300
    rel(beside)->setRelativeToWidgetName("corner");
    rel(beside)->setMargin(Margin(0, 0, 10, 0));
    rel(middle)->setAlign(Align::CENTER_IN_PARENT);  // x 610..690, y 190..210

    scene_->addChild(column);
    scene_->addChild(relative);
    step();
    render();
    // Many probes lie a pixel or two from an edge, on either side, so a small error in placement
    // changes a colour. The green block beside the corner covers 690..730, for example: 729 is
    // green and 735 falls in the 10-pixel margin before the red block at 740.
    const struct {
        const char* what;
        int x, y;
        RGBA color;
    } probes[] = {
        {"margined top, inside", 111, 379, kRed},     {"margined top, left margin", 108, 360, kBlack},
        {"top margin", 130, 381, kBlack},             {"right gravity, inside", 299, 301, kGreen},
        {"right gravity, left", 248, 320, kBlack},           {"centred, left edge", 171, 270, kBlue},
        {"centred, right edge", 228, 289, kBlue},     {"bottom margin gap", 200, 295, kBlack},
        {"top right corner", 799, 299, kRed},         {"corner's left", 738, 285, kBlack},
        {"left of, top aligned", 729, 299, kGreen},   {"left of, bottom", 700, 251, kGreen},
        {"margin to its target", 735, 280, kBlack},   {"centre in parent", 611, 191, kBlue},
        {"centre in parent, right", 689, 209, kBlue}, {"outside the centre", 600, 200, kBlack},
    };
    for (const auto& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.color) << p.what;
}

TEST_F(LayoutTest, RelativeCyclesStayPutAndMissingTargetsGoToTheOrigin) {
    using Align = RelativeLayoutParameter::RelativeAlign;
    Layout* layout = Layout::create();
    layout->setContentSize(Size(200, 100));
    layout->setLayoutType(Layout::Type::RELATIVE);
    Widget* a = box(Size(20, 10));
    Widget* b = box(Size(20, 10));
    Widget* lost = box(Size(20, 10));
    a->setPosition(Vec2(1, 1));
    b->setPosition(Vec2(2, 2));
    lost->setPosition(Vec2(3, 3));
    for (Widget* w : {a, b, lost}) layout->addChild(w);
    auto param = [](Widget* w) { return static_cast<RelativeLayoutParameter*>(w->getLayoutParameter()); };
    param(a)->setRelativeName("a");
    // a waits for b and b waits for a, so neither can ever be placed. The layout must give up
    // instead of looping, and leave both where they were.
    param(a)->setRelativeToWidgetName("b");
    param(a)->setAlign(Align::LOCATION_BELOW_CENTER);
    param(b)->setRelativeName("b");
    param(b)->setRelativeToWidgetName("a");
    param(b)->setAlign(Align::LOCATION_ABOVE_CENTER);
    param(lost)->setRelativeToWidgetName("nobody");
    param(lost)->setAlign(Align::LOCATION_RIGHT_OF_TOPALIGN);
    param(lost)->setMargin(Margin(5, 6, 0, 0));
    scene_->addChild(layout);
    step();
    EXPECT_EQ(a->getPosition(), Vec2(1, 1));
    EXPECT_EQ(b->getPosition(), Vec2(2, 2));
    // With no target found there is nothing to measure from, so just the margins remain: 5 from
    // the left, and 6 downwards as -6. The widget's own size and anchor do not enter, and its
    // earlier position (3, 3) is lost.
    EXPECT_EQ(lost->getPosition(), Vec2(5, -6));

    // A clone of a relative parameter ties to nothing.
    auto* copy = dynamic_cast<RelativeLayoutParameter*>(param(a)->clone());
    // The copy keeps the alignment and its own relative name, but comes back with an empty target
    // name, so the caller has to set one before a sibling alignment can work.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getAlign(), Align::LOCATION_BELOW_CENTER);
    EXPECT_EQ(copy->getRelativeName(), "a");
    EXPECT_EQ(copy->getRelativeToWidgetName(), "");
}

TEST_F(LayoutTest, AHiddenLayoutLaysOutNothing) {
    Layout* column = Layout::create();
    column->setContentSize(Size(100, 200));
    column->setLayoutType(Layout::Type::VERTICAL);
    Widget* w = box(Size(50, 50), Vec2::ZERO);
    column->addChild(w);
    // Hidden before the first step(), so the column has had no chance to place its child.
    column->setVisible(false);
    scene_->addChild(column);
    step();
    EXPECT_EQ(w->getPosition(), Vec2::ZERO);
    // Visibility is the one thing changed here, so the layout skipped while hidden must still take
    // place: 200 - 50 = 150.
    column->setVisible(true);
    step();
    EXPECT_EQ(w->getPosition(), Vec2(0, 150));
}

TEST_F(LayoutTest, WidgetClassesAreCreatedByName) {
    ObjectFactory* factory = ObjectFactory::getInstance();
    for (const char* name : {"Layout", "ScrollView", "PageView"}) {
        // Creation goes by string alone and yields a base Ref. The description is compared as
        // well, since a creator registered under the wrong name would also return a non-null
        // object.
        Ref* object = factory->createObject(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(static_cast<Widget*>(object)->getDescription(), name);
    }
    EXPECT_NE(dynamic_cast<ui::ScrollView*>(factory->createObject("ScrollView")), nullptr);
    // A second registration under a taken name keeps the first creator.
    ObjectFactory::TInfo again("ScrollView", +[]() -> Ref* { return nullptr; });
    // The second creator returns null, so a non-null object proves that the first one is still in
    // place.
    EXPECT_NE(factory->createObject("ScrollView"), nullptr);
}

}  // namespace

/*
 * A container widget that arranges its children, can clip them to its rectangle, paints a
 * background behind them and moves directional focus among them. Changes to children, type or size
 * mark it dirty; visit then runs doLayout and draws the children plainly, through the stencil
 * buffer or inside a scissor box. Clipping queues commands around the children whose callbacks
 * change GL state and put it back. Focus moves through findNextFocusedWidget, which goes down into
 * nested layouts and up into parent ones, with isFocusPassing_ marking a layout that is being
 * entered rather than searched from a current child.
 */
#include "engine/ui/Layout.h"

#include <cfloat>

#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Layer.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/LayoutManager.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {
namespace ui {

Layout::Layout() = default;

Layout::~Layout() = default;

Layout* Layout::create() { return createWith<Layout>(&Layout::init); }

bool Layout::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    // Gives passFocusToChild a functor to call even when findProperSearchingFunctor returns
    // without choosing one.
    onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findNearestChildWidgetIndex(d, w); };
    return true;
}

// ------------------------------------------------------------ children

void Layout::addChild(Node* child) {
    // This overload and the next fill in the child's own z order and tag and end in the
    // three-argument one, where the layout work is done.
    if (child) addChild(child, child->getLocalZOrder(), child->getTag());
}

void Layout::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->getTag());
}

void Layout::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // The parameter is supplied before the child goes in, so a widget is never among the children
    // without the kind this layout type reads. Nodes that aren't widgets are added without one.
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    Widget::addChild(child, localZOrder, tag);
    doLayoutDirty_ = true;
}

// Repeats the steps of the tag overload because it ends in a different base call.
void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    Widget::addChild(child, localZOrder, name);
    doLayoutDirty_ = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    doLayoutDirty_ = true;
}

void Layout::removeAllChildren() {
    Widget::removeAllChildren();
    doLayoutDirty_ = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    doLayoutDirty_ = true;
}

// A parameter the child already has of the right kind is kept, margins and all. The cast gives
// null both for a missing parameter and for one of another class, so either case gets a fresh one.
// Other layout types need none.
void Layout::supplyTheLayoutParameterLackToChild(Widget* child) {
    switch (layoutType_) {
        case Type::VERTICAL:
        case Type::HORIZONTAL:
            if (!dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(int(LayoutParameter::Type::LINEAR))))
                child->setLayoutParameter(LinearLayoutParameter::create());
            break;
        case Type::RELATIVE:
            if (!dynamic_cast<RelativeLayoutParameter*>(
                    child->getLayoutParameter(int(LayoutParameter::Type::RELATIVE))))
                child->setLayoutParameter(RelativeLayoutParameter::create());
            break;
        default:
            break;
    }
}

// Children added under the old type may lack the parameter kind of the new one, so each widget
// child is checked again before the next doLayout.
void Layout::setLayoutType(Type type) {
    layoutType_ = type;
    for (Node* child : children_) {
        if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    }
    doLayoutDirty_ = true;
}

// Null means that no manager applies and the children stay where they were put.
LayoutManager* Layout::createLayoutManager() {
    switch (layoutType_) {
        case Type::VERTICAL:
            return LinearVerticalLayoutManager::create();
        case Type::HORIZONTAL:
            return LinearHorizontalLayoutManager::create();
        case Type::RELATIVE:
            return RelativeLayoutManager::create();
        default:
            return nullptr;
    }
}

// Children are sorted before the manager sees them. The flag is cleared last, so a change the
// manager itself makes to this layout doesn't cause another pass on the next visit.
void Layout::doLayout() {
    if (!doLayoutDirty_) return;
    sortAllChildren();
    if (LayoutManager* manager = createLayoutManager()) manager->doLayout(this);
    doLayoutDirty_ = false;
}

// ------------------------------------------------------------ lifecycle and size

void Layout::onEnter() {
    Widget::onEnter();
    // The stencil node is not added as a child, so the base class doesn't reach it and its enter
    // and exit calls are passed on by hand.
    if (clippingStencil_) clippingStencil_->onEnter();
    doLayoutDirty_ = true;
    // The layout may have come back under another parent, so the kept rectangle can't be relied
    // on.
    clippingRectDirty_ = true;
}

void Layout::onExit() {
    Widget::onExit();
    if (clippingStencil_) clippingStencil_->onExit();
}

// Everything that was built from the old size follows the new one: the stencil shape, the scissor
// rectangle, the background and the children's arrangement. The image is stretched only with
// scale-nine on; otherwise it is just centred again.
void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    setStencilClippingSize(contentSize_);
    doLayoutDirty_ = true;
    clippingRectDirty_ = true;
    if (backGroundImage_) {
        backGroundImage_->setPosition(Vec2(contentSize_.width / 2.0f, contentSize_.height / 2.0f));
        if (backGroundScale9Enabled_) backGroundImage_->setPreferredSize(contentSize_);
    }
    if (colorRender_) colorRender_->setContentSize(contentSize_);
    if (gradientRender_) gradientRender_->setContentSize(contentSize_);
}

// ------------------------------------------------------------ clipping

void Layout::setClippingEnabled(bool enabled) {
    // For scissor clipping the flag is all there is to change. Stencil clipping also needs its
    // shape node, which exists only while clipping is on and is entered or exited here if the
    // layout is already running. The flag is set before setStencilClippingSize, which does nothing
    // while it is off.
    if (enabled == clippingEnabled_) return;
    clippingEnabled_ = enabled;
    if (clippingType_ != ClippingType::STENCIL) return;
    if (enabled) {
        clippingStencil_ = DrawNode::create();
        if (running_) clippingStencil_->onEnter();
        setStencilClippingSize(contentSize_);
    } else {
        if (running_) clippingStencil_->onExit();
        clippingStencil_ = nullptr;
    }
}

// Clipping is switched off under the old type and on again under the new one, so that the stencil
// node is dropped or made to match. Changing clippingType_ alone would leave stencilClippingVisit
// without its node.
void Layout::setClippingType(ClippingType type) {
    if (type == clippingType_) return;
    const bool enabled = clippingEnabled_;
    setClippingEnabled(false);
    clippingType_ = type;
    setClippingEnabled(enabled);
}

// Redraws the shape as a rectangle from the origin to `size`. Its colour is never seen, since
// onBeforeVisitStencil makes every one of its pixels fail the stencil test.
void Layout::setStencilClippingSize(const Size& size) {
    if (!clippingEnabled_ || clippingType_ != ClippingType::STENCIL || !clippingStencil_) return;
    const Vec2 rect[] = {Vec2::ZERO, Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height)};
    const Color4F green(0, 1, 0, 1);
    clippingStencil_->clear();
    clippingStencil_->drawPolygon(rect, 4, green, 0, green);
}

// Renderers are adapted and children arranged before anything is queued, so that this frame is
// drawn with their current places.
void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!visible_) return;
    adaptRenderers();
    doLayout();
    if (!clippingEnabled_) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    switch (clippingType_) {
        case ClippingType::STENCIL:
            stencilClippingVisit(renderer, parentTransform, parentFlags);
            break;
        case ClippingType::SCISSOR:
            scissorClippingVisit(renderer, parentTransform, parentFlags);
            break;
        default:
            // An unknown clipping type draws nothing rather than everything.
            break;
    }
}

// Queues five steps in one group: set up, draw the shape, switch to testing, draw the children,
// restore. The order matters, because the children are tested against the bit that the shape has
// just set. The commands are members since the renderer is given their addresses, and this layout
// has to live until their callbacks have run.
void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!visible_) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // The matrix just worked out by processParentFlags goes on top of the stack while the children
    // are visited, and the pop at the end has to match the push.
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, modelViewTransform_);

    groupCommand_.init(globalZOrder_);
    renderer->addCommand(&groupCommand_);
    renderer->pushGroup(groupCommand_.getRenderQueueID());

    beforeVisitCmdStencil_.init(globalZOrder_);
    beforeVisitCmdStencil_.func = [this] { onBeforeVisitStencil(); };
    renderer->addCommand(&beforeVisitCmdStencil_);

    clippingStencil_->visit(renderer, modelViewTransform_, flags);

    afterDrawStencilCmd_.init(globalZOrder_);
    afterDrawStencilCmd_.func = [this] { onAfterDrawStencil(); };
    renderer->addCommand(&afterDrawStencilCmd_);

    visitInZOrder(renderer, flags);

    afterVisitCmdStencil_.init(globalZOrder_);
    afterVisitCmdStencil_.func = [this] { onAfterVisitStencil(); };
    renderer->addCommand(&afterVisitCmdStencil_);

    renderer->popGroup();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Each nesting level uses one stencil bit. For layer 2 the mask is 4 and mask_layer_le_ is 4 | 3 =
// 7, which is its own bit and the two below it. A layout on layer 0 has 1 for both.
void Layout::onBeforeVisitStencil() {
    const int layer = ClippingNode::enterStencilLayer();
    const GLuint mask = 1u << (layer % 32);
    mask_layer_le_ = mask | (mask - 1);

    // Saved before any state changes, so that what comes back later is the enclosing level's
    // set-up and not this one's.
    savedStencil_.save();

    glEnable(GL_STENCIL_TEST);
    // Only this layout's bit can be written, so the clear and the shape below leave the enclosing
    // layouts' bits as they are. Depth writes are off so that neither leaves a trace in the depth
    // buffer.
    glStencilMask(mask);
    glDepthMask(GL_FALSE);

    // Every pixel fails, so the quad only clears this layout's bit.
    glStencilFunc(GL_NEVER, GLint(mask), mask);
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    ClippingNode::drawFullScreenQuadClearStencil();

    // The stencil rectangle then sets the bit and paints no colour.
    glStencilFunc(GL_NEVER, GLint(mask), mask);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

void Layout::onAfterDrawStencil() {
    // The children need their depth writes again, while the stencil test stays in force until
    // onAfterVisitStencil.
    savedStencil_.restoreDepthWrite();
    // This layout's bit and every enclosing one: nesting intersects.
    glStencilFunc(GL_EQUAL, GLint(mask_layer_le_), mask_layer_le_);
    // With mask_layer_le_ at 7 a pixel is drawn only where bits 0, 1 and 2 are all set. Keeping
    // the values lets the children draw over one another without spoiling the clip.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Pairs with onBeforeVisitStencil: each layer entered there is left here, or later layouts would
// be given the wrong bit.
void Layout::onAfterVisitStencil() {
    savedStencil_.restoreStencil();
    ClippingNode::leaveStencilLayer();
}

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A layout that moved, scaled or was resized since the last frame (or
    // whose ancestors did) clips at its new place.
    if ((parentFlags & FLAGS_DIRTY_MASK) || transformUpdated_ || contentSizeDirty_) clippingRectDirty_ = true;

    // Scissoring needs no shape, only one callback on each side of the children. The rectangle is
    // worked out when the first of them runs, so the dirty mark set above takes effect there.
    beforeVisitCmdScissor_.init(globalZOrder_);
    beforeVisitCmdScissor_.func = [this] { onBeforeVisitScissor(); };
    renderer->addCommand(&beforeVisitCmdScissor_);

    ProtectedNode::visit(renderer, parentTransform, parentFlags);

    afterVisitCmdScissor_.init(globalZOrder_);
    afterVisitCmdScissor_.func = [this] { onAfterVisitScissor(); };
    renderer->addCommand(&afterVisitCmdScissor_);
}

// Keeps the box in force, if there is one, for onAfterVisitScissor. GL holds a single scissor box,
// so the new one replaces the outer one; that is why getClippingRect has already cut it to the
// clipping parent.
void Layout::onBeforeVisitScissor() {
    scissorOldEnabled_ = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissorOldEnabled_) glGetIntegerv(GL_SCISSOR_BOX, scissorOldBox_);
    const Rect& clip = getClippingRect();
    glEnable(GL_SCISSOR_TEST);
    if (GLView* view = Director::getInstance()->getOpenGLView())
        view->setScissorInPoints(clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
}

void Layout::onAfterVisitScissor() {
    // An enclosing scissor layout keeps clipping the children after this one.
    if (scissorOldEnabled_)
        glScissor(scissorOldBox_[0], scissorOldBox_[1], scissorOldBox_[2], scissorOldBox_[3]);
    else
        glDisable(GL_SCISSOR_TEST);
}

// Gives the world rectangle to clip to, worked out only when marked dirty. It is an upright box
// sized by the transform's a and d terms and then cut to the nearest clipping layout above, whose
// own rectangle has been cut the same way.
const Rect& Layout::getClippingRect() {
    if (!clippingRectDirty_) return clippingRect_;

    const AffineTransform t = getNodeToWorldAffineTransform();
    const float scissorWidth = contentSize_.width * t.a;
    const float scissorHeight = contentSize_.height * t.d;
    // The anchor point in world space, back to the bottom-left corner.
    const Vec2 worldPos = convertToWorldSpace(anchorPointInPoints_);
    // With a world width of 80, an anchor x of 0.5 and the anchor point at x 100, the left edge is
    // 100 - 80 * 0.5 = 60.
    const float left = worldPos.x - scissorWidth * anchorPoint_.x;
    const float bottom = worldPos.y - scissorHeight * anchorPoint_.y;

    clippingParent_ = nullptr;
    // The climb ends at the first ancestor that isn't a layout, so a clipping layout beyond such a
    // node has no part in the result.
    for (Node* p = parent_; auto* layout = dynamic_cast<Layout*>(p); p = p->getParent()) {
        if (layout->isClippingEnabled()) {
            clippingParent_ = layout;
            break;
        }
    }

    float x = left, y = bottom, w = scissorWidth, h = scissorHeight;
    if (clippingParent_) {
        const Rect parentRect = clippingParent_->getClippingRect();
        // Each side that sticks out is trimmed separately. Against a parent from 0 to 100, a child
        // from -20 to 60 has a left offset of -20, so x becomes 0 and w goes from 80 to 60. A
        // child from 90 to 120 has a right offset of 20, so w goes from 30 to 10 and x stays.
        const float leftOffset = left - parentRect.origin.x;
        if (leftOffset < 0.0f) {
            x = parentRect.origin.x;
            w += leftOffset;
        }
        const float rightOffset = (left + scissorWidth) - (parentRect.origin.x + parentRect.size.width);
        if (rightOffset > 0.0f) w -= rightOffset;
        const float topOffset = (bottom + scissorHeight) - (parentRect.origin.y + parentRect.size.height);
        if (topOffset > 0.0f) h -= topOffset;
        const float bottomOffset = bottom - parentRect.origin.y;
        if (bottomOffset < 0.0f) {
            y = parentRect.origin.y;
            h += bottomOffset;
        }
        // A child wholly outside its parent ends up with a negative size, which becomes zero so
        // that nothing of it is drawn.
        if (w < 0.0f) w = 0.0f;
        if (h < 0.0f) h = 0.0f;
    }
    clippingRect_ = Rect(x, y, w, h);
    clippingRectDirty_ = false;
    return clippingRect_;
}

// ------------------------------------------------------------ background

void Layout::addBackGroundImage() {
    // At z -1 the image lies over the colour layers, which are added at -2. It starts without
    // scale-nine; the callers then apply the stored setting.
    backGroundImage_ = Scale9Sprite::create();
    backGroundImage_->setScale9Enabled(false);
    addProtectedChild(backGroundImage_, -1, -1);
    backGroundImage_->setPosition(Vec2(contentSize_.width / 2.0f, contentSize_.height / 2.0f));
}

void Layout::loadBackGroundImage() {
    // No name yet is a normal case: setBackGroundImageScale9Enabled may create the sprite before
    // an image has been chosen.
    if (backGroundImageFileName_.empty()) return;
    if (bgImageTexType_ == TextureResType::PLIST)
        backGroundImage_->initWithSpriteFrameName(backGroundImageFileName_);
    else
        backGroundImage_->initWithFile(backGroundImageFileName_);
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType) {
    // An empty name leaves the present image in place; removeBackGroundImage is the way to take it
    // off.
    if (fileName.empty()) return;
    if (!backGroundImage_) {
        addBackGroundImage();
        backGroundImage_->setScale9Enabled(backGroundScale9Enabled_);
    }
    backGroundImageFileName_ = fileName;
    bgImageTexType_ = texType;
    loadBackGroundImage();
    // Size, position, colour and opacity are applied after loading from the stored values, so
    // settings made before there was an image take effect now.
    if (backGroundScale9Enabled_) backGroundImage_->setPreferredSize(contentSize_);
    backGroundImage_->setPosition(Vec2(contentSize_.width / 2.0f, contentSize_.height / 2.0f));
    backGroundImage_->setColor(backGroundImageColor_);
    backGroundImage_->setOpacity(backGroundImageOpacity_);
}

void Layout::removeBackGroundImage() {
    if (!backGroundImage_) return;
    removeProtectedChild(backGroundImage_);
    backGroundImage_ = nullptr;
    // The name has to go too, or a later change of the scale-nine setting would create the sprite
    // again and load the removed image.
    backGroundImageFileName_.clear();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    if (enabled == backGroundScale9Enabled_) return;
    backGroundScale9Enabled_ = enabled;
    // The sprite is created even without an image. A later setBackGroundImage then finds it and
    // only has to load the file into it.
    if (!backGroundImage_) {
        addBackGroundImage();
        loadBackGroundImage();
    }
    backGroundImage_->setScale9Enabled(enabled);
    if (enabled) backGroundImage_->setPreferredSize(contentSize_);
    // Cap insets reach the sprite only while scale-nine is on, so the stored ones are handed over
    // again after the switch.
    setBackGroundImageCapInsets(backGroundImageCapInsets_);
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    backGroundImageCapInsets_ = capInsets;
    if (backGroundScale9Enabled_ && backGroundImage_) backGroundImage_->setCapInsets(capInsets);
}

void Layout::setBackGroundImageColor(const Color3B& color) {
    backGroundImageColor_ = color;
    if (backGroundImage_) backGroundImage_->setColor(color);
}

void Layout::setBackGroundImageOpacity(uint8_t opacity) {
    backGroundImageOpacity_ = opacity;
    if (backGroundImage_) backGroundImage_->setOpacity(opacity);
}

// Keeps colorType_ and the layers in step: SOLID has only colorRender_, GRADIENT only
// gradientRender_ and NONE neither. The old layer is dropped and the new one built from the stored
// colours, opacity and vector, so the setters may be called before or after the type is chosen.
void Layout::setBackGroundColorType(BackGroundColorType type) {
    if (type == colorType_) return;
    // Takes the pointer by reference and clears it, since other methods test these pointers to see
    // whether a layer exists. The `auto` lets it serve both layer classes.
    auto drop = [this](auto*& layer) {
        if (!layer) return;
        removeProtectedChild(layer, true);
        layer = nullptr;
    };
    switch (colorType_) {
        case BackGroundColorType::NONE:
            drop(colorRender_);
            drop(gradientRender_);
            break;
        case BackGroundColorType::SOLID:
            drop(colorRender_);
            break;
        case BackGroundColorType::GRADIENT:
            drop(gradientRender_);
            break;
    }
    colorType_ = type;
    switch (type) {
        case BackGroundColorType::SOLID:
            colorRender_ = LayerColor::create();
            colorRender_->setContentSize(contentSize_);
            colorRender_->setOpacity(cOpacity_);
            colorRender_->setColor(cColor_);
            addProtectedChild(colorRender_, -2, -1);
            break;
        case BackGroundColorType::GRADIENT:
            gradientRender_ = LayerGradient::create();
            gradientRender_->setContentSize(contentSize_);
            gradientRender_->setOpacity(cOpacity_);
            gradientRender_->setStartColor(gStartColor_);
            gradientRender_->setEndColor(gEndColor_);
            gradientRender_->setVector(alongVector_);
            addProtectedChild(gradientRender_, -2, -1);
            break;
        default:
            break;
    }
}

void Layout::setBackGroundColor(const Color3B& color) {
    cColor_ = color;
    if (colorRender_) colorRender_->setColor(color);
}

// Sets the gradient's two ends only; the solid colour is kept apart in cColor_, so switching type
// doesn't mix them.
void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor) {
    gStartColor_ = startColor;
    gEndColor_ = endColor;
    if (gradientRender_) {
        gradientRender_->setStartColor(startColor);
        gradientRender_->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    cOpacity_ = opacity;
    // The layers are used without a null check here, relying on setBackGroundColorType to have
    // made the one that belongs to colorType_.
    switch (colorType_) {
        case BackGroundColorType::SOLID:
            colorRender_->setOpacity(opacity);
            break;
        case BackGroundColorType::GRADIENT:
            gradientRender_->setOpacity(opacity);
            break;
        default:
            break;
    }
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    alongVector_ = vector;
    if (gradientRender_) gradientRender_->setVector(vector);
}

// ------------------------------------------------------------ cloning

Widget* Layout::createCloneInstance() { return Layout::create(); }

// A widget that isn't a layout leaves this one unchanged. The setters are used rather than plain
// copies, because they also build the sprite, the colour layer and the stencil node that go with
// the values.
void Layout::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<Layout*>(widget);
    if (!model) return;
    setBackGroundImageScale9Enabled(model->backGroundScale9Enabled_);
    setBackGroundImage(model->backGroundImageFileName_, model->bgImageTexType_);
    setBackGroundImageCapInsets(model->backGroundImageCapInsets_);
    setBackGroundColorType(model->colorType_);
    setBackGroundColor(model->cColor_);
    setBackGroundColor(model->gStartColor_, model->gEndColor_);
    setBackGroundColorOpacity(model->cOpacity_);
    setBackGroundColorVector(model->alongVector_);
    setLayoutType(model->layoutType_);
    setClippingEnabled(model->clippingEnabled_);
    // Comes after the enabled flag without harm, since setClippingType switches clipping off and
    // on again around the change.
    setClippingType(model->clippingType_);
    loopFocus_ = model->loopFocus_;
    passFocusToChild_ = model->passFocusToChild_;
    isInterceptTouch_ = model->isInterceptTouch_;
}

// ------------------------------------------------------------ focus

Size Layout::getLayoutAccumulatedSize() const {
    // Estimates the space the widgets take, for getWorldCenterPoint. Nested layouts add their own
    // accumulated size, plain widgets their content size plus half the sum of their margins: left
    // 10 and right 30 add 20 to the width. Other nodes don't count.
    Size size;
    int widgetCount = 0;
    for (Node* child : children_) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            const Size s = layout->getLayoutAccumulatedSize();
            size.width += s.width;
            size.height += s.height;
            ++widgetCount;
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            ++widgetCount;
            Margin m;
            if (LayoutParameter* p = widget->getLayoutParameter()) m = p->getMargin();
            const Size s = widget->getContentSize();
            size.width += s.width + (m.right + m.left) * 0.5f;
            size.height += s.height + (m.top + m.bottom) * 0.5f;
        }
    }
    // Without widget children there is nothing to share out.
    if (widgetCount == 0) return size;
    const float n = float(widgetCount);
    // Widgets in a row don't stack in height, so the summed height becomes the average. Three
    // widgets of 100 by 40 sum to 300 by 120, and 120 - 2 * 120 / 3 leaves 300 by 40. A column
    // does the same with its width.
    if (layoutType_ == Type::HORIZONTAL) size.height -= (n - 1) * size.height / n;
    if (layoutType_ == Type::VERTICAL) size.width -= (n - 1) * size.width / n;
    return size;
}

// A layout's centre is taken from what its children fill rather than from its own content size, so
// empty space in it doesn't pull the point away from them.
Vec2 Layout::getWorldCenterPoint(Widget* widget) const {
    auto* layout = dynamic_cast<Layout*>(widget);
    const Size size = layout ? layout->getLayoutAccumulatedSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

float Layout::calculateNearestDistance(Widget* baseWidget) {
    float distance = FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (Node* node : children_) {
        float d;
        if (auto* layout = dynamic_cast<Layout*>(node))
            d = layout->calculateNearestDistance(baseWidget);
        else if (auto* widget = dynamic_cast<Widget*>(node); widget && widget->isFocusEnabled())
            d = (getWorldCenterPoint(widget) - base).length();
        else
            continue;
        if (int(d) < int(distance)) distance = d;
    }
    return distance;
}

// The counterpart of calculateNearestDistance for the largest distance, with the same whole-number
// comparison and the same rule that the earlier child wins a tie.
float Layout::calculateFarthestDistance(Widget* baseWidget) {
    float distance = -FLT_MAX;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (Node* node : children_) {
        float d;
        if (auto* layout = dynamic_cast<Layout*>(node))
            d = layout->calculateFarthestDistance(baseWidget);
        else if (auto* widget = dynamic_cast<Widget*>(node); widget && widget->isFocusEnabled())
            d = (getWorldCenterPoint(widget) - base).length();
        else
            continue;
        if (int(d) > int(distance)) distance = d;
    }
    return distance;
}

// Counts every child, widget or not, because the answer is used as a position in children_. It is
// also 0 when no child can take focus; passFocusToChild rules that case out beforehand.
int Layout::findFirstFocusEnabledWidgetIndex() {
    int index = 0;
    for (Node* node : children_) {
        if (auto* widget = dynamic_cast<Widget*>(node); widget && widget->isFocusEnabled()) return index;
        ++index;
    }
    return 0;
}

// The direction plays no part; only distance counts. Without a base widget, or with this layout as
// the base, there is nothing to measure from and the first focusable child is taken.
int Layout::findNearestChildWidgetIndex(FocusDirection, Widget* baseWidget) {
    if (!baseWidget || baseWidget == this) return findFirstFocusEnabledWidgetIndex();
    const Vec2 base = getWorldCenterPoint(baseWidget);
    float distance = FLT_MAX;
    int found = 0;
    int index = 0;
    for (Node* node : children_) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && widget->isFocusEnabled()) {
            auto* layout = dynamic_cast<Layout*>(widget);
            const float d = layout ? layout->calculateNearestDistance(baseWidget)
                                   : (getWorldCenterPoint(widget) - base).length();
            if (int(d) < int(distance)) {
                found = index;
                distance = d;
            }
        }
        // Advances for skipped children too, so that `found` remains a position in children_.
        ++index;
    }
    return found;
}

int Layout::findFarthestChildWidgetIndex(FocusDirection, Widget* baseWidget) {
    if (!baseWidget || baseWidget == this) return findFirstFocusEnabledWidgetIndex();
    const Vec2 base = getWorldCenterPoint(baseWidget);
    float distance = -FLT_MAX;
    int found = 0;
    int index = 0;
    for (Node* node : children_) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && widget->isFocusEnabled()) {
            auto* layout = dynamic_cast<Layout*>(widget);
            const float d = layout ? layout->calculateFarthestDistance(baseWidget)
                                   : (getWorldCenterPoint(widget) - base).length();
            if (int(d) > int(distance)) {
                found = index;
                distance = d;
            }
        }
        ++index;
    }
    return found;
}

// Searches depth first in child order. A nested layout without plain widgets gives null and the
// search goes on with the next child. Whether the widget can take focus isn't asked, as it serves
// only as a reference point.
Widget* Layout::findFirstNonLayoutWidget() {
    for (Node* node : children_) {
        if (auto* layout = dynamic_cast<Layout*>(node)) {
            if (Widget* found = layout->findFirstNonLayoutWidget()) return found;
        } else if (auto* widget = dynamic_cast<Widget*>(node)) {
            return widget;
        }
    }
    return nullptr;
}

// Chooses the end at which focus enters. If the first plain widget lies ahead in the direction of
// travel, the nearest child is right: going RIGHT from x 50 towards a widget at 200. If it lies
// behind, as when going LEFT from 50 to 200 after a loop, the farthest child is taken. On equal
// coordinates only RIGHT chooses the nearest.
void Layout::findProperSearchingFunctor(FocusDirection direction, Widget* baseWidget) {
    if (!baseWidget) return;
    Widget* first = findFirstNonLayoutWidget();
    if (!first) return;
    const Vec2 previous = getWorldCenterPoint(baseWidget);
    const Vec2 widget = getWorldCenterPoint(first);
    bool nearest = false;
    switch (direction) {
        case FocusDirection::LEFT:
            nearest = previous.x > widget.x;
            break;
        case FocusDirection::RIGHT:
            nearest = previous.x <= widget.x;
            break;
        case FocusDirection::UP:
            nearest = previous.y < widget.y;
            break;
        case FocusDirection::DOWN:
            nearest = previous.y > widget.y;
            break;
    }
    if (nearest)
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findNearestChildWidgetIndex(d, w); };
    else
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findFarthestChildWidgetIndex(d, w); };
}

// Looks from `index` to the end and then from the start up to `index`, so it gives null only when
// no child is a widget. With a widget at 1 and plain nodes at 0 and 2, index 2 gives the widget at
// 1. A negative index starts at 0.
Widget* Layout::getChildWidgetByIndex(ssize_t index) const {
    const ssize_t size = ssize_t(children_.size());
    for (ssize_t i = index < 0 ? 0 : index; i < size; ++i)
        if (auto* widget = dynamic_cast<Widget*>(children_.at(size_t(i)))) return widget;
    for (ssize_t i = 0; i < index && i < size; ++i)
        if (auto* widget = dynamic_cast<Widget*>(children_.at(size_t(i)))) return widget;
    return nullptr;
}

bool Layout::checkFocusEnabledChild() const {
    for (Node* node : children_) {
        if (auto* widget = dynamic_cast<Widget*>(node); widget && widget->isFocusEnabled()) return true;
    }
    return false;
}

// A plain widget gets the focus event at once. A nested layout is marked as being entered and
// picks one of its own children, so the result may lie several levels down.
Widget* Layout::focusOn(Widget* found, FocusDirection direction, Widget* current) {
    if (auto* layout = dynamic_cast<Layout*>(found)) {
        layout->isFocusPassing_ = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, found);
    return found;
}

// A layout as `current` is handed back as it is, and for a plain widget the one holding the focus
// is given. No focus event is sent in either case.
Widget* Layout::answerWhenFocusEnds(Widget* current) const {
    return dynamic_cast<Layout*>(current) ? current : focusedWidget_;
}

Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current) {
    // Answering with the layout itself tells findNextFocusedWidget that nothing in here took the
    // focus, and it then tries the parent layout.
    if (!checkFocusEnabledChild()) return this;
    // Distances are measured from the widget that holds the focus, since `current` may be this
    // very layout.
    Widget* previous = focusedWidget_;
    findProperSearchingFunctor(direction, previous);
    const int index = onPassFocusToChild(direction, previous);
    Widget* widget = getChildWidgetByIndex(index);
    if (auto* layout = dynamic_cast<Layout*>(widget)) {
        layout->isFocusPassing_ = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, widget);
    return widget;
}

// Tells whether nothing lies beyond `widget` in this direction, at its own level or at any layout
// level above. In a row of three, going RIGHT from index 1 gives false at once, while index 2
// leaves the answer to the row's parent. Running out of parent layouts means true; a parent that
// is neither row nor column means false.
bool Layout::isLastWidgetInContainer(Widget* widget, FocusDirection direction) const {
    auto* parent = dynamic_cast<Layout*>(widget->getParent());
    if (!parent) return true;
    const auto& siblings = parent->getChildren();
    const ssize_t index = siblings.getIndex(widget);
    const ssize_t last = ssize_t(siblings.size()) - 1;
    const bool horizontal = parent->getLayoutType() == Type::HORIZONTAL;
    const bool vertical = parent->getLayoutType() == Type::VERTICAL;
    if (!horizontal && !vertical) return false;
    // Along the layout's own axis only the end child goes on to the parent.
    const FocusDirection before = horizontal ? FocusDirection::LEFT : FocusDirection::UP;
    const FocusDirection after = horizontal ? FocusDirection::RIGHT : FocusDirection::DOWN;
    if (direction == before) return index == 0 && isLastWidgetInContainer(parent, direction);
    if (direction == after) return index == last && isLastWidgetInContainer(parent, direction);
    // Across the axis the siblings are no help, so only the parent's own place counts.
    return isLastWidgetInContainer(parent, direction);
}

// Looks upwards for a looping layout whose axis matches the direction: a looping row serves LEFT
// and RIGHT, a looping column UP and DOWN. One that loops along the other axis is passed over,
// while a looping layout of any other type ends the search with false.
bool Layout::isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const {
    auto* parent = dynamic_cast<Layout*>(widget->getParent());
    if (!parent) return false;
    if (parent->isLoopFocus()) {
        const bool alongX = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
        switch (parent->getLayoutType()) {
            case Type::HORIZONTAL:
                return alongX || isWidgetAncestorSupportLoopFocus(parent, direction);
            case Type::VERTICAL:
                return !alongX || isWidgetAncestorSupportLoopFocus(parent, direction);
            default:
                return false;
        }
    }
    return isWidgetAncestorSupportLoopFocus(parent, direction);
}

Widget* Layout::getPreviousFocusedWidget(FocusDirection direction, Widget* current) {
    const ssize_t count = ssize_t(children_.size());
    ssize_t index = children_.getIndex(current);
    // A widget that isn't a direct child starts from past the end, so the first step back lands on
    // the last child.
    if (index < 0) index = count;
    // Each step goes one child back; at most one round of steps.
    for (ssize_t steps = 0; steps <= count; ++steps) {
        --index;
        if (index < 0) {
            if (!loopFocus_) {
                // At the near end without looping, focus leaves this layout only if something lies
                // further that way or an ancestor loops in this direction. Otherwise it ends here.
                if (!isLastWidgetInContainer(current, direction) || isWidgetAncestorSupportLoopFocus(this, direction))
                    return Widget::findNextFocusedWidget(direction, this);
                return answerWhenFocusEnds(current);
            }
            // Going round is pointless when no direct child can take the focus.
            if (!checkFocusEnabledChild()) return answerWhenFocusEnds(current);
            index = count - 1;
        }
        Widget* found = getChildWidgetByIndex(index);
        if (!found) return current;
        if (found->isFocusEnabled()) return focusOn(found, direction, current);
        // The widget found may stand at another position than the one asked for, so the next step
        // counts from where it really is.
        index = children_.getIndex(found);
    }
    return answerWhenFocusEnds(current);
}

// Steps forward from `current`, with the same way out at the end as getPreviousFocusedWidget. A
// widget that isn't a direct child gives -1, and the first step makes that 0. The step limit ends
// the walk even when looping.
Widget* Layout::getNextFocusedWidget(FocusDirection direction, Widget* current) {
    const ssize_t count = ssize_t(children_.size());
    ssize_t index = children_.getIndex(current);
    for (ssize_t steps = 0; steps <= count; ++steps) {
        ++index;
        if (index >= count) {
            if (!loopFocus_) {
                if (!isLastWidgetInContainer(current, direction) || isWidgetAncestorSupportLoopFocus(this, direction))
                    return Widget::findNextFocusedWidget(direction, this);
                return answerWhenFocusEnds(current);
            }
            if (!checkFocusEnabledChild()) return answerWhenFocusEnds(current);
            index = 0;
        }
        Widget* found = getChildWidgetByIndex(index);
        if (!found) return current;
        if (found->isFocusEnabled()) return focusOn(found, direction, current);
        const ssize_t at = children_.getIndex(found);
        // A step that wrapped past the end has gone round.
        if (at < index && !loopFocus_) return answerWhenFocusEnds(current);
        index = at;
    }
    return answerWhenFocusEnds(current);
}

// Works in two modes. A layout that is being entered, or holds the focus itself, sends it to a
// child or, if it doesn't pass focus down, on to its parent. Otherwise the search starts from
// `current` and moves along this layout's axis or leaves across it.
Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    if (isFocusPassing_ || isFocused()) {
        // Cleared before anything else is called, so that the mark serves for one entry only and a
        // later call searches from its current child.
        isFocusPassing_ = false;
        auto* parentLayout = dynamic_cast<Layout*>(parent_);
        if (passFocusToChild_) {
            Widget* w = passFocusToChild(direction, current);
            // A layout as the answer means that no plain widget took the focus, so the parent
            // layout is entered in turn. Without a parent layout the answer stands.
            if (dynamic_cast<Layout*>(w) && parentLayout) {
                parentLayout->isFocusPassing_ = true;
                return parentLayout->findNextFocusedWidget(direction, this);
            }
            return w;
        }
        if (parentLayout) {
            parentLayout->isFocusPassing_ = true;
            return parentLayout->findNextFocusedWidget(direction, this);
        }
        return this;
    }

    if (!current) return nullptr;
    // A plain widget that doesn't hold the focus has none to pass on, so it is simply given back.
    // Layouts are let through because nested ones arrive here as `current` on the way up.
    if (!current->isFocused() && !dynamic_cast<Layout*>(current)) return current;

    const bool alongX = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
    const bool linear = layoutType_ == Type::HORIZONTAL || layoutType_ == Type::VERTICAL;
    if (!linear) return current;
    // True for a row with LEFT or RIGHT and for a column with UP or DOWN, where both sides of the
    // comparison are false.
    const bool ownAxis = (layoutType_ == Type::HORIZONTAL) == alongX;
    if (ownAxis) {
        const bool previous = direction == FocusDirection::LEFT || direction == FocusDirection::UP;
        return previous ? getPreviousFocusedWidget(direction, current) : getNextFocusedWidget(direction, current);
    }
    // Across the axis the siblings offer nothing. Focus stays put when no layout above leads
    // further and none loops that way; otherwise the search goes on with this layout as the
    // current widget.
    if (isLastWidgetInContainer(this, direction) && !isWidgetAncestorSupportLoopFocus(current, direction))
        return current;
    return Widget::findNextFocusedWidget(direction, this);
}

}  // namespace ui
}  // namespace engine

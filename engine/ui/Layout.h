/*
 * Declares a container widget and the small interface through which layout managers work on it.
 * Arranging runs through LayoutProtocol: a manager asks for the size and the elements, then sets
 * the position of the child widgets it handles, so it needs to know nothing else about the
 * container. Clipping and drawing state sits in the widget itself, with separate render commands
 * for the stencil way and the scissor way. Focus settings and the search helpers for moving focus
 * among child widgets are kept here as well.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/2d/ClippingNode.h"
#include "engine/base/ObjectFactory.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/ui/Widget.h"

namespace engine {

// These types are named here just through pointers and RefPtr, so forward declarations are enough.
// A source file that calls their methods has to include their headers itself.
class DrawNode;
class LayerColor;
class LayerGradient;

namespace ui {

class LayoutManager;
class Scale9Sprite;

// What a layout manager works on.
class LayoutProtocol {
public:
    // Virtual, so that deleting an implementer through a LayoutProtocol pointer runs the full
    // destructor.
    virtual ~LayoutProtocol() = default;
    virtual LayoutManager* createLayoutManager() = 0;
    // Managers place elements in a box from (0, 0) to this size with y growing upward, so a height
    // of 100 puts the top edge at y = 100.
    virtual Size getLayoutContentSize() const = 0;
    // The order matters: linear managers line elements up in list order. The result is a reference
    // that managers iterate directly, so elements must not be added or removed during a layout
    // pass.
    virtual const Vector<Node*>& getLayoutElements() const = 0;
    virtual void doLayout() = 0;
};

// The container widget: clips itself and its children to its rectangle (by
// stencil or by scissor), shows a background colour, gradient or image, and
// arranges its child widgets by its layout type.
class Layout : public Widget, public LayoutProtocol {
public:
    enum class Type { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
    enum class ClippingType { STENCIL = 0, SCISSOR = 1 };
    enum class BackGroundColorType { NONE = 0, SOLID = 1, GRADIENT = 2 };

    static Layout* create();
    static ObjectFactory::TInfo __Type;

    // Has no body here because DrawNode is incomplete in this header, and destroying
    // clippingStencil_ may need its full type.
    ~Layout() override;

    std::string getDescription() const override { return "Layout"; }
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onEnter() override;
    void onExit() override;
    // Declaring this override hides the other visit overloads of Node, so the using line below
    // brings them back into scope.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    bool init() override;

    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    // ---- added virtual operations, in table order ----
    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return clippingEnabled_; }
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return layoutType_; }
    // A manager computes positions once per pass and leaves nothing behind that follows later
    // changes. A new size, margin or child order therefore shows in the children's positions after
    // another pass.
    void doLayout() override;
    LayoutManager* createLayoutManager() override;
    // Passes on the whole content size with no padding taken off, so child margins are what keeps
    // widgets away from the edges.
    Size getLayoutContentSize() const override { return getContentSize(); }
    const Vector<Node*>& getLayoutElements() const override { return getChildren(); }

    // ---- non-virtual operations ----

    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return clippingType_; }
    // The clipping rectangle in world space, recomputed when marked dirty.
    const Rect& getClippingRect();
    // Returns the stored pointer without refreshing it. It is recomputed together with the
    // clipping rectangle, so call getClippingRect() first when an up-to-date parent matters.
    Layout* getClippingParent() const { return clippingParent_; }

    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return backGroundScale9Enabled_; }
    void setBackGroundImage(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void removeBackGroundImage();
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return backGroundImageCapInsets_; }
    Scale9Sprite* getBackGroundImage() const { return backGroundImage_; }
    void setBackGroundImageColor(const Color3B& color);
    void setBackGroundImageOpacity(uint8_t opacity);

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundColor() const { return cColor_; }
    const Color3B& getBackGroundStartColor() const { return gStartColor_; }
    const Color3B& getBackGroundEndColor() const { return gEndColor_; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return cOpacity_; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return alongVector_; }
    // This and the gradient getter return null as long as the matching node has not been made, so
    // check the result before using it.
    LayerColor* getColorRender() const { return colorRender_; }
    LayerGradient* getGradientRender() const { return gradientRender_; }

    // Set while a scroll or page view has taken over a child's touch.
    bool isChildDragIntercepted() const { return isInterceptTouch_; }
    void setChildDragIntercepted(bool intercepted) { isInterceptTouch_ = intercepted; }

    void setLoopFocus(bool loop) { loopFocus_ = loop; }
    bool isLoopFocus() const { return loopFocus_; }
    void setPassFocusToChild(bool pass) { passFocusToChild_ = pass; }
    bool isPassFocusToChild() const { return passFocusToChild_; }

    // The process-wide depth of stencil-clipping layouts being drawn (-1 at rest).
    static int getStencilLayer() { return ClippingNode::getCurrentLayer(); }

protected:
    // The constructor is protected, so Creator needs this friendship to build a Layout.
    friend struct engine::Creator;
    Layout();

    // The managers skip a child whose layout parameter is of the wrong kind: the linear ones need
    // a LinearLayoutParameter, the relative one a RelativeLayoutParameter. A child without a
    // fitting parameter keeps its old position.
    void supplyTheLayoutParameterLackToChild(Widget* child);
    void setStencilClippingSize(const Size& size);
    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void onBeforeVisitStencil();
    void onAfterDrawStencil();
    void onAfterVisitStencil();
    void onBeforeVisitScissor();
    void onAfterVisitScissor();
    void addBackGroundImage();
    void loadBackGroundImage();

    // Focus navigation.
    Size getLayoutAccumulatedSize() const;
    Vec2 getWorldCenterPoint(Widget* widget) const;
    float calculateNearestDistance(Widget* baseWidget);
    float calculateFarthestDistance(Widget* baseWidget);
    int findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
    int findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
    int findFirstFocusEnabledWidgetIndex();
    Widget* findFirstNonLayoutWidget();
    void findProperSearchingFunctor(FocusDirection direction, Widget* baseWidget);
    Widget* getChildWidgetByIndex(ssize_t index) const;
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    bool isLastWidgetInContainer(Widget* widget, FocusDirection direction) const;
    bool isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const;
    bool checkFocusEnabledChild() const;
    Widget* getPreviousFocusedWidget(FocusDirection direction, Widget* current);
    Widget* getNextFocusedWidget(FocusDirection direction, Widget* current);
    Widget* focusOn(Widget* found, FocusDirection direction, Widget* current);
    Widget* answerWhenFocusEnds(Widget* current) const;

    // Starts empty, and calling an empty std::function throws std::bad_function_call, so it must
    // be set before use. Its signature matches findNearestChildWidgetIndex and
    // findFarthestChildWidgetIndex, so either can be stored once bound to an object.
    std::function<int(FocusDirection, Widget*)> onPassFocusToChild;
    bool backGroundScale9Enabled_ = false;
    Scale9Sprite* backGroundImage_ = nullptr;  // a protected child
    std::string backGroundImageFileName_;
    Rect backGroundImageCapInsets_;
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    TextureResType bgImageTexType_ = TextureResType::LOCAL;
    Color3B backGroundImageColor_ = Color3B::WHITE;
    uint8_t backGroundImageOpacity_ = 255;
    LayerColor* colorRender_ = nullptr;        // a protected child
    LayerGradient* gradientRender_ = nullptr;  // a protected child
    // The solid colour is stored apart from the two gradient ends, so one set of values can be
    // kept while the other is in use.
    Color3B cColor_ = Color3B::WHITE;
    Color3B gStartColor_ = Color3B::WHITE;
    Color3B gEndColor_ = Color3B::WHITE;
    // With y growing upward, (0, -1) points straight down.
    Vec2 alongVector_{0.0f, -1.0f};
    uint8_t cOpacity_ = 255;
    bool clippingEnabled_ = false;
    Type layoutType_ = Type::ABSOLUTE;
    ClippingType clippingType_ = ClippingType::STENCIL;
    RefPtr<DrawNode> clippingStencil_;
    Rect clippingRect_;
    // Starts dirty so that the first getClippingRect() call computes the rectangle instead of
    // handing out the default one.
    bool clippingRectDirty_ = true;
    Layout* clippingParent_ = nullptr;  // not owned; recomputed with the rectangle

    SavedStencilState savedStencil_;
    uint32_t mask_layer_le_ = 0;
    // The scissor box around this layout's, put back after it.
    bool scissorOldEnabled_ = false;
    int32_t scissorOldBox_[4] = {0, 0, 0, 0};

    GroupCommand groupCommand_;
    // The commands are members rather than locals of the visit methods, so they live as long as
    // the layout and not just until a visit returns.
    CustomCommand beforeVisitCmdStencil_;
    CustomCommand afterDrawStencilCmd_;
    CustomCommand afterVisitCmdStencil_;
    CustomCommand beforeVisitCmdScissor_;
    CustomCommand afterVisitCmdScissor_;

    // Starts true, so a new layout counts as not yet arranged.
    bool doLayoutDirty_ = true;
    bool isInterceptTouch_ = false;
    bool loopFocus_ = false;
    bool passFocusToChild_ = true;
    bool isFocusPassing_ = false;
};

}  // namespace ui
}  // namespace engine

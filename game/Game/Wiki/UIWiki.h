#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Vec2.h"
#include "game/Component/UI/TWUILayer.h"

namespace engine {
namespace ui {
class Scale9Sprite;
}
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

namespace pel {
class UIScrollView;
}

namespace tw {

class WikiContext;
class Wiki;
class WikiUnitBase;

// A block of rich text: one markup string parsed once into lines of labels,
// images and animation frames, stacked from the top, with an optional side
// column beside a leading image and an optional scroll region (a scroll view
// with a side bar holding its own lines). The panel's position is the centre
// of what it shows; it can be dragged and keeps itself inside the window.
// A screen layer, so buttons placed on it take touches; it registers its
// own touch listener and no keyboard one, so the back key never acts on it,
// and it neither ticks its children from its visit nor runs the screens'
// enter step.
class UIWiki : public TWUILayer {
public:
    // Node tags of the line model.
    static constexpr int kTagSideLine = 100;     // a line with a side column
    static constexpr int kTagSideElement = 101;  // the item heading the column
    static constexpr int kTagSideRow = 102;      // a row of the column, or a gap inside it
    static constexpr int kTagScroll = 103;       // the scroll region
    static constexpr int kTagCentredLine = 105;  // a line holding a centred text
    static constexpr int kTagFill = 106;         // an image stretched to the panel width
    static constexpr int kTagBackground = 107;   // centred on the item before it, not counted

    // Largest size of a panel that grows to its content.
    static constexpr int kGrowWidth = 450;
    static constexpr int kGrowHeight = 600;
    static constexpr const char* kFont = "fonts/msyh.ttf";

    // Fixed size when both are non-zero, else the panel grows to its content.
    static UIWiki* create(int width, int height, const std::string& markup);
    // The same on a nine-slice background 26 points wider and 30 higher
    // than the text block; the panel takes the background's size.
    static UIWiki* createWithBackground(int width, int height, const std::string& markup,
                                        const std::string& background);

    ~UIWiki() override;

    // Builds the same panel again from new markup; dragging, position and
    // the touch listener are kept.
    void resetWiki(int width, int height, const std::string& markup, bool withBackground = false,
                   const std::string& background = std::string());
    // Centres every line that is not a centred text in the panel (the scroll
    // region spans the panel already).
    void alignLinesCenter();
    void setWikiTouchSwallow(bool swallow);
    // Puts the panel back inside the window (one edge per call); true when
    // it moved.
    bool keepOnScreen();

    void onEnter() override;
    void onExit() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using engine::Node::visit;
    void setCascadeOpacityEnabled(bool enabled) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The panel's lines from top to bottom.
    const engine::Vector<engine::Node*>& lines() const { return lines_; }
    engine::ui::Scale9Sprite* background() const { return background_; }
    float fixedWidth() const { return fixedWidth_; }
    float fixedHeight() const { return fixedHeight_; }
    int widestLine() const { return widestLine_; }
    int totalHeight() const { return totalHeight_; }
    int sideHeight() const { return sideHeight_; }
    float scrollHeight() const { return scrollHeight_; }

    bool draggable_ = true;

protected:
    friend struct engine::Creator;
    UIWiki();
    bool initWithSize(int width, int height, const std::string& markup, const std::string* background);
    // Background (when given), parse, size and layout with the given fixed
    // size (0 to grow).
    void build(int width, int height, const std::string& markup, const std::string* background);

    void initWithWiki(const std::string& markup);
    void updateLayout();
    void registerTouch();
    void layoutLines();
    void clearModel();

    // Renderers of the tags (UIWikiRenderers.cpp).
    void bindRenderers(Wiki& wiki);
    void renderText(WikiUnitBase& unit, WikiContext& context);
    void renderImage(WikiUnitBase& unit, WikiContext& context);
    void renderDataImage(WikiUnitBase& unit, WikiContext& context);
    void renderAnimation(WikiUnitBase& unit, WikiContext& context);
    void renderAbsLF(WikiContext& context);
    void renderRltLFO(WikiContext& context);
    void renderRltLFE(WikiContext& context);
    void renderRltLFn(WikiContext& context);
    void renderScrollO(WikiContext& context);
    void renderScrollE(WikiContext& context);
    void renderIndent(WikiUnitBase& unit, WikiContext& context);
    void renderLF(WikiUnitBase& unit, WikiContext& context);
    void renderWikiItem(WikiContext& context);
    void openLine();
    void dropOpenLine(WikiContext& context);
    void addItem(engine::Node* item);
    void count(WikiContext& context, engine::Node* item, bool width, bool height);
    void layoutSideLine(engine::Node* line, float& y, float width);
    void layoutLine(engine::Node* line, float& y, float width);
    void layoutScrollRegion(pel::UIScrollView* region, float& y, float width);

    engine::Vec2 lastTouch_;
    engine::Vector<engine::Node*> lines_;
    engine::ui::Scale9Sprite* background_ = nullptr;  // a child: lives as long as the panel
    engine::RefPtr<engine::Node> currentLine_;  // the line being built, until a line break adds it
    engine::RefPtr<engine::Node> sideElement_;  // while a side column is open
    engine::Node* sideRow_ = nullptr;  // a child of the current line
    pel::UIScrollView* scrollRegion_ = nullptr;  // a child, while its lines are parsed
    int32_t widestLine_ = 0;
    int32_t totalHeight_ = 0;
    int32_t sideHeight_ = 0;
    float scrollHeight_ = 0;
    float fixedWidth_ = 0;
    // The width a panel was given while it grows in height: its text wraps
    // there rather than at the growing panel's limit.
    float wrapWidth_ = 0;
    float fixedHeight_ = 0;
    float sideX_ = 0;
    // Held by the dispatcher, which may drop it first.
    engine::WeakRef<engine::EventListenerTouchOneByOne> listener_;
};

}  // namespace tw

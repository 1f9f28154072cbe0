/*
 * Builds a rich-text panel from markup, then handles dragging it and holding it in the window. A
 * build has a fixed order: the parse fills lines_ and adds up widestLine_, totalHeight_,
 * sideHeight_ and scrollHeight_ through the tag renderers, updateLayout turns those sums into a
 * size, and layoutLines walks lines_ from the top edge down to place the items. The panel's own
 * coordinates have their origin at its centre, so its edges lie at plus and minus half the content
 * size; layout, touch tests and the window check rely on that.
 */
#include "game/Game/Wiki/UIWiki.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/Touch.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Wiki/Wiki.h"

namespace tw {

namespace {

// Setting the region's size again refreshes its clipping after the panel
// moved; the scroll view would also put its content back at the top, so
// the reader's place is kept.
void refreshRegionClip(engine::Node* panel) {
    auto* region = dynamic_cast<pel::UIScrollView*>(panel->getChildByTag(UIWiki::kTagScroll));
    if (!region) return;
    engine::Node* inner = region->getInnerContainer();
    const engine::Vec2 place = inner ? inner->getPosition() : engine::Vec2::ZERO;
    region->setContentSize(region->getContentSize());
    if (inner) inner->setPosition(place);
}

}  // namespace

UIWiki::UIWiki() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {
    backKeyEnabled_ = false;
    touchEnabled_ = true;
    swallowTouches_ = false;
    // The engine layer's own switches, for code that holds it as one.
    engine::Layer::touchEnabled_ = true;
    swallowsTouches_ = false;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
}

UIWiki::~UIWiki() = default;

UIWiki* UIWiki::create(int width, int height, const std::string& markup) {
    return engine::createWith<UIWiki>([&](UIWiki* w) { return w->initWithSize(width, height, markup, nullptr); });
}

UIWiki* UIWiki::createWithBackground(int width, int height, const std::string& markup,
                                     const std::string& background) {
    return engine::createWith<UIWiki>(
        [&](UIWiki* w) { return w->initWithSize(width, height, markup, &background); });
}

bool UIWiki::initWithSize(int width, int height, const std::string& markup, const std::string* background) {
    build(width, height, markup, background);
    // Registered here and not in build, because resetWiki runs build again and would otherwise add
    // a second listener.
    registerTouch();
    return true;
}

void UIWiki::build(int width, int height, const std::string& markup, const std::string* background) {
    // A width without a height, such as 300 and 0, leaves fixedWidth_ at 0: the panel still grows,
    // but renderText wraps at wrapWidth_. These fields are set before the parse because the
    // renderers read them.
    if (width != 0 && height != 0) {
        fixedWidth_ = static_cast<float>(width);
        fixedHeight_ = static_cast<float>(height);
    }
    wrapWidth_ = width > 0 ? static_cast<float>(width) : 0;
    if (background) {
        // An image that cannot load leaves a background without image.
        background_ = engine::ui::Scale9Sprite::create(*background);
        if (!background_) background_ = engine::ui::Scale9Sprite::create();
        background_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        addChild(background_);
    }
    initWithWiki(markup);
    updateLayout();
    layoutLines();
    // This comes last because layoutLines needs the size of the text block. With a background the
    // panel then ends 26 wider and 30 higher, and touches and the window check use that outer
    // size.
    if (background_) setContentSize(background_->getContentSize());
}

// Raw pointers to the removed children are cleared along with them. The fixed size must return to
// 0, since updateLayout stores a grown size there and a growing panel would otherwise keep its old
// one. wrapWidth_ needs no reset: build assigns it on each run.
void UIWiki::clearModel() {
    removeAllChildrenWithCleanup(true);
    lines_.clear();
    background_ = nullptr;
    currentLine_ = nullptr;
    sideElement_ = nullptr;
    sideRow_ = nullptr;
    scrollRegion_ = nullptr;
    widestLine_ = totalHeight_ = sideHeight_ = 0;
    scrollHeight_ = 0;
    fixedWidth_ = fixedHeight_ = 0;
    sideX_ = 0;
}

void UIWiki::resetWiki(int width, int height, const std::string& markup, bool withBackground,
                       const std::string& background) {
    clearModel();
    build(width, height, markup, withBackground ? &background : nullptr);
}

void UIWiki::initWithWiki(const std::string& markup) {
    Wiki wiki;
    bindRenderers(wiki);
    WikiContext context;
    context.set("pw", std::make_shared<WikiContext::DataInGame>());
    context.set("ph", std::make_shared<WikiContext::DataInGame>());
    doString(wiki, context, markup);
    // Markup that ends inside a side column or a line still shows what it
    // holds, as if it had been closed.
    if (sideElement_) {
        // renderRltLFn goes first to book the open row and clear "pw" and "ph". renderRltLFE does
        // not clear them, so without it renderAbsLF would count the row's height a second time.
        renderRltLFn(context);
        renderRltLFE(context);
    }
    if (currentLine_) renderAbsLF(context);
    scrollRegion_ = nullptr;
}

void UIWiki::updateLayout() {
    if (fixedWidth_ != 0 && fixedHeight_ != 0) {
        setContentSize(engine::Size(fixedWidth_, fixedHeight_));
    } else {
        // Lines of 100 and a region of 800 give the limit of 600, not 900. The result is stored as
        // the fixed size, which layoutScrollRegion and the stretching of fill images read.
        float h = static_cast<float>(totalHeight_) + scrollHeight_;
        setContentSize(engine::Size(static_cast<float>(widestLine_), std::min(h, static_cast<float>(kGrowHeight))));
        fixedWidth_ = getContentSize().width;
        fixedHeight_ = getContentSize().height;
    }
    if (background_) background_->setContentSize(getContentSize() + engine::Size(26, 30));
}

void UIWiki::registerTouch() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener_ = listener;
    touchListener_ = listener;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void UIWiki::setWikiTouchSwallow(bool swallow) {
    if (listener_) listener_->setSwallowTouches(swallow);
}

// ------------------------------------------------------------ layout

namespace {

bool anchoredAt(const engine::Node* node, float x) {
    return node->getAnchorPoint() == engine::Vec2(x, 0.5f);
}

// Animation frames are drawn around the player's origin; half their box
// puts them where a sprite with the same anchor would be.
void shiftPlayer(engine::Node* node) {
    if (!dynamic_cast<AniPlayer*>(node)) return;
    const engine::Size& s = node->getContentSize();
    node->setPosition(node->getPosition() + engine::Vec2(s.width / 2, s.height / 2));
}

// Centred on the item before it.
void placeBackground(engine::Node* background, const engine::Node* before, bool halfOwnHeight) {
    const engine::Size& p = before->getContentSize();
    // For an item at x -100, 40 wide and anchored at its left edge, the centre is -100 + 0.5 * 40
    // = -80.
    engine::Vec2 at(before->getPositionX() + (0.5f - before->getAnchorPoint().x) * p.width, before->getPositionY());
    if (halfOwnHeight) {
        at.y -= p.height / 2;
        if (dynamic_cast<AniPlayer*>(background)) at.y += background->getContentSize().height / 2;
    }
    background->setPosition(at);
}

}  // namespace

void UIWiki::layoutLines() {
    const engine::Size size = getContentSize();
    // y is the top of the space still free. Each layout method takes it by reference and lowers it
    // by the height it used, so the order of lines_ is the order on screen.
    float y = size.height / 2;
    for (engine::Node* line : lines_) {
        if (line->getTag() == kTagSideLine) layoutSideLine(line, y, size.width);
        else if (line->getTag() == kTagScroll) layoutScrollRegion(static_cast<pel::UIScrollView*>(line), y, size.width);
        else layoutLine(line, y, size.width);
    }
}

void UIWiki::layoutSideLine(engine::Node* line, float& y, float width) {
    float x = -width / 2;
    const float top = y;
    const float middle = top - static_cast<float>(sideHeight_ / 2);
    const auto& children = line->getChildren();
    const int n = static_cast<int>(children.size());
    int k = 0;
    for (int i = 0; i < n; ++i) {
        engine::Node* child = children.at(static_cast<size_t>(i));
        if (child->getTag() == kTagSideElement) {
            child->setPosition(x, middle);
            shiftPlayer(child);
            x += child->getContentSize().width;
        } else if (child->getTag() == kTagBackground) {
            if (i > 0) placeBackground(child, children.at(static_cast<size_t>(i - 1)), true);
            ++k;
        } else if (child->getTag() == kTagSideRow) {
            // k counts the children met so far that are neither the side element nor rows; what
            // remains, less the side element, is taken as rows. One side element and three rows
            // with a sideHeight_ of 90 give n = 4, rows = 3 and rowH = 30, so the row centres lie
            // 15, 45 and 75 below the top.
            int rows = n - k - 1;
            int rowH = rows > 0 ? sideHeight_ / rows : 0;
            int r = i - k - 1;
            float rowY = top - static_cast<float>(rowH * r + rowH / 2);
            // A gap from renderLF has no items and is placed itself. A row with items is not
            // moved; its items get positions in the line's coordinates instead.
            if (child->getChildren().empty()) {
                child->setPosition(x, rowY);
                continue;
            }
            float xr = x;
            for (engine::Node* item : child->getChildren()) {
                if (anchoredAt(item, 1.0f)) {
                    item->setPosition(width / 2, rowY);
                } else {
                    item->setPosition(xr, rowY);
                    xr += item->getContentSize().width;
                }
                shiftPlayer(item);
            }
        } else {
            ++k;
            child->setPosition(x, middle);
            x += child->getContentSize().width;
        }
    }
    y = top - static_cast<float>(sideHeight_);
}

void UIWiki::layoutScrollRegion(pel::UIScrollView* region, float& y, float width) {
    const float widest = static_cast<float>(widestLine_), above = static_cast<float>(totalHeight_);
    engine::Size size;
    // above is the height of the lines outside the region, those below it included. In a panel 600
    // high with 100 of them the region gets 500; with 700 it would get -100, which the clamp below
    // raises to 0.
    if (fixedHeight_ == 0)
        size = above + scrollHeight_ <= kGrowHeight ? engine::Size(widest, scrollHeight_)
                                                    : engine::Size(widest, kGrowHeight - above);
    else
        size = engine::Size(fixedWidth_, fixedHeight_ - above);
    // The other lines may take the whole panel: the region is then closed,
    // not turned inside out.
    size.height = std::max(size.height, 0.0f);
    region->setContentSize(size);
    region->setInnerContainerSize(engine::Size(size.width, scrollHeight_));
    region->setPosition(-width / 2, y - size.height);

    // Rows from the top of the content down, their items top-aligned. A
    // player moves by half its box, as on every other line: without it a
    // compare arrow drew half a box low and left, beside the next row.
    float rowTop = region->getInnerContainerSize().height;
    for (engine::Node* row : region->getChildren()) {
        float xr = 0;
        for (engine::Node* item : row->getChildren()) {
            const engine::Size& s = item->getContentSize();
            item->setPosition(xr, rowTop - s.height / 2);
            shiftPlayer(item);
            xr = std::trunc(xr + s.width);
        }
        rowTop -= row->getContentSize().height;
    }
    region->jumpToTop();
    region->initScrollBar();
    y -= size.height;
}

void UIWiki::layoutLine(engine::Node* line, float& y, float width) {
    float x = -width / 2;
    const float lineHeight = line->getContentSize().height;
    y -= lineHeight;
    const float middle = y + lineHeight / 2;
    const auto& children = line->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        engine::Node* child = children.at(i);
        // An image 90 wide in a panel 450 wide is scaled by 5; the check on the width avoids a
        // division by zero.
        if (child->getTag() == kTagFill && child->getContentSize().width != 0)
            child->setScaleX(fixedWidth_ / child->getContentSize().width);
        // Only left-anchored items move x on. Centred and right-anchored ones go to the middle and
        // the right edge and take no room in the row.
        if (anchoredAt(child, 0.0f)) {
            child->setPosition(x, middle);
            x += child->getContentSize().width;
        } else if (anchoredAt(child, 0.5f)) {
            child->setPosition(0, middle);
        } else if (anchoredAt(child, 1.0f)) {
            child->setPosition(width / 2, middle);
        }
        // A background gives up the place its anchor just gave it and centres on the child before
        // it, so the order in the markup matters. As the first child it keeps the anchor's place.
        if (child->getTag() == kTagBackground) {
            if (i > 0) placeBackground(child, children.at(i - 1), false);
        } else {
            shiftPlayer(child);
        }
    }
}

void UIWiki::alignLinesCenter() {
    const float width = getContentSize().width;
    for (engine::Node* line : lines_) {
        if (line->getTag() == kTagScroll) continue;  // as wide as the panel, placed from its left edge
        float lineWidth = line->getContentSize().width;
        if (line->getAnchorPoint() == engine::Vec2(0.5f, 0.5f)) line->setPositionX(-lineWidth / 2);
        else if (line->getTag() != kTagCentredLine) line->setPositionX(width / 2 - lineWidth / 2);
    }
}

// ------------------------------------------------------------ node and touches

void UIWiki::onEnter() { engine::Layer::onEnter(); }

void UIWiki::onExit() { engine::Node::onExit(); }

void UIWiki::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    engine::Layer::visit(renderer, parentTransform, parentFlags);
    // Runs after the panel has been visited, so a correction shows in the next frame, and a panel
    // past two edges needs two visits.
    keepOnScreen();
}

void UIWiki::setCascadeOpacityEnabled(bool enabled) {
    // currentLine_ is set only while markup is parsed; renderAbsLF lets go of it.
    if (currentLine_) currentLine_->setCascadeOpacityEnabled(enabled);
    engine::Layer::setCascadeOpacityEnabled(enabled);
}

bool UIWiki::keepOnScreen() {
    // Judged on the panel's bounds in the window, whatever its parents do;
    // a panel larger than the window on an axis is left alone on it.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Size size = getContentSize();
    engine::Vec2 low = convertToWorldSpace(engine::Vec2(-size.width / 2, -size.height / 2));
    engine::Vec2 high = convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    if (low.x > high.x) std::swap(low.x, high.x);
    if (low.y > high.y) std::swap(low.y, high.y);
    const bool fitsX = high.x - low.x <= win.width, fitsY = high.y - low.y <= win.height;
    engine::Vec2 shift;
    // In a window 960 wide, a right edge at 1000 gives a shift of -40. The first edge found ends
    // the search, with right and left tried before top and bottom.
    if (fitsX && high.x > win.width) shift.x = win.width - high.x;
    else if (fitsX && low.x < 0) shift.x = -low.x;
    else if (fitsY && high.y > win.height) shift.y = win.height - high.y;
    else if (fitsY && low.y < 0) shift.y = -low.y;
    else return false;

    engine::Vec2 centre = convertToWorldSpace(engine::Vec2::ZERO);
    engine::Node* parent = getParent();
    engine::Vec2 target = centre + shift;
    setPosition(parent ? parent->convertToNodeSpace(target) : target);
    refreshRegionClip(this);
    return true;
}

// A touch on the edge counts as inside. The touch is claimed even when draggable_ is off, and
// lastTouch_ becomes the start of the first move.
bool UIWiki::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Size size = getContentSize();
    engine::Vec2 at = convertToNodeSpace(touch->getLocation());
    if (at.x < -size.width / 2 || at.x > size.width / 2 || at.y < -size.height / 2 || at.y > size.height / 2)
        return false;
    lastTouch_ = touch->getLocation();
    return true;
}

void UIWiki::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!draggable_) return;
    refreshRegionClip(this);
    engine::Vec2 location = touch->getLocation();
    engine::Node* parent = getParent();
    // Both points are converted to the parent's space before they are subtracted, so the panel
    // keeps up with the finger under a scaled parent: at scale 2, a move of 20 on screen is 10
    // here.
    engine::Vec2 delta = parent ? parent->convertToNodeSpace(location) - parent->convertToNodeSpace(lastTouch_)
                                : location - lastTouch_;
    setPosition(getPosition() + delta);
    lastTouch_ = location;
}

void UIWiki::onTouchEnded(engine::Touch*, engine::Event*) {}

}  // namespace tw

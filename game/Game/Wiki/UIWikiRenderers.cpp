// The tag renderers of the rich-text panel: each turns one unit into nodes
// of the panel's line model and keeps the running size of the line being
// filled in the context's "pw" and "ph". Positions come later, from the
// layout pass.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/Console.h"
#include "engine/label/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/base/Create.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Game/Wiki/Wiki.h"

namespace tw {

namespace {

using Attributes = std::map<std::string, std::string>;

// The pointer leads into the map and is valid only while that entry lives; null means the
// attribute is absent.
const std::string* find(const Attributes& attributes, const char* key) {
    auto it = attributes.find(key);
    return it == attributes.end() ? nullptr : &it->second;
}

// Only the exact text "T" counts; "t", "1" and a missing attribute give false.
bool flag(const Attributes& attributes, const char* key) {
    const std::string* v = find(attributes, key);
    return v && *v == "T";
}

// "M", "L" or "R"; any other value leaves the node's own anchor.
bool applyAnchor(const Attributes& attributes, engine::Node* node) {
    const std::string* v = find(attributes, "anchor");
    if (!v) return false;
    if (*v == "M") node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    else if (*v == "L") node->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    else if (*v == "R") node->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    return true;
}

// Hexadecimal when the value holds an 'x' ("0xfcff00", "fcff00x"),
// decimal otherwise.
int colourValue(const std::string& value) {
    // strtol stops at the first character that is no hexadecimal digit, so "fcff00x" reads as
    // fcff00, while "x12" gives 0.
    if (value.find('x') != std::string::npos) return static_cast<int>(std::strtol(value.c_str(), nullptr, 16));
    return Tools::toInt(value);
}

// Returns a reference into the context, so renderers change the running size in place. The entries
// "pw" and "ph" must exist; initWithWiki sets them before the parse.
int32_t& value(WikiContext& context, const char* key) { return context.get(key)->value; }

}  // namespace

// on passes the unit to the renderer, bare leaves it out for renderers that need none. A unit type
// must be paired with the renderer written for it, because the renderers cast the unit with
// static_cast and no check. The handlers hold this, and the Wiki they are bound to is a local of
// initWithWiki.
void UIWiki::bindRenderers(Wiki& wiki) {
    auto on = [this](auto method) {
        return [this, method](std::shared_ptr<WikiUnitBase>& unit, WikiContext& context, const char*, const char*,
                              const char*) { (this->*method)(*unit, context); };
    };
    auto bare = [this](void (UIWiki::*method)(WikiContext&)) {
        return [this, method](std::shared_ptr<WikiUnitBase>&, WikiContext& context, const char*, const char*,
                              const char*) { (this->*method)(context); };
    };
    wiki.initImpl(WikiOf<WikiText>(on(&UIWiki::renderText)), WikiOf<WikiPathImage>(on(&UIWiki::renderImage)),
                  WikiOf<WikiDataImage>(on(&UIWiki::renderDataImage)),
                  WikiOf<WikiAnimation>(on(&UIWiki::renderAnimation)), WikiOf<WikiabsLF>(bare(&UIWiki::renderAbsLF)),
                  WikiOf<WikirltLFO>(bare(&UIWiki::renderRltLFO)), WikiOf<WikirltLFE>(bare(&UIWiki::renderRltLFE)),
                  WikiOf<WikirltLFn>(bare(&UIWiki::renderRltLFn)), WikiOf<WikiscrollO>(bare(&UIWiki::renderScrollO)),
                  WikiOf<WikiscrollE>(bare(&UIWiki::renderScrollE)), WikiOf<Wikiindent>(on(&UIWiki::renderIndent)),
                  WikiOf<WikiLF>(on(&UIWiki::renderLF)), WikiOf<Wikiitem>(bare(&UIWiki::renderWikiItem)));
}

void UIWiki::openLine() {
    // A line opens with its first item, so items up to the next break share one node.
    if (!currentLine_) currentLine_ = engine::Node::create();
}

// Callers must run openLine first. While a side column is open, items go into its current row,
// which is made for the first of them. A background goes to the line itself, where layoutSideLine
// finds it next to the child it is centred on.
void UIWiki::addItem(engine::Node* item) {
    if (!sideElement_ || item->getTag() == kTagBackground) {
        currentLine_->addChild(item);
        return;
    }
    if (!sideRow_) {
        sideRow_ = engine::Node::create();
        sideRow_->setTag(kTagSideRow);
        currentLine_->addChild(sideRow_);
    }
    sideRow_->addChild(item);
}

// Widths add up and the tallest item gives the height: 30 x 20 and 50 x 40 make "pw" 80 and "ph"
// 40. The casts cut fractions, so 20.7 counts as 20.
void UIWiki::count(WikiContext& context, engine::Node* item, bool width, bool height) {
    const engine::Size& s = item->getContentSize();
    if (width) value(context, "pw") += static_cast<int32_t>(s.width);
    if (height) value(context, "ph") = std::max(value(context, "ph"), static_cast<int32_t>(s.height));
}

void UIWiki::renderText(WikiUnitBase& base, WikiContext& context) {
    auto& unit = static_cast<WikiText&>(base);
    const std::string* size = find(unit.attributes_, "font-size");
    int fontSize = size ? std::atoi(size->c_str()) : 20;
    if (fontSize <= 0) return;  // a label of size 0 shows nothing and has no extent
    engine::Label* label = engine::Label::createWithTTF(unit.content_, kFont, static_cast<float>(fontSize),
                                                        engine::Size::ZERO, engine::TextHAlignment::LEFT,
                                                        engine::TextVAlignment::TOP);
    if (!label) return;
    label->enableOutline(engine::Color4B::BLACK, 1);
    // A fixed panel limits text to its width, a growing one to the width it was given, or else to
    // 450. With a limit of 300, a label wider than that is wrapped at 290, and the 0 leaves its
    // height open.
    const float limit = fixedWidth_ != 0 ? fixedWidth_ : wrapWidth_ != 0 ? wrapWidth_ : static_cast<float>(kGrowWidth);
    if (label->getContentSize().width > limit) label->setDimensions(static_cast<unsigned int>(limit - 10), 0);
    const std::string* colour = find(unit.attributes_, "font-color");
    int rgb = colour ? colourValue(*colour) : 0xffffff;
    label->setColor(engine::Color3B(static_cast<uint8_t>(rgb >> 16 & 0xff), static_cast<uint8_t>(rgb >> 8 & 0xff),
                                    static_cast<uint8_t>(rgb & 0xff)));
    label->setCascadeOpacityEnabled(true);

    // Opened only after the early returns, so text that yields no label leaves no empty line
    // behind.
    openLine();
    currentLine_->setCascadeOpacityEnabled(true);
    label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    applyAnchor(unit.attributes_, label);
    const std::string* anchor = find(unit.attributes_, "anchor");
    // The tag keeps alignLinesCenter from shifting a line whose text layoutLine already puts in
    // the middle.
    if (anchor && *anchor == "M") currentLine_->setTag(kTagCentredLine);
    addItem(label);
    count(context, label, true, true);
}

void UIWiki::renderImage(WikiUnitBase& base, WikiContext& context) {
    auto& unit = static_cast<WikiPathImage&>(base);
    // Markup names files of the game's resources, nothing else.
    if (!engine::FileUtils::isResourceRelativePath(unit.content_)) {
        engine::log("Rich-text image refused (outside the resource root): %s", unit.content_.c_str());
        return;
    }
    engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(unit.content_);
    if (!texture) return;
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    if (!sprite) return;
    sprite->setCascadeOpacityEnabled(true);
    const std::string* scaleText = find(unit.attributes_, "scale");
    float scale = scaleText ? Tools::toFloat(*scaleText) : 1.0f;
    // Counting and layout read the content size and not the scale, so the scaled size is stored
    // there: 100 x 50 at 0.5 becomes 50 x 25.
    engine::Size size = sprite->getContentSize();
    sprite->setScale(scale);
    sprite->setContentSize(engine::Size(scale * size.width, scale * size.height));
    sprite->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    applyAnchor(unit.attributes_, sprite);

    openLine();
    // The background tag is set before addItem, which reads it. The side element is registered
    // after addItem, so the image heading a column becomes a child of the line and not an item of
    // a row; a second such image in an open column stays an ordinary item.
    if (flag(unit.attributes_, "isBg")) sprite->setTag(kTagBackground);
    addItem(sprite);
    if (flag(unit.attributes_, "isrltLF") && !sideElement_) {
        sideElement_ = sprite;
        currentLine_->setTag(kTagSideLine);
        sprite->setTag(kTagSideElement);
    }
    if (sprite->getTag() == kTagBackground) sprite->setLocalZOrder(flag(unit.attributes_, "BgDown") ? -1 : 1);
    if (flag(unit.attributes_, "isFill")) sprite->setTag(kTagFill);
    // A background adds nothing to the line's size. A fill image adds only its height, because
    // layoutLine stretches it to the panel and its own width says nothing about the room it takes.
    const int tag = sprite->getTag();
    count(context, sprite, tag != kTagBackground && tag != kTagFill, tag != kTagBackground);
}

void UIWiki::renderDataImage(WikiUnitBase& base, WikiContext& context) {
    // No markup of the game holds embedded images; the item is read and
    // shows nothing.
    auto& unit = static_cast<WikiDataImage&>(base);
    for (const char* key : {"px", "py", "pw", "ph", "plfw", "plfh"}) context.get(key);
    if (!unit.image_ || unit.image_->getWidth() == 0) return;
    auto* texture = engine::createWith<engine::Texture2D>([&](engine::Texture2D* t) {
        return t->initWithImage(unit.image_.get());
    });
    if (engine::Sprite* sprite = texture ? engine::Sprite::createWithTexture(texture) : nullptr)
        sprite->setCascadeOpacityEnabled(true);
}

void UIWiki::renderAnimation(WikiUnitBase& base, WikiContext& context) {
    auto& unit = static_cast<WikiAnimation&>(base);
    AniPlayer* player = unit.player_.get();
    if (!player) return;
    player->setCascadeOpacityEnabled(true);
    player->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    applyAnchor(unit.attributes_, player);
    if (const std::string* frame = find(unit.attributes_, "sqId"))
        player->curFrame_.frameIndex.setValue(static_cast<unsigned int>(std::max(Tools::toInt(*frame), 0)));
    // "0" freezes the player, another value clears its play flags, and without the attribute the
    // flags stay as they are.
    if (const std::string* hold = find(unit.attributes_, "isHold")) {
        if (*hold == "0") player->playFlags_ |= AniPlayer::kFrozen;
        else player->playFlags_ = 0;
    }
    // Read after the frame was chosen above, since the box is that of the current frame. The size
    // is the difference of its corners: -10, -20, 30, 40 gives 40 x 60.
    TWVectorT<short> box = player->getCurFrameBox(1);
    engine::Size size(static_cast<float>(box[2] - box[0]), static_cast<float>(box[3] - box[1]));
    const std::string* scaleText = find(unit.attributes_, "scale");
    float scale = scaleText ? Tools::toFloat(*scaleText) : 1.0f;
    player->setScale(scale);
    player->setContentSize(engine::Size(scale * size.width, scale * size.height));

    openLine();
    if (flag(unit.attributes_, "isBg")) player->setTag(kTagBackground);
    addItem(player);
    if (player->getTag() == kTagBackground) player->setLocalZOrder(flag(unit.attributes_, "BgDown") ? -1 : 1);
    if (flag(unit.attributes_, "isrltLF") && !sideElement_) {
        sideElement_ = player;
        currentLine_->setTag(kTagSideLine);
        player->setTag(kTagSideElement);
    }
    if (player->getTag() != kTagBackground) count(context, player, true, true);
}

void UIWiki::renderAbsLF(WikiContext& context) {
    int32_t& pw = value(context, "pw");
    int32_t& ph = value(context, "ph");
    widestLine_ = std::max(widestLine_, pw);
    // A break with no open line adds no blank line; vertical space comes from renderLF.
    if (!currentLine_) return;
    engine::Size lineSize(static_cast<float>(pw), static_cast<float>(ph));
    // A side column's line keeps the size its column gave it: what follows
    // the column is often nothing, and centring would then move the column.
    if (currentLine_->getTag() == kTagSideLine) {
        const engine::Size& column = currentLine_->getContentSize();
        lineSize = engine::Size(std::max(lineSize.width, column.width), std::max(lineSize.height, column.height));
    }
    currentLine_->setContentSize(lineSize);
    if (scrollRegion_) {
        // A row of the region: it counts towards the region, not the panel.
        scrollRegion_->addChild(currentLine_);
        scrollHeight_ += static_cast<float>(ph);
        const engine::Size region = scrollRegion_->getContentSize();
        if (region.width < static_cast<float>(pw))
            scrollRegion_->setContentSize(engine::Size(static_cast<float>(pw), region.height));
    } else {
        addChild(currentLine_);
        lines_.pushBack(currentLine_);
        // For a line with a side column, renderRltLFE has already added sideHeight_; ph brings in
        // only what was counted since the last row ended.
        totalHeight_ += ph;
    }
    currentLine_ = nullptr;
    pw = 0;
    ph = 0;
}

void UIWiki::dropOpenLine(WikiContext& context) {
    // A line still open is dropped with its items, and so is their size:
    // the next line starts from nothing.
    if (!currentLine_) return;
    currentLine_ = nullptr;
    value(context, "pw") = 0;
    value(context, "ph") = 0;
}

// Moves the width so far, heading item included, into sideX_ and restarts the count so that each
// row is measured alone. After an image 80 wide, a row of 120 makes renderRltLFn widen the line to
// 200. The heading's height is taken up again in renderRltLFE.
void UIWiki::renderRltLFO(WikiContext& context) {
    int32_t& pw = value(context, "pw");
    sideX_ = static_cast<float>(pw);
    sideRow_ = nullptr;
    pw = 0;
    value(context, "ph") = 0;
}

// Ends one row of the column: rows 20 and 30 high raise sideHeight_ by 50. With sideRow_ cleared,
// the next item makes addItem start a new row.
void UIWiki::renderRltLFn(WikiContext& context) {
    int32_t& pw = value(context, "pw");
    int32_t& ph = value(context, "ph");
    int32_t w = pw + static_cast<int32_t>(sideX_);
    if (currentLine_ && currentLine_->getContentSize().width < static_cast<float>(w))
        currentLine_->setContentSize(engine::Size(static_cast<float>(w), currentLine_->getContentSize().height));
    widestLine_ = std::max(widestLine_, w);
    sideHeight_ += ph;
    pw = 0;
    ph = 0;
    sideRow_ = nullptr;
}

// Adds the last row and makes the column at least as high as its heading: a sideHeight_ of 50
// beside an image of 80 becomes 80. That height enters totalHeight_ here because layoutSideLine
// moves down by it. The line stays open until renderAbsLF.
void UIWiki::renderRltLFE(WikiContext& context) {
    if (!sideElement_) return;  // no column open
    int32_t pw = value(context, "pw");
    sideHeight_ += value(context, "ph");
    const engine::Size& side = sideElement_->getContentSize();
    sideHeight_ = std::max(sideHeight_, static_cast<int32_t>(side.height));
    totalHeight_ += sideHeight_;
    widestLine_ = std::max(widestLine_, pw + static_cast<int32_t>(side.width));
    if (currentLine_)
        currentLine_->setContentSize(
            engine::Size(currentLine_->getContentSize().width, static_cast<float>(sideHeight_)));
    sideElement_ = nullptr;
    sideRow_ = nullptr;
}

void UIWiki::renderIndent(WikiUnitBase& base, WikiContext& context) {
    auto& unit = static_cast<Wikiindent&>(base);
    const std::string* widthText = find(unit.attributes_, "width");
    int width = widthText ? Tools::toInt(*widthText) : 0;
    openLine();
    engine::Node* gap = engine::Node::create();
    gap->setContentSize(engine::Size(static_cast<float>(width), 5));
    gap->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    // Inside a row the gap is one of its items. Otherwise it is a child of the line, and the
    // layout moves x by its width for what follows.
    if (sideRow_) {
        sideRow_->addChild(gap);
        sideX_ += static_cast<float>(width);
    } else {
        currentLine_->addChild(gap);
    }
    value(context, "pw") += width;
}

void UIWiki::renderLF(WikiUnitBase& base, WikiContext& context) {
    auto& unit = static_cast<WikiLF&>(base);
    const std::string* heightText = find(unit.attributes_, "height");
    int height = heightText ? Tools::toInt(*heightText) : 10;
    engine::Node* gap = engine::Node::create();
    gap->setContentSize(engine::Size(5, static_cast<float>(height)));
    gap->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // In a column the gap takes a row slot of its own, and layoutSideLine shares the height
    // evenly: a gap of 10 and a row of 30 make 40, so each slot gets 20.
    if (sideElement_) {
        gap->setTag(kTagSideRow);
        if (currentLine_) currentLine_->addChild(gap);
        sideHeight_ += height;
        return;
    }
    // A gap does not finish a line, so the markup must close its items with a line break first to
    // keep them.
    dropOpenLine(context);
    if (scrollRegion_) {
        scrollRegion_->addChild(gap);
        scrollHeight_ += static_cast<float>(height);
        return;
    }
    // The gap is a line without children; the layout only moves down by its height.
    addChild(gap);
    lines_.pushBack(gap);
    totalHeight_ += height;
}

void UIWiki::renderScrollO(WikiContext& context) {
    // Sized by the layout pass; until then it only collects its rows.
    pel::UIScrollView* region = pel::UIScrollView::create(engine::Size::ZERO);
    if (!region) return;
    region->setTag(kTagScroll);
    region->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    region->setSwallowTouches(true);
    // The region joins lines_ at once, which fixes its place among the other lines. While
    // scrollRegion_ is set, renderAbsLF and renderLF put their rows into it.
    lines_.pushBack(region);
    addChild(region);
    scrollRegion_ = region;
    dropOpenLine(context);
}

// Later lines go to the panel again; the region stays in lines_ and only stops collecting rows.
void UIWiki::renderScrollE(WikiContext& context) {
    value(context, "pw") = 0;
    value(context, "ph") = 0;
    scrollRegion_ = nullptr;
}

void UIWiki::renderWikiItem(WikiContext& context) {
    for (const char* key : {"px", "py", "pw", "ph"}) context.get(key);
}

}  // namespace tw

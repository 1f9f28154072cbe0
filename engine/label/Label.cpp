/*
 * Lays out and draws one text node in either of two ways: as glyph quads from a shared font atlas,
 * or as one sprite holding a texture rendered from a system font. Setters mostly record values and
 * raise contentDirty_ or systemFontDirty_; the work waits until visit(), getContentSize() or a
 * similar query calls updateFont() and updateContent(). Glyph text passes through alignText(),
 * which fills one quad batch per atlas page, the label itself being the batch of page 0. Drawing
 * is queued as a custom command and runs later in onDraw(). The label owns one reference to its
 * atlas and must hand it back to FontAtlasCache.
 */
#include "engine/label/Label.h"

#include <algorithm>
#include <new>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/ConvertUTF.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/StringUtils.h"
#include "engine/label/FontAtlasCache.h"
#include "engine/label/LabelTextFormatter.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"

namespace engine {

namespace {

// Starting sizes, in quads, of the batches for page 0 and for later pages. They are no limit on
// the text: updateQuads() grows a page's atlas when a layout needs more, up to
// TextureAtlas::MAX_CAPACITY.
constexpr ssize_t kPageZeroCapacity = 30;
constexpr ssize_t kPageCapacity = 29;

// Counts a missing FileUtils instance as a missing file, so the factories fail cleanly instead of
// dereferencing null.
bool fileExists(const std::string& path) {
    FileUtils* fileUtils = FileUtils::getInstance();
    return fileUtils && fileUtils->isFileExist(path);
}

}  // namespace

// ------------------------------------------------------------ factories

Label* Label::create() {
    // Needs no further setup: reset(), run by the constructor, has already left the label in
    // system font mode with an empty text.
    return createWith<Label>([](Label*) { return true; });
}

// The callback's result decides whether the creation succeeds. Font, dimensions and text are only
// stored here; the first layout happens when the label is measured or visited, so these calls cost
// one layout together and not three.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createWith<Label>(
        [&](Label* label) {
            if (!fileExists(fontFilePath)) return false;
            // The cast cuts the fraction of the size: 18.9 asks for an 18 atlas.
            TTFConfig config(fontFilePath.c_str(), static_cast<int>(fontSize), GlyphCollection::DYNAMIC);
            if (!label->setTTFConfig(config)) return false;
            // A width of 0 sets no line limit, since alignText() wraps only when maxLineWidth_ is
            // above 0.
            label->setDimensions(static_cast<unsigned int>(dimensions.width),
                                 static_cast<unsigned int>(dimensions.height));
            label->setString(text);
            return true;
        },
        nullptr, hAlignment, vAlignment);
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment alignment,
                            int maxLineWidth) {
    return createWith<Label>(
        [&](Label* label) {
            if (!fileExists(ttfConfig.fontFilePath) || !label->setTTFConfig(ttfConfig)) return false;
            // Clamped before the cast because a negative int would turn into a huge unsigned limit
            // (-1 becomes 4294967295 with 32 bits). At 0 the text is not wrapped.
            label->applyMaxLineWidth(static_cast<unsigned int>(std::max(maxLineWidth, 0)));
            label->setString(text);
            return true;
        },
        nullptr, alignment);
}

Label* Label::createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                               const TextHAlignment& alignment, int maxLineWidth, const Vec2& imageOffset) {
    return createWith<Label>(
        [&](Label* label) {
            // No separate file check is made here: a font that cannot be loaded gives a null
            // atlas, for which useAtlas() returns false.
            if (!label->setBMFontFilePath(bmfontFilePath, imageOffset)) return false;
            label->applyMaxLineWidth(static_cast<unsigned int>(std::max(maxLineWidth, 0)));
            label->setString(text);
            return true;
        },
        nullptr, alignment);
}

// ------------------------------------------------------------ life cycle

Label::Label(FontAtlas* atlas, TextHAlignment hAlignment, TextVAlignment vAlignment, bool useDistanceField,
             bool useA8Shader)
    : fontAtlas_(atlas),
      hAlignment_(hAlignment),
      vAlignment_(vAlignment),
      useDistanceField_(useDistanceField),
      useA8Shader_(useA8Shader) {
    // Set before reset(), which leaves the anchor alone, so a label that is reset later keeps
    // whatever anchor it has by then.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    reset();
    purgeTextureListener_ = EventListenerCustom::create(FontAtlas::CMD_PURGE_FONTATLAS,
                                                        [this](EventCustom* event) { onPurgeTextures(event); });
    // Bound to this node's place in the scene graph, so the listener is silent while the label is
    // off the running scene. visit() makes up for purges missed that way by comparing generations.
    eventDispatcher_->addEventListenerWithSceneGraphPriority(purgeTextureListener_, this);
    // Set once: the command reads the transform stored at each draw, so a
    // frame costs no std::function allocation.
    customCommand_.func = [this] { onDraw(drawTransform_, drawTransformUpdated_); };
}

Label::~Label() {
    // Gives back the one reference the label holds on its atlas, as setFontAtlas(), updateFont()
    // and reset() do when they let go of it.
    if (fontAtlas_) FontAtlasCache::releaseFontAtlas(fontAtlas_);
    fontAtlas_ = nullptr;
}

// Returns to an empty system font setup. Besides the constructor, the font setters call it when no
// atlas could be obtained, so a failed font change also drops the previous font, colours, shadow
// and child sprites. The text strings, alignment and dimensions are kept.
void Label::reset() {
    fontConfig_ = TTFConfig();
    systemFontDirty_ = false;
    systemFont_ = "Helvetica";
    systemFontSize_ = 12.0f;
    // Slot 0 is the label itself, the batch of atlas page 0. Other code indexes batchNodes_ by
    // page number, so this entry must stay first and the list must not be empty.
    batchNodes_.assign(1, this);
    if (fontAtlas_) {
        FontAtlasCache::releaseFontAtlas(fontAtlas_);
        fontAtlas_ = nullptr;
    }
    currentLabelType_ = LabelType::STRING_TEXTURE;
    currLabelEffect_ = LabelEffect::NORMAL;
    // Letter sprites are this batch's descendants: forget them before the
    // children go.
    for (Sprite* sprite : descendants_) sprite->setBatchNode(nullptr);
    descendants_.clear();
    // Called on Node directly to bypass the sprite batch's own version, which also manages quads.
    // The sprite pointers below are cleared because their nodes have just been removed.
    Node::removeAllChildrenWithCleanup(true);
    textSprite_ = nullptr;
    shadowNode_ = nullptr;
    textColor_ = Color4B::WHITE;
    textColorF_ = Color4F::WHITE;
    setColor(Color3B::WHITE);
    shadowEnabled_ = false;
    blendFuncDirty_ = false;
}

// Shows the laid out text, so line feeds put in by wrapping appear in it as well.
std::string Label::getDescription() const {
    std::string utf8;
    StringUtils::UTF16ToUTF8(currentUTF16String_, utf8);
    return StringUtils::format("<Label | Tag = %d, Label = '%s'>", tag_, utf8.c_str());
}

// ------------------------------------------------------------ fonts

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    // The atlas comes with a reference that this label must release. On success setFontAtlas()
    // takes charge of it; on failure there is nothing to release.
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(ttfConfig);
    if (!atlas) {
        reset();
        return false;
    }
    const TTFConfig config = ttfConfig;  // the argument may be our own field
    systemFontDirty_ = false;
    // The type has to be set before setFontAtlas(), which picks a plain shader itself for types
    // other than TTF. For TTF the shader is chosen below, once the effect is known.
    currentLabelType_ = LabelType::TTF;
    setFontAtlas(atlas, config.distanceFieldEnabled, true);
    fontConfig_ = config;
    if (fontConfig_.outlineSize <= 0) {
        currLabelEffect_ = LabelEffect::NORMAL;
        updateShaderProgram();
        if (fontConfig_.distanceFieldEnabled) {
            // Distance field text gets its size from node scale. A font size of 25 with a content
            // scale factor of 2 gives 25 / 50 * 2 = 1.0, and a size of 100 gives 4.0. The scale
            // setters multiply by this factor and the getters divide by it.
            fontScale_ = (static_cast<float>(fontConfig_.fontSize) / 50.0f) *
                         Director::getInstance()->getContentScaleFactor();
            Node::setScale(fontScale_);
        }
    } else {
        // Outline and distance field exclude each other, and the outline wins: a config asking for
        // both is stored with the distance field off. enableGlow() therefore clears the outline
        // size before it asks for a distance field.
        fontConfig_.distanceFieldEnabled = false;
        useDistanceField_ = false;
        useA8Shader_ = false;
        currLabelEffect_ = LabelEffect::OUTLINE;
        updateShaderProgram();
    }
    return true;
}

// Shared end of the bitmap font and character map setters. The type is stored before
// setFontAtlas(), which reads it to decide whether to reset the effect and the shader.
bool Label::useAtlas(FontAtlas* atlas, LabelType type) {
    if (!atlas) {
        reset();
        return false;
    }
    currentLabelType_ = type;
    setFontAtlas(atlas);
    return true;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(bmfontFilePath, imageOffset);
    // The path is remembered only on success; after a failure bmFontPath_ still names the last
    // font that loaded.
    if (atlas) bmFontPath_ = bmfontFilePath;
    return useAtlas(atlas, LabelType::BMFONT);
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    return useAtlas(FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap),
                    LabelType::CHARMAP);
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    return useAtlas(FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap),
                    LabelType::CHARMAP);
}

bool Label::setCharMap(const std::string& plistFile) {
    return useAtlas(FontAtlasCache::getFontAtlasCharMap(plistFile), LabelType::CHARMAP);
}

// Takes over the caller's reference to atlas. It drops what belonged to the old atlas, points page
// 0 at the new texture and marks the text for layout; batches for further pages are created later
// by alignText(). A null atlas just leaves the label without one.
void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader) {
    if (atlas == fontAtlas_) {
        // The label already holds a reference to this atlas, so the one that came with the call is
        // surplus. Keeping it would leave the atlas with a user that never releases it.
        FontAtlasCache::releaseFontAtlas(atlas);
        return;
    }
    if (fontAtlas_) FontAtlasCache::releaseFontAtlas(fontAtlas_);
    fontAtlas_ = atlas;
    // Remembers which state of the atlas the letters will belong to. visit() compares this number
    // with the atlas and lays the text out again when they differ.
    atlasGeneration_ = atlas ? atlas->getPurgeGeneration() : 0;
    // Page batches of the old atlas hold its textures: they go with it.
    for (size_t page = 1; page < batchNodes_.size(); ++page) Node::removeChild(batchNodes_[page], true);
    batchNodes_.assign(1, this);
    if (!atlas) return;

    // The first atlas initialises the batch itself. Later ones swap the texture only, and after
    // setBlendFunc() the swap goes straight to the texture atlas so that the blend chosen by the
    // user survives.
    if (!textureAtlas_)
        SpriteBatchNode::initWithTexture(atlas->getTexture(0), kPageZeroCapacity);
    else if (blendFuncDirty_)
        textureAtlas_->setTexture(atlas->getTexture(0));
    else
        SpriteBatchNode::setTexture(atlas->getTexture(0));  // the blend follows the new texture

    commonLineHeight_ = atlas->getCommonLineHeight();
    contentDirty_ = true;
    useDistanceField_ = distanceFieldEnabled;
    useA8Shader_ = useA8Shader;
    if (currentLabelType_ != LabelType::TTF) {
        currLabelEffect_ = LabelEffect::NORMAL;
        updateShaderProgram();
    }
}

void Label::setSystemFontName(const std::string& systemFont) {
    if (systemFont == systemFont_) return;
    systemFont_ = systemFont;
    // Only flags the change. The next visit() or getContentSize() calls updateFont(); until then
    // getLetter() returns null, because the present letters are about to go.
    systemFontDirty_ = true;
}

void Label::setSystemFontSize(float fontSize) {
    if (fontSize == systemFontSize_) return;
    systemFontSize_ = fontSize;
    systemFontDirty_ = true;
}

// Switches to the system font by letting the atlas go: updateContent() takes the sprite route
// whenever fontAtlas_ is null. Page batches are removed before the atlas is released, since they
// draw with its textures.
void Label::updateFont() {
    if (fontAtlas_) {
        for (size_t page = 1; page < batchNodes_.size(); ++page) Node::removeChild(batchNodes_[page], true);
        batchNodes_.assign(1, this);
        FontAtlasCache::releaseFontAtlas(fontAtlas_);
        fontAtlas_ = nullptr;
    }
    contentDirty_ = true;
    systemFontDirty_ = false;
}

// ------------------------------------------------------------ text

bool Label::convertSourceText() {
    // Into a kept buffer, so that changing the text every frame does not
    // allocate once the buffer is large enough.
    const std::string& utf8 = originalUTF8String_;
    // Handled apart so that an empty text counts as a successful conversion and clears the old
    // one.
    if (utf8.empty()) {
        originalUTF16String_.clear();
        return true;
    }
    // One unit per byte is always enough: a two-byte character becomes one unit, a four-byte one
    // becomes a pair of two. The extra unit keeps the buffer non-empty.
    if (conversionBuffer_.size() < utf8.size() + 1) conversionBuffer_.resize(utf8.size() + 1);
    const auto* source = reinterpret_cast<const uint8_t*>(utf8.data());
    char16_t* target = conversionBuffer_.data();
    const auto result = utf::convertUTF8toUTF16(&source, source + utf8.size(), &target,
                                                conversionBuffer_.data() + conversionBuffer_.size(),
                                                utf::ConversionFlags::Strict);
    // Strict conversion rejects malformed UTF-8. originalUTF16String_ then keeps the last text
    // that converted.
    if (result != utf::ConversionResult::OK) return false;
    // A zero unit ends the text, as for every UTF-16 conversion here.
    const char16_t* begin = conversionBuffer_.data();
    // The search stops at target, the end of what was written, because the reused buffer may still
    // hold units of a longer, earlier text behind it.
    const char16_t* end = std::find(begin, const_cast<const char16_t*>(target), u'\0');
    originalUTF16String_.assign(begin, end);
    return true;
}

// Setting the same text again costs one comparison and no layout, so callers may do it every
// frame.
void Label::setString(const std::string& text) {
    if (text == originalUTF8String_) return;
    originalUTF8String_ = text;
    contentDirty_ = true;
    if (convertSourceText()) currentUTF16String_ = originalUTF16String_;
}

void Label::reserveString(size_t utf8Bytes) {
    originalUTF8String_.reserve(utf8Bytes);
    // A UTF-8 byte is at most one UTF-16 unit; wrapping adds line feeds.
    originalUTF16String_.reserve(utf8Bytes);
    currentUTF16String_.reserve(utf8Bytes * 2);
    if (conversionBuffer_.size() < utf8Bytes + 1) conversionBuffer_.resize(utf8Bytes + 1);
}

// Needs no new layout. TTF text receives the colour as a shader uniform in onDraw(), and
// drawTextSprite() notices by itself when the fill colour of a system font text is out of date.
void Label::setTextColor(const Color4B& color) {
    textColor_ = color;
    textColorF_ = Color4F(color);
}

void Label::setDimensions(unsigned int width, unsigned int height) {
    if (width == labelWidth_ && height == labelHeight_) return;
    labelWidth_ = width;
    labelHeight_ = height;
    labelDimensions_ = Size(static_cast<float>(width), static_cast<float>(height));
    // A fixed width is also the wrapping limit. While it is not 0, applyMaxLineWidth() refuses
    // changes: after setDimensions(200, 0) a call of setMaxLineWidth(300) has no effect.
    maxLineWidth_ = width;
    contentDirty_ = true;
}

// Returns whether the limit changed. Wrapping starts from the original text at the next layout, so
// a wider limit can join lines that a narrower one had split.
bool Label::applyMaxLineWidth(unsigned int maxLineWidth) {
    if (labelWidth_ != 0 || maxLineWidth_ == maxLineWidth) return false;
    maxLineWidth_ = maxLineWidth;
    contentDirty_ = true;
    return true;
}

void Label::setMaxLineWidth(unsigned int maxLineWidth) { applyMaxLineWidth(maxLineWidth); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == hAlignment_ && vAlignment == vAlignment_) return;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    contentDirty_ = true;
}

// System font text has no atlas line height to report, hence 0 while its sprite exists.
float Label::getLineHeight() const { return textSprite_ ? 0.0f : commonLineHeight_; }

int Label::getStringNumLines() const {
    // The count belongs to the last layout, so a pending one has to run first. The cast lets a
    // const query do this deferred work.
    if (contentDirty_) const_cast<Label*>(this)->updateContent();
    return currNumLines_;
}

void Label::computeStringNumLines() {
    const std::u16string& text = currentUTF16String_;
    // The early return also protects the count below, where end() - 1 needs at least one unit. For
    // "a\nb\n" the range searched is "a\nb", which has one line feed, so the result is 2.
    if (text.empty()) {
        currNumLines_ = 0;
        return;
    }
    // A trailing line feed adds no line.
    currNumLines_ = 1 + static_cast<int>(std::count(text.begin(), text.end() - 1, u'\n'));
}

// Fills one value per UTF-16 unit, or zeros for an atlas without a font. The list has to match the
// text about to be laid out, so updateContent() calls this after restoring the original string.
void Label::computeHorizontalKernings() {
    if (fontAtlas_ && fontAtlas_->getFont())
        fontAtlas_->getFont()->fillHorizontalKerning(currentUTF16String_, horizontalKernings_);
    else
        horizontalKernings_.assign(currentUTF16String_.size(), 0);
}

// ------------------------------------------------------------ layout

void Label::updateContent() {
    // Wrapping changes currentUTF16String_, so each full layout starts again from the unwrapped
    // text. Otherwise the breaks of an earlier width would stay in it.
    currentUTF16String_ = originalUTF16String_;
    // Room for a short text from the first layout: a number counting up
    // would otherwise grow these lists at each new digit, mid-game.
    constexpr size_t kShortText = 8;
    if (lettersInfo_.capacity() < kShortText) {
        lettersInfo_.reserve(kShortText);
        horizontalKernings_.reserve(kShortText);
    }
    computeStringNumLines();
    if (fontAtlas_) computeHorizontalKernings();
    // visit() picks the drawing route by textSprite_, so an old sprite must go before glyph text
    // is laid out. For system font text it makes way for the new sprite.
    removeSystemFontSprites();
    if (fontAtlas_) {
        alignText();
    } else {
        // In compatible mode the caller's definition is used as it stands. Otherwise it is rebuilt
        // from the label's own settings at each layout.
        if (!compatibleMode_) {
            fontDefinition_._fontName = systemFont_;
            fontDefinition_._fontSize = static_cast<int>(systemFontSize_);
            fontDefinition_._alignment = hAlignment_;
            fontDefinition_._vertAlignment = vAlignment_;
            fontDefinition_._dimensions = Size(static_cast<float>(labelWidth_), static_cast<float>(labelHeight_));
            fontDefinition_._fontFillColor = Color3B(textColor_.r, textColor_.g, textColor_.b);
            // The label draws the shadow with a sprite of its own, shadowNode_; one rendered into
            // the texture as well would show twice.
            fontDefinition_._shadow._shadowEnabled = false;
            if (currLabelEffect_ == LabelEffect::OUTLINE && outlineSize_ > 0) {
                fontDefinition_._stroke._strokeEnabled = true;
                fontDefinition_._stroke._strokeSize = static_cast<float>(outlineSize_);
                fontDefinition_._stroke._strokeColor = Color3B(effectColor_.r, effectColor_.g, effectColor_.b);
            } else {
                fontDefinition_._stroke._strokeEnabled = false;
            }
        }
        createSpriteWithFontDefinition();
    }
    contentDirty_ = false;
}

void Label::removeSystemFontSprites() {
    if (textSprite_) {
        Node::removeChild(textSprite_, true);
        textSprite_ = nullptr;
    }
    if (shadowNode_) {
        Node::removeChild(shadowNode_, true);
        shadowNode_ = nullptr;
    }
}

// Runs the whole glyph layout: empties the quads, makes sure the glyphs and their page batches
// exist, places and wraps the letters, then writes quads and colours. The order matters, as each
// step uses the results of the one before.
void Label::alignText() {
    if (!fontAtlas_ || currentUTF16String_.empty()) return;
    ++layoutCount_;
    // Emptied first because updateLetterSprites() removes sprites on the understanding that no
    // quads are left, and updateQuads() writes from slot 0.
    for (SpriteBatchNode* batch : batchNodes_)
        if (TextureAtlas* atlas = batch->getTextureAtlas()) atlas->removeAllQuads();

    // Preparing the glyphs may add pages to the atlas, so the page count is read after it.
    // Recording the generation now keeps visit() from taking this layout for an outdated one.
    fontAtlas_->prepareLetterDefinitions(currentUTF16String_);
    atlasGeneration_ = fontAtlas_->getPurgeGeneration();
    for (int page = static_cast<int>(batchNodes_.size()); page < fontAtlas_->getPageCount(); ++page) {
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(fontAtlas_->getTexture(page), kPageCapacity);
        // Without a batch for a page the layout still goes on; updateQuads() and getLetter() skip
        // letters whose page has no entry in batchNodes_.
        if (!batch) break;
        batch->setAnchorPoint(Vec2(0.0f, 1.0f));
        batch->setPosition(Vec2::ZERO);
        // Node::addChild is named in full because Label::addChild ignores its arguments. The tag
        // -1 marks a child that is no letter: letter sprites carry their letter index, and the
        // loops over children skip negative tags.
        Node::addChild(batch, 0, -1);
        batchNodes_.push_back(batch);
    }

    // The first pass measures the text. Only if it is wider than the limit, and wrapLines()
    // returns true, are the letters placed a second time. Text that fits is laid out once.
    LabelTextFormatter::layoutLetters(this);
    if (maxLineWidth_ > 0 && contentSize_.width > static_cast<float>(maxLineWidth_) &&
        LabelTextFormatter::wrapLines(this))
        LabelTextFormatter::layoutLetters(this);
    // A single line without a fixed width has nothing to be aligned against, and left-aligned
    // lines without one already start where they should.
    if (labelWidth_ > 0 || (currNumLines_ > 1 && hAlignment_ != TextHAlignment::LEFT))
        LabelTextFormatter::alignLines(this);

    // Stale sprites have to go before the quads are written. The surviving ones get their new quad
    // index afterwards, because updateQuads() is what assigns it.
    updateLetterSprites();
    updateQuads();
    // Letter sprites move the quads they stand for.
    for (SpriteBatchNode* batch : batchNodes_)
        for (Node* child : batch->getChildren()) {
            const int tag = child->getTag();
            if (tag < 0 || tag >= limitShowCount_) continue;
            if (auto* sprite = dynamic_cast<Sprite*>(child)) {
                sprite->setAtlasIndex(lettersInfo_[static_cast<size_t>(tag)].atlasIndex);
                sprite->setDirty(true);
            }
        }
    // Quads are written in white, so the label's colour and opacity must be applied after every
    // layout.
    updateColor();
}

// Keeps the letter sprites handed out by getLetter() in step with a new text. A sprite stays while
// its letter index is still in use, has a valid glyph and lies on the same page; it then takes on
// that letter's texture area. When "10" becomes "9", the sprite with tag 1 fails the length test
// and is removed.
void Label::updateLetterSprites() {
    // Runs while every quad atlas is empty, so removing a sprite removes no
    // letter's quad.
    const int length = static_cast<int>(currentUTF16String_.size());
    for (size_t page = 0; page < batchNodes_.size(); ++page) {
        SpriteBatchNode* batch = batchNodes_[page];
        // Gathered first and removed after the loop, since removing a child while walking the
        // child list would upset the iteration.
        std::vector<Node*> stale;
        for (Node* child : batch->getChildren()) {
            const int tag = child->getTag();
            if (tag < 0) continue;
            auto* sprite = dynamic_cast<Sprite*>(child);
            const bool kept = sprite && tag < length && tag < limitShowCount_ &&
                              lettersInfo_[static_cast<size_t>(tag)].def.validDefinition &&
                              lettersInfo_[static_cast<size_t>(tag)].def.page == static_cast<int>(page);
            if (!kept) {
                stale.push_back(child);
                continue;
            }
            const FontLetterDefinition& def = lettersInfo_[static_cast<size_t>(tag)].def;
            sprite->setTexture(fontAtlas_->getTexture(def.page));
            sprite->setTextureRect(Rect(def.U, def.V, def.width, def.height), false, Size(def.width, def.height));
        }
        for (Node* child : stale) batch->SpriteBatchNode::removeChild(child, true);
    }
}

// Writes one quad per visible letter in two passes. The first counts the letters of each page so
// that an atlas is resized at most once and before any quad is written; the second fills the
// quads.
void Label::updateQuads() {
    const size_t pages = batchNodes_.size();
    pageQuadCounts_.assign(pages, 0);
    for (int i = 0; i < limitShowCount_; ++i) {
        const FontLetterDefinition& def = lettersInfo_[static_cast<size_t>(i)].def;
        if (def.validDefinition && def.page >= 0 && static_cast<size_t>(def.page) < pages)
            ++pageQuadCounts_[static_cast<size_t>(def.page)];
    }
    for (size_t page = 0; page < pages; ++page) {
        TextureAtlas* atlas = batchNodes_[page]->getTextureAtlas();
        if (atlas && pageQuadCounts_[page] > atlas->getCapacity())
            atlas->resizeCapacity(std::min(pageQuadCounts_[page], TextureAtlas::MAX_CAPACITY));
    }

    // Quads are written straight into each page's atlas (emptied by
    // alignText), counted in pageQuadCounts_ as they go.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Color4B white = Color4B::WHITE;
    // The counters start again from 0 and now serve as the next free slot of each page.
    std::fill(pageQuadCounts_.begin(), pageQuadCounts_.end(), 0);
    for (int i = 0; i < limitShowCount_; ++i) {
        LetterInfo& letter = lettersInfo_[static_cast<size_t>(i)];
        const FontLetterDefinition& def = letter.def;
        if (!def.validDefinition || def.page < 0 || static_cast<size_t>(def.page) >= pages) continue;
        const auto page = static_cast<size_t>(def.page);
        TextureAtlas* atlas = batchNodes_[page]->getTextureAtlas();
        Texture2D* texture = fontAtlas_->getTexture(def.page);
        const ssize_t index = pageQuadCounts_[page];
        // Letters beyond the capacity are left out, which happens when a page needs more than
        // MAX_CAPACITY quads or its atlas could not grow.
        if (!atlas || !texture || index >= atlas->getCapacity()) continue;

        // The letter's top-left corner sits on its position.
        const float left = letter.position.x;
        // Positions have y pointing up, so the bottom is the top minus the height: a letter 12
        // high at y 30 reaches down to 18. V grows the other way, which is why the bottom corners
        // take v1.
        const float top = letter.position.y;
        const float right = left + def.width;
        const float bottom = top - def.height;
        const float texWidth = static_cast<float>(texture->getPixelsWide());
        const float texHeight = static_cast<float>(texture->getPixelsHigh());
        // Glyph rectangles are in points and texture sizes in pixels, hence the scale. With U 10,
        // width 20, scale 2 and a texture 512 wide, u0 is 20 / 512 and u1 is 60 / 512.
        const float u0 = def.U * scale / texWidth;
        const float u1 = (def.U + def.width) * scale / texWidth;
        const float v0 = def.V * scale / texHeight;
        const float v1 = (def.V + def.height) * scale / texHeight;
        V3F_C4B_T2F_Quad& quad = atlas->getQuads()[index];
        quad.bl = {Vec3(left, bottom, 0.0f), white, {u0, v1}};
        quad.br = {Vec3(right, bottom, 0.0f), white, {u1, v1}};
        quad.tl = {Vec3(left, top, 0.0f), white, {u0, v0}};
        quad.tr = {Vec3(right, top, 0.0f), white, {u1, v0}};
        // Kept for the letter sprites, which must know which quad of the page they stand for.
        letter.atlasIndex = static_cast<int>(index);
        ++pageQuadCounts_[page];
    }
    for (size_t page = 0; page < pages; ++page)
        if (TextureAtlas* atlas = batchNodes_[page]->getTextureAtlas())
            atlas->increaseTotalQuadsWith(pageQuadCounts_[page] - atlas->getTotalQuads());
}

// Stores the placement of one letter. The list grows but is not shortened here, so entries from
// limitShowCount_ onward may be left from a longer text and must not be read. The count goes up by
// one per call, so a layout has to record each index once.
void Label::recordLetterInfo(const Vec2& point, const FontLetterDefinition& letterDef, int spriteIndex) {
    const auto index = static_cast<size_t>(spriteIndex);
    if (index >= lettersInfo_.size()) lettersInfo_.resize(index + 1);
    LetterInfo& info = lettersInfo_[index];
    info.def = letterDef;
    info.position = point;
    info.contentSize = Size(letterDef.width, letterDef.height);
    ++limitShowCount_;
}

// Reserves the slot of a character that draws nothing, so that indices still match positions in
// the text. Only the validity flag is written; position and size may be left from an earlier
// layout and mean nothing.
void Label::recordPlaceholderInfo(int spriteIndex) {
    const auto index = static_cast<size_t>(spriteIndex);
    if (index >= lettersInfo_.size()) lettersInfo_.resize(index + 1);
    lettersInfo_[index].def.validDefinition = false;
    ++limitShowCount_;
}

// Returns the sprite standing for one letter, created on first request and reused after that. Null
// for system font text, for an index out of range and for characters without a glyph. A later
// layout or purge may remove the sprite, so callers should ask again and not keep the pointer.
Sprite* Label::getLetter(int letterIndex) {
    if (systemFontDirty_ || currentLabelType_ == LabelType::STRING_TEXTURE) return nullptr;
    if (contentDirty_) updateContent();
    if (textSprite_ || letterIndex < 0 || letterIndex >= limitShowCount_) return nullptr;
    const LetterInfo& letter = lettersInfo_[static_cast<size_t>(letterIndex)];
    const FontLetterDefinition& def = letter.def;
    if (!def.validDefinition || def.page < 0 || static_cast<size_t>(def.page) >= batchNodes_.size()) return nullptr;

    SpriteBatchNode* batch = batchNodes_[static_cast<size_t>(def.page)];
    for (Node* child : batch->getChildren())
        if (child->getTag() == letterIndex)
            if (auto* sprite = dynamic_cast<Sprite*>(child)) return sprite;

    Sprite* sprite = Sprite::createWithTexture(fontAtlas_->getTexture(def.page), Rect(def.U, def.V, def.width, def.height));
    if (!sprite) return nullptr;
    sprite->setBatchNode(batch);
    // The recorded position is the top-left corner, while the sprite is placed by its centre: a
    // letter of 8 x 12 at (10, 30) gives (14, 24).
    sprite->setPosition(Vec2(letter.position.x + def.width / 2.0f, letter.position.y - def.height / 2.0f));
    sprite->setOpacity(realOpacity_);
    // The letter's quad already exists in the page atlas, so the sprite is tied to that slot and
    // adds none. The letter index is the tag by which the loop above finds it again.
    batch->addSpriteWithoutQuad(sprite, letter.atlasIndex, letterIndex);
    return sprite;
}

// ------------------------------------------------------------ purge

void Label::onPurgeTextures(EventCustom* event) {
    // The event carries the purged atlas as its user data; labels using another atlas ignore it.
    if (fontAtlas_ && currentLabelType_ == LabelType::TTF && event->getUserData() == fontAtlas_) relayoutAfterPurge();
}

// Rebuilds the letters after the atlas dropped its glyphs. Batches and letter sprites refer to
// pages that may no longer exist, so they are discarded and alignText() prepares the glyphs anew.
// The wrapped text is kept, since neither font nor width has changed.
void Label::relayoutAfterPurge() {
    for (Sprite* sprite : descendants_) sprite->setBatchNode(nullptr);
    descendants_.clear();
    Node::removeAllChildrenWithCleanup(true);
    textSprite_ = nullptr;
    shadowNode_ = nullptr;
    batchNodes_.assign(1, this);
    alignText();
    // alignText() returns early for an empty text without recording the generation. Storing it
    // here keeps visit() from repeating this work.
    atlasGeneration_ = fontAtlas_->getPurgeGeneration();
}

// ------------------------------------------------------------ scale

void Label::setFontScale(float fontScale) {
    // Replaces the node's scale on both axes, so a scale set earlier by the user is lost.
    fontScale_ = fontScale;
    Node::setScale(fontScale_);
}

// For distance field text the font factor is hidden from callers: with fontScale_ 0.5,
// setScaleX(2) stores 1.0 and getScaleX() gives back 2.
void Label::setScaleX(float scaleX) { Node::setScaleX(useDistanceField_ ? scaleX * fontScale_ : scaleX); }

float Label::getScaleX() const { return useDistanceField_ ? scaleX_ / fontScale_ : scaleX_; }

void Label::setScaleY(float scaleY) { Node::setScaleY(useDistanceField_ ? scaleY * fontScale_ : scaleY); }

float Label::getScaleY() const { return useDistanceField_ ? scaleY_ / fontScale_ : scaleY_; }

void Label::setScale(float scale) { Node::setScale(useDistanceField_ ? scale * fontScale_ : scale); }

void Label::setScale(float scaleX, float scaleY) {
    if (useDistanceField_)
        Node::setScale(scaleX * fontScale_, scaleY * fontScale_);
    else
        Node::setScale(scaleX, scaleY);
}

// ------------------------------------------------------------ size

const Size& Label::getContentSize() const {
    // The size depends on the layout, so pending work is done first, the font before the content
    // because updateFont() itself raises contentDirty_. Being const, the query needs the cast.
    auto* self = const_cast<Label*>(this);
    if (systemFontDirty_) self->updateFont();
    if (contentDirty_) self->updateContent();
    return Node::getContentSize();
}

Rect Label::getBoundingBox() const {
    const Size& size = getContentSize();
    const Rect rect(0.0f, 0.0f, size.width, size.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

void Label::addChild(Node* /*child*/, int /*zOrder*/, int /*tag*/) {
    // A label's children are its own page batches and sprites.
}

// Left empty so that no sorting of children disturbs the quad slots recorded in lettersInfo_.
void Label::sortAllChildren() {}

// ------------------------------------------------------------ colour

void Label::setOpacityModifyRGB(bool isOpacityModifyRGB) {
    if (isOpacityModifyRGB == isOpacityModifyRGB_) return;
    isOpacityModifyRGB_ = isOpacityModifyRGB;
    updateColor();
}

void Label::updateDisplayedColor(const Color3B& parentColor) {
    // The label's own colour scaled by the parent's, with the fraction cut: 200 under a parent of
    // 128 gives 100.
    displayedColor_.r = static_cast<uint8_t>(realColor_.r * parentColor.r / 255.0);
    displayedColor_.g = static_cast<uint8_t>(realColor_.g * parentColor.g / 255.0);
    displayedColor_.b = static_cast<uint8_t>(realColor_.b * parentColor.b / 255.0);
    updateColor();
    if (textSprite_) {
        textSprite_->updateDisplayedColor(displayedColor_);
        if (shadowNode_) shadowNode_->updateDisplayedColor(displayedColor_);
    }
}

void Label::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255.0);
    updateColor();
    if (textSprite_) {
        textSprite_->updateDisplayedOpacity(displayedOpacity_);
        if (shadowNode_) shadowNode_->updateDisplayedOpacity(displayedOpacity_);
    }
}

// Writes the displayed colour and opacity into the vertices of every page. It has to run after
// either of them changes and after quads are rewritten.
void Label::updateColor() {
    if (!textureAtlas_) return;
    Color4B color(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
    // With premultiplied colours the opacity must be worked into red, green and blue too: 200 at
    // opacity 128 becomes 200 * 128 / 255 = 100. The product is computed as int, so it cannot
    // overflow the byte.
    if (isOpacityModifyRGB_) {
        color.r = static_cast<uint8_t>(color.r * displayedOpacity_ / 255);
        color.g = static_cast<uint8_t>(color.g * displayedOpacity_ / 255);
        color.b = static_cast<uint8_t>(color.b * displayedOpacity_ / 255);
    }
    for (SpriteBatchNode* batch : batchNodes_) {
        TextureAtlas* atlas = batch->getTextureAtlas();
        if (!atlas || atlas->getTotalQuads() == 0) continue;
        V3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (ssize_t i = 0, n = atlas->getTotalQuads(); i < n; ++i) {
            quads[i].bl.colors = color;
            quads[i].br.colors = color;
            quads[i].tl.colors = color;
            quads[i].tr.colors = color;
        }
    }
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
    blendFunc_ = blendFunc;
    // Marks the blend as chosen by the user. setFontAtlas() then leaves it alone, and sprites
    // created later for system font text take it over.
    blendFuncDirty_ = true;
    if (textSprite_) {
        textSprite_->setBlendFunc(blendFunc);
        if (shadowNode_) shadowNode_->setBlendFunc(blendFunc);
    }
}

int Label::getRecordedLetterCount() const {
    // Called for its side effect of finishing any pending layout; the returned size is not needed.
    getContentSize();
    return limitShowCount_;
}

const Label::LetterInfo& Label::getLetterInfo(int index) const {
    getContentSize();
    // The index is not checked and must lie below getRecordedLetterCount(). The reference may
    // dangle after a later layout, as the list can be reallocated.
    return lettersInfo_[static_cast<size_t>(index)];
}

// Does not trigger a layout, so pages that a pending text will need are not there yet. Null for a
// page without a batch.
TextureAtlas* Label::getPageAtlas(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= batchNodes_.size()) return nullptr;
    return batchNodes_[static_cast<size_t>(page)]->getTextureAtlas();
}

// ------------------------------------------------------------ drawing

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!visible_ || originalUTF8String_.empty() || !isVisitableByVisitingCamera()) return;
    if (systemFontDirty_) updateFont();
    // A purge while this label was not listening (off the running scene)
    // emptied the atlas under its letters.
    if (fontAtlas_ && currentLabelType_ == LabelType::TTF && atlasGeneration_ != fontAtlas_->getPurgeGeneration())
        relayoutAfterPurge();
    if (contentDirty_) updateContent();

    // Taken after the layout because the transform depends on the content size through the anchor
    // point.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (shadowEnabled_ && (shadowDirty_ || (flags & FLAGS_DIRTY_MASK))) {
        // The node's transform with the offset added to its position.
        Mat4 local = getNodeToParentTransform();
        // Elements 12 and 13 are the translation of the column-major matrix. Since the offset is
        // added in the parent's space, turning or scaling the label does not turn or stretch the
        // distance to its shadow.
        local.m[12] += shadowOffset_.width;
        local.m[13] += shadowOffset_.height;
        shadowTransform_ = parentTransform * local;
        shadowDirty_ = false;
    }

    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, modelViewTransform_);
    if (textSprite_)
        drawTextSprite(renderer, flags);
    else
        draw(renderer, modelViewTransform_, flags);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    // The visibility test is repeated only when the transform changed; otherwise the last answer
    // in insideBounds_ holds.
    if (flags & FLAGS_TRANSFORM_DIRTY) insideBounds_ = renderer->checkVisibility(transform, contentSize_);
    if (!insideBounds_) return;
    customCommand_.init(globalZOrder_);
    // The command runs later, when the renderer works through its queue, so the transform is
    // stored in the label and not passed by reference. The label must still exist at that moment.
    drawTransform_ = transform;
    drawTransformUpdated_ = (flags & FLAGS_TRANSFORM_DIRTY) != 0;
    renderer->addCommand(&customCommand_);
}

void Label::onDraw(const Mat4& transform, bool /*transformUpdated*/) {
    // With a single page, no quads means nothing to draw. With several, page 0 may be empty while
    // letters lie on later pages, so drawing goes on.
    if (!textureAtlas_ || (batchNodes_.size() == 1 && textureAtlas_->getTotalQuads() == 0)) return;
    GLProgram* program = getGLProgram();
    if (!program) return;
    program->use();
    GL::blendFunc(blendFunc_.src, blendFunc_.dst);
    if (currentLabelType_ == LabelType::TTF)
        program->setUniformLocationWith4f(uniformTextColor_, textColorF_.r, textColorF_.g, textColorF_.b,
                                          textColorF_.a);
    // A negative location means that the program has no such uniform.
    if ((currLabelEffect_ == LabelEffect::OUTLINE || currLabelEffect_ == LabelEffect::GLOW) &&
        uniformEffectColor_ >= 0)
        program->setUniformLocationWith4f(uniformEffectColor_, effectColorF_.r, effectColorF_.g, effectColorF_.b,
                                          effectColorF_.a);
    // The shadow is drawn first so that the text covers it. It loads its own transform, which is
    // why the text's transform is set after this call.
    if (shadowEnabled_) drawShadow();

    program->setUniformsForBuiltins(transform);
    for (SpriteBatchNode* batch : batchNodes_)
        for (Node* child : batch->getChildren())
            if (child->getTag() >= 0) child->updateTransform();
    for (SpriteBatchNode* batch : batchNodes_)
        if (TextureAtlas* atlas = batch->getTextureAtlas()) atlas->drawQuads();
}

// Draws the same quads once more with the shadow's colour and transform, then puts the colours
// back. Expects a current, non-null program, which onDraw() has checked.
void Label::drawShadow() {
    GLProgram* program = getGLProgram();
    const Color3B oldColor = realColor_;
    const uint8_t oldOpacity = displayedOpacity_;
    // Changed directly and before setColor(), whose update of the displayed colour rewrites the
    // vertices with this opacity too. A shadow opacity of 0.5 on a text at 200 gives 100.
    displayedOpacity_ = static_cast<uint8_t>(shadowOpacity_ * static_cast<float>(displayedOpacity_));
    setColor(shadowColor3B_);
    program->setUniformsForBuiltins(shadowTransform_);
    for (SpriteBatchNode* batch : batchNodes_)
        for (Node* child : batch->getChildren())
            if (child->getTag() >= 0) child->updateTransform();
    for (SpriteBatchNode* batch : batchNodes_)
        if (TextureAtlas* atlas = batch->getTextureAtlas()) atlas->drawQuads();
    // The opacity goes back before the colour, so that the vertices rewritten by setColor() carry
    // both original values for the text that is drawn next.
    displayedOpacity_ = oldOpacity;
    setColor(oldColor);
}

// ------------------------------------------------------------ effects

void Label::updateShaderProgram() {
    // Uniform locations belong to one program, so they are looked up again after each switch.
    auto use = [this](const char* name) { setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(name)); };
    switch (currLabelEffect_) {
        case LabelEffect::NORMAL:
            if (useDistanceField_)
                use(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL);
            else if (useA8Shader_)
                use(GLProgram::SHADER_NAME_LABEL_NORMAL);
            else
                use(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
            break;
        case LabelEffect::OUTLINE:
            use(GLProgram::SHADER_NAME_LABEL_OUTLINE);
            if (GLProgram* program = getGLProgram()) uniformEffectColor_ = program->getUniformLocation("u_effectColor");
            break;
        case LabelEffect::GLOW:
            // Glow exists for distance field text only; without one the current program stays in
            // use.
            if (useDistanceField_) {
                use(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW);
                if (GLProgram* program = getGLProgram())
                    uniformEffectColor_ = program->getUniformLocation("u_effectColor");
            }
            break;
        default:
            return;
    }
    if (GLProgram* program = getGLProgram()) uniformTextColor_ = program->getUniformLocation("u_textColor");
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    // The colour is stored even when the size is not positive, so such a call recolours an
    // existing outline without changing its width.
    effectColor_ = outlineColor;
    effectColorF_ = Color4F(outlineColor);
    if (outlineSize <= 0) return;
    outlineSize_ = outlineSize;
    // For TTF the outline is part of the glyph images, so another width needs another atlas.
    // System font text takes its stroke from outlineSize_ at the next layout.
    if (currentLabelType_ == LabelType::TTF && fontConfig_.outlineSize != outlineSize) {
        TTFConfig config = fontConfig_;
        config.outlineSize = outlineSize;
        setTTFConfig(config);
        updateShaderProgram();
    }
    currLabelEffect_ = LabelEffect::OUTLINE;
    contentDirty_ = true;
}

void Label::enableGlow(const Color4B& glowColor) {
    if (currentLabelType_ != LabelType::TTF) return;
    if (!fontConfig_.distanceFieldEnabled) {
        TTFConfig config = fontConfig_;
        // setTTFConfig() turns the distance field off whenever an outline is set, so the outline
        // has to be cleared for the glow to work.
        config.outlineSize = 0;
        config.distanceFieldEnabled = true;
        setTTFConfig(config);
        contentDirty_ = true;
    }
    // Set after setTTFConfig(), which resets the effect to NORMAL when there is no outline.
    currLabelEffect_ = LabelEffect::GLOW;
    effectColor_ = glowColor;
    effectColorF_ = Color4F(glowColor);
    updateShaderProgram();
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int /*blurRadius*/) {
    // Makes visit() recompute the shadow's transform even if the label itself has not moved.
    shadowDirty_ = true;
    shadowEnabled_ = true;
    shadowColor3B_ = Color3B(shadowColor.r, shadowColor.g, shadowColor.b);
    shadowOpacity_ = static_cast<float>(shadowColor.a) / 255.0f;
    const float scale = Director::getInstance()->getContentScaleFactor();
    shadowOffset_ = Size(offset.width * scale, offset.height * scale);
    // Needed only when the shadow sprite already exists. drawTextSprite() creates a missing one
    // with these values, and glyph text draws its shadow from its own quads.
    if (textSprite_ && shadowNode_) {
        shadowNode_->setColor(shadowColor3B_);
        shadowNode_->setOpacity(static_cast<uint8_t>(shadowOpacity_ * static_cast<float>(displayedOpacity_)));
        shadowNode_->setPosition(Vec2(shadowOffset_.width, shadowOffset_.height));
    }
}

void Label::disableEffect() {
    if (currLabelEffect_ == LabelEffect::OUTLINE && currentLabelType_ == LabelType::TTF) {
        // The outline is in the atlas images, so removing it means going back to an atlas without
        // one.
        TTFConfig config = fontConfig_;
        config.outlineSize = 0;
        setTTFConfig(config);
    }
    currLabelEffect_ = LabelEffect::NORMAL;
    updateShaderProgram();
    contentDirty_ = true;
    shadowEnabled_ = false;
    if (shadowNode_) {
        Node::removeChild(shadowNode_, true);
        shadowNode_ = nullptr;
    }
}

void Label::setFontDefinition(const FontDefinition& textDefinition) {
    fontDefinition_ = textDefinition;
    if (fontDefinition_._shadow._shadowEnabled) {
        // The shadow is moved out of the definition into the label's own shadow, so it is not
        // rendered into the texture as well. It is black, and an opacity of 0.5 is passed on as
        // 127.
        fontDefinition_._shadow._shadowEnabled = false;
        enableShadow(Color4B(0, 0, 0, static_cast<uint8_t>(fontDefinition_._shadow._shadowOpacity * 255)),
                     fontDefinition_._shadow._shadowOffset, static_cast<int>(fontDefinition_._shadow._shadowBlur));
    }
    compatibleMode_ = true;
}

// ------------------------------------------------------------ system font

void Label::createSpriteWithFontDefinition() {
    currentLabelType_ = LabelType::STRING_TEXTURE;
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return;
    // Renders the original, unwrapped text: any wrapping is left to the texture, guided by the
    // dimensions in the definition.
    texture->initWithString(originalUTF8String_.c_str(), fontDefinition_);
    textSprite_ = Sprite::createWithTexture(texture);
    // Gives up the reference from new. The sprite holds its own, and if its creation failed the
    // texture is freed here.
    texture->release();
    if (!textSprite_) return;
    textSprite_->setAnchorPoint(Vec2::ZERO);
    setContentSize(textSprite_->getContentSize());
    if (blendFuncDirty_) textSprite_->setBlendFunc(blendFunc_);
    Node::addChild(textSprite_, 0, -1);
    textSprite_->updateDisplayedColor(displayedColor_);
    textSprite_->updateDisplayedOpacity(displayedOpacity_);
}

void Label::drawTextSprite(Renderer* renderer, uint32_t parentFlags) {
    // The fill colour follows the text colour unless a definition was given.
    if (!compatibleMode_ && fontDefinition_._fontFillColor != Color3B(textColor_.r, textColor_.g, textColor_.b)) {
        // Renders the texture again in the new colour. This replaces textSprite_ and removes
        // shadowNode_, so both pointers must be read afresh afterwards.
        updateContent();
        if (!textSprite_) return;
    }
    if (shadowEnabled_ && !shadowNode_) {
        // Shares the text's texture, so the shadow costs a second sprite but no second rendering.
        // It is created at the first draw that needs it and again after each layout, which removes
        // it.
        shadowNode_ = Sprite::createWithTexture(textSprite_->getTexture());
        if (shadowNode_) {
            if (blendFuncDirty_) shadowNode_->setBlendFunc(blendFunc_);
            shadowNode_->setAnchorPoint(Vec2::ZERO);
            shadowNode_->setColor(shadowColor3B_);
            shadowNode_->setOpacity(static_cast<uint8_t>(shadowOpacity_ * static_cast<float>(displayedOpacity_)));
            shadowNode_->setPosition(Vec2(shadowOffset_.width, shadowOffset_.height));
            Node::addChild(shadowNode_, 0, -1);
        }
    }
    // Visited before the text so that it lies underneath.
    if (shadowNode_) shadowNode_->visit(renderer, modelViewTransform_, parentFlags);
    textSprite_->visit(renderer, modelViewTransform_, parentFlags);
}

}  // namespace engine

#pragma once

#include <string>
#include <vector>

#include "engine/2d/sprites/SpriteBatchNode.h"
#include "engine/base/Types.h"
#include "engine/label/Font.h"
#include "engine/label/FontAtlas.h"
#include "engine/label/LabelProtocol.h"
#include "engine/math/Mat4.h"
#include "engine/platform/FontDefinition.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLTypes.h"

namespace engine {

class EventCustom;
class EventListenerCustom;
class Sprite;
class Texture2D;

// What a TrueType label is drawn with; labels with equal configurations
// share one font atlas.
struct TTFConfig {
    std::string fontFilePath;
    int fontSize = 12;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    const char* customGlyphs = nullptr;  // not owned
    bool distanceFieldEnabled = false;
    int outlineSize = 0;

    TTFConfig(const char* filePath = "", int size = 12, GlyphCollection glyphCollection = GlyphCollection::DYNAMIC,
              const char* customGlyphCollection = nullptr, bool useDistanceField = false, int outline = 0)
        : fontFilePath(filePath),
          fontSize(size),
          glyphs(glyphCollection),
          customGlyphs(customGlyphCollection),
          distanceFieldEnabled(useDistanceField),
          outlineSize(outline) {}
};

// The engine's text node. TrueType, bitmap-font and character-map labels
// lay their letters out themselves and draw them as quads from the shared
// atlas pages (page 0 in this batch node's own atlas, later pages in child
// batch nodes), one custom command per label and one draw call per page; a
// system-font label shows the whole text as one rendered texture.
class Label : public SpriteBatchNode, public LabelProtocol {
public:
    enum class LabelType { TTF = 0, BMFONT = 1, CHARMAP = 2, STRING_TEXTURE = 3 };
    enum class LabelEffect { NORMAL = 0, OUTLINE = 1, SHADOW = 2, GLOW = 3 };

    // One per UTF-16 unit of the laid-out text.
    struct LetterInfo {
        FontLetterDefinition def;
        Vec2 position;  // top-left corner, label space, points
        Size contentSize;
        int atlasIndex = 0;  // the letter's quad in its page's atlas
    };

    static Label* create();
    // Null when the font file does not exist or cannot be loaded. A width
    // in `dimensions` wraps the text; a zero height leaves it free.
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                                   const TextHAlignment& alignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);

    // ---- added virtual operations, in table order ----
    // Each font setter answers false and resets the label when the font
    // cannot be loaded.
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    virtual const TTFConfig& getTTFConfig() const { return fontConfig_; }
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& plistFile);
    virtual void setSystemFontName(const std::string& systemFont);
    virtual const std::string& getSystemFontName() const { return systemFont_; }
    virtual void setSystemFontSize(float fontSize);
    virtual float getSystemFontSize() const { return systemFontSize_; }
    virtual void requestSystemFontRefresh() { systemFontDirty_ = true; }
    void setString(const std::string& text) override;
    // Room for a text of that many UTF-8 bytes, so that a label handed new
    // texts (a kept goods object's name) does not grow at its next one.
    void reserveString(size_t utf8Bytes);
    const std::string& getString() const override { return originalUTF8String_; }
    virtual void setTextColor(const Color4B& color);
    // The blur radius is accepted and not drawn.
    virtual void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    // TrueType labels only: switches to the distance-field atlas.
    virtual void enableGlow(const Color4B& glowColor);
    virtual void disableEffect();
    virtual void updateContent();
    // A sprite that moves the letter's quad; null for a line feed, a letter
    // the font lacks, an index past the letters or a system-font label.
    virtual Sprite* getLetter(int letterIndex);
    virtual void setFontDefinition(const FontDefinition& textDefinition);
    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    virtual void alignText();
    virtual void updateShaderProgram();

    // ---- node operations ----
    std::string getDescription() const override;
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    const Size& getContentSize() const override;
    using SpriteBatchNode::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void sortAllChildren() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    Rect getBoundingBox() const override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    bool isOpacityModifyRGB() const override { return isOpacityModifyRGB_; }
    void updateColor() override;
    void setBlendFunc(const BlendFunc& blendFunc) override;

    // ---- plain operations ----
    void setDimensions(unsigned int width, unsigned int height);
    const Size& getDimensions() const { return labelDimensions_; }
    void setWidth(unsigned int width) { setDimensions(width, labelHeight_); }
    unsigned int getWidth() const { return labelWidth_; }
    void setHeight(unsigned int height) { setDimensions(labelWidth_, height); }
    unsigned int getHeight() const { return labelHeight_; }
    // Wrap width while the label width is free.
    void setMaxLineWidth(unsigned int maxLineWidth);
    unsigned int getMaxLineWidth() const { return maxLineWidth_; }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, vAlignment_); }
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, vAlignment_); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(hAlignment_, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    // Pixels; 0 for a system-font label that shows its texture.
    float getLineHeight() const;
    int getStringLength() const { return static_cast<int>(currentUTF16String_.size()); }
    int getStringNumLines() const;
    const Color4B& getTextColor() const { return textColor_; }
    const std::u16string& getUTF16String() const { return currentUTF16String_; }

    LabelType getLabelType() const { return currentLabelType_; }
    LabelEffect getLabelEffectType() const { return currLabelEffect_; }
    FontAtlas* getFontAtlas() const { return fontAtlas_; }
    const std::string& getBMFontFilePath() const { return bmFontPath_; }
    float getFontScale() const { return fontScale_; }
    bool isShadowEnabled() const { return shadowEnabled_; }
    const Color4B& getEffectColor() const { return effectColor_; }
    int getOutlineSize() const { return outlineSize_; }
    const FontDefinition& getFontDefinition() const { return fontDefinition_; }

    // The laid-out letters; a pending layout is applied first. The index
    // must be below the recorded count.
    int getRecordedLetterCount() const;
    const LetterInfo& getLetterInfo(int index) const;
    // Quads of page `page` (0 is this node's own atlas); null past the pages.
    TextureAtlas* getPageAtlas(int page) const;
    int getPageBatchCount() const { return static_cast<int>(batchNodes_.size()); }
    Sprite* getTextSprite() const { return textSprite_; }
    Sprite* getShadowSprite() const { return shadowNode_; }
    // How many times the text was laid out: layout runs only on changes.
    unsigned int getLayoutCount() const { return layoutCount_; }

protected:
    Label(FontAtlas* atlas = nullptr, TextHAlignment hAlignment = TextHAlignment::LEFT,
          TextVAlignment vAlignment = TextVAlignment::TOP, bool useDistanceField = false, bool useA8Shader = false);
    ~Label() override;
    friend struct Creator;
    friend class LabelTextFormatter;

    void reset();
    // Takes a bitmap-font or character-map atlas from the cache; resets the
    // label when there is none.
    bool useAtlas(FontAtlas* atlas, LabelType type);
    void updateFont();
    void onPurgeTextures(EventCustom* event);
    void relayoutAfterPurge();
    bool convertSourceText();
    void computeStringNumLines();
    void computeHorizontalKernings();
    void recordLetterInfo(const Vec2& point, const FontLetterDefinition& letterDef, int spriteIndex);
    void recordPlaceholderInfo(int spriteIndex);
    void updateQuads();
    void updateLetterSprites();
    void createSpriteWithFontDefinition();
    void drawTextSprite(Renderer* renderer, uint32_t parentFlags);
    void updateShadowTransform(uint32_t flags);
    void onDraw(const Mat4& transform, bool transformUpdated);
    void drawShadow();
    void setFontScale(float fontScale);
    bool applyMaxLineWidth(unsigned int maxLineWidth);
    void removeSystemFontSprites();

    std::string bmFontPath_;
    bool isOpacityModifyRGB_ = false;
    bool contentDirty_ = false;
    bool systemFontDirty_ = false;
    std::string systemFont_ = "Helvetica";
    float systemFontSize_ = 12.0f;
    LabelType currentLabelType_ = LabelType::STRING_TEXTURE;
    // Entry 0 is this node; entry k >= 1 a child batch for page k (not retained here).
    std::vector<SpriteBatchNode*> batchNodes_;
    FontAtlas* fontAtlas_ = nullptr;  // one reference, given back to FontAtlasCache
    std::vector<LetterInfo> lettersInfo_;  // only grows
    TTFConfig fontConfig_;
    Sprite* textSprite_ = nullptr;
    FontDefinition fontDefinition_;
    bool compatibleMode_ = false;
    int limitShowCount_ = 0;
    float commonLineHeight_ = 0.0f;
    std::vector<int> horizontalKernings_;
    unsigned int maxLineWidth_ = 0;
    Size labelDimensions_;
    unsigned int labelWidth_ = 0;
    unsigned int labelHeight_ = 0;
    TextHAlignment hAlignment_;
    TextVAlignment vAlignment_;
    int currNumLines_ = -1;
    std::u16string currentUTF16String_;   // as laid out; wrapping adds line feeds
    std::u16string originalUTF16String_;  // as set
    std::string originalUTF8String_;
    float fontScale_ = 1.0f;
    bool useDistanceField_ = false;
    bool useA8Shader_ = false;
    LabelEffect currLabelEffect_ = LabelEffect::NORMAL;
    Color4B effectColor_ = Color4B::BLACK;
    Color4F effectColorF_ = Color4F::BLACK;
    GLint uniformEffectColor_ = -1;
    GLint uniformTextColor_ = -1;
    int outlineSize_ = 0;
    bool shadowDirty_ = false;
    bool shadowEnabled_ = false;
    Size shadowOffset_;
    Mat4 shadowTransform_;
    Color3B shadowColor3B_ = Color3B::BLACK;
    float shadowOpacity_ = 0.0f;
    Sprite* shadowNode_ = nullptr;
    CustomCommand customCommand_;
    Mat4 drawTransform_;  // what the queued command draws with
    bool drawTransformUpdated_ = false;
    Color4B textColor_ = Color4B::WHITE;
    Color4F textColorF_ = Color4F::WHITE;
    bool blendFuncDirty_ = false;
    bool insideBounds_ = true;
    EventListenerCustom* purgeTextureListener_ = nullptr;
    unsigned int atlasGeneration_ = 0;  // the atlas's purge count the letters were laid out against
    unsigned int layoutCount_ = 0;
    // Reused buffers: relayout of the same label allocates nothing.
    std::u16string conversionBuffer_;
    std::vector<char16_t> wrapResult_;
    std::vector<char16_t> wrapWord_;
    std::vector<ssize_t> pageQuadCounts_;
};

}  // namespace engine

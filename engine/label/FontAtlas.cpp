/*
 * Packs glyph bitmaps into fixed-size texture pages and records where each UTF-16 unit landed.
 * Glyphs are drawn into one memory buffer that mirrors the current page, left to right in rows,
 * and the touched rows are then uploaded to that page's texture. Definitions live in blocks of 256
 * units that are allocated when first needed. Only a FreeType font is rendered on demand; for
 * other fonts prepareLetterDefinitions refuses, and the atlas holds just what addTexture and
 * addLetterDefinition were given. A purge drops all pages but the first and starts packing again.
 */
#include "engine/label/FontAtlas.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/base/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/label/Font.h"
#include "engine/label/FontFreeType.h"

namespace engine {

// Name of the event sent by purgeTexturesAtlas, with the atlas as its user data.
const char* const FontAtlas::CMD_PURGE_FONTATLAS = "__engine_FontAtlasPurgeTextures";

FontAtlas::FontAtlas(Font& font) : font_(&font) {
    fontFreeType_ = dynamic_cast<FontFreeType*>(font_.get());
    if (!fontFreeType_) return;

    const float scale = Director::getInstance()->getContentScaleFactor();
    commonLineHeight_ = static_cast<float>(fontFreeType_->getFontMaxHeight());
    fontAscender_ = fontFreeType_->getFontAscender();
    // Leaves room for the distance field to spread past the glyph on both sides; half of the
    // padding goes to each side.
    if (fontFreeType_->isDistanceFieldEnabled()) letterPadding_ = 2.0f * FontFreeType::DistanceMapSpread;
    const float outline = fontFreeType_->getOutlineSize();
    if (outline > 0.0f) {
        // The outline adds to the line above and below: an outline of 2 at scale 2 makes it 8
        // taller. The format must be settled here, before the first texture is created with it.
        commonLineHeight_ += 2.0f * outline * scale;
        pixelFormat_ = Texture2D::PixelFormat::AI88;
        bytesPerTexel_ = 2;
    }
    currentPageData_.assign(rowBytes() * CacheTextureHeight, 0);
    RefPtr<Texture2D> texture = adoptRef(new (std::nothrow) Texture2D());
    if (!texture) return;
    texture->initWithData(currentPageData_.data(), static_cast<ssize_t>(currentPageData_.size()), pixelFormat_,
                          CacheTextureWidth, CacheTextureHeight, Size(CacheTextureWidth, CacheTextureHeight));
    addTexture(texture, 0);
}

FontAtlas::~FontAtlas() = default;

void FontAtlas::addLetterDefinition(const FontLetterDefinition& letterDefinition) {
    // The high byte picks the block and the low byte the slot: 0x4E2D goes to block 0x4E, slot
    // 0x2D.
    std::unique_ptr<LetterPage>& page = letterPages_[letterDefinition.character >> 8];
    if (!page) {
        page.reset(new (std::nothrow) LetterPage());
        if (!page) return;
    }
    const size_t slot = letterDefinition.character & 0xFF;
    // Redefining a letter overwrites its slot without counting it again.
    if (!page->present[slot]) ++letterCount_;
    page->present[slot] = true;
    page->definitions[slot] = letterDefinition;
}

bool FontAtlas::getLetterDefinitionForChar(char16_t letter, FontLetterDefinition& outDefinition) const {
    if (const FontLetterDefinition* found = findLetterDefinition(letter)) {
        outDefinition = *found;
        return true;
    }
    // On a miss only this flag is written; the other fields keep what the caller had in them.
    outDefinition.validDefinition = false;
    return false;
}

void FontAtlas::clearLetterDefinitions() {
    for (auto& page : letterPages_) page.reset();
    letterCount_ = 0;
}

void FontAtlas::addTexture(Texture2D* texture, int page) {
    if (page < 0) return;
    // Pages may arrive in any order. Skipped numbers hold null, which getTexture also answers for
    // a page out of range.
    if (static_cast<size_t>(page) >= atlasTextures_.size()) atlasTextures_.resize(static_cast<size_t>(page) + 1);
    atlasTextures_[static_cast<size_t>(page)] = texture;
}

Texture2D* FontAtlas::getTexture(int page) const {
    return page >= 0 && static_cast<size_t>(page) < atlasTextures_.size()
               ? atlasTextures_[static_cast<size_t>(page)].get()
               : nullptr;
}

// Sends rows fromRow up to but not including toRow. It targets the current page, so it has to run
// before currentPage_ moves on.
void FontAtlas::uploadRows(int fromRow, int toRow) {
    toRow = std::min(toRow, CacheTextureHeight);
    if (fromRow < 0 || toRow <= fromRow) return;
    if (Texture2D* texture = getTexture(currentPage_))
        texture->updateWithData(currentPageData_.data() + size_t(fromRow) * rowBytes(), 0, fromRow, CacheTextureWidth,
                                toRow - fromRow);
}

bool FontAtlas::startNewPage() {
    // Wipes the only memory copy of the finished page, so its rows must have been uploaded before
    // this call.
    std::fill(currentPageData_.begin(), currentPageData_.end(), 0);
    RefPtr<Texture2D> texture = adoptRef(new (std::nothrow) Texture2D());
    if (!texture) return false;
    const bool made = texture->initWithData(currentPageData_.data(), static_cast<ssize_t>(currentPageData_.size()),
                                            pixelFormat_, CacheTextureWidth, CacheTextureHeight,
                                            Size(CacheTextureWidth, CacheTextureHeight));
    if (made) {
        texture->setAntiAliasTexParameters();
        addTexture(texture, ++currentPage_);
    }
    currentPageOrigX_ = 0.0f;
    currentPageOrigY_ = 0.0f;
    rowHeight_ = 0;
    return made;
}

bool FontAtlas::prepareLetterDefinitions(const std::u16string& text) {
    if (!fontFreeType_) return false;
    if (text.empty()) return true;

    // Uploading starts at the top of the row still being filled, since new glyphs may join it; the
    // rows above are already in the texture.
    int startRow = static_cast<int>(currentPageOrigY_);
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float padding = letterPadding_;
    bool added = false;

    for (char16_t unit : text) {
        // Definitions are stored as the loop runs, so a letter repeated in the text is rendered
        // once.
        if (findLetterDefinition(unit)) continue;
        added = true;

        long bitmapWidth = 0;
        long bitmapHeight = 0;
        Rect rect;
        int advance = 0;
        unsigned char* bitmap = fontFreeType_->getGlyphBitmap(unit, bitmapWidth, bitmapHeight, rect, advance);

        FontLetterDefinition definition;
        definition.character = unit;
        definition.xAdvance = advance;
        if (!bitmap) {
            // Empty glyph (a space) or a unit the font lacks.
            definition.validDefinition = advance != 0;
            addLetterDefinition(definition);
            currentPageOrigX_ += 1.0f;
            continue;
        }

        const float cellWidth = rect.size.width + padding;
        const float cellHeight = rect.size.height + padding;
        // Has to precede the page break below: a fresh page starts at 0, 0, and a cell that passed
        // this test is sure to fit there.
        if (cellWidth > CacheTextureWidth || cellHeight > CacheTextureHeight) {
            // Cannot be stored on any page: shown as a missing letter.
            definition.validDefinition = false;
            addLetterDefinition(definition);
            continue;
        }
        definition.validDefinition = true;
        definition.width = cellWidth;
        definition.height = cellHeight;
        // The cell keeps padding / 2 around the glyph on every side.
        definition.offsetX = rect.origin.x - padding / 2.0f;
        // Measured down from the top of the line. With ascender 20, origin y -18 and padding 6
        // this gives 20 - 18 - 3 = -1.
        definition.offsetY = static_cast<float>(fontAscender_) + rect.origin.y - padding / 2.0f;

        // Rows and pages are judged by the cell's own size.
        if (currentPageOrigX_ + cellWidth > CacheTextureWidth) {
            // One texel separates rows as well: after a row 24 high at y 0, the next begins at y
            // 25.
            currentPageOrigY_ += static_cast<float>(rowHeight_ + 1);
            currentPageOrigX_ = 0.0f;
            rowHeight_ = 0;
        }
        if (currentPageOrigY_ + cellHeight > CacheTextureHeight) {
            // The finished rows go out while the buffer and currentPage_ still belong to the old
            // page.
            uploadRows(startRow, CacheTextureHeight);
            if (!startNewPage()) {
                definition.validDefinition = false;
                addLetterDefinition(definition);
                continue;
            }
            startRow = 0;
        }
        fontFreeType_->renderCharAt(currentPageData_.data(), static_cast<int>(currentPageOrigX_),
                                    static_cast<int>(currentPageOrigY_), bitmap, bitmapWidth, bitmapHeight);
        // Drawing uses texels, while the stored rectangle is divided by the content scale: at
        // scale 2, a cell 26 wide at x 60 is stored as U 30, width 13. The offsets and xAdvance
        // are not divided.
        definition.U = currentPageOrigX_ / scale;
        definition.V = currentPageOrigY_ / scale;
        definition.width /= scale;
        definition.height /= scale;
        definition.page = currentPage_;
        // Takes the unscaled cell height, because rows are packed in texels and definition.height
        // has already been divided.
        rowHeight_ = std::max(rowHeight_, static_cast<int>(cellHeight));
        currentPageOrigX_ += cellWidth + 1.0f;  // one texel between cells
        addLetterDefinition(definition);
    }

    // Covers every row touched on this page. Starting at row 25, with the last row at y 50 and 24
    // high, rows 25 to 73 are sent.
    if (added) uploadRows(startRow, static_cast<int>(currentPageOrigY_) + rowHeight_);
    return true;
}

void FontAtlas::purgeTexturesAtlas() {
    // A single page is left as it is, with its letters, and no event is sent.
    if (!fontFreeType_ || atlasTextures_.size() <= 1) return;
    atlasTextures_.resize(1);
    // The definitions refer to pages just dropped and to places about to be reused, so all of them
    // go, including those on page 0.
    clearLetterDefinitions();
    // Only memory is cleared; the kept texture is overwritten from row 0 as new letters are
    // prepared.
    std::fill(currentPageData_.begin(), currentPageData_.end(), 0);
    currentPage_ = 0;
    currentPageOrigX_ = 0.0f;
    currentPageOrigY_ = 0.0f;
    rowHeight_ = 0;
    ++purgeGeneration_;

    // Sent last, so a listener finds the atlas already empty and back on its first page.
    EventCustom event(CMD_PURGE_FONTATLAS);
    event.setUserData(this);
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) dispatcher->dispatchEvent(&event);
}

}  // namespace engine

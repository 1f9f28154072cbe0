/*
 * Walks the loose files of a data set, picks out pictures and fonts by the ending of their names
 * and tests them with the engine's readers, handing what it finds to the caller's report function.
 * Files that came from the resource database and empty files are passed over. Pictures are
 * decoded; outline fonts go through fontProblem, which returns an empty text when it finds nothing
 * wrong; bitmap fonts are parsed and their page is looked up in the same set.
 */
#include "tools/datacheck/AssetCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstring>

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/StringUtils.h"
#include "engine/label/FontFNT.h"
#include "engine/label/FontFreeType.h"
#include "engine/renderer/Image.h"
#include "game/AppDelegate/AppDelegate.h"

namespace tw::datacheck {

namespace {

bool endsWith(const std::string& name, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // The length test comes first because the subtraction is unsigned: a name of 3 characters
    // against a suffix of 4 would wrap round to a huge position, and compare would throw.
    return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
}

std::string fontProblem(const std::string& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    std::string why;
    if (!engine::FontFreeType::sfntTablesFit(b, bytes.size(), why)) return why;
    if (!engine::FontFreeType::sfntTablesMatchSums(b, bytes.size(), why)) return why;
    // Drawn as the start draws it.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return "FreeType did not start";
    FT_Face face = nullptr;
    // FreeType reads from these bytes without copying them, so they must outlive the face, which
    // is released before the return.
    if (FT_New_Memory_Face(library, b, static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
        why = "not a font FreeType reads";
    } else if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || FT_Set_Pixel_Sizes(face, 0, 20) != 0) {
        why = "has no Unicode character map, or no usable size";
    } else {
        std::u32string chars;
        engine::StringUtils::UTF8ToUTF32(AppDelegate::kStartTexts, chars);
        for (char32_t c : chars) {
            const FT_UInt index = FT_Get_Char_Index(face, c);
            // Index 0 means that the font has no glyph for the character; that is passed over, and
            // only a glyph that exists but fails to render is reported.
            if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) {
                why = "a character of the start-up texts cannot be drawn";
                break;
            }
        }
    }
    // The face goes before its library, and is still null when the font could not be opened.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return why;
}

}  // namespace

void checkAssets(const DataSet& set,
                 const std::function<void(const std::string& file, const std::string& where,
                                          const std::string& what)>& report) {
    for (const auto& [name, bytes] : set.files) {
        if (set.fromDatabase.count(name) || bytes.empty()) continue;
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        // A lambda takes no structured binding (clang 14): the size is a name
        // of its own.
        const auto length = static_cast<ssize_t>(bytes.size());
        if (endsWith(name, ".png") || endsWith(name, ".jpg") || endsWith(name, ".webp")) {
            auto image = engine::makeRef<engine::Image>(
                [&](engine::Image* i) { return i->initWithImageData(b, length); });
            if (!image)
                report(name, "", "not an image the game can decode (cut or damaged)");
        } else if (endsWith(name, ".ttf") || endsWith(name, ".ttc") || endsWith(name, ".otf")) {
            const std::string why = fontProblem(bytes);
            if (!why.empty()) report(name, "", why);
        } else if (endsWith(name, ".fnt")) {
            const engine::BMFontConfiguration* config =
                engine::BMFontConfiguration::createWithData(b, bytes.size(), name);
            if (!config) {
                report(name, "", "refused by the game's bitmap font reader");
                continue;
            }
            if (!config->getDamage().empty()) report(name, "", "cut or damaged: " + config->getDamage());
            const std::string& page = config->getAtlasName();
            // A page that is present but empty counts as missing.
            if (page.empty() || !set.find(page) || set.find(page)->empty())
                report(name, "", "its page \"" + page + "\" is not in the data folder");
        }
    }
}

}  // namespace tw::datacheck

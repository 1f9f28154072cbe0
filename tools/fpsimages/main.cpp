// Draws the statistics display's character strip with FreeType and writes it
// as the C++ source of engine_fps_images_png: vantor2-fpsimages OUT.cpp.
// Cells of 12 x 32 pixels for '.' up to 'z' in code order, white glyphs of
// DejaVu Sans Mono Bold on transparent.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/CommandLine.h"
#include "tools/datafmt/ImageEncode.h"

namespace {

const char kProgram[] = "vantor2-fpsimages";
const char kUsage[] =
    "usage: vantor2-fpsimages OUT.cpp\n"
    "Draws the statistics overlay's character strip ('.' to 'z', 12 x 32 cells,\n"
    "DejaVu Sans Mono Bold) with FreeType and writes it as the C++ source of\n"
    "engine/platform/FpsImages.cpp to OUT.cpp.\n"
    "  -h, --help  this text\n";

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
constexpr int kCellWidth = 12;
constexpr int kCellHeight = 32;
constexpr int kBaseline = 24;
constexpr char kFirst = '.';
constexpr char kLast = 'z';

}  // namespace

int main(int argc, char** argv) {
    tw::tools::CommandLine line = tw::tools::parseCommandLine(argc, argv, kProgram, kUsage);
    if (line.exitCode >= 0) return line.exitCode;
    if (line.args.size() != 1)
        return tw::tools::misuse(kProgram, line.args.empty() ? "no output file given" : "one output file only");
    const std::string& output = line.args[0];
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFont, 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, 20) != 0) {
        std::fprintf(stderr, "vantor2-fpsimages: cannot open %s\n", kFont);
        return 1;
    }
    const int count = kLast - kFirst + 1;
    const int width = count * kCellWidth;
    tw::datafmt::RgbaImage image(width, kCellHeight);
    for (int i = 0; i < count; ++i) {
        if (FT_Load_Char(face, FT_ULong(kFirst + i), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // Centred in the cell on a common baseline.
        const int left = i * kCellWidth + (kCellWidth - int(bitmap.width)) / 2;
        const int top = kBaseline - slot->bitmap_top;
        for (unsigned r = 0; r < bitmap.rows; ++r)
            for (unsigned c = 0; c < bitmap.width; ++c) {
                const int x = left + int(c);
                const int y = top + int(r);
                if (x < i * kCellWidth || x >= (i + 1) * kCellWidth || y < 0 || y >= kCellHeight) continue;
                uint8_t* p = image.at(x, y);
                p[0] = p[1] = p[2] = 255;
                p[3] = bitmap.buffer[r * unsigned(bitmap.pitch) + c];
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const std::string png = tw::datafmt::encodePNG(image);
    if (png.empty()) {
        std::fprintf(stderr, "vantor2-fpsimages: PNG encoding failed\n");
        return 1;
    }
    FILE* out = std::fopen(output.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "vantor2-fpsimages: cannot write %s\n", output.c_str());
        return 1;
    }
    std::fprintf(out,
                 "#include \"engine/platform/FpsImages.h\"\n\n"
                 "// Written by vantor2-fpsimages (tools/fpsimages): do not edit.\n\n"
                 "namespace engine {\n\nconst unsigned char engine_fps_images_png[] = {\n");
    for (size_t i = 0; i < png.size(); ++i)
        std::fprintf(out, "%s0x%02x,%s", i % 16 == 0 ? "    " : " ", static_cast<unsigned char>(png[i]), i % 16 == 15 || i + 1 == png.size() ? "\n" : "");
    std::fprintf(out,
                 "};\n\nconst unsigned int engine_fps_images_len = sizeof(engine_fps_images_png);\n\n"
                 "}  // namespace engine\n");
    const bool ok = std::fclose(out) == 0;
    return ok ? 0 : 1;
}

// Draws the statistics display's character strip with FreeType and writes it
// as the C++ source of engine_fps_images_png: vantor2-fpsimages <out.cpp>.
// Cells of 12 x 32 pixels for '.' up to 'z' in code order, white glyphs of
// DejaVu Sans Mono Bold on transparent.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
constexpr int kCellWidth = 12;
constexpr int kCellHeight = 32;
constexpr int kBaseline = 24;
constexpr char kFirst = '.';
constexpr char kLast = 'z';

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

bool encode(int width, int height, const std::vector<unsigned char>& rgba, std::vector<unsigned char>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, appendBytes, nullptr);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) png_write_row(png, rgba.data() + size_t(y) * size_t(width) * 4);
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantor2-fpsimages <out.cpp>\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFont, 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, 20) != 0) {
        std::fprintf(stderr, "vantor2-fpsimages: cannot open %s\n", kFont);
        return 1;
    }
    const int count = kLast - kFirst + 1;
    const int width = count * kCellWidth;
    std::vector<unsigned char> rgba(size_t(width) * kCellHeight * 4, 0);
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
                unsigned char* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = bitmap.buffer[r * unsigned(bitmap.pitch) + c];
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::vector<unsigned char> png;
    if (!encode(width, kCellHeight, rgba, png)) {
        std::fprintf(stderr, "vantor2-fpsimages: PNG encoding failed\n");
        return 1;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "vantor2-fpsimages: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "#include \"engine/platform/FpsImages.h\"\n\n"
                 "// Written by vantor2-fpsimages (tools/fpsimages): do not edit.\n\n"
                 "namespace engine {\n\nconst unsigned char engine_fps_images_png[] = {\n");
    for (size_t i = 0; i < png.size(); ++i)
        std::fprintf(out, "%s0x%02x,%s", i % 16 == 0 ? "    " : " ", png[i], i % 16 == 15 || i + 1 == png.size() ? "\n" : "");
    std::fprintf(out,
                 "};\n\nconst unsigned int engine_fps_images_len = sizeof(engine_fps_images_png);\n\n"
                 "}  // namespace engine\n");
    const bool ok = std::fclose(out) == 0;
    return ok ? 0 : 1;
}

/*
 * Encodes an 8-bit RGBA image in memory as PNG, JPEG, TIFF, TGA or WebP and returns the file's
 * bytes. An image whose sides are not positive, or whose byte count is not width x height x 4,
 * gives an empty string. The other pixels are rearranged into the samples of the chosen layout and
 * handed to the codec library; TGA is written here without one. libpng and libjpeg leave a failed
 * call by longjmp, so their encoders set a jump point first, while libtiff works through callbacks
 * on a string that acts as its file.
 */
#include "tools/datafmt/ImageEncode.h"

#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

// After <cstdio>: the JPEG library's header needs FILE.
#include <jpeglib.h>

namespace tw::datafmt {

namespace {
// libpng calls this for each piece of output. The io pointer is the string that writePng registers
// with png_set_write_fn.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}
}  // namespace

std::string encodeWebP(const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return {};
    bool alpha = false;
    // Starting at 3 visits only the alpha bytes, and one value below 255 is enough to keep the
    // channel.
    for (size_t i = 3; i < image.pixels.size(); i += 4) alpha |= image.pixels[i] != 255;
    uint8_t* encoded = nullptr;
    size_t size = 0;
    if (alpha) {
        size = WebPEncodeLosslessRGBA(image.pixels.data(), image.width, image.height, image.width * 4, &encoded);
    } else {
        // An opaque image is repacked to 3 bytes a pixel, so the stride passed to the encoder
        // shrinks with it.
        std::vector<uint8_t> rgb(size_t(image.width) * size_t(image.height) * 3);
        for (size_t p = 0, q = 0; p < image.pixels.size(); p += 4, q += 3)
            std::copy_n(&image.pixels[p], 3, &rgb[q]);
        size = WebPEncodeLosslessRGB(rgb.data(), image.width, image.height, image.width * 3, &encoded);
    }
    std::string out(reinterpret_cast<const char*>(encoded), size);
    WebPFree(encoded);
    return out;
}

}  // namespace tw::datafmt

// ---- the other layouts ----

namespace tw::datafmt {

namespace {

bool wellFormed(const RgbaImage& image) {
    // The sides are tested first because a negative one would turn into a huge size_t, and they
    // are widened before the product, which could overflow an int.
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == size_t(image.width) * size_t(image.height) * 4;
}

// Alpha sits in the lowest byte, which encodeTIFF relies on when it masks alpha out of the key.
uint32_t rgbaKey(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Sample values MSB first at the given depth into a row.
void putSample(std::vector<uint8_t>& row, size_t index, int depth, unsigned value) {
    if (depth == 16) {
        row[index * 2] = uint8_t(value >> 8);
        row[index * 2 + 1] = uint8_t(value);
    } else if (depth == 8) {
        row[index] = uint8_t(value);
    } else {
        // Bytes fill from the high bits: at depth 2, index 3 starts at bit 6, the shift is 8 - 2 -
        // 6 = 0 and the sample takes the lowest two bits. The OR needs a row that starts zeroed
        // and a value no wider than depth.
        const size_t bit = index * size_t(depth);
        row[bit / 8] |= uint8_t(value << (8 - depth - bit % 8));
    }
}

// The rows already in the layout's sample format.
std::string writePng(int width, int height, int depth, int type, bool interlaced, const std::vector<png_color>& palette,
                     const std::vector<png_byte>& paletteAlpha, std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    // Constructed before setjmp, so a jump back does not pass over its construction or
    // destruction.
    std::string out;
    // An error in a later libpng call comes back here with a nonzero result. The structs are then
    // released and the partial output is dropped.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, appendToString, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!paletteAlpha.empty())
        png_set_tRNS(png, info, paletteAlpha.data(), int(paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    png_write_image(png, rows.data());  // all passes when interlaced
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::string encodePNG(const RgbaImage& image) { return encodePNG(image, PngLayout{}); }

std::string encodePNG(const RgbaImage& image, const PngLayout& layout) {
    if (!wellFormed(image)) return {};
    using Colour = PngLayout::Colour;
    const int depth = layout.bitDepth;
    const Colour colour = layout.colour;
    const int type = colour == Colour::Grey        ? PNG_COLOR_TYPE_GRAY
                     : colour == Colour::GreyAlpha ? PNG_COLOR_TYPE_GRAY_ALPHA
                     : colour == Colour::RGB       ? PNG_COLOR_TYPE_RGB
                     : colour == Colour::Palette   ? PNG_COLOR_TYPE_PALETTE
                                                   : PNG_COLOR_TYPE_RGB_ALPHA;
    const int channels = colour == Colour::GreyAlpha ? 2 : colour == Colour::RGB ? 3 : colour == Colour::RGBA ? 4 : 1;
    const bool lowDepth = depth == 1 || depth == 2 || depth == 4;
    // Palette images are held to depth 8, which lets the loop below store an index as a whole
    // byte.
    if (!(depth == 8 || (depth == 16 && layout.colour != Colour::Palette) || (lowDepth && layout.colour == Colour::Grey)))
        return {};

    // The palette in order of first use, and each pixel's index.
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    std::map<uint32_t, int> indexOf;
    const size_t count = size_t(image.width) * size_t(image.height);
    if (layout.colour == Colour::Palette) {
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = &image.pixels[i * 4];
            // emplace leaves a known colour alone, so only a new one is appended and its index is
            // its place in colours. Alpha is part of the key: one RGB value with two alphas takes
            // two entries.
            if (indexOf.emplace(rgbaKey(p), int(colours.size())).second) {
                colours.push_back({p[0], p[1], p[2]});
                alphas.push_back(p[3]);
            }
        }
        if (colours.size() > 256) return {};
    }

    // Rounded up to whole bytes: 10 grey pixels at depth 1 take (10 + 7) / 8 = 2.
    const size_t rowBytes = (size_t(image.width) * size_t(channels) * size_t(depth) + 7) / 8;
    std::vector<std::vector<uint8_t>> rows(size_t(image.height), std::vector<uint8_t>(rowBytes, 0));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            const size_t at = size_t(x) * size_t(channels);
            std::vector<uint8_t>& row = rows[size_t(y)];
            auto sample = [&](size_t c, uint8_t v) {
                // Multiplying by 257 repeats the byte, so 0x12 becomes 0x1212 and 255 becomes
                // 65535. Below 8 bits the top bits are kept: 200 at depth 2 gives 200 >> 6 = 3.
                putSample(row, at + c, depth, depth == 16 ? v * 257u : depth < 8 ? unsigned(v) >> (8 - depth) : v);
            };
            switch (layout.colour) {
                // Grey is the red channel as it stands, not a weighted mix, so green and blue are
                // lost.
                case Colour::Grey: sample(0, p[0]); break;
                case Colour::GreyAlpha: sample(0, p[0]), sample(1, p[3]); break;
                case Colour::RGB: for (size_t c = 0; c < 3; ++c) sample(c, p[c]); break;
                case Colour::RGBA: for (size_t c = 0; c < 4; ++c) sample(c, p[c]); break;
                case Colour::Palette: row[at] = uint8_t(indexOf[rgbaKey(p)]); break;
            }
        }

    // For a fully opaque palette an empty alpha list is passed, and writePng then writes no tRNS
    // chunk.
    bool translucent = false;
    for (png_byte a : alphas) translucent |= a != 255;
    // These point into rows, which must stay alive and unresized until writePng returns.
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    return writePng(image.width, image.height, depth, type, layout.interlaced, colours,
                    translucent ? alphas : std::vector<png_byte>(), pointers);
}

namespace {

// manager has to stay the first member: libjpeg holds only its address, and jpegFailed casts that
// back to the whole struct to reach jump.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg expects error_exit not to return, and its default handler ends the process.
[[noreturn]] void jpegFailed(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegFailure*>(c->err)->jump, 1); }

}  // namespace

std::string encodeJPEG(const RgbaImage& image, int quality, bool grey, bool progressive) {
    if (!wellFormed(image) || quality < 1 || quality > 100) return {};
    jpeg_compress_struct c{};
    JpegFailure failure{};
    c.err = jpeg_std_error(&failure.manager);
    // Set after jpeg_std_error, which fills in the manager and would put the default handler back.
    failure.manager.error_exit = jpegFailed;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int components = grey ? 1 : 3;
    std::vector<uint8_t> row(size_t(image.width) * size_t(components));
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&c);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(image.width);
    c.image_height = JDIMENSION(image.height);
    c.input_components = components;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so it must be set before this call; quality and
    // progression then adjust them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < image.height; ++y) {
        // For grey, k stops at 0 and only red is taken. Alpha is dropped either way.
        for (int x = 0; x < image.width; ++x)
            for (int k = 0; k < components; ++k) row[size_t(x) * size_t(components) + size_t(k)] = image.at(x, y)[k];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The library allocated buffer with malloc and jpeg_destroy_compress does not free it, so the
    // bytes are copied out before the free.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

namespace {

// libtiff writes through these into memory.
struct TiffMemory {
    std::string bytes;
    // The file position, which a seek may put past the end of bytes.
    toff_t at = 0;
};

tsize_t tiffRead(thandle_t h, tdata_t buffer, tsize_t n) {
    auto* m = static_cast<TiffMemory*>(h);
    if (m->at >= m->bytes.size()) return 0;
    const size_t take = std::min<size_t>(size_t(n), m->bytes.size() - size_t(m->at));
    std::memcpy(buffer, m->bytes.data() + m->at, take);
    m->at += take;
    return tsize_t(take);
}
tsize_t tiffWrite(thandle_t h, tdata_t buffer, tsize_t n) {
    auto* m = static_cast<TiffMemory*>(h);
    // Grows only when the write passes the end, so going back to patch earlier bytes keeps what
    // follows them. A gap left by seeking too far is filled with zeros.
    if (m->at + size_t(n) > m->bytes.size()) m->bytes.resize(size_t(m->at) + size_t(n));
    std::memcpy(m->bytes.data() + m->at, buffer, size_t(n));
    m->at += toff_t(n);
    return n;
}
toff_t tiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<TiffMemory*>(h);
    if (whence == SEEK_CUR) offset += m->at;
    else if (whence == SEEK_END) offset += m->bytes.size();
    m->at = offset;
    return offset;
}
// Nothing to release, as the TiffMemory belongs to encodeTIFF.
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t h) { return static_cast<TiffMemory*>(h)->bytes.size(); }
// 0 reports that no mapping is available, so libtiff uses the read and seek callbacks.
int tiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiffUnmap(thandle_t, tdata_t, toff_t) {}

}  // namespace

std::string encodeTIFF(const RgbaImage& image, TiffLayout layout, bool lzw) {
    if (!wellFormed(image)) return {};
    std::vector<uint16_t> red(256, 0), green(256, 0), blue(256, 0);
    std::map<uint32_t, int> indexOf;
    if (layout == TiffLayout::Palette) {
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            const uint8_t* p = &image.pixels[i];
            // The colour map has no alpha, so pixels that differ only in alpha are made to share
            // an entry.
            const uint32_t key = rgbaKey(p) | 0xFF;
            if (!indexOf.emplace(key, int(indexOf.size())).second) continue;
            if (indexOf.size() > 256) return {};
            // The same number that emplace was given before the map grew: 2 for the third colour.
            const size_t k = indexOf.size() - 1;
            // Colour map entries are 16 bits wide, so 255 is stored as 255 x 257 = 65535.
            red[k] = uint16_t(p[0] * 257), green[k] = uint16_t(p[1] * 257), blue[k] = uint16_t(p[2] * 257);
        }
    }
    TiffMemory memory;
    TIFF* tif = TIFFClientOpen("memory", "w", &memory, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                               tiffUnmap);
    if (!tif) return {};
    const int samples = layout == TiffLayout::RGBA ? 4 : layout == TiffLayout::RGB ? 3 : 1;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(image.height));
    if (layout == TiffLayout::Palette) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    }
    // The RGB photometric accounts for three samples, so the fourth is declared as an extra one:
    // alpha that is not multiplied into the colours.
    if (layout == TiffLayout::RGBA) {
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::vector<uint8_t> row(size_t(image.width) * size_t(samples));
    bool ok = true;
    for (int y = 0; ok && y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            if (layout == TiffLayout::Palette) row[size_t(x)] = uint8_t(indexOf[rgbaKey(p) | 0xFF]);
            else std::memcpy(&row[size_t(x) * size_t(samples)], p, size_t(samples));
        }
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
    }
    // Closing writes the directory, so memory.bytes is complete only after this call. It also
    // releases tif when a row has failed.
    TIFFClose(tif);
    return ok ? memory.bytes : std::string();
}

std::string encodeTGA(const RgbaImage& image, TgaLayout layout, bool runLength) {
    // The engine's reader packs colour images only.
    if (!wellFormed(image) || image.width > 0xFFFF || image.height > 0xFFFF || (runLength && layout == TgaLayout::Grey))
        return {};
    const int bytes = layout == TgaLayout::Grey ? 1 : layout == TgaLayout::RGB ? 3 : 4;
    const uint8_t type = layout == TgaLayout::Grey ? 3 : runLength ? 10 : 2;
    std::string out(18, '\0');
    out[2] = char(type);
    // Low byte first: a width of 300 is stored as 44, 1. Two bytes a side are the reason for the
    // 0xFFFF limit above.
    out[12] = char(image.width & 0xFF), out[13] = char(image.width >> 8);
    out[14] = char(image.height & 0xFF), out[15] = char(image.height >> 8);
    out[16] = char(bytes * 8);
    // Alpha bits; the origin bits stay clear: the engine's reader (like the
    // writer of the image fixtures) takes the rows in file order, top first.
    out[17] = char(layout == TgaLayout::RGBA ? 8 : 0);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = image.at(x, y);
        if (layout == TgaLayout::Grey) return std::string(1, char(p[0]));
        std::string s = {char(p[2]), char(p[1]), char(p[0])};  // stored blue first
        if (layout == TgaLayout::RGBA) s += char(p[3]);
        return s;
    };
    for (int y = 0; y < image.height; ++y) {
        if (!runLength) {
            for (int x = 0; x < image.width; ++x) out += pixel(x, y);
            continue;
        }
        // Packets of at most 128 pixels that stay within the row: a run of
        // equal pixels, or a stretch of pixels unlike their next.
        for (int x = 0; x < image.width;) {
            int run = 1;
            while (x + run < image.width && run < 128 && pixel(x + run, y) == pixel(x, y)) ++run;
            if (run > 1) {
                // The top bit marks a run and the low seven bits hold its length less one: five
                // equal pixels become 0x84 and a single pixel value.
                out += char(0x80 | (run - 1));
                out += pixel(x, y);
                x += run;
                continue;
            }
            // The stretch stops before a pixel that equals its next, leaving it to begin a run: A
            // B C C gives 1, A, B and then 0x81, C. A row's last pixel has no next, so it can join
            // the stretch.
            int raw = 1;
            while (x + raw < image.width && raw < 128 &&
                   !(x + raw + 1 < image.width && pixel(x + raw, y) == pixel(x + raw + 1, y)))
                ++raw;
            out += char(raw - 1);
            for (int k = 0; k < raw; ++k) out += pixel(x + k, y);
            x += raw;
        }
    }
    return out;
}

// Unlike encodeWebP, this passes the alpha channel on even when the image is opaque, so the stride
// is width x 4 in either case.
std::string encodeWebPLossy(const RgbaImage& image, float quality) {
    if (!wellFormed(image)) return {};
    uint8_t* encoded = nullptr;
    const size_t size = WebPEncodeRGBA(image.pixels.data(), image.width, image.height, image.width * 4, quality, &encoded);
    std::string out(reinterpret_cast<const char*>(encoded), size);
    WebPFree(encoded);
    return out;
}

}  // namespace tw::datafmt

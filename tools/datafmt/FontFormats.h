#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tw::datafmt {

// ---- bitmap-font descriptions (".fnt") ----

struct FntChar {
    uint32_t id = 0;
    uint16_t x = 0, y = 0, width = 0, height = 0;
    int16_t xoffset = 0, yoffset = 0, xadvance = 0;
    uint8_t page = 0;
    uint8_t channel = 15;
};

struct FntKerning {
    uint32_t first = 0;
    uint32_t second = 0;
    int16_t amount = 0;
};

struct FntSpec {
    std::string face = "font";
    int16_t size = 16;
    std::array<uint8_t, 4> padding{};  // top, right, bottom, left
    uint16_t lineHeight = 0;
    uint16_t base = 0;
    uint16_t scaleW = 256, scaleH = 256;
    std::string page;  // the page image, relative to the description
    std::vector<FntChar> chars;
    std::vector<FntKerning> kernings;
};

// The text form: info, common, page, chars count, char and kerning lines.
std::string writeFntText(const FntSpec& font);
// The binary form, version 3: "BMF", 3, then the info, common, pages, chars
// and kerning-pairs blocks (the last only with pairs).
std::string writeFntBinary(const FntSpec& font);

// ---- character-map property lists ----

// An XML property list with "textureFilename", "itemWidth", "itemHeight"
// and "firstChar".
std::string writeCharMapPlist(const std::string& textureFilename, int itemWidth, int itemHeight, int firstChar);

// Seed inputs for the fuzz targets of the two readers: target name and seeds.
std::vector<std::pair<std::string, std::vector<std::string>>> fontFuzzSeeds();

}  // namespace tw::datafmt

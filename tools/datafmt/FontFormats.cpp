/*
 * Builds bitmap-font descriptions in a text and a binary form, character-map property lists, and
 * seed inputs made with all three. The functions share no state, and each writer returns a whole
 * file's contents. The binary form gathers every block's body in a string of its own, so that the
 * finished length can be put in front of it. Both font forms declare one page and leave the
 * kerning part out when there are no pairs.
 */
#include "tools/datafmt/FontFormats.h"

#include <cstdio>

namespace tw::datafmt {

namespace {

// Low byte first, unlike BinaryWriter: 0x1234 becomes 34 12. Callers cast signed fields to
// uint16_t, so an offset of -2 goes out as FE FF.
void le16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void le32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The length counts the body alone, without the 5 bytes of type and length in front, so a reader
// can skip a block by it.
void block(std::string& out, uint8_t type, const std::string& data) {
    out += static_cast<char>(type);
    le32(out, static_cast<uint32_t>(data.size()));
    out += data;
}

}  // namespace

std::string writeFntText(const FntSpec& font) {
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line,
                  "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                  "padding=%d,%d,%d,%d spacing=1,1\n",
                  font.face.c_str(), font.size, font.padding[0], font.padding[1], font.padding[2], font.padding[3]);
    out += line;
    std::snprintf(line, sizeof line, "common lineHeight=%u base=%u scaleW=%u scaleH=%u pages=1 packed=0\n",
                  font.lineHeight, font.base, font.scaleW, font.scaleH);
    out += line;
    std::snprintf(line, sizeof line, "page id=0 file=\"%s\"\n", font.page.c_str());
    out += line;
    std::snprintf(line, sizeof line, "chars count=%zu\n", font.chars.size());
    out += line;
    for (const FntChar& c : font.chars) {
        std::snprintf(line, sizeof line,
                      "char id=%-4u x=%-5u y=%-5u width=%-5u height=%-5u xoffset=%-5d yoffset=%-5d xadvance=%-5d "
                      "page=%u chnl=%u\n",
                      c.id, c.x, c.y, c.width, c.height, c.xoffset, c.yoffset, c.xadvance, c.page, c.channel);
        out += line;
    }
    // Without pairs even the count line is left out, whereas the chars count line is written for
    // an empty font too.
    if (!font.kernings.empty()) {
        std::snprintf(line, sizeof line, "kernings count=%zu\n", font.kernings.size());
        out += line;
        for (const FntKerning& k : font.kernings) {
            std::snprintf(line, sizeof line, "kerning first=%u  second=%u  amount=%d\n", k.first, k.second, k.amount);
            out += line;
        }
    }
    return out;
}

std::string writeFntBinary(const FntSpec& font) {
    std::string out = "BMF";
    out += static_cast<char>(3);

    std::string info;
    le16(info, static_cast<uint16_t>(font.size));
    info += static_cast<char>(0);   // smooth, unicode, italic, bold, fixed height
    info += static_cast<char>(0);   // char set
    le16(info, 100);                // stretch H
    info += static_cast<char>(1);   // anti-aliasing
    for (uint8_t p : font.padding) info += static_cast<char>(p);
    info += static_cast<char>(1);   // spacing horizontal
    info += static_cast<char>(1);   // spacing vertical
    info += static_cast<char>(0);   // outline
    // The face is the one part of variable length, so it follows the 14 fixed bytes and ends with
    // a zero byte: "seed" makes a body of 14 + 5 = 19 bytes.
    info += font.face;
    info += '\0';
    block(out, 1, info);

    std::string common;
    le16(common, font.lineHeight);
    le16(common, font.base);
    le16(common, font.scaleW);
    le16(common, font.scaleH);
    // Must agree with the pages block below, which holds a single name.
    le16(common, 1);                // pages
    common += static_cast<char>(0); // packed
    common += std::string(4, '\0'); // channel contents
    block(out, 2, common);

    std::string pages = font.page;
    pages += '\0';
    block(out, 3, pages);

    // No count is stored. A character takes 4 + 7 x 2 + 2 = 20 bytes, so three of them give a
    // block length of 60, from which a reader gets the number.
    std::string chars;
    for (const FntChar& c : font.chars) {
        le32(chars, c.id);
        le16(chars, c.x);
        le16(chars, c.y);
        le16(chars, c.width);
        le16(chars, c.height);
        le16(chars, static_cast<uint16_t>(c.xoffset));
        le16(chars, static_cast<uint16_t>(c.yoffset));
        le16(chars, static_cast<uint16_t>(c.xadvance));
        chars += static_cast<char>(c.page);
        chars += static_cast<char>(c.channel);
    }
    block(out, 4, chars);

    // A pair takes 10 bytes and is again counted through the block's length. With no pairs the
    // block is missing rather than empty.
    if (!font.kernings.empty()) {
        std::string pairs;
        for (const FntKerning& k : font.kernings) {
            le32(pairs, k.first);
            le32(pairs, k.second);
            le16(pairs, static_cast<uint16_t>(k.amount));
        }
        block(out, 5, pairs);
    }
    return out;
}

std::string writeCharMapPlist(const std::string& textureFilename, int itemWidth, int itemHeight, int firstChar) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                  "<plist version=\"1.0\">\n<dict>\n"
                  "\t<key>version</key>\n\t<integer>1</integer>\n"
                  "\t<key>textureFilename</key>\n\t<string>%s</string>\n"
                  "\t<key>itemWidth</key>\n\t<integer>%d</integer>\n"
                  "\t<key>itemHeight</key>\n\t<integer>%d</integer>\n"
                  "\t<key>firstChar</key>\n\t<integer>%d</integer>\n"
                  "</dict>\n</plist>\n",
                  textureFilename.c_str(), itemWidth, itemHeight, firstChar);
    return text;
}

// Ids 65 and 86 are 'A' and 'V', kerned in both orders, and 0x4E00 needs more than one byte of the
// id field. bare differs only in having no pairs, so both font forms are seeded with and without
// the kerning part.
std::vector<std::pair<std::string, std::vector<std::string>>> fontFuzzSeeds() {
    FntSpec font;
    font.face = "seed";
    font.padding = {1, 2, 3, 4};
    font.lineHeight = 20;
    font.base = 16;
    font.page = "seed.png";
    font.chars = {{65, 0, 0, 10, 16, 1, 2, 11}, {86, 10, 0, 10, 16, 0, 2, 10}, {0x4E00, 20, 0, 16, 16, 0, 2, 17}};
    font.kernings = {{65, 86, -2}, {86, 65, -1}};
    FntSpec bare = font;
    bare.kernings.clear();
    return {
        {"bmfont_text", {writeFntText(font), writeFntText(bare)}},
        {"bmfont_binary", {writeFntBinary(font), writeFntBinary(bare)}},
        {"charmap_plist", {writeCharMapPlist("digits.png", 12, 32, 46), writeCharMapPlist("sub/map.png", 1, 1, 0)}},
    };
}

}  // namespace tw::datafmt

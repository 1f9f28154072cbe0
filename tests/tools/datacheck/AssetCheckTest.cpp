// The checker reads the loose pictures and fonts as the game reads them, and
// names each one the game would refuse or could not use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tools/datacheck/AssetCheck.h"
#include "tools/datafmt/FontFormats.h"
#include "tools/datafmt/ImageEncode.h"

namespace tw::datacheck {
namespace {

// Inverts the eight bits of the middle byte. The length and the start of the file stay as they
// were, so the damage shows only to a reader that looks into the content. The input must not be
// empty.
std::string flipped(std::string bytes) {
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0xFF);
    return bytes;
}

// A font description with the single character '1'. It differs between the cases only in its page
// name, so a report about one of them comes from that name.
std::string fnt(const std::string& page) {
    datafmt::FntSpec spec;
    spec.page = page;
    spec.lineHeight = 16;
    spec.base = 12;
    datafmt::FntChar c;
    c.id = '1';
    c.width = 8;
    c.height = 12;
    c.xadvance = 9;
    spec.chars.push_back(c);
    return datafmt::writeFntText(spec);
}

// Whole files stand beside damaged ones of the same kind, and the result is compared as a complete
// list, so a report about a whole file fails the test too.
TEST(AssetCheck, NamesEveryPictureAndFontTheGameCouldNotUse) {
    datafmt::RgbaImage picture(24, 16);
    // The value wraps at 256, so byte 37 becomes 259 - 256 = 3 and the picture is not one flat
    // colour.
    for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint8_t>(i * 7);
    const std::string png = datafmt::encodePNG(picture);
    // Taken from the system's fonts; the assertion below ends the test when it reads as empty,
    // before the cuts are made from it.
    const std::string font = testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(font.empty());
    DataSet set;
    // The cut files keep nine tenths of their bytes. A page name is looked up beside its font:
    // absent.png in fonts/NoPage.fnt is reported as fonts/absent.png.
    set.files = {
        {"whole.png", png},
        {"partical/cut.png", png.substr(0, png.size() * 9 / 10)},
        {"flipped.png", flipped(png)},
        {"fonts/whole.ttf", font},
        {"fonts/cut.ttf", font.substr(0, font.size() * 9 / 10)},
        {"fonts/flipped.ttf", flipped(font)},
        {"fonts/Good.fnt", fnt("Good.png")},
        {"fonts/Good.png", png},
        {"fonts/NoPage.fnt", fnt("absent.png")},
        {"fonts/Outside.fnt", fnt("../../outside/x.png")},
        {"fonts/Rooted.fnt", fnt("/etc/passwd")},
        {"inside.png", "\x89PNG damaged, but read from the database"},
    };
    // Being listed here is what keeps the damaged bytes of inside.png out of the expected reports.
    set.fromDatabase = {"inside.png"};
    std::vector<std::string> found;
    checkAssets(set, [&](const std::string& file, const std::string&, const std::string& what) {
        found.push_back(file + ": " + what);
    });
    // The order counts as well. It is the byte order of the file names, where capitals come before
    // small letters, so fonts/NoPage.fnt stands before fonts/cut.ttf.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "flipped.png: not an image the game can decode (cut or damaged)",
                         "fonts/NoPage.fnt: its page \"fonts/absent.png\" is not in the data folder",
                         "fonts/Outside.fnt: refused by the game's bitmap font reader",
                         "fonts/Rooted.fnt: refused by the game's bitmap font reader",
                         "fonts/cut.ttf: its table \"name\" runs past the end of the file (cut?)",
                         "fonts/flipped.ttf: its table \"glyf\" does not match its checksum (damaged)",
                         "partical/cut.png: not an image the game can decode (cut or damaged)",
                     }));
}

}  // namespace
}  // namespace tw::datacheck

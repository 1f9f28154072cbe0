// Writes seed corpora for the fuzz targets with the project's own writers
// where one exists: vantor2-fuzzseeds <corpus> [<regress>] fills
// <corpus>/<target>/seed-N and, when asked, <regress>/<target>/ with the
// memory bombs that fuzzing found, which the fuzz runs replay once each.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <minizip/zip.h>
#include <zlib.h>

#include "engine/base/Base64.h"
#include "engine/platform/PropertyList.h"
#include "fuzz/AniSplitInput.h"
#include "fuzz/CodecFixture.h"
#include "game/Base/storage/KVStorage2D.h"
#include "tests/support/HostileInputs.h"
#include "tools/common/CommandLine.h"
#include "tools/datafmt/AnimationFormats.h"
#include "tools/datafmt/AssetFormats.h"
#include "tools/datafmt/BinaryWriter.h"
#include "tools/datafmt/FontFormats.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/datafmt/GameDataFormats.h"
#include "tools/datafmt/LogicFormats.h"
#include "tools/datafmt/ParticleFormats.h"
#include "tools/datafmt/PayFormats.h"
#include "tools/datafmt/ResourceDatabase.h"
#include "tools/datafmt/ResourceFormats.h"
#include "tools/datafmt/ScriptCode.h"
#include "tools/datafmt/SkeletonFormats.h"
#include "tools/datafmt/StoryFormats.h"
#include "tools/datafmt/TextureContainers.h"
#include "tools/datafmt/UIFormFormats.h"
#include "game/Game/Wiki/WikiMarkup.h"

using namespace tw::datafmt;
namespace fs = std::filesystem;

namespace {

// Builds small inputs in memory, target by target, and hands each list to put, which numbers and
// writes the files; oversized inputs go to putRegression under fixed names. Where a writer exists
// its output comes first, often followed by hand-written text with odd line ends, missing fields
// or repeated keys. Failures pass through report, which clears a shared flag and lets the run go
// on, so one run can show several of them and the flag decides the exit status. main has to set
// the two folder globals before the first put.
const char kUsage[] =
    "usage: vantor2-fuzzseeds FOLDER [REGRESS]\n"
    "Writes the seed corpora of the fuzz targets, made with the project's own\n"
    "writers, to FOLDER/<target>/seed-N, and with REGRESS the memory-bomb\n"
    "reproducers to REGRESS/<target>/ (folders are created as needed).\n"
    "  -h, --help   this text\n";

// Set by main before the first put, which builds each target's folder below it.
std::string g_root;
// Stays empty when the second argument is not given, and that turns putRegression into a no-op.
std::string g_regress;
// Goes from true to false in report and is not set back, so a single failure anywhere makes main's
// exit status 1.
bool g_ok = true;

// Does not stop the run: the caller decides whether to return, and the remaining seeds are still
// written.
void report(const std::string& message) {
    std::fprintf(stderr, "vantor2-fuzzseeds: %s\n", message.c_str());
    g_ok = false;
}

// Numbers the seeds by their place in the list, from 0, and overwrites files of the same name.
// Call it once per target: a second call would start at seed-0 again and replace the first call's
// files. Higher numbers from an earlier, longer list stay on disk, so going from five seeds to
// three leaves seed-3 and seed-4 in place.
void put(const std::string& target, const std::vector<std::string>& seeds) {
    fs::path folder = fs::path(g_root) / target;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        report(folder.string() + ": " + ec.message());
        return;
    }
    for (size_t i = 0; i < seeds.size(); ++i) {
        fs::path file = folder / ("seed-" + std::to_string(i));
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << seeds[i];
        // Closing flushes the buffer, so a full disk that shows only at the last write still sets
        // the stream's fail state before it is tested.
        out.close();
        if (!out) report(file.string() + ": cannot write: " + std::strerror(errno));
    }
}

// The message is taken by reference for a reason: calls such as require(writeX(..., error), error)
// fill the string while the arguments are evaluated, in no fixed order, and the body then reads
// the finished text. Taken by value, it could be copied before the writer had set it. A failure is
// reported but does not stop the caller.
void require(bool ok, const std::string& error) {
    if (!ok) report(error);
}

// Writes one named file instead of a numbered list, so a reproducer keeps its name from run to
// run. A folder that cannot be made also makes the open fail, so both results are tested together
// at the end.
void putRegression(const std::string& target, const std::string& name, const std::string& bytes) {
    if (g_regress.empty()) return;
    fs::path folder = fs::path(g_regress) / target;
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (ec || !out) report((folder / name).string() + ": cannot write");
}

// Copies by range rather than as a C string, so zero bytes inside the data are kept.
std::string text(const hostile::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Puts selector bytes ahead of a writer's output. The same body can then be used under several
// heads, as main does with the string sections under {2, 0} and {2, 1}.
std::string prefixed(std::initializer_list<uint8_t> head, const std::string& body) {
    std::string s(head.begin(), head.end());
    return s + body;
}

// Rich text as the game writes it: a goods panel (title, bar, icon heading
// a side column, a scroll region), a message line, and a data image.
std::vector<std::string> wikiSeeds() {
    using namespace tw;
    // The escapes are UTF-8 with three bytes to a character, so the nine bytes of the title are
    // three characters. The calls are concatenated in reading order, and the scroll region's
    // opening and closing marks have to stay around the text they enclose.
    std::string goods = makeWikiText("\xe9\x9d\x92\xe9\x94\x8b\xe5\x89\x91", 30, 0xfcff00, false, 2, false) +
                        makeWikiImage("ui/titlebar.png", true, true, 2, false, true, true, 1.0f) + makeWikiLF(10) +
                        makeWikiIndent(10) + makeWikiAnimation(3, 0, false, 0, true, false, 0, true, 1.0f, 0, 0) +
                        makeWikiAnimation(10, 19, false, 2, false, true, 1, true, 1.0f, 2, 0) + wikiRltLFO() +
                        makeWikiIndent(8) + makeWikiText("Lv 12", 20, 0xffffff, false, 0, false) + wikiRltLFn() +
                        makeWikiLF(5) + wikiRltLFn() + makeWikiText("\xe6\x94\xbb\xe5\x87\xbb +40", 18, 0x0ed600,
                                                                  false, 0, false) +
                        wikiRltLFn() + wikiRltLFE() + wikiAbsLF() + wikiScrollO() + makeWikiIndent(20) +
                        makeWikiText("a sword of the Qingshi smiths", 20, 0xffffff, true, 0, false) + wikiScrollE();
    std::string message = makeWikiLF(15) + makeWikiText("\xe9\x93\x9c\xe9\x92\xb1\xe4\xb8\x8d\xe8\xb6\xb3",
                                                        25, 0xfcff00, true, 2, false);
    std::string image = makeWikiImage("k.png", false, false, 1, false, false, false, 0.5f) +
                        makeWikiAnimation(0, 2, true, 2, false, false, 1, false, 1.5f, 1, 1);
    RgbaImage dot(2, 2);
    std::string png = encodePNG(dot), hex;
    // The bytes must be read as unsigned. A PNG starts with 0x89, which gives "8" and "9" here; as
    // a negative char its shifted value would index in front of the digit table.
    for (unsigned char b : png) {
        hex += "0123456789abcdef"[b >> 4];
        hex += "0123456789abcdef"[b & 15];
    }
    return {goods, message, image, "[imageData<k:v> " + hex + "]" + wikiAbsLF()};
}

// A skeleton with a chain, a mirrored bone, every timeline kind and every
// curve; and its atlas with a plain and a turned region on two pages.
std::vector<std::string> skeletonSeeds() {
    // The tables refer to each other by name: each bone's parent stands earlier in the list, slots
    // name bones, and regions name slots. The names torso, fist and palm appear again as regions
    // in atlasSeeds, so a rename has to be made in both functions.
    SkeletonSpec s;
    s.bones = {{"root", "", 0, 0, 0, 1, 1}, {"hip", "root", 0, 40, 5, 1, 1}, {"arm", "hip", 20, 10, 30, -1, 1}};
    s.slots = {{"body", "hip", "", "torso"}, {"hand", "arm", "ff8080c0", "fist"}};
    s.regions = {{"body", "torso", "", 0, 0, 0, 1, 1, 40, 60}, {"hand", "fist", "", 4, 0, 90, 1, 0.5f, 10, 10},
                 {"hand", "palm", "fist", 0, 0, 0, 1, 1, 12, 12}};
    SkeletonKeySpec k0, k1, k2;
    k0.time = 0, k1.time = 0.5f, k2.time = 1.0f;
    // The rotate timeline runs through these keys in order. From 350 to 10 degrees is 20 degrees
    // across the full turn one way and 340 the other, so the pair exercises the wrap of an angle.
    k1.a = 350, k2.a = 10, k1.b = 2;
    k0.curve.kind = SkeletonCurveSpec::kBezier, k0.curve.cx1 = 0.25f, k0.curve.cy1 = 0.1f;
    k1.curve.kind = SkeletonCurveSpec::kStepped;
    // Copied after the curves are set, so the two colour keys carry the Bezier and the stepped
    // curve as well. k2 keeps the default curve. Moving these copies up would lose the curves from
    // the colour timeline.
    SkeletonKeySpec c0 = k0, c1 = k1;
    c0.text = "ffffffff", c1.text = "00000000";
    // The first key names an attachment, the second sets none and leaves its text empty, so the
    // timeline holds both forms of key.
    SkeletonKeySpec a0, a1;
    a0.time = 0.25f, a0.text = "palm", a1.time = 0.75f, a1.none = true;
    s.animations = {{"animation",
                     {{SkeletonTimelineSpec::kRotate, "arm", {k0, k1, k2}},
                      {SkeletonTimelineSpec::kTranslate, "hip", {k0, k2}},
                      {SkeletonTimelineSpec::kScale, "root", {k1}},
                      {SkeletonTimelineSpec::kColor, "hand", {c0, c1}},
                      {SkeletonTimelineSpec::kAttachment, "hand", {a0, a1}}}},
                    {"idle", {}}};
    // The second skeleton is written by hand with a single bone that has nothing but its name, so
    // what a reader assumes for absent fields gets used.
    return {writeSkeletonJson(s), "{\"format\": \"vantor-skeleton 1\", \"bones\": [{\"name\": \"r\"}]}"};
}

// The turned region fits its 64 x 32 page whichever way its 10 x 20 is read: from x = 44 it ends
// at 54 upright, or at 64, exactly the page's edge, when laid on its side. The second seed adds a
// comment, a blank line and CR LF ends.
std::vector<std::string> atlasSeeds() {
    std::vector<AtlasPageSpec> pages = {{"a.png", 64, 32, {{"torso", 0, 0, 40, 20, false}, {"fist", 44, 0, 10, 20, true}}},
                                        {"b.webp", 16, 16, {{"palm", 2, 2, 12, 12, false}}}};
    return {writeSkeletonAtlas(pages), "# comment\r\n\r\npage p.png 4 4\r\nregion a 0 0 4 4 rotate\r\n"};
}

// Types and cells are matched by position, eight of each: type 0 gets the string "x", type 4 gets
// -5 and type 9 the default cell. Adding a type means adding a cell at the same place in the row.
// The second table has a column but neither name nor rows.
std::vector<DataTable> tables() {
    DataTable a;
    a.name = "t";
    a.types = {0, 1, 2, 3, 4, 5, 6, 9};
    DataRow row;
    row.list = {{1, 2, 3, 4}};
    row.cells = {DataCell::string("x"), DataCell::integer(7), DataCell::pair(3, 4), DataCell::pair(3, 4),
                 DataCell::integer(-5), DataCell::integer(7), DataCell::integer(0), DataCell()};
    a.rows = {row, row};
    DataTable empty;
    empty.types = {1};
    return {a, empty};
}

std::string xml(const engine::Value& value) { return engine::plist::toXml(value); }

// The pair type is the map's own element type, so nested braces can build dictionaries in place.
// Inside main a local variable named map hides this function.
engine::ValueMap map(std::initializer_list<std::pair<const std::string, engine::Value>> items) {
    return engine::ValueMap(items);
}

// windowBits picks the wrapper as zlib defines it: 15 gives a zlib stream, 31 (15 + 16) a gzip one
// and -15 raw deflate without header or checksum. Returns an empty string when the compressor
// cannot be set up.
std::string zlibOf(const std::string& raw, int windowBits) {
    z_stream s{};
    if (deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Room for the worst case plus 32 spare bytes, because deflate is called a single time. With
    // too little room it would stop short of Z_STREAM_END and the seed would be cut off.
    std::string out(deflateBound(&s, raw.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    s.avail_in = static_cast<uInt>(raw.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    require(deflate(&s, Z_FINISH) == Z_STREAM_END, "deflate failed");
    // total_out is the length really produced; it has to be read before deflateEnd, and it drops
    // the unused end of the buffer.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Entries as (name, content, method); minizip writes the file.
std::string zipOf(const std::vector<std::tuple<std::string, std::string, int>>& entries) {
    // The archive is written to a path and then read back, so it goes through a temporary file.
    // The process id keeps two runs at the same time apart, and removing the file at the end lets
    // the next call use the same name.
    const std::string path = (fs::temp_directory_path() / ("vantor2-fuzzseeds-" + std::to_string(::getpid()) + ".zip"));
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return {};
    for (const auto& [name, content, method] : entries) {
        // Zeroed, so no clock time enters the archive and the same entries give the same bytes in
        // each run.
        zip_fileinfo info{};
        // Open, write and close run in this order, and the first that fails skips the rest for
        // this entry. Method 0 stores the content as it is and so takes level 0; Z_DEFLATED takes
        // the best level.
        require(zipOpenNewFileInZip(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                    method ? Z_BEST_COMPRESSION : 0) == ZIP_OK &&
                    zipWriteInFileInZip(zf, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK &&
                    zipCloseFileInZip(zf) == ZIP_OK,
                "zip writer failed on " + name);
    }
    // Closing writes the central directory at the end of the file. Reading the file back any
    // earlier would give an archive without its index.
    require(zipClose(zf, nullptr) == ZIP_OK, "zip writer failed");
    std::string bytes = fuzzcodec::readFile(path);
    fs::remove(path);
    return bytes;
}

// The encoder hands over a buffer of its own through the pointer. Its length is the return value,
// and it is released with free once the text has been copied; a null buffer gives an empty string.
std::string base64Of(const std::string& bytes) {
    char* encoded = nullptr;
    const int length = engine::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            static_cast<unsigned>(bytes.size()), &encoded);
    std::string text = encoded ? std::string(encoded, static_cast<size_t>(length)) : std::string();
    std::free(encoded);
    return text;
}

// The image front end: every layout of every format it reads. 17 x 13, red
// across, green down, a blue ripple, alpha rising down the rows with a
// transparent corner; grey images in levels that four bits hold.
std::vector<std::string> imageSeeds() {
    // Five variants of one picture are filled in a single pass, so that each layout below gets an
    // image it can hold: opaque ones where alpha has no place, grey ones for the grey layouts. At
    // 17 x 13 there are 221 pixels, hence at most 221 colours, which fit a palette of 256.
    RgbaImage colour(17, 13), opaque(17, 13), grey(17, 13), greyAlpha(17, 13), smooth(17, 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 17; ++x) {
            // Scaled so that the last column and row reach 255: x = 8 gives 8 * 255 / 16 = 127, x
            // = 16 gives 255. The blue steps through 0, 63, 126, 189 and 252, staying within a
            // byte.
            const uint8_t r = uint8_t(x * 255 / 16), g = uint8_t(y * 255 / 12), b = uint8_t((x + 2 * y) % 5 * 63);
            // Rises from 64 in the top row to 255 in the bottom one; row 6 gives 64 + 1146 / 12 =
            // 159. The 4 x 3 corner is fully transparent.
            const uint8_t a = (x < 4 && y < 3) ? 0 : uint8_t(64 + 191 * y / 12);
            // Multiples of 17 repeat one hex digit, so reducing them to four bits loses nothing: 5
            // * 17 = 85 is 0x55, and the digit 5 expands to 85 again.
            const uint8_t level = uint8_t(((x + 3 * y) % 16) * 17);
            const uint8_t c[5][4] = {{r, g, b, a}, {r, g, b, 255}, {level, level, level, 255}, {level, level, level, a},
                                     {r, g, uint8_t((x + y) * 255 / 28), a}};
            // The order must match the rows of c above, since k indexes both. Here smooth takes
            // the last row, whose blue climbs evenly to (16 + 12) * 255 / 28 = 255 instead of
            // rippling.
            RgbaImage* images[5] = {&colour, &opaque, &grey, &greyAlpha, &smooth};
            for (int k = 0; k < 5; ++k) std::copy_n(c[k], 4, images[k]->at(x, y));
        }
    RgbaImage pixel(1, 1);
    const uint8_t halfTransparent[4] = {200, 100, 50, 128};
    std::copy_n(halfTransparent, 4, pixel.at(0, 0));
    using Colour = PngLayout::Colour;
    // The position in this list becomes the file number and the number in the error message below,
    // so new layouts are best added at the end to keep the existing seeds' names.
    std::vector<std::string> seeds = {
        encodePNG(colour),
        encodePNG(opaque, {Colour::RGB}),
        encodePNG(colour, {Colour::Palette}),
        encodePNG(grey, {Colour::Grey}),
        encodePNG(grey, {Colour::Grey, 4}),
        encodePNG(greyAlpha, {Colour::GreyAlpha}),
        encodePNG(colour, {Colour::RGBA, 16}),
        encodePNG(colour, {Colour::RGBA, 8, true}),
        encodePNG(pixel),
        encodeJPEG(opaque, 90, false, false),
        encodeJPEG(opaque, 90, false, true),
        encodeJPEG(grey, 90, true, false),
        encodeTIFF(colour, TiffLayout::RGBA, true),
        encodeTIFF(opaque, TiffLayout::RGB, false),
        encodeTIFF(opaque, TiffLayout::Palette, false),
        encodeWebPLossy(smooth, 80),
        encodeWebP(colour),
        encodeTGA(colour, TgaLayout::RGBA, false),
        encodeTGA(opaque, TgaLayout::RGB, false),
        encodeTGA(colour, TgaLayout::RGBA, true),
        encodeTGA(grey, TgaLayout::Grey, false),
    };
    // An empty string marks an encoder that failed. It is reported by index and the list is still
    // returned whole, so the other images keep their numbers.
    for (size_t i = 0; i < seeds.size(); ++i) require(!seeds[i].empty(), "image seed " + std::to_string(i) + " not written");
    return seeds;
}

// Particle systems as the particle designer saves them: gravity mode and
// radius mode with an embedded (gzip, base64) texture, and one whose
// embedded texture is not gzip at all.
std::vector<std::string> particleSeeds() {
    RgbaImage dot(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = dot.at(x, y);
            p[0] = p[1] = p[2] = 255;
            // Clears the four corners of the 4 x 4 square and leaves the other twelve pixels
            // opaque.
            p[3] = (x == 0 || x == 3) && (y == 0 || y == 3) ? 0 : 255;
        }
    // The order of the wrapping matters: PNG first, then gzip (window bits 31), then base64,
    // because the result is stored as text in a property list.
    const std::string texture = base64Of(zlibOf(encodePNG(dot), 31));
    // Returns a fresh map with the keys both modes share. Each caller then adds the emitter type
    // and the keys of its own mode, so a change here reaches all three systems.
    auto common = [&](const char* file, const std::string& data) {
        return engine::ValueMap{
            {"blendFuncDestination", engine::Value(771)}, {"blendFuncSource", engine::Value(1)},
            {"duration", engine::Value(0.5f)},
            {"finishColorAlpha", engine::Value(1.0f)}, {"finishColorBlue", engine::Value(0.0f)},
            {"finishColorGreen", engine::Value(0.0f)}, {"finishColorRed", engine::Value(1.0f)},
            {"finishParticleSize", engine::Value(-1.0f)}, {"maxParticles", engine::Value(10)},
            {"particleLifespan", engine::Value(1.25f)}, {"particleLifespanVariance", engine::Value(0.0f)},
            {"sourcePositionx", engine::Value(0.0f)}, {"sourcePositiony", engine::Value(0.0f)},
            {"startColorAlpha", engine::Value(1.0f)}, {"startColorBlue", engine::Value(0.0f)},
            {"startColorGreen", engine::Value(0.0f)}, {"startColorRed", engine::Value(1.0f)},
            {"startParticleSize", engine::Value(16.0f)}, {"textureFileName", engine::Value(file)},
            {"textureImageData", engine::Value(data)}};
    };
    engine::ValueMap gravity = common("missing_dot.png", texture);
    gravity["emitterType"] = engine::Value(0);
    gravity["angle"] = engine::Value(90.0f);
    gravity["gravityx"] = engine::Value(0.0f);
    gravity["gravityy"] = engine::Value(-50.0f);
    gravity["speed"] = engine::Value(100.0f);
    engine::ValueMap radius = common("missing_dot.png", texture);
    radius["emitterType"] = engine::Value(1);
    radius["angle"] = engine::Value(0.0f);
    radius["maxRadius"] = engine::Value(100.0f);
    radius["minRadius"] = engine::Value(0.0f);
    radius["rotatePerSecond"] = engine::Value(90.0f);
    // Copied once the gravity system is complete, so the two differ in the texture's name and data
    // alone. The data is valid base64; what fails is the step after it.
    engine::ValueMap broken = gravity;
    broken["textureFileName"] = engine::Value("broken_dot.png");
    broken["textureImageData"] = engine::Value(base64Of("not gzip at all"));
    return {xml(engine::Value(gravity)), xml(engine::Value(radius)), xml(engine::Value(broken))};
}

// The readers of the engine and of the game's base. The bombs inflate to 272
// MiB: past the 256 MB allocation limit of the fuzz runs, so that a reader
// that trusts them again fails its run.
void engineAndBaseSeeds() {
    const std::string png = text(hostile::pngChunkBomb("tEXt"));
    const std::string gzipBomb = text(hostile::zeroBomb(272, hostile::Wrap::Gzip));
    // 272u << 20 is 285,212,672 bytes, the size the stream really inflates to, so the claim and
    // the content agree and a check that they match would not turn the input away. The same bytes
    // serve the image and the zip_utils targets.
    const std::string enzBomb = text(hostile::enzClaiming(hostile::zeroBomb(272, hostile::Wrap::Zlib), 272u << 20));
    putRegression("image", "png-text-bomb.png", png);
    putRegression("image", "gzip-bomb", gzipBomb);
    putRegression("image", "enz-bomb", enzBomb);

    const std::string words = "sword shield potion dragon gold\nsword shield potion\n";
    const std::string packedWords = zlibOf(words, 15);
    const hostile::Bytes packedBytes(packedWords.begin(), packedWords.end());
    // The last seed is the honest counterpart of the bomb: its header claims 52 bytes, the true
    // length of the words. The third is a stream that inflates to nothing.
    put("zip_utils", {packedWords, zlibOf(words, 31), zlibOf("", 15),
                      text(hostile::enzClaiming(packedBytes, static_cast<uint32_t>(words.size())))});
    putRegression("zip_utils", "gzip-bomb", gzipBomb);
    putRegression("zip_utils", "enz-bomb", enzBomb);

    // One deflated entry, one stored entry in a subfolder and one entry without content, so both
    // methods and a zero length occur in a single archive.
    const std::string twoEntries = zipOf({{"a.txt", words, Z_DEFLATED}, {"dir/b.bin", "stored", 0}, {"empty", "", Z_DEFLATED}});
    put("zip_entries", {twoEntries, zipOf({{"one.plist", xml(engine::Value(map({{"k", engine::Value(1)}}))), 0}})});
    const std::string single = zipOf({{"a.txt", words, Z_DEFLATED}});
    // Zip entries hold raw deflate, hence the negative window bits. This copy is made just for its
    // length: the altered archive keeps a true compressed size while declaring 0xFFFFFF00 bytes of
    // content, 256 short of 4 GiB.
    const std::string packed = zlibOf(words, -15);
    putRegression("zip_entries", "declared-4g",
            hostile::withZipSizes(single, static_cast<uint32_t>(packed.size()), 0xFFFFFF00u));

    engine::ValueVector list = {engine::Value(1), engine::Value(2.5), engine::Value("three"), engine::Value(true)};
    // Mixes text, whole numbers, fractions, booleans, a list and a nested dictionary in one
    // document. The other two have a list at the top and an empty dictionary.
    put("plist", {xml(engine::Value(map({{"name", engine::Value("hero")},
                                          {"level", engine::Value(7)},
                                          {"speed", engine::Value(1.25f)},
                                          {"alive", engine::Value(false)},
                                          {"items", engine::Value(list)},
                                          {"nested", engine::Value(map({{"x", engine::Value(-1)}}))}}))),
                  xml(engine::Value(list)), xml(engine::Value(engine::ValueMap{}))});

    auto frame = [](std::initializer_list<std::pair<const std::string, engine::Value>> items) {
        return engine::Value(map(items));
    };
    // Built apart from the lambda below because it has no metadata section and thus names no
    // format; its frames use plain numbers where the later formats use strings of braces.
    const engine::ValueMap format0 = {
        {"frames", engine::Value(map({{"a.png", frame({{"x", engine::Value(1)}, {"y", engine::Value(2)},
                                                       {"width", engine::Value(16)}, {"height", engine::Value(8)},
                                                       {"offsetX", engine::Value(0.5f)}, {"offsetY", engine::Value(-1)},
                                                       {"originalWidth", engine::Value(18)},
                                                       {"originalHeight", engine::Value(10)}})}}))}};
    auto atlas = [&](int format, const engine::Value& frames) {
        return xml(engine::Value(map({{"frames", frames}, {"metadata", frame({{"format", engine::Value(format)},
                                                                             {"textureFileName", engine::Value("t.png")}})}})));
    };
    // Each format has its own key names, so the frames cannot be shared between them. The
    // rectangles are spelled both with and without spaces, one frame is rotated, and the last
    // carries a list of aliases.
    put("sprite_frames",
        {xml(engine::Value(format0)),
         atlas(1, engine::Value(map({{"b.png", frame({{"frame", engine::Value("{{0,0},{32,16}}")},
                                                      {"offset", engine::Value("{1,-2}")},
                                                      {"sourceSize", engine::Value("{34,20}")}})}}))),
         atlas(2, engine::Value(map({{"c.png", frame({{"frame", engine::Value("{{4, 4}, {8, 12}}")},
                                                      {"rotated", engine::Value(true)},
                                                      {"offset", engine::Value("{0,0}")},
                                                      {"sourceSize", engine::Value("{8,12}")}})}}))),
         atlas(3, engine::Value(map({{"d.png", frame({{"spriteSize", engine::Value("{10,10}")},
                                                      {"textureRect", engine::Value("{{1,1},{10,10}}")},
                                                      {"textureRotated", engine::Value(false)},
                                                      {"spriteOffset", engine::Value("{0.5,0.5}")},
                                                      {"spriteSourceSize", engine::Value("{12,12}")},
                                                      {"aliases", engine::Value(engine::ValueVector{
                                                                      engine::Value("alias-d"), engine::Value("e")})}})}})))});

    // The second seed is UTF-8 with a byte order mark. The third is little-endian UTF-16, and its
    // last four bytes are the surrogate pair D83D DC09, the same U+1F409 that ends the second. The
    // explicit length 8 is needed because the zero bytes would otherwise end the string after "h".
    put("text_decoders", {base64Of(words), "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x90\x89",
                          std::string("h\0i\0\x3D\xD8\x09\xDC", 8)});

    // A row with two columns, one whose name and value are both empty, and one without columns.
    put("kvrowblob", {tw::KVStorage2D::encodeRow({{"gold", "120"}, {"name", "hero"}}),
                      tw::KVStorage2D::encodeRow({{"", ""}}), tw::KVStorage2D::encodeRow({})});

    // Each step's first byte picks the read the target makes.
    tw::datafmt::BinaryWriter steps;
    // Each step's byte must be followed by exactly the operand its read takes: step 5 is followed
    // by the count 3 and then the three bytes "abc". One byte too many or too few and the operands
    // after it would be taken for steps.
    steps.writeInt8(0);
    steps.writeInt32(123456);
    steps.writeInt8(1);
    steps.writeInt16(-7);
    steps.writeInt8(3);
    steps.writeString("text");
    steps.writeInt8(4);
    steps.writeInt16(2);
    steps.writeInt16(0);
    steps.writeInt8(5);
    steps.writeInt8(3);
    steps.writeBytes("abc", 3);
    steps.writeInt8(6);
    put("inputstream", {steps.bytes()});

    // The padding appears as 32 plain characters and as 64 hex digits, which are 32 bytes as well.
    // The hex values come with and without spaces between the pairs, and the last text has no
    // setting at all.
    put("key_settings", {"# keys\npassphrase = two words\ncodec.padding = " + std::string(32, 'p') + "\ncodec.salt = salt\n",
                         "passphrase=hex:00ff10\r\ncodec.padding = hex: " + std::string(64, 'a') +
                             "\r\ncodec.salt = hex:de ad be ef\r\n",
                         "\n\n   # only comments\n"});

    // After the writer's own output come a line without "=", one without a key, a key given twice,
    // and a lead byte 0xC3 followed by "(", which is not valid UTF-8. The last seed has a value of
    // 5000 characters and no newline at its end.
    put("pay_kv", {tw::datafmt::writePayKeyValues({{"demo keys"},
                                               {{"Itunes.include", "true"},
                                                {"paypoint.优惠礼包", "YouHuiLiBao"},
                                                {"product.YouHuiLiBao", "p.discount"},
                                                {"restorable.CunDangJieSuo", "true"}}}),
                   "a=1\nno equals\n=no key\na=2\r\n# c\nb=\xC3(\n",
                   "k=" + std::string(5000, 'v') + "\nlast=1"});
    // The writer's list repeats a key on purpose, and an empty ledger follows. The hand-written
    // ones have a line without a tab, "open" lines under the other header number, and finally
    // upper-case hex digits and a line with four fields where its neighbour has five.
    put("store_ledger", {tw::datafmt::writeStoreLedger({{"CunDangJieSuo", "demo.slot_unlock"}, {"CunDangJieSuo", "x"}}),
                         tw::datafmt::writeStoreLedger({}), "vantor2-store-ledger 1\nA\tb\nno tab\n",
                         "vantor2-store-ledger 2\nCunDangJieSuo\tdemo.slot_unlock\n"
                         "open\t0123456789abcdef\tXinShouLiBao\tdemo.newbie_pack\tslot=0 pack=0 mode=0 bag=0 soul=-1\n"
                         "open\tfedcba9876543210\tCunDangJieSuo\tdemo.slot_unlock\tslot=-1 pack=0 mode=0 bag=0 soul=-1\n",
                         "vantor2-store-ledger 2\nopen\t0123456789ABCDEF\tA\tb\tn\nopen\t0123456789abcdef\tA\tb\n"});
    // Two regular texts come first, with -1 in different fields. The third has large numbers and a
    // trailing space, the fourth a leading zero, a minus zero, a letter for a number and an empty
    // value.
    put("pending_purchase", {"slot=0 pack=0 mode=0 bag=0 soul=-1", "slot=-1 pack=12 mode=1 bag=1 soul=23",
                             "slot=99 pack=9999 mode=1 bag=0 soul=9999 ", "slot=01 pack=-0 mode=2 bag=x soul="});

    // Each seed is a whole session, one command per line. The uploads use a plain name, one that
    // climbs out with ../ and one with a subfolder.
    put("console", {"help\nversion\ndebugmsg on\ndebugmsg\nfps\nprojection\n",
                    "touch tap 10 20\ntouch swipe 0 0 40 10\ntouch help\nresolution\nresolution 480 320 2\n",
                    "director pause\ndirector resume\nfileutils flush\ntexture\nscenegraph\nconfig\n",
                    "upload note.txt aGVsbG8=\nupload ../x aGk=\nupload a/b aGk=\nexit\n"});

    // The two database seeds below need these settings, so they come last: a refusal skips them
    // alone, after the seeds above have been written, and still makes the run fail.
    if (!fuzzcodec::configure()) {
        require(false, "codec settings refused");
        return;
    }
    // Shared stem of the scratch databases, with the process id to keep parallel runs apart; the
    // suffixes .db and -j.db keep the two from meeting.
    const std::string scratch = (fs::temp_directory_path() / ("vantor2-fuzzseeds-" + std::to_string(::getpid()))).string();
    std::string error;
    require(tw::datafmt::writeResourceDatabase(scratch + ".db", {{"GameDataNew.bin", words}, {"other", "x"}},
                                               fuzzcodec::kPassphrase, error),
            error);
    // The seed is the database file itself, so it has to be read before the scratch copy is
    // removed.
    put("codecdb", {fuzzcodec::readFile(scratch + ".db")});
    fs::remove(scratch + ".db");
    const std::string journal = fuzzcodec::openTransactionJournal(scratch + "-j.db");
    require(!journal.empty(), "no journal was left to copy");
    put("hot_journal", {journal});
    // The journal's bytes are already held in memory, so both files can go. Removing a file that
    // is not there returns false and does not throw.
    fs::remove(scratch + "-j.db");
    fs::remove(scratch + "-j.db-journal");
}

}  // namespace

int main(int argc, char** argv) {
    tw::tools::CommandLine line = tw::tools::parseCommandLine(argc, argv, "vantor2-fuzzseeds", kUsage);
    if (line.exitCode >= 0) return line.exitCode;
    if (line.args.empty() || line.args.size() > 2)
        return tw::tools::misuse("vantor2-fuzzseeds", line.args.empty() ? "no folder given" : "two folders at most");
    const std::vector<std::string>& args = line.args;
    g_root = args[0];
    if (args.size() == 2) g_regress = args[1];
    std::error_code ec;
    // The one failure that ends the run at once, since without the root folder no seed could be
    // written. The check that follows also covers a path that exists but is not a folder.
    fs::create_directories(g_root, ec);
    if (ec || !fs::is_directory(g_root, ec)) {
        report(g_root + ": " + (ec ? ec.message() : std::string("not a folder")));
        return 1;
    }
    // Shared by the writers below, one after another. Each put must therefore come before the next
    // writer fills bytes again.
    std::string bytes, error;

    require(writeGameData(tables(), bytes, error), error);
    put("gamedata_tables", {bytes});

    QuestVarFile quest;
    quest.kinds = {0, 1, 2, 3};
    MissionRecord m;
    m.id = 1;
    m.name = "m";
    MissionRecord full = m;
    full.id = 2;
    // full starts as a copy of m, so the two missions differ in their id and in having each group
    // filled; m keeps the default groups.
    for (auto& g : full.groups) g = {true, 1, 2, 3};
    quest.missions = {m, full};
    require(writeQuestVar(quest, bytes, error), error);
    put("questvar", {bytes});

    // The text with "&" and "<" makes the writer escape it, and the last entry is empty. The
    // hand-written table splits an entry in two: an index without a value and a value without an
    // index.
    put("string_table", {writeStringTable({{1, "a"}, {2, "b & <c>"}, {81, ""}}, 2),
                         "<r><g><e SIndex=\"1\"/><e Value=\"v\"/></g></r>"});

    SceneRecord scene;
    scene.keyArrayIndex = 0;
    scene.actors = {{0, 1, 2, 3}, {1}};
    scene.tracks = {{10, {{0, {{1, 2, 3, 4, 5, 6}}}}}};
    std::vector<int32_t> offsets;
    std::string scenes;
    // Must run before the config is written: it fills in the scene offsets that the config stores.
    require(writeScenes({scene, SceneRecord{}}, scenes, offsets, error), error);
    ConfigFile config;
    config.sceneOffsets = offsets;
    config.sceneAnimationLists = {{1, 2}, {}};
    config.actorTypes = {{0, 1, 0, 0, 2}, {3, 4, 5, 6, 7}};
    std::string configBytes, shortConfig;
    require(writeConfig(config, configBytes, error), error);
    // The same configuration is written again with the shorter header, so the two seeds differ in
    // that setting alone.
    config.extendedHeader = false;
    require(writeConfig(config, shortConfig, error), error);
    std::string strings, keys;
    require(writeStringSections({std::vector<std::string>{"a"}, {}, {"b", "c"}, {}, {"d"}}, strings, error), error);
    KeyArray array = {{1, 2, 3, 4}};
    require(writeKeyArrays({{array}, {array, {}}}, keys, error), error);
    // The first byte differs for each kind of table. The string sections go in twice, with a
    // second byte of 0 and of 1, to have one body taken both ways.
    put("resource_tables", {prefixed({0, 0}, configBytes), prefixed({0, 0}, shortConfig), prefixed({1, 0}, scenes),
                            prefixed({2, 0}, strings), prefixed({2, 1}, strings), prefixed({3, 1}, keys)});

    AIDataFile ai;
    ai.condTypes = {{1, {0, 1, 2}}, {2, {5, 6}}};
    ai.actionTypes = {{3, {3, 4}}};
    // The values have to match the types declared above in number: condition type 1 declares three
    // and gets three, type 2 two, and action type 3 two.
    AIBlockSpec block;
    block.conditions = {{1, 1, {AIValue::integer(1), AIValue::string("s"), AIValue::integer(2)}},
                        {0, 2, {AIValue::ints({1, 2}), AIValue::ints({3})}}};
    block.actions = {{3, {AIValue::string("a"), AIValue::integer(4)}}};
    // Copied after the actions are set, so both branches of the block hold the same list.
    block.elseActions = block.actions;
    ai.types = {{"type", {{"idle", {block}}, {"empty", {}}}}};
    require(writeAIData(ai, bytes, error), error);
    put("aidata", {bytes});

    ScriptFile scripts;
    scripts.scenes = {{{{{1, 2, 3}, {1, 4}}}}, {}};
    scripts.dialogues = {{{{1, 2}, "hi"}}, {}};
    require(writeScripts(scripts, bytes, error), error);
    put("script_data", {prefixed({0}, bytes), prefixed({1}, bytes)});

    {
        // The interpreter's lists as the assembler writes them: byte 0 even
        // for a trigger, odd for a command list.
        std::vector<std::string> seeds;
        int kind = 0;
        std::vector<TriggerTest> tests;
        std::vector<ScriptCommand> commands;
        std::vector<uint8_t> list;
        // Text becomes tests, and tests become bytes; the second step uses the kind and the list
        // that the first one fills in.
        require(assembleTrigger("kind 1; variable 7 >= 3; hero 8 < 300; mission 1 == 100; test5", kind, tests, error), error);
        require(encodeTrigger(kind, tests, list, error), error);
        // Taken now because encodeCommands below fills the same list again.
        seeds.push_back(prefixed({0}, std::string(list.begin(), list.end())));
        require(assembleCommands("moveObject 3 0 10 11 4 1 5; op9 1 2 3; dialog 0 1 2 3 0; "
                                 "moveObjects 1 0 2 3 0 1 9 2 0 4 5 6 0 1; variable storyText 1 3; delay 40",
                                 commands, error),
                error);
        require(encodeCommands(commands, list, error), error);
        seeds.push_back(prefixed({1}, std::string(list.begin(), list.end())));
        put("script_interpreter", seeds);
    }
    {
        TeachStepSpec step;
        step.rect = {100, 200, 300, 100};
        step.pos = {50, 60};
        step.width = 320;
        // Holds markup brackets and an ampersand, so the XML has to escape the text and give it
        // back unchanged. The second step is all defaults.
        step.info = "[absLF ]tap & see";
        step.waitTime = 60;
        put("story_xml", {writeStoryFile({{"one", "two"}, {"<three>"}}), writeTeachFile({step, TeachStepSpec{}})});
    }

    // A record with one frame and one action. The start tables have one entry more than they
    // describe, the last being the end: actionFirstWord {0, 2} gives action 0 the words 0 and 1 of
    // sequenceFrames, and framePlacementStart {0, 1} gives frame 0 the single placement.
    AniRecordSpec record;
    record.slotMLGIds = {1};
    record.slotLists = {{2}};
    record.slotAlternatives = {{3}};
    // Packs two numbers into one word, 1 in the upper half and 2 in the lower: 65536 + 2 = 65538.
    record.imageRefs = {(1 << 16) | 2};
    record.frameBoxIndices = {0, 0};
    record.framePlacementCounts = {1};
    record.framePlacementStart = {0, 1};
    record.placements.resize(1);
    record.placements[0].rotation = 45.0f;
    record.actionBytes = {0};
    record.actionFrameCounts = {1};
    record.actionFirstWord = {0, 2};
    record.sequenceFrames = {1 << 10, 0};
    record.boxes1 = {{0, 0, 1, 1}};
    record.tailBytes = {1, 2, 3, 4, 5};
    std::vector<std::string> ani;
    for (int16_t version : {int16_t(0), int16_t(202), int16_t(203)}) {
        AniRecordSpec r = record;
        r.version = version;
        // Details are added from version 202 on, their values and rectangles from 203 on; version
        // 0 goes without.
        if (version >= 202) {
            r.details.resize(1);
            r.details[0].sound = 5;
            if (version >= 203) {
                r.details[0].values = {{2, 1}};
                r.details[0].rects = {{1, 2, 3, 4, 5}};
            }
        }
        BinaryWriter w;
        require(writeAniRecord(r, version, w, error), error);
        uint8_t versionByte = version == 0 ? 0 : version == 202 ? 1 : 2;
        // The record is written twice in a row, so a reader that takes a wrong length for the
        // first starts the second at the wrong place. The leading byte, 0, 1 or 2, stands for
        // version 0, 202 or 203.
        ani.push_back(prefixed({versionByte}, w.bytes() + w.bytes()));
    }
    put("ani_record", ani);

    MapFileSpec map;
    MapRecordSpec grid;
    // Width times height is 4, so tiles, objectIds and cellTypes need four entries each. The last
    // cell type has its top bit set, and the cast is needed because 0x81 does not fit a signed
    // byte inside braces.
    grid.width = 2;
    grid.height = 2;
    grid.tiles = {0, 1, -1, 2};
    grid.objectIds = {-1, 0, -1, -1};
    grid.cellTypes = {0, 1, 2, static_cast<int8_t>(0x81)};
    MapRecordSpec extended = grid;
    extended.version = 201;
    extended.tileSet = 0;
    extended.extraGroups = {{{1, 2, 3, 4, 5, 6}}};
    // Columns times rows must equal the number of extra bytes: 1 * 2 = 2.
    extended.extraColumns = 1;
    extended.extraRows = 2;
    extended.extraBytes = {1, 2};
    map.maps = {grid, extended};
    TileSetSpec tiles;
    tiles.imageIds = {1, 2};
    tiles.imageLists = {{1}, {}};
    tiles.imageRefs = {{1, 0}, {2, 3}};
    tiles.definitions = {{0, 0}, {1, 5}};
    map.tileSets = {tiles};
    ObjectSetSpec objects;
    objects.imageIds = {3};
    objects.imageRefs = {{3, 1}};
    objects.objects = {{{0, 1, 2, 3}}};
    ObjectSetSpec narrow = objects;
    narrow.version = 202;
    map.objectSets = {objects, narrow};
    std::string mapBytes, wideBytes;
    require(writeMapFile(map, mapBytes, error), error);
    // Set after the first write, so the same map exists in both forms. The wide one goes in under
    // head 1, the other under both heads.
    map.wideCount = true;
    require(writeMapFile(map, wideBytes, error), error);
    put("map_data", {prefixed({0}, mapBytes), prefixed({1}, mapBytes), prefixed({1}, wideBytes)});

    // MLG records of each payload kind, with and without frame tables, and
    // an inline animation archive over them.
    RgbaImage sheet(8, 4);
    // The cast keeps the low eight bits: byte 7 becomes 259 - 256 = 3. As 37 is odd, values repeat
    // only after 256 bytes, and the sheet has 128.
    for (size_t i = 0; i < sheet.pixels.size(); ++i) sheet.pixels[i] = static_cast<uint8_t>(i * 37);
    MlgSpec webp;
    // Two 4 x 4 frames side by side, at x = 0 and x = 4, which fill the 8 x 4 sheet exactly.
    webp.frames = {{3, 4, 4, 0, 0}, {3, 4, 4, 4, 0}};
    webp.image = encodeWebP(sheet);
    MlgSpec engineImage = webp;
    engineImage.payload = MlgSpec::Payload::EngineImage;
    engineImage.image = encodePNG(sheet);
    // Starts from the engine image and so keeps its PNG. Six palette bytes at three to an entry
    // make two entries.
    MlgSpec palette = engineImage;
    palette.payload = MlgSpec::Payload::Palette;
    palette.paletteEntrySize = 3;
    palette.palette = {1, 2, 3, 4, 5, 6};
    MlgSpec bare = webp;
    bare.frameTables = false;
    // Without frame tables the number of frames has to be given separately; it is kept at the 2
    // that frames holds.
    bare.frameCount = 2;
    std::vector<std::string> mlgs;
    for (const MlgSpec* m : {&webp, &engineImage, &palette, &bare}) mlgs.push_back(writeMlg(*m, error));
    put("mlg_record", mlgs);
    AniArchiveSpec archive;
    archive.records = {record, record};
    archive.images = {webp, bare, engineImage};
    std::string inlineBytes;
    require(writeInlineArchive(archive, inlineBytes, error), error);
    put("ani_archive", {prefixed({0x03}, inlineBytes), prefixed({0x01}, inlineBytes)});

    // The split form: records drawing images 0, 1 and 2, whole, with image 2
    // missing, and with image 2 cut short.
    AniArchiveSpec split;
    for (int16_t k = 0; k < 3; ++k) {
        AniRecordSpec r = record;
        r.slotMLGIds = {k};
        // The upper half of the word is the image's number: for k = 2 this is 131072. It must
        // agree with the slot's id, and with the image's place in split.images below.
        r.imageRefs = {k << 16};
        split.records.push_back(r);
    }
    split.images = {webp, engineImage, palette};
    std::map<std::string, std::string> splitFiles;
    require(writeSplitArchive(split, splitFiles, error), error);
    fuzzsplit::Input whole;
    whole.ids = 0x07;
    whole.archive = splitFiles["ani/ani.a"];
    for (int k = 0; k < 3; ++k) whole.images.push_back(splitFiles["ani/" + std::to_string(k) + ".am"]);
    // Both variants are copies of the complete input, so the archive and the images 0 and 1 stay
    // intact and image 2 is emptied or halved.
    fuzzsplit::Input missing = whole;
    missing.ids = 0x02;
    missing.images[2].clear();
    fuzzsplit::Input cut = whole;
    cut.ids = 0x05;
    cut.images[2].resize(cut.images[2].size() / 2);
    put("ani_split", {fuzzsplit::encode(whole), fuzzsplit::encode(missing), fuzzsplit::encode(cut)});

    for (const auto& [target, seeds] : textureContainerSeeds()) put(target, seeds);
    for (const auto& [target, seeds] : fontFuzzSeeds()) put(target, seeds);
    engineAndBaseSeeds();
    put("ui_form", uiFormFuzzSeeds());
    put("image", imageSeeds());
    // Gathered from two sources before one put, because two calls for the same target would both
    // start at seed-0.
    std::vector<std::string> particles = particleSeeds();
    for (const auto& [target, seeds] : particleFuzzSeeds()) particles.insert(particles.end(), seeds.begin(), seeds.end());
    put("particle_plist", particles);
    put("wiki_markup", wikiSeeds());
    put("skeleton_json", skeletonSeeds());
    put("skeleton_atlas", atlasSeeds());
    {
        std::string keys;
        // 32766 is one below the largest 16-bit signed number. The hand-written text adds a
        // comment, an empty line, mixed line ends and the name road twice with different numbers.
        require(writeSceneKeys({{"town", 0}, {"road", 2}, {"camp_2", 32766}}, keys, error), error);
        put("scene_keys", {keys, "# none\r\n\nroad 2\r\nroad 3\n"});
    }
    // The numbers at the line starts do not decrease. Pointers 3 and 4 are down together at 41 and
    // lift at 42 and 43, so touches overlap. The second script has CR LF ends and a comment after
    // a command.
    put("input_script", {"# main menu, then back\n30 touch 640 360\n31 move 650.5 362\n32 release 650.5 362\n"
                         "40 key escape\n40 key f7\n41 touch 10 10 3\n41 touch 20 20 4\n42 release 10 10 3\n"
                         "43 release 20 20 4\n50 key 6\n60 shot end\n61 close\n",
                         "1 key a\r\n2 touch 0 0 # corner\r\n2 release 1280 720\r\n"});

    // Reports from any step, even the first, end up here; by now the seeds that could be written
    // are on disk.
    return g_ok ? 0 : 1;
}

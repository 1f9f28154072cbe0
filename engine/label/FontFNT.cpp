/*
 * Reads a bitmap font description, text or binary, and turns it into an atlas and kerning values.
 * loadBMFontConfiguration parses a file once and keeps the result in a process-wide cache until
 * FontFNT::purgeCachedData; FontFNT::create takes it from there and makes sure the page image
 * loads. The configuration holds characters and kerning pairs in two uthash tables, which
 * createFontAtlas and the kerning methods read. Damage in the contents is noted in damage_, first
 * finding only, and parsing carries on with what is readable, but a refused page name fails the
 * whole load.
 */
#include "engine/label/FontFNT.h"

#include <uthash.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/StringUtils.h"
#include "engine/label/FontAtlas.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

// The uthash handle is part of the element, so elements are allocated one by one and owned by the
// table. The key has to be the size of an int because the HASH_..._INT macros hash and compare
// that many bytes.
struct BMFontConfiguration::FontDefHashElement {
    unsigned int key;  // the character id
    BMFontDef fontDef;
    UT_hash_handle hh;
};

struct BMFontConfiguration::KerningHashElement {
    int key;  // (first << 16) | (second & 0xffff)
    int amount;
    UT_hash_handle hh;
};

namespace {

using ConfigurationCache = std::unordered_map<std::string, RefPtr<BMFontConfiguration>>;
// Created on the first load and deleted as a whole by purgeCachedData; null means nothing is
// cached.
ConfigurationCache* s_configurations = nullptr;

// Packs a pair into one int: 'A' (65) and 'V' (86) give 65 * 65536 + 86 = 4259926. Just the low 16
// bits of each id survive, and shifting the unsigned value avoids signed overflow.
int kerningKey(unsigned int first, unsigned int second) {
    return static_cast<int>((first << 16) | (second & 0xffff));
}

// Both readers join single bytes, so they work at any alignment and on any host byte order: 0x2C
// 0x01 reads as 300.
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Searching backwards from position 0 can only match at the start, so a long line is not scanned.
bool startsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

// Reads the value of `key` in a line: the text from the key to the next
// space, scanned with a format that repeats the key. A missing key leaves
// the outputs alone.
template <class... Out>
void readKey(const std::string& line, const char* key, const char* format, Out*... out) {
    // The first occurrence anywhere in the line counts. For "x=" in "char id=65 x=10 y=4" the
    // piece scanned is "x=10". If the scan stops early, the outputs not reached keep their values
    // too, so callers set defaults first.
    const size_t at = line.find(key);
    if (at == std::string::npos) return;
    const size_t end = line.find(' ', at);
    const std::string value = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::sscanf(value.c_str(), format, out...);
}

}  // namespace

// ------------------------------------------------------------ configuration

BMFontConfiguration::BMFontConfiguration() = default;

BMFontConfiguration::~BMFontConfiguration() {
    purgeFontDefDictionary();
    purgeKerningDictionary();
    delete characterSet_;
}

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile) {
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils) return nullptr;
    const std::string fullPath = fileUtils->fullPathForFilename(fntFile);
    const Data data = fileUtils->getDataFromFile(fullPath);
    if (data.isNull()) {
        log("BMFontConfiguration: cannot read \"%s\"", fntFile.c_str());
        return nullptr;
    }
    // The full path goes along because the page name in the file is resolved against the font's
    // own location.
    BMFontConfiguration* config = createWithData(data.getBytes(), static_cast<size_t>(data.getSize()), fullPath);
    if (config && !config->damage_.empty())
        log("BMFontConfiguration: \"%s\" is damaged: %s; drawn with what it holds", fntFile.c_str(),
            config->damage_.c_str());
    return config;
}

BMFontConfiguration* BMFontConfiguration::createWithData(const unsigned char* data, size_t size,
                                                         const std::string& fntFile) {
    return createWith<BMFontConfiguration>(
        [&](BMFontConfiguration* config) { return config->initWithData(data, size, fntFile); });
}

bool BMFontConfiguration::initWithData(const unsigned char* data, size_t size, const std::string& fntFile) {
    if (!data || size == 0) return false;
    // The size is checked before the three bytes are compared. Anything without the "BMF" mark is
    // read as text, where unknown lines are skipped.
    if (size >= 3 && std::memcmp(data, "BMF", 3) == 0)
        characterSet_ = parseBinaryConfigFile(data, size, fntFile);
    else
        characterSet_ = parseTextConfigFile(reinterpret_cast<const char*>(data), size, fntFile);
    return characterSet_ != nullptr;
}

std::string BMFontConfiguration::getDescription() const {
    return StringUtils::format("<BMFontConfiguration = %u | Glphys:%d Kernings:%d | Image = %s>", _ID,
                               static_cast<int>(getFontDefCount()), static_cast<int>(getKerningCount()),
                               atlasName_.c_str());
}

// A later definition with the same id takes the place of the earlier one. uthash hands the old
// element back through `replaced`, null when there was none, and it must be freed here since the
// table no longer knows it. If memory runs out the character is left out.
void BMFontConfiguration::addFontDef(const BMFontDef& def) {
    auto* element = new (std::nothrow) FontDefHashElement();
    if (!element) return;
    element->key = def.charID;
    element->fontDef = def;
    FontDefHashElement* replaced = nullptr;
    HASH_REPLACE_INT(fontDefDictionary_, key, element, replaced);
    delete replaced;
}

// Works like addFontDef: the last amount given for a pair stands.
void BMFontConfiguration::addKerning(int key, int amount) {
    auto* element = new (std::nothrow) KerningHashElement();
    if (!element) return;
    element->key = key;
    element->amount = amount;
    KerningHashElement* replaced = nullptr;
    HASH_REPLACE_INT(kerningDictionary_, key, element, replaced);
    delete replaced;
}

void BMFontConfiguration::purgeFontDefDictionary() {
    FontDefHashElement *current, *next;
    // HASH_ITER saves the next element before the body runs, so the current one can be unlinked
    // and freed. Unlinking comes first because HASH_DEL reads the element's handle; after the last
    // one the table pointer is null again.
    HASH_ITER(hh, fontDefDictionary_, current, next) {
        HASH_DEL(fontDefDictionary_, current);
        delete current;
    }
}

void BMFontConfiguration::purgeKerningDictionary() {
    KerningHashElement *current, *next;
    HASH_ITER(hh, kerningDictionary_, current, next) {
        HASH_DEL(kerningDictionary_, current);
        delete current;
    }
}

// The pointer leads into the table's element and holds until that id is replaced or the table is
// purged.
const BMFontDef* BMFontConfiguration::findFontDef(unsigned int charID) const {
    FontDefHashElement* element = nullptr;
    HASH_FIND_INT(fontDefDictionary_, &charID, element);
    return element ? &element->fontDef : nullptr;
}

size_t BMFontConfiguration::getFontDefCount() const { return HASH_COUNT(fontDefDictionary_); }

// Follows uthash's own list, so the copies come in the order the characters were added.
std::vector<BMFontDef> BMFontConfiguration::getFontDefs() const {
    std::vector<BMFontDef> defs;
    defs.reserve(getFontDefCount());
    for (const FontDefHashElement* e = fontDefDictionary_; e; e = static_cast<const FontDefHashElement*>(e->hh.next))
        defs.push_back(e->fontDef);
    return defs;
}

// Pairs without an entry have no kerning and give 0.
int BMFontConfiguration::getKerningAmount(unsigned int first, unsigned int second) const {
    if (!kerningDictionary_) return 0;
    const int key = kerningKey(first, second);
    KerningHashElement* element = nullptr;
    HASH_FIND_INT(kerningDictionary_, &key, element);
    return element ? element->amount : 0;
}

size_t BMFontConfiguration::getKerningCount() const { return HASH_COUNT(kerningDictionary_); }

// Gives a set of character ids that the caller owns, or null when memory runs out or the page name
// is refused. The bytes are checked as a whole first, then the lines are read one by one; damage
// found on the way does not stop the reading.
std::set<unsigned int>* BMFontConfiguration::parseTextConfigFile(const char* data, size_t size,
                                                                 const std::string& fntFile) {
    auto* validCharsString = new (std::nothrow) std::set<unsigned int>();
    if (!validCharsString) return nullptr;
    // A text font is printable text: a control code or a broken UTF-8
    // sequence is a damaged byte.
    for (size_t i = 0; i < size && damage_.empty(); ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t')
            damage_ = StringUtils::format("byte %zu is the control code 0x%02x", i, c);
    }
    // The decoded text is thrown away: just the verdict on the encoding matters, and it is not
    // asked for once damage is known.
    std::u32string ignored;
    if (damage_.empty() && !StringUtils::UTF8ToUTF32(std::string(data, size), ignored))
        damage_ = "it is not UTF-8 text";
    // -1 means no usable count line has been seen, which switches off the comparison at the end.
    long declared = -1, lines = 0;
    size_t lineNo = 0;
    // Captures the line number by reference, so a message names the line being read at the time. A
    // later finding does not overwrite an earlier one.
    auto damaged = [this, &lineNo](const std::string& what) {
        if (damage_.empty()) damage_ = "line " + std::to_string(lineNo) + ": " + what;
    };
    size_t pos = 0;
    while (pos < size) {
        ++lineNo;
        const void* newline = std::memchr(data + pos, '\n', size - pos);
        // A last line without a newline ends at the end of the data; pos then steps past size and
        // the loop stops. With "\r\n" endings the "\r" stays on the line, so the value checks
        // below allow for it.
        const size_t end = newline ? size_t(static_cast<const char*>(newline) - data) : size;
        const std::string line(data + pos, end - pos);
        pos = end + 1;

        // The order of the tests matters: "chars count=95" also starts with "char", so the count
        // line has to be tested before the character lines or it would be added as a character.
        if (startsWith(line, "info face")) {
            parseInfoArguments(line);
        } else if (startsWith(line, "common lineHeight")) {
            parseCommonArguments(line);
        } else if (startsWith(line, "page id")) {
            if (!parseImageFileName(line, fntFile)) {
                delete validCharsString;
                return nullptr;
            }
        } else if (startsWith(line, "chars c")) {
            // The character count: every "char" line is read anyway; the
            // count only tells a cut file.
            unsigned long count = 0;
            // Catches what follows the number: "count=95" leaves it 0 and "count=95 " makes it a
            // space, both fine, while "count=95x" is noted as damage.
            char more = 0;
            const size_t at = line.find("count=");
            if (at == std::string::npos || std::sscanf(line.c_str() + at, "count=%lu%c", &count, &more) < 1 ||
                (more && more != ' ' && more != '\r'))
                damaged("the character count is not a number");
            else if (declared < 0)
                declared = static_cast<long>(std::min(count, 1ul << 30));
        } else if (startsWith(line, "char")) {
            BMFontDef def;
            ++lines;
            for (const char* key : {"id=", "x=", "y=", "width=", "height=", "xoffset=", "yoffset=", "xadvance="}) {
                // A key left out reads as 0; one given must be a number.
                const size_t at = line.find(key);
                if (at == std::string::npos) continue;
                const size_t from = at + std::strlen(key);
                const std::string value = line.substr(from, line.find_first_of(" \r", from) - from);
                // A number needs a digit, may hold points, and may have a minus only in front:
                // "-3" and "1.5" pass, while "-", "1-2" and "1e3" are noted as damage.
                if (value.find_first_of("0123456789") == std::string::npos ||
                    value.find_first_not_of("-.0123456789") != std::string::npos || value.find('-', 1) != std::string::npos)
                    damaged(std::string("a character whose \"") + key + "\" is not a number");
            }
            // A line with a bad value is still read and added, with whatever sscanf made of it.
            parseCharacterDefinition(line, def);
            addFontDef(def);
            validCharsString->insert(def.charID);
        } else if (startsWith(line, "kerning first")) {
            parseKerningEntry(line);
        }
    }
    // Lines are counted rather than distinct ids, so a repeated id does not look like a missing
    // character. A file that declares 95 characters and holds 90 lines is reported as probably
    // cut.
    if (declared >= 0 && lines != declared && damage_.empty())
        damage_ = StringUtils::format("its count line declares %ld characters, it holds %ld (cut?)", declared, lines);
    return validCharsString;
}

// Takes the same results from the binary form as the text parser does, with the same ownership and
// null cases. A file of 4 bytes or fewer has no blocks and gives an empty set, which
// createFontAtlas later turns down.
std::set<unsigned int>* BMFontConfiguration::parseBinaryConfigFile(const unsigned char* data, size_t size,
                                                                   const std::string& fntFile) {
    auto* validCharsString = new (std::nothrow) std::set<unsigned int>();
    if (!validCharsString) return nullptr;
    // "BMF" and a version byte, then blocks of type, size and data.
    size_t remains = size > 4 ? size - 4 : 0;
    const unsigned char* p = data + 4;
    // A block header takes 5 bytes: one for the type and four for the size. `remains` is the
    // number of bytes left from p on and has to move together with it.
    while (remains >= 5) {
        const unsigned char type = p[0];
        const uint32_t blockSize = le32(p + 1);
        p += 5;
        remains -= 5;
        // This test comes before any read of the block, so the cases below need only compare their
        // offsets with blockSize.
        if (blockSize > remains) {  // runs past the end: the blocks read so far stay
            damage_ = StringUtils::format("block %u runs past the end of the file (cut?)", type);
            break;
        }

        switch (type) {
            case 1:
                // The last padding byte read is p[10], hence at least 11 bytes; a shorter block
                // leaves the padding as it was.
                if (blockSize >= 11) {
                    padding_.top = p[7];
                    padding_.right = p[8];
                    padding_.bottom = p[9];
                    padding_.left = p[10];
                }
                break;
            case 2:
                if (blockSize >= 2) commonHeight_ = le16(p);
                break;
            case 3: {
                // The name ends at its first zero byte. Without one the whole block is the name,
                // so the read never leaves the block.
                const void* zero = std::memchr(p, 0, blockSize);
                const size_t length = zero ? size_t(static_cast<const unsigned char*>(zero) - p) : blockSize;
                if (!setPageName(std::string(reinterpret_cast<const char*>(p), length), fntFile)) {
                    delete validCharsString;
                    return nullptr;
                }
                break;
            }
            case 4:
                // Records are 20 bytes long, and the division drops an incomplete one at the end:
                // a block of 45 bytes gives 2 characters.
                for (uint32_t i = 0; i < blockSize / 20; ++i) {
                    const unsigned char* r = p + size_t(i) * 20;
                    BMFontDef def;
                    def.charID = le32(r);
                    def.rect = Rect(le16(r + 4), le16(r + 6), le16(r + 8), le16(r + 10));
                    // Offsets and advance are signed, so the 16 bits are reinterpreted: 0xFFFE
                    // becomes -2. The rectangle above stays unsigned.
                    def.xOffset = static_cast<short>(le16(r + 12));
                    def.yOffset = static_cast<short>(le16(r + 14));
                    def.xAdvance = static_cast<short>(le16(r + 16));
                    addFontDef(def);
                    validCharsString->insert(def.charID);
                }
                break;
            case 5:
                // Kerning records are 10 bytes: two 32-bit ids and a signed 16-bit amount.
                for (uint32_t i = 0; i < blockSize / 10; ++i) {
                    const unsigned char* r = p + size_t(i) * 10;
                    addKerning(kerningKey(le32(r), le32(r + 4)), static_cast<short>(le16(r + 8)));
                }
                break;
            default:
                break;
        }
        // Moves on by the declared size, not by what was read, so unknown block types and leftover
        // bytes are stepped over.
        p += blockSize;
        remains -= blockSize;
    }
    return validCharsString;
}

// The four numbers come in the order top, right, bottom, left, as in the binary block. If fewer
// are given, the rest keep their values.
void BMFontConfiguration::parseInfoArguments(const std::string& line) {
    readKey(line, "padding=", "padding=%d,%d,%d,%d", &padding_.top, &padding_.right, &padding_.bottom,
            &padding_.left);
}

void BMFontConfiguration::parseCommonArguments(const std::string& line) {
    readKey(line, "lineHeight=", "lineHeight=%d", &commonHeight_);
    // scaleW, scaleH and pages are not used.
}

// A page line without a quoted name is passed over and counts as success; false is kept for a
// refused name, which makes the parser give up.
bool BMFontConfiguration::parseImageFileName(const std::string& line, const std::string& fntFile) {
    const size_t open = line.find('"');
    if (open == std::string::npos) return true;
    const size_t close = line.find('"', open + 1);
    if (close == std::string::npos) return true;
    return setPageName(line.substr(open + 1, close - open - 1), fntFile);
}

bool BMFontConfiguration::setPageName(const std::string& name, const std::string& fntFile) {
    // The page is read from the font's own folder or below it, never from
    // wherever a damaged or hostile file points.
    if (!FileUtils::isResourceRelativePath(name)) {
        log("BMFontConfiguration: \"%s\" names the page \"%s\" outside the resource root, refused", fntFile.c_str(),
            StringUtils::printable(name).c_str());
        return false;
    }
    if (FileUtils* fileUtils = FileUtils::getInstance()) atlasName_ = fileUtils->fullPathFromRelativeFile(name, fntFile);
    return true;
}

// Keys missing from the line leave the defaults of `def` in place. The rectangle is read through
// floats, so fractions are accepted there, while offsets and advance are whole shorts.
void BMFontConfiguration::parseCharacterDefinition(const std::string& line, BMFontDef& def) {
    readKey(line, "id=", "id=%u", &def.charID);
    float x = 0, y = 0, width = 0, height = 0;
    readKey(line, "x=", "x=%f", &x);
    readKey(line, "y=", "y=%f", &y);
    readKey(line, "width=", "width=%f", &width);
    readKey(line, "height=", "height=%f", &height);
    def.rect = Rect(x, y, width, height);
    readKey(line, "xoffset=", "xoffset=%hd", &def.xOffset);
    readKey(line, "yoffset=", "yoffset=%hd", &def.yOffset);
    readKey(line, "xadvance=", "xadvance=%hd", &def.xAdvance);
}

void BMFontConfiguration::parseKerningEntry(const std::string& line) {
    int first = 0, second = 0, amount = 0;
    readKey(line, "first=", "first=%d", &first);
    readKey(line, "second=", "second=%d", &second);
    readKey(line, "amount=", "amount=%d", &amount);
    // A missing id or amount counts as 0. The ids go in as unsigned, as kerningKey needs for its
    // shift.
    addKerning(kerningKey(static_cast<unsigned>(first), static_cast<unsigned>(second)), amount);
}

// The result is borrowed: the cache holds the reference, so a user who must outlast a purge has to
// retain it. Entries are keyed by the name as given, so two spellings of one path are parsed
// twice. A failed load is not remembered and is tried again next time.
BMFontConfiguration* loadBMFontConfiguration(const std::string& file) {
    if (!s_configurations) s_configurations = new (std::nothrow) ConfigurationCache();
    if (!s_configurations) return nullptr;
    auto it = s_configurations->find(file);
    if (it != s_configurations->end()) return it->second.get();
    BMFontConfiguration* config = BMFontConfiguration::create(file);
    if (config) (*s_configurations)[file] = config;
    return config;
}

// ------------------------------------------------------------ font

FontFNT* FontFNT::create(const std::string& fntFilePath, const Vec2& imageOffset) {
    BMFontConfiguration* config = loadBMFontConfiguration(fntFilePath);
    if (!config) return nullptr;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A page that cannot be loaded is named by the cache.
    if (!cache || !cache->addImage(config->getAtlasName())) return nullptr;
    return createWith<FontFNT>([](FontFNT*) { return true; }, config, imageOffset);
}

// The offset arrives in pixels and is kept in points, ready to be added to U and V: (64, 32) at
// scale 2 becomes (32, 16).
FontFNT::FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset)
    : configuration_(configuration),
      imageOffset_(imageOffset / Director::getInstance()->getContentScaleFactor()) {}

// Drops the cache's references along with the map; the next loadBMFontConfiguration makes a new
// map and reads its file again.
void FontFNT::purgeCachedData() {
    if (!s_configurations) return;
    delete s_configurations;
    s_configurations = nullptr;
}

size_t FontFNT::getCachedConfigurationCount() { return s_configurations ? s_configurations->size() : 0; }

int FontFNT::getHorizontalKerningForChars(unsigned short firstChar, unsigned short secondChar) const {
    return configuration_->getKerningAmount(firstChar, secondChar);
}

// Entry i is the kerning between unit i and the next one, and the last entry stays 0: "AVA" gives
// the amounts for AV and VA, then 0. The caller frees the array with delete[].
int* FontFNT::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const {
    outNumLetters = static_cast<int>(text.size());
    if (text.empty()) return nullptr;
    auto* sizes = new (std::nothrow) int[text.size()]();
    if (!sizes) return nullptr;
    for (size_t i = 0; i + 1 < text.size(); ++i) sizes[i] = getHorizontalKerningForChars(text[i], text[i + 1]);
    return sizes;
}

// Gives the same values in a reusable vector. Without any kerning pairs it answers false and skips
// the lookups, leaving one zero per unit.
bool FontFNT::fillHorizontalKerning(const std::u16string& text, std::vector<int>& out) const {
    out.assign(text.size(), 0);
    if (text.empty() || configuration_->getKerningCount() == 0) return false;
    for (size_t i = 0; i + 1 < text.size(); ++i) out[i] = getHorizontalKerningForChars(text[i], text[i + 1]);
    return true;
}

// Gives the caller an atlas with one reference, or null. Each failure after the allocation has to
// release the half-built atlas, which also holds a reference to this font.
FontAtlas* FontFNT::createFontAtlas() {
    auto* atlas = new (std::nothrow) FontAtlas(*this);
    if (!atlas) return nullptr;
    const std::set<unsigned int>* characters = configuration_->getCharacterSet();
    // Without characters or a line height no text could be laid out, so no atlas is made.
    if (configuration_->getFontDefCount() == 0 || !characters || characters->empty() ||
        configuration_->getCommonHeight() == 0) {
        atlas->release();
        return nullptr;
    }
    atlas->setCommonLineHeight(static_cast<float>(configuration_->getCommonHeight()));

    const float scale = Director::getInstance()->getContentScaleFactor();
    for (const BMFontDef& def : configuration_->getFontDefs()) {
        FontLetterDefinition letter;
        letter.character = static_cast<char16_t>(def.charID);
        // Offsets and advance stay in pixels, while the cell is divided by the scale to get
        // points. At scale 2 with an image offset of 10 points, a rectangle at x 100 gives U = 100
        // / 2 + 10 = 60.
        letter.offsetX = def.xOffset;
        letter.offsetY = def.yOffset;
        letter.U = def.rect.origin.x / scale + imageOffset_.x;
        letter.V = def.rect.origin.y / scale + imageOffset_.y;
        letter.width = def.rect.size.width / scale;
        letter.height = def.rect.size.height / scale;
        letter.page = 0;
        letter.validDefinition = true;
        letter.xAdvance = def.xAdvance;
        atlas->addLetterDefinition(letter);
    }

    TextureCache* cache = Director::getInstance()->getTextureCache();
    // The image is fetched by name again, and the atlas then keeps its own reference to it. The
    // page number 0 has to match the one set in the letters above.
    Texture2D* texture = cache ? cache->addImage(configuration_->getAtlasName()) : nullptr;
    if (!texture) {
        atlas->release();
        return nullptr;
    }
    atlas->addTexture(texture, 0);
    return atlas;
}

}  // namespace engine

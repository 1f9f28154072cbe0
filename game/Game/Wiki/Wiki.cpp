/*
 * Turns bracketed markup into typed units and passes each one to a renderer. doString looks for a
 * '[' and calls doDict, which reads the tag word, the attribute groups and the content bounds into
 * a WikiDict. The first registry entry whose name starts with that word creates the unit; parse
 * copies what the unit keeps, then the entry's renderer runs at once. The position parse returns
 * tells doString where to continue. Renderers must be bound before parsing, since an unbound tag
 * does nothing.
 */
#include "game/Game/Wiki/Wiki.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Create.h"
#include "engine/renderer/Image.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/Wiki/StringHex.h"

namespace tw {

namespace {

constexpr char kTextTag[] = "text";

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isTagChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

const char* skipBlanks(const char* p, const char* end) {
    while (p < end && isBlank(*p)) ++p;
    return p;
}

const char* find(const char* p, const char* end, char c) {
    const void* at = p < end ? std::memchr(p, c, static_cast<size_t>(end - p)) : nullptr;
    return at ? static_cast<const char*>(at) : nullptr;
}

// Does `name` begin with the word [begin, end)?
bool nameBeginsWith(const char* name, const char* begin, const char* end) {
    // A word may be shorter than the name but not longer: "ani" matches "animationID", while
    // "texts" does not match "text". An empty word would match every name, so doDict rules it out
    // first.
    size_t n = static_cast<size_t>(end - begin);
    return std::strlen(name) >= n && std::memcmp(name, begin, n) == 0;
}

struct Prototype {
    const char* name;
    const std::type_info* type;
    std::shared_ptr<WikiUnitBase> (*creator)();
};

// Registry order decides which tag a prefix selects.
const Prototype kPrototypes[] = {
    {"text", &typeid(WikiText), &WikiText::create},
    {"image", &typeid(WikiPathImage), &WikiPathImage::create},
    {"imageData", &typeid(WikiDataImage), &WikiDataImage::create},
    {"animationID", &typeid(WikiAnimation), &WikiAnimation::create},
    {"absLF", &typeid(WikiabsLF), &WikiabsLF::create},
    {"rltLFO", &typeid(WikirltLFO), &WikirltLFO::create},
    {"rltLFE", &typeid(WikirltLFE), &WikirltLFE::create},
    {"rltLFn", &typeid(WikirltLFn), &WikirltLFn::create},
    {"scrollO", &typeid(WikiscrollO), &WikiscrollO::create},
    {"scrollE", &typeid(WikiscrollE), &WikiscrollE::create},
    {"indent", &typeid(Wikiindent), &Wikiindent::create},
    {"wikiitem", &typeid(Wikiitem), &Wikiitem::create},
    {"LF", &typeid(WikiLF), &WikiLF::create},
};

// Attributes and content of an item into a unit that keeps both.
template <typename U>
const char* takeAttributesAndContent(U& unit, WikiDict& dict) {
    unit.attributes_ = dict.attributes;
    unit.content_.assign(dict.contentBegin, dict.contentEnd);
    return dict.contentEnd;
}

template <typename U>
const char* takeAttributes(U& unit, WikiDict& dict) {
    unit.attributes_ = dict.attributes;
    return dict.contentEnd;
}

// A missing key and a value with no leading number both read as 0.
int attributeInt(const std::map<std::string, std::string>& attributes, const char* key) {
    auto it = attributes.find(key);
    return it == attributes.end() ? 0 : std::atoi(it->second.c_str());
}

}  // namespace

// ------------------------------------------------------------ context

void WikiContext::set(const std::string& key, std::shared_ptr<DataInGame> value) { values_[key] = std::move(value); }

const std::shared_ptr<WikiContext::DataInGame>& WikiContext::get(const std::string& key) const {
    static const std::shared_ptr<DataInGame> kNone;
    auto it = values_.find(key);
    return it == values_.end() ? kNone : it->second;
}

// ------------------------------------------------------------ units

void WikiUnitBase::action(std::shared_ptr<WikiUnitBase>&, WikiContext&, const char*, const char*, const char*) {}

const char* WikiText::parse(WikiDict& dict) { return takeAttributesAndContent(*this, dict); }
const char* WikiPathImage::parse(WikiDict& dict) { return takeAttributesAndContent(*this, dict); }
const char* Wikiitem::parse(WikiDict& dict) { return takeAttributesAndContent(*this, dict); }

WikiDataImage::WikiDataImage() : image_(engine::makeRef<engine::Image>([](engine::Image*) { return true; })) {}
WikiDataImage::~WikiDataImage() = default;

const char* WikiDataImage::parse(WikiDict& dict) {
    attributes_ = dict.attributes;
    size_t digits = static_cast<size_t>(dict.contentEnd - dict.contentBegin);
    std::vector<unsigned char> bytes(digits / 2);
    // Two digits make one byte, so the content "0A1B" needs a two-byte buffer. Empty content is
    // skipped, and a failed decode means initWithImageData is not called.
    if (image_ && digits > 0 && StringHex::decode(dict.contentBegin, dict.contentEnd, bytes.data()))
        image_->initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size()));
    return dict.contentEnd;
}

WikiAnimation::WikiAnimation() = default;
WikiAnimation::~WikiAnimation() = default;

const char* WikiAnimation::parse(WikiDict& dict) {
    attributes_ = dict.attributes;
    int action = attributeInt(attributes_, "actionID");
    // Any non-zero aniType becomes 1: "[animationID<actionID:3;aniType:2> 57]" gives source 1,
    // animation 57 and action 3.
    int source = attributeInt(attributes_, "aniType") == 0 ? 0 : 1;
    int animation = std::atoi(std::string(dict.contentBegin, dict.contentEnd).c_str());
    player_ = AniPlayer::create(CompactFrameID(source, animation, static_cast<unsigned int>(action)), engine::Vec2(0, 0));
    return dict.contentEnd;
}

// These markers keep neither attributes nor content, so a renderer learns only the unit's class
// and its position in the text.
const char* WikiabsLF::parse(WikiDict& dict) { return dict.contentEnd; }
const char* WikirltLFO::parse(WikiDict& dict) { return dict.contentEnd; }
const char* WikirltLFE::parse(WikiDict& dict) { return dict.contentEnd; }
const char* WikirltLFn::parse(WikiDict& dict) { return dict.contentEnd; }
const char* WikiscrollE::parse(WikiDict& dict) { return dict.contentEnd; }
const char* WikiscrollO::parse(WikiDict& dict) { return takeAttributes(*this, dict); }
const char* Wikiindent::parse(WikiDict& dict) { return takeAttributes(*this, dict); }
const char* WikiLF::parse(WikiDict& dict) { return takeAttributes(*this, dict); }

// ------------------------------------------------------------ registry

Wiki::Wiki() : units_(std::make_shared<std::vector<Unit>>()) {
    units_->reserve(std::size(kPrototypes));
    for (const Prototype& p : kPrototypes) units_->push_back(Unit{p.name, p.type, p.creator, &WikiUnitBase::action});
}

void Wiki::bind(const std::type_info& type, WikiRenderer renderer) {
    for (Unit& unit : *units_) {
        if (*unit.type == type) {
            unit.renderer = std::move(renderer);
            return;
        }
    }
}

bool wikiFindTag(const Wiki& wiki, const char* begin, const char* end) {
    for (const Wiki::Unit& unit : wiki.units())
        if (nameBeginsWith(unit.name, begin, end)) return true;
    return false;
}

// ------------------------------------------------------------ parser

void wikiParseAttributes(std::map<std::string, std::string>& attributes, const char* begin, const char* end) {
    // The group runs from its '<' to its '>' (end - 1); ';' and '>' end segments.
    const char* segment = begin + 1;
    const char* close = end - 1;
    while (segment <= close) {
        const char* stop = segment;
        while (stop < close && *stop != ';') ++stop;
        // For "<a:1;b:x:y;c>" this stores a as "1" and b as "x:y", since only the first colon
        // splits; c has no colon and is skipped. Blanks are not trimmed and become part of the key
        // or value.
        const char* colon = find(segment, stop, ':');
        if (colon) attributes.emplace(std::string(segment, colon), std::string(colon + 1, stop));
        segment = stop + 1;
    }
}

const char* doDict(Wiki& wiki, WikiContext& context, const char* text, const char* itemStart, const char* end) {
    WikiDict dict;
    const char* p = skipBlanks(itemStart, end);
    const char* wordBegin = p;
    while (p < end && isTagChar(*p)) ++p;
    const char* wordEnd = p;

    // Prefixes count as tags: "[in x]" selects indent, while "[red fox]" matches no name and
    // becomes the text "red fox".
    if (wordBegin == wordEnd || !wikiFindTag(wiki, wordBegin, wordEnd)) {
        // Not a tag: a text item whose content starts with the word.
        dict.tagBegin = kTextTag;
        // 4 is the length of "text" without its terminating zero. Attribute groups are not read on
        // this path, so "[<a:1> hi]" has the content "<a:1> hi".
        dict.tagEnd = kTextTag + 4;
        const char* close = find(wordBegin, end, ']');
        dict.contentBegin = wordBegin;
        dict.contentEnd = close ? close : end;
    } else {
        dict.tagBegin = wordBegin;
        dict.tagEnd = wordEnd;
        // Each pass takes one attribute group, and several groups add to the same map. The first
        // other byte starts the content, after which a '<' is plain content.
        for (;;) {
            p = skipBlanks(p, end);
            if (p == end || *p == ']') {
                // An item cut off by the end of the text has empty content.
                dict.contentBegin = dict.contentEnd = p;
                break;
            }
            if (*p == '<') {
                // The search runs to the end of the text, so a ']' inside a group does not close
                // the item.
                const char* close = find(p + 1, end, '>');
                if (!close) {
                    std::fputs("wiki::parse::error\n", stderr);
                    std::fflush(stderr);
                    // No unit is made and no renderer runs for this item. doString goes on one
                    // byte after this '<', so in "[text<a:1 [LF]" the LF item is still parsed.
                    return p;
                }
                wikiParseAttributes(dict.attributes, p, close + 1);
                p = close + 1;
                continue;
            }
            const char* close = find(p, end, ']');
            dict.contentBegin = p;
            dict.contentEnd = close ? close : end;
            break;
        }
    }

    for (Wiki::Unit& entry : wiki.units()) {
        if (!nameBeginsWith(entry.name, dict.tagBegin, dict.tagEnd)) continue;
        std::shared_ptr<WikiUnitBase> u = entry.creator();
        TW_CHECK(u != nullptr);
        const char* resume = u->parse(dict);
        // contentEnd is the end of the text when the item has no ']', so a renderer must not
        // assume it points at a bracket. The unit is dropped after this call unless the renderer
        // keeps a copy of u.
        entry.renderer(u, context, text, dict.contentEnd, resume);
        return resume;
    }
    return dict.contentEnd;  // not reached: a text fallback always finds "text"
}

void doString(Wiki& wiki, WikiContext& context, const char* text, size_t length) {
    const char* end = text + length;
    const char* p = text;
    while (p < end) {
        const char* open = find(p, end, '[');
        if (!open) return;
        const char* resume = doDict(wiki, context, text, skipBlanks(open + 1, end), end);
        // resume is the closing ']', or end for a cut-off item. Stopping at the last byte or
        // beyond keeps resume + 1 from passing end.
        if (resume >= end - 1) return;
        p = resume + 1;
    }
}

}  // namespace tw

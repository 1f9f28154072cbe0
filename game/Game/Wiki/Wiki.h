#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {
class Image;
}

namespace tw {

class AniPlayer;

// The rich-text markup: items "[tag <key:value;...> content]" in a byte
// string, anything between items ignored. The parser walks a markup string
// once, makes a unit per item and hands it to the renderer its caller bound
// to the item's tag; it draws nothing itself.

// One parsed item. Pointers are into the parsed text.
struct WikiDict {
    const char* tagBegin = nullptr;    // tag word, or the literal "text" for a text fallback
    const char* tagEnd = nullptr;
    const char* contentBegin = nullptr;
    const char* contentEnd = nullptr;  // the closing ']', or the end of the text
    std::map<std::string, std::string> attributes;
};

// Values the renderers share while one panel parses ("pw", "ph").
class WikiContext {
public:
    struct DataInGame {
        int32_t value = 0;
    };

    void set(const std::string& key, std::shared_ptr<DataInGame> value);
    // The stored value, or an empty pointer when the key was never set.
    const std::shared_ptr<DataInGame>& get(const std::string& key) const;

private:
    std::map<std::string, std::shared_ptr<DataInGame>> values_;
};

// Units are made and dropped through std::make_shared, so the base needs no
// virtual destructor; it is protected so that nothing deletes through it,
// and every unit is final so that nothing deletes through a unit either.
class WikiUnitBase {
public:
    // Takes what the item says; returns where the parser resumes.
    virtual const char* parse(WikiDict& dict) = 0;

    // The renderer of a tag nobody bound: does nothing.
    static void action(std::shared_ptr<WikiUnitBase>& unit, WikiContext& context, const char* text,
                       const char* closeBracket, const char* resume);

protected:
    WikiUnitBase() = default;
    ~WikiUnitBase() = default;
};

template <typename X>
class WikiUnitBaseT : public WikiUnitBase {
public:
    static std::shared_ptr<WikiUnitBase> create() { return std::make_shared<X>(); }

    std::map<std::string, std::string> attributes_;
};

// Attributes and content text.
class WikiText final : public WikiUnitBaseT<WikiText> {
public:
    const char* parse(WikiDict& dict) override;
    std::string content_;
};

// Attributes and an image file path.
class WikiPathImage final : public WikiUnitBaseT<WikiPathImage> {
public:
    const char* parse(WikiDict& dict) override;
    std::string content_;
};

// Attributes and an image decoded from hexadecimal content; the image stays
// empty when the content is not whole hexadecimal bytes or not an image.
class WikiDataImage final : public WikiUnitBaseT<WikiDataImage> {
public:
    WikiDataImage();
    ~WikiDataImage();
    const char* parse(WikiDict& dict) override;
    engine::RefPtr<engine::Image> image_;
};

// Attributes and a player of animation "content", action "actionID", from
// the UI animations when "aniType" is non-zero, else the level's.
class WikiAnimation final : public WikiUnitBaseT<WikiAnimation> {
public:
    WikiAnimation();
    ~WikiAnimation();
    const char* parse(WikiDict& dict) override;
    engine::RefPtr<AniPlayer> player_;
};

class WikiabsLF final : public WikiUnitBaseT<WikiabsLF> {
public:
    const char* parse(WikiDict& dict) override;
};
class WikirltLFO final : public WikiUnitBaseT<WikirltLFO> {
public:
    const char* parse(WikiDict& dict) override;
};
class WikirltLFE final : public WikiUnitBaseT<WikirltLFE> {
public:
    const char* parse(WikiDict& dict) override;
};
class WikirltLFn final : public WikiUnitBaseT<WikirltLFn> {
public:
    const char* parse(WikiDict& dict) override;
};
class WikiscrollO final : public WikiUnitBaseT<WikiscrollO> {
public:
    const char* parse(WikiDict& dict) override;
};
class WikiscrollE final : public WikiUnitBaseT<WikiscrollE> {
public:
    const char* parse(WikiDict& dict) override;
};
class Wikiindent final : public WikiUnitBaseT<Wikiindent> {
public:
    const char* parse(WikiDict& dict) override;
};
class Wikiitem final : public WikiUnitBaseT<Wikiitem> {
public:
    const char* parse(WikiDict& dict) override;
    std::string content_;
};
class WikiLF final : public WikiUnitBaseT<WikiLF> {
public:
    const char* parse(WikiDict& dict) override;
};

using WikiRenderer = std::function<void(std::shared_ptr<WikiUnitBase>& unit, WikiContext& context,
                                        const char* text, const char* closeBracket, const char* resume)>;

// A renderer for the unit class X.
template <typename X>
struct WikiOf {
    explicit WikiOf(WikiRenderer r) : renderer(std::move(r)) {}
    const std::type_info& type = typeid(X);
    WikiRenderer renderer;
};

// The tag registry: the thirteen tags in their fixed order, each with its
// unit class and a renderer. Every registry starts from its own copy of the
// prototype table, with renderers that do nothing.
class Wiki {
public:
    struct Unit {
        const char* name;
        const std::type_info* type;
        std::shared_ptr<WikiUnitBase> (*creator)();
        WikiRenderer renderer;
    };

    Wiki();

    // Each argument binds its renderer to the first entry of its class; an
    // argument whose class has no entry changes nothing.
    template <typename... X>
    void initImpl(WikiOf<X>&&... of) {
        (bind(of.type, std::move(of.renderer)), ...);
    }

    const std::vector<Unit>& units() const { return *units_; }
    std::vector<Unit>& units() { return *units_; }

private:
    void bind(const std::type_info& type, WikiRenderer renderer);

    std::shared_ptr<std::vector<Unit>> units_;
};

// Parses a whole markup string of `length` bytes, calling the renderers in
// text order. Reads nothing outside the text and never stops the program
// on malformed markup.
void doString(Wiki& wiki, WikiContext& context, const char* text, size_t length);
inline void doString(Wiki& wiki, WikiContext& context, const std::string& text) {
    doString(wiki, context, text.data(), text.size());
}

// One item from its first non-blank byte after '['; returns where the
// string parse resumes.
const char* doDict(Wiki& wiki, WikiContext& context, const char* text, const char* itemStart, const char* end);

// Adds the key:value pairs of one group, from its '<' to one past its '>'.
// The first value of a key wins.
void wikiParseAttributes(std::map<std::string, std::string>& attributes, const char* begin, const char* end);

// True when some tag name begins with the word.
bool wikiFindTag(const Wiki& wiki, const char* begin, const char* end);

}  // namespace tw

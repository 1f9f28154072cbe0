// Rich-text markup through the parser, every tag bound to a renderer that
// reads what its unit kept. The input is copied into a buffer of exactly its
// size, so a read past the end shows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/Image.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/Wiki/Wiki.h"

namespace {

// Bounds of the current input's buffer, and a sum that gives the renderers' reads a use. The entry
// point sets both bounds before parsing, and the callbacks made by reader() check the pointers
// they receive against them.
const char* g_begin;
const char* g_end;
size_t g_sink;

void inText(const char* p) {
    // g_end itself is allowed: a tag that closes at the end of the input may point one past the
    // last byte.
    if (p < g_begin || p > g_end) __builtin_trap();
}

template <typename U>
tw::WikiOf<U> reader() {
    return tw::WikiOf<U>([](std::shared_ptr<tw::WikiUnitBase>& unit, tw::WikiContext&, const char* text,
                            const char* close, const char* resume) {
        // The first pointer must be the start of the whole text, not of the tag; close and resume
        // may lie anywhere within it.
        if (text != g_begin) __builtin_trap();
        inText(close);
        inText(resume);
        U& u = static_cast<U&>(*unit);
        for (const auto& [key, value] : u.attributes_) g_sink += key.size() + value.size();
        // Each read is compiled in only for unit types that have the member, so one template
        // serves all the tags.
        if constexpr (requires { u.content_; }) g_sink += u.content_.size();
        if constexpr (requires { u.image_; }) g_sink += static_cast<size_t>(u.image_->getDataLen());
        if constexpr (requires { u.player_; }) g_sink += static_cast<size_t>(u.player_->getCurFrame().animationId);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto text = std::make_unique<char[]>(size ? size : 1);
    // An empty input still gets a one-byte buffer, but nothing is copied and g_end equals g_begin.
    if (size) std::memcpy(text.get(), data, size);
    g_begin = text.get();
    g_end = g_begin + size;
    tw::Wiki wiki;
    wiki.initImpl(reader<tw::WikiText>(), reader<tw::WikiPathImage>(), reader<tw::WikiDataImage>(),
                  reader<tw::WikiAnimation>(), reader<tw::WikiabsLF>(), reader<tw::WikirltLFO>(),
                  reader<tw::WikirltLFE>(), reader<tw::WikirltLFn>(), reader<tw::WikiscrollO>(),
                  reader<tw::WikiscrollE>(), reader<tw::Wikiindent>(), reader<tw::Wikiitem>(),
                  reader<tw::WikiLF>());
    tw::WikiContext context;
    tw::doString(wiki, context, g_begin, size);
    // Releases what this input left in the autorelease pool, so it does not pile up over the runs.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

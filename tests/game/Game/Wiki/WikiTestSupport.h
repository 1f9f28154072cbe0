/*
 * Turns parsed wiki units into short strings, so that tests can compare whole parses as lists.
 * RecordingWiki binds a renderer for each unit type to its own registry; parse runs the markup
 * through doString, and the renderers append describeUnit's line for each unit in the order they
 * are called.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/Wiki/Wiki.h"

namespace tw::test {

// What a unit keeps, in one line: tag{key=value,...}|content|. Animation
// units show their player's source:animation:action, data images their
// size.
template <typename U>
std::string describeUnit(const char* tag, U& unit) {
    std::ostringstream out;
    out << tag;
    if (!unit.attributes_.empty()) {
        out << "{";
        const char* comma = "";
        for (const auto& [key, value] : unit.attributes_) {
            out << comma << key << "=" << value;
            comma = ",";
        }
        out << "}";
    }
    // The branch is discarded at compile time for other types, so they need no content_ member.
    if constexpr (std::is_same_v<U, WikiText> || std::is_same_v<U, WikiPathImage> || std::is_same_v<U, Wikiitem>)
        out << "|" << unit.content_ << "|";
    if constexpr (std::is_same_v<U, WikiAnimation>)
        out << "#" << unit.player_->getSource() << ":" << unit.player_->getCurFrame().animationId << ":"
            << unit.player_->curAction();
    if constexpr (std::is_same_v<U, WikiDataImage>)
        out << "#" << unit.image_->getWidth() << "x" << unit.image_->getHeight();
    return out.str();
}

// A registry whose thirteen renderers describe every unit into `items`.
class RecordingWiki {
public:
    // The renderers capture this object's address, so a copy of the recorder would still write
    // into the original's items.
    RecordingWiki() {
        wiki.initImpl(of<WikiText>("text"), of<WikiPathImage>("image"), of<WikiDataImage>("imageData"),
                      of<WikiAnimation>("animationID"), of<WikiabsLF>("absLF"), of<WikirltLFO>("rltLFO"),
                      of<WikirltLFE>("rltLFE"), of<WikirltLFn>("rltLFn"), of<WikiscrollO>("scrollO"),
                      of<WikiscrollE>("scrollE"), of<Wikiindent>("indent"), of<Wikiitem>("wikiitem"),
                      of<WikiLF>("LF"));
    }

    // Starts from an empty list and a new context, so no state carries over from an earlier parse.
    std::vector<std::string> parse(const std::string& markup) {
        items.clear();
        WikiContext context;
        doString(wiki, context, markup);
        return items;
    }

    Wiki wiki;
    std::vector<std::string> items;

private:
    template <typename U>
    WikiOf<U> of(const char* tag) {
        // The cast is unchecked: it relies on the registry calling this renderer with a unit of
        // type U.
        return WikiOf<U>([this, tag](std::shared_ptr<WikiUnitBase>& unit, WikiContext&, const char*, const char*,
                                     const char*) { items.push_back(describeUnit(tag, static_cast<U&>(*unit))); });
    }
};

}  // namespace tw::test

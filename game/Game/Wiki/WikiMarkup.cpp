/*
 * Builds markup strings for the parser behind doString and reduces such strings back to plain
 * text. The make functions write one item each, some with an optional line-break item after it,
 * and their results can be joined into one string. wikiPlainText runs the parser with a renderer
 * bound for text units alone and gathers their content.
 */
#include "game/Game/Wiki/WikiMarkup.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "game/Base/tools/Tools.h"
#include "game/Game/Wiki/Wiki.h"

namespace tw {

namespace {

const char* flag(bool on) { return on ? "T" : "F"; }

const char* anchorLetter(int anchor) { return anchor == 2 ? "M" : anchor == 1 ? "R" : "L"; }

std::string withoutBrackets(std::string text) {
    // A ']' in the content would end the item early, so both brackets are removed: "a[1]" becomes
    // "a1".
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '[' || c == ']'; }), text.end());
    return text;
}

// Numbers in the classic form whatever the global locale says.
std::ostringstream stream() {
    std::ostringstream out;
    // Under a global locale that groups digits, 12000 could come out as "12,000", which atoi reads
    // as 12.
    out.imbue(std::locale::classic());
    return out;
}

std::string finish(std::ostringstream& out, bool lineBreak) {
    if (lineBreak) out << wikiAbsLF();
    return out.str();
}

}  // namespace

std::string makeWikiText(const std::string& text, int fontSize, int colour, bool lineBreak, int anchor,
                         bool sideColumn) {
    std::ostringstream out = stream();
    // The text "a[1]" with size 20, colour 255, anchor 2 and sideColumn false gives
    // "[text<font-size:20;font-color:255;anchor:M;isrltLF:F> a1]". The parser skips the blank
    // after '>'.
    out << "[text<font-size:" << fontSize << ";font-color:" << colour << ";anchor:" << anchorLetter(anchor)
        << ";isrltLF:" << flag(sideColumn) << "> " << withoutBrackets(text) << "]";
    return finish(out, lineBreak);
}

std::string makeWikiImage(const std::string& path, bool isFill, bool lineBreak, int anchor, bool sideElement,
                          bool background, bool backgroundBehind, float scale) {
    std::ostringstream out = stream();
    out << "[image<anchor:" << anchorLetter(anchor) << ";BgDown:" << flag(backgroundBehind)
        << ";isBg:" << flag(background) << ";isrltLF:" << flag(sideElement) << ";isFill:" << flag(isFill)
        << ";scale:" << scale << "> " << withoutBrackets(path) << "]";
    return finish(out, lineBreak);
}

// Only actionID, aniType and the content choose the player in WikiAnimation::parse; the other keys
// stay in the unit's attributes for the renderer.
std::string makeWikiAnimation(int animationId, int actionId, bool lineBreak, int anchor, bool sideElement,
                              bool background, int animationSource, bool backgroundBehind, float scale,
                              int frameIndex, int hold) {
    std::ostringstream out = stream();
    out << "[animationID<actionID:" << actionId << ";anchor:" << anchorLetter(anchor)
        << ";isrltLF:" << flag(sideElement) << ";isBg:" << flag(background)
        << ";aniType:" << Tools::toString<int>(animationSource) << ";BgDown:" << flag(backgroundBehind)
        << ";scale:" << scale << ";sqId:" << Tools::toString<int>(frameIndex)
        << ";isHold:" << Tools::toString<int>(hold) << "> " << animationId << "]";
    return finish(out, lineBreak);
}

std::string makeWikiIndent(int width) {
    std::ostringstream out = stream();
    out << "[indent<width:" << width << "> ]";
    return out.str();
}

std::string makeWikiLF(int height) {
    std::ostringstream out = stream();
    out << "[LF<height:" << height << "> ]";
    return out.str();
}

const char* wikiAbsLF() { return "[absLF ]"; }
const char* wikiRltLFO() { return "[rltLFO ]"; }
const char* wikiRltLFn() { return "[rltLFn ]"; }
const char* wikiRltLFE() { return "[rltLFE ]"; }
const char* wikiScrollO() { return "[scrollO ]"; }
const char* wikiScrollE() { return "[scrollE ]"; }

std::string wikiPlainText(const std::string& text) {
    // Text with no '[' comes back whole, whereas doString ignores bytes outside items: "a" stays
    // "a", but "a [text b] c" gives "b".
    if (text.find('[') == std::string::npos) return text;
    std::string plain;
    Wiki wiki;
    wiki.initImpl(WikiOf<WikiText>([&plain](std::shared_ptr<WikiUnitBase>& unit, WikiContext&, const char*,
                                            const char*, const char*) {
        // The entry bound here creates WikiText units, so the cast is valid. Items that fall back
        // to text are gathered too, while other tags add nothing.
        plain += static_cast<WikiText&>(*unit).content_;
    }));
    WikiContext context;
    doString(wiki, context, text);
    return plain;
}

}  // namespace tw

/*
 * Formats goods texts as bracketed markup units: a builder streams its settings in a fixed order,
 * then a space and the content, then the closing bracket. Builders with a line-end flag pass their
 * stream to finish, which may append the line-feed unit before the string is taken. No state is
 * kept between calls, so the caller joins the returned pieces in the order it wants.
 */
#include "game/Game/Goods/GoodsWikiUnits.h"

#include <sstream>

namespace tw::goodswiki {

namespace {

// Values other than 1 and 2, negative ones included, give L, so the setting is never left empty.
const char* anchorText(int anchor) { return anchor == 2 ? "M" : anchor == 1 ? "R" : "L"; }
const char* flag(bool on) { return on ? "T" : "F"; }

// The line feed follows the closing bracket, as a unit of its own beside the content.
std::string finish(std::ostringstream& out, bool lineEnd) {
    if (lineEnd) out << wikiAbsLF();
    return out.str();
}

}  // namespace

std::string makeWikiText(const std::string& text, int fontSize, int colour, bool lineEnd, int anchor,
                         bool isrltLF) {
    std::ostringstream out;
    out << "[text<font-size:" << fontSize << ";font-color:" << colour << ";anchor:" << anchorText(anchor)
        << ";isrltLF:" << flag(isrltLF) << "> " << text << "]";
    return finish(out, lineEnd);
}

std::string makeWikiImage(const std::string& path, bool isFill, bool lineEnd, int anchor, bool isrltLF, bool isBg,
                          bool bgDown, float scale) {
    std::ostringstream out;
    // The scale uses default stream formatting: 1.0f is written as 1, 0.5f as 0.5.
    out << "[image<anchor:" << anchorText(anchor) << ";BgDown:" << flag(bgDown) << ";isBg:" << flag(isBg)
        << ";isrltLF:" << flag(isrltLF) << ";isFill:" << flag(isFill) << ";scale:" << scale << "> " << path << "]";
    return finish(out, lineEnd);
}

std::string makeWikiAnimation(int animationID, int actionID, bool lineEnd, int anchor, bool isrltLF, bool isBg,
                              int aniType, bool bgDown, float scale, int sqId, int isHold) {
    std::ostringstream out;
    // isHold is an int and is written as a number, unlike the T or F flags.
    out << "[animationID<actionID:" << actionID << ";anchor:" << anchorText(anchor) << ";isrltLF:" << flag(isrltLF)
        << ";isBg:" << flag(isBg) << ";aniType:" << aniType << ";BgDown:" << flag(bgDown) << ";scale:" << scale
        << ";sqId:" << sqId << ";isHold:" << isHold << "> " << animationID << "]";
    return finish(out, lineEnd);
}

std::string makeWikiIndent(int width) { return "[indent<width:" + std::to_string(width) + "> ]"; }
std::string makeWikiLF(int height) { return "[LF<height:" + std::to_string(height) + "> ]"; }

// These return string literals, which live as long as the program, so the pointers may be kept.
const char* wikiAbsLF() { return "[absLF ]"; }
const char* wikiRltLFO() { return "[rltLFO ]"; }
const char* wikiRltLFn() { return "[rltLFn ]"; }
const char* wikiRltLFE() { return "[rltLFE ]"; }
const char* wikiScrollO() { return "[scrollO ]"; }
const char* wikiScrollE() { return "[scrollE ]"; }

}  // namespace tw::goodswiki

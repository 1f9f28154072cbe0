#pragma once

#include <string>

namespace tw {

// Builders of the rich-text markup, one item each with every attribute
// written out; callers join them into one panel text. Numbers are written
// as an output stream writes them, flags as T or F, the anchor 2 as M, 1 as
// R and anything else as L. Brackets are taken out of the texts and paths
// callers pass in, since a ']' would end the item early.

// The colours and the centred anchor the game's own texts use.
constexpr int kWikiWhite = 0xFFFFFF;
constexpr int kWikiYellow = 0xFCFF00;
constexpr int kWikiGreen = 0x0ED600;
constexpr int kWikiCentred = 2;

// "[text<font-size:S;font-color:C;anchor:A;isrltLF:F> text]" (C in decimal),
// then "[absLF ]" when a line break is asked for.
std::string makeWikiText(const std::string& text, int fontSize, int colour, bool lineBreak, int anchor,
                         bool sideColumn);
// "[image<anchor:A;BgDown:F;isBg:F;isrltLF:F;isFill:F;scale:S> path]"(+"[absLF ]").
std::string makeWikiImage(const std::string& path, bool isFill, bool lineBreak, int anchor, bool sideElement,
                          bool background, bool backgroundBehind, float scale);
// "[animationID<actionID:A;anchor:A;isrltLF:F;isBg:F;aniType:T;BgDown:F;scale:S;sqId:N;isHold:H> id]"
// (+"[absLF ]").
std::string makeWikiAnimation(int animationId, int actionId, bool lineBreak, int anchor, bool sideElement,
                              bool background, int animationSource, bool backgroundBehind, float scale,
                              int frameIndex, int hold);
// "[indent<width:W> ]".
std::string makeWikiIndent(int width);
// "[LF<height:H> ]".
std::string makeWikiLF(int height);

const char* wikiAbsLF();    // "[absLF ]"
const char* wikiRltLFO();   // "[rltLFO ]"
const char* wikiRltLFn();   // "[rltLFn ]"
const char* wikiRltLFE();   // "[rltLFE ]"
const char* wikiScrollO();  // "[scrollO ]"
const char* wikiScrollE();  // "[scrollE ]"

// What the text items of a markup string say, joined; a string without
// items is its own text. Data cells that hold a ready item give a plain
// text to set in the caller's own size and colour.
std::string wikiPlainText(const std::string& text);

}  // namespace tw

#pragma once

#include <string>

namespace tw::goodswiki {

// The rich-text markup units the goods' information texts are made of, one
// builder per unit, each writing every setting. Numbers as an output stream
// writes them; flags T or F; anchor 2 is M, 1 is R, anything else L. A line
// end appends "[absLF ]".

std::string makeWikiText(const std::string& text, int fontSize, int colour, bool lineEnd, int anchor,
                         bool isrltLF);
std::string makeWikiImage(const std::string& path, bool isFill, bool lineEnd, int anchor, bool isrltLF, bool isBg,
                          bool bgDown, float scale);
std::string makeWikiAnimation(int animationID, int actionID, bool lineEnd, int anchor, bool isrltLF, bool isBg,
                              int aniType, bool bgDown, float scale, int sqId, int isHold);
std::string makeWikiIndent(int width);
std::string makeWikiLF(int height);

const char* wikiAbsLF();
const char* wikiRltLFO();
const char* wikiRltLFn();
const char* wikiRltLFE();
const char* wikiScrollO();
const char* wikiScrollE();

}  // namespace tw::goodswiki

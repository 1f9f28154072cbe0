#pragma once

#include <string>

namespace tw {

// Rich-text markup builders. Built with the rich-text panels; this header
// declares what the game manager calls and grows with that issue.

// "[text<font-size:..;font-color:..;anchor:..;isrltLF:..> text]", then
// "[absLF ]" when a line break is asked for.
std::string makeWikiText(const std::string& text, int fontSize, int colour, bool lineBreak, int anchor,
                         bool sideColumn);
// "[LF<height:..> ]".
std::string makeWikiLF(int height);

}  // namespace tw

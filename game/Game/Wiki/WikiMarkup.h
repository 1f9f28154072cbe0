#pragma once

#include <string>

#include "game/Base/tools/Tools.h"

namespace tw {

// Rich-text markup builders and the message texts of the game-info codes.
// Built with the rich-text panels; this header declares what the game
// manager and the exit box call and grows with that issue.

// "[text<font-size:..;font-color:..;anchor:..;isrltLF:..> text]", then
// "[absLF ]" when a line break is asked for.
std::string makeWikiText(const std::string& text, int fontSize, int colour, bool lineBreak, int anchor,
                         bool sideColumn);
// "[LF<height:..> ]".
std::string makeWikiLF(int height);

class GameInfoManager : public Singleton<GameInfoManager> {
public:
    // The markup of a message code's sentence; empty for a code without one.
    std::string makePropertyKindText(int code);
};

}  // namespace tw

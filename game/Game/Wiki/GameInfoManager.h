#pragma once

#include <string>

#include "game/Base/tools/Tools.h"

namespace tw {

// The sentences of the game-info message codes. Built with the rich text;
// this header declares what the game manager and the exit box call.
class GameInfoManager : public Singleton<GameInfoManager> {
public:
    // The markup of a message code's sentence; empty for a code without one.
    std::string makePropertyKindText(int code);
};

}  // namespace tw

#pragma once

#include <string>

#include "game/Base/tools/Tools.h"

namespace tw {

// The sentences of the game-info message codes, which live in the
// configuration strings so that they change with the data.
class GameInfoManager : public Singleton<GameInfoManager> {
public:
    // The code's sentence as one centred line of markup (size 25, yellow or
    // white); empty for a code without a sentence.
    std::string makePropertyKindText(int code);
};

}  // namespace tw

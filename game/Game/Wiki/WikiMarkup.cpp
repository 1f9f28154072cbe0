// Declared operations of the rich text; each stops the program naming
// itself until the rich-text panels are built.

#include "game/Game/Wiki/WikiMarkup.h"

#include "game/Base/exit/Missing.h"
#include "game/Game/Wiki/GameInfoManager.h"

namespace tw {

std::string makeWikiText(const std::string&, int, int, bool, int, bool) { TW_MISSING("tw::makeWikiText"); }
std::string makeWikiLF(int) { TW_MISSING("tw::makeWikiLF"); }
std::string GameInfoManager::makePropertyKindText(int) { TW_MISSING("tw::GameInfoManager::makePropertyKindText"); }

}  // namespace tw

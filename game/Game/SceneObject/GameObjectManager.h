#pragma once

#include "game/Base/tools/Tools.h"

namespace tw {

// The object layer of a level and its lists of objects. Built with the
// scene objects; this header declares what the game manager calls and grows
// with that issue.
class GameObjectManager : public Singleton<GameObjectManager> {
public:
    // Empties the lists of level objects, active objects and dropped goods.
    void removeAllObjects();
};

}  // namespace tw

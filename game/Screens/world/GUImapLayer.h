#pragma once

#include "game/Component/UI/TWUILayer.h"

namespace engine {
struct Creator;
}

namespace tw {

// The world map (tag 7): the map's scroll, its buttons and the gates' dungeon lists.
class GUImapLayer : public TWUILayer {
public:
    static GUImapLayer* create(engine::Touch::DispatchMode mode);

protected:
    friend struct engine::Creator;
    explicit GUImapLayer(engine::Touch::DispatchMode mode);
};

}  // namespace tw

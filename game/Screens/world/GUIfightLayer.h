#pragma once

#include "game/Component/UI/TWUILayer.h"

namespace engine {
struct Creator;
}

namespace tw {

// The fight HUD (tag 1): a level's joystick, skill keys, hero panel, combo, timer and boss bar.
class GUIfightLayer : public TWUILayer {
public:
    static GUIfightLayer* create(engine::Touch::DispatchMode mode);

protected:
    friend struct engine::Creator;
    explicit GUIfightLayer(engine::Touch::DispatchMode mode);
};

}  // namespace tw

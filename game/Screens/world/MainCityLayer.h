#pragma once

#include "game/Component/UI/TWUILayer.h"

namespace engine {
struct Creator;
}

namespace tw {

// The hub (tag 6): the town's joystick, hero panel and the buttons that open the hub's screens.
class MainCityLayer : public TWUILayer {
public:
    static MainCityLayer* create(engine::Touch::DispatchMode mode);

protected:
    friend struct engine::Creator;
    explicit MainCityLayer(engine::Touch::DispatchMode mode);
};

}  // namespace tw

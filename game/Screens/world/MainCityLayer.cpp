#include "game/Screens/world/MainCityLayer.h"

namespace tw {

MainCityLayer::MainCityLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {}

MainCityLayer* MainCityLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<MainCityLayer>([](MainCityLayer* layer) { return layer->init(); }, mode);
}

}  // namespace tw

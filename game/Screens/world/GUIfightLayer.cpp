#include "game/Screens/world/GUIfightLayer.h"

namespace tw {

GUIfightLayer::GUIfightLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {}

GUIfightLayer* GUIfightLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIfightLayer>([](GUIfightLayer* layer) { return layer->init(); }, mode);
}

}  // namespace tw

#include "game/Screens/world/GUImapLayer.h"

namespace tw {

GUImapLayer::GUImapLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {}

GUImapLayer* GUImapLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUImapLayer>([](GUImapLayer* layer) { return layer->init(); }, mode);
}

}  // namespace tw

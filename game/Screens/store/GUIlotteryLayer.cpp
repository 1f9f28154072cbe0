/*
 * Puts up an empty screen whose code adds no children: each enter switches on the back key and
 * sets the tag kTagLottery.
 */
#include "game/Screens/store/GUIlotteryLayer.h"

#include "game/Component/UI/UIConstants.h"

namespace tw {

GUIlotteryLayer::GUIlotteryLayer() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}

GUIlotteryLayer::~GUIlotteryLayer() = default;

GUIlotteryLayer* GUIlotteryLayer::create() {
    return engine::createWith<GUIlotteryLayer>([](GUIlotteryLayer* s) { return s->init(); });
}

void GUIlotteryLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    setTag(kTagLottery);
}

}  // namespace tw

/*
 * Puts up the login scene: entering the scene creates a touch layer that takes touches one by one
 * and adds it as a child, so nothing else is loaded or shown here.
 */
#include "game/Screens/frontend/GameLogin.h"

#include "engine/base/Create.h"

namespace tw {

GameLoginSceneLayer* GameLoginSceneLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GameLoginSceneLayer>([](GameLoginSceneLayer* layer) {
        layer->TWUILayer::init();
        return true;
    }, mode);
}

GameLogin* GameLogin::create() { return engine::createWith<GameLogin>([](GameLogin* s) { return s->init(); }); }

void GameLogin::onEnter() {
    engine::Scene::onEnter();
    loginLayer_ = GameLoginSceneLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (loginLayer_) addChild(loginLayer_, 0);
}

}  // namespace tw

#pragma once

#include "engine/2d/Scene.h"
#include "game/Component/UI/TWUILayer.h"

namespace tw {

// The login scene (game state 8): a bare frame that shows nothing, loads
// nothing and switches nowhere. Nothing in the game switches to it.
class GameLoginSceneLayer : public TWUILayer {
public:
    static GameLoginSceneLayer* create(engine::Touch::DispatchMode mode);

protected:
    friend struct engine::Creator;
    using TWUILayer::TWUILayer;
};

class GameLogin : public engine::Scene {
public:
    static GameLogin* create();
    void onEnter() override;
    GameLoginSceneLayer* getLoginLayer() const { return loginLayer_; }

protected:
    friend struct engine::Creator;
    GameLogin() = default;

private:
    GameLoginSceneLayer* loginLayer_ = nullptr;  // a child
};

}  // namespace tw

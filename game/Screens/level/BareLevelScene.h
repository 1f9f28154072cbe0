#pragma once

#include <cstdint>
#include <string>

#include "engine/2d/Scene.h"
#include "engine/base/RefPtr.h"
#include "game/Game/Fight/FightKeyboard.h"

namespace engine {
class LayerColor;
class Node;
}  // namespace engine

namespace tw {

class TWUIManageLayer;

// A level on its own: the map, the camera on the hero, the fighters, the
// frame logic and a screen stack (the dialogue box and the skip button go
// on it), with the fight keyboard; no HUD and no loading screen. The
// program's --level option runs one.
class BareLevelScene : public engine::Scene {
public:
    // Loads the scene's record, animations, map and objects for the game
    // already started (hero values set). Null, with a message, for a scene
    // id the data lacks.
    static BareLevelScene* create(int32_t sceneId, std::string& error);

    // The game's frame logic, once per scheduler step.
    void update(float delta) override;

    engine::Node* gameRoot() const { return gameRoot_.get(); }
    TWUIManageLayer* screenStack() const { return stack_.get(); }

private:
    bool load(int32_t sceneId, std::string& error);

    engine::RefPtr<engine::Node> gameRoot_;
    engine::RefPtr<engine::Node> actors_;
    engine::RefPtr<engine::LayerColor> cover_;
    engine::RefPtr<TWUIManageLayer> stack_;
    engine::RefPtr<engine::Node> boxLayer_;
    FightKeyboard keyboard_;
    bool tilesDrawn_ = false;
};

}  // namespace tw

#pragma once

#include <functional>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/base/Create.h"
#include "game/Base/tools/Tools.h"

namespace engine {
class LayerColor;
class Scene;
}  // namespace engine

namespace tw {

class GUIMLGScanLayer;
class TWUILayer;
class TWUIManageLayer;

// The game scene (state 11), in which levels, the hub and the world map
// run: the game root with the map and every game object, above it the box
// layer with the screen stack and the image viewer, the mode screen of the
// game mode on the stack (the HUD in a level, the hub, the world map) and,
// in the hub and on the world map, a 2 s block of all input. Its update
// runs the game's frame logic.
class GameRunScene : public CreateT<GameRunScene, engine::Layer> {
public:
    // Where things sit.
    static constexpr int kMapZ = -2;
    static constexpr int kCoverZ = -1;
    static constexpr int kTopZ = 1;
    static constexpr int kBoxLayerZ = 100;
    static constexpr int kStackZ = 0;
    static constexpr int kViewerZ = 100;
    static constexpr int kBlockerZ = 10001;
    static constexpr float kBlockSeconds = 2.0f;
    static constexpr int kKeys = 10;

    // The creator of state 11: a scene holding the layer.
    static engine::Scene* createScene();

    ~GameRunScene() override;

    bool init() override;
    // The game's frame logic, once per scheduler step.
    void update(float delta) override;
    void onExit() override;

    engine::Scene* getScene() const { return scene_; }
    TWUIManageLayer* getUIManageLayer() const { return uiManageLayer_; }
    engine::Node* getGameRootNode() const { return gameRootNode_; }
    engine::Node* getTopNode() const { return topNode_; }
    engine::Node* getBoxLayer() const { return boxLayer_; }
    engine::LayerColor* getCoverLayer() const { return coverLayer_; }
    GUIMLGScanLayer* getImageViewer() const { return imageViewer_; }

    // The UI animations the scene loads as it starts: its own list, the
    // money icons and whatever the forms of the screens it shows name (the
    // data set numbers them as it likes); the world map's comes with it.
    static std::vector<int> uiAnimations();

    // The level's animations and the map's images go with the game: their
    // release is registered once per run (the loading scene, which loads
    // them, and the game scene ask for it).
    static void releaseLevelAtShutdown();

    // Makes the mode screen of a game mode (tests put stand-ins in); null
    // for the game's own screens.
    using ModeScreenMaker = std::function<TWUILayer*(int gameMode)>;
    static void setModeScreenMaker(ModeScreenMaker maker);

protected:
    friend struct engine::Creator;
    GameRunScene() = default;

private:
    void buildTree();
    void startInputBlocker();

    engine::Scene* scene_ = nullptr;                // the scene that holds this layer, not retained
    TWUIManageLayer* uiManageLayer_ = nullptr;      // in the box layer
    engine::Node* gameRootNode_ = nullptr;          // a child
    engine::Node* topNode_ = nullptr;               // a child
    engine::Node* boxLayer_ = nullptr;              // in the top node
    engine::LayerColor* coverLayer_ = nullptr;      // in the game root
    GUIMLGScanLayer* imageViewer_ = nullptr;        // in the box layer
};

}  // namespace tw

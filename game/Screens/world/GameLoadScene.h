#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/base/Create.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Base/tools/Tools.h"

namespace engine {
class Scene;
}

namespace tw {

// The level loading scene (game state 10): every entry into a level, the
// hub or the world map passes through it. Its first step, inside init,
// clears what the last game scene left in the world's singletons; then one
// step a frame loads the scene whose id the game manager holds, while the
// loading animation runs and a tip shows; 20 frames after init it enters
// the game scene (state 11) through a 0.5 s fade.
class GameLoadScene : public CreateT<GameLoadScene, engine::Layer> {
public:
    static constexpr int kForm = 9;
    enum Element { kBackground = 1, kAnimation = 4, kTip = 7 };
    static const std::vector<int>& usedElements();
    static constexpr int kTipFontSize = 25;
    static constexpr int kTipColour = 0xFCFF00;
    static constexpr int kStep = 5;
    static constexpr int kDone = 100;
    static constexpr float kFadeSeconds = 0.5f;

    // The creator of state 10: a scene holding the layer.
    static engine::Scene* createScene();

    ~GameLoadScene() override;

    bool init() override;
    void onExit() override;

    // One step of the chain: the next one is posted first, then the work of
    // the new progress value runs; at 100 the switch follows.
    void doLoading();
    // The switch to the game scene once no image decode is pending; while
    // one is, it tries again at the end of the next scheduler step.
    void afterLoad();

    int32_t getProgress() const { return progress_; }
    engine::Scene* getScene() const { return scene_; }
    const std::string& getTip() const { return tip_; }

    // The UI animations the scene releases as it starts: the world map's
    // and the front scenes'.
    static TWVectorT<int> releasedUIAnimations();

    // The work of one progress value (5 clears the last scene; 10, 20, 30,
    // 40, 50 and 90 load; the others do nothing).
    void runStepWork(int32_t progress);

    // Stands in for the work of each step (tests and the gallery): given
    // the progress value and the game's own work, which it may run. Null
    // for the game's own work.
    using StepHook = std::function<void(int32_t progress, const std::function<void()>& work)>;
    static void setStepHook(StepHook hook);

protected:
    friend struct engine::Creator;
    GameLoadScene() = default;

private:
    int32_t progress_ = 0;
    TWVectorT<int> aniIds_;
    engine::Scene* scene_ = nullptr;  // the scene that holds this layer, not retained
    std::string tip_;
};

}  // namespace tw

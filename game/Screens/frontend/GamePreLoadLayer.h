#pragma once

#include <functional>
#include <string>

#include "engine/2d/Layer.h"

namespace engine {
class Label;
class Scene;
struct Creator;
}  // namespace engine

namespace tw {

// The first scene (game state 6): the logo on white, then the game's global
// data loaded in stages over one hundred frames with a status line at the
// foot, then the main menu. It takes no input.
class GamePreLoadLayer : public engine::Layer {
public:
    using StageRunner = std::function<bool(int tick, std::string& error)>;

    // Loading frames: the switch to the main menu is asked on this call.
    static constexpr int kFinishCall = 100;
    // Frames the logo may take before loading starts anyway (a logo that
    // loops or stalls must not hold the start-up).
    static constexpr int kLogoFrameLimit = 400;

    static engine::Scene* createScene();
    static GamePreLoadLayer* create();

    bool init() override;
    void onExit() override;

    // One loading frame (scheduled every frame once the logo has ended).
    void doLoading(float delta);

    int getLoadingTick() const { return loadingTick_; }
    bool isLoading() const { return loading_; }
    engine::Label* getLoadingLabel() const { return loadingLabel_; }

    // Tests put a recording runner in place of the real stages; null puts
    // the real ones back.
    static void setStageRunner(StageRunner runner);
    // What a stage that could not load its file does with the message
    // naming it (the shell ends the program with it); without one the
    // program stops with a data failure. Never returns to the layer.
    static void setFailureHandler(std::function<void(const std::string& error)> handler);

protected:
    friend struct engine::Creator;
    GamePreLoadLayer() = default;

private:
    void onLogoEnd();
    void watchLogo(float delta);

    engine::Label* loadingLabel_ = nullptr;
    int loadingTick_ = 0;
    int logoFrames_ = 0;
    bool loading_ = false;
};

}  // namespace tw

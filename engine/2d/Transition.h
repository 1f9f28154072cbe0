#pragma once

#include "engine/2d/Scene.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

namespace engine {

// A scene the director runs between the running scene (the out-scene) and
// the next one (the in-scene): it draws both, animates between them and
// then has the director replace it with the in-scene. It gives both scenes
// their enter and exit calls itself (the director skips them around a
// transition), and input is off while it runs.
//
// The order of the virtual operations continues Scene's.
class TransitionScene : public Scene {
public:
    static TransitionScene* create(float t, Scene* scene);

    ~TransitionScene() override;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // ---- added virtual operations, in table order ----
    // Which scene is drawn on top; the base puts the in-scene on top.
    virtual void sceneOrder() { isInSceneOnTop_ = true; }

    // ---- non-virtual operations ----

    bool initWithDuration(float t, Scene* scene);
    // Ends the animation: both scenes back in place, the hand-over scheduled.
    void finish();
    // Shows the in-scene and hides the out-scene.
    void swapVisibleScene();
    // The hand-over, run once from a selector after finish().
    void replaceWithInScene(float dt);

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }

protected:
    friend struct Creator;
    TransitionScene();

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0.0f;
    bool isInSceneOnTop_ = false;
    bool isSendCleanupToScene_ = false;
};

// Covers the screen with a colour that fades in over the old scene, swaps
// the scenes behind it at half time, and fades out over the new one.
class TransitionFade : public TransitionScene {
public:
    // Tag of the colour layer.
    static constexpr int kSceneFade = static_cast<int>(0xFADEFADE);

    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    static TransitionFade* create(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;

    bool initWithDuration(float t, Scene* scene, const Color3B& color);
    const Color4B& getColor4B() const { return color_; }

protected:
    friend struct Creator;
    TransitionFade() = default;

    Color4B color_{0, 0, 0, 0};
};

}  // namespace engine

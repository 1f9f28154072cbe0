#pragma once

#include <functional>
#include <vector>

#include "engine/base/MatrixStack.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"

namespace engine {

class Scheduler;
class ActionManager;
class Console;
class GLView;
class EventDispatcher;
class EventCustom;
class LabelAtlas;
class Renderer;
class Scene;
class TextureCache;

// Owner of the frame: the running scene, the scheduler and the other
// per-frame services, the matrix stacks and the frame timing. Base,
// platform and renderer code reach these services through
// engine/base/Services.h; this header is for the scene graph and above.
class Director : public Ref {
public:
    enum class Projection { _2D = 0, _3D = 1, CUSTOM = 2, DEFAULT = _3D };

    static const char* EVENT_PROJECTION_CHANGED;
    static const char* EVENT_AFTER_DRAW;
    static const char* EVENT_AFTER_VISIT;
    static const char* EVENT_AFTER_UPDATE;

    // Every visit asks: the made director is answered without a call.
    static Director* getInstance() { return instance_ ? instance_ : makeInstance(); }

    ~Director() override;
    virtual bool init();
    virtual void setAnimationInterval(double interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    // Seconds on a monotonic clock; tests install their own source.
    using TimeSource = std::function<double()>;
    static void setTimeSource(TimeSource source);

    GLView* getOpenGLView() const { return openGLView_; }
    void setOpenGLView(GLView* view);
    void setGLDefaultValues();
    // Called by the GL view whenever its design resolution changes.
    void onDesignResolutionChanged(GLView* view);
    void setDepthTest(bool on);

    Projection getProjection() const { return projection_; }
    void setProjection(Projection projection);
    void setViewport();
    float getZEye() const;

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    Scene* getNextScene() const { return nextScene_; }
    // Whether the scene being replaced is cleaned up (not on the first run).
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }

    void drawScene();
    float getDeltaTime() const { return deltaTime_; }
    double getAnimationInterval() const { return animationInterval_; }
    bool isPaused() const { return paused_; }
    unsigned int getTotalFrames() const { return totalFrames_; }
    void pause();
    void resume();
    // Tears the engine down on the next tick, in the order written at
    // purgeDirector; getInstance() then makes a new director.
    void end();
    // The first step of the teardown, on its own: the frame work stops and
    // every scene leaves (onExit, cleanup) and is released, a fade's incoming
    // scene too. The game calls it before its managers go, so that a
    // screen's onExit still finds them; purgeDirector starts with it.
    void purgeScenes();
    // The services that outlive directors; the application frees them when
    // it goes, after the last director has ended.
    static void purgeProcessServices();
    bool isDisplayStats() const { return displayStats_; }
    // The frame rate, draw calls and vertices at the bottom left, drawn after
    // the scene while on.
    void setDisplayStats(bool on) { displayStats_ = on; }
    // Test tooling: the frame's clear covers only the GL viewport in force,
    // so that a frame drawn into a smaller viewport costs no full-window
    // clear either (vantor2 --draw-shots-only). Off by default.
    void setClearsViewportOnly(bool on) { clearsViewportOnly_ = on; }
    float getSecondsPerFrame() const { return secondsPerFrame_; }
    float getFrameRate() const { return frameRate_; }
    // The statistics labels: frame rate, draw calls, vertices (null until a
    // GL view is set).
    LabelAtlas* getFPSLabel() const { return FPSLabel_; }
    LabelAtlas* getDrawnBatchesLabel() const { return drawnBatchesLabel_; }
    LabelAtlas* getDrawnVerticesLabel() const { return drawnVerticesLabel_; }

    void pushMatrix(MATRIX_STACK_TYPE type) { matrixStack_.push(type); }
    void popMatrix(MATRIX_STACK_TYPE type) { matrixStack_.pop(type); }
    void loadIdentityMatrix(MATRIX_STACK_TYPE type) { matrixStack_.loadIdentity(type); }
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) { matrixStack_.load(type, mat); }
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) { matrixStack_.multiply(type, mat); }
    Mat4 getMatrix(MATRIX_STACK_TYPE type) const { return matrixStack_.top(type); }
    void initMatrixStack() { matrixStack_.init(); }
    void resetMatrixStack() { matrixStack_.init(); }
    // A leaf node's visit lends its matrix as the model-view top this way
    // (MatrixStack::lendModelView); `top` must stay unchanged until the pair.
    void lendModelView(const Mat4* top) { matrixStack_.lendModelView(top); }
    void takeBackModelView(const Mat4* top) { matrixStack_.takeBackModelView(top); }
    MatrixStack& getMatrixStack() { return matrixStack_; }

    const Size& getWinSize() const { return winSizeInPoints_; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Vec2 convertToGL(const Vec2& point) const;
    float getContentScaleFactor() const { return contentScaleFactor_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    Renderer* getRenderer() const { return renderer_; }
    TextureCache* getTextureCache() const { return textureCache_; }
    // Drops the textures that only the texture cache holds and logs what
    // is left.
    void purgeCachedData();
    Console* getConsole() const { return console_; }

private:
    static Director* makeInstance();
    static inline Director* instance_ = nullptr;

protected:
    Director() = default;

    void setDefaultValues();
    void calculateDeltaTime();
    void showStats();
    void createStatsLabel();
    void releaseStatsLabels();
    // The text library's caches: bitmap-font configurations and font
    // atlases, or on shutdown the configurations and the font library.
    static void purgeTextCaches(bool shutdown);
    void setNextScene();
    void purgeDirector();
    void initTextureCache();
    void destroyTextureCache();
    void dispatch(EventCustom* event);
    static double now();

    MatrixStack matrixStack_;
    bool purgeDirectorInNextLoop_ = false;
    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
    EventCustom* eventProjectionChanged_ = nullptr;
    EventCustom* eventAfterDraw_ = nullptr;
    EventCustom* eventAfterVisit_ = nullptr;
    EventCustom* eventAfterUpdate_ = nullptr;
    float deltaTime_ = 0.0f;
    GLView* openGLView_ = nullptr;
    TextureCache* textureCache_ = nullptr;
    double animationInterval_ = 0.0;
    double oldAnimationInterval_ = 0.0;
    bool displayStats_ = false;
    bool clearsViewportOnly_ = false;
    float accumDt_ = 0.0f;
    float frameRate_ = 0.0f;
    LabelAtlas* FPSLabel_ = nullptr;  // retained, like the two below
    LabelAtlas* drawnBatchesLabel_ = nullptr;
    LabelAtlas* drawnVerticesLabel_ = nullptr;
    bool paused_ = false;
    unsigned int totalFrames_ = 0;
    unsigned int frames_ = 0;
    float secondsPerFrame_ = 0.0f;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;  // held by the scene stack, not here
    bool sendCleanupToScene_ = false;
    // RefPtr needs the whole scene type only where the stack changes
    // (Director.cpp), so this header names Scene without including it.
    std::vector<RefPtr<Scene>> scenesStack_;
    double lastUpdate_ = 0.0;
    bool lastUpdateValid_ = false;
    bool nextDeltaTimeZero_ = false;
    Projection projection_ = Projection::DEFAULT;
    Size winSizeInPoints_;
    float contentScaleFactor_ = 1.0f;
    Renderer* renderer_ = nullptr;
    Console* console_ = nullptr;
};

// Driven by the display-link stand-in: one mainLoop call per tick.
class DisplayLinkDirector : public Director {
public:
    DisplayLinkDirector() = default;

    void setAnimationInterval(double interval) override;
    void stopAnimation() override;
    void startAnimation() override;
    void mainLoop() override;

    bool isInvalid() const { return invalid_; }

protected:
    bool invalid_ = false;
};

// Projection top times model-view top.
void GLToClipTransform(Mat4* transformOut);

}  // namespace engine

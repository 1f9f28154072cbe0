#include "engine/base/Director.h"

#include <cfloat>
#include <chrono>
#include <string>

#include "engine/2d/DrawPrimitives.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Transition.h"
#include "engine/2d/sprites/Animation.h"
#include "engine/2d/sprites/SpriteFrameCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Configuration.h"
#include "engine/base/Console.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/ObjectFactory.h"
#include "engine/base/Scheduler.h"
#include "engine/base/ScriptSupport.h"
#include "engine/base/Services.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/GLView.h"
#include "engine/platform/SoundPlayer.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";

namespace {

Director::TimeSource& timeSource() {
    static Director::TimeSource source;
    return source;
}

}  // namespace

Director* Director::makeInstance() {
    auto* director = new DisplayLinkDirector();
    instance_ = director;
    director->init();
    return director;
}

void Director::setTimeSource(TimeSource source) { timeSource() = std::move(source); }

double Director::now() {
    if (timeSource()) return timeSource()();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool Director::init() {
    setDefaultValues();

    runningScene_ = nullptr;
    nextScene_ = nullptr;
    scenesStack_.reserve(15);
    accumDt_ = 0.0f;
    frameRate_ = 0.0f;
    totalFrames_ = 0;
    frames_ = 0;
    lastUpdateValid_ = false;
    paused_ = false;
    purgeDirectorInNextLoop_ = false;
    winSizeInPoints_ = Size::ZERO;
    openGLView_ = nullptr;
    contentScaleFactor_ = 1.0f;

    scheduler_ = new Scheduler();
    // Scheduled at the lowest priority so actions step before every other
    // per-frame callback.
    actionManager_ = new ActionManager();
    scheduler_->scheduleUpdate(actionManager_, kPriorityActionManager, false);

    eventDispatcher_ = new EventDispatcher();
    eventAfterDraw_ = new EventCustom(EVENT_AFTER_DRAW);
    eventAfterDraw_->setUserData(this);
    eventAfterVisit_ = new EventCustom(EVENT_AFTER_VISIT);
    eventAfterVisit_->setUserData(this);
    eventAfterUpdate_ = new EventCustom(EVENT_AFTER_UPDATE);
    eventAfterUpdate_->setUserData(this);
    eventProjectionChanged_ = new EventCustom(EVENT_PROJECTION_CHANGED);
    eventProjectionChanged_->setUserData(this);

    initTextureCache();
    initMatrixStack();
    renderer_ = new Renderer();
    console_ = new Console();
    Console::setLive(console_);
    return true;
}

Director::~Director() {
    releaseStatsLabels();
    // First: the cache unschedules its loading step from the scheduler.
    destroyTextureCache();
    if (scheduler_) scheduler_->release();
    if (actionManager_) actionManager_->release();
    if (openGLView_) openGLView_->release();
    if (eventDispatcher_) eventDispatcher_->release();
    for (EventCustom* event : {eventAfterDraw_, eventAfterVisit_, eventAfterUpdate_, eventProjectionChanged_})
        if (event) event->release();
    delete renderer_;
    renderer_ = nullptr;
    if (console_) console_->release();
    Configuration::destroyInstance();
    if (instance_ == this) instance_ = nullptr;
}

void Director::setDefaultValues() {
    Configuration* conf = Configuration::getInstance();

    double fps = conf->getValue("engine.fps", Value(60)).asDouble();
    oldAnimationInterval_ = animationInterval_ = 1.0 / fps;

    displayStats_ = conf->getValue("engine.display_fps", Value(false)).asBool();

    std::string projection = conf->getValue("engine.gl.projection", Value("3d")).asString();
    if (projection == "3d")
        projection_ = Projection::_3D;
    else if (projection == "2d")
        projection_ = Projection::_2D;
    else if (projection == "custom")
        projection_ = Projection::CUSTOM;

    std::string pixelFormat = conf->getValue("engine.texture.pixel_format_for_png", Value("rgba8888")).asString();
    if (pixelFormat == "rgba8888")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    else if (pixelFormat == "rgba4444")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    else if (pixelFormat == "rgba5551")
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);

    Image::setPVRImagesHavePremultipliedAlpha(
        conf->getValue("engine.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    sendCleanupToScene_ = false;
    scenesStack_.emplace_back(scene);
    nextScene_ = scene;
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (scene == nextScene_) return;
    if (!runningScene_ && !nextScene_) {
        runWithScene(scene);
        return;
    }
    if (nextScene_) {
        // A scene still waiting for its first frame is given up here; the
        // stack slot it occupies is replaced below, which releases it.
        if (nextScene_->isRunning()) nextScene_->onExit();
        nextScene_->cleanup();
        nextScene_ = nullptr;
    }
    sendCleanupToScene_ = true;
    if (scenesStack_.empty())
        scenesStack_.emplace_back(scene);
    else
        scenesStack_.back() = scene;
    nextScene_ = scene;
}

void Director::setNextScene() {
    // A transition takes over the hooks of both scenes: the scene it
    // replaces is not exited here, and the scene after it is not entered.
    Scene* outgoing = runningScene_;
    auto* runningTransition = dynamic_cast<TransitionScene*>(outgoing);
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(nextScene_) != nullptr;
    // A transition cut short by another scene entered its in-scene, which
    // nothing would exit: its schedules and listeners would outlive it.
    Scene* abandoned = nullptr;
    if (runningTransition && !nextIsTransition && runningTransition->getInScene() != nextScene_)
        abandoned = runningTransition->getInScene();
    if (abandoned) abandoned->retain();
    if (outgoing && !nextIsTransition) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        if (sendCleanupToScene_) outgoing->cleanup();
    }
    if (abandoned) {
        if (abandoned->isRunning()) {
            abandoned->onExitTransitionDidStart();
            abandoned->onExit();
        }
        // The transition never handed over, so it cleans neither scene.
        if (sendCleanupToScene_) {
            abandoned->cleanup();
            Scene* out = runningTransition->getOutScene();
            if (out && out != nextScene_ && out != abandoned) out->cleanup();
        }
    }
    runningScene_ = nextScene_;
    if (runningScene_) runningScene_->retain();
    nextScene_ = nullptr;
    if (outgoing) outgoing->release();
    if (abandoned) abandoned->release();
    // The scene after a finished transition was entered by it; any other
    // scene is entered here.
    if (runningScene_ && (!runningTransition || abandoned)) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

// ---------------------------------------------------------------- frame

void Director::calculateDeltaTime() {
    double current = now();
    if (nextDeltaTimeZero_ || !lastUpdateValid_) {
        deltaTime_ = 0.0f;
        nextDeltaTimeZero_ = false;
    } else {
        deltaTime_ = static_cast<float>(current - lastUpdate_);
        if (deltaTime_ < 0.0f) deltaTime_ = 0.0f;
    }
    lastUpdate_ = current;
    lastUpdateValid_ = true;
}

void Director::drawScene() {
    calculateDeltaTime();
    // A zero delta (first tick after a start or resume) skips the frame.
    if (deltaTime_ < FLT_EPSILON) return;

    if (!paused_) {
        scheduler_->update(deltaTime_);
        dispatch(eventAfterUpdate_);
    }

    // Without a view there is no GL context to clear.
    if (openGLView_) {
        openGLView_->pollEvents();
        // The stencil is cleared with the depth: nothing reads it across
        // frames (each clipping level clears its own bit first), and depth
        // and stencil cleared together are one fill where a depth-only clear
        // must keep every pixel's stencil byte (a software rasteriser spent
        // most of a frame so).
        const GLbitfield buffers = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        if (clearsViewportOnly_) {
            GLint viewport[4], box[4];
            glGetIntegerv(GL_VIEWPORT, viewport);
            glGetIntegerv(GL_SCISSOR_BOX, box);
            const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
            if (!scissored) glEnable(GL_SCISSOR_TEST);
            glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
            glClear(buffers);
            glScissor(box[0], box[1], box[2], box[3]);
            if (!scissored) glDisable(GL_SCISSOR_TEST);
        } else {
            glClear(buffers);
        }
    }

    if (nextScene_) setNextScene();

    pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (runningScene_) {
        renderer_->clearDrawStats();
        runningScene_->render(renderer_);
        dispatch(eventAfterVisit_);
    }
    if (displayStats_) showStats();
    renderer_->render();
    dispatch(eventAfterDraw_);
    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    totalFrames_++;

    if (openGLView_) openGLView_->swapBuffers();

    if (displayStats_) secondsPerFrame_ = static_cast<float>(now() - lastUpdate_);
}

void Director::dispatch(EventCustom* event) {
    if (event && eventDispatcher_) eventDispatcher_->dispatchEvent(event);
}

void Director::pause() {
    if (paused_) return;
    oldAnimationInterval_ = animationInterval_;
    setAnimationInterval(1.0 / 4.0);
    paused_ = true;
}

void Director::resume() {
    if (!paused_) return;
    setAnimationInterval(oldAnimationInterval_);
    paused_ = false;
    deltaTime_ = 0.0f;
    nextDeltaTimeZero_ = true;
}

void Director::end() { purgeDirectorInNextLoop_ = true; }

// The engine's teardown, all of it, in this order. The game makes the scenes
// leave (purgeScenes) and then shuts its own managers down before it calls
// end() (tw::GameLifetime).
//  1. Frame work stops: every scheduled callback, event dispatch.
//  2. Scenes (purgeScenes): the running scene exits and cleans up, and so
//     does a scene a fade entered; the scene stack goes; posted functions
//     not yet run and every remaining action are dropped.
//  3. Audio: the sound player, which holds this director's scheduler for its
//     finished-sound notices (a later director gets a player of its own).
//  4. Drawing caches: the statistics labels, the bitmap-font descriptions
//     and the font library (it waits for fonts still in use), primitive
//     drawing, animations, sprite frames, GL programs and their states.
//  5. Files and settings: the file utilities, the user defaults.
//  6. Textures: the GL state cache is forgotten; the texture cache waits for
//     its loading thread, then goes.
//  7. The view: the renderer's GL objects, then the view with its context
//     (and the frame driver it runs).
//  8. The director (~Director): scheduler, action manager, event dispatcher,
//     frame events, renderer, console, configuration.
// What outlives any one director goes when the application does
// (purgeProcessServices): the autorelease pools, the object factory with its
// type records, the script engine.
void Director::purgeScenes() {
    scheduler_->unscheduleAll();
    eventDispatcher_->setEnabled(false);

    // A fade entered its incoming scene and hands it over only when it
    // finishes; the scene a finished fade handed over may still wait as the
    // next scene. Neither is left by the running scene's exit.
    std::vector<RefPtr<Scene>> entered;
    if (auto* transition = dynamic_cast<TransitionScene*>(runningScene_))
        if (Scene* in = transition->getInScene()) entered.emplace_back(in);
    if (nextScene_ && nextScene_ != runningScene_) entered.emplace_back(nextScene_);
    if (runningScene_) {
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    for (const RefPtr<Scene>& scene : entered) {
        if (!scene->isRunning()) continue;
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
    }
    if (runningScene_) runningScene_->release();
    runningScene_ = nullptr;
    nextScene_ = nullptr;
    // Released from a detached array, front first: a scene's destructor
    // never sees the stack half-emptied.
    std::vector<RefPtr<Scene>>().swap(scenesStack_);
    entered.clear();
    // Nodes hold the scheduler and the action manager: a posted function
    // that will never run, or an action of a node never placed, holds its
    // node, and the two would keep each other for ever.
    scheduler_->discardPostedFunctions();
    actionManager_->removeAllActions();
}

void Director::purgeDirector() {
    purgeScenes();
    stopAnimation();

    audio::SoundPlayer::destroyInstance();

    releaseStatsLabels();
    purgeTextCaches(true);
    DrawPrimitives::free();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();

    FileUtils::destroyInstance();
    UserDefault::destroyInstance();

    GL::invalidateStateCache();
    destroyTextureCache();

    if (openGLView_) {
        renderer_->releaseGLObjects();
        openGLView_->end();
        openGLView_->release();
        openGLView_ = nullptr;
    }
    release();
}

void Director::purgeProcessServices() {
    // Objects still in the pools may notify the script engine as they go.
    PoolManager::destroyInstance();
    ScriptEngineManager::destroyInstance();
    ObjectFactory::destroyInstance();
}

void Director::initTextureCache() { textureCache_ = new TextureCache(); }

void Director::destroyTextureCache() {
    if (!textureCache_) return;
    textureCache_->waitForQuit();
    textureCache_->release();
    textureCache_ = nullptr;
}

void Director::purgeCachedData() {
    purgeTextCaches(false);
    if (openGLView_ && textureCache_) {
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        textureCache_->removeUnusedTextures();
        log("%s\n", textureCache_->getCachedTextureInfo().c_str());
    }
    FileUtils::getInstance()->purgeCachedEntries();
}

// ---------------------------------------------------------------- GL state

void Director::setOpenGLView(GLView* view) {
    if (view == openGLView_) return;
    Configuration::getInstance()->gatherGPUInfo();
    if (view) view->retain();
    if (openGLView_) openGLView_->release();
    openGLView_ = view;
    if (openGLView_) winSizeInPoints_ = openGLView_->getDesignResolutionSize();
    if (openGLView_) createStatsLabel();
    if (openGLView_) setGLDefaultValues();
    if (openGLView_) renderer_->initGLView();
    eventDispatcher_->setEnabled(true);
}

void Director::onDesignResolutionChanged(GLView* view) {
    if (view != openGLView_) return;
    winSizeInPoints_ = view->getDesignResolutionSize();
    createStatsLabel();
    setGLDefaultValues();
}

void Director::setGLDefaultValues() {
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    setProjection(projection_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void Director::setDepthTest(bool on) {
    if (on) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

float Director::getZEye() const { return winSizeInPoints_.height / 1.1566f; }

void Director::setProjection(Projection projection) {
    const Size size = winSizeInPoints_;
    setViewport();
    switch (projection) {
        case Projection::_2D: {
            Mat4 ortho;
            Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &ortho);
            loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, ortho);
            loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
            break;
        }
        case Projection::_3D: {
            float zeye = getZEye();
            Mat4 perspective, lookAt;
            Mat4::createPerspective(60, size.width / size.height, 10, zeye + size.height / 2, &perspective);
            Vec3 eye(size.width / 2, size.height / 2, zeye), center(size.width / 2, size.height / 2, 0.0f),
                up(0.0f, 1.0f, 0.0f);
            Mat4::createLookAt(eye, center, up, &lookAt);
            loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective * lookAt);
            loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
            break;
        }
        default:
            break;
    }
    projection_ = projection;
    GL::setProjectionMatrixDirty();
    dispatch(eventProjectionChanged_);
}

void Director::setViewport() {
    if (openGLView_) openGLView_->setViewPortInPoints(0, 0, winSizeInPoints_.width, winSizeInPoints_.height);
}

// ---------------------------------------------------------------- matrices

void GLToClipTransform(Mat4* transformOut) {
    if (!transformOut) return;
    Director* director = Director::getInstance();
    *transformOut = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) *
                    director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// ---------------------------------------------------------------- sizes

Size Director::getWinSizeInPixels() const {
    return Size(winSizeInPoints_.width * contentScaleFactor_, winSizeInPoints_.height * contentScaleFactor_);
}

Size Director::getVisibleSize() const { return openGLView_ ? openGLView_->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOrigin() const { return openGLView_ ? openGLView_->getVisibleOrigin() : Vec2::ZERO; }

Vec2 Director::convertToGL(const Vec2& point) const {
    // Without a view there is no design size to map from.
    if (!openGLView_) return point;
    Mat4 transform;
    GLToClipTransform(&transform);
    const float zClip = transform.m[14] / transform.m[15];
    const Size design = openGLView_->getDesignResolutionSize();
    Vec4 clip(2.0f * point.x / design.width - 1.0f, 1.0f - 2.0f * point.y / design.height, zClip, 1.0f);
    Vec4 glCoord;
    transform.getInversed().transformVector(clip, &glCoord);
    return Vec2(glCoord.x / glCoord.w, glCoord.y / glCoord.w);
}

// ---------------------------------------------------------------- display link

void DisplayLinkDirector::startAnimation() {
    lastUpdate_ = now();
    lastUpdateValid_ = true;
    invalid_ = false;
    if (Application* application = Application::getInstance()) application->setAnimationInterval(animationInterval_);
    nextDeltaTimeZero_ = true;
}

void DisplayLinkDirector::stopAnimation() { invalid_ = true; }

void DisplayLinkDirector::setAnimationInterval(double interval) {
    animationInterval_ = interval;
    if (!invalid_) {
        stopAnimation();
        startAnimation();
    }
}

void DisplayLinkDirector::mainLoop() {
    if (purgeDirectorInNextLoop_) {
        purgeDirectorInNextLoop_ = false;
        purgeDirector();
    } else if (!invalid_) {
        drawScene();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// ---------------------------------------------------------------- services

namespace services {

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
void dispatchEvent(Event* event) {
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) dispatcher->dispatchEvent(event);
}
Renderer* renderer() { return Director::getInstance()->getRenderer(); }
TextureCache* textureCache() { return Director::getInstance()->getTextureCache(); }
MatrixStack& matrices() { return Director::getInstance()->getMatrixStack(); }
double frameTime() {
    const Director* director = Director::getInstance();
    return double(director->getTotalFrames()) * director->getAnimationInterval();
}

const Size& winSize() { return Director::getInstance()->getWinSize(); }
float contentScaleFactor() { return Director::getInstance()->getContentScaleFactor(); }
Vec2 convertToGL(const Vec2& point) { return Director::getInstance()->convertToGL(point); }

bool cullsToWindow(const Camera* camera) {
    const Scene* scene = Director::getInstance()->getRunningScene();
    return !(scene && camera != scene->getDefaultCamera());
}

void onDesignResolutionChanged(GLView* view) { Director::getInstance()->onDesignResolutionChanged(view); }

void purgeProcessServices() { Director::purgeProcessServices(); }

}  // namespace services

}  // namespace engine

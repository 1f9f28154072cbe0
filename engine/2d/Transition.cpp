/*
 * Carries out a change of scene by acting as a scene itself: it takes the director's running scene
 * as the outgoing one, draws both and passes lifecycle calls on to them. Entering starts the
 * incoming scene and, in the fade, an action on a colour layer that swaps the scenes at half time
 * and ends in finish(). finish() schedules replaceWithInScene(), which has the director replace
 * the transition; its exit then completes the calls of both scenes. The base class starts no
 * animation, so there something else has to call finish().
 */
#include "engine/2d/Transition.h"

#include "engine/2d/Layer.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"

namespace engine {

TransitionScene::TransitionScene() = default;

TransitionScene::~TransitionScene() = default;

TransitionScene* TransitionScene::create(float t, Scene* scene) {
    return createWith<TransitionScene>([&](TransitionScene* s) { return s->initWithDuration(t, scene); });
}

bool TransitionScene::initWithDuration(float t, Scene* scene) {
    if (!Scene::init()) return false;
    duration_ = t;
    inScene_ = scene;
    Scene* running = Director::getInstance()->getRunningScene();
    // With nothing running, an empty scene stands in, so later calls on outScene_ need no null
    // check.
    outScene_ = running ? running : Scene::create();
    sceneOrder();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // No touch reaches either scene while the transition runs.
    eventDispatcher_->setEnabled(false);
    outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    eventDispatcher_->setEnabled(true);
    outScene_->onExit();
    inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // The flag stays false until replaceWithInScene() copies the director's setting.
    if (isSendCleanupToScene_) outScene_->cleanup();
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    // The scene visited second is painted over the first.
    if (isInSceneOnTop_) {
        outScene_->visit(renderer, transform, flags);
        inScene_->visit(renderer, transform, flags);
    } else {
        inScene_->visit(renderer, transform, flags);
        outScene_->visit(renderer, transform, flags);
    }
}

void TransitionScene::finish() {
    for (Scene* scene : {inScene_.get(), outScene_.get()}) {
        scene->setVisible(scene == inScene_);
        scene->setPosition(Vec2::ZERO);
        scene->setScale(1.0f);
        scene->setRotation(0.0f);
        scene->setAdditionalTransform(nullptr);
    }
    // Scheduling lets the action callback that called finish() return before the director is asked
    // to replace this scene.
    schedule(ENGINE_SCHEDULE_SELECTOR(TransitionScene::replaceWithInScene), 0.0f);
}

void TransitionScene::swapVisibleScene() {
    inScene_->setVisible(true);
    outScene_->setVisible(false);
}

void TransitionScene::replaceWithInScene(float) {
    // A scheduled selector repeats, so it is removed first to keep the hand-over to one run.
    unschedule(ENGINE_SCHEDULE_SELECTOR(TransitionScene::replaceWithInScene));
    Director* director = Director::getInstance();
    isSendCleanupToScene_ = director->isSendCleanupToScene();
    director->replaceScene(inScene_);
    // Undoes the hiding done by finish(), so the out-scene can be shown again later.
    outScene_->setVisible(true);
}

// ------------------------------------------------------------ fade

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createWith<TransitionFade>([&](TransitionFade* s) { return s->initWithDuration(duration, scene, color); });
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

bool TransitionFade::initWithDuration(float t, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(t, scene)) return false;
    // Alpha 0 makes the layer start out transparent.
    color_ = Color4B(color.r, color.g, color.b, 0);
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    LayerColor* layer = LayerColor::create(color_);
    inScene_->setVisible(false);
    addChild(layer, 2, kSceneFade);
    // With a duration of 2, the fade in takes 1 second, then come the swap, 1 second of fade out,
    // and finish().
    auto* sequence = Sequence::create(FadeIn::create(duration_ / 2.0f), CallFunc::create([this] { swapVisibleScene(); }),
                                      FadeOut::create(duration_ / 2.0f), CallFunc::create([this] { finish(); }),
                                      nullptr);
    layer->runAction(sequence);
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    removeChildByTag(kSceneFade, false);
}

}  // namespace engine

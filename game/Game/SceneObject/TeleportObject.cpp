/*
 * Counts the ticks the hero spends inside the teleport's rectangle, pops up the digits and raises
 * the flag that lets the script triggers run. doLogic drives everything once a tick, and its order
 * matters: the count is updated before the flag is tested, so an activation reaches the triggers
 * in the same tick. Count and flag are cleared together when the hero steps out.
 */
#include "game/Game/SceneObject/TeleportObject.h"

#include "engine/base/Create.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

namespace {
constexpr float kDigitRise = 150.0f;
constexpr float kDigitScale = 3.5f;
const engine::Color3B kDigitColour(0, 150, 255);
constexpr int32_t kLevelMode = 0;
}  // namespace

TeleportObject* TeleportObject::create() {
    return engine::createWith<TeleportObject>([](TeleportObject* o) { return o->init(); });
}

void TeleportObject::doLogic() {
    doAppearLogic();
    syncVisibility();
    doTeleportLogic();
    if (isActivated_) doScriptTriggerLogic();
    followTrailer();
    // When invisible, the object leaves the world's direction hint as it was.
    if (!isVisible()) return;
    updateExitDirection();
    checkDying();
    if (!hasStateFlags(kFrozenFlag)) updateAniSpeed();
    updateScreenPosition();
    resetMoveDelta();
}

void TeleportObject::doTeleportLogic() {
    if (!hasStateFlags(kVisibleFlag)) return;
    auto* hero = dynamic_cast<SceneObject*>(ObjectWorld::get().getHero());
    if (!hero) return;
    if (!getObjDataRect().containsPoint(hero->mapPos())) {
        hero->showPromptMarker(false);
        insideFrames_ = 0;
        isActivated_ = false;
        return;
    }
    // With 100 and 20 the digits 5 to 0 appear at counts 0, 20 and so on to 100; at 120 the
    // difference is negative and no more appear.
    const int32_t c = insideFrames_;
    if (c % digitInterval_ == 0 && countdownFrames_ - c >= 0)
        addDamageNumberEffect((countdownFrames_ - c) / digitInterval_, kDigitColour, this, "", "");
    insideFrames_ = c + 1;
    if (c >= countdownFrames_) {
        hero->showPromptMarker(true);
        if (hero->isPromptMarkerFinished()) isActivated_ = true;
    }
}

void TeleportObject::updateExitDirection() {
    ObjectWorld& world = ObjectWorld::get();
    if (world.getGameMode() != kLevelMode) return;
    const engine::Rect body = getBodyBox();
    const engine::Rect view = world.getViewRect();
    // 2 also covers a body wholly above or below the view.
    int32_t direction = 2;
    if (!body.intersectsRect(view)) {
        if (body.getMaxX() < view.getMinX()) direction = 0;
        else if (body.getMinX() > view.getMaxX()) direction = 1;
    }
    world.setDirectionHint(direction);
}

void TeleportObject::addDamageNumberEffect(int32_t number, const engine::Color3B& colour, SceneObject* target,
                                           const std::string& prefix, const std::string& suffix) {
    addFloatingNumber(number, colour, target, prefix, suffix, kDigitRise, kDigitScale);
}

}  // namespace tw

// The level run's own values: bosses, combo, shake, timer, end effect, cut
// scene and flow, counted frame by frame for the game manager.

#include "game/Game/GameState/LevelRun.h"

#include <algorithm>

#include "game/Base/tools/Tools.h"
#include "game/Game/GameState/FrameRate.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/SceneObject/Effect.h"
#include "game/Game/SceneObject/GameObject.h"

namespace tw {

// Defined here because the header only forward-declares the types some RefPtr and WeakRef members
// point to; this file includes the game's own.
LevelRun::LevelRun() = default;
LevelRun::~LevelRun() = default;

// The timer's seconds, the combo, the statistics and the next scene's values are not touched, so
// they carry over from scene to scene.
void LevelRun::startScene() {
    bossIDs_.clear();
    bossDropRow_ = -1;
    levelEnded_ = endEffectActive_ = false;
    levelEndedForAI_ = false;
    moveScale_ = 1.0f;
    endEffectCounter_ = 0;
    lockMode_ = 0;
    trailerID_ = trailerFrame_ = trailerActorID_ = -1;
    trailerTicks_ = 0;
    trailerObject_.reset();
    timeFailShown_ = false;
    // The limit carried into the scene starts a whole second on its first frame.
    gameTimerFrames_ = 0;
}

void LevelRun::setNextScene(int32_t sceneID, const engine::Vec2& position, int32_t entryValue) {
    positionGiven_ = true;
    // The lock rectangle belongs to the scene being left; startScene resets only the lock mode.
    lockRect_ = engine::Rect();
    nextSceneID_ = sceneID;
    nextStartPos_ = position;
    nextEntryValue_ = entryValue;
}

// Leaves `position` as it was when none is kept, so the caller's default stands.
bool LevelRun::storedHeroPosition(engine::Vec2& position) const {
    if (!positionGiven_) return false;
    position = nextStartPos_;
    return true;
}

void LevelRun::removeBoss(int32_t actorID) {
    auto found = std::find(bossIDs_.begin(), bossIDs_.end(), actorID);
    // Only the first match goes. Removing the last entry makes the one before it the boss that
    // isLastBoss accepts.
    if (found != bossIDs_.end()) bossIDs_.erase(found);
}

bool LevelRun::isBoss(int32_t actorID) const {
    return std::find(bossIDs_.begin(), bossIDs_.end(), actorID) != bossIDs_.end();
}

void LevelRun::startEndEffect(bool on) {
    levelEnded_ = endEffectActive_ = on;
    // Switching off clears the two flags only; the count and levelEndedForAI_ keep their values.
    if (!on) return;
    setGameTimer(0);
    endEffectCounter_ = 500;
    levelEndedForAI_ = true;
}

bool LevelRun::countEndEffect() {
    // The count jumps from 200 to 49: the settlement comes sooner.
    if (endEffectCounter_ == 200) {
        endEffectCounter_ = 49;
        return false;
    }
    // From 500 the effect lasts 350 calls: 300 down to 200, one for the jump to 49, and 49 more to
    // 0. Call it only while the effect is active, as the count would go on below 0.
    --endEffectCounter_;
    if (endEffectCounter_ != 0) return false;
    endEffectActive_ = false;
    return true;
}

void LevelRun::addComboHit() {
    ++comboCount_;
    maxCombo_ = std::max(maxCombo_, comboCount_);
    comboFrames_ = 0;
}

void LevelRun::countComboFrame() {
    const int32_t frames = comboFrames_;
    comboFrames_ = frames + 1;
    // Compares the count before this frame: with a window of 120, the combo drops on the 121st
    // call after the last hit.
    if (frames >= comboWindow_) comboCount_ = 0;
}

void LevelRun::startShake(int32_t frames, int32_t amplitudeX, int32_t amplitudeY) {
    shakeFrames_ = frames;
    shakeAmplitude_[0] = amplitudeX;
    shakeAmplitude_[1] = amplitudeY;
}

void LevelRun::shakeStep() {
    if (shakeFrames_ < 1) {
        shakeOffset_[0] = shakeOffset_[1] = 0;
        return;
    }
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t amplitude = shakeAmplitude_[axis];
        // An amplitude of 5 takes a draw from 0 to 10 and moves it down by 5, so the offsets
        // centre on zero. The last frame's offset stays until the next call clears it.
        shakeOffset_[axis] = Tools::Random(0, 2 * amplitude) - amplitude;
    }
    --shakeFrames_;
}

void LevelRun::setOutlineEffect(engine::EffectOutline* effect) { outlineEffect_ = effect; }

void LevelRun::setRewardInfo(int32_t smallBoxID, int32_t bigBoxID, const std::string& name) {
    smallBoxRewardID_ = smallBoxID;
    bigBoxRewardID_ = bigBoxID;
    levelName_ = name;
}

void LevelRun::setBoxPrice(const MoneyInfo& price) {
    boxPriceKind_ = price.kind;
    boxPriceAmount_ = price.amount;
    boxPriceIcon_ = price.icon;
}

MoneyInfo LevelRun::boxPrice() const {
    MoneyInfo price;
    price.kind = boxPriceKind_;
    price.amount = boxPriceAmount_;
    price.icon = boxPriceIcon_;
    return price;
}

engine::Vec3 LevelRun::gameTime() const {
    // 3725 seconds give 1, 2 and 5.
    const int32_t t = gameTimer_;
    return engine::Vec3(float((t / 3600) % 60), float((t / 60) % 60), float(t % 60));
}

bool LevelRun::countTimerFrame() {
    if (gameTimer_ <= 0) return false;
    // The timer is in seconds: it drops once a second's frames have run.
    if (++gameTimerFrames_ < kFramesPerSecond) return false;
    gameTimerFrames_ = 0;
    --gameTimer_;
    // The mark is 1, so a timer of 10 reports after nine full seconds, then still runs down to 0
    // without reporting again.
    return gameTimer_ == timerEndMark_;
}

void LevelRun::startTrailer(GameObject* object, int32_t id, int32_t actorID) {
    trailerID_ = id;
    trailerActorID_ = actorID;
    trailerObject_ = object;
    // Frame -1 means not begun; beginTrailerFrames sets it to 0. The ticks are not zeroed here but
    // in forgetTrailer and startScene.
    trailerFrame_ = -1;
}

void LevelRun::forgetTrailer() {
    trailerActorID_ = -1;
    trailerObject_.reset();
    trailerTicks_ = 0;
}

void LevelRun::setFlow(LevelFlow flow) {
    const LevelFlow from = flow_;
    if (from == flow) return;
    // Set before the hook runs, so a hook that reads flow() or sets another flow starts from the
    // new value.
    flow_ = flow;
    if (flowHook_) flowHook_(from, flow);
}

}  // namespace tw

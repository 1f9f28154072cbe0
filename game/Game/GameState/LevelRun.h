#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "game/Component/Animation/AniPlayer.h"

namespace engine {
class EffectOutline;
class Node;
}  // namespace engine

namespace tw {

class GameObject;
struct MoneyInfo;

// Where a level stands, for the log and the tests. Each change goes to the
// flow hook.
enum class LevelFlow : int32_t {
    kNone,
    kPreparing,  // the scene is set up, its fade-in runs
    kLoaded,     // the fade-in is over
    kPlaying,
    kStory,        // scripts or scripted effects hold the game
    kHeroDead,     // the revive offer is up
    kEndEffect,    // the last boss fell or a challenge's time ran out
    kSettlement,   // the settlement screen
    kTimeFail,     // a timed level's time ran out
    kHub,          // going back to the town
    kExit,         // saved, going to the main menu
};

// The level run the game manager holds: the next scene, the camera lock,
// the fight (combo, shake, statistics, bosses, rewards), the timers, the
// end-of-level effect, the cut scene and the level's flow. It keeps only
// its own values; what they set off in the scene stays with the manager.
class LevelRun {
public:
    using FlowHook = std::function<void(LevelFlow from, LevelFlow to)>;

    LevelRun();
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    // A new game scene: the bosses, the end effect, the move scale, the
    // lock mode, the cut scene and the timer's second start again.
    void startScene();

    // ---- the next scene ----
    void setNextScene(int32_t sceneID, const engine::Vec2& position, int32_t entryValue);
    int32_t nextSceneID() const { return nextSceneID_; }
    void setNextSceneID(int32_t sceneID) { nextSceneID_ = sceneID; }
    // A new or loaded game keeps no place from the last one.
    void forgetStoredPosition() { positionGiven_ = false; }
    // The hero's place kept for the next scene; false when none is.
    bool storedHeroPosition(engine::Vec2& position) const;
    // The hero's facing as it left the last scene (1 right, 0 left).
    int32_t heroFacingOnLeave() const { return heroFacingOnLeave_; }
    void setHeroFacingOnLeave(int32_t facing) { heroFacingOnLeave_ = facing; }
    bool isFreshEntry() const { return freshEntry_; }
    void setFreshEntry(bool fresh) { freshEntry_ = fresh; }

    // ---- the camera lock and the frame state the objects read ----
    const engine::Rect& lockRect() const { return lockRect_; }
    void setLockRect(const engine::Rect& rect) { lockRect_ = rect; }
    int32_t lockMode() const { return lockMode_; }
    void setLockMode(int32_t mode) { lockMode_ = mode; }
    bool isAIPaused() const { return aiPaused_; }
    void setAIPaused(bool paused) { aiPaused_ = paused; }
    float moveScale() const { return moveScale_; }
    void setMoveScale(float scale) { moveScale_ = scale; }
    int32_t directionHint() const { return directionHint_; }
    void setDirectionHint(int32_t hint) { directionHint_ = hint; }
    int32_t slowMotionMode() const { return slowMotionMode_; }
    void setSlowMotionMode(int32_t mode) { slowMotionMode_ = mode; }
    void setSlowMotion(float factor, int32_t mode) {
        moveScale_ = factor;
        slowMotionMode_ = mode;
    }

    // ---- bosses ----
    void registerBoss(int32_t actorID) { bossIDs_.push_back(actorID); }
    void removeBoss(int32_t actorID);
    bool isBoss(int32_t actorID) const;
    // The last registered boss is the one whose death ends the level.
    bool isLastBoss(int32_t actorID) const { return !bossIDs_.empty() && bossIDs_.back() == actorID; }
    int32_t bossCount() const { return static_cast<int32_t>(bossIDs_.size()); }
    int32_t bossDropRow() const { return bossDropRow_; }
    void setBossDropRow(int32_t row) { bossDropRow_ = row; }

    // ---- the level's end ----
    bool isLevelEnded() const { return levelEnded_; }
    void setLevelEnded(bool ended) { levelEnded_ = ended; }
    // On: the level has ended, the timer stops and the effect's count
    // starts; off: neither flag stays.
    void startEndEffect(bool on);
    bool isEndEffectActive() const { return endEffectActive_; }
    int32_t endEffectCounter() const { return endEffectCounter_; }
    // One frame of the effect's count; true on the frame it runs out.
    bool countEndEffect();
    bool isLevelEndedForAI() const { return levelEndedForAI_; }
    void setLevelEndedForAI(bool ended) { levelEndedForAI_ = ended; }

    // ---- the combo and the settlement's statistics ----
    void addComboHit();
    // The combo's window after one more frame; past it the combo drops.
    void countComboFrame();
    int32_t comboCount() const { return comboCount_; }
    int32_t comboFrames() const { return comboFrames_; }
    int32_t comboWindow() const { return comboWindow_; }
    void setComboWindow(int32_t frames) { comboWindow_ = frames; }
    int32_t maxCombo() const { return maxCombo_; }
    int32_t heroHitCount() const { return heroHitCount_; }
    void addHeroHit() { ++heroHitCount_; }
    void resetStats() { maxCombo_ = heroHitCount_ = 0; }

    // ---- the screen shake ----
    void startShake(int32_t frames, int32_t amplitudeX, int32_t amplitudeY);
    // A new offset within the amplitudes while frames remain (one random
    // draw an axis), none after.
    void shakeStep();
    int32_t shakeFrames() const { return shakeFrames_; }
    int32_t shakeOffsetX() const { return shakeOffset_[0]; }
    int32_t shakeOffsetY() const { return shakeOffset_[1]; }

    // ---- the scene's effects ----
    engine::EffectOutline* outlineEffect() const { return outlineEffect_.get(); }
    void setOutlineEffect(engine::EffectOutline* effect);
    AniPlayer* screenEffect() const { return screenEffect_.get(); }
    void setScreenEffect(AniPlayer* effect) { screenEffect_ = effect; }
    engine::Node* fadeIn() const { return fadeIn_.get(); }
    void setFadeIn(engine::Node* fade) { fadeIn_ = fade; }

    // ---- rewards ----
    void setRewardInfo(int32_t smallBoxID, int32_t bigBoxID, const std::string& name);
    int32_t smallBoxRewardID() const { return smallBoxRewardID_; }
    int32_t bigBoxRewardID() const { return bigBoxRewardID_; }
    void setBoxPrice(const MoneyInfo& price);
    MoneyInfo boxPrice() const;

    // ---- the challenge and the timer ----
    bool isChallengeMode() const { return challengeMode_; }
    void setChallengeMode(bool on) { challengeMode_ = on; }
    // The rating 0 to 3 gives the grade 3 to 0.
    void setChallengeRating(int32_t rating) { challengeGrade_ = 3 - rating; }
    int32_t challengeGrade() const { return challengeGrade_; }
    // Seconds; 0 is off. A new value gets a full first second.
    int32_t gameTimer() const { return gameTimer_; }
    void setGameTimer(int32_t seconds) {
        gameTimer_ = seconds;
        gameTimerFrames_ = 0;
    }
    // The timer as (hours, minutes, seconds).
    engine::Vec3 gameTime() const;
    // One frame of a running timer; true on the frame it reaches its end.
    bool countTimerFrame();
    bool isTimeFailShown() const { return timeFailShown_; }
    void setTimeFailShown(bool shown) { timeFailShown_ = shown; }

    // ---- the cut scene ----
    int32_t trailerID() const { return trailerID_; }
    int32_t trailerFrame() const { return trailerFrame_; }
    int32_t trailerTicks() const { return trailerTicks_; }
    int32_t trailerActorID() const { return trailerActorID_; }
    GameObject* trailerObject() const { return trailerObject_.get(); }
    // The cut scene `id` of the actor starts before its first frame.
    void startTrailer(GameObject* object, int32_t id, int32_t actorID);
    // The first frame: the actors take their places.
    void beginTrailerFrames() { trailerFrame_ = 0; }
    // Two ticks a frame.
    void countTrailerTick() {
        ++trailerTicks_;
        if (trailerTicks_ % 2 == 0) ++trailerFrame_;
    }
    // The id and frame go; the actor stays named until forgetTrailer.
    void stopTrailer() { trailerID_ = trailerFrame_ = -1; }
    void forgetTrailer();
    // A skip ends the cut scene without its end.
    void cancelTrailer() { trailerID_ = -1; }

    // ---- the flow ----
    LevelFlow flow() const { return flow_; }
    // A change goes to the hook; the same flow again is no change.
    void setFlow(LevelFlow flow);
    void setFlowHook(FlowHook hook) { flowHook_ = std::move(hook); }

private:
    int32_t nextSceneID_ = 0;
    engine::Vec2 nextStartPos_;
    int32_t nextEntryValue_ = 0;
    bool positionGiven_ = false;
    int32_t heroFacingOnLeave_ = 1;
    int32_t directionHint_ = 2;
    bool freshEntry_ = false;
    bool levelEnded_ = false;
    engine::Rect lockRect_;
    int32_t lockMode_ = 0;
    float moveScale_ = 1.0f;
    int32_t slowMotionMode_ = 0;
    bool aiPaused_ = false;
    int32_t comboCount_ = 0;
    int32_t comboFrames_ = 0;
    int32_t comboWindow_ = 120;
    int32_t shakeOffset_[2] = {0, 0};
    int32_t shakeAmplitude_[2] = {0, 0};
    int32_t shakeFrames_ = 0;
    // Made for every game scene and kept until the next.
    engine::RefPtr<engine::EffectOutline> outlineEffect_;
    engine::WeakRef<AniPlayer> screenEffect_;  // in the game root node
    std::vector<int32_t> bossIDs_;
    int32_t bossDropRow_ = -1;
    bool endEffectActive_ = false;
    bool levelEndedForAI_ = false;
    int32_t endEffectCounter_ = 0;
    int32_t maxCombo_ = 0;
    int32_t heroHitCount_ = 0;
    int32_t smallBoxRewardID_ = 0;
    int32_t bigBoxRewardID_ = 0;
    int32_t boxPriceKind_ = 1;
    int32_t boxPriceAmount_ = 0;
    CompactFrameID boxPriceIcon_;
    std::string levelName_;
    bool challengeMode_ = false;
    int32_t challengeGrade_ = 0;
    int32_t timerEndMark_ = 1;
    int32_t gameTimer_ = 0;        // seconds
    int32_t gameTimerFrames_ = 0;  // frames run of the timer's current second
    bool timeFailShown_ = false;
    int32_t trailerID_ = -1;
    int32_t trailerFrame_ = -1;
    int32_t trailerTicks_ = 0;
    int32_t trailerActorID_ = -1;
    engine::WeakRef<GameObject> trailerObject_;
    // The scene's fade-in; gone once it has played.
    engine::WeakRef<engine::Node> fadeIn_;
    LevelFlow flow_ = LevelFlow::kNone;
    FlowHook flowHook_;
};

}  // namespace tw

// The game-wide logic of one frame: the save on request, the delays and the
// level timer, the scripted effects the story queues (moves, the cut scene,
// animation changes, fades), the end-of-level effect, the camera, skills and
// keys, the combo, the shake and the screens' own logic. Every step first
// tests whether it has work, so an idle frame costs a few comparisons; the
// steps on the map, its objects and the camera wait while no map is loaded.

#include <cmath>
#include <utility>

#include "engine/2d/Layer.h"
#include "engine/base/Types.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/Fight/JoyStateManager.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/FrameRate.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/MapManager.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Storage/StorageManager.h"

namespace tw {

namespace {

// Used by doMovingObjDataLogic when a queued move gives a step below 1; the unit is map distance
// per frame.
constexpr int32_t kDefaultMoveStep = 8;
// The end effect's counter runs down from here: 500 is the set-up frame, 500 to 401 the slow zoom
// in, 400 to 350 the zoom back out of black.
constexpr int32_t kEndEffectStart = 500;

// A negative index turns into a very large unsigned one in the cast. The result may be null, so
// callers test it before use.
GameObject* objectOf(int32_t levelIndex) {
    return GameObjectManager::instance().getLevelObject(static_cast<uint32_t>(levelIndex));
}

// The action is kept in two places, the object's own ID and its player, and both are set here so
// they cannot disagree. An object without a player still gets the ID. The object itself must not
// be null.
void startAction(GameObject* object, int32_t action) {
    object->setActionID(action);
    if (AniPlayer* player = object->getAniPlayer()) player->setAction(action);
}

}  // namespace

namespace {

// A function-local static is built on first use, so the table can be filled during start-up
// whatever the order in which other statics are constructed.
GameManager::StoryHooks& hooks() {
    static GameManager::StoryHooks story;
    return story;
}

// Returns the same function it was given, so a call reads linked(hook, "name")(). The reference
// points into the static table, so a hook must not call setStoryHooks while it runs: that would
// replace the function being executed.
template <typename F>
const F& linked(const F& f, const char* what) {
    // A hook that start-up did not install stops naming the hook.
    if (!f) fatalCheckFailed(what, __FILE__, __LINE__, __func__);
    return f;
}

}  // namespace

// Replaces the whole table at once, so a hook left empty in the argument is cleared, not kept from
// before. It has to run before the first frame, because runFrameLogic calls the story text,
// tutorial and queue hooks on every pass.
void GameManager::setStoryHooks(StoryHooks story) { hooks() = std::move(story); }
const GameManager::StoryHooks& GameManager::storyHooks() { return hooks(); }

// Derives the pause from the state of the scripted effects instead of keeping a flag, so an effect
// that removes its last entry also lets the AI go on.
bool GameManager::getNeedAIPause() const {
    const StoryHooks& scripts = hooks();
    // Tested first because a tutorial on show overrides all the reasons below: the AI runs even
    // while a script is paused or queued.
    if (linked(scripts.tutorialShowing, "tutorial")()) return false;
    // The hook comes last, so it is asked only when none of the stored states already calls for a
    // pause. An entry that is never removed from one of these lists would hold the AI still for
    // good.
    return story_.scriptPaused_ || !story_.scriptQueue_.empty() || level_.trailerID() != -1 ||
           !story_.movingObjs_.empty() || !story_.fades_.empty() || !story_.objChangeActions_.empty() ||
           story_.scriptDelay_ >= 1 || linked(scripts.storyTextsWaiting, "story texts")();
}

// Runs the steps in a fixed order: requests and timers first, then the story hooks, then the work
// on the map, and the screens and the level flow last.
void GameManager::runFrameLogic() {
    const StoryHooks& scripts = hooks();
    // The screens' own logic runs only for a stack there was when the frame began.
    const bool hadStack = getUIManager() != nullptr;

    doSaveRequestLogic();
    // Sampled before the scripts run. Something the queue adds later in this frame therefore
    // pauses the level's AI from the next frame on.
    level_.setAIPaused(getNeedAIPause());
    linked(scripts.runStoryTexts, "story texts")();
    doScriptDelayLogic();
    doDelayedCallbackLogic();
    doGameTimerLogic();
    linked(scripts.runTutorial, "tutorial")();
    doPendingLayerLogic();
    // Runs ahead of the map steps, so a move, fade or animation change queued here gets its first
    // step in this same frame if a map is loaded.
    linked(scripts.runQueue, "script queue")();
    // A switch asked from a touch handler lets the old scene's frame run
    // once more after the loading scene has released its map, objects and
    // scene data: the work on them waits for the next scene.
    const bool mapLoaded = MapManager::hasMap();
    if (mapLoaded) {
        doMovingObjDataLogic();
        doTrailerLogic();
        doObjChangeActionDataLogic();
        doSceneTopColorLayerLogic();
        doLevelEndEffectLogic();
        // Comes after the moves and the cut scene, so the camera works with this frame's positions
        // and with the object doTrailerLogic has just told it to follow.
        CameraManager::instance().update();
    }
    SkillManager::instance().update();
    KeyStateManager::instance().update();

    level_.countComboFrame();
    level_.shakeStep();
    // A screen effect that has played to its end is hidden, not removed; playScreenEffect clears
    // the flag and shows it again.
    if (AniPlayer* effect = level_.screenEffect(); effect && (effect->playFlags_ & AniPlayer::kFinished))
        effect->setVisible(false);
    // The stack is fetched anew because a step above may have taken it away since the frame began.
    if (hadStack) {
        if (TWUIManageLayer* stack = getUIManager()) stack->doLayersLogic();
    }
    updateLevelFlow();
}

// The request is lowered only when the storage manager reports success, so a refused save is tried
// again on each following frame.
void GameManager::doSaveRequestLogic() {
    if (!saves_.saveRequested_) return;
    // In a level nothing is saved; the request waits for the hub.
    if (StorageManager::instance().trySaveAll()) saves_.saveRequested_ = false;
}

// Called anew on each frame by every scripted step that has work, so the hook can be called
// several times in one frame. The callback looks the manager up at the press and captures nothing.
void GameManager::showSkipButton() {
    linked(hooks().showSkipButton, "skip button")([] { GameManager::instance().skipScriptedScene(); });
}

// The delay is counted in frames. The AI pause is sampled before the countdown, so a delay of 3
// set before a frame pauses three frames: they see 3, 2 and 1, and the fourth sees 0.
void GameManager::doScriptDelayLogic() {
    if (story_.scriptDelay_ < 1) return;
    showSkipButton();
    --story_.scriptDelay_;
}

// Runs the stored callback once, on the first frame without a script pause.
void GameManager::doDelayedCallbackLogic() {
    if (getScriptPause() || !story_.delayedCallbackArmed_) return;
    // Moved out first: the callback may set the next one.
    std::function<void()> callback = std::move(story_.delayedCallback_);
    // A moved-from function has no defined content, so it is emptied explicitly. Doing this and
    // lowering the flag before the call means a callback armed from inside is kept and runs on a
    // later frame.
    story_.delayedCallback_ = nullptr;
    story_.delayedCallbackArmed_ = false;
    if (callback) callback();
}

// When the level reports that its timer is due, a challenge goes into the end effect, while any
// other level shows the failure screen and records that it was shown.
void GameManager::doGameTimerLogic() {
    if (!level_.countTimerFrame()) return;
    if (level_.isChallengeMode()) {
        startLevelEndEffect(true);
    } else {
        showTimeModeFailLayer();
        level_.setTimeFailShown(true);
    }
}

// Only stores the request; doPendingLayerLogic opens the screen once the world map mode and a
// screen stack are there. A second request before that replaces the first.
void GameManager::requestDungeonLayer(std::shared_ptr<std::vector<TranScript>> first,
                                      std::shared_ptr<std::vector<TranScript>> second, int32_t entryMission,
                                      bool entryFlag) {
    hub_.dungeonLists_[0] = std::move(first);
    hub_.dungeonLists_[1] = std::move(second);
    hub_.dungeonEntryMission_ = entryMission;
    hub_.dungeonEntryFlag_ = entryFlag;
    hub_.pendingDungeonLayer_ = true;
}

// Opens at most one waiting screen per frame. A request whose mode does not match, or that finds
// no stack, stays raised and is tested again on the next frame.
void GameManager::doPendingLayerLogic() {
    TWUIManageLayer* stack = getUIManager();
    if (!stack) return;
    if (hub_.gameMode_ == kHubMode && hub_.pendingPowerUpLayer_) {
        // Lowered before the push, so a request raised while the screen is being built is not
        // wiped out.
        hub_.pendingPowerUpLayer_ = false;
        screen::push(stack, screen::powerUpHub());
    } else if (hub_.gameMode_ == kWorldMapMode && hub_.pendingDungeonLayer_) {
        hub_.pendingDungeonLayer_ = false;
        screen::push(stack, screen::dungeonSelect(hub_.dungeonLists_[0], hub_.dungeonLists_[1]));
    }
}

// Moves each listed object one step toward its target per frame, aiming anew from where it stands
// now.
void GameManager::doMovingObjDataLogic() {
    std::vector<MovingObjData>& moves = story_.movingObjs_;
    if (moves.empty()) return;
    showSkipButton();
    // Finished entries are marked and removed after the pass.
    size_t kept = 0;
    // Entries that stay are copied down to position kept, which never passes i, so no unread entry
    // is overwritten and the order is preserved.
    for (size_t i = 0; i < moves.size(); ++i) {
        const MovingObjData& move = moves[i];
        GameObject* object = objectOf(move.levelIndex);
        // A move whose object no longer exists counts as finished; otherwise it would stay in the
        // list and keep the AI paused.
        bool finished = object == nullptr;
        if (object) {
            engine::Vec2 p = object->mapPos();
            const engine::Vec2 t = move.target;
            // The angle from the y axis toward x, through degrees with 3.14
            // as the data's moves expect.
            const double a = std::atan2(double(t.x - p.x), double(t.y - p.y));
            const float degrees = static_cast<float>(a * 180.0 / 3.14);
            // For a target straight along x the true angle is 90 degrees, but dividing by 3.14
            // gives about 90.046. A step of 8 then carries about -0.006 in y, which the direction
            // test below has to reject.
            const float angle = degrees * static_cast<float>(M_PI / 180.0);
            const double s = move.step >= 1 ? move.step : kDefaultMoveStep;
            const double nx = p.x + s * std::sin(angle);
            const double ny = p.y + s * std::cos(angle);
            // An axis steps unless the step would reach or cross the target.
            // One with no distance left, or whose step points away from the
            // target (the 3.14 angle near a right angle), has arrived: else
            // it would jitter on the spot and the move never end.
            auto moves = [](double from, double to, double next) {
                // From 90 to 100 with a step of 8, the first frame gives about 98 and moves. The
                // next would give about 106, so the axis stops there: the object rests short of
                // the target and is not snapped onto it. Inside this block the lambda hides the
                // vector of the same name.
                return from != to && (next > from) == (to > from) &&
                       (from < to) == (double(static_cast<int64_t>(next)) < to);
            };
            const bool movesX = moves(p.x, t.x, nx);
            const bool movesY = moves(p.y, t.y, ny);
            if (movesX) p.x = static_cast<float>(nx);
            if (movesY) p.y = static_cast<float>(ny);
            object->setMapPos(p);
            // The axes stop separately. The move ends only on a frame in which neither one steps,
            // and the object then returns to its default action.
            if (!movesX && !movesY) {
                finished = true;
                startAction(object, object->defaultActionID());
            }
        }
        if (!finished) moves[kept++] = moves[i];
    }
    moves.resize(kept);
}

// Runs the cut scene in three stages: the first frame binds the actors, later frames count ticks
// and steer the camera, and endTrailer cleans up once the frames run out. An ID of -1 means no cut
// scene.
void GameManager::doTrailerLogic() {
    if (level_.trailerID() == -1) return;
    showSkipButton();
    const SceneResourceTables& scene = ResourceLoader::scene();
    GameObjectManager& objects = GameObjectManager::instance();
    const int32_t id = level_.trailerID();
    // A frame of -1 marks a cut scene that has been chosen but not begun. This pass only sets it
    // up; the ticks start on the next frame.
    if (level_.trailerFrame() == -1) {
        // Clears the bindings of all actors first, so that one bound by an earlier cut scene does
        // not take part in this one.
        for (GameObject* object : objects.getActorObjects()) object->setTrailerActorIndex(-1);
        level_.beginTrailerFrames();
        const int32_t actors = scene.trailerActorCounts[id];
        for (int32_t i = 0; i < actors; ++i) {
            GameObject* object = objectOf(scene.trailerActorIDs[id][i]);
            if (!object) continue;
            // The index is the actor's position in the scene table. A missing object is skipped
            // without renumbering, so the others still match their entries.
            object->setTrailerActorIndex(i);
            object->setTrailerKeyIndex(0);
            object->followTrailer();
        }
        return;
    }
    level_.countTrailerTick();
    // As unsigned, a negative frame becomes a huge number and ends the cut scene. With a count of
    // 3, frames 0 to 2 carry on and frame 3 ends it.
    if (static_cast<uint32_t>(level_.trailerFrame()) < static_cast<uint32_t>(scene.trailerFrameCounts[id])) {
        if (GameObject* followed = level_.trailerObject())
            CameraManager::instance().follow(followed, [followed] { return followed->getCameraPoint(); });
        return;
    }
    endTrailer();
}

// Sends all actors back to their default action, not only those bound to the cut scene.
void GameManager::endTrailer() {
    for (GameObject* object : GameObjectManager::instance().getActorObjects())
        startAction(object, object->defaultActionID());
    level_.stopTrailer();
    // The actor's ID is read before forgetTrailer is called; keep this order.
    if (GameObject* actor = objectOf(level_.trailerActorID())) actor->setHidden(true);
    level_.forgetTrailer();
    // Other scripted steps that still have work show the button again when their turn comes.
    linked(hooks().hideSkipButton, "skip button")();
}

// Plays a requested action on each listed object for a number of loops, then returns it to its
// default action. Immediate changes are applied at once and leave the object in the new action.
void GameManager::doObjChangeActionDataLogic() {
    std::vector<ObjChangeActionData>& changes = story_.objChangeActions_;
    if (changes.empty()) return;
    showSkipButton();
    // Queued steps that set actions run along with the changes.
    if (!story_.scriptQueue_.empty()) linked(hooks().runSetActionSteps, "set-action steps")();
    // The pass starts after the hook, so entries the hook adds to the list are handled in it, and
    // no reference into the vector is held while it grows.
    size_t kept = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        ObjChangeActionData& change = changes[i];
        GameObject* object = objectOf(change.levelIndex);
        AniPlayer* player = object ? object->getAniPlayer() : nullptr;
        bool finished = false;
        // An entry without an object or player is dropped here, since nothing could ever report it
        // finished.
        if (change.immediate || !player) {
            finished = true;
            if (change.immediate && player) {
                startAction(object, change.actionID);
                // Assigned and not or-ed, so a finished mark left by the previous action goes away
                // too.
                player->playFlags_ = AniPlayer::kHold;
                player->curFrame_.frameIndex = IDBase<unsigned int>(0u);
            }
        } else if (!change.started) {
            startAction(object, change.actionID);
            player->playFlags_ = AniPlayer::kHold;
            player->curFrame_.frameIndex = IDBase<unsigned int>(0u);
            change.started = true;
        } else if (player->playFlags_ & AniPlayer::kFinished) {
            ++change.loopsPlayed;
            // With a loop count of 3, the first two finishes restart the action and the third ends
            // it. A count of 0 ends after one pass, just like 1.
            if (change.loopCount == 0 || change.loopsPlayed >= change.loopCount) {
                finished = true;
                startAction(object, object->defaultActionID());
                player->playFlags_ = 0;
            } else {
                player->playFlags_ = AniPlayer::kHold;
            }
            player->curFrame_.frameIndex = IDBase<unsigned int>(0u);
        }
        if (!finished) changes[kept++] = change;
    }
    changes.resize(kept);
}

// Plays the queued fades one after another, the front entry first, on a single colour layer that
// is created for the first fade and then reused.
void GameManager::doSceneTopColorLayerLogic() {
    std::vector<ScreenTopLayerColorChangeData>& fades = story_.fades_;
    if (fades.empty()) return;
    showSkipButton();
    engine::LayerColor* layer = story_.fadeLayer_.get();
    if (!layer) {
        engine::Node* root = GameObjectManager::instance().getActorsNode();
        // Without a node to hang the layer on, the fade stays queued and is tried again next
        // frame.
        if (!root) return;
        layer = engine::LayerColor::create();
        root->addChild(layer, 9000);
        layer->setVisible(false);
        story_.fadeLayer_ = layer;
    }
    const ScreenTopLayerColorChangeData fade = fades.front();
    layer->setVisible(true);
    // The test avoids a division by zero. A fade from 0 to 200 over 20 frames has progress 0.25 at
    // frame 5, which gives opacity 50.
    const float progress = fade.frames != 0 ? float(story_.fadeFrame_) / float(fade.frames) : 1.0f;
    const int32_t opacity = static_cast<int32_t>(float(fade.startOpacity) +
                                                 float(fade.endOpacity - fade.startOpacity) * progress);
    // The start and end opacity must lie within 0 to 255, because the cast wraps anything else.
    layer->setOpacity(static_cast<uint8_t>(opacity));
    if (story_.fadeFrame_ == fade.frames) {
        fades.erase(fades.begin());
        // A fade that ends above 0 leaves its layer covering the scene until another fade or the
        // skip changes it.
        if (opacity <= 0) layer->setVisible(false);
        story_.fadeFrame_ = 0;
    }
    ++story_.fadeFrame_;
}

// Plays the slowed zoom at the end of a level, driven entirely by the counter; the nodes may be
// missing and are tested before each use.
void GameManager::doLevelEndEffectLogic() {
    if (!level_.isEndEffectActive()) return;
    GameObjectManager& objects = GameObjectManager::instance();
    engine::Node* root = objects.getActorsNode();
    engine::LayerColor* cover = objects.getMaskLayer();
    const int32_t t = level_.endEffectCounter();
    if (t == kEndEffectStart) {
        if (cover) cover->setVisible(true);
        if (root) root->setColor(engine::Color3B(0, 0, 0));
        level_.setMoveScale(0.5f);
    }
    // The scale grows from 1.0 at 500 to 1.495 at 401, and the next phase takes over at 1.5.
    if (t >= 401 && t <= kEndEffectStart) {
        if (root) root->setScale(1.0f + float(kEndEffectStart - t) * 0.5f / 100.0f);
    }
    // At 400 the scene is black under a fully opaque cover at scale 1.5. At 375 the grey and the
    // cover's opacity are both 127 and the scale is 1.25. At 350 the scene is white, the cover
    // clear and the scale 1.0 again.
    if (t >= 350 && t <= 400) {
        const float g = float(400 - t) * 255.0f / 50.0f;
        if (cover) cover->setOpacity(static_cast<uint8_t>(static_cast<int32_t>(float(400 - t) * -255.0f / 50.0f + 255.0f)));
        if (root) {
            const uint8_t grey = static_cast<uint8_t>(static_cast<int32_t>(g));
            root->setColor(engine::Color3B(grey, grey, grey));
            root->setScale(float(400 - t) * -0.5f / 50.0f + 1.5f);
        }
        if (t == 350) {
            if (cover) {
                cover->setVisible(false);
                // Hidden first, then made opaque again, so that the next end effect starts with a
                // full cover.
                cover->setOpacity(255);
            }
            level_.setMoveScale(1.0f);
            if (root) root->setColor(engine::Color3B(255, 255, 255));
        }
    }
    if (level_.countEndEffect()) showStatementLayer();
}

// This is what the skip button calls. A fade cut short could leave its layer partly opaque, so the
// layer is hidden here directly.
void GameManager::skipScriptedScene() {
    linked(hooks().skip, "skip")();
    if (engine::LayerColor* fade = story_.fadeLayer_.get()) fade->setVisible(false);
    level_.cancelTrailer();
}

void GameManager::playScreenEffect() {
    AniPlayer* effect = level_.screenEffect();
    if (!effect) return;
    // Only the finished bit is cleared. If it stayed set, runFrameLogic would hide the effect
    // again at its next check.
    effect->playFlags_ &= ~uint32_t(AniPlayer::kFinished);
    effect->curFrame_.frameIndex = IDBase<unsigned int>(0u);
    effect->setVisible(true);
}

}  // namespace tw

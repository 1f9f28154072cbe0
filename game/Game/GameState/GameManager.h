#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/GameState/LevelRun.h"
#include "game/Game/SceneObject/SoulInfo.h"

namespace engine {
class EffectOutline;
class LayerColor;
class Node;
class Ref;
}  // namespace engine

namespace tw {

class BaseGood;
class GameObject;
class GUIreminderLayer;
class GoodsGame;
class PayGame;
class SaveOwners;
class SceneObject;
class SkillWorld;
class TeachLayer;
class TWUIManageLayer;
struct MoneyInfo;
struct TranScript;
namespace scriptAction {
class ActionScriptBase;
}

// The game-logic hub: the hero values of the slot in play, the worn
// equipment, the running scene's hero and screens, the script queue and the
// scripted effects, timers, switches and the purchase-offer state. It lives
// for the whole run. Its state is grouped by concern, each with its source
// file: the hero and money (GameManagerHero.cpp), the level run's values
// (the class LevelRun, LevelRun.cpp) and what the level's start, end and
// rewards do (GameManagerLevel.cpp), the story scripts (GameManagerStory.cpp),
// offers and message boxes (GameManagerMessages.cpp), the hub and HUD
// (GameManagerHub.cpp) and the save (GameManagerSaves.cpp). Across them
// work: the frame logic and its pauses (GameManagerFrame.cpp), mission
// tracing (GameManagerMissions.cpp), the hooks into the hub's and HUD's
// screens (GameManagerScreens.cpp), the skill world the skills act in
// (GameManagerSkills.cpp), the goods operations (GameManagerGoods.cpp) and
// the start of a game (GameManager.cpp).
class GameManager : public Singleton<GameManager> {
public:
    // Keys of the hero values (defined with the data tables' ids).
    using HeroInfo = heroinfo::Key;
    using enum heroinfo::Key;
    // Equipment slots (a good's detail type); the soul fighter is slot 5.
    enum HeroEquipInfo : int32_t { kSoulFighterSlot = 5 };
    enum GameMode : int32_t { kLevelMode = 0, kHubMode = 1, kWorldMapMode = 2 };
    // The equipment creation presets a story script sets; in force at 1 or
    // more.
    enum EquipPreset : int32_t {
        kPresetStrengthenLevel = 0,
        kPresetGradeCode = 1,
        kPresetGemSlots = 2,
        kPresetRareCount = 3,
    };

    // The soul fighter's state carried between the scenes of one level run.
    using SoulInfo = tw::SoulInfo;
    // The dialogue line a script step filled for the dialogue box.
    struct DialogRecord {
        bool ready = false;  // filled and not yet shown
        int32_t firstValue = 0;
        int32_t speaker = -1;  // level index of the speaking object
        int32_t side = 0;      // 0 the hero's side, 1 the other side, 2 text only
        // The portrait's animation reference: source (0 level animations,
        // 1 UI animations), animation and action (-1: no portrait).
        struct PortraitRef {
            int32_t source = 0;
            int32_t animation = -1;
            int32_t action = -1;
        };
        PortraitRef portraitAni;
        std::string speakerName;
        std::string text;
        bool follows = false;  // the next queued step is another line
        bool closing = false;
    };
    // One tutorial step: the highlighted rectangle (design space, top-left
    // origin), the panel's place and width, the frames it lasts (0 or less:
    // until the rectangle is touched) and its text.
    struct TeachData {
        engine::Rect rect;
        engine::Vec2 panelPos;
        int32_t panelWidth = 0;
        int32_t waitTime = 0;
        std::string text;
    };
    struct MovingObjData {
        int32_t levelIndex = 0;
        engine::Vec2 target;  // map coordinates
        int32_t step = 0;     // pixels per frame; 0 or less means 8
    };
    struct ScreenTopLayerColorChangeData {
        int32_t startOpacity = 0;
        int32_t endOpacity = 0;
        int32_t frames = 0;
    };
    struct ObjChangeActionData {
        bool started = false;
        bool immediate = false;
        int32_t levelIndex = 0;
        int32_t actionID = 0;
        int32_t loopCount = 0;  // 0: once
        int32_t frameLimit = 0;
        int32_t loopsPlayed = 0;
        int32_t frameCounter = 0;
    };
    struct StatementInfo {
        int32_t grade = 0;
        int32_t maxCombo = 0;
        int32_t heroHitCount = 0;
        int32_t hpPercent = 0;
        int32_t stars = 1;
        int32_t unused1 = 0;
        int32_t unused2 = 0;
        bool perfect = false;
    };
    // The pack a purchase offer sells: the line added to the message, the
    // pay point and the pack's name.
    struct PurchaseOffer {
        std::string line;
        std::string payPoint;
        std::string packName;
    };
    // Where the game's messages go instead of the message boxes: a run
    // without screens (tests, tools) takes them here.
    using MessageHandler = std::function<void(GameInfo::info code, int32_t amount)>;

    GameManager();
    ~GameManager();

    // ---- hero values: stored with the bias, read without it ----
    // -1 for a key never written.
    int32_t getHeroInfo(HeroInfo key) const { return hero_.value(key); }
    void setHeroInfo(HeroInfo key, int32_t value) { hero_.setValue(key, value); }
    // With notify, a change of copper or ingots plays the money sound and
    // asks for a save.
    void changeHeroInfo(HeroInfo key, int32_t delta, bool notify);
    // What the stored number of a key is (the value plus the bias).
    int32_t getStoredHeroInfo(HeroInfo key) const { return hero_.storedValue(key); }
    int32_t getValueBias() const { return hero_.valueBias_; }

    // ---- money ----
    // False (showing message 13 or 22 with the amount missing) when the
    // money of the price's kind falls short; false silently for another kind.
    bool checkMoneyEnough(const MoneyInfo& price);
    // Takes the price without a check (callers check first).
    void spendMoney(const MoneyInfo& price);
    // The icon of a money kind {1, animation, action} from the configuration row.
    CompactFrameID getMoneyIcon(int32_t kind) const;

    int32_t getLevelCurveValue(int32_t level) const;

    // ---- games ----
    void startNewGame(int32_t slot, int32_t role);
    void loadSavedGame(int32_t slot);
    void resetGameData();
    void syncUnlockedCellCounts();

    // ---- the hero and its equipment ----
    // The hero of the running scene; null once it has gone with its scene.
    SceneObject* getHeroObject() const { return hero_.heroObject_.get(); }
    void setHeroObject(SceneObject* hero);
    std::shared_ptr<BaseGood> getHeroEquipmentByDetailType(HeroEquipInfo slot) const { return hero_.wornGood(slot); }
    void setHeroEquipment(HeroEquipInfo slot, std::shared_ptr<BaseGood> good);
    // Every worn good by slot, in slot order.
    const std::map<HeroEquipInfo, std::shared_ptr<BaseGood>>& getHeroEquipments() const { return hero_.heroEquip_; }
    int32_t getEquipPreset(EquipPreset preset) const { return hero_.equipPresets_[preset]; }
    void setEquipPreset(EquipPreset preset, int32_t value) { hero_.equipPresets_[preset] = value; }
    void setEquipLookInfo(int32_t slot, int32_t partSlot, int32_t image);
    void setEquipColorInfo(int32_t slot, int32_t partSlot, int32_t colour);
    void setEquipEffectInfo(int32_t slot, int32_t partSlot, int32_t strength);
    void clearEquipLookInfo();
    // Every slot empty (a fresh start from a script).
    void clearHeroEquipments() { hero_.heroEquip_.clear(); }
    int32_t getFixedHeroRole() const { return hero_.fixedHeroRole_; }
    void setFixedHeroRole(int32_t role) { hero_.fixedHeroRole_ = role; }

    // ---- the level run ----
    void registerBossID(int32_t actorID) { level_.registerBoss(actorID); }
    void removeBossID(int32_t actorID) { level_.removeBoss(actorID); }
    bool isBossID(int32_t actorID) const { return level_.isBoss(actorID); }
    // The drop row a boss drops from besides its own roll; -1 at each
    // scene's start, set by the story (script variable 80).
    int32_t getBossDropRow() const { return level_.bossDropRow(); }
    void setBossDropRow(int32_t row) { level_.setBossDropRow(row); }

    void setLockRect(const engine::Rect& rect) { level_.setLockRect(rect); }
    void setLockMode(int32_t mode) { level_.setLockMode(mode); }
    const engine::Rect& getLockRect() const { return level_.lockRect(); }
    int32_t getLockMode() const { return level_.lockMode(); }

    // The frame state the level objects read.
    bool isAIPaused() const { return level_.isAIPaused(); }
    float getMoveScale() const { return level_.moveScale(); }
    int32_t getDirectionHint() const { return level_.directionHint(); }
    void setDirectionHint(int32_t hint) { level_.setDirectionHint(hint); }
    // The running cut scene: id and frame (-1 none), ticks (two a frame),
    // the actor it is about.
    int32_t getTrailerID() const { return level_.trailerID(); }
    int32_t getTrailerFrame() const { return level_.trailerFrame(); }
    int32_t getTrailerTicks() const { return level_.trailerTicks(); }
    int32_t getTrailerActorID() const { return level_.trailerActorID(); }

    // The object's cut scene starts (the script step that shows a cut-scene
    // object); the object holding the previous one leaves it, hidden.
    void startTrailer(GameObject* object);
    // The screen shakes for that many frames by up to the amplitudes.
    void startScreenShake(int32_t frames, int32_t amplitudeX, int32_t amplitudeY) {
        level_.startShake(frames, amplitudeX, amplitudeY);
    }
    int32_t getShakeFrames() const { return level_.shakeFrames(); }

    void setNextScene(int32_t sceneID, const engine::Vec2& position, int32_t entryValue) {
        level_.setNextScene(sceneID, position, entryValue);
    }
    int32_t getNextSceneID() const { return level_.nextSceneID(); }
    void setNextSceneID(int32_t sceneID) { level_.setNextSceneID(sceneID); }

    bool isFreshEntry() const { return level_.isFreshEntry(); }
    void setFreshEntry(bool fresh) { level_.setFreshEntry(fresh); }
    bool isLevelEnded() const { return level_.isLevelEnded(); }
    // The end-of-level effect on (the level has ended) or off.
    void startLevelEndEffect(bool on) { level_.startEndEffect(on); }
    // 0: every object follows the time factor; 1: only monsters; else none.
    int32_t getSlowMotionMode() const { return level_.slowMotionMode(); }
    void setSlowMotionMode(int32_t mode) { level_.setSlowMotionMode(mode); }
    // An attack frame's slow motion: the time factor and who follows it.
    void setSlowMotion(float factor, int32_t mode) { level_.setSlowMotion(factor, mode); }
    // The hero's place kept for the next scene; false when none is.
    bool getStoredHeroPosition(engine::Vec2& position) const { return level_.storedHeroPosition(position); }
    // The facing that goes with the stored place.
    int32_t getStoredHeroFacing() const { return level_.heroFacingOnLeave(); }
    int32_t getBossCount() const { return level_.bossCount(); }
    // The outline effect of the running game scene; null outside one.
    engine::EffectOutline* getOutlineEffect() const { return level_.outlineEffect(); }
    void setOutlineEffect(engine::EffectOutline* effect) { level_.setOutlineEffect(effect); }
    bool isChallengeMode() const { return level_.isChallengeMode(); }
    void setChallengeMode(bool on) { level_.setChallengeMode(on); }
    // The challenge's rating 0 to 3 gives the grade 3 to 0 the settlement
    // reports in a challenge level.
    void setChallengeRating(int32_t rating) { level_.setChallengeRating(rating); }
    // The level timer in seconds; 0 is off. It drops by one each time a
    // second's worth of frame logic has run; a new value gets a full first
    // second.
    int32_t getGameTimer() const { return level_.gameTimer(); }
    void setGameTimer(int32_t seconds) { level_.setGameTimer(seconds); }
    // The timer as (hours, minutes, seconds) for the battle HUD.
    engine::Vec3 getGameTime() const { return level_.gameTime(); }
    // The fighters' AI stops attacking once the level has ended.
    bool isLevelEndedForAI() const { return level_.isLevelEndedForAI(); }
    int32_t getEndEffectCounter() const { return level_.endEffectCounter(); }
    // A hero hit: the combo grows and its window starts again.
    void addComboHit() { level_.addComboHit(); }
    int32_t getComboCount() const { return level_.comboCount(); }
    // Frames since the combo's last hit, and how many it may wait for the
    // next (the HUD's combo bar shows what is left).
    int32_t getComboTimer() const { return level_.comboFrames(); }
    int32_t getComboTimeLimit() const { return level_.comboWindow(); }
    void setComboTimeLimit(int32_t frames) { level_.setComboWindow(frames); }
    int32_t getMaxCombo() const { return level_.maxCombo(); }
    void addHeroHitCount() { level_.addHeroHit(); }
    engine::Vec2 getShakeOffset() const {
        return engine::Vec2(float(level_.shakeOffsetX()), float(level_.shakeOffsetY()));
    }
    // Restarts the hit flash over the whole screen.
    void playScreenEffect();

    // ---- the frame ----
    // The game-wide logic of one frame in its fixed order: save, story
    // texts, delays, timer, tutorial, pending screens, scripts, scripted
    // effects, end effect, camera, skills, keys, combo, shake, screens.
    void runFrameLogic();
    // Whether the AI machines stop this frame: scripted effects run or wait
    // (a tutorial step lets them act).
    bool getNeedAIPause() const;
    // The skip button's action: every scripted effect ends at once and the
    // rest of the script queue runs through.
    void skipScriptedScene();
    // The hub's power-up screen and the world map's dungeon selection open
    // on the next frame.
    void requestPowerUpLayer() { hub_.pendingPowerUpLayer_ = true; }
    bool isPowerUpLayerRequested() const { return hub_.pendingPowerUpLayer_; }
    // The gate's two lists, the mission it was opened for (-1 tapped) and
    // its entry flag.
    void requestDungeonLayer(std::shared_ptr<std::vector<TranScript>> first,
                             std::shared_ptr<std::vector<TranScript>> second, int32_t entryMission = -1,
                             bool entryFlag = false);
    bool isDungeonLayerRequested() const { return hub_.pendingDungeonLayer_; }
    const std::shared_ptr<std::vector<TranScript>>& getRequestedDungeonList() const { return hub_.dungeonLists_[0]; }
    int32_t getDungeonEntryMission() const { return hub_.dungeonEntryMission_; }
    bool getDungeonEntryFlag() const { return hub_.dungeonEntryFlag_; }
    // The pay-package offer of the dungeon entry or tower a map item opened
    // (7 and 7: none).
    void setDungeonOffer(int32_t kind, int32_t value) {
        offers_.dungeonOfferKind_ = kind;
        offers_.dungeonOfferValue_ = value;
    }
    int32_t getDungeonOfferKind() const { return offers_.dungeonOfferKind_; }
    int32_t getDungeonOfferValue() const { return offers_.dungeonOfferValue_; }

    // What the frame logic and the scene start ask of the story scripts,
    // which sit above the game manager: set once at launch by
    // linkStoryScripts() (game/Game/Script). A missing hook stops the
    // program naming it.
    struct StoryHooks {
        std::function<void()> runStoryTexts;
        std::function<void()> runTutorial;
        std::function<void()> runQueue;
        // Runs the queued steps that set an action, from the queue's front.
        std::function<void()> runSetActionSteps;
        std::function<bool()> tutorialShowing;
        std::function<bool()> storyTextsWaiting;
        std::function<void(std::function<void()> action)> showSkipButton;
        std::function<void()> hideSkipButton;
        std::function<void()> skip;
        std::function<void()> clearOnSceneStart;
        std::function<void(GameObject* object)> runObjectScripts;
        // Whether the object's script has an entry waiting on the mission.
        std::function<bool(GameObject* object, int32_t missionID)> hasMissionTrigger;
    };
    static void setStoryHooks(StoryHooks hooks);
    static const StoryHooks& storyHooks();

    // ---- the level's life ----
    // Where a level stands, for the log and the tests. Each change goes to
    // the flow hook.
    using LevelFlow = tw::LevelFlow;
    static const char* levelFlowName(LevelFlow flow);
    LevelFlow getLevelFlow() const { return level_.flow(); }
    void setLevelFlowHook(std::function<void(LevelFlow from, LevelFlow to)> hook) {
        level_.setFlowHook(std::move(hook));
    }
    // A new game scene: the lists, the cut scene, the timers and the end
    // effect start again; the fade-in starts.
    void initBeforeRunGame();
    // Loading ended: in the hub and on the world map the skills start again
    // and the hub becomes the return target.
    void afterLevelLoaded();
    void resetLevelStats() { level_.resetStats(); }
    StatementInfo getStatementInfo() const;
    void setLevelRewardInfo(int32_t smallBoxID, int32_t bigBoxID, const std::string& name) {
        level_.setRewardInfo(smallBoxID, bigBoxID, name);
    }
    // What opening every box of the settlement costs (kept with the reward
    // lists, charged in ingots).
    void setLevelBoxPrice(const MoneyInfo& price) { level_.setBoxPrice(price); }
    MoneyInfo getLevelBoxPrice() const;
    // The reward lists and box price of the first dungeon entry (data table
    // 19) that leads to the scene, as entering it sets them, for a level
    // started without passing through its entry; false, and nothing set,
    // when no entry leads there.
    bool setLevelRewardsOfScene(int32_t sceneID);
    std::shared_ptr<BaseGood> giveSmallBoxReward();
    std::shared_ptr<BaseGood> giveBigBoxReward();
    // A weighted pick from a reward list of game data table 17; null when
    // the list or its candidates weigh nothing. One draw each.
    std::shared_ptr<BaseGood> createBoxRewardGood(int32_t rewardID, bool lowQualityOnly) const;
    std::shared_ptr<BaseGood> createDropGood(int32_t rewardID) const;
    // A boss died: the last one kills the remaining monsters and ends the
    // level; it then leaves the list.
    void onBossDead(int32_t actorID);
    void killRemainingEnemies();
    void backToMainCity();
    void saveAndExitToMainMenu();
    // The program is ending (the window closed, a signal, the quit box,
    // --frames): a game in play in the hub, the world map, a level or
    // between them keeps what a scene change would save. False only when
    // that save failed.
    bool saveOnProgramExit();
    // The hero's death animation ended: the offers and the revive screen.
    bool onHeroDead();
    void reliveHero();
    void showStatementLayer();
    // The settlement has gone: play resumes (the AI and the scripts take the
    // level back), or a challenge level returns to the hub.
    void settlementClosed();
    void showFirstGiftLayer();
    void showTimeModeFailLayer();
    // Every scene object checks its mission markers again.
    void refreshMissionObjects();
    // Leads the hero toward a mission's target: nothing in a level; in the
    // hub and on the world map a walk in this scene, or a change to the
    // mission's scene with the walk there (or, on the world map, the map
    // items pointing at the entrance).
    void MissionTrace(int32_t missionID);
    // The hero walks to the mission's object, or to the object its actor's
    // word 19 names; nothing without either.
    void traceMissionInScene(int32_t missionID);
    // The world map's items, in order, until one points at the entrance.
    void pointMissionEntrance(int32_t missionID);
    int32_t getReviveOfferStage() const { return offers_.reviveOfferStage_; }
    void setReviveOfferStage(int32_t stage) { offers_.reviveOfferStage_ = stage; }
    void setDeathOfferKind(int32_t kind) { offers_.deathOfferKind_ = kind; }

    // ---- scene changes and the soul fighter ----
    // Before every scene change: the hero's HP, MP and carried property and
    // the soul fighter's state, by how the scene ends (nothing without a hero).
    void storeHeroStateOnLeave();
    // At a game scene's set-up: the soul fighter that follows the hero.
    void createSoulObject();
    const SoulInfo& getSoulInfo() const { return hero_.soulInfo_; }
    void setSoulInfo(const SoulInfo& info) { hero_.soulInfo_ = info; }
    // The soul fighter's object following the hero; null once it has gone.
    GameObject* getSoulObject() const { return hero_.soulObject_.get(); }

    // ---- the story scripts ----
    // The story scripts hold the game: a dialogue waits, a delay, a cut
    // scene, scripted moves or animation changes run.
    bool getScriptPause() const;
    bool isScriptQueuePaused() const { return story_.scriptPaused_; }
    void setScriptPaused(bool paused) { story_.scriptPaused_ = paused; }
    // Replaces the callback run once on a later frame; an empty one clears it.
    void setDelayedCallback(std::function<void()> callback) { story_.delayedCallback_ = std::move(callback); }
    bool hasDelayedCallback() const { return static_cast<bool>(story_.delayedCallback_); }
    // The auto-equip switch: gained equipment is worn, a gained soul
    // fighter goes to battle.
    // The scene flag: the fight value's change is shown after a refresh.
    bool isFightChangeShown() const { return story_.showFightChange_; }
    void setFightChangeShown(bool on) { story_.showFightChange_ = on; }
    bool isAutoUseGoods() const { return story_.autoUseGoods_; }
    void setAutoUseGoods(bool on) { story_.autoUseGoods_ = on; }
    // The queue the script decoder fills and the frame logic runs.
    std::deque<std::shared_ptr<scriptAction::ActionScriptBase>>& scriptQueue() { return story_.scriptQueue_; }
    DialogRecord& getDialog() { return story_.dialog_; }
    // The scripted effects, frame by frame.
    void addMovingObjData(const MovingObjData& data) { story_.movingObjs_.push_back(data); }
    std::vector<MovingObjData>& getMovingObjs() { return story_.movingObjs_; }
    void addScreenTopLayerColorChangeData(const ScreenTopLayerColorChangeData& data) { story_.fades_.push_back(data); }
    std::vector<ScreenTopLayerColorChangeData>& getFades() { return story_.fades_; }
    void addObjChangeActionData(const ObjChangeActionData& data) { story_.objChangeActions_.push_back(data); }
    std::vector<ObjChangeActionData>& getObjChangeActions() { return story_.objChangeActions_; }
    int32_t getScriptDelay() const { return story_.scriptDelay_; }
    void setScriptDelay(int32_t frames) { story_.scriptDelay_ = frames; }
    // The player skipped: every step runs through until the next scene.
    bool isSkipping() const { return story_.skipping_; }
    void setSkipping(bool on) { story_.skipping_ = on; }
    // After a skip or a script step, the screens stay hidden.
    bool isKeepUIHidden() const { return story_.keepUIHidden_; }
    void setKeepUIHidden(bool on) { story_.keepUIHidden_ = on; }
    // The five switches of variables 70, 66, 67, 68 and 69, in this order.
    int32_t getScriptSwitch(int32_t index) const { return story_.scriptSwitches_[index]; }
    void setScriptSwitch(int32_t index, int32_t value) { story_.scriptSwitches_[index] = value; }

    // Empties what of the story belongs to a scene (queue, pause, dialogue,
    // delay, skipping, moves, fades, animation changes, story texts and
    // tutorial); the switches and the delayed callback stay.
    void clearStoryForScene();

    // ---- story texts, story titles and the tutorial ----
    // Appends the lines of "story/<id>.xml"; they show from the next frame.
    // A missing or malformed file adds nothing (logged).
    void initStoryData(int32_t storyID);
    void doShowStoryStringLogic();
    const std::vector<std::string>& getStoryStrings() const { return story_.storyStrings_; }
    int32_t getStoryFrame() const { return story_.storyFrame_; }
    // "storytitle/<id>.png" fades in and out once over the object layer.
    void showGameStoryTitle(int32_t titleID);
    // Appends the steps of "teach/<id>.xml" and shows the first on the
    // next scheduler update. A malformed step is skipped (logged).
    void initTeachDataByID(int32_t teachID);
    void showAndActiveTeachData();
    // The rectangle a tutorial step lights, top-left design points. A stick
    // that follows the finger rests nowhere: a step that lights its home
    // lights the bottom-left quarter, where a press takes the stick.
    static engine::Rect teachRectFor(const engine::Rect& stepRect, const engine::Rect& stickHome, bool follow);
    void doTeachLogic();
    // The overlay of a tutorial step on the box layer; null without one.
    TeachLayer* createTeachLayer();
    void nextTeachStep();
    void closeLayersForTeach();
    TeachLayer* getTeachLayer() const { return story_.teachLayer_.get(); }
    const std::vector<TeachData>& getTeachSteps() const { return story_.teachSteps_; }
    int32_t getTeachWaitFrames() const { return story_.teachWaitFrames_; }
    // Parses a tutorial or story file's text; false (with the reason) for
    // what is not an XML document. Malformed steps are left out and named.
    static bool parseStoryLines(const std::string& xml, std::vector<std::string>& lines, std::string& error);
    static bool parseTeachSteps(const std::string& xml, const std::string& file, std::vector<TeachData>& steps,
                                std::vector<std::string>& skipped, std::string& error);

    // ---- goods operations ----
    // Puts received goods into the bag, unlocking cells of the equipment bag
    // first when the equipment would not fit.
    void addGoodsToBag(const std::vector<std::shared_ptr<BaseGood>>& goods);
    // Confirmation box, then selling or dismantling at the end of the frame.
    void sellAllGoodByPackageType(int32_t packageType);
    void resolveAllEquip();
    void refreshHeroAfterEquip(bool setHpMp);
    // A soul fighter's level-up the hero cannot pay for: a box offering the
    // level itself or the experience pack.
    void showSoulLevelUpOffer();
    // Cells of the equipment bag that receiving equipment unlocks: none when
    // it fits, else (missing / 4 + 1) rows of 4: 1 to 3 missing cells unlock
    // 4, 4 missing cells unlock 8.
    static int32_t cellsToUnlockFor(int32_t equipmentCount, int32_t emptyCells);
    // A completed mission pays its experience, copper and goods, then its
    // finish screen opens.
    void grantMissionRewards(int32_t missionID);
    // The goods a mission pays the hero in play (equipment of another role
    // left out).
    std::vector<std::shared_ptr<BaseGood>> getMissionRewardGoods(int32_t missionID) const;
    // The finish screen of a mission on the screen stack; none without one.
    void showFinishLayer(int32_t missionID);

    // ---- message boxes and offers ----
    // The offer that goes with message 4, 13 or 22 (22 by the ingots
    // missing); false for another code or no ingots missing.
    static bool purchaseOfferFor(GameInfo::info code, int32_t amount, PurchaseOffer& offer);
    // The message box (or purchase offer) of a message code.
    void showMessageBoxByGameInfo(GameInfo::info code, int32_t amount);
    // Kind 0 and 1: closing after 1 and 2 s; 2: a close button; 3: a sure
    // and a cancel button, the sure one running onOk. Added to the box layer
    // at z 10 when there is one; null for another kind.
    GUIreminderLayer* showReminderBox(int32_t kind, const std::string& wikiText,
                                      const std::function<void(engine::Ref*)>& onOk, const engine::Size& size);
    // A 400 x 200 pop-up: 0 rich text with a close button, 1 and 2 rich text
    // closing after 1 and 2 s, 3 plain text closing after 1 s.
    void showPopupMessage(int32_t kind, const std::string& text);
    // A configuration string in a box with a close button, the goods (when
    // there are any) listed under it.
    void showConfigTextMessage(int32_t configIndex, const std::vector<std::shared_ptr<BaseGood>>& goods,
                               const engine::Size& size);
    // The fight value's change rising from the middle of the window.
    void showFightChangeNumber(int32_t change);
    void setMessageHandler(MessageHandler handler) { offers_.messageHandler_ = std::move(handler); }
    // A message code to the handler, or else to its message box.
    void showGameInfo(GameInfo::info code, int32_t amount);
    int32_t getPackMode() const { return offers_.packMode_; }
    void setPackMode(int32_t mode) { offers_.packMode_ = mode; }
    bool isFirstGiftGate() const { return offers_.firstGiftGate_; }
    void setFirstGiftGate(bool gate) { offers_.firstGiftGate_ = gate; }

    // ---- purchase offers and what waits on them ----
    // Offers pay package kind 0 to 6 (0 first gift, 1 first top-up gift,
    // 2 to 4 relic packs, 5 props pack on the screen stack; 6 recharge
    // gift on the running scene at z 100) and keeps the pending action the
    // offer resumes when it ends. False, nothing kept, when the kind's
    // bought flags hide it; a kind above 6 shows nothing and answers true.
    bool showPayPackageLayer(int32_t kind, int32_t pendingAction);
    // Run by the offer screens when their offer was bought or declined:
    // 0 nothing, 1 refreshOfferScreens, 2 the revive (bought) or revive
    // stage 1 (declined, the action stays 2), 3 the store, 4 on to the game
    // (hero selection, save slots, or a new game with the fixed role).
    void resumePendingActionAfterBuy();
    void resumePendingActionAfterCancel();
    // The dungeon selection, demon tower and god-fight screens that are
    // open retry the entry that needed the purchase.
    void refreshOfferScreens();
    int32_t getPendingAction() const { return offers_.pendingAction_; }
    void setPendingAction(int32_t action) { offers_.pendingAction_ = action; }

    // ---- the hub, the HUD and the running scene's screens ----
    int32_t getGameMode() const { return hub_.gameMode_; }
    void setGameMode(int32_t mode) { hub_.gameMode_ = mode; }
    // The screen stack of the running scene; null outside a game scene.
    TWUIManageLayer* getUIManager() const { return hub_.uiManager_.get(); }
    void setUIManager(TWUIManageLayer* manager);
    // The top node of the running game scene that boxes go on.
    engine::Node* getBoxLayer() const { return hub_.boxLayer_.get(); }
    void setBoxLayer(engine::Node* layer);
    // The skip button of the running scene.
    engine::Node* getSkipLayer() const { return hub_.skipLayer_.get(); }
    void setSkipLayer(engine::Node* layer);
    int32_t getSkillPage() const { return hub_.skillPage_; }
    void setSkillPage(int32_t page) { hub_.skillPage_ = page; }
    // The HUD's exit button: the flag, and the open HUD's button at once.
    bool isExitButtonVisible() const { return hub_.exitButtonVisible_; }
    void setExitButtonVisible(bool visible);
    // The player's joystick-follow option, applied to the hub's stick at once.
    bool isJoyStickFollow() const { return hub_.joystickFollow_; }
    void setJoyStickFollow(bool follow);
    // The hub's reward and skill highlights (each unfolds the hub's button
    // bar when shown) and the bar's unfolding; nothing without a hub.
    void setMainCityAwardLight(bool visible);
    void setMainCitySkillLight(bool visible);
    void unfoldMainCityButtons();
    // The HUD's skill highlights and its package (full-bag) buttons; nothing
    // without a HUD.
    void setFightSkillLight(bool visible);
    void setFightPackageVisible(bool visible);
    bool isVibrationOn() const { return hub_.vibrationOn_; }
    void setVibrationOn(bool on) { hub_.vibrationOn_ = on; }
    // Forwards to the vibrator when the player's option is on.
    void vibrate(int32_t duration);

    // ---- the save ----
    bool isSaveAllowed() const { return saves_.saveAllowed_; }
    void setSaveAllowed(bool allowed) { saves_.saveAllowed_ = allowed; }
    bool isSaveRequested() const { return saves_.saveRequested_; }
    void requestSave() { saves_.saveRequested_ = true; }
    void clearSaveRequest() { saves_.saveRequested_ = false; }
    int32_t getSaveFileCount() const { return saves_.saveFileCount_; }
    void setSaveFileCount(int32_t count) { saves_.saveFileCount_ = count; }
    // The save's view of the game (hero values, switches, purchase flags,
    // goods, skills and rewards), installed in the storage manager.
    SaveOwners& saveOwners() { return *saves_.saveOwners_; }

private:
    // The hero values and money, the worn equipment and presets, and the
    // hero and soul fighter of the running scene.
    struct HeroState {
        explicit HeroState(int32_t bias);
        ~HeroState();
        // -1 for a key never written.
        int32_t value(HeroInfo key) const;
        int32_t storedValue(HeroInfo key) const;
        void setValue(HeroInfo key, int32_t value);
        std::shared_ptr<BaseGood> wornGood(HeroEquipInfo slot) const;

        const int32_t valueBias_;
        std::map<HeroInfo, int32_t> heroInfo_;
        std::map<HeroEquipInfo, std::shared_ptr<BaseGood>> heroEquip_;
        int32_t equipPresets_[4] = {0, 0, 0, 0};
        int32_t fixedHeroRole_ = 100;
        // Both go with their scene; the handles then read null.
        engine::WeakRef<SceneObject> heroObject_;
        SoulInfo soulInfo_;
        engine::WeakRef<GameObject> soulObject_;  // a tw::SoulObject
        // What the goods see of this game; installed for its lifetime.
        std::unique_ptr<GoodsGame> goodsGame_;
        // What the skills see of this game; installed for its lifetime.
        std::unique_ptr<SkillWorld> skillWorld_;
    };

    // The story scripts: the script queue, the dialogue, the scripted moves,
    // fades and animation changes, the delays and the script switches.
    struct StoryState {
        // Whether the story's own work holds the scripts (the cut scene is
        // the level run's).
        bool holdsScripts() const;

        bool scriptPaused_ = false;
        std::deque<std::shared_ptr<scriptAction::ActionScriptBase>> scriptQueue_;
        DialogRecord dialog_;
        std::vector<MovingObjData> movingObjs_;
        engine::WeakRef<engine::LayerColor> fadeLayer_;  // in the game root node
        std::vector<ScreenTopLayerColorChangeData> fades_;
        int32_t fadeFrame_ = 0;
        std::vector<ObjChangeActionData> objChangeActions_;
        int32_t scriptDelay_ = 0;
        std::function<void()> delayedCallback_;
        bool delayedCallbackArmed_ = false;
        bool skipping_ = false;
        bool keepUIHidden_ = false;
        bool autoUseGoods_ = false;
        int32_t scriptSwitches_[5] = {0, 0, 0, 0, 0};
        bool showFightChange_ = true;
        // Story texts and the tutorial; the nodes belong to the scene.
        engine::WeakRef<TeachLayer> teachLayer_;
        engine::WeakRef<engine::Node> teachMask_;  // an engine::ClippingNode
        engine::WeakRef<engine::Node> teachWiki_;  // a UIWiki
        std::vector<TeachData> teachSteps_;
        int32_t teachWaitFrames_ = 0;
        int32_t teachWaitEnd_ = 1;
        std::vector<std::string> storyStrings_;
        engine::WeakRef<engine::Node> storyWiki_;  // a UIWiki
        // Owned from its creation until the posted add has put it on the
        // box layer, then the scene's.
        engine::RefPtr<engine::Node> storyLayerPending_;  // a TeachLayer
        engine::WeakRef<TeachLayer> storyLayer_;
        int32_t storyFrame_ = 0;
        int32_t storyFrames_ = 200;
    };

    // The purchase offers and what waits on them, and where messages go.
    struct OfferState {
        int32_t packMode_ = 0;
        bool firstGiftGate_ = false;
        int32_t pendingAction_ = 0;
        int32_t dungeonOfferKind_ = 7;
        int32_t dungeonOfferValue_ = 7;
        int32_t deathOfferKind_ = 7;
        int32_t reviveOfferStage_ = 0;
        MessageHandler messageHandler_;
        // What the purchase flow sees of this game; installed for its lifetime.
        std::unique_ptr<PayGame> payGame_;
    };

    // The hub and the HUD: the scene's mode, its screen stack and top
    // layers (all of which go with the scene), the screens waiting to open,
    // the HUD's skill page and exit button and the player's options.
    struct HubState {
        int32_t gameMode_ = kLevelMode;
        engine::WeakRef<TWUIManageLayer> uiManager_;
        engine::WeakRef<engine::Node> boxLayer_;
        engine::WeakRef<engine::Node> skipLayer_;
        bool pendingPowerUpLayer_ = false;
        bool pendingDungeonLayer_ = false;
        std::shared_ptr<std::vector<TranScript>> dungeonLists_[2];
        int32_t dungeonEntryMission_ = -1;
        bool dungeonEntryFlag_ = false;
        int32_t skillPage_ = 0;
        bool exitButtonVisible_ = true;
        bool joystickFollow_ = false;
        bool vibrationOn_ = false;
    };

    // The save's switches and its view of the game.
    struct SaveState {
        bool saveAllowed_ = true;
        bool saveRequested_ = false;
        int32_t saveFileCount_ = 1;
        std::unique_ptr<SaveOwners> saveOwners_;
    };

    // The frame's steps, in frame order.
    void doSaveRequestLogic();
    void doScriptDelayLogic();
    void doDelayedCallbackLogic();
    void doGameTimerLogic();
    void doPendingLayerLogic();
    void doMovingObjDataLogic();
    void doTrailerLogic();
    void endTrailer();
    void doObjChangeActionDataLogic();
    void doSceneTopColorLayerLogic();
    void doLevelEndEffectLogic();
    void showSkipButton();
    void setLevelFlow(LevelFlow flow);
    // The level's state after this frame's logic.
    void updateLevelFlow();
    std::shared_ptr<BaseGood> pickReward(int32_t rewardID, const std::function<int32_t(int32_t type, int32_t id)>& weight) const;

    // Puts the goods into a box made by showReminderBox.
    void showGoodsList(GUIreminderLayer* box, const std::vector<std::shared_ptr<BaseGood>>& goods);
    // An offer box's button: buys the pack through the store.
    void startOfferPurchase(const std::string& payPoint, const std::string& packName);
    // The hero values of a money kind; false for another kind.
    static bool moneyKey(int32_t kind, HeroInfo& key);
    static std::unique_ptr<GoodsGame> makeGoodsGame();
    static std::unique_ptr<PayGame> makePayGame();
    static std::unique_ptr<SkillWorld> makeSkillWorld();
    // Pending action 4: on from the main menu's offer to the game.
    void continueToGame();
    static std::unique_ptr<SaveOwners> makeSaveOwners(GameManager& game);

    HeroState hero_;
    // The level run's values.
    LevelRun level_;
    StoryState story_;
    OfferState offers_;
    HubState hub_;
    SaveState saves_;
};

}  // namespace tw

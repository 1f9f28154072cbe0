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
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameInfo/GameInfo.h"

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
class SaveOwners;
class SceneObject;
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
// file: the hero and money (GameManagerHero.cpp), the level run and its
// timers (GameManagerLevel.cpp), the story scripts (GameManagerStory.cpp),
// offers and message boxes (GameManagerMessages.cpp), the hub and HUD
// (GameManagerHub.cpp) and the save (GameManagerSaves.cpp); the goods
// operations (GameManagerGoods.cpp) and the start of a game
// (GameManager.cpp) work across them.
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
    struct SoulInfo {
        bool valid = false;
        int32_t state = -1;
        int32_t charge = -1;
        int32_t mergedTimeLeft = -1;
    };
    struct DialogRecord {
        bool ready = false;
        int32_t kind = 0;  // 2: text only, otherwise with a portrait
        std::string speaker;
        std::string text;
        bool answered = false;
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
    int32_t getFixedHeroRole() const { return hero_.fixedHeroRole_; }
    void setFixedHeroRole(int32_t role) { hero_.fixedHeroRole_ = role; }

    // ---- the level run ----
    void registerBossID(int32_t actorID);
    void removeBossID(int32_t actorID);
    bool isBossID(int32_t actorID) const;

    void setLockRect(const engine::Rect& rect) { level_.lockRect_ = rect; }
    void setLockMode(int32_t mode) { level_.lockMode_ = mode; }
    const engine::Rect& getLockRect() const { return level_.lockRect_; }
    int32_t getLockMode() const { return level_.lockMode_; }

    // The frame state the level objects read.
    bool isAIPaused() const { return level_.aiPaused_; }
    float getMoveScale() const { return level_.moveScale_; }
    int32_t getDirectionHint() const { return level_.directionHint_; }
    void setDirectionHint(int32_t hint) { level_.directionHint_ = hint; }
    // The running cut scene: id and frame (-1 none), ticks (two a frame),
    // the actor it is about.
    int32_t getTrailerID() const { return level_.trailerID_; }
    int32_t getTrailerFrame() const { return level_.trailerFrame_; }
    int32_t getTrailerTicks() const { return level_.trailerTicks_; }
    int32_t getTrailerActorID() const { return level_.trailerActorID_; }

    void setNextScene(int32_t sceneID, const engine::Vec2& position, int32_t entryValue);
    int32_t getNextSceneID() const { return level_.nextSceneID_; }
    void setNextSceneID(int32_t sceneID) { level_.nextSceneID_ = sceneID; }

    bool isFreshEntry() const { return level_.freshEntry_; }
    void setFreshEntry(bool fresh) { level_.freshEntry_ = fresh; }
    bool isLevelEnded() const { return level_.levelEnded_; }
    // The end-of-level effect on (the level has ended) or off.
    void startLevelEndEffect(bool on);
    // The screen shakes by up to (x, y) for the frames.
    void setShake(int32_t x, int32_t y, int32_t frames);
    // 0: every object follows the time factor; 1: only monsters; else none.
    int32_t getSlowMotionMode() const { return level_.slowMotionMode_; }
    void setSlowMotionMode(int32_t mode) { level_.slowMotionMode_ = mode; }
    // The hero's place kept for the next scene; false when none is.
    bool getStoredHeroPosition(engine::Vec2& position) const;
    int32_t getBossCount() const { return static_cast<int32_t>(level_.bossIDs_.size()); }
    // The outline effect of the running game scene; null outside one.
    engine::EffectOutline* getOutlineEffect() const { return level_.outlineEffect_.get(); }
    void setOutlineEffect(engine::EffectOutline* effect);
    bool isChallengeMode() const { return level_.challengeMode_; }
    void setChallengeMode(bool on) { level_.challengeMode_ = on; }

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

    // ---- goods operations ----
    // Puts received goods into the bag, unlocking cells of the equipment bag
    // first when the equipment would not fit.
    void addGoodsToBag(const std::vector<std::shared_ptr<BaseGood>>& goods);
    // Confirmation box, then selling or dismantling at the end of the frame.
    void sellAllGoodByPackageType(int32_t packageType);
    void resolveAllEquip();
    void refreshHeroAfterEquip(bool setHpMp);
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
    bool isExitButtonVisible() const { return hub_.exitButtonVisible_; }
    bool isJoyStickFollow() const { return hub_.joystickFollow_; }
    void setJoyStickFollow(bool follow) { hub_.joystickFollow_ = follow; }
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
    };

    // The level run: the next scene, the camera lock, the fight (combo,
    // shake, statistics, bosses, rewards), the timers, the end-of-level
    // effect and the cut scene.
    struct LevelRunState {
        int32_t nextSceneID_ = 0;
        engine::Vec2 nextStartPos_;
        int32_t nextEntryValue_ = 0;
        bool positionGiven_ = false;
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
        bool endEffectActive_ = false;
        bool levelEndedForAI_ = false;
        int32_t endEffectCounter_ = 0;
        int32_t maxCombo_ = 0;
        int32_t heroHitCount_ = 0;
        int32_t smallBoxRewardID_ = 0;
        int32_t bigBoxRewardID_ = 0;
        std::string levelName_;
        bool challengeMode_ = false;
        int32_t challengeGrade_ = 0;
        int32_t timerEndMark_ = 1;
        int32_t gameTimer_ = 0;
        bool timeFailShown_ = false;
        int32_t trailerID_ = -1;
        int32_t trailerFrame_ = -1;
        int32_t trailerTicks_ = 0;
        int32_t trailerActorID_ = -1;
        engine::WeakRef<GameObject> trailerObject_;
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
        int32_t dropSwitch_ = -1;
    };

    // The purchase offers and what waits on them, and where messages go.
    struct OfferState {
        int32_t packMode_ = 0;
        bool firstGiftGate_ = false;
        int32_t pendingAction_ = 0;
        int32_t dungeonOfferKind_ = 7;
        int32_t deathOfferKind_ = 7;
        int32_t reviveOfferStage_ = 0;
        MessageHandler messageHandler_;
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

    // Puts the goods into a box made by showReminderBox.
    void showGoodsList(GUIreminderLayer* box, const std::vector<std::shared_ptr<BaseGood>>& goods);
    // An offer box's button: buys the pack through the store.
    void startOfferPurchase(const std::string& payPoint, const std::string& packName);
    // The hero values of a money kind; false for another kind.
    static bool moneyKey(int32_t kind, HeroInfo& key);
    static std::unique_ptr<GoodsGame> makeGoodsGame();
    static std::unique_ptr<SaveOwners> makeSaveOwners(GameManager& game);

    HeroState hero_;
    LevelRunState level_;
    StoryState story_;
    OfferState offers_;
    HubState hub_;
    SaveState saves_;
};

}  // namespace tw

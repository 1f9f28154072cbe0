#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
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
class GUIskip;
class GoodsGame;
class SaveOwners;
class SceneObject;
class SoulObject;
class TWUIManageLayer;
struct MoneyInfo;
struct TranScript;
namespace scriptAction {
class ActionScriptBase;
}

// The game-logic hub: the hero values of the slot in play, the worn
// equipment, the running scene's hero and screens, the script queue and the
// scripted effects, timers, switches and the purchase-offer state. It lives
// for the whole run; the frame logic, level life cycle, message boxes and
// goods operations are operations of this class too.
class GameManager : public Singleton<GameManager> {
public:
    // Keys of the hero values.
    enum HeroInfo : int32_t {
        kSlot = 0,
        kRole = 1,
        kLevel = 2,
        kHP = 3,
        kMaxHP = 4,
        kMP = 5,
        kMaxMP = 6,
        kExperience = 7,
        kCopper = 8,
        kIngots = 9,
        kPaidTotal = 10,
        kSkillPoints = 11,
        kHubScene = 12,
        kCarriedProperty15 = 13,
        kPartImage0 = 14,   // to 18: (part slot << 16) | image id
        kPartColor0 = 19,   // to 23: (part slot << 24) | 0xRRGGBB
        kPartEffect0 = 24,  // to 28: (part slot << 16) | strength
        kFightValue = 29,
        kBagCells = 30,
        kItemBagCells = 31,
    };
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

    GameManager();
    ~GameManager();

    // ---- hero values: stored with the bias, read without it ----
    // -1 for a key never written.
    int32_t getHeroInfo(HeroInfo key) const;
    void setHeroInfo(HeroInfo key, int32_t value);
    // With notify, a change of copper or ingots plays the money sound and
    // asks for a save.
    void changeHeroInfo(HeroInfo key, int32_t delta, bool notify);
    // What the stored number of a key is (the value plus the bias).
    int32_t getStoredHeroInfo(HeroInfo key) const;
    int32_t getValueBias() const { return valueBias_; }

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
    SceneObject* getHeroObject() const { return heroObject_; }
    void setHeroObject(SceneObject* hero) { heroObject_ = hero; }
    std::shared_ptr<BaseGood> getHeroEquipmentByDetailType(HeroEquipInfo slot) const;
    void setHeroEquipment(HeroEquipInfo slot, std::shared_ptr<BaseGood> good);
    // Every worn good by slot, in slot order.
    const std::map<HeroEquipInfo, std::shared_ptr<BaseGood>>& getHeroEquipments() const { return heroEquip_; }
    int32_t getEquipPreset(EquipPreset preset) const { return equipPresets_[preset]; }
    void setEquipPreset(EquipPreset preset, int32_t value) { equipPresets_[preset] = value; }
    void setEquipLookInfo(int32_t slot, int32_t partSlot, int32_t image);
    void setEquipColorInfo(int32_t slot, int32_t partSlot, int32_t colour);
    void setEquipEffectInfo(int32_t slot, int32_t partSlot, int32_t strength);
    void clearEquipLookInfo();

    void registerBossID(int32_t actorID);
    void removeBossID(int32_t actorID);
    bool isBossID(int32_t actorID) const;

    void setLockRect(const engine::Rect& rect) { lockRect_ = rect; }
    void setLockMode(int32_t mode) { lockMode_ = mode; }
    const engine::Rect& getLockRect() const { return lockRect_; }
    int32_t getLockMode() const { return lockMode_; }

    // ---- the frame state the level objects read ----
    bool isAIPaused() const { return aiPaused_; }
    float getMoveScale() const { return moveScale_; }
    bool isScriptQueuePaused() const { return scriptPaused_; }
    int32_t getDirectionHint() const { return directionHint_; }
    void setDirectionHint(int32_t hint) { directionHint_ = hint; }
    // The running cut scene: id and frame (-1 none), ticks (two a frame),
    // the actor it is about.
    int32_t getTrailerID() const { return trailerID_; }
    int32_t getTrailerFrame() const { return trailerFrame_; }
    int32_t getTrailerTicks() const { return trailerTicks_; }
    int32_t getTrailerActorID() const { return trailerActorID_; }

    void setNextScene(int32_t sceneID, const engine::Vec2& position, int32_t entryValue);
    int32_t getNextSceneID() const { return nextSceneID_; }
    void setNextSceneID(int32_t sceneID) { nextSceneID_ = sceneID; }

    // Forwards to the vibrator when the player's option is on.
    void vibrate(int32_t duration);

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

    // ---- scene changes, the soul fighter, the running scene's layers ----
    // Before every scene change: the hero's HP, MP and carried property and
    // the soul fighter's state, by how the scene ends (nothing without a hero).
    void storeHeroStateOnLeave();
    // At a game scene's set-up: the soul fighter that follows the hero.
    void createSoulObject();
    const SoulInfo& getSoulInfo() const { return soulInfo_; }
    void setSoulInfo(const SoulInfo& info) { soulInfo_ = info; }
    SoulObject* getSoulObject() const { return soulObject_; }
    bool isFreshEntry() const { return freshEntry_; }
    void setFreshEntry(bool fresh) { freshEntry_ = fresh; }
    bool isLevelEnded() const { return levelEnded_; }
    // The end-of-level effect on (the level has ended) or off.
    void startLevelEndEffect(bool on);
    bool isChallengeMode() const { return challengeMode_; }
    void setChallengeMode(bool on) { challengeMode_ = on; }
    void setSkillPage(int32_t page) { skillPage_ = page; }
    // The story scripts hold the game: a dialogue waits, a delay, a cut
    // scene, scripted moves or animation changes run.
    bool getScriptPause() const;
    void setScriptPaused(bool paused) { scriptPaused_ = paused; }
    // Replaces the callback run once on a later frame; an empty one clears it.
    void setDelayedCallback(std::function<void()> callback) { delayedCallback_ = std::move(callback); }
    bool hasDelayedCallback() const { return static_cast<bool>(delayedCallback_); }
    engine::Node* getBoxLayer() const { return boxLayer_; }
    void setBoxLayer(engine::Node* layer) { boxLayer_ = layer; }
    GUIskip* getSkipLayer() const { return skipLayer_; }
    void setSkipLayer(GUIskip* layer) { skipLayer_ = layer; }
    // A completed mission pays its experience, copper and goods, then its
    // finish screen opens.
    void grantMissionRewards(int32_t missionID);
    // The goods a mission pays the hero in play (equipment of another role
    // left out).
    std::vector<std::shared_ptr<BaseGood>> getMissionRewardGoods(int32_t missionID) const;
    // The finish screen of a mission on the screen stack; none without one.
    void showFinishLayer(int32_t missionID);

    // ---- message boxes (built with the rich-text panels) ----
    void showMessageBoxByGameInfo(GameInfo::info code, int32_t amount);
    GUIreminderLayer* showReminderBox(int32_t kind, const std::string& wikiText,
                                      const std::function<void(engine::Ref*)>& onOk, const engine::Size& size);
    // Where the game's messages go instead of the message boxes: a run
    // without screens (tests, tools) takes them here.
    using MessageHandler = std::function<void(GameInfo::info code, int32_t amount)>;
    void setMessageHandler(MessageHandler handler) { messageHandler_ = std::move(handler); }
    // A message code to the handler, or else to its message box.
    void showGameInfo(GameInfo::info code, int32_t amount);

    // ---- switches the save and the screens read ----
    bool isSaveAllowed() const { return saveAllowed_; }
    void setSaveAllowed(bool allowed) { saveAllowed_ = allowed; }
    bool isSaveRequested() const { return saveRequested_; }
    void requestSave() { saveRequested_ = true; }
    void clearSaveRequest() { saveRequested_ = false; }
    int32_t getGameMode() const { return gameMode_; }
    void setGameMode(int32_t mode) { gameMode_ = mode; }
    int32_t getSaveFileCount() const { return saveFileCount_; }
    void setSaveFileCount(int32_t count) { saveFileCount_ = count; }
    bool isJoyStickFollow() const { return joystickFollow_; }
    void setJoyStickFollow(bool follow) { joystickFollow_ = follow; }
    bool isVibrationOn() const { return vibrationOn_; }
    void setVibrationOn(bool on) { vibrationOn_ = on; }
    // The auto-equip switch: gained equipment is worn, a gained soul
    // fighter goes to battle.
    bool isAutoUseGoods() const { return autoUseGoods_; }
    void setAutoUseGoods(bool on) { autoUseGoods_ = on; }
    int32_t getPackMode() const { return packMode_; }
    void setPackMode(int32_t mode) { packMode_ = mode; }
    int32_t getFixedHeroRole() const { return fixedHeroRole_; }
    void setFixedHeroRole(int32_t role) { fixedHeroRole_ = role; }
    bool isFirstGiftGate() const { return firstGiftGate_; }
    void setFirstGiftGate(bool gate) { firstGiftGate_ = gate; }
    int32_t getSkillPage() const { return skillPage_; }
    bool isExitButtonVisible() const { return exitButtonVisible_; }
    TWUIManageLayer* getUIManager() const { return uiManager_; }
    void setUIManager(TWUIManageLayer* manager) { uiManager_ = manager; }

    // The save's view of the game (hero values, switches, purchase flags,
    // goods, skills and rewards), installed in the storage manager.
    SaveOwners& saveOwners() { return *saveOwners_; }

private:
    // Puts the goods into a box made by showReminderBox.
    void showGoodsList(GUIreminderLayer* box, const std::vector<std::shared_ptr<BaseGood>>& goods);
    // The hero values of a money kind; false for another kind.
    static bool moneyKey(int32_t kind, HeroInfo& key);

    bool exitButtonVisible_ = true;
    int32_t valueBias_;
    int32_t nextSceneID_ = 0;
    engine::Vec2 nextStartPos_;
    int32_t nextEntryValue_ = 0;
    int32_t directionHint_ = 2;
    bool freshEntry_ = false;
    bool pendingPowerUpLayer_ = false;
    bool pendingDungeonLayer_ = false;
    std::shared_ptr<std::vector<TranScript>> dungeonLists_[2];
    SoulInfo soulInfo_;
    SoulObject* soulObject_ = nullptr;
    bool levelEnded_ = false;
    std::map<HeroInfo, int32_t> heroInfo_;
    std::map<HeroEquipInfo, std::shared_ptr<BaseGood>> heroEquip_;
    SceneObject* heroObject_ = nullptr;
    engine::Rect lockRect_;
    int32_t lockMode_ = 0;
    float moveScale_ = 1.0f;
    int32_t comboCount_ = 0;
    int32_t comboFrames_ = 0;
    int32_t comboWindow_ = 120;
    int32_t shakeOffset_[2] = {0, 0};
    int32_t shakeAmplitude_[2] = {0, 0};
    int32_t shakeFrames_ = 0;
    engine::EffectOutline* outlineEffect_ = nullptr;
    AniPlayer* screenEffect_ = nullptr;
    int32_t gameMode_ = kLevelMode;
    bool positionGiven_ = false;
    TWUIManageLayer* uiManager_ = nullptr;
    engine::Node* boxLayer_ = nullptr;
    std::vector<int32_t> bossIDs_;
    bool endEffectActive_ = false;
    bool levelEndedForAI_ = false;
    int32_t endEffectCounter_ = 0;
    bool scriptPaused_ = false;
    std::deque<std::shared_ptr<scriptAction::ActionScriptBase>> scriptQueue_;
    DialogRecord dialog_;
    int32_t maxCombo_ = 0;
    int32_t heroHitCount_ = 0;
    int32_t smallBoxRewardID_ = 0;
    int32_t bigBoxRewardID_ = 0;
    std::string levelName_;
    bool joystickFollow_ = false;
    bool vibrationOn_ = false;
    bool aiPaused_ = false;
    int32_t trailerID_ = -1;
    int32_t trailerFrame_ = -1;
    int32_t trailerTicks_ = 0;
    int32_t trailerActorID_ = -1;
    GameObject* trailerObject_ = nullptr;
    std::vector<MovingObjData> movingObjs_;
    engine::LayerColor* fadeLayer_ = nullptr;
    std::vector<ScreenTopLayerColorChangeData> fades_;
    int32_t fadeFrame_ = 0;
    std::vector<ObjChangeActionData> objChangeActions_;
    int32_t timerEndMark_ = 1;
    int32_t gameTimer_ = 0;
    std::function<void()> delayedCallback_;
    bool delayedCallbackArmed_ = false;
    bool autoUseGoods_ = false;
    int32_t equipPresets_[4] = {0, 0, 0, 0};
    int32_t scriptSwitches_[5] = {0, 0, 0, 0, 0};
    bool showFightChange_ = true;
    int32_t scriptDelay_ = 0;
    bool timeFailShown_ = false;
    bool keepUIHidden_ = false;
    bool saveAllowed_ = true;
    bool saveRequested_ = false;
    int32_t saveFileCount_ = 1;
    int32_t dropSwitch_ = -1;
    int32_t skillPage_ = 0;
    GUIskip* skipLayer_ = nullptr;
    bool skipping_ = false;
    int32_t fixedHeroRole_ = 100;
    int32_t packMode_ = 0;
    int32_t pendingAction_ = 0;
    int32_t dungeonOfferKind_ = 7;
    int32_t deathOfferKind_ = 7;
    int32_t reviveOfferStage_ = 0;
    bool challengeMode_ = false;
    int32_t challengeGrade_ = 0;
    bool firstGiftGate_ = false;

    MessageHandler messageHandler_;
    std::unique_ptr<SaveOwners> saveOwners_;
    // What the goods see of this game; installed for its lifetime.
    static std::unique_ptr<GoodsGame> makeGoodsGame();
    std::unique_ptr<GoodsGame> goodsGame_;
};

}  // namespace tw

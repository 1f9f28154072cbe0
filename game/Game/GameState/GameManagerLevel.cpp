// The level run: what the bosses' deaths, the start and end of a game
// scene, the settlement record, the reward picks and the hero's death do
// (the run's own values are LevelRun's).

#include <algorithm>

#include "engine/2d/Layer.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodsData.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/SceneObject/Effect.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Storage/StorageManager.h"


namespace tw {

namespace {

// The good types a reward list names.
constexpr int32_t kSundryType = tables::kSundry;
constexpr int32_t kEquipmentType = tables::kEquipment;
constexpr int32_t kSoulScrapType = tables::kSoulScrap;
// fixedHeroRole_ when the run has no fixed role.
constexpr int32_t kNoFixedRole = 100;
// The equipment quality from which a low-quality pick leaves it out.
constexpr int32_t kLowQualityLimit = 3;
// System variable that opens the newbie gift at a death.
constexpr int32_t kNewbieGiftVariable = 94;
// Below this much paid, a death offers the newbie gift.
constexpr int32_t kNewbieGiftPaidLimit = 20;
// One past the highest kind that showPayPackageLayer can open, which is 6; onHeroDead skips the
// offer when deathOfferKind_ holds this value.
constexpr int32_t kNoDeathOffer = 7;
// The pending action of a death offer: revive the hero.
constexpr int32_t kReviveAction = 2;

// Callers pass a good's id as the row, so the id must belong to the table named in the first
// argument.
int32_t cell(int32_t table, int32_t row, int32_t column) {
    return GameDataManager::instance().getIntData(table, row, column);
}

// The hero's HP, MP and their maxima are the fighter's properties 0 to 3.
constexpr int32_t kPropertyHP = 0;
constexpr int32_t kPropertyMaxHP = 1;
constexpr int32_t kPropertyMP = 2;
constexpr int32_t kPropertyMaxMP = 3;

}  // namespace

// Ids that are not registered as bosses are ignored. isLastBoss is asked before removeBossID takes
// the id out, so it judges the fight with this boss still registered; removing first would change
// what it sees.
void GameManager::onBossDead(int32_t actorID) {
    if (!isBossID(actorID)) return;
    if (level_.isLastBoss(actorID)) {
        killRemainingEnemies();
        startLevelEndEffect(true);
    }
    removeBossID(actorID);
}

// The enemies are not taken out of the scene here: their HP is set to 0 and the rest is left to
// whatever reacts to that. Objects of monster rank 0 or 1 are hit, and those of other ranks keep
// their HP. The category test must come before the cast, since the actor list also holds objects
// that are not SceneObjects.
void GameManager::killRemainingEnemies() {
    for (GameObject* object : GameObjectManager::instance().getActorObjects()) {
        if (object->objCategory() != GameObject::kCategoryScene) continue;
        const int32_t rank = static_cast<SceneObject*>(object)->monsterRank();
        if (rank == 0 || rank == 1) object->setObjPropertyValue(kPropertyHP, 0);
    }
}

// ---- the level's flow ----

const char* GameManager::levelFlowName(LevelFlow flow) {
    // Without a default label a compiler can warn when a new LevelFlow value has no name here. The
    // return after the switch covers a value outside the enumeration.
    switch (flow) {
        case LevelFlow::kNone: return "none";
        case LevelFlow::kPreparing: return "preparing";
        case LevelFlow::kLoaded: return "loaded";
        case LevelFlow::kPlaying: return "playing";
        case LevelFlow::kStory: return "story";
        case LevelFlow::kHeroDead: return "hero dead";
        case LevelFlow::kEndEffect: return "end effect";
        case LevelFlow::kSettlement: return "settlement";
        case LevelFlow::kTimeFail: return "time fail";
        case LevelFlow::kHub: return "hub";
        case LevelFlow::kExit: return "exit";
    }
    return "?";
}

void GameManager::setLevelFlow(LevelFlow flow) { level_.setFlow(flow); }

// Polls the conditions that have no event of their own and takes at most one step per call. A
// fresh scene therefore passes through kLoaded for one call before it becomes playing or story.
// From kEndEffect on, this method changes nothing: showStatementLayer, settlementClosed,
// reliveHero and the like set the flow themselves.
void GameManager::updateLevelFlow() {
    switch (level_.flow()) {
        case LevelFlow::kPreparing:
            // initBeforeRunGame registers the fade layer. If it could not create one, fadeIn() is
            // null from the start and the first call already moves on.
            if (!level_.fadeIn()) setLevelFlow(LevelFlow::kLoaded);
            return;
        case LevelFlow::kLoaded:
        case LevelFlow::kPlaying:
        case LevelFlow::kStory:
            // Tested before the story, so an end effect that starts while a script is still queued
            // wins.
            if (level_.isEndEffectActive()) {
                setLevelFlow(LevelFlow::kEndEffect);
            } else {
                // Tutorial steps read but not yet on screen (their layer is
                // posted) already belong to the story.
                const bool story = getScriptPause() || !story_.scriptQueue_.empty() || !story_.teachSteps_.empty();
                setLevelFlow(story ? LevelFlow::kStory : LevelFlow::kPlaying);
            }
            return;
        default: return;  // the others change on their events
    }
}

// ---- the start and end of a scene ----

void GameManager::initBeforeRunGame() {
    // The story's share: queue, dialogue, moves, fades, animation changes
    // (a half-played one would act on the next scene's object of the same
    // actor id), delays, story texts, tutorial and the skip button.
    const StoryHooks& scripts = storyHooks();
    // The story code has to register this hook before the first scene starts; the check stops a
    // start that would carry story leftovers into the new scene.
    TW_CHECK(scripts.clearOnSceneStart);
    scripts.clearOnSceneStart();
    level_.setOutlineEffect(engine::EffectOutline::create());

    GameObjectManager& objects = GameObjectManager::instance();
    // The actors' node can be null here, so both uses of it below are guarded.
    engine::Node* root = objects.getActorsNode();
    // Cleared first, so that a scene without a configured marker does not keep the effect of the
    // scene before.
    level_.setScreenEffect(nullptr);
    if (const std::vector<int>* markers =
            GameDataManager::instance().getPairData(tables::kConfig, tables::config::kRow, tables::config::kMarkers);
        root && markers && !markers->empty()) {
        // Only the first number of the configured pair is used, which is why the test above asks
        // for a non-empty list and not for two entries. The effect joins the actors' node hidden,
        // and nothing in this method shows it.
        AniPlayer* effect = AniPlayer::create(CompactFrameID(0, (*markers)[0], 2), engine::Vec2(640, 360));
        if (effect) {
            effect->playFlags_ |= AniPlayer::kHold;
            effect->setVisible(false);
            root->addChild(effect, 1000);
            level_.setScreenEffect(effect);
        }
    }

    story_.scriptQueue_.clear();
    story_.scriptPaused_ = false;
    // From here until the new scene registers its own hero, soul and screen stack there is none to
    // work on, which is why reliveHero and getStatementInfo test the hero for null.
    hero_.heroObject_.reset();
    hero_.soulObject_.reset();
    hub_.uiManager_.reset();
    // The camera's move reads the lock the last scene left.
    CameraManager::instance().moveTo(engine::Vec2(0, 0), false);
    level_.startScene();

    story_.movingObjs_.clear();
    story_.fades_.clear();
    story_.fadeLayer_.reset();
    story_.fadeFrame_ = 0;
    story_.objChangeActions_.clear();
    story_.scriptDelay_ = 0;

    story_.delayedCallbackArmed_ = true;
    story_.showFightChange_ = true;
    story_.keepUIHidden_ = false;

    // Reset before the parent is looked up: with no parent node no fade is made, and a leftover
    // one must not hold the flow in kPreparing.
    level_.setFadeIn(nullptr);
    if (engine::Node* parent = root ? root->getParent() : nullptr) {
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        engine::LayerColor* fade =
            engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), window.width, window.height);
        // Added beside the actors' node and not under it, so that moving or scaling the actors'
        // node leaves the black cover in place.
        parent->addChild(fade, 9001);
        fade->setVisible(true);
        // Black for 0.5 s, then a fade of 1.5 s, then the layer removes itself, about 2 s in all.
        // The flow stays in kPreparing for as long as level_.fadeIn() still returns the layer, so
        // the removal at the end of the sequence must stay.
        fade->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeOut::create(1.5f),
                                                 engine::CallFuncN::create([](engine::Node* node) { node->removeFromParent(); }), nullptr));
        level_.setFadeIn(fade);
    }
    setLevelFlow(LevelFlow::kPreparing);
}

// Entering a hub stores its scene as kHubScene, which backToMainCity reads later, so the player
// returns to the hub last visited. The world map resets the skills too but leaves the stored hub
// alone.
void GameManager::afterLevelLoaded() {
    const int32_t mode = hub_.gameMode_;
    if (mode == kHubMode || mode == kWorldMapMode) SkillManager::instance().resetAllSkills();
    if (mode == kHubMode) setHeroInfo(kHubScene, level_.nextSceneID());
}

// The grade comes from the share of HP left, cut to a whole percent, and the limits are exclusive.
// With 650 of 800 HP the division gives 81, so grade 3, three stars and perfect; with 640 of 800
// it gives exactly 80, so grade 2, still three stars but not perfect. Without a hero, or with a
// maximum of 0, the percent stays 0 and the result is grade 0 with one star.
GameManager::StatementInfo GameManager::getStatementInfo() const {
    StatementInfo info;
    info.maxCombo = level_.maxCombo();
    info.heroHitCount = level_.heroHitCount();
    int32_t percent = 0;
    if (SceneObject* hero = getHeroObject()) {
        const int32_t maxHP = hero->getObjPropertyValue(kPropertyMaxHP);
        if (maxHP != 0) percent = hero->getObjPropertyValue(kPropertyHP) * 100 / maxHP;
    }
    info.hpPercent = percent;
    if (percent > 80) {
        info.grade = 3, info.stars = 3, info.perfect = true;
    } else if (percent > 60) {
        info.grade = 2, info.stars = 3;
    } else if (percent > 40) {
        info.grade = 1, info.stars = 2;
    } else {
        info.grade = 0, info.stars = 1;
    }
    // A challenge replaces the grade only; the stars and the perfect mark still follow from the
    // HP.
    if (level_.isChallengeMode()) info.grade = level_.challengeGrade();
    return info;
}

MoneyInfo GameManager::getLevelBoxPrice() const { return level_.boxPrice(); }

// The dungeon table is not indexed by scene, so it is searched row by row and the first match
// wins. A cell without a scene reads as -1 and cannot match a real scene id. When no row matches,
// the result is false and the rewards and price set earlier stay as they were.
bool GameManager::setLevelRewardsOfScene(int32_t sceneID) {
    using namespace tables::dungeon;
    const GameDataManager& data = GameDataManager::instance();
    const int32_t rows = data.getRowCount(tables::kDungeon);
    for (int32_t row = 0; row < rows; ++row) {
        if (data.getIntData(tables::kDungeon, row, kScene, -1) != sceneID) continue;
        // The second number of the cell is the reward list's id; an absent or shorter cell gives
        // -1 for no list.
        auto listOf = [&](int column) {
            const std::vector<int>* pair = data.getPairData(tables::kDungeon, row, column);
            return pair && pair->size() >= 2 ? (*pair)[1] : -1;
        };
        const std::string* name = data.getStringData(tables::kDungeon, row, kName);
        setLevelRewardInfo(listOf(kSmallBox), listOf(kBigBox), name ? *name : std::string());
        MoneyInfo price;
        price.kind = 1;  // every box price is in ingots
        price.amount = data.getIntData(tables::kDungeon, row, kBoxPrice);
        price.icon = getMoneyIcon(1);
        setLevelBoxPrice(price);
        return true;
    }
    return false;
}

namespace {

// The bag takes a copy: a stack the good joined later must not change what
// the settlement cell of this draw shows.
void keepDrawnCount(const std::shared_ptr<BaseGood>& good) {
    GoodsManager::instance().addGoodToPackage(good->clone(), true);
}

}  // namespace

// The returned good is the one to display; the bag holds a separate clone, so changing one does
// not alter the other. Null means the list gave nothing, and then the bag is untouched.
std::shared_ptr<BaseGood> GameManager::giveSmallBoxReward() {
    std::shared_ptr<BaseGood> good = createBoxRewardGood(level_.smallBoxRewardID(), false);
    if (good) keepDrawnCount(good);
    return good;
}

std::shared_ptr<BaseGood> GameManager::giveBigBoxReward() {
    std::shared_ptr<BaseGood> good = createBoxRewardGood(level_.bigBoxRewardID(), false);
    if (good) keepDrawnCount(good);
    return good;
}

// A weighted draw in two passes: the first adds up the weights, the second finds the entry whose
// stretch of the sum contains the drawn number. With weights 10, 0 and 30 the draw runs from 0 to
// 39; a 12 misses the first entry (0 to 9) and lands in the third (10 to 39). The weight function
// must give the same answer in both passes, or the stretches no longer match the total. An empty
// list returns null without drawing.
std::shared_ptr<BaseGood> GameManager::pickReward(
    int32_t rewardID, const std::function<int32_t(int32_t type, int32_t id)>& weight) const {
    const GameDataManager& data = GameDataManager::instance();
    const int32_t n = data.getRowListSize(tables::kReward, rewardID);
    if (n <= 0) return nullptr;
    int32_t total = 0;
    for (int32_t i = 0; i < n; ++i)
        total += weight(data.getRowListItem0(tables::kReward, rewardID, i),
                        data.getRowListItem1(tables::kReward, rewardID, i));
    // One draw even when nothing weighs anything, as the draw order expects.
    const int32_t r = Tools::Random(0, total - 1);
    int32_t s = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t type = data.getRowListItem0(tables::kReward, rewardID, i);
        const int32_t id = data.getRowListItem1(tables::kReward, rewardID, i);
        const int32_t w = weight(type, id);
        // A weight of 0 makes an empty stretch, so such an entry can't be picked. If every weight
        // is 0 the loop runs through and the result is null.
        if (s <= r && r < s + w) return createGoodByType(type, id);
        s += w;
    }
    return nullptr;
}

// A weight of 0 is how an entry is excluded. With a fixed role, soul scraps drop out and equipment
// must belong to that role, while sundries keep their table weight in every case.
std::shared_ptr<BaseGood> GameManager::createBoxRewardGood(int32_t rewardID, bool lowQualityOnly) const {
    const int32_t fixedRole = hero_.fixedHeroRole_;
    return pickReward(rewardID, [&](int32_t type, int32_t id) -> int32_t {
        // Worked out before the type is known, so the value means something only in the equipment
        // case. With lowQualityOnly set, quality 2 passes and quality 3 does not; without it the
        // table is not read at all.
        const bool lowEnough = !lowQualityOnly || cell(tables::kEquipment, id, tables::equipment::kQuality) <
                                                      kLowQualityLimit;
        switch (type) {
            case kSundryType: return cell(tables::kSundry, id, tables::sundry::kDropWeight);
            case kSoulScrapType:
                return fixedRole == kNoFixedRole ? cell(tables::kSoulScrap, id, tables::soulscrap::kDropWeight) : 0;
            case kEquipmentType:
                if (!lowEnough) return 0;
                if (fixedRole != kNoFixedRole &&
                    cell(tables::kEquipment, id, tables::equipment::kHeroRole) != fixedRole)
                    return 0;
                return cell(tables::kEquipment, id, tables::equipment::kDropWeight);
            default: return 0;
        }
    });
}

// Differs from the box draw in taking the role of the hero being played instead of the fixed one.
// Soul scraps keep their weight whatever the role, and there is no quality limit.
std::shared_ptr<BaseGood> GameManager::createDropGood(int32_t rewardID) const {
    const int32_t role = getHeroInfo(kRole);
    return pickReward(rewardID, [&](int32_t type, int32_t id) -> int32_t {
        switch (type) {
            case kSundryType: return cell(tables::kSundry, id, tables::sundry::kDropWeight);
            case kSoulScrapType: return cell(tables::kSoulScrap, id, tables::soulscrap::kDropWeight);
            case kEquipmentType:
                return cell(tables::kEquipment, id, tables::equipment::kHeroRole) == role
                           ? cell(tables::kEquipment, id, tables::equipment::kDropWeight)
                           : 0;
            default: return 0;
        }
    });
}

void GameManager::backToMainCity() {
    level_.setGameTimer(0);
    level_.setLevelEnded(true);
    // The target scene is set before the state changes, so that the loading state finds it in
    // place.
    setNextScene(getHeroInfo(kHubScene), engine::Vec2(0, 0), 0);
    setLevelFlow(LevelFlow::kHub);
    GameStateManager::instance().setGameState(GameStateManager::kLevelLoading, false);
}

void GameManager::saveAndExitToMainMenu() {
    // A game whose save failed is not thrown away: the player was told,
    // and stays in it until a save succeeds.
    if (!StorageManager::instance().saveAllIfAllowed()) {
        engine::log("game: not leaving to the main menu: the game is not saved");
        return;
    }
    resetGameData();
    setLevelFlow(LevelFlow::kExit);
    GameStateManager::instance().setGameState(GameStateManager::kMainMenu, false);
}

// True means that nothing was lost, either because the save worked or because there was no game to
// save; false is returned only for a failed save.
bool GameManager::saveOnProgramExit() {
    // A slot is in play from a new or loaded game until the reset; the
    // save-slot screen also loads one to deliver a restored purchase, and
    // that is no game to save.
    const int32_t state = GameStateManager::instance().getState();
    if (getHeroInfo(kSlot) < 0 ||
        (state != GameStateManager::kLevelLoading && state != GameStateManager::kGameScene))
        return true;
    if (!StorageManager::instance().saveAtExit()) {
        engine::log("game: the exit save failed");
        return false;
    }
    engine::log("game: saved at exit");
    return true;
}

// False asks the caller to try again later, true means this death is dealt with. The stage decides
// what appears: 0 gives a purchase offer and the revive screen, 1 the revive screen alone, higher
// values nothing. The stage becomes 1 when the offer is declined and 0 again after a purchase
// revived the hero.
bool GameManager::onHeroDead() {
    if (level_.isTimeFailShown()) return true;
    // Nothing over the store's waiting pop-up; the dead hero asks again.
    if (PayManager::instance().isPaying()) return false;
    TWUIManageLayer* stack = getUIManager();
    const int32_t stage = offers_.reviveOfferStage_;
    if (stage == 0) {
        // In this mode a hero's owner with 19 paid so far still gets the gift, one with 20 does
        // not.
        if (offers_.packMode_ == 0) {
            if (GameDataManager::instance().getSystemVariateValue(kNewbieGiftVariable) >= 1 &&
                getHeroInfo(kPaidTotal) < kNewbieGiftPaidLimit)
                screen::push(stack, screen::newbieGift(true));
        } else if (offers_.packMode_ == 1 && offers_.deathOfferKind_ >= 0 &&
                   offers_.deathOfferKind_ != kNoDeathOffer) {
            // The result is ignored on purpose of the flow below: a pack already bought opens no
            // offer, and the revive screen must still come. The action passed along makes a
            // completed purchase call reliveHero.
            showPayPackageLayer(offers_.deathOfferKind_, kReviveAction);
        }
    }
    if (stage <= 1) {
        screen::push(stack, screen::revive());
        setLevelFlow(LevelFlow::kHeroDead);
    }
    return true;
}

// Also runs from resumePendingActionAfterBuy when the revive was paid for. Without a hero object
// nothing happens and the flow stays as it is.
void GameManager::reliveHero() {
    SceneObject* hero = getHeroObject();
    if (!hero) return;
    hero->setObjPropertyValue(kPropertyHP, hero->getObjPropertyValue(kPropertyMaxHP));
    hero->setObjPropertyValue(kPropertyMP, hero->getObjPropertyValue(kPropertyMaxMP));
    hero->getCurAIMachine().changeGroup("reborn");
    if (GameObject* soul = getSoulObject()) soul->setVisible(true);

    const std::vector<int>* effectAni =
        GameDataManager::instance().getPairData(tables::kConfig, tables::config::kRow, tables::config::kLevelUpEffect);
    GameObjectManager& objects = GameObjectManager::instance();
    // Both numbers are needed, the first as the animation and the second as the id within it;
    // without them the hero revives with no effect shown.
    if (effectAni && effectAni->size() >= 2) {
        GameObjectManager::AniRef ani;
        ani.aniId = IDBase<unsigned int>(static_cast<unsigned int>((*effectAni)[0]));
        GameObject* effect =
            objects.createGameObject(ani, IDBase<unsigned int>(static_cast<unsigned int>((*effectAni)[1])), 8, 0);
        if (effect) {
            effect->setPosition(Tools::ConvertPointToGL(hero->mapPos()));
            effect->setMapPos(hero->mapPos());
            // One above the hero's map y, cut to a whole number: y 300.6 gives 301.
            effect->setFixedZOrder(static_cast<int32_t>(hero->mapPos().y + 1));
            // The action belongs to the effect itself, so a strong reference captured in it would
            // keep the effect alive through its own action.
            engine::WeakRef<GameObject> weak(effect);
            // The sequence holds a single instant call, so repeating it forever amounts to a check
            // on each frame until the animation reports that it has finished.
            effect->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::CallFunc::create([weak] {
                    GameObject* self = weak.get();
                    if (self && self->getAniPlayer() && (self->getAniPlayer()->playFlags_ & AniPlayer::kFinished))
                        self->removeFromParent();
                }),
                nullptr)));
            // The effect has no parent yet, so this reference keeps it alive until the scheduled
            // function runs. The actors' node is looked up only then; if it has gone by that time,
            // the effect is released with the last reference.
            engine::RefPtr<GameObject> held(effect);
            engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([held] {
                if (engine::Node* root = GameObjectManager::instance().getActorsNode()) root->addChild(held.get());
            });
        }
    }
    // updateLevelFlow does not leave kHeroDead by itself, so the flow has to be set here, whether
    // or not an effect was made.
    setLevelFlow(LevelFlow::kPlaying);
}

// Unlike the gift and time-fail screens, this one requires a screen stack, so setUIManager must
// have run for the scene.
void GameManager::showStatementLayer() {
    TWUIManageLayer* stack = getUIManager();
    TW_CHECK(stack != nullptr);
    screen::push(stack, screen::settlement());
    setLevelFlow(LevelFlow::kSettlement);
}

// Outside a challenge, closing the settlement does not end the scene: the flow returns to playing
// and the player stays in it. A challenge goes straight back to the hub.
void GameManager::settlementClosed() {
    level_.setLevelEndedForAI(false);
    if (level_.isChallengeMode()) {
        backToMainCity();
        return;
    }
    setLevelFlow(LevelFlow::kPlaying);
}

void GameManager::showFirstGiftLayer() {
    if (TWUIManageLayer* stack = getUIManager()) screen::push(stack, screen::firstGift());
}

void GameManager::showTimeModeFailLayer() {
    if (TWUIManageLayer* stack = getUIManager()) screen::push(stack, screen::timeModeFail());
    setLevelFlow(LevelFlow::kTimeFail);
}

// The category test guards the cast, as in killRemainingEnemies.
void GameManager::refreshMissionObjects() {
    for (GameObject* object : GameObjectManager::instance().getActorObjects())
        if (object->objCategory() == GameObject::kCategoryScene) static_cast<SceneObject*>(object)->updateMissionMarker();
}

}  // namespace tw

/*
 * Runs the companion as a state machine: charging, appearing, ready, summoned, merged and back to
 * charging. doLogic makes the steps that depend on charge, animation and time, while the button
 * and the hero's transformation drive the others through pressSoulButton, hideForMerge and
 * startMerge. initSoulData has to come first, because initAfterCreate builds the figure and AI
 * from its values and setSoulFighter adds to its merge duration. storeSoulInfo and getInfo carry
 * the state, charge and remaining time from one scene to the next.
 */
#include "game/Game/SceneObject/SoulObject.h"

#include <cmath>

#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/SceneObject/FighterData.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Skill/SoulSkill.h"

namespace tw {

namespace {

namespace column {
// Soul fighter table columns the companion reads besides the goods' ones.
constexpr int32_t kAI = 3;
constexpr int32_t kFullCharge = 4;
constexpr int32_t kMergedTime = 5;
constexpr int32_t kMergedAI = 31;
constexpr int32_t kTransformBullet = 33;
constexpr int32_t kUIAnimation = 36;
}  // namespace column

// The config row's markers column: its first value is the departure
// effect's animation.
constexpr int32_t kDepartureAction = 5;

// An unset reference: a source no table has.
const CompactFrameID kNoReference(2, -1, 0xFFFFFFFFu);

CompactFrameID reference(int32_t source, int32_t row, int32_t col) {
    const std::vector<int>& pair = fighterdata::pairCell(tables::kSoulFighter, row, col);
    return CompactFrameID(source, pair[0], static_cast<unsigned int>(pair[1]));
}

// The hero as a fighter; null when the scene has none.
SceneObject* heroFighter() {
    // The category check is what makes the downcast valid; a hero of another category is treated
    // as no hero.
    GameObject* hero = ObjectWorld::get().getHero();
    return hero && hero->objCategory() == GameObject::kCategoryScene ? static_cast<SceneObject*>(hero) : nullptr;
}

// Posted work keeps what it touches alive until it runs.
void postSwitchMachine(SceneObject* hero, int32_t mode) {
    if (!hero) return;
    Tools::pushFunctionToEngineThread(hero, [hero, mode] { hero->switchAIMachine(mode); });
}

}  // namespace

// Charge and full charge both start at 0, which doLogic would take as fully charged, so the row
// must be read before the first step.
SoulObject::SoulObject()
    : figure_(kNoReference), uiReference_(kNoReference), extraReference_(kNoReference), mergedForm_(kNoReference) {
    setObjPropertyValue(kChargeProperty, 0);
    setObjPropertyValue(kFullChargeProperty, 0);
}

SoulObject::~SoulObject() = default;

SoulObject* SoulObject::create() { return engine::createWith<SoulObject>([](SoulObject* o) { return o->init(); }); }

void SoulObject::initSoulData(int32_t row) {
    using fighterdata::intCell;
    namespace fighter = tables::soulfighter;
    name_ = fighterdata::stringCell(tables::kSoulFighter, row, fighter::kName);
    description_ = fighterdata::stringCell(tables::kSoulFighter, row, fighter::kDescription);
    figure_ = reference(0, row, fighter::kFigure);
    soulAIID_ = intCell(tables::kSoulFighter, row, column::kAI);
    setObjPropertyValue(kFullChargeProperty, intCell(tables::kSoulFighter, row, column::kFullCharge));
    // The second value of a bullet cell is the bullet's id.
    orbObjectID_ = fighterdata::pairCell(tables::kSoulFighter, row, fighter::kBullets)[1];
    transformBulletID_ = fighterdata::pairCell(tables::kSoulFighter, row, column::kTransformBullet)[1];
    uiReference_ = reference(1, row, column::kUIAnimation);
    extraReference_ = reference(0, row, fighter::kMergedPortrait);
    mergedForm_ = reference(0, row, fighter::kMergedForm);
    mergedAIID_ = intCell(tables::kSoulFighter, row, column::kMergedAI);
    // Overwrites the duration, so calling this after setSoulFighter would lose the fighter's
    // extension.
    mergedDuration_ = intCell(tables::kSoulFighter, row, column::kMergedTime);
}

// A good of another kind, or none, clears the fighter. In game mode 0 the extension is added to
// the current duration, so a second call on the same data lengthens the merge twice.
void SoulObject::setSoulFighter(const std::shared_ptr<BaseGood>& good) {
    fighter_ = std::dynamic_pointer_cast<SoulFighter>(good);
    if (!fighter_ || ObjectWorld::get().getGameMode() != 0) return;
    mergedDuration_ += fighter_->getExtendSoulTime();
    // Needs evolution stage 2 or higher as well as the flag. The charge is merely filled here; the
    // next doLogic in the charging state sees it and starts the appearance.
    if (fighter_->getProperty(BaseGood::kStage) >= 2 && fighter_->isStartCharged())
        setObjPropertyValue(kChargeProperty, getFullCharge());
}

void SoulObject::initAfterCreate() {
    // Set before the base call, which works from these two ids.
    animationID_ = figure_.animationId;
    actionID_ = static_cast<int32_t>(figure_.actionId.raw());
    GameObject::initAfterCreate();
    // An AI machine that already has content is kept as it is, so a repeated call does not restart
    // it.
    if (getCurAIMachine().empty()) {
        initAIByID(soulAIID_);
        getCurAIMachine().setFirstGroup();
    }
    objCategory_ = kCategorySoulFighter;
}

void SoulObject::playAction(int32_t action) {
    if (aniPlayer_) aniPlayer_->setActionAtFrame(action, 0, 0);
}

void SoulObject::doLogic() {
    resetMoveDelta();
    doAILogic();
    switch (state_) {
        case kCharging:
            // Compares with <= because orb energy may carry the charge past the full value.
            if (getFullCharge() <= getCharge()) {
                state_ = kAppearing;
                playAction(kAppearAction);
            }
            break;
        case kAppearing:
            // A figure without a player has nothing to wait for.
            if (!aniPlayer_ || (aniPlayer_->playFlags_ & AniPlayer::kFinished)) {
                ready_ = true;
                state_ = kReady;
                playAction(kReadyAction);
            }
            break;
        case kReady:
            // A cleared flag in the ready state is the button's message. The charge is spent here,
            // on the step after the press, and the companion becomes summoned even if the hero is
            // no longer there.
            if (!ready_) {
                setObjPropertyValue(kChargeProperty, 0);
                state_ = kSummoned;
                if (SceneObject* hero = heroFighter()) {
                    hero->endCurrentSkill();
                    SkillManager::instance().endAllSlotOverrides();
                    // Starts the hero's transformation; the companion then waits in kSummoned,
                    // where doLogic does nothing more, until startMerge is called.
                    hero->getCurAIMachine().changeGroup("change1");
                }
            }
            break;
        case kMerged:
            doAttack();
            break;
        default:
            break;
    }
    updateScreenPosition();
}

// Changes nothing but the flag, leaving the rest to doLogic. The hero must be in the "stand"
// group, so a press during another action is ignored and the companion stays ready.
bool SoulObject::pressSoulButton() {
    if (state_ != kReady || !ready_) return false;
    SceneObject* hero = heroFighter();
    if (!hero || hero->getCurAIMachine().getCurGroupName() != "stand") return false;
    ready_ = false;
    return true;
}

void SoulObject::doAttack() {
    ObjectWorld& world = ObjectWorld::get();
    if (world.getScriptPause()) return;
    // The old value is tested after the decrement: with 2 left, two calls return and the third
    // ends the merge. A script pause returns earlier and stops the clock.
    const int32_t t = mergedTimeLeft_;
    mergedTimeLeft_ = t - 1;
    if (t > 0) return;
    mergedTimeLeft_ = 0;
    resetSoulSkills();
    state_ = kCharging;
    // hideForMerge hid the companion, so it has to be shown again before it charges anew.
    setVisible(true);
    endMerge();
}

void SoulObject::endMerge() {
    SceneObject* hero = heroFighter();
    if (!hero) return;
    // Mode 0 is the hero's own machine; getInfo posts mode 1 for the merged one.
    postSwitchMachine(hero, 0);

    // The departure effect plays once over the hero.
    fighterdata::spawnOneShotEffect(
        fighterdata::pairCell(tables::kConfig, tables::config::kRow, tables::config::kMarkers)[0],
        static_cast<int32_t>(kDepartureAction), hero->mapPos(), 0, static_cast<int32_t>(hero->mapPos().y + 1));
}

// The state stays kSummoned here, so the merge clock does not run until startMerge.
void SoulObject::hideForMerge() {
    setVisible(false);
    playAction(kHiddenAction);
}

void SoulObject::startMerge() {
    mergedTimeLeft_ = mergedDuration_;
    state_ = kMerged;
}

// Unlike the timeout in doAttack, this neither switches the hero's machine nor plays the departure
// effect.
void SoulObject::stopMerge() {
    mergedTimeLeft_ = 0;
    resetSoulSkills();
    state_ = kCharging;
}

void SoulObject::resetSoulSkills() {
    if (!fighter_) return;
    // A fighter may have fewer skills than there are columns; empty slots are skipped.
    for (unsigned i = 0; i < unsigned(tables::soulfighter::kSkillColumns); ++i)
        if (std::shared_ptr<SoulSkill> skill = fighter_->getSkill(i)) skill->reset();
}

std::shared_ptr<Skill> SoulObject::getSlotSoulSkill(int32_t index) const {
    // Negative indices are refused before the cast, which would turn them into huge unsigned ones.
    if (!fighter_ || index < 0) return nullptr;
    std::shared_ptr<SoulSkill> skill = fighter_->getSkill(static_cast<unsigned>(index));
    // The required level itself is enough: a level 3 fighter has a skill that asks for 3.
    if (!skill || fighter_->getProperty(BaseGood::kSoulLevel) < skill->getRequiredLevel()) return nullptr;
    return skill;
}

void SoulObject::updateSoulSkills() {
    if (state_ != kMerged || !fighter_) return;
    for (unsigned i = 0; i < unsigned(tables::soulfighter::kSkillColumns); ++i)
        if (std::shared_ptr<SoulSkill> skill = fighter_->getSkill(i)) skill->updateTimers();
}

SoulInfo SoulObject::storeSoulInfo() const {
    SoulInfo info;
    info.valid = true;
    info.state = state_;
    switch (state_) {
        case kCharging:
            info.charge = getCharge();
            info.mergedTimeLeft = 0;
            break;
        case kAppearing:
        case kReady:
            // Stores the full value rather than the current one, so any surplus is dropped: 105 of
            // 100 is kept as 100.
            info.charge = getFullCharge();
            info.mergedTimeLeft = 0;
            break;
        case kSummoned:
            info.charge = 0;
            // The clock has not started yet in this state, so the whole duration is carried over.
            info.mergedTimeLeft = mergedDuration_;
            break;
        default:
            info.charge = 0;
            info.mergedTimeLeft = mergedTimeLeft_;
            break;
    }
    return info;
}

void SoulObject::getInfo(const SoulInfo& info) {
    if (!info.valid) return;
    state_ = info.state;
    switch (state_) {
        case kReady:
            // Must be set along with the state: doLogic reads ready with a cleared flag as a
            // button press and would summon at once.
            ready_ = true;
            setObjPropertyValue(kChargeProperty, info.charge);
            mergedTimeLeft_ = info.mergedTimeLeft;
            playAction(kReadyAction);
            break;
        case kSummoned:
        case kMerged:
            // Summoned or merged when the hero left: merged again here.
            setVisible(false);
            // A summoned companion waits for the hero's transformation to end, which is not
            // running in the new scene, so it goes straight to merged with the stored time, and
            // the hero's machine is switched to match.
            state_ = kMerged;
            setObjPropertyValue(kChargeProperty, info.charge);
            mergedTimeLeft_ = info.mergedTimeLeft;
            postSwitchMachine(heroFighter(), 1);
            break;
        default:
            setObjPropertyValue(kChargeProperty, info.charge);
            mergedTimeLeft_ = info.mergedTimeLeft;
            break;
    }
}

void SoulObject::raiseFighterToMaxLevel() {
    if (fighter_) fighter_->setProperty(BaseGood::kSoulLevel, fighter_->getProperty(BaseGood::kMaxSoulLevel));
}

// The fighter's flag counts from stage 4 on, and only during the merge.
bool SoulObject::isEndure() const {
    return state_ == kMerged && fighter_ && fighter_->getProperty(BaseGood::kStage) > 3 && fighter_->isEndure();
}

namespace {
// The stage is the list index. With four values, stage 3 gives the last one and stage 4 gives 0,
// as does a negative stage.
int32_t stageValue(const std::vector<int32_t>& values, int32_t stage) {
    return stage >= 0 && static_cast<size_t>(stage) < values.size() ? values[static_cast<size_t>(stage)] : 0;
}
}  // namespace

// Outside the merge the bonus is 0 even with a fighter set, so callers need not check the state.
int32_t SoulObject::getSoulDamageUp() const {
    if (state_ != kMerged || !fighter_) return 0;
    return stageValue(fighter_->getDamageUps(), fighter_->getProperty(BaseGood::kStage));
}

int32_t SoulObject::getSoulDamageDown() const {
    if (state_ != kMerged || !fighter_) return 0;
    return stageValue(fighter_->getDamageDowns(), fighter_->getProperty(BaseGood::kStage));
}

int32_t SoulObject::getCharge() const { return getObjPropertyValue(kChargeProperty); }
int32_t SoulObject::getFullCharge() const { return getObjPropertyValue(kFullChargeProperty); }
// Does not cap the sum, which is why the charging test in doLogic must not ask for equality.
void SoulObject::addCharge(int32_t energy) { setObjPropertyValue(kChargeProperty, getCharge() + energy); }

}  // namespace tw

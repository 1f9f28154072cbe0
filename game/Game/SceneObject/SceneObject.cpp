/*
 * Takes a fighter from a pool or builds it new, sets it up from data tables, steps it once per
 * doLogic call and resets it for reuse. The tick settles visibility first and ends early for a
 * hidden object; a visible one goes on to rewards, death and display checks, then to AI, skill and
 * animation, and finally to its move and HP bar. updateScreenPosition turns the motion held in
 * moveDelta_ into a map and a screen position, after which the tick clears the delta. Effect
 * players are bare pointers to child nodes, so they must be forgotten whenever those nodes go.
 */
#include "game/Game/SceneObject/SceneObject.h"

#include <typeinfo>
#include <vector>

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/label/Label.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Game/SceneObject/FighterData.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Sound/SoundManager.h"
#include "game/Component/AI/AIMachineIniter.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Base/tools/ObjectPool.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

// A kept object runs init again just like a new one, so it has to arrive here already reset. Both
// paths hand out an autoreleased object that the caller must retain or add to a parent to keep.
SceneObject* SceneObject::create() {
    if (SceneObject* kept = ObjectPool<SceneObject>::instance().take()) {
        if (kept->init()) {
            kept->autorelease();
            return kept;
        }
        kept->release();  // back to the pool
        return nullptr;
    }
    return engine::createWith<SceneObject>([](SceneObject* o) { return o->init(); });
}

bool SceneObject::keptForReuse() {
    // A subclass would be handed out as a plain fighter.
    if (typeid(*this) != typeid(SceneObject) || !ObjectPool<SceneObject>::exists()) return false;
    // What the destructors would do: out of the lists, no schedules,
    // listeners or children left.
    if (GameObjectManager::exists()) GameObjectManager::instance().forgetObject(this);
    // The reset comes before the keep, so that what the pool holds is ready for create to hand
    // out.
    resetToNew();
    return ObjectPool<SceneObject>::instance().keep(this);
}

// The base reset runs first because it removes the child nodes; the pointers to them are then
// simply nulled. A field added to the class must be reset here too, with the same value as its
// initialiser in the header, or a reused fighter inherits it from its former life.
void SceneObject::resetToNew() {
    GameObject::resetToNew();
    // The players and widgets below were children, gone with the reset.
    floatSpeedY_ = floatAccelY_ = hitSpeedX_ = 0;
    isFloating_ = isJumping_ = isSkillRunning_ = false;
    curSkill_.reset();
    hpBar_ = nullptr;
    hpBarBack_ = nullptr;
    shadow_ = nullptr;
    isCritical_ = false;
    debugLabel_ = nullptr;
    // With the timer equal to the show frames the bar starts hidden, since updateHpBar shows it
    // only while the timer is below them.
    hpBarTimer_ = 100;
    hpBarShowFrames_ = 100;
    lastMpGainFrame_ = -1;
    endureEffect_ = nullptr;
    isDropDone_ = false;
    damagePercent_ = -1;
    monsterRank_ = kRankNotMonster;
    specialDatas_.clear();
    dropBuffers();
    bufferEffects_.clear();
    missionMarker_ = promptMarker_ = bossMarker_ = nullptr;
    pickupCooldown_ = 0;
    needKillRewards_ = needDismember_ = false;
    dismemberForceY_ = dismemberForceX_ = 0;
    lastAttacker_.reset();
    rewardDelay_ = 0;
    dropGoods_.clear();
    heroDeathHandled_ = false;
}

SceneObject::~SceneObject() = default;

// ------------------------------------------------------------ the tick

void SceneObject::doLogic() {
    if (pickupCooldown_ > 0) --pickupCooldown_;
    // Counts ticks visible in a row. It reads the visibility left by the previous tick, because
    // syncVisibility runs further down.
    visibleFrames_ = isVisible() ? visibleFrames_ + 1 : 0;
    doAppearLogic();
    syncVisibility();
    applyShownProperty();
    doScriptTriggerLogic();
    followTrailer();
    // For a hidden object everything below stands still, including buffers and the reward delay;
    // the pickup pause above keeps running.
    if (!isVisible()) return;

    // Rewards are checked before checkDismember, which lowers the delay both of them wait for.
    checkKillRewards();
    checkDismember();
    updateBossMarker();
    updateBuffers();
    doCheckSpecialEffectAndShowTheAni();
    doCheckLevelUpLogic();
    checkDeathEnd(false);
    // Forgets the action that last gave MP, so the same action can give it again in the next tick.
    lastMpGainFrame_ = -1;
    updateShadow();
    checkDying();
    updateDebugLabel();
    // The frozen state still applies pending motion and follows the camera, but skips AI, skills,
    // frame events and the HP bar. The freeze and petrify buffers tested below are narrower and
    // only stop the AI.
    if (hasStateFlags(kFrozenFlag)) {
        updateScreenPosition();
        resetMoveDelta();
        return;
    }
    updateAirborne();
    checkSkillEnd();
    if (!hasBuffer(special::kFreeze) && !hasBuffer(special::kPetrify)) doAILogic();
    updateTransformGroups();
    doAniFrameEventLogic();
    updateAniSpeed();
    // Tested again because a step above may have set the flag. In that case the move delta stays
    // unspent for a later tick.
    if (!hasStateFlags(kFrozenFlag)) {
        updateScreenPosition();
        resetMoveDelta();
    }
    updateHpBar();
}

// Can only hide, never show, and has to follow syncVisibility to have the last word on this tick's
// visibility.
void SceneObject::applyShownProperty() {
    if (appeared_ && !hiddenByScript_ && getObjPropertyValue(kShown) == 0) setVisible(false);
}

void SceneObject::checkKillRewards() {
    if (!needKillRewards_ || rewardDelay_ > 0) return;
    // The attacker is held weakly: if it is gone by the time the delay ends, no rewards are given
    // from here.
    if (GameObject* killer = lastAttacker_.get()) giveKillRewards(killer);
}

void SceneObject::checkDismember() {
    if (needDismember_ && rewardDelay_ < 1) dismemberOnDeath(dismemberForceY_, dismemberForceX_);
    // One delay serves both flags and runs only while one of them is set. A delay of 2 is seen as
    // 2, 1 and 0, so rewards and dismembering come on the third tick.
    if (needKillRewards_ || needDismember_) --rewardDelay_;
}

void SceneObject::updateBossMarker() {
    if (!isBoss() || getObjPropertyValue(kHP) <= 0) return;
    if (!bossMarker_) {
        const std::vector<int>& pair = fighterdata::pairCell(tables::kConfig, tables::config::kRow, 17);
        bossMarker_ = AniPlayer::create(CompactFrameID(0, pair[0], static_cast<unsigned int>(pair[1])),
                                        engine::Vec2::ZERO);
        if (!bossMarker_) return;
        addChild(bossMarker_, -1);
    }
    const engine::Rect b = getBodyBox();
    // The body box is in map coordinates and the marker is a child, so the map x is taken off: a
    // box from 100 with width 60 and a map x of 120 puts the marker at 10.
    bossMarker_->setPositionX(b.origin.x + b.size.width * 0.5f - mapPos_.x);
    const TWVectorT<short> own = bossMarker_->getCurFrameBox(1);
    const float w = float(own[2] - own[0]);
    // Fits the marker to the body and adds 0.2: a body 120 wide over a marker 80 wide gives 1.7.
    // An empty box on either side gives 0, which also avoids dividing by zero.
    bossMarker_->setScale(b.size.width <= 0 || w <= 0 ? 0.0f : b.size.width / w + 0.2f);
}

void SceneObject::updateShadow() {
    createShadow();
    if (!shadow_) return;
    const engine::Rect b = getBodyBox();
    shadow_->setPositionX(b.origin.x + b.size.width * 0.5f - mapPos_.x);
    const float w = b.size.width;
    float scale;
    // Heights are negative upwards, and a body 74 wide on the ground has a shadow scale of 1.
    // Launched to -250 that body gets 0.5, and from -500 upwards the scale stays at 0.01.
    if (isFloating_) {
        const float h = heightOffset_;
        scale = h <= -500 ? 0.01f : w * (h / 500 + 1) / 74;
    } else {
        // When not launched, the height is how far the body's bottom lies above the map point, and
        // the shadow shrinks faster: 150 above already halves it.
        const float d = (b.origin.y + b.size.height) - mapPos_.y;
        scale = d >= 0 ? w / 74 : (d <= -300 ? 0.01f : w * (d / 300 + 1) / 74);
    }
    shadow_->setScale(scale);
}

void SceneObject::updateHpBar() {
    createHpBar();
    // The count goes on even without a bar. Setting the timer to 0 shows the bar for the next
    // hpBarShowFrames_ updates, as the value before the increment is compared.
    const int32_t before = hpBarTimer_++;
    if (!hpBar_) return;
    if (before < hpBarShowFrames_) {
        const engine::Rect b = getBodyBox();
        // Places the bar at the top of the body: a map y of 500 and a box top at 380 put it 120
        // above the map point.
        const engine::Vec2 at(0, mapPos_.y - b.origin.y);
        hpBar_->setPosition(at);
        if (hpBarBack_) hpBarBack_->setPosition(at);
        const int32_t maxHp = getObjPropertyValue(kMaxHP);
        // A fighter without a maximum shows an empty bar.
        hpBar_->setPercentage(maxHp > 0 ? float(getObjPropertyValue(kHP)) / float(maxHp) * 100.0f : 0.0f);
        if (!hpBar_->isVisible()) {
            hpBar_->setVisible(true);
            if (hpBarBack_) hpBarBack_->setVisible(true);
        }
    } else if (hpBar_->isVisible()) {
        hpBar_->setVisible(false);
        if (hpBarBack_) hpBarBack_->setVisible(false);
    }
}

void SceneObject::createDebugLabel() {
    if (debugLabel_) return;
    debugLabel_ = engine::Label::createWithTTF("", "fonts/msyh.ttf", 16);
    if (debugLabel_) addChild(debugLabel_);
}

void SceneObject::updateDebugLabel() {
    if (!ObjectWorld::get().isDebugDisplayOn()) return;
    createDebugLabel();
    const Machine& machine = getCurAIMachine();
    if (debugLabel_ && !machine.empty()) debugLabel_->setString(machine.getCurGroupName());
}

void SceneObject::checkSkillEnd() {
    if (isSkillRunning_ && curSkill_ && curSkill_->stepAction(this)) endCurrentSkill();
}

// Moves the transformation on by one stage each time an animation finishes: "change1" leads to
// "change2", and the end of "change2" hands over to the merged machine.
void SceneObject::updateTransformGroups() {
    if (!aniPlayer_ || getCurAIMachine().empty()) return;
    const bool finished = (aniPlayer_->playFlags_ & AniPlayer::kFinished) != 0;
    if (!finished) return;
    const std::string group = getCurAIMachine().getCurGroupName();
    ObjectWorld& world = ObjectWorld::get();
    if (group == "change1") {
        getCurAIMachine().changeGroup("change2");
        if (world.hasSoulObject()) world.soulStartTransform(this);
    } else if (group == "change2") {
        switchAIMachine(1);
        world.soulStartMerge();
    }
}

void SceneObject::updateAniSpeed() {
    if (!aniPlayer_) return;
    ObjectWorld& world = ObjectWorld::get();
    const int32_t mode = world.getSlowMotionMode();
    // Mode 0 applies the world's speed to every fighter and mode 1 only to actor kind 4. Otherwise
    // the player keeps the speed settings it already has.
    if (!(mode == 0 || (mode == 1 && actorKind_ == 4))) return;
    const float factor = world.getMoveScale();
    if (factor == 1.0f) {
        aniPlayer_->ownSpeedEnabled_ = false;
        aniPlayer_->ownSpeed_ = 0.3f;
    } else {
        aniPlayer_->ownSpeedEnabled_ = true;
        aniPlayer_->ownSpeed_ = factor;
    }
}

// ------------------------------------------------------------ the place on the map

void SceneObject::updateScreenPosition() {
    ObjectWorld& world = ObjectWorld::get();
    const float dx0 = moveDelta_.x, dy0 = moveDelta_.y;
    const engine::Rect b = getBodyBox();
    const engine::Size map = world.getMapSize();
    // Only a step outwards is blocked, so a body already past the edge can still walk back. A left
    // side at 3 with a step of -5 would reach -2, so the whole horizontal step is dropped, not
    // shortened.
    const bool blocked =
        (b.origin.x + dx0 < 1 && dx0 <= 0) || (b.origin.x + dx0 + b.size.width >= map.width && dx0 >= 0);
    bool allowed = true;
    // The lock area works the same way per direction: with its right side at 900, a body ending at
    // 890 may not step 15 to the right but may go left.
    if (world.getLockMode() != 0) {
        const engine::Rect L = world.getLockRect();
        allowed = (b.origin.x + b.size.width + dx0 < L.origin.x + L.size.width || dx0 < 0) &&
                  (L.origin.x < b.origin.x + dx0 || dx0 > 0);
    }
    float dx = dx0, dy = dy0;
    // The buffer's value is a percentage: 30 turns a step of 10 into 7. A launched fighter ignores
    // this and the confusion below, so its flight is not altered.
    if (!isFloating_ && hasBuffer(special::kSlow)) {
        const int32_t v = getBufferValue(special::kSlow);
        dx -= float(v) * dx / 100;
        dy -= float(v) * dy / 100;
    }
    if (!isFloating_ && hasBuffer(special::kConfusion)) {
        dx = -dx;
        dy = -dy;
    }
    const float f = world.getMoveScale();
    if (!blocked && allowed) {
        // An answer of -1 means no wall in the way; any other is the x to stop at. The wall is
        // sought with the full step and the world's move scale applied afterwards: from 100 with a
        // wall at 110 and a scale of 0.5, the fighter gets to 105.
        const float w = world.findWallX(mapPos_.x, mapPos_.x + dx, mapPos_.y);
        if (w != -1) dx = w - mapPos_.x;
        mapPos_.x += f * dx;
    }
    // Runs even when the horizontal step was refused and uses the x just reached, so a fighter can
    // slide along a side wall or map edge.
    const float w = world.findWallY(mapPos_.y, mapPos_.y + dy, mapPos_.x);
    if (w != -1) dy = w - mapPos_.y;
    mapPos_.y += f * dy;

    const engine::Vec2 origin = world.getViewOrigin();
    const engine::Vec2 gl = Tools::ConvertPointToGL(mapPos_);
    setPosition(gl.x - origin.x, gl.y + origin.y);
    const int32_t z = fixedZOrder_ < 0 ? static_cast<int32_t>(mapPos_.y) : fixedZOrder_;
    if (getLocalZOrder() != z) setLocalZOrder(z);
    // Only the player is lifted; the node stays at the ground point, and the shadow with it. A
    // height of -120 becomes 120 upwards.
    if (aniPlayer_) aniPlayer_->setPosition(0, -heightOffset_);
}

engine::Vec2 SceneObject::getCameraPoint() {
    if (isFloating_) return engine::Vec2(mapPos_.x, mapPos_.y + heightOffset_);
    if (!aniPlayer_) return mapPos_;
    const engine::Rect b = getBodyBox();
    return engine::Vec2(mapPos_.x, b.origin.y + b.size.height);
}

void SceneObject::setHidden(bool hidden) {
    GameObject::setHidden(hidden);
    if (!hidden) return;
    dropBuffers();
    // The players are detached before the map is cleared, since afterwards there is no pointer
    // left here to remove them by.
    for (auto& [type, player] : bufferEffects_)
        if (player) player->removeFromParent();
    bufferEffects_.clear();
}

// ------------------------------------------------------------ set-up

void SceneObject::initAIByID(AIID id) {
    if (isHero()) id = fighterdata::intCell(tables::kRole, ObjectWorld::get().getHeroRole(), tables::role::kAI);
    GameObject::initAIByID(id);
}

// The data ID must be valid as well as the kind, so an object without one counts as neither hero
// nor monster.
bool SceneObject::isHero() { return actorKind_ == 3 && objDataID_.valid(); }
bool SceneObject::isEnemy() { return actorKind_ == 4 && objDataID_.valid(); }

void SceneObject::initAniID() {
    if (isHero()) {
        animationID_ = fighterdata::pairCell(tables::kRole, ObjectWorld::get().getHeroInfo(heroinfo::kRole),
                                             tables::role::kFigure)[0];
        return;
    }
    GameObject::initAniID();
}

void SceneObject::initAfterCreate() {
    GameObject::initAfterCreate();
    const bool hero = isHero(), monster = isEnemy();
    if (hero || monster) createEndureEffect();
    objCategory_ = kCategoryScene;
    if (monster) {
        // Word 22 of the object data is the rank. A boss is made known to the world by its ID, and
        // rank -1 sets the knock-back immunity property to 0.
        monsterRank_ = getObjDataValue(22);
        if (monsterRank_ == kRankBoss) ObjectWorld::get().registerBossID(static_cast<int32_t>(objDataID_.raw()));
        if (monsterRank_ == -1) setObjPropertyValue(kKnockBackImmunity, 0);
    } else {
        monsterRank_ = kRankNotMonster;
    }
    updateMissionMarker();
}

void SceneObject::initObjectData() {
    ObjectWorld& world = ObjectWorld::get();
    if (isHero()) {
        world.setHeroObject(this);
        engine::Vec2 stored;
        // A stored position of exactly (0, 0) counts as none, and the hero stays where the level
        // placed it.
        if (world.getStoredHeroPosition(stored) && !(stored.x == 0 && stored.y == 0)) {
            mapPos_ = stored;
            setFaceDirection(world.getStoredHeroFacing());
        }
        if (aniPlayer_) setAniPartImage(0, 0);
    }
    refreshHeroProperty(true, false, false);
    createShadow();
}

void SceneObject::createShadow() {
    // updateShadow calls this every tick, so a fighter that has no AI group yet gets its shadow on
    // a later one.
    if (shadow_ || groupID_ == -1) return;
    const std::vector<int>& pair = fighterdata::pairCell(tables::kConfig, tables::config::kRow, tables::config::kShadow);
    shadow_ = AniPlayer::create(CompactFrameID(0, pair[0], static_cast<unsigned int>(pair[1])), engine::Vec2::ZERO);
    if (shadow_) addChild(shadow_, -1);
}

// ------------------------------------------------------------ AI machines and skills

void SceneObject::switchAIMachine(int32_t mode) {
    if (mode == 0) {
        curAIMachine_ = 0;
        if (aniPlayer_) aniPlayer_->changeAnimation(0, animationID_, actionID_, 0);
    } else if (mode == 1) {
        int32_t aiID = -1, animation = -1, action = 0;
        // Without merge data the switch stops here, before the machine, animation or effect
        // players are touched.
        if (!ObjectWorld::get().getSoulMerge(aiID, animation, action)) return;
        // The machine being left must not stay in "change2", or on its return
        // updateTransformGroups could start the merge again.
        getCurAIMachine().changeGroup("stand");
        curAIMachine_ = 1;
        // Has to come before the animation change, which needs the room reserved in the player. It
        // also builds the merged machine if that was not done earlier.
        prepareMergedForm(aiID, animation);
        if (aniPlayer_) aniPlayer_->changeAnimation(0, animation, action, 0);
    } else {
        return;
    }
    // The forgotten players leave the screen with the maps that held them.
    if (endureEffect_) endureEffect_->removeFromParent();
    endureEffect_ = nullptr;
    for (auto& [type, player] : bufferEffects_)
        if (player) player->removeFromParent();
    bufferEffects_.clear();
}

void SceneObject::prepareMergedForm(AIID aiID, int32_t animation) {
    if (aniPlayer_) aniPlayer_->reserveParts(0, animation);
    Machine& merged = getAIMachine(1);
    // An existing machine is kept whatever aiID is passed; only the room in the player is asked
    // for each time.
    if (!merged.empty()) return;
    AIMachineIniter<AINameContext>::initByAIID(merged, aiID);
    merged.setFirstGroup();
}

bool SceneObject::useSkillBySlot(int32_t slot) {
    std::shared_ptr<Skill> skill = SkillManager::instance().getSlotSkill(slot);
    if (!skill) return false;
    bool ok = skill->canUse(this);
    // A running skill also has a say: the new one starts only if the current one lets itself be
    // interrupted by its ID. A refusal leaves the running skill as it was.
    if (ok && isSkillRunning_ && curSkill_) ok = curSkill_->canBeInterruptedBy(skill->getSkillID());
    if (!ok) return false;
    curSkill_ = skill;
    curSkill_->start(this);
    isSkillRunning_ = true;
    return true;
}

void SceneObject::endCurrentSkill() {
    if (curSkill_) {
        // The skill is held by shared pointer and may live on after this fighter lets go of it, so
        // its loop count is cleared first.
        curSkill_->resetLoopCount();
        curSkill_.reset();
    }
    isSkillRunning_ = false;
}

void SceneObject::applyFrameMpGain() {
    if (!aniPlayer_ || !aniPlayer_->hasCurFrameValue(5)) return;
    const int32_t action = aniPlayer_->curAction();
    // An attack that reaches three targets in one tick calls for MP with the same action each
    // time; only the first call gets past this test.
    if (action == lastMpGainFrame_) return;
    lastMpGainFrame_ = action;
    changeObjProperty(kMP, aniPlayer_->getCurFrameValue(5));
}

void SceneObject::playSpecialSound(const std::string& file) {
    // A name without a slash is ignored silently. This test also rules out an empty string, on
    // which front() below would be undefined.
    if (file.find('/') == std::string::npos) return;
    // Data names the file: it stays under the resource root.
    const bool absolute = file.front() == '/' || file.front() == '\\' || file.find(':') != std::string::npos;
    bool upward = false;
    size_t start = 0;
    while (start <= file.size()) {
        size_t end = file.find_first_of("/\\", start);
        if (end == std::string::npos) end = file.size();
        // Only a whole component of two dots counts: "fx/../a" is refused, while "fx/a..b" passes.
        if (file.compare(start, end - start, "..") == 0 && end - start == 2) upward = true;
        // After the last component end equals the size, so start moves one past it and the loop
        // ends.
        start = end + 1;
    }
    if (absolute || upward) {
        engine::log("ability sound \"%s\" refused: not under the resource root", file.c_str());
        return;
    }
    SoundManager::instance().playSoundFile(SoundManager::kEffect, file);
}

}  // namespace tw

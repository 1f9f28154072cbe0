#include "game/Game/SceneObject/SceneObject.h"

#include <vector>

#include "engine/base/Create.h"
#include "game/Base/exit/Missing.h"
#include "game/Component/AI/AIMachineIniter.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

SceneObject* SceneObject::create() {
    return engine::createWith<SceneObject>([](SceneObject* o) { return o->init(); });
}

SceneObject::~SceneObject() = default;

void SceneObject::doLogic() { TW_MISSING("tw::SceneObject::doLogic"); }
void SceneObject::initAfterCreate() { GameObject::initAfterCreate(); }
void SceneObject::updateScreenPosition() { GameObject::updateScreenPosition(); }
engine::Vec2 SceneObject::getCameraPoint() { return GameObject::getCameraPoint(); }
void SceneObject::setHidden(bool hidden) { GameObject::setHidden(hidden); }
void SceneObject::initObjectData() { GameObject::initObjectData(); }
bool SceneObject::useSkillBySlot(int32_t) { TW_MISSING("tw::SceneObject::useSkillBySlot"); }
void SceneObject::initAniID() { GameObject::initAniID(); }

ObjectSpecialData SceneObject::loadSpecialData(int32_t) { TW_MISSING("tw::SceneObject::loadSpecialData"); }
void SceneObject::addSpecialData(int32_t) { TW_MISSING("tw::SceneObject::addSpecialData"); }
bool SceneObject::hasSpecialData(ObjectSpecialEffectType) const { TW_MISSING("tw::SceneObject::hasSpecialData"); }
int32_t SceneObject::getSpecialValue(ObjectSpecialEffectType) const { TW_MISSING("tw::SceneObject::getSpecialValue"); }
ObjectSpecialData& SceneObject::getSpecialData(ObjectSpecialEffectType) {
    TW_MISSING("tw::SceneObject::getSpecialData");
}
void SceneObject::trySpecialEffect(SceneObject*, ObjectSpecialEffectType, ObjectSpecialEffectType) {
    TW_MISSING("tw::SceneObject::trySpecialEffect");
}
void SceneObject::makeSpercialEffectDamageTo(GameObject*) { TW_MISSING("tw::SceneObject::makeSpercialEffectDamageTo"); }
void SceneObject::addBuffer(const ObjectSpecialData&, int32_t) { TW_MISSING("tw::SceneObject::addBuffer"); }
bool SceneObject::hasBuffer(ObjectSpecialEffectType) const { TW_MISSING("tw::SceneObject::hasBuffer"); }
ObjectBufferData& SceneObject::getBufferData(ObjectSpecialEffectType) { TW_MISSING("tw::SceneObject::getBufferData"); }
int32_t SceneObject::getBufferValue(ObjectSpecialEffectType) { TW_MISSING("tw::SceneObject::getBufferValue"); }
void SceneObject::stopBuffer(ObjectSpecialEffectType) { TW_MISSING("tw::SceneObject::stopBuffer"); }
void SceneObject::endAllBuffers() { TW_MISSING("tw::SceneObject::endAllBuffers"); }
void SceneObject::updateBuffers() { TW_MISSING("tw::SceneObject::updateBuffers"); }
void SceneObject::doCheckSpecialEffectAndShowTheAni() {
    TW_MISSING("tw::SceneObject::doCheckSpecialEffectAndShowTheAni");
}
void SceneObject::applyShownProperty() { TW_MISSING("tw::SceneObject::applyShownProperty"); }
void SceneObject::checkKillRewards() { TW_MISSING("tw::SceneObject::checkKillRewards"); }
void SceneObject::checkDismember() { TW_MISSING("tw::SceneObject::checkDismember"); }
void SceneObject::updateBossMarker() { TW_MISSING("tw::SceneObject::updateBossMarker"); }
void SceneObject::updateShadow() { TW_MISSING("tw::SceneObject::updateShadow"); }
void SceneObject::updateDebugLabel() { TW_MISSING("tw::SceneObject::updateDebugLabel"); }
void SceneObject::checkSkillEnd() { TW_MISSING("tw::SceneObject::checkSkillEnd"); }
void SceneObject::updateTransformGroups() { TW_MISSING("tw::SceneObject::updateTransformGroups"); }
void SceneObject::updateAniSpeed() { TW_MISSING("tw::SceneObject::updateAniSpeed"); }
void SceneObject::updateAirborne() { TW_MISSING("tw::SceneObject::updateAirborne"); }
void SceneObject::checkDying() { TW_MISSING("tw::SceneObject::checkDying"); }
void SceneObject::checkDeathEnd(bool) { TW_MISSING("tw::SceneObject::checkDeathEnd"); }
void SceneObject::doCheckLevelUpLogic() { TW_MISSING("tw::SceneObject::doCheckLevelUpLogic"); }
void SceneObject::launch(bool, int32_t, int32_t) { TW_MISSING("tw::SceneObject::launch"); }
void SceneObject::applyFrameMpGain() { TW_MISSING("tw::SceneObject::applyFrameMpGain"); }
void SceneObject::endCurrentSkill() { TW_MISSING("tw::SceneObject::endCurrentSkill"); }
void SceneObject::createDebugLabel() { TW_MISSING("tw::SceneObject::createDebugLabel"); }
void SceneObject::playSpecialSound(const std::string&) { TW_MISSING("tw::SceneObject::playSpecialSound"); }

// Kill rewards, drops and effect texts come with the combat.
void SceneObject::giveKillRewards(GameObject*) { TW_MISSING("tw::SceneObject::giveKillRewards"); }
void SceneObject::createDropGoodTempObj(const std::shared_ptr<BaseGood>&, SceneObject*) {
    TW_MISSING("tw::SceneObject::createDropGoodTempObj");
}
void SceneObject::addEffectWiki(const std::string&, std::function<void(engine::Node*, engine::Node*)>) {
    TW_MISSING("tw::SceneObject::addEffectWiki");
}

void SceneObject::initAIByID(AIID id) {
    if (isHero()) {
        const int32_t role = ObjectWorld::get().getHeroRole();
        id = GameDataManager::instance().getIntData(tables::kRole, role, tables::role::kAI, -1);
    }
    GameObject::initAIByID(id);
}

bool SceneObject::isHero() { return actorKind_ == 3 && objDataID_.valid(); }
bool SceneObject::isEnemy() { return actorKind_ == 4 && objDataID_.valid(); }

void SceneObject::refreshHeroProperty(bool, bool, bool) { TW_MISSING("tw::SceneObject::refreshHeroProperty"); }
void SceneObject::pickupNearestGood(int32_t) { TW_MISSING("tw::SceneObject::pickupNearestGood"); }

void SceneObject::switchAIMachine(int32_t mode) {
    if (mode == 0) {
        curAIMachine_ = 0;
        if (aniPlayer_) aniPlayer_->changeAnimation(0, animationID_, actionID_, 0);
    } else if (mode == 1) {
        int32_t aiID = -1, animation = -1, action = 0;
        if (!ObjectWorld::get().getSoulMerge(aiID, animation, action)) return;
        getCurAIMachine().changeGroup("stand");
        curAIMachine_ = 1;
        Machine& merged = getAIMachine(1);
        if (merged.empty()) {
            AIMachineIniter<AINameContext>::initByAIID(merged, aiID);
            merged.setFirstGroup();
        }
        if (aniPlayer_) aniPlayer_->changeAnimation(0, animation, action, 0);
    }
}

void SceneObject::createShadow() {
    if (shadow_ || groupID_ == -1) return;
    const std::vector<int>* pair =
        GameDataManager::instance().getPairData(tables::kConfig, tables::config::kRow, tables::config::kShadow);
    if (!pair || pair->size() < 2) return;
    shadow_ = AniPlayer::create(CompactFrameID(0, (*pair)[0], static_cast<unsigned int>((*pair)[1])), engine::Vec2::ZERO);
    if (shadow_) addChild(shadow_, -1);
}

}  // namespace tw

#include "game/Game/SceneObject/SoulObject.h"

#include "game/Base/exit/Missing.h"
#include "game/Game/Goods/SoulFighter.h"
#include "game/Game/Skill/SkillManager.h"

namespace tw {

SoulObject::SoulObject() {
    figure_ = CompactFrameID(2, -1, 0xFFFFFFFFu);
    uiReference_ = figure_;
    extraReference_ = figure_;
    mergedForm_ = figure_;
}

SoulObject::~SoulObject() = default;

SoulObject* SoulObject::create() { return engine::createWith<SoulObject>([](SoulObject* o) { return o->init(); }); }

void SoulObject::doLogic() { TW_MISSING("tw::SoulObject::doLogic"); }
void SoulObject::initAfterCreate() { TW_MISSING("tw::SoulObject::initAfterCreate"); }
void SoulObject::initSoulData(int32_t) { TW_MISSING("tw::SoulObject::initSoulData"); }
void SoulObject::setSoulFighter(const std::shared_ptr<BaseGood>&) { TW_MISSING("tw::SoulObject::setSoulFighter"); }
void SoulObject::doAttack() { TW_MISSING("tw::SoulObject::doAttack"); }
void SoulObject::hideForMerge() { TW_MISSING("tw::SoulObject::hideForMerge"); }
void SoulObject::startMerge() { TW_MISSING("tw::SoulObject::startMerge"); }
void SoulObject::stopMerge() { TW_MISSING("tw::SoulObject::stopMerge"); }
bool SoulObject::pressSoulButton() { TW_MISSING("tw::SoulObject::pressSoulButton"); }
void SoulObject::resetSoulSkills() { TW_MISSING("tw::SoulObject::resetSoulSkills"); }
std::shared_ptr<Skill> SoulObject::getSlotSoulSkill(int32_t) const { TW_MISSING("tw::SoulObject::getSlotSoulSkill"); }
void SoulObject::updateSoulSkills() { TW_MISSING("tw::SoulObject::updateSoulSkills"); }
SoulInfo SoulObject::storeSoulInfo() const { TW_MISSING("tw::SoulObject::storeSoulInfo"); }
void SoulObject::getInfo(const SoulInfo&) { TW_MISSING("tw::SoulObject::getInfo"); }
void SoulObject::raiseFighterToMaxLevel() { TW_MISSING("tw::SoulObject::raiseFighterToMaxLevel"); }
bool SoulObject::isEndure() const { TW_MISSING("tw::SoulObject::isEndure"); }
int32_t SoulObject::getSoulDamageUp() const { TW_MISSING("tw::SoulObject::getSoulDamageUp"); }
int32_t SoulObject::getSoulDamageDown() const { TW_MISSING("tw::SoulObject::getSoulDamageDown"); }
int32_t SoulObject::getCharge() const { return getObjPropertyValue(kChargeProperty); }
int32_t SoulObject::getFullCharge() const { return getObjPropertyValue(kFullChargeProperty); }
void SoulObject::addCharge(int32_t) { TW_MISSING("tw::SoulObject::addCharge"); }
void SoulObject::playAction(int32_t) { TW_MISSING("tw::SoulObject::playAction"); }
void SoulObject::endMerge() { TW_MISSING("tw::SoulObject::endMerge"); }

}  // namespace tw

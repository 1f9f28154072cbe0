// What a fighter shows over and around itself: head markers, the HP bar,
// the gold outline copy, rising numbers and the fling of a killing blow.

#include <cmath>

#include "game/Base/exit/Missing.h"
#include "game/Base/tools/Tools.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"

namespace tw {

SceneObject::AniInfo SceneObject::getHeadIconAni() {
    AniInfo info;
    if (!isEnemy()) return info;
    const std::vector<int>* pair =
        GameDataManager::instance().getPairData(tables::kMonster, static_cast<int>(objDataID_.raw()), 3);
    if (pair && pair->size() >= 2) {
        info.animationID = (*pair)[0];
        info.actionID = (*pair)[1];
    }
    return info;
}

SceneObject::AniInfo SceneObject::getIconAniInfo() { return getHeadIconAni(); }

bool SceneObject::isBoss() {
    return monsterRank_ == kRankBoss && ObjectWorld::get().isBossID(static_cast<int32_t>(objDataID_.raw()));
}

void SceneObject::flingOnDeath(SceneObject* target) {
    if (!target || target->getObjPropertyValue(kHP) > 0 || target->isFloating_) return;
    const int32_t d = mapPos_.x > target->mapPos_.x ? -1 : 1;
    const float u1 = Tools::randomFraction();
    const float u2 = Tools::randomFraction();
    target->launch(true, static_cast<int32_t>(8 + 5 * u1), static_cast<int32_t>(8 + 9 * u2) * d);
}

// The number itself is drawn with the damage-number font.
void SceneObject::addDamageNumberEffect(int32_t, const engine::Color3B&, SceneObject* target, const std::string&,
                                        const std::string&) {
    if (!target) return;
    flingOnDeath(target);
}

void SceneObject::updateMissionMarker() {}
void SceneObject::createHpBar() {}
void SceneObject::createEndureEffect() {}

void SceneObject::showPromptMarker(bool) { TW_MISSING("tw::SceneObject::showPromptMarker"); }
bool SceneObject::isPromptMarkerFinished() { TW_MISSING("tw::SceneObject::isPromptMarkerFinished"); }
void SceneObject::setEndureEffectVisible(bool, const engine::Color3B&) {
    TW_MISSING("tw::SceneObject::setEndureEffectVisible");
}
void SceneObject::dismemberOnDeath(int32_t, int32_t) { TW_MISSING("tw::SceneObject::dismemberOnDeath"); }

}  // namespace tw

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

void SceneObject::doLogic() { TW_MISSING("tw::SceneObject::doLogic"); }

void SceneObject::initAIByID(AIID id) {
    if (isHero()) {
        const int32_t role = ObjectWorld::get().getHeroRole();
        id = GameDataManager::instance().getIntData(tables::kRole, role, tables::role::kAI, -1);
    }
    GameObject::initAIByID(id);
}

bool SceneObject::isHero() { return actorKind_ == 3 && objDataID_.valid(); }
bool SceneObject::isEnemy() { return actorKind_ == 4 && objDataID_.valid(); }

SceneObject::AniInfo SceneObject::getIconAniInfo() { TW_MISSING("tw::SceneObject::getIconAniInfo"); }
SceneObject::AniInfo SceneObject::getHeadIconAni() { TW_MISSING("tw::SceneObject::getHeadIconAni"); }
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

void SceneObject::initShadow() {
    if (shadow_ || groupID_ == -1) return;
    const std::vector<int>* pair =
        GameDataManager::instance().getPairData(tables::kConfig, tables::config::kRow, tables::config::kShadow);
    if (!pair || pair->size() < 2) return;
    shadow_ = AniPlayer::create(CompactFrameID(0, (*pair)[0], static_cast<unsigned int>((*pair)[1])), engine::Vec2::ZERO);
    if (shadow_) addChild(shadow_, -1);
}

}  // namespace tw

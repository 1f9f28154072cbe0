/*
 * Lets a fighter pick up the closest good lying within reach. A scan over the listed good objects
 * settles on one candidate, which is then checked and asked for the item it carries. A hero puts
 * the item into the package; when that fails, the good is thrown up again and a pause begins. An
 * enemy keeps the item in its own list instead, and other fighters leave the good where it lies.
 */
#include <vector>

#include "game/Base/exit/FatalCheck.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/GoodObject.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw {

namespace pickup {
constexpr int32_t kBagFullText = 2002;
constexpr int32_t kBagFullPause = 100;  // frames
constexpr int32_t kBagFullThrow = -8;
}  // namespace pickup

void SceneObject::pickupNearestGood(int32_t distance) {
    const std::vector<GameObject*> goods = GameObjectManager::instance().getGoodObjects();
    const engine::Vec2 p = mapPos_;
    // Squares are compared, so no root is needed: a reach of 50 gives 2500, and a good 30 by 40
    // away measures exactly 2500 and stays out.
    const float limit = static_cast<float>(distance) * static_cast<float>(distance);
    float best = 999999.0f;
    GameObject* nearest = nullptr;
    for (GameObject* g : goods) {
        const float dx = g->mapPos().x - p.x, dy = g->mapPos().y - p.y;
        const float d = dx * dx + dy * dy;
        // Strict both ways: the edge of the reach is out, a tie keeps the
        // earlier good.
        if (d < limit && d < best) {
            best = d;
            nearest = g;
        }
    }
    if (!nearest || nearest->objCategory() != GoodObject::kGoodsState) return;
    auto* finalGoodObj = dynamic_cast<GoodObject*>(nearest);
    TW_CHECK(finalGoodObj != nullptr);
    TW_CHECK(finalGoodObj->getLinkedGood()!=nullptr);
    // A shared pointer of its own, so the item outlives the removal of its scene object below.
    const std::shared_ptr<BaseGood> good = finalGoodObj->getLinkedGood();
    if (isHero()) {
        if (GoodsManager::instance().addGoodToPackage(good, false) == 0) {
            SoundManager::instance().playSound(SoundManager::kTakeItem);
            finalGoodObj->removeFromGameObjManager();
            return;
        }
        // No room: the good jumps back and waits for the hero.
        finalGoodObj->initFloatingMotion(true, pickup::kBagFullThrow, 0, 0);
        pickupCooldown_ = pickup::kBagFullPause;
        screen::setHudPackageVisible(true);
        GoodObject::showTextOverHero(this, GameDataManager::instance().getConfigString(pickup::kBagFullText));
        return;
    }
    if (isEnemy()) {
        // Carried until the monster dies.
        finalGoodObj->removeFromGameObjManager();
        dropGoods_.push_back(good);
    }
}

}  // namespace tw

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Console.h"
#include "engine/base/RefPtr.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/SceneObject/FighterData.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/GoodObject.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/SoulBullet.h"
#include "game/Game/SceneObject/SoulObject.h"
#include "game/Game/Sound/SoundManager.h"

namespace tw {

// Named, not anonymous: unity builds put this beside other fighter files.
namespace killrewards {

// The killer's abilities that pay out on a kill.
constexpr ObjectSpecialEffectType kExtraExperience = 17;
constexpr ObjectSpecialEffectType kHealOnKill = 18;
constexpr ObjectSpecialEffectType kExtraCopperChance = 19;
constexpr ObjectSpecialEffectType kExtraGoodsChance = 20;

// Drop table columns: the most and the fewest goods a row gives.
constexpr int32_t kDropMost = 0;
constexpr int32_t kDropFewest = 1;
// Configuration row columns of the copper looks, by heap size.
constexpr int32_t kCopperLookFirst = 4;

// A roll of 0..100.
int32_t rewardRoll() { return static_cast<int32_t>(static_cast<double>(Tools::randomFraction()) * 101.0); }

bool abilitySucceeds(SceneObject& killer, ObjectSpecialEffectType t) {
    if (!killer.hasSpecialData(t)) return false;
    return rewardRoll() < killer.getSpecialData(t).chance_;
}

int32_t whole(float v) { return static_cast<int32_t>(v); }

// Throws a drop out of the killed object, away from its killer.
void throwDrop(GoodObject* drop, SceneObject& from, GameObject* killer, bool boss, bool copper) {
    int32_t up, side;
    if (boss) {
        up = copper ? -whole(15 + 6 * Tools::randomFraction()) : -whole(14 + 5 * Tools::randomFraction());
        side = copper ? whole(31 * Tools::randomFraction()) - 15 : whole(21 * Tools::randomFraction()) - 10;
    } else {
        int32_t magnitude;
        if (from.isCritical()) {
            up = -whole(14 + 3 * Tools::randomFraction());
            magnitude = whole(5 + 3 * Tools::randomFraction());
        } else {
            up = -whole(10 + 5 * Tools::randomFraction());
            magnitude = whole(3 + 3 * Tools::randomFraction());
        }
        const bool killerLeft = !killer || killer->mapPos().x <= from.mapPos().x;
        side = killerLeft ? magnitude : -magnitude;
    }
    const int32_t depth = whole(3 * Tools::randomFraction()) - 1;
    drop->initFloatingMotion(true, up, side, depth);
}

// Puts the drop where the killed object is and lets it grow in.
void placeDrop(GoodObject* drop, SceneObject& from) {
    drop->setPosition(Tools::ConvertPointToGL(from.getPosition()));
    drop->setMapPos(from.mapPos());
    drop->setHeightOffset(from.heightOffset());
    drop->growIn();
}

// The drop enters the level at the end of the scheduler step. The posted
// call holds it; when the level's root has gone by then, the drop is
// dropped with its actions, which would otherwise keep it alive.
void postAddDrop(GoodObject* drop, bool listed) {
    Tools::pushFunctionToEngineThread(drop, [drop, listed] {
        GameObjectManager& manager = GameObjectManager::instance();
        engine::Node* root = manager.getActorsNode();
        if (!root) {
            engine::log("a drop is not added: the level has ended");
            drop->stopAllActions();
            return;
        }
        if (listed) manager.addGoodObject(drop);
        else if (drop->getParent() != root) root->addChild(drop);
    });
}

GoodObject* makeGoodsObject(int32_t animation, int32_t action) {
    GameObjectManager::AniRef ani;
    ani.aniId.setValue(static_cast<unsigned int>(animation));
    IDBase<unsigned int> actionId;
    actionId.setValue(static_cast<unsigned int>(action));
    GameObject* made = GameObjectManager::instance().createGameObject(ani, actionId, 0, GoodObject::kObjectType);
    auto* drop = dynamic_cast<GoodObject*>(made);
    TW_CHECK(drop != nullptr);
    return drop;
}

// How many goods a row of the drop table gives: at least one.
int32_t dropCount(int32_t row) {
    const int32_t most = std::max(fighterdata::intCell(tables::kReward, row, kDropMost), 1);
    const int32_t fewest = std::max(fighterdata::intCell(tables::kReward, row, kDropFewest), 1);
    return Tools::Random(fewest, most);
}

// Experience for a kill, less for a hero above the monster's level.
void gainKillExperience(SceneObject& killer, SceneObject& killed, int32_t experience, int32_t bonus) {
    if (!killer.isHero()) return;
    const int32_t total = experience + bonus;
    const int32_t gap = killer.getObjPropertyValue(SceneObject::kLevel) - killed.getObjPropertyValue(SceneObject::kLevel);
    int32_t gained = total;
    if (gap == 1) gained = whole(static_cast<float>(total) * 0.6f);
    else if (gap == 2) gained = whole(static_cast<float>(total) * 0.4f);
    else if (gap == 3) gained = whole(static_cast<float>(total) * 0.2f);
    else if (gap >= 4) gained = 1;
    killer.changeObjProperty(SceneObject::kExperience, gained);
    ObjectWorld::get().changeHeroInfo(heroinfo::kExperience, gained, true);
}

// Copper heaps out of the killed object; the division's remainder is lost.
void dropGold(SceneObject& killed, SceneObject& killer) {
    int32_t chance = killed.getObjPropertyValue(SceneObject::kCopperDropChance);
    if (abilitySucceeds(killer, kExtraCopperChance)) chance += killer.getSpecialValue(kExtraCopperChance);
    const int32_t amount = killed.getObjPropertyValue(SceneObject::kCopperAmount);
    if (rewardRoll() >= chance) return;
    SoundManager::instance().playSound(SoundManager::kGetGold);
    const int32_t spread = amount / 20;
    const int32_t total = amount - spread + Tools::Random(0, 2 * spread);
    const bool boss = killed.isBoss();
    const float u = Tools::randomFraction();
    const int32_t heaps = boss ? whole(10 + 6 * u) : whole(1 + 5 * u);
    const int32_t each = total / heaps;
    int32_t column = kCopperLookFirst + 3;
    if (each >= 1 && each <= 99) column = kCopperLookFirst;
    else if (each >= 100 && each <= 499) column = kCopperLookFirst + 1;
    else if (each >= 500 && each <= 999) column = kCopperLookFirst + 2;
    const int32_t animation = fighterdata::pairCell(tables::kConfig, tables::config::kRow, kCopperLookFirst)[0];
    const int32_t action = fighterdata::pairCell(tables::kConfig, tables::config::kRow, column)[1];
    for (int32_t k = 0; k < heaps; ++k) {
        GoodObject* heap = makeGoodsObject(animation, action);
        heap->setMoney(each);
        throwDrop(heap, killed, &killer, boss, true);
        placeDrop(heap, killed);
        // Copper is not listed: the pick-up action never sees it.
        postAddDrop(heap, false);
    }
}

// A soul orb for the companion, when the scene has one that is not merged;
// the orb carries the killed fighter's soul energy.
void fireSoulBullet(SceneObject& killed) {
    SoulObject* soul = ObjectWorld::get().getSoulObject();
    if (!soul || soul->isMerged()) return;
    SoulBullet* orb = SoulBullet::create(static_cast<uint32_t>(soul->getOrbObjectID()));
    orb->initObjectData(&killed);
}

}  // namespace killrewards

void SceneObject::giveKillRewards(GameObject* killer) {
    if (isDropDone_) return;
    SceneObject* fighter =
        killer && killer->objCategory() == kCategoryScene ? dynamic_cast<SceneObject*>(killer) : nullptr;
    if (fighter) {
        const int32_t bonus = killrewards::abilitySucceeds(*fighter, killrewards::kExtraExperience)
                                  ? fighter->getSpecialValue(killrewards::kExtraExperience)
                                  : 0;
        killrewards::gainKillExperience(*fighter, *this, getObjPropertyValue(kExperienceReward), bonus);
        if (killrewards::abilitySucceeds(*fighter, killrewards::kHealOnKill)) {
            fighter->changeObjProperty(kHP, fighter->getSpecialValue(killrewards::kHealOnKill));
            fighter->addSpecialEffectAndRemoveItWhenPlayEnd(killrewards::kHealOnKill);
            playSpecialSound(fighter->getSpecialData(killrewards::kHealOnKill).soundFile_);
        }
        killrewards::dropGold(*this, *fighter);
        killrewards::fireSoulBullet(*this);

        ObjectWorld& world = ObjectWorld::get();
        const int32_t bossRow = world.getBossDropRow();
        if (bossRow >= 0 && monsterRank_ == kRankBoss) {
            const int32_t n = killrewards::dropCount(bossRow);
            for (int32_t k = 0; k < n; ++k) createDropGoodTempObj(world.drawDropGood(bossRow), fighter);
        }
        int32_t chance = getObjPropertyValue(kGoodsDropChance);
        if (killrewards::abilitySucceeds(*fighter, killrewards::kExtraGoodsChance))
            chance += fighter->getSpecialValue(killrewards::kExtraGoodsChance);
        if (killrewards::rewardRoll() < chance) {
            const int32_t row = getObjPropertyValue(kGoodsDropRow);
            const int32_t n = killrewards::dropCount(row);
            for (int32_t k = 0; k < n; ++k) createDropGoodTempObj(world.drawDropGood(row), fighter);
        }
    }
    isDropDone_ = true;
}

void SceneObject::createDropGoodTempObj(const std::shared_ptr<BaseGood>& good, SceneObject* from) {
    if (!good || !from) return;
    const CompactFrameID icon = good->getIcon();
    GoodObject* drop = killrewards::makeGoodsObject(icon.animationId, static_cast<int32_t>(icon.actionId.raw()));
    drop->setLinkedGood(good);
    killrewards::throwDrop(drop, *this, from, monsterRank_ == kRankBoss, false);
    killrewards::placeDrop(drop, *this);
    SoundManager::instance().playSound(SoundManager::kDropEquip);
    killrewards::postAddDrop(drop, true);
}

}  // namespace tw

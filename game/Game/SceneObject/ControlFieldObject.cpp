/*
 * Advances one fight area through steps that doLogic takes in order, each behind a flag it only
 * ever sets to true. The first tick freezes the held objects; once armed, the field links its
 * enemies and waits for its lock condition; once locked with no enemies left, it hides, lets the
 * held objects go and arms the next field. The count rises only while linking and falls through
 * decreaseEnemyCount.
 */
#include "game/Game/SceneObject/ControlFieldObject.h"

#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

ControlFieldObject* ControlFieldObject::create() {
    return engine::createWith<ControlFieldObject>([](ControlFieldObject* o) { return o->init(); });
}

bool ControlFieldObject::initByObjDataID(uint32_t id) {
    copyActorStartValues(id);
    const auto& global = ResourceLoader::globals();
    // The object type as stored: fields are chained by it, no machine is built.
    aiID_ = global.actorTypeObjectTypes[static_cast<uint32_t>(actorType_)];
    lockMode_ = getObjDataValue(kWordLockMode);
    cameraMode_ = getObjDataValue(kWordCameraMode);
    initObjectData();
    return true;
}

void ControlFieldObject::initAfterCreate() { objCategory_ = kCategoryControlField; }

void ControlFieldObject::initObjectData() {}

void ControlFieldObject::decreaseEnemyCount() {
    if (enemyCount_ > 0) --enemyCount_;
}

void ControlFieldObject::doLogic() {
    // A field can itself be held back by another one; it then stands still until that field clears
    // the flag.
    if (hasStateFlags(kFrozenFlag)) return;
    if (hasStateFlags(kVisibleFlag)) {
        removeStateFlags(kVisibleFlag);
        setVisible(false);
    }
    ObjectWorld& world = ObjectWorld::get();
    GameObjectManager& manager = GameObjectManager::instance();
    const int32_t self = static_cast<int32_t>(objDataID_.getValue());

    if (!held_) {
        // Done once, on the first tick that is not frozen, so the objects must exist by then: a
        // missing one is skipped and not frozen later.
        for (GameObject* held : heldObjects()) {
            held->addStateFlags(kFrozenFlag);
            held->removeStateFlags(kVisibleFlag);
        }
        world.setDirectionHint(2);
        held_ = true;
    }

    GameObject* hero = world.getHero();
    // The hero's data names the field that starts the chain; later fields are armed by the one
    // before them.
    if (!armed_ && hero) armed_ = hero->getObjDataValue(kWordStartArea) == self;
    if (armed_ && !locked_) {
        const engine::Rect area = getObjDataRect();
        bool lock = false;
        // Mode 1 locks as soon as the area comes into view, mode 0 when the hero stands inside it.
        // Another mode does not lock at all.
        if (lockMode_ == 1) lock = area.intersectsRect(world.getViewRect());
        else if (lockMode_ == 0) lock = hero && area.containsPoint(hero->mapPos());
        if (lock) {
            locked_ = true;
            lockCamera();
        }
        updateDirectionHint();
    }

    // Has to run before the release test below, or a field that locks in its first armed tick
    // would still count 0 enemies and release at once. Enemies that appear after this single pass
    // are not counted.
    if (armed_ && !linked_) {
        const int32_t next = getObjDataValue(kWordNextArea);
        for (GameObject* object : manager.getActorObjects()) {
            if (object->actorKind() == 4 && object->getObjDataValue(kWordArea) == self) {
                if (object->controlField()) engine::log("警告:已关联对象重新链接");
                object->setControlField(this);
                ++enemyCount_;
            }
            if (object->aiID() != -1 && object->aiID() == aiID_ && next > 0 && object->objDataID().valid() &&
                static_cast<int32_t>(object->objDataID().raw()) == next)
                nextArea_ = object;
        }
        linked_ = true;
    }

    if (enemyCount_ == 0 && locked_ && !hiddenByScript_ && !world.isLevelSummaryShowing()) {
        engine::log("pel isShowLevelSummary %d", 0);
        setHidden(true);
        // Mode 0 ends the lock; the rectangle is passed on unchanged.
        if (cameraMode_ != 0) world.setCameraLock(world.getLockRect(), 0);
        for (GameObject* held : heldObjects()) {
            held->removeStateFlags(kFrozenFlag);
            held->addStateFlags(kVisibleFlag);
        }
        // The reference is weak, so a next field that has been removed reads as null and the chain
        // ends here.
        if (auto* next = dynamic_cast<ControlFieldObject*>(nextArea_.get())) next->armed_ = true;
    }

    // Tested again because the flag may have been set in this very tick, for instance when one of
    // the held words names this field.
    if (hasStateFlags(kFrozenFlag)) return;
    doScriptTriggerLogic();
}

std::vector<GameObject*> ControlFieldObject::heldObjects() const {
    std::vector<GameObject*> held;
    for (uint32_t w = kWordFirstHeld; w <= kWordFirstHeld + 4; ++w) {
        const int32_t id = getObjDataValue(w);
        if (id <= 0) continue;
        if (GameObject* o = GameObjectManager::instance().getLevelObject(static_cast<uint32_t>(id))) held.push_back(o);
    }
    return held;
}

void ControlFieldObject::lockCamera() {
    // With a mode outside 1 to 3 the field still counts as locked, but the camera stays free.
    if (cameraMode_ < 1 || cameraMode_ > 3) return;
    ObjectWorld& world = ObjectWorld::get();
    engine::Rect r = getObjDataRect();
    if (r.origin.x < 0) r.origin.x = 0;
    r.origin.y = 0;
    if (r.size.width < 1280) {
        r.size.width = 1280;
        engine::log("策划bug:锁定区域宽度不足一屏");
    }
    const float mapWidth = world.getMapSize().width;
    // On a map 3000 wide, an area at x 2500 with width 1000 is widened to 1280 and then moved to x
    // 1720, so that it ends at the map's edge.
    if (r.origin.x + r.size.width > mapWidth) {
        r.origin.x = mapWidth - 1280;
        engine::log("策划bug:锁定区域超出地图边界");
    }
    world.setCameraLock(r, cameraMode_);
}

void ControlFieldObject::updateDirectionHint() {
    ObjectWorld& world = ObjectWorld::get();
    if (world.getGameMode() != 0) return;
    if (locked_) {
        world.setDirectionHint(2);
        return;
    }
    const engine::Rect view = world.getViewRect();
    // While the field's point is in view the last hint stays. Outside it only x decides, so a
    // point merely above or below the view changes nothing.
    if (view.containsPoint(mapPos_)) return;
    if (mapPos_.x < view.getMinX()) world.setDirectionHint(0);
    else if (mapPos_.x > view.getMaxX()) world.setDirectionHint(1);
}

}  // namespace tw

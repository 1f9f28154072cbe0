/*
 * Builds the objects of a level, hangs them under the running level's root node and keeps
 * plain-pointer lists of the acting objects, the ground goods and the level actors. A table turns
 * a type id into an object, which is then filled either from a level actor's data or from an
 * animation and action given at run time; both ways return it unattached. Direct adds and removes
 * act at once, while posted ones park a reference in a queue until the engine thread runs them.
 * The root has to be set before anything is added, since an add without one is only logged and
 * listed nowhere. From construction to shutdown, animation players also reach this code through
 * hooks that turn their cut-apart figures into objects.
 */
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/MapHolder.h"

#include <algorithm>
#include <array>

#include "engine/2d/Layer.h"
#include "engine/base/Console.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "game/Base/tools/ObjectPool.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/SceneObject/ControlFieldObject.h"
#include "game/Game/SceneObject/DismemberedBodyObject.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GoodObject.h"
#include "game/Game/SceneObject/MapObject.h"
#include "game/Game/SceneObject/NetObject.h"
#include "game/Game/SceneObject/ParticalObject.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/SoulBullet.h"
#include "game/Game/SceneObject/TeleportObject.h"

namespace tw {

// ------------------------------------------------------------ the factory

namespace {

// The lambdas in the table capture nothing, so they convert to plain function pointers and the
// table can be constexpr.
struct FactoryEntry {
    int32_t typeId;
    GameObject* (*create)();
};

GameObject* createParticalObject() { return ParticalObject::create(); }
GameObject* createMapObject() { return MapObject::create(); }
GameObject* createTeleportObject() { return TeleportObject::create(); }

// Only the first place matters: entry 0 is the fallback of createObjectByType, so a new type goes
// after it. Ids 0 and 105 make the same class.
constexpr std::array<FactoryEntry, 9> kFactory = {{
    {0, [] { return static_cast<GameObject*>(SceneObject::create()); }},
    {100, createParticalObject},
    {101, [] { return static_cast<GameObject*>(ControlFieldObject::create()); }},
    {102, [] { return static_cast<GameObject*>(GoodObject::create()); }},
    {103, [] { return static_cast<GameObject*>(DismemberedBodyObject::create()); }},
    {104, createMapObject},
    {105, [] { return static_cast<GameObject*>(SceneObject::create()); }},
    {106, createTeleportObject},
    {110, [] { return static_cast<GameObject*>(NetObject::create()); }},
}};

}  // namespace

GameObject* createObjectByType(int32_t typeId) {
    // Starts on the fallback and moves only on an exact match: 106 ends on createTeleportObject,
    // while 107 matches nothing and stays on entry 0.
    const FactoryEntry* entry = &kFactory[0];
    for (const FactoryEntry& e : kFactory) {
        if (e.typeId == typeId) {
            entry = &e;
            break;
        }
    }
    GameObject* object = entry->create();
    TW_CHECK(object != nullptr);
    return object;
}

// ------------------------------------------------------------ map cells

uint64_t getMapCellMask(const engine::Rect& rect) {
    const engine::Size map = ObjectWorld::get().getMapSize();
    const int32_t x0 = static_cast<int32_t>(rect.origin.x), y0 = static_cast<int32_t>(rect.origin.y);
    const int32_t x1 = static_cast<int32_t>(rect.origin.x + rect.size.width);
    const int32_t y1 = static_cast<int32_t>(rect.origin.y + rect.size.height);
    // The last pixel decides the last cell, hence the minus one: a width of 1024 gives column 3,
    // and 1025 gives column 4. A width of 0 gives -1, which leaves the column range empty and the
    // mask 0.
    const int32_t lastMapColumn = (static_cast<int32_t>(map.width) - 1) >> 8;
    const int32_t lastMapRow = (static_cast<int32_t>(map.height) - 1) >> 8;
    const int32_t columns = lastMapColumn + 1;
    // Both ends are included, so a right edge at exactly 256 also takes column 1. Clamping cuts
    // off what lies outside the map; a rectangle wholly outside gets first greater than last and
    // returns 0 below.
    const int32_t firstColumn = std::max(x0 >> 8, 0), lastColumn = std::min(x1 >> 8, lastMapColumn);
    const int32_t firstRow = std::max(y0 >> 8, 0), lastRow = std::min(y1 >> 8, lastMapRow);
    uint64_t mask = 0;
    if (firstRow > lastRow || firstColumn > lastColumn) return mask;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        for (int32_t column = firstColumn; column <= lastColumn; ++column) {
            // Cells past the 64th share the bits of the first ones.
            const uint32_t cell = static_cast<uint32_t>(row * columns + column);
            // With 10 columns, row 6 and column 5 make cell 65, which lands on bit 1 together with
            // cell 1. On such large maps a shared bit therefore means that two areas may meet, not
            // that they do.
            mask |= uint64_t(1) << (cell % 64);
        }
        // With all 64 bits set, further rows can add nothing.
        if (mask == ~uint64_t(0)) break;
    }
    return mask;
}

engine::Rect getLevelObjectRect(uint32_t levelIndex) {
    const SceneResourceTables& scene = ResourceLoader::scene();
    const int actor = static_cast<int>(levelIndex);
    // The words hold edges, not sizes: left 100 and right 164 give a width of 64.
    const int left = scene.actorWord(actor, 10), top = scene.actorWord(actor, 11);
    const int right = scene.actorWord(actor, 12), bottom = scene.actorWord(actor, 13);
    return engine::Rect(float(left), float(top), float(right - left), float(bottom - top));
}

int32_t goodsDetailType(GameObject* goods) {
    auto* ground = dynamic_cast<GoodObject*>(goods);
    TW_CHECK(ground != nullptr && ground->getLinkedGood() != nullptr);
    return ground->getLinkedGood()->getDetailTypeOr(-1);
}

// ------------------------------------------------------------ the object root

// Rides on the game root as a hidden child: when the root leaves the scene
// the manager forgets it, so that nothing is added to a level that is gone
// (a root that is freed reads null by itself).
class ObjectRootLink : public engine::Node {
public:
    static ObjectRootLink* create() {
        return engine::createWith<ObjectRootLink>([](ObjectRootLink* link) {
            link->setVisible(false);
            return link->init();
        });
    }
    void onExit() override {
        engine::Node::onExit();
        // Asked before instance() is used, because a scene can be torn down after the manager has
        // gone.
        if (!GameObjectManager::exists()) return;
        GameObjectManager& manager = GameObjectManager::instance();
        // Only the current link may clear the root. setObjectRoot resets rootLink_ before it
        // removes an old link, so the old link's exit does not match here.
        if (manager.rootLink_ == this) manager.forgetRoot(manager.getActorsNode());
    }

protected:
    friend struct engine::Creator;
    ObjectRootLink() = default;
};

namespace {

// The cast is unchecked: it relies on each piece having come from the create hook, which has
// already tested the class.
DismemberedBodyObject* asBodyPiece(engine::Node* piece) { return static_cast<DismemberedBodyObject*>(piece); }

// How an animation player's cut-apart figure becomes level objects.
AniPlayer::BodyPieceHooks bodyPieceHooks() {
    AniPlayer::BodyPieceHooks hooks;
    hooks.create = [](int animationId, int action, engine::Sprite** partSprite) -> engine::Node* {
        GameObjectManager::AniRef ani;
        ani.aniId.setValue(static_cast<unsigned int>(animationId));
        IDBase<unsigned int> actionId;
        actionId.setValue(static_cast<unsigned int>(action));
        GameObject* made = GameObjectManager::instance().createGameObject(ani, actionId, 0, DismemberedBodyObject::kObjectType);
        // A null here tells the animation player that no piece was made. A piece that was made has
        // no parent yet and is frozen, as createGameObject leaves it.
        auto* piece = dynamic_cast<DismemberedBodyObject*>(made);
        if (!piece) return nullptr;
        *partSprite = piece->getPartSprite();
        return piece;
    };
    hooks.place = [](engine::Node* piece, float x, float y, float height) {
        asBodyPiece(piece)->setMapPos(engine::Vec2(x, y));
        asBodyPiece(piece)->setHeightOffset(height);
    };
    hooks.startFloating = [](engine::Node* piece, int mode, int up, int dx, int dy) {
        asBodyPiece(piece)->initFloatingMotion(mode != 0, up, dx, dy);
    };
    hooks.gameRoot = [] { return GameObjectManager::exists() ? GameObjectManager::instance().getActorsNode() : nullptr; };
    hooks.hold = [](engine::Node* piece) { asBodyPiece(piece)->holdBriefly(); };
    return hooks;
}

}  // namespace

GameObjectManager::GameObjectManager() {
    // Pairs with the empty hooks set in shutdownSingleton.
    AniPlayer::setBodyPieceHooks(bodyPieceHooks());
    // Up to 64 waiting calls fit without the queue having to grow.
    posted_.reserve(64);
}

GameObjectManager::~GameObjectManager() = default;

void GameObjectManager::setObjectRoot(engine::Node* actorsNode, engine::LayerColor* maskLayer) {
    if (rootLink_ && actorsNode_ != actorsNode) {
        // Holds the link through its removal, as the parent may have the last reference. The weak
        // handle is cleared first so that the link's onExit does not take itself for the current
        // one.
        engine::RefPtr<engine::Node> link = rootLink_.lock();
        rootLink_.reset();
        link->removeFromParentAndCleanup(true);
    }
    actorsNode_ = actorsNode;
    maskLayer_ = actorsNode ? maskLayer : nullptr;
    // Setting the same root again keeps its link, so a root does not collect several.
    if (actorsNode && !rootLink_) {
        ObjectRootLink* link = ObjectRootLink::create();
        actorsNode->addChild(link);
        rootLink_ = link;
    }
}

void GameObjectManager::forgetRoot(engine::Node* root) {
    // A late call for an earlier root must not wipe the one set since.
    if (root != actorsNode_.get()) return;
    actorsNode_.reset();
    maskLayer_.reset();
    rootLink_.reset();
}

// ------------------------------------------------------------ creation

GameObject* GameObjectManager::createGameObject(const AniRef& ani, IDBase<unsigned int> actionId,
                                                uint32_t playFlags, int32_t typeId) {
    GameObject* object = createObjectByType(typeId);
    // The fallback id, animation and action are all set before initAfterCreate, which sets up the
    // animation player and object data and may read them.
    object->setFallbackDataID(0);
    object->addStateFlags(GameObject::kVisibleFlag);
    object->setAnimationID(static_cast<int32_t>(ani.aniId.getValue()));
    object->setActionID(static_cast<int32_t>(actionId.getValue()));
    if (object->getAniPlayer()) object->getAniPlayer()->setAction(object->actionID());
    object->initAfterCreate();
    object->setCascadeColorEnabled(true);
    // Added after initAfterCreate, because the player may not exist before it. The flags are
    // merged with those already set, not written over them.
    if (object->getAniPlayer()) object->getAniPlayer()->playFlags_ |= playFlags;
    object->addStateFlags(GameObject::kFrozenFlag);
    // The object is autoreleased, so the caller must add it or hold a reference before the pool
    // drains.
    return object;
}

GameObject* GameObjectManager::createLevelObject(int32_t levelIndex) {
    GameObject* object = createObjectByType(ResourceData::instance().getObjectType(levelIndex));
    object->setCascadeColorEnabled(true);
    // The start values come first, since initAfterCreate builds on the animation and action they
    // supply. Unlike a run-time object, this one is not frozen here and keeps its fallback id.
    object->initByObjDataID(static_cast<uint32_t>(levelIndex));
    object->initAfterCreate();
    return object;
}

void GameObjectManager::reserveKillObjects() {
    // The pieces of a few cut figures, the heaps, goods and glows of a few
    // drops at once (a boss throws up to 16 heaps), and the soul orbs of
    // kills close together.
    ObjectPool<DismemberedBodyObject>::instance().reserve(kBodyPartsAhead);
    GoodObject::reserve(kGroundGoodsAhead);
    // Same number as the line before, since each goods object on the ground carries one good.
    reserveDroppedGoods(kGroundGoodsAhead);
    GoodObject::reserveGlows(kGlowsAhead);
    SoulBullet::reserve(kOrbsAhead);
}

void GameObjectManager::createLevelObjects() {
    reserveKillObjects();
    // A negative count is treated as an empty level.
    const int32_t count = std::max(ResourceLoader::scene().sceneActorCount, 0);
    levelObjects_.clear();
    levelObjects_.init(static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        GameObject* object = createLevelObject(i);
        // The slot number is the actor's level index, which getLevelObject relies on. Slot and
        // cell mask are filled before the object joins the scene, so both are ready once it is
        // there.
        levelObjects_[static_cast<uint32_t>(i)] = object;
        // The visibility check compares this with the camera view's cells.
        object->setCellMask(getMapCellMask(getLevelObjectRect(static_cast<uint32_t>(i))));
        addObject(object);
    }
}

// ------------------------------------------------------------ the lists

namespace {

constexpr const char* kNoActorsNode = "error:----actorsNode is nullptr----";

// Takes out one entry, undoing one add: A, B, A becomes B, A. An object that is not listed is no
// error.
void eraseFirst(std::vector<GameObject*>& list, GameObject* obj) {
    auto it = std::find(list.begin(), list.end(), obj);
    if (it != list.end()) list.erase(it);
}

}  // namespace

void GameObjectManager::addTo(std::vector<GameObject*>& list, GameObject* obj) {
    if (!actorsNode_) {
        engine::log("%s", kNoActorsNode);
        dropUnplaced(obj);
        return;
    }
    if (!obj) return;
    // Listed twice is as specified; a node twice among the root's children
    // would tick twice a frame.
    if (obj->getParent() != actorsNode_) actorsNode_->addChild(obj);
    list.push_back(obj);
}

void GameObjectManager::addObject(GameObject* obj) {
    // A fighter is pointed at weakly as soon as it fights (an attacker, a
    // target, the HUD's boss, a bullet's owner): its handles' block is made
    // on arrival rather than at its first blow or shot.
    if (obj && actorsNode_ && obj->objCategory() == GameObject::kCategoryScene) obj->weakControl();
    addTo(actorObjects_, obj);
}

void GameObjectManager::removeObject(GameObject* obj) {
    if (!obj) return;
    // The scene graph may hold the last reference, so this one keeps the object alive until the
    // function has finished with it.
    engine::RefPtr<GameObject> keep(obj);
    eraseFirst(actorObjects_, obj);
    if (actorsNode_) actorsNode_->removeChild(obj, true);
    else obj->removeFromParentAndCleanup(true);
}

void GameObjectManager::addGoodObject(GameObject* obj) { addTo(goodObjects_, obj); }

void GameObjectManager::removeGoodObject(GameObject* obj) {
    // Unlike removeObject, this changes nothing without a root: the list entry stays as well.
    if (!actorsNode_) {
        engine::log("%s", kNoActorsNode);
        return;
    }
    engine::RefPtr<GameObject> keep(obj);
    eraseFirst(goodObjects_, obj);
    if (obj) actorsNode_->removeChild(obj, true);
}

void GameObjectManager::postAddObject(GameObject* obj) { post(obj, Posted::kAdd); }
void GameObjectManager::postRemoveObject(GameObject* obj) { post(obj, Posted::kRemove); }
void GameObjectManager::postAddGoodObject(GameObject* obj) { post(obj, Posted::kAddGood); }
void GameObjectManager::postRemoveGoodObject(GameObject* obj) { post(obj, Posted::kRemoveGood); }
void GameObjectManager::postAddToScene(GameObject* obj) { post(obj, Posted::kAddToScene); }
void GameObjectManager::postRemoveFromScene(GameObject* obj) { post(obj, Posted::kRemoveFromScene); }

void GameObjectManager::post(GameObject* obj, Posted what) {
    // Stored before the function is queued, because runPosted looks the call up by object and
    // kind. The same call posted twice makes two entries, and each run uses up one.
    posted_.emplace_back(engine::RefPtr<GameObject>(obj), what);
    // Two plain values: the function keeps them in place, with no heap.
    Tools::pushFunctionToEngineThread([obj, what] {
        if (GameObjectManager::exists()) GameObjectManager::instance().runPosted(obj, what);
    });
}

void GameObjectManager::runPosted(GameObject* obj, Posted what) {
    // Until an entry is found, obj is only compared and not followed, since nothing else
    // guarantees that it is still alive.
    auto found = std::find_if(posted_.begin(), posted_.end(),
                              [&](const auto& p) { return p.first.get() == obj && p.second == what; });
    // Posted to a manager since gone: its object went with it.
    if (found == posted_.end()) return;
    // The reference is moved out before the erase, which could otherwise destroy the object. The
    // entry goes before the action runs, so an action that posts again can safely grow the queue.
    const engine::RefPtr<GameObject> keep = std::move(found->first);
    posted_.erase(found);
    switch (what) {
        case Posted::kAdd: addObject(obj); break;
        case Posted::kRemove: removeObject(obj); break;
        case Posted::kAddGood: addGoodObject(obj); break;
        case Posted::kRemoveGood: removeGoodObject(obj); break;
        case Posted::kAddToScene:
            if (!actorsNode_) {
                engine::log("%s", kNoActorsNode);
                dropUnplaced(obj);
            } else if (obj->getParent() != actorsNode_) {
                actorsNode_->addChild(obj);
            }
            break;
        case Posted::kRemoveFromScene: obj->removeFromParentAndCleanup(true); break;
    }
}

GameObject* GameObjectManager::getLevelObject(uint32_t levelIndex) const {
    // A slot inside the range can also be null, once forgetObject has cleared it.
    return levelIndex < levelObjects_.getSize() ? levelObjects_[levelIndex] : nullptr;
}

void GameObjectManager::clearObjects() {
    // Posted calls are left waiting, so an add among them still fills a list afterwards.
    actorObjects_.clear();
    goodObjects_.clear();
    levelObjects_.clear();
}

void GameObjectManager::forgetObject(GameObject* obj) {
    // Removes every entry, as an object can be listed twice. It may be in the middle of its
    // destruction, so only its address is compared.
    actorObjects_.erase(std::remove(actorObjects_.begin(), actorObjects_.end(), obj), actorObjects_.end());
    goodObjects_.erase(std::remove(goodObjects_.begin(), goodObjects_.end(), obj), goodObjects_.end());
    // Slots are set to null rather than erased, to keep the level indices of the others.
    for (uint32_t i = 0; i < levelObjects_.getSize(); ++i)
        if (levelObjects_[i] == obj) levelObjects_[i] = nullptr;
}

void GameObjectManager::shutdownSingleton() {
    // The hooks go first, so that animation players still alive no longer call into a manager that
    // is closing down.
    AniPlayer::setBodyPieceHooks({});
    // Letting go of the held objects may destroy some, and their destructors take them off the
    // lists, so this happens while the manager is still whole.
    posted_.clear();
    clearObjects();
    setObjectRoot(nullptr, nullptr);
    removeFromParentAndCleanup(true);
    removeAllChildrenWithCleanup(true);
    // This may delete the manager, so it must stay the last statement.
    release();
}

}  // namespace tw

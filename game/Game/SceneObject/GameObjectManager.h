#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Geometry.h"
#include "game/Base/id/IDBase.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Base/tools/Tools.h"

namespace engine {
class LayerColor;
}

namespace tw {

class GameObject;

// The object factory: a new, autoreleased object of the class of an object
// type id; an id that is not in the table makes a fighter (the first entry).
GameObject* createObjectByType(int32_t typeId);

// The map cells (256 x 256 points, numbered row by row) a rectangle covers,
// on the current map. Maps of more than 64 cells fold cell n onto bit n mod 64.
uint64_t getMapCellMask(const engine::Rect& rect);
// The area of a level actor (its words 10 to 13) in map points.
engine::Rect getLevelObjectRect(uint32_t levelIndex);

// The detail type (goods property 3) of the good a goods object on the
// ground carries; every goods object carries one.
int32_t goodsDetailType(GameObject* goods);

// The bookkeeping of the running level: the node objects are added under,
// the level's objects by level index, the acting objects and the goods on
// the ground, in the order they came. It is also the object layer's node.
// None of the lists owns its objects: the scene graph keeps them alive, and
// an object that is destroyed leaves the lists.
class GameObjectManager : public engine::Node, public Singleton<GameObjectManager> {
public:
    // Body parts and goods objects a level makes ahead for its kills.
    static constexpr size_t kBodyPartsAhead = 32;
    static constexpr size_t kGroundGoodsAhead = 32;
    static constexpr size_t kGlowsAhead = 8;
    static constexpr size_t kOrbsAhead = 4;
    // The first two fields of an animation reference: its source (not used
    // here) and its animation id.
    struct AniRef {
        int32_t source = 0;
        IDBase<unsigned int> aniId;
    };

    GameObjectManager();
    ~GameObjectManager() override;

    // A run-time object, set up and frozen but not added anywhere.
    GameObject* createGameObject(const AniRef& ani, IDBase<unsigned int> actionId, uint32_t playFlags,
                                 int32_t typeId);
    // The object of one level actor, set up but not added.
    GameObject* createLevelObject(int32_t levelIndex);
    // Makes and adds every object of the current level.
    void createLevelObjects();
    // What kills throw, made ahead (a level's objects make it first).
    void reserveKillObjects();

    // Adding logs and does nothing without an actors node. The lists do not
    // de-duplicate; the node is added under the actors node once.
    void addObject(GameObject* obj);
    void removeObject(GameObject* obj);
    void addGoodObject(GameObject* obj);
    void removeGoodObject(GameObject* obj);
    // The same, at the start of the next scheduler update; the posted call
    // holds the object, and finds the actors node as it is then.
    void postAddObject(GameObject* obj);
    void postRemoveObject(GameObject* obj);
    void postAddGoodObject(GameObject* obj);
    void postRemoveGoodObject(GameObject* obj);
    // One-shot effects (sparks, level-up effects, after-images): under the
    // actors node at the next scheduler update and in no list, so no attack
    // or target search walks them; removed from their parent the same way.
    void postAddToScene(GameObject* obj);
    void postRemoveFromScene(GameObject* obj);

    // Null at or past the end of the level's objects.
    GameObject* getLevelObject(uint32_t levelIndex) const;
    // Forgets every object; the objects stay in the scene graph.
    void clearObjects();
    // The same, as the game manager says it when a game is reset.
    void removeAllObjects() { clearObjects(); }

    // The running level's game root and its hidden full-screen colour layer.
    // Both are forgotten when the root leaves the scene or is destroyed.
    void setObjectRoot(engine::Node* actorsNode, engine::LayerColor* maskLayer);
    engine::Node* getActorsNode() const { return actorsNode_.get(); }
    engine::LayerColor* getMaskLayer() const { return actorsNode_ ? maskLayer_.get() : nullptr; }

    const std::vector<GameObject*>& getActorObjects() const { return actorObjects_; }
    const std::vector<GameObject*>& getGoodObjects() const { return goodObjects_; }
    const TWVectorT<GameObject*>& getLevelObjects() const { return levelObjects_; }

    // A destroyed object leaves every list (GameObject's destructor).
    void forgetObject(GameObject* obj);
    // Game lifetime: detaches the node and its children, then drops the
    // singleton's own reference.
    void shutdownSingleton();

private:
    friend class ObjectRootLink;
    void forgetRoot(engine::Node* root);
    // Adds under the actors node (once) and to the list (every time).
    void addTo(std::vector<GameObject*>& list, GameObject* obj);
    enum class Posted : uint8_t { kAdd, kRemove, kAddGood, kRemoveGood, kAddToScene, kRemoveFromScene };
    // The posted calls hold their objects here rather than in the posted
    // function, whose heap copy a held reference would cost at every
    // bullet, effect and drop; the call finds its object and lets it go.
    void post(GameObject* obj, Posted what);
    void runPosted(GameObject* obj, Posted what);

    // The running level's nodes: they go with their scene.
    engine::WeakRef<engine::Node> actorsNode_;
    engine::WeakRef<engine::LayerColor> maskLayer_;
    engine::WeakRef<engine::Node> rootLink_;  // a child of the actors node
    TWVectorT<GameObject*> levelObjects_;
    std::vector<GameObject*> actorObjects_;
    std::vector<GameObject*> goodObjects_;
    // What the posted calls hold, in posting order; a call dropped unrun
    // (the director's posted functions discarded) leaves its object here
    // until the manager goes.
    std::vector<std::pair<engine::RefPtr<GameObject>, Posted>> posted_;
};

}  // namespace tw

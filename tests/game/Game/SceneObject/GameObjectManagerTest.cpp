#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/2d/Layer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "game/Game/SceneObject/ControlFieldObject.h"
#include "game/Game/SceneObject/NetObject.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {
namespace {

class GameObjectManagerTest : public ObjectTest {};

TEST_F(GameObjectManagerTest, TheFactoryFallsBackToItsFirstEntry) {
    struct Case {
        int32_t type;
        const std::type_info& made;
    } cases[] = {
        {0, typeid(SceneObject)},  {105, typeid(SceneObject)},        {7, typeid(SceneObject)},
        {-1, typeid(SceneObject)}, {101, typeid(ControlFieldObject)}, {110, typeid(NetObject)},
    };
    for (const Case& c : cases) {
        GameObject* o = createObjectByType(c.type);
        ASSERT_NE(o, nullptr) << c.type;
        EXPECT_EQ(typeid(*o), c.made) << c.type;
    }

    // A run-time object: shown at once (no actor of its own), frozen until
    // someone lets its AI run.
    GameObjectManager::AniRef ani;
    ani.aniId.setValue(0);
    GameObject* effect = manager().createGameObject(ani, IDBase<unsigned int>(1), AniPlayer::kHold, 0);
    EXPECT_EQ(effect->fallbackDataID(), 0);
    EXPECT_TRUE(effect->hasStateFlags(GameObject::kVisibleFlag | GameObject::kFrozenFlag));
    ASSERT_NE(effect->getAniPlayer(), nullptr);
    EXPECT_EQ(effect->getAniPlayer()->curAction(), 1);
    EXPECT_TRUE(effect->getAniPlayer()->playFlags_ & AniPlayer::kHold);
    EXPECT_TRUE(effect->isCascadeColorEnabled());
    EXPECT_EQ(effect->getParent(), nullptr) << "not added anywhere";
}

TEST_F(GameObjectManagerTest, ListsKeepTheirOrderAndDoNotDeduplicate) {
    GameObject* a = object().at({0, 0}).noAnimation();
    GameObject* b = object().at({0, 0}).noAnimation();
    GameObject* c = object().at({0, 0}).noAnimation();
    manager().addObject(b);
    using L = std::vector<GameObject*>;
    EXPECT_EQ(manager().getActorObjects(), (L{a, b, c, b}));
    EXPECT_EQ(b->getParent(), root_);
    size_t underRoot = 0;
    for (engine::Node* child : root_->getChildren()) underRoot += child == b;
    EXPECT_EQ(underRoot, 1u) << "listed twice, in the scene once";

    manager().removeObject(b);
    EXPECT_EQ(manager().getActorObjects(), (L{a, c, b})) << "one removal erases the first entry";
    manager().removeObject(nullptr);
    EXPECT_EQ(manager().getActorObjects(), (L{a, c, b}));

    GameObject* unlisted = GameObject::create();
    root_->addChild(unlisted);
    engine::RefPtr<GameObject> keep(unlisted);
    manager().removeObject(unlisted);
    EXPECT_EQ(unlisted->getParent(), nullptr) << "detached although it was not listed";

    GameObject* g1 = GameObject::create();
    GameObject* g2 = GameObject::create();
    manager().addGoodObject(g1);
    manager().addGoodObject(g2);
    manager().addGoodObject(g1);
    manager().removeGoodObject(g1);
    EXPECT_EQ(manager().getGoodObjects(), (L{g2, g1}));

    // An object freed behind the manager's back leaves the lists; clearing
    // forgets but keeps the scene.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    root_->removeChild(b, true);
    EXPECT_EQ(manager().getActorObjects(), (L{a, c}));
    manager().clearObjects();
    EXPECT_TRUE(manager().getActorObjects().empty());
    EXPECT_TRUE(manager().getGoodObjects().empty());
    EXPECT_EQ(c->getParent(), root_);

    // Without a game root nothing is listed.
    manager().setObjectRoot(nullptr, nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    GameObject* late = GameObject::create();
    manager().addObject(late);
    manager().addGoodObject(late);
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("error:----actorsNode is nullptr----"), std::string::npos);
    EXPECT_TRUE(manager().getActorObjects().empty());
    EXPECT_EQ(late->getParent(), nullptr);
}

// An object that counts the instances alive.
class Probe : public GameObject {
public:
    static Probe* create() {
        return engine::createWith<Probe>([](Probe* p) { return p->init(); });
    }
    ~Probe() override { --alive; }
    static inline int alive = 0;

protected:
    friend struct engine::Creator;
    Probe() { ++alive; }
};

// The level's scene goes while adds and removals posted from the last frame
// still wait: the closures keep their objects, find no game root and leave
// nothing behind (the AddressSanitizer pass runs this).
TEST_F(GameObjectManagerTest, ASceneUnloadWithPostedAddsAndRemovalsRunsClean) {
    auto clearPool = [] { engine::PoolManager::getInstance()->getCurrentPool()->clear(); };
    {
        engine::Node* level = engine::Node::create();
        engine::LayerColor* mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255));
        level->addChild(mask);
        scene_->addChild(level);
        manager().setObjectRoot(level, mask);
        Probe* listed = Probe::create();
        manager().addObject(listed);
        Probe* good = Probe::create();
        manager().addGoodObject(good);
        manager().postAddObject(Probe::create());
        manager().postAddGoodObject(Probe::create());
        manager().postRemoveObject(listed);
        manager().postRemoveGoodObject(good);
        clearPool();
        EXPECT_EQ(Probe::alive, 4);

        // The level leaves the scene and is freed: the manager forgets its
        // root and mask; the posted closures still hold their objects.
        level->removeFromParentAndCleanup(true);
        EXPECT_EQ(manager().getActorsNode(), nullptr);
        EXPECT_EQ(manager().getMaskLayer(), nullptr);
        EXPECT_EQ(Probe::alive, 4);
        EXPECT_EQ(listed->getParent(), nullptr);
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    runPosted();
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("error:----actorsNode is nullptr----"), std::string::npos) << "posted adds find no game root";
    clearPool();
    EXPECT_EQ(Probe::alive, 0) << "the posted closures let their objects go";
    EXPECT_TRUE(manager().getActorObjects().empty());
    EXPECT_TRUE(manager().getGoodObjects().empty()) << "a freed goods object leaves the list";

    // The next level's root works as the first did.
    engine::Node* next = engine::Node::create();
    scene_->addChild(next);
    manager().setObjectRoot(next, nullptr);
    GameObject* o = GameObject::create();
    manager().postAddObject(o);
    runPosted();
    EXPECT_EQ(o->getParent(), next);
    EXPECT_EQ(manager().getActorObjects(), std::vector<GameObject*>{o});
}

// An object that is not drawn still ticks: its AI runs while it is hidden.
TEST_F(GameObjectManagerTest, HiddenObjectsTickAndTheGameRootTicksEachObjectOnce) {
    datafmt::AIBlockSpec count;
    count.actions = {act(22, {S("ticks"), I(1), I(1)})};
    loadAI(aiFile({{"s", {count}}}));
    GameObject* shown = object().at({100, 100}).shown().ai(0);
    GameObject* hidden = object().at({200, 100}).runTime().ai(0);  // without the visible bit
    manager().addObject(shown);  // listed twice: still one node, one tick a frame
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(datum(shown->getCurAIMachine(), "ticks"), 3);
    EXPECT_EQ(datum(hidden->getCurAIMachine(), "ticks"), 3);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(framesShown(hidden), 0);
    EXPECT_EQ(framesShown(shown), 3);

    world_.aiPaused = true;
    step();
    EXPECT_EQ(datum(shown->getCurAIMachine(), "ticks"), 3) << "the AI pause";
    world_.aiPaused = false;
    shown->addStateFlags(GameObject::kFrozenFlag);
    step();
    EXPECT_EQ(datum(shown->getCurAIMachine(), "ticks"), 3) << "frozen";
}

}  // namespace
}  // namespace tw::test

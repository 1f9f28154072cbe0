// Tracing a mission from the hub and the world map: a walk to the object
// whose script waits on the mission, or a change to the mission's scene
// with the walk there; nothing in a level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/RefPtr.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Game/GameData/MissionData.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "tests/support/GameKeys.h"
#include "tests/support/SceneTest.h"

namespace tw {
namespace {

// Missions by id: detail type, type, state, map index.
struct MissionRow {
    int32_t id, detail, type, state, map;
};
const MissionRow kMissions[] = {
    {1, 1, 0, 0, 5},    // walks to its object, in scene 5
    {2, 0, 1, 2, 6},    // type 1 in state 2: walks too, in scene 6
    {3, 0, 1, 0, 7},    // detail 0 otherwise: the entrance
    {4, 2, 0, 0, 8},    // another detail type: nothing
};

class MissionTraceTest : public testsupport::SceneTest {
protected:
    MissionTraceTest() {
        testsupport::testKeys();
        GameLifetime::shutdown();
        auto& missions = MissionData::instance().missions;
        missions.clear();
        for (const MissionRow& r : kMissions) {
            Mission m;
            m.id = r.id;
            m.detailType = r.detail;
            m.type = r.type;
            m.state = r.state;
            m.mapIndex = r.map;
            missions[r.id] = m;
        }
        engine::Scene* scene = engine::Scene::create();
        runScene(scene);
        root_ = engine::Node::create();
        scene->addChild(root_);
        GameObjectManager::instance().setObjectRoot(root_, nullptr);
        hero_ = addFighter(100, 600);
        npc_ = addFighter(900, 610);
        hidden_ = addFighter(700, 620);
        hidden_->setHiddenByScript(true);
        game().setHeroObject(hero_);
        // The hidden object and the NPC both wait on every mission; the
        // hidden one comes first in the list and is passed over.
        savedHooks_ = GameManager::storyHooks();
        GameManager::StoryHooks hooks = savedHooks_;
        hooks.hasMissionTrigger = [this](GameObject* o, int32_t) { return o == npc_ || o == hidden_; };
        GameManager::setStoryHooks(hooks);
        linkGameStates();
        GameStateManager::setCreator(GameStateManager::kLevelLoading, [this] {
            ++loadings_;
            return engine::Scene::create();
        });
        game().setNextSceneID(5);
    }
    ~MissionTraceTest() override {
        GameStateManager::setCreator(GameStateManager::kLevelLoading, nullptr);
        GameStateManager::setStoreHeroStateHook(nullptr);
        GameManager::setStoryHooks(savedHooks_);
        MissionData::instance().missions.clear();
        GameLifetime::shutdown();
    }

    static GameManager& game() { return GameManager::instance(); }
    SceneObject* addFighter(float x, float y) {
        SceneObject* o = SceneObject::create();
        o->setObjCategory(GameObject::kCategoryScene);
        o->setMapPos(engine::Vec2(x, y));
        GameObjectManager::instance().addObject(o);
        return o;
    }
    // The hero's walking target, or -1 when none is set.
    int32_t walkTarget() const {
        const auto& data = hero_->getCurAIMachine().context.get("moveToPos");
        return data ? data->value : -1;
    }
    static int32_t packed(float x, float y) { return (static_cast<int32_t>(x) << 16) | static_cast<int32_t>(y); }

    engine::RefPtr<engine::Node> root_;
    SceneObject* hero_ = nullptr;
    SceneObject* npc_ = nullptr;
    SceneObject* hidden_ = nullptr;
    GameManager::StoryHooks savedHooks_;
    int loadings_ = 0;
};

TEST_F(MissionTraceTest, WhereTheHeroGoesByModeAndMission) {
    struct Case {
        const char* name;
        int32_t mode, mission, currentScene;
        bool walksNow;       // the hero's target set at once
        int loadings;        // scene changes asked for
        int32_t nextScene;   // the scene asked for (when one is)
        bool delayed;        // a delayed callback is left
    };
    const Case cases[] = {
        {"level: nothing", GameManager::kLevelMode, 1, 5, false, 0, 5, false},
        {"hub, the mission's scene: walk at once", GameManager::kHubMode, 1, 5, true, 0, 5, false},
        {"hub, another scene: change, walk there", GameManager::kHubMode, 2, 5, false, 1, 6, true},
        {"hub, entrance mission: walk, then point", GameManager::kHubMode, 3, 5, true, 0, 5, true},
        {"world map, walking mission: change", GameManager::kWorldMapMode, 1, 1, false, 1, 5, true},
        {"world map, entrance mission: point", GameManager::kWorldMapMode, 3, 1, false, 0, 1, false},
        {"another detail type: nothing", GameManager::kHubMode, 4, 5, false, 0, 5, false},
        {"no such mission: nothing", GameManager::kHubMode, 9, 5, false, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero_->getCurAIMachine().context.set("moveToPos", nullptr);
        game().setDelayedCallback(nullptr);
        game().setGameMode(c.mode);
        game().setNextSceneID(c.currentScene);
        loadings_ = 0;
        game().MissionTrace(c.mission);
        EXPECT_EQ(walkTarget(), c.walksNow ? packed(900, 610) : -1);
        EXPECT_EQ(loadings_, c.loadings);
        EXPECT_EQ(game().getNextSceneID(), c.nextScene);
        EXPECT_EQ(game().hasDelayedCallback(), c.delayed);
    }
}

TEST_F(MissionTraceTest, AChangedSceneWalksOnceItHasCome) {
    game().setGameMode(GameManager::kWorldMapMode);
    game().MissionTrace(2);
    ASSERT_TRUE(game().hasDelayedCallback());
    EXPECT_EQ(walkTarget(), -1);
    // The new scene's objects stand where these do.
    npc_->setMapPos(engine::Vec2(1200, 640));
    game().setDelayedCallback(nullptr);  // the frame logic would run it once
    game().traceMissionInScene(2);
    EXPECT_EQ(walkTarget(), packed(1200, 640));
}

TEST_F(MissionTraceTest, WithoutAWaitingObjectOrHeroNothingIsTraced) {
    GameManager::StoryHooks hooks = GameManager::storyHooks();
    hooks.hasMissionTrigger = [](GameObject*, int32_t) { return false; };
    GameManager::setStoryHooks(hooks);
    // No object waits, and the hero's actor names none (no level object 0).
    game().traceMissionInScene(1);
    EXPECT_EQ(walkTarget(), -1);
    game().setHeroObject(nullptr);
    game().traceMissionInScene(1);
    EXPECT_EQ(walkTarget(), -1);
}

}  // namespace
}  // namespace tw

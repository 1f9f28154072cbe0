#include "game/Game/SceneObject/MapObject.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "tests/game/Game/SceneObject/DungeonTestData.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {
namespace {

using D = DungeonTestData;

// Missions: 1 unlocks every item (type 0), 2 and 3 main (type 0), 4 side
// (type 1). Map item rows:
enum Row {
    kGate = 0,      // entries 0 and 1 (an empty cell between), second list 2;
                    // missions 4, 2, 3; offer 3, 9
    kSwitch = 1,    // scene value 6, mission 2
    kTower = 2,     // 3 talismans, scene value 4, missions 4 then 2
    kInert = 3,     // kind 7: no item the game knows
    kLocked = 4,    // a gate without an unlocking mission
    kOtherGate = 5, // missions 3 only, entry 1
};

class MapObjectTest : public ObjectTest {
protected:
    MapObjectTest() {
        datafmt::DataTable d = D::dungeonTable();
        for (const char* name : {"road", "camp", "trial"}) D::addDungeon(d, {{0, D::s(name)}});
        datafmt::DataTable m = D::mapItemTable();
        D::addMapItem(m, {{2, D::i(1)}, {3, D::p(19, 0)}, {5, D::p(19, 1)}, {14, D::p(19, 2)}, {24, D::i(3)}, {25, D::i(9)}},
                      {{0, 4, 0, 0}, {0, 2, 0, 0}, {0, 3, 0, 0}});
        D::addMapItem(m, {{2, D::i(1)}, {13, D::i(6)}, {18, D::i(1)}}, {{0, 2, 0, 0}});
        D::addMapItem(m, {{2, D::i(1)}, {13, D::i(4)}, {18, D::i(2)}, {19, D::i(3)}, {20, D::p(1, D::kTalisman)}},
                      {{0, 4, 0, 0}, {0, 2, 0, 0}});
        D::addMapItem(m, {{2, D::i(1)}, {18, D::i(7)}, {3, D::p(19, 0)}}, {{0, 2, 0, 0}});
        D::addMapItem(m, {{3, D::p(19, 0)}}, {{0, 2, 0, 0}});
        D::addMapItem(m, {{2, D::i(1)}, {3, D::p(19, 1)}}, {{0, 3, 0, 0}});
        D::load({{18, m}, {19, d}}, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 1, 0}});
        GameManager::instance().setPackMode(1);
        GameManager::instance().setDungeonOffer(7, 7);
    }
    ~MapObjectTest() override {
        GameManager::instance().setPackMode(0);
        GameManager::instance().setDungeonOffer(7, 7);
    }

    MapObject* item(int row, engine::Vec2 at = {600, 500}) {
        MapObject* made = MapObject::create();
        made->setDataRow(row);
        return object(made).at(at).runTime();
    }
    // One tick of the item's own logic.
    static void tick(MapObject* o) { o->doLogic(); }
    // A tap in the middle of the item's body as the screen shows it.
    engine::Vec2 tapOn(MapObject* o) const {
        const engine::Rect b = o->getBodyBox();
        const engine::Vec2 origin = world_.getViewOrigin();
        return {b.getMidX() - origin.x, 720.0f - (b.getMidY() - origin.y)};
    }
    static std::vector<int> dungeonIds(const MapObject::Entries& list) {
        std::vector<int> ids;
        for (const TranScript& t : *list) ids.push_back(t.dungeonId);
        return ids;
    }
};

TEST_F(MapObjectTest, ReadsItsRow) {
    MapObject* gate = item(kGate);
    EXPECT_EQ(gate->getItemType(), MapObject::kGate);
    EXPECT_EQ(dungeonIds(gate->getEntries(0)), (std::vector<int>{0, 1}));
    EXPECT_EQ(dungeonIds(gate->getEntries(1)), (std::vector<int>{2}));
    EXPECT_EQ(gate->getMissionIds(), (std::vector<int32_t>{4, 2, 3}));
    EXPECT_EQ(gate->objCategory(), GameObject::kCategoryMapItem);
    EXPECT_EQ(item(kSwitch)->getItemType(), MapObject::kSwitch);
    EXPECT_EQ(item(kTower)->getItemType(), MapObject::kTower);
}

TEST_F(MapObjectTest, ActivatesOnceWhenItsMissionStarts) {
    MapObject* gate = item(kOtherGate);
    const int action = gate->actionID();
    tick(gate);
    EXPECT_FALSE(gate->isActivated());
    EXPECT_EQ(gate->getAniPlayer()->curAction(), action);

    D::setMission(1, 1);
    D::setMission(3, 1);
    tick(gate);
    EXPECT_TRUE(gate->isActivated());
    EXPECT_EQ(gate->getAniPlayer()->curAction(), action + 1);
    EXPECT_EQ(world_.selections, std::vector<int32_t>{-1});
    // Later ticks do not open it again.
    tick(gate);
    tick(gate);
    EXPECT_EQ(world_.selections.size(), 1u);

    // The mission back to not started deactivates it; a new start opens again.
    D::setMission(1, 0);
    tick(gate);
    EXPECT_FALSE(gate->isActivated());
    gate->onTap(tapOn(gate));
    EXPECT_EQ(world_.selections.size(), 1u);
    D::setMission(1, 5);
    tick(gate);
    EXPECT_EQ(world_.selections.size(), 2u);
}

TEST_F(MapObjectTest, MarkerLoopStopsAtTheFirstMainMission) {
    D::setMission(1, 1);
    D::setMission(4, 1);  // side, listed first: its marker shows, then hides
    D::setMission(2, 1);
    D::setMission(3, 5);
    MapObject* gate = item(kGate);
    EXPECT_TRUE(gate->getMainMarker()->isVisible());
    EXPECT_FALSE(gate->getSideMarker()->isVisible());
    // One opening for the first main mission only, and its offer copied.
    EXPECT_EQ(world_.selections, std::vector<int32_t>{-1});
    EXPECT_EQ(GameManager::instance().getDungeonOfferKind(), 3);
    EXPECT_EQ(GameManager::instance().getDungeonOfferValue(), 9);
    EXPECT_TRUE(GameManager::instance().isDungeonLayerRequested());
}

// Two gates whose main missions run at once come alive together: the
// first one's list opens (its camera point, its offer), the second shows its
// marker and waits for a tap, which replaces the first's list.
TEST_F(MapObjectTest, GatesComingAliveTogetherOpenTheFirstOnesList) {
    D::setMission(1, 1);
    D::setMission(2, 1);
    D::setMission(3, 1);
    MapObject* first = item(kGate, {600, 500});
    MapObject* second = item(kOtherGate, {1400, 500});
    EXPECT_TRUE(first->getMainMarker()->isVisible());
    EXPECT_TRUE(second->getMainMarker()->isVisible());
    EXPECT_EQ(world_.selections, std::vector<int32_t>{-1});
    EXPECT_EQ(world_.waitingDungeonEntries(), first->getEntries(0));
    ASSERT_EQ(world_.cameraPoints.size(), 1u);
    EXPECT_EQ(world_.cameraPoints[0].first, engine::Vec2(600, 0));
    GameManager& game = GameManager::instance();
    EXPECT_EQ(game.getDungeonOfferKind(), 3);
    EXPECT_EQ(game.getDungeonOfferValue(), 9);

    second->onTap(tapOn(second));
    EXPECT_EQ(world_.selections.size(), 2u);
    EXPECT_EQ(world_.waitingDungeonEntries(), second->getEntries(0));
    EXPECT_NE(game.getDungeonOfferKind(), 3) << "the tapped gate's offer";
}

TEST_F(MapObjectTest, SideMissionAloneShowsTheSideMarker) {
    D::setMission(1, 1);
    D::setMission(4, 5);
    MapObject* gate = item(kGate);
    EXPECT_FALSE(gate->getMainMarker()->isVisible());
    EXPECT_TRUE(gate->getSideMarker()->isVisible());
    EXPECT_TRUE(world_.selections.empty());
}

TEST_F(MapObjectTest, PendingDelayedCallbackKeepsTheSelectionClosed) {
    world_.delayedCallback = true;
    D::setMission(1, 1);
    D::setMission(2, 1);
    MapObject* gate = item(kGate);
    EXPECT_TRUE(gate->getMainMarker()->isVisible());
    EXPECT_TRUE(world_.selections.empty());
    EXPECT_EQ(GameManager::instance().getDungeonOfferKind(), 3);
    // A tap opens it.
    gate->onTap(tapOn(gate));
    EXPECT_EQ(world_.selections, std::vector<int32_t>{-1});
}

TEST_F(MapObjectTest, TowerOpensItsScreenWithTheEntryItem) {
    D::setMission(1, 1);
    D::setMission(2, 1);
    MapObject* tower = item(kTower, {900, 400});
    ASSERT_EQ(world_.towers.size(), 1u);
    EXPECT_EQ(world_.towers[0], (std::pair<int32_t, int32_t>{3, 4}));
    ASSERT_EQ(world_.cameraPoints.size(), 1u);
    EXPECT_EQ(world_.cameraPoints[0].first, engine::Vec2(900, 0));
    EXPECT_FALSE(world_.cameraPoints[0].second);
    tower->onTap(tapOn(tower));
    EXPECT_EQ(world_.towers.size(), 2u);
}

// The body's edges as the screen shows it with the camera moved.
// Intended: the camera's view origin is subtracted on both axes (screen y
// grows downwards like map y), so a tap lands where the item is drawn.
TEST_F(MapObjectTest, TapHitsTheBodyWhereTheCameraShowsIt) {
    world_.view.origin = engine::Vec2(250, 40);
    MapObject* gate = item(kGate, {700, 500});
    const engine::Rect b = gate->getBodyBox();
    ASSERT_GT(b.size.width, 0);
    auto gl = [&](float mapX, float mapY) { return engine::Vec2(mapX - 250, 720.0f - (mapY - 40)); };
    struct Probe {
        float x, y;
        bool hits;
    };
    const std::vector<Probe> probes = {
        {b.getMinX(), b.getMinY(), true},      {b.getMaxX(), b.getMaxY(), true},
        {b.getMinX() - 1, b.getMidY(), false}, {b.getMaxX() + 1, b.getMidY(), false},
        {b.getMidX(), b.getMinY() - 1, false}, {b.getMidX(), b.getMaxY() + 1, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(gate->hitsTouch(gl(p.x, p.y)), p.hits) << p.x << ", " << p.y;
    // Without the camera's offset the same map point misses.
    EXPECT_FALSE(gate->hitsTouch(engine::Vec2(b.getMidX(), 720.0f - b.getMidY())));
}

TEST_F(MapObjectTest, TapsOpenOnlyAnActiveItem) {
    MapObject* gate = item(kGate);
    gate->onTap(tapOn(gate));
    EXPECT_TRUE(world_.selections.empty());
    D::setMission(1, 2);
    tick(gate);
    gate->onTap(tapOn(gate));
    EXPECT_EQ(world_.selections, std::vector<int32_t>{-1});
    // A miss does nothing.
    gate->onTap(engine::Vec2(5, 5));
    EXPECT_EQ(world_.selections.size(), 1u);
    // Without an unlocking mission it never opens.
    MapObject* locked = item(kLocked);
    tick(locked);
    locked->onTap(tapOn(locked));
    EXPECT_EQ(world_.selections.size(), 1u);
}

TEST_F(MapObjectTest, SwitchWritesVariableOneOnEveryTap) {
    D::setMission(1, 2);
    MapObject* lever = item(kSwitch);
    GameDataManager& data = GameDataManager::instance();
    for (int round = 0; round < 2; ++round) {
        data.setSystemVariateValue(1, 0);
        lever->onTap(tapOn(lever));
        EXPECT_EQ(data.getSystemVariateValue(1), 6) << round;
    }
    EXPECT_TRUE(world_.selections.empty());
}

TEST_F(MapObjectTest, UnknownKindIsInert) {
    D::setMission(1, 2);
    D::setMission(2, 1);
    MapObject* odd = item(kInert);
    EXPECT_EQ(odd->getItemType(), MapObject::kInert);
    GameDataManager::instance().setSystemVariateValue(1, 0);
    odd->onTap(tapOn(odd));
    EXPECT_FALSE(odd->traceMission(2));
    EXPECT_TRUE(world_.selections.empty());
    EXPECT_TRUE(world_.towers.empty());
    EXPECT_EQ(GameDataManager::instance().getSystemVariateValue(1), 0);
}

// Intended: a negative data row is logged and leaves the item inert rather
// than ending the game (the data checker refuses such levels anyway).
TEST_F(MapObjectTest, NegativeDataRowIsInert) {
    D::setMission(1, 2);
    testing::internal::CaptureStdout();
    MapObject* odd = item(-1);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("negative data row"), std::string::npos) << log;
    EXPECT_EQ(odd->getItemType(), MapObject::kInert);
    odd->onTap(tapOn(odd));
    EXPECT_TRUE(world_.selections.empty());
}

struct TraceCase {
    const char* name;
    int row, mission, state;
    bool traced;
};
void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

class MapObjectTraceTest : public MapObjectTest, public testing::WithParamInterface<TraceCase> {};

TEST_P(MapObjectTraceTest, OpensForItsRunningMissions) {
    const TraceCase& c = GetParam();
    MapObject* o = item(c.row);  // not activated: tracing does not ask
    if (c.mission >= 1) D::setMission(c.mission, c.state);
    EXPECT_EQ(o->traceMission(c.mission), c.traced);
    if (c.traced && c.row != kTower) {
        EXPECT_EQ(world_.selections, std::vector<int32_t>{c.mission});
        ASSERT_FALSE(world_.cameraPoints.empty());
        EXPECT_TRUE(world_.cameraPoints.back().second);  // a traced mission eases there
        EXPECT_EQ(GameManager::instance().getDungeonEntryMission(), c.mission);
    } else if (!c.traced) {
        EXPECT_TRUE(world_.selections.empty());
        EXPECT_TRUE(world_.towers.empty());
    }
    if (c.traced && c.row == kTower) EXPECT_EQ(world_.towers.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Traces, MapObjectTraceTest,
    testing::Values(TraceCase{"GateMainRunning", kGate, 2, 1, true}, TraceCase{"GateSideRunning", kGate, 4, 5, true},
                    TraceCase{"GateNotStarted", kGate, 2, 0, false}, TraceCase{"GateDone", kGate, 2, 2, false},
                    TraceCase{"GateNotListed", kGate, 1, 1, false}, TraceCase{"NoMission", kGate, -1, 0, false},
                    TraceCase{"Switch", kSwitch, 2, 1, false}, TraceCase{"Tower", kTower, 2, 5, true}),
    [](const testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

// The game's tracing tries the world map's items in order until one opens.
TEST_F(MapObjectTest, MissionTracingTriesEveryItem) {
    D::setMission(3, 1);
    item(kSwitch, {100, 500});
    item(kOtherGate, {300, 500});
    item(kGate, {800, 500});
    GameManager::instance().pointMissionEntrance(3);
    // The first item that lists the mission opens; the loop ends there.
    ASSERT_EQ(world_.selections, std::vector<int32_t>{3});
    ASSERT_EQ(world_.cameraPoints.size(), 1u);
    EXPECT_EQ(world_.cameraPoints[0].first.x, 300);
    EXPECT_EQ(GameManager::instance().getDungeonEntryMission(), 3);
}

TEST_F(MapObjectTest, FactoryMakesMapItems) {
    EXPECT_NE(dynamic_cast<MapObject*>(createObjectByType(MapObject::kObjectType)), nullptr);
}

}  // namespace
}  // namespace tw::test

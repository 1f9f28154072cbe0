#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game/SceneObject/SceneObject.h"
#include "tests/game/Game/GameState/MapTestSupport.h"
#include "tests/game/Game/SceneObject/FighterTestSupport.h"

namespace tw::test {
namespace {

class SceneObjectTest : public ObjectTest {};

// The soul companion's merged machine and form take over and give back.
TEST_F(SceneObjectTest, SwitchingToTheMergedMachineAndBack) {
    datafmt::AIDataFile f = aiFile({{"walk", {}}, {"stand", {}}});
    datafmt::AITypeSpec merged;
    merged.name = "merged";
    merged.states = {{"claw", {}}};
    f.types.push_back(merged);
    loadAI(f);
    SceneObject* o = object(SceneObject::create()).at({0, 0}).ai(0);
    auto onMerged = [&] { return &o->getCurAIMachine() == &o->getAIMachine(1); };

    o->switchAIMachine(1);
    EXPECT_FALSE(onMerged()) << "no companion: nothing changes";
    EXPECT_EQ(o->getCurAIMachine().getCurGroupName(), "walk");

    world_.soul = true;
    world_.soulAI = 1;
    world_.soulAnimation = 0;
    world_.soulAction = 1;
    o->switchAIMachine(1);
    EXPECT_EQ(o->getAIMachine(0).getCurGroupName(), "stand") << "the own machine rests in \"stand\"";
    EXPECT_TRUE(onMerged());
    EXPECT_EQ(o->getCurAIMachine().getCurGroupName(), "claw");
    EXPECT_EQ(o->getAniPlayer()->curAction(), 1) << "the merged form";

    o->getCurAIMachine().context.runCounter = 7;
    o->switchAIMachine(0);
    EXPECT_FALSE(onMerged());
    EXPECT_EQ(o->getAniPlayer()->curAction(), 0) << "its own form again";
    o->switchAIMachine(1);
    EXPECT_EQ(o->getCurAIMachine().context.runCounter, 7) << "the merged machine is built once";
}

class FighterTickTest : public FighterTest {
protected:
    FighterTickTest() { loadFighterAI(); }
};

// Where a fighter's step takes it, by map edge, camera lock and the time
// factor (the map's collision takes the whole step).
TEST_F(FighterTickTest, ScreenPositionGates) {
    struct Case {
        const char* name;
        float bodyLeft;  // where the body's left edge stands
        float dx;
        int lockMode;
        float scale;
        float moved;
    } cases[] = {
        {"free", 400, -10, 0, 1, -10},
        {"left edge, moving left", 5, -10, 0, 1, 0},
        {"left edge, standing", 0.5f, 0, 0, 1, 0},
        {"left edge, moving right", 0.5f, 10, 0, 1, 10},
        {"lock's left edge", 105, -10, 1, 1, 0},
        {"inside the lock", 200, -10, 1, 1, -10},
        {"time factor 0.5", 400, -10, 0, 0.5f, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = fighter(kMonster, FighterTestData::kGrunt, {400, 500}, 0);
        const engine::Rect b = o->getBodyBox();
        moveTo(o, {400 - b.origin.x + c.bodyLeft, 500});
        world_.lockMode = c.lockMode;
        world_.lockRect = engine::Rect(100, 0, 1000, 720);
        world_.moveScale = c.scale;
        requestMove(o, {c.dx, 0});
        EXPECT_FLOAT_EQ(takeStep(o).x, c.moved);
    }
}

// On a real map: a floor band (rows 6 to 9, columns 2 to 17) in walls, as
// a level has it. A fighter walking on the floor stops at the wall's face;
// one that stands inside a wall keeps its place whichever way it is asked
// to go, instead of being thrown a cell back against its way every frame.
TEST_F(FighterTickTest, WallsStopAFighterAtTheirFace) {
    MapFixture fixture;
    fixture.width = 20;
    fixture.height = 12;
    fixture.cellType = [](int c, int r) { return r >= 6 && r <= 9 && c >= 2 && c <= 17 ? 0 : 1; };
    fixture.load(bundle_);
    world_.realCameraAndMap = true;
    struct Case {
        const char* name;
        engine::Vec2 start, step, moved;  // moved: after five ticks
    } cases[] = {
        {"up to the floor's top", {300, 250}, {0, -20}, {0, 193 - 250}},
        {"down to its bottom", {300, 250}, {0, 20}, {0, 319 - 250}},
        {"left to its end", {120, 250}, {-20, 0}, {65 - 120, 0}},
        {"right to its end", {500, 250}, {20, 0}, {575 - 500, 0}},
        // Steps longer than a cell (the map lets any move inside one row).
        {"in the wall, up", {300, 100}, {0, -40}, {0, 0}},
        {"in the wall, down", {300, 100}, {0, 40}, {0, 0}},
        {"in the wall, left", {300, 100}, {-40, 0}, {0, 0}},
        {"in the wall, right", {300, 100}, {40, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = fighter(kMonster, FighterTestData::kGrunt, c.start, 0);
        engine::Vec2 moved;
        for (int tick = 0; tick < 5; ++tick) {
            requestMove(o, c.step);
            moved += takeStep(o);
        }
        EXPECT_FLOAT_EQ(moved.x, c.moved.x);
        EXPECT_FLOAT_EQ(moved.y, c.moved.y);
    }
    MapManager::instance().releaseMap();
    MapManager::instance().reset();
}

// The shadow is as wide as the body on the ground, half at 250 points up
// while launched and a dot from 500 on.
TEST_F(FighterTickTest, ShadowScaleByHeight) {
    SceneObject* o = fighter(kMonster, FighterTestData::kGrunt, {400, 500}, 0);
    o->updateShadow();
    ASSERT_NE(o->shadow(), nullptr);
    const float w = o->getBodyBox().size.width;
    ASSERT_GT(w, 0);
    o->setFloating(true);
    const std::pair<float, float> cases[] = {{0, w / 74}, {-250, w * 0.5f / 74}, {-500, 0.01f}, {-700, 0.01f}};
    for (auto [h, scale] : cases) {
        o->setHeightOffset(h);
        o->updateShadow();
        EXPECT_FLOAT_EQ(o->shadow()->getScaleX(), scale) << "height " << h;
    }
}

// An invisible fighter runs only the base steps (its triggers are tested);
// a frozen one keeps its buffers and place but runs no AI and no flight.
TEST_F(FighterTickTest, InvisibleAndFrozenFightersRunPartOfTheTick) {
    SceneObject* o = fighter(kMonster, FighterTestData::kGrunt, {400, 500}, 0);
    o->addBuffer(SceneObject::loadSpecialData(FighterTestData::kStun), 0);
    o->setObjPropertyValue(SceneObject::kShown, 0);
    o->doLogic();
    EXPECT_FALSE(o->isVisible()) << "key 27 at 0 keeps it invisible";
    EXPECT_EQ(world_.triggerRuns.size(), 1u);
    EXPECT_EQ(o->getBufferData(special::kStun).remainFrames_, 20) << "no buffer step";

    o->setObjPropertyValue(SceneObject::kShown, 1);
    o->addStateFlags(GameObject::kFrozenFlag);
    o->launch(true, -10, 0);
    const int runs = o->getCurAIMachine().context.runCounter;
    o->doLogic();
    EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(o->getBufferData(special::kStun).remainFrames_, 19) << "buffers tick";
    EXPECT_EQ(o->heightOffset(), 0) << "no flight";
    EXPECT_EQ(o->getCurAIMachine().context.runCounter, runs) << "no AI";

    o->removeStateFlags(GameObject::kFrozenFlag);
    o->doLogic();
    EXPECT_FLOAT_EQ(o->heightOffset(), -17);
    EXPECT_EQ(o->getCurAIMachine().context.runCounter, runs + 1);
    o->addBuffer(SceneObject::loadSpecialData(FighterTestData::kFreeze), 0);
    o->doLogic();
    EXPECT_EQ(o->getCurAIMachine().context.runCounter, runs + 1) << "a freeze stops the AI";
}


// The world as the tick meets it: every call it gets, named, with what the
// watched fighter shows at that moment, so the steps between two calls show
// in what changed.
class RecordingWorld : public TestWorld {
public:
    struct Seen {
        int32_t cooldown = 0, lastMpGain = 0, rewardDelay = 0, hpBarTimer = 0, aiRuns = 0, poisonLeft = 0;
        size_t effectPlayers = 0;
        bool shadow = false, bossMarker = false, bar = false;
        float height = 0;
        engine::Vec2 at;
        std::string group;
    };
    struct Call {
        std::string name;
        Seen seen;
    };
    SceneObject* watched = nullptr;
    mutable std::vector<Call> calls;

    Seen look() const {
        Seen s;
        SceneObject* o = watched;
        s.cooldown = o->pickupCooldown();
        s.lastMpGain = o->lastMpGainFrame();
        s.rewardDelay = o->rewardDelay();
        s.hpBarTimer = o->hpBarTimer();
        s.aiRuns = o->getCurAIMachine().context.runCounter;
        auto poison = o->bufferDatas().find(special::kPoison);
        s.poisonLeft = poison == o->bufferDatas().end() ? -1 : poison->second.remainFrames_;
        s.effectPlayers = o->bufferEffects().size();
        s.shadow = o->shadow() != nullptr;
        s.bossMarker = o->bossMarker() != nullptr;
        s.bar = o->hpBar() != nullptr;
        s.height = o->heightOffset();
        s.at = o->mapPos();
        s.group = o->getCurAIMachine().getCurGroupName();
        return s;
    }
    void note(const char* name) const {
        if (watched) calls.push_back({name, look()});
    }
    // The calls in order, a run of the same call counted once.
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const Call& c : calls)
            if (names.empty() || names.back() != c.name) names.push_back(c.name);
        return names;
    }
    // What the fighter showed at the first call of that name.
    Seen at(const std::string& name) const {
        for (const Call& c : calls)
            if (c.name == name) return c.seen;
        ADD_FAILURE() << "no call " << name;
        return {};
    }

    void runScriptTriggers(GameObject* o) override {
        note("triggers");
        TestWorld::runScriptTriggers(o);
    }
    bool isBossID(int32_t id) const override {
        note("boss");
        return TestWorld::isBossID(id);
    }
    int32_t getHeroInfo(int32_t key) const override {
        note("heroInfo");
        return TestWorld::getHeroInfo(key);
    }
    bool onHeroDead(SceneObject* o) override {
        note("heroDead");
        return TestWorld::onHeroDead(o);
    }
    bool isDebugDisplayOn() const override {
        note("debugLabel");
        return TestWorld::isDebugDisplayOn();
    }
    bool isAIPaused() const override {
        note("aiPaused");
        return TestWorld::isAIPaused();
    }
    bool hasSoulObject() const override {
        note("soul");
        return TestWorld::hasSoulObject();
    }
    bool isSoulEndure() const override {
        note("soulEndure");
        return TestWorld::isSoulEndure();
    }
    int32_t getSlowMotionMode() const override {
        note("slowMode");
        return TestWorld::getSlowMotionMode();
    }
    engine::Size getMapSize() const override {
        note("mapSize");
        return TestWorld::getMapSize();
    }
    float findWallX(float from, float to, float y) const override {
        note("wallX");
        return TestWorld::findWallX(from, to, y);
    }
    float findWallY(float from, float to, float x) const override {
        note("wallY");
        return TestWorld::findWallY(from, to, x);
    }
    engine::Vec2 getViewOrigin() const override {
        note("viewOrigin");
        return TestWorld::getViewOrigin();
    }
};

class FighterTickOrderTest : public FighterTickTest {
protected:
    FighterTickOrderTest() { ObjectWorldLink::install(&recorder_); }
    // The base's teardown still runs posted work against a world.
    ~FighterTickOrderTest() override { ObjectWorldLink::install(&world_); }

    // One tick of the fighter, recorded.
    void recordTick(SceneObject* o) {
        recorder_.hero = world_.hero;
        recorder_.calls.clear();
        recorder_.watched = o;
        o->doLogic();
        recorder_.watched = nullptr;
    }
    RecordingWorld recorder_;
};

// The hero's tick: the cooldown before the triggers, the buffers and their
// players before the level-up check, the MP mark and the shadow before the
// debug label, the AI before the transformation groups before the frame
// events, the speed before the move, and the HP bar's count last.
TEST_F(FighterTickOrderTest, TheHerosTickRunsItsStepsInOrder) {
    SceneObject* h = hero({400, 500}, 0);
    h->setObjPropertyValue(SceneObject::kHP, 500);
    h->setObjPropertyValue(SceneObject::kMaxHP, 500);
    h->setPickupCooldown(5);
    h->setLastMpGainFrame(7);
    h->addBuffer(SceneObject::loadSpecialData(FighterTestData::kPoison), 0);
    h->getCurAIMachine().changeGroup("change1");
    h->getAniPlayer()->playFlags_ |= AniPlayer::kFinished;
    requestMove(h, {-10, 0});
    const engine::Vec2 start = h->mapPos();

    recordTick(h);
    const std::vector<std::string> expected = {"triggers",   "heroInfo", "debugLabel", "aiPaused",   "soul",
                                               "soulEndure", "slowMode", "mapSize",    "wallX",      "wallY",
                                               "viewOrigin"};
    EXPECT_EQ(recorder_.order(), expected);

    const RecordingWorld::Seen triggers = recorder_.at("triggers");
    EXPECT_EQ(triggers.cooldown, 4) << "step 1 before the triggers";
    EXPECT_EQ(triggers.poisonLeft, 30) << "buffers after them";
    EXPECT_EQ(triggers.effectPlayers, 0u);

    const RecordingWorld::Seen levelUp = recorder_.at("heroInfo");
    EXPECT_EQ(levelUp.poisonLeft, 29) << "the buffer tick before the level-up check";
    EXPECT_EQ(levelUp.effectPlayers, 1u) << "and its effect player";
    EXPECT_EQ(levelUp.lastMpGain, 7) << "the MP mark after it";
    EXPECT_FALSE(levelUp.shadow);

    const RecordingWorld::Seen label = recorder_.at("debugLabel");
    EXPECT_EQ(label.lastMpGain, -1) << "the MP mark and the shadow before the label";
    EXPECT_TRUE(label.shadow);

    const RecordingWorld::Seen ai = recorder_.at("aiPaused"), soul = recorder_.at("soul");
    EXPECT_EQ(ai.group, "change1");
    EXPECT_EQ(soul.aiRuns, ai.aiRuns + 1) << "the AI ran before the transformation groups";
    EXPECT_EQ(soul.group, "change2");
    EXPECT_EQ(recorder_.at("soulEndure").group, "change2") << "frame events after them";

    EXPECT_EQ(recorder_.at("slowMode").at, start) << "the speed before the move";
    const RecordingWorld::Seen last = recorder_.at("viewOrigin");
    EXPECT_EQ(last.hpBarTimer, 100) << "the HP bar's count after the move";
    EXPECT_EQ(h->hpBarTimer(), 101);
    EXPECT_FLOAT_EQ(h->mapPos().x, start.x - 10);
}

// A launched boss: the dismemberment count before the boss marker, the
// marker before the buffers, the flight between the label and the AI, and
// its HP bar made after the move.
TEST_F(FighterTickOrderTest, ALaunchedBossTicksInOrder) {
    LevelData level({{0, 0, 4}}, {actorWords(0, {400, 500}, {}, {{22, 2}})});
    SceneObject* o = SceneObject::create();
    o->setActorKind(kMonster);
    object(o).fromActor(0).at({400, 500}).shown().ai(0).group(0).build();
    ASSERT_TRUE(o->isBoss());
    o->setObjPropertyValue(SceneObject::kHP, 500);
    o->setObjPropertyValue(SceneObject::kMaxHP, 500);
    o->setNeedDismember(true);
    o->setRewardDelay(3);
    o->addBuffer(SceneObject::loadSpecialData(FighterTestData::kPoison), 0);
    o->launch(true, -10, 0);
    o->setHpBarTimer(0);

    recordTick(o);
    const std::vector<std::string> expected = {"triggers", "boss",  "debugLabel", "mapSize",   "aiPaused",
                                               "slowMode", "mapSize", "wallX",    "wallY",     "viewOrigin"};
    EXPECT_EQ(recorder_.order(), expected);

    EXPECT_EQ(recorder_.at("triggers").rewardDelay, 3);
    const RecordingWorld::Seen boss = recorder_.at("boss");
    EXPECT_EQ(boss.rewardDelay, 2) << "the pending dismemberment counts before the marker";
    EXPECT_FALSE(boss.bossMarker);
    EXPECT_EQ(boss.poisonLeft, 30) << "buffers after the marker";

    const RecordingWorld::Seen label = recorder_.at("debugLabel");
    EXPECT_TRUE(label.bossMarker);
    EXPECT_EQ(label.poisonLeft, 29);
    EXPECT_EQ(label.height, 0) << "the flight after the label";
    EXPECT_FLOAT_EQ(recorder_.at("aiPaused").height, -17) << "and before the AI";

    EXPECT_FALSE(recorder_.at("viewOrigin").bar) << "the bar comes last";
    EXPECT_NE(o->hpBar(), nullptr);
}

// The end of a death is checked before the dying step: a fighter dead in
// "stand" whose action has finished goes to "die1" on its first tick and is
// hidden only on the next.
TEST_F(FighterTickOrderTest, TheDeathEndIsCheckedBeforeTheDying) {
    SceneObject* o = fighter(kMonster, FighterTestData::kGrunt, {400, 500}, 0);
    o->setObjPropertyValue(SceneObject::kHP, 0);
    o->getAniPlayer()->playFlags_ = AniPlayer::kFinished;
    o->doLogic();
    EXPECT_EQ(group(o), "die1");
    EXPECT_TRUE(o->isVisible());
    o->getAniPlayer()->playFlags_ = AniPlayer::kFinished;
    o->doLogic();
    EXPECT_FALSE(o->isVisible());
}

}  // namespace
}  // namespace tw::test

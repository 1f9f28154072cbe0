#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>

#include "engine/base/Random.h"

#include "game/Game/AI/AICondition.h"
#include "game/Game/SceneObject/NetObject.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"
#include "tests/tools/datagen/DemoSupport.h"
#include "tools/demoart/DemoArt.h"

namespace tw::test {
namespace {

// A fighter stand-in that records the hits its attack frames deal.
class Striker : public GameObject {
public:
    static Striker* create() {
        return engine::createWith<Striker>([](Striker* s) { return s->init(); });
    }
    bool isInAttackDepth(GameObject*) override { return true; }
    void doKeyFrameLogicTo(GameObject* target) override { hits.push_back(target); }
    std::vector<GameObject*> hits;

protected:
    friend struct engine::Creator;
    Striker() = default;
};

// The demo's AI types on the demo's figures: the machines the data builder
// writes drive objects as the data's comments say.
class DemoAITest : public ObjectTest {
protected:
    DemoAITest() : ObjectTest(demoart::levelArchive(), figures()) {
        const auto& outputs = demotest::builtDemo();
        auto ai = outputs.find("AIData.bin");
        EXPECT_NE(ai, outputs.end());
        if (ai == outputs.end()) return;
        AIDataLoader::instance() = AIDataLoader();
        auto in = testsupport::streamOf(ai->second.bytes);
        std::string error;
        EXPECT_TRUE(AIDataLoader::instance().load(*in, error)) << error;
        world_.map = {4000, 720};
        world_.view = {0, 0, 4000, 720};
        hero_ = object(Striker::create()).animation(demoart::figureId("hero.swordsman")).at({1000, 400}).shown().group(1);
    }
    static std::vector<int> figures() {
        std::vector<int> ids;
        for (const char* name : {"hero.swordsman", "monster.bandit", "monster.chief", "monster.wolf"}) ids.push_back(demoart::figureId(name));
        return ids;
    }
    static AIID aiNamed(const std::string& name) {
        const auto& types = AIDataLoader::instance().vecAITypes_;
        for (size_t i = 0; i < types.size(); ++i)
            if (types[i].name == name) return static_cast<AIID>(i);
        ADD_FAILURE() << "no AI type " << name;
        return -1;
    }
    // A shown monster with a figure and a demo AI type, under the game root.
    Striker* monster(const char* figure, engine::Vec2 at, const char* ai) {
        return object(Striker::create()).animation(demoart::figureId(figure)).at(at).shown().ai(aiNamed(ai));
    }
    // Steps frames until `done` holds (at most `frames`), noting every group
    // the object's machine passes through.
    template <typename F>
    std::vector<std::string> runUntil(GameObject* o, int frames, F done) {
        std::vector<std::string> path{o->getCurAIMachine().getCurGroupName()};
        for (int i = 0; i < frames && !done(); ++i) {
            step();
            const std::string g = o->getCurAIMachine().getCurGroupName();
            if (g != path.back()) path.push_back(g);
        }
        return path;
    }
    static float distance(GameObject* a, GameObject* b) { return mapPointOf(a).distance(mapPointOf(b)); }

    Striker* hero_ = nullptr;
};

TEST_F(DemoAITest, TheGruntPatrolsThenChasesAndStrikesTheHero) {
    engine::RandomHelper::seed(19);
    Striker* grunt = monster("monster.bandit", {1600, 400}, "山贼喽啰");
    auto path = runUntil(grunt, 200, [] { return false; });
    EXPECT_EQ(path, std::vector<std::string>{"stand"}) << "the hero is 600 away";
    // Its machine put it in the monsters' group: the group search finds it.
    GameObject::Machine& hm = hero_->getCurAIMachine();
    EXPECT_TRUE((cond::CondDistanceGameObjectGroup{{2}, 1000}(hm, hm.context)));
    EXPECT_EQ(targetOf(hm), grunt);
    EXPECT_LE(std::abs(mapPointOf(grunt).x - 1600), 120 + 2) << "it wanders around its post";
    EXPECT_NE(mapPointOf(grunt), engine::Vec2(1600, 400)) << "and does wander";

    moveTo(hero_, {mapPointOf(grunt).x - 300, 400});
    path = runUntil(grunt, 400, [&] { return !grunt->hits.empty(); });
    ASSERT_FALSE(grunt->hits.empty()) << "groups: " << testing::PrintToString(path);
    EXPECT_EQ(grunt->hits[0], hero_);
    EXPECT_EQ((std::vector<std::string>(path.begin(), path.begin() + 3)),
              (std::vector<std::string>{"stand", "chase", "attack"}));
    EXPECT_LT(distance(grunt, hero_), 70);
    EXPECT_TRUE(facesLeft(grunt)) << "facing the hero on its left";

    path = runUntil(grunt, 400, [&] { return grunt->getCurAIMachine().getCurGroupName() == "chase"; });
    EXPECT_EQ(path, (std::vector<std::string>{"attack", "rest", "chase"})) << "one swing, a rest, then again";
    EXPECT_EQ(grunt->hits.size(), 1u) << "one hit per swing";
}

TEST_F(DemoAITest, TheArcherBacksAwayFromAHeroTooCloseAndTheBossRoarsOnce) {
    Striker* archer = monster("monster.bandit", {1100, 400}, "山贼弓手");
    const float before = distance(archer, hero_);
    auto path = runUntil(archer, 60, [&] { return archer->getCurAIMachine().getCurGroupName() == "stand" && archer->getCurAIMachine().context.runCounter > 2; });
    EXPECT_EQ((std::vector<std::string>(path.begin(), path.begin() + 2)), (std::vector<std::string>{"stand", "retreat"}));
    EXPECT_GT(distance(archer, hero_), before + 50) << "it walked away";
    EXPECT_FALSE(facesLeft(archer)) << "turned away from the hero on its left";
    manager().removeObject(archer);

    Striker* boss = monster("monster.chief", {1400, 400}, "山贼头目");
    boss->setObjPropertyValue(0, 40);
    boss->setObjPropertyValue(1, 100);
    path = runUntil(boss, 600, [&] { return !boss->hits.empty() && boss->getCurAIMachine().getCurGroupName() == "chase"; });
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ((std::vector<std::string>(path.begin(), path.begin() + 3)),
              (std::vector<std::string>{"stand", "chase", "roar"})) << "below half its hit points";
    EXPECT_EQ(datum(boss->getCurAIMachine(), "roared"), 1);
    path = runUntil(boss, 600, [&] { return boss->getCurAIMachine().getCurGroupName() == "attack"; });
    EXPECT_EQ(std::count(path.begin(), path.end(), "roar"), 0) << "it roars once";
    EXPECT_EQ(path.back(), "attack");
}

TEST_F(DemoAITest, TheTigerStepsBehindTheHeroItWasPutOnAndFollowsAtADistance) {
    world_.hero = hero_;
    for (int facing : {1, 0}) {
        SCOPED_TRACE(facing ? "the hero faces right" : "the hero faces left");
        moveTo(hero_, {1000, 400});
        hero_->setFaceDirection(facing);
        // A scene puts the companion where the hero stands (the wolf's
        // figure stands in for the tiger's: the tables here hold eight).
        Striker* tiger = monster("monster.wolf", {1000, 400}, "虎魂");
        step();
        EXPECT_EQ(mapPointOf(tiger), engine::Vec2(facing ? 910.f : 1090.f, 400)) << "behind him";
        EXPECT_EQ(facesLeft(tiger), !facing) << "facing the way he does";
        EXPECT_EQ(tiger->getCurAIMachine().getCurGroupName(), "stand");
        runUntil(tiger, 20, [] { return false; });
        EXPECT_EQ(mapPointOf(tiger), engine::Vec2(facing ? 910.f : 1090.f, 400)) << "it stays where it went";

        // He walks off; it follows until it is near, not onto him.
        moveTo(hero_, {facing ? 1600.f : 400.f, 400});
        runUntil(tiger, 300, [] { return false; });
        EXPECT_LE(distance(tiger, hero_), 150 + 8);
        EXPECT_GE(distance(tiger, hero_), 100) << "it stops short of him";
        EXPECT_EQ(tiger->getCurAIMachine().getCurGroupName(), "stand");
        manager().removeObject(tiger);
    }
}

// A blow changes its victim to a hurt group, a throw to the floating one
// and the ground to "land" (a machine without them stops the game): the
// hero merged with the tiger reels in his merged form and stands again.
TEST_F(DemoAITest, TheMergedHeroReelsFromABlowAndStandsAgain) {
    const std::vector<std::vector<std::string>> roads = {
        {"hurt1", "stand"}, {"hurt2", "stand"}, {"land", "stand"}, {"hurt_floating"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.front());
        // The swordsman's figure stands in for the merged form's, whose
        // actions are numbered as his.
        Striker* merged = monster("hero.swordsman", {1000, 400}, "虎魂附体");
        step();
        ASSERT_EQ(merged->getCurAIMachine().getCurGroupName(), "stand");
        merged->getCurAIMachine().changeGroup(road.front());
        EXPECT_EQ(runUntil(merged, 120, [] { return false; }), road) << "thrown, he stays airborne till the ground";
        manager().removeObject(merged);
    }
}

TEST_F(DemoAITest, TheNetWalkerWalksToItsTarget) {
    bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    LevelData level({{static_cast<int16_t>(demoart::figureId("hero.swordsman")), 110, 0}},
                    {actorWords(0, {500, 400}, {}, {{2, 8}, {14, -1}})});
    GameObject* made = manager().createLevelObject(0);
    auto* net = dynamic_cast<NetObject*>(made);
    ASSERT_NE(net, nullptr);
    net->setFallbackDataID(0);  // shown without the camera test
    auto& m = net->getCurAIMachine();
    // The scene object's own tick comes with the fighters; the base tick is
    // what moves the walker.
    auto tick = [&](int n) {
        for (int i = 0; i < n; ++i) net->GameObject::doLogic();
    };
    tick(3);
    EXPECT_EQ(m.getCurGroupName(), "stand") << "its first target is where it stands";
    EXPECT_EQ(datum(m, "moveToPos"), -1);
    net->setTargetPos({700, 450});
    tick(1);
    EXPECT_EQ(m.getCurGroupName(), "walk");
    tick(100);
    EXPECT_EQ(m.getCurGroupName(), "stand");
    EXPECT_EQ(datum(m, "moveToPos"), -1);
    EXPECT_LT(mapPointOf(net).distance({700, 450}), 25);
    EXPECT_FALSE(facesLeft(net));
}

}  // namespace
}  // namespace tw::test

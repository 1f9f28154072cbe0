#include <gtest/gtest.h>

#include "engine/2d/NodeGrid.h"
#include "engine/2d/Scene.h"
#include "tests/game/Game/GameState/MapTestSupport.h"

namespace tw::test {
namespace {

class CameraTest : public AnimDrawTest {
protected:
    void SetUp() override {
        MapFixture fixture;
        fixture.width = 125;  // 4000 x 720
        fixture.height = 22;
        fixture.load(bundle_);
        MapManager::mapSize() = engine::Size(4000, 720);
        MapManager::instance().createMapNode();
        // The game root holds the map's nodes, as in a running level.
        gameRoot_ = engine::Node::create();
        gameRoot_->retain();
        gameRoot_->addChild(MapManager::instance().getMapRoot(), -2);
        camera().viewOrigin = engine::Vec2::ZERO;
        camera().follow(nullptr, nullptr);
        CameraManager::setGameValuesHook([this] { return game_; });
    }
    void TearDown() override {
        CameraManager::setGameValuesHook(nullptr);
        camera().follow(nullptr, nullptr);
        camera().disable();
        renderer_->render();  // strips queued by the camera's updates draw into the map's buffer
        MapManager::instance().releaseMap();
        MapManager::instance().reset();
        gameRoot_->release();
    }
    static CameraManager& camera() { return CameraManager::instance(); }

    BundleDir bundle_;
    CameraManager::GameValues game_;
    engine::Node* gameRoot_ = nullptr;
};

TEST_F(CameraTest, ViewStaysInsideTheMap) {
    struct Case {
        float x, y, left, top;
    } cases[] = {{100, 300, 0, -1}, {3900, 300, 2719, -1}, {2000, 600, 1360, -1}, {640, 360, 0, -1}};
    for (const Case& c : cases) {
        camera().moveTo({c.x, c.y}, false);
        EXPECT_EQ(camera().viewOrigin, engine::Vec2(c.left, c.top)) << c.x;
        EXPECT_EQ(camera().viewRect, engine::Rect(c.left, c.top, 1280, 720));
    }
    engine::Vec2 p(0, 0);
    EXPECT_TRUE(camera().setFixedPoint(p, false));
    EXPECT_EQ(p, engine::Vec2(640, 360));
    EXPECT_EQ(camera().fixedPoint, engine::Vec2(640, 360));
    engine::Vec2 inside(2000, 360);
    MapManager::mapSize() = engine::Size(4000, 2000);
    EXPECT_FALSE(camera().setFixedPoint(inside, true));
    EXPECT_EQ(camera().smooth, 1);
}

TEST_F(CameraTest, SmoothStepsAndLocks) {
    // Towards a view 400 to the right: 15 a frame while more than 30
    // remains, then halves (truncated, so the last pixel is never taken).
    std::vector<int> steps;
    for (int n = 0; n < 31; ++n) {
        float before = camera().viewOrigin.x;
        camera().moveTo({640 + 400, 360}, true);
        steps.push_back(int(camera().viewOrigin.x - before));
    }
    std::vector<int> want(25, 15);
    want.insert(want.end(), {12, 6, 3, 2, 1, 0});
    EXPECT_EQ(steps, want);

    MapManager::mapSize() = engine::Size(4000, 2000);
    camera().viewOrigin = engine::Vec2::ZERO;
    camera().moveTo({640 + 100, 360 + 100}, true);
    EXPECT_EQ(camera().viewOrigin, engine::Vec2(50, 50)) << "equal axes are not limited";

    // Lock mode 2 with the rectangle ending at 2000: the right edge stays there.
    game_.lockMode = 2;
    game_.lockRect = engine::Rect(500, 0, 1500, 720);
    camera().viewOrigin = engine::Vec2::ZERO;
    for (float x : {1000.f, 2500.f, 3900.f}) {
        camera().moveTo({x, 360}, false);
        EXPECT_LE(camera().viewOrigin.x + 1280, 2000) << x;
    }
    game_.lockMode = 3;
    camera().moveTo({100, 360}, false);
    EXPECT_EQ(camera().viewOrigin.x, 500) << "and the left edge with mode 3";

    // Shake is added; the root node pivots on the target.
    game_ = {};
    game_.shakeX = 3;
    game_.shakeY = -2;
    engine::Node* root = engine::Node::create();
    root->setContentSize(engine::Size(1280, 720));
    game_.rootNode = root;
    camera().moveTo({2000, 1000}, false);
    EXPECT_EQ(camera().viewOrigin, engine::Vec2(1363, 638));
    EXPECT_EQ(camera().targetX, 2003);
    EXPECT_EQ(camera().targetY, 998);
    EXPECT_EQ(root->getPosition(), engine::Vec2(2003 - 1363, 720 - 998 + 638));
    EXPECT_EQ(root->getAnchorPoint(), engine::Vec2(640.0f / 1280, 360.0f / 720));
}

TEST_F(CameraTest, UpdateFollowsAndRedrawsTheGround) {
    camera().update();
    EXPECT_EQ(camera().viewOrigin, engine::Vec2::ZERO) << "disabled: nothing";
    camera().enable();
    engine::Vec2 point(3000, 360);
    camera().setFixedPoint(point, false);
    camera().update();
    EXPECT_EQ(camera().viewOrigin.x, 2360);
    EXPECT_EQ(MapManager::instance().drawnWindow()[0], 2360 / 32) << "the ground follows the view";

    engine::Node* hero = engine::Node::create();
    hero->retain();
    hero->setPosition(1000, 360);
    // The point is read from the object itself, as the game's followers do.
    int asked = 0;
    camera().follow(hero, [&asked, hero] {
        ++asked;
        return hero->getPosition();
    });
    camera().update();
    EXPECT_EQ(camera().viewOrigin.x, 2360 - 15) << "following moves smoothly";
    EXPECT_EQ(camera().getFollowedObject(), hero);

    // The followed object is freed: the camera reads null, asks its point
    // function no more (it would read the freed object) and goes back to
    // the fixed point.
    hero->release();
    renderer_->render();  // as a frame does before its pool is cleared
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(camera().getFollowedObject(), nullptr);
    camera().update();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(camera().viewOrigin.x, 2360) << "back on the fixed point";
}

TEST_F(CameraTest, AnObjectThatLeavesTheSceneIsNoLongerFollowed) {
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    scene->onEnter();
    engine::Node* hero = engine::Node::create();
    scene->addChild(hero);
    camera().enable();
    engine::Vec2 heroAt(2000, 360);
    int asked = 0;
    camera().follow(hero, [&] {
        ++asked;
        return heroAt;
    });
    camera().update();
    EXPECT_EQ(asked, 1);
    hero->retain();
    scene->removeChild(hero, true);
    camera().update();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(camera().getFollowedObject(), nullptr);
    hero->release();
    scene->onExit();
    scene->release();
}

TEST_F(CameraTest, NoMoveBeforeTheMapRootExists) {
    MapManager::instance().releaseMap();
    MapManager::instance().reset();
    camera().moveTo({3000, 360}, false);
    EXPECT_EQ(camera().viewOrigin, engine::Vec2::ZERO);
}

}  // namespace
}  // namespace tw::test

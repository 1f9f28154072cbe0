#include "game/Game/SceneObject/DismemberedBodyObject.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Random.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"
#include "tests/support/ParamNames.h"

namespace tw::test {
namespace {

class DismemberedBodyObjectTest : public ObjectTest {
protected:
    // A part made by the factory the way an animation player makes one,
    // placed at a map point and height and under the game root.
    DismemberedBodyObject* piece(engine::Vec2 at, float height) {
        GameObjectManager::AniRef ani;
        ani.aniId.setValue(0);
        IDBase<unsigned int> action;
        action.setValue(0);
        auto* p = dynamic_cast<DismemberedBodyObject*>(
            manager().createGameObject(ani, action, 0, DismemberedBodyObject::kObjectType));
        EXPECT_NE(p, nullptr);
        p->setMapPos(at);
        p->setHeightOffset(height);
        root_->addChild(p);
        return p;
    }
};

TEST_F(DismemberedBodyObjectTest, TheFactoryMakesAPartWithItsSpriteInASpinningHolder) {
    GameObject* made = createObjectByType(DismemberedBodyObject::kObjectType);
    auto* p = dynamic_cast<DismemberedBodyObject*>(made);
    ASSERT_NE(p, nullptr);
    p->initAfterCreate();
    ASSERT_NE(p->getPartSprite(), nullptr);
    EXPECT_EQ(p->getPartSprite()->getParent(), p->getHolder());
    EXPECT_EQ(p->getHolder()->getParent(), p);
    EXPECT_TRUE(p->getHolder()->isCascadeColorEnabled());
    EXPECT_TRUE(p->isCascadeOpacityEnabled());
    EXPECT_EQ(p->getAniPlayer(), nullptr);
    // State 5 is the body part's category; the state bits (bit 0 would
    // face it left) stay as the factory made them.
    EXPECT_EQ(p->objCategory(), GameObject::kCategoryBodyPart);
    EXPECT_EQ(p->stateFlags(), 0u);
    p->initAfterCreate();  // a second set-up adds nothing twice
    EXPECT_EQ(p->getChildrenCount(), 1);

    // Made by the manager, as a cut fighter makes it: visible and frozen,
    // not turned to face left.
    DismemberedBodyObject* thrown = piece({500, 600}, 0);
    EXPECT_EQ(thrown->objCategory(), GameObject::kCategoryBodyPart);
    EXPECT_TRUE(thrown->hasStateFlags(GameObject::kVisibleFlag | GameObject::kFrozenFlag));
    EXPECT_FALSE(thrown->hasStateFlags(GameObject::kFaceLeftFlag));
}

// Thrown up from the ground: the first ticks by hand.
TEST_F(DismemberedBodyObjectTest, AThrowFollowsTheFlightTable) {
    DismemberedBodyObject* p = piece({500, 600}, 0);
    p->initFloatingMotion(true, -20, 4, 2);  // up -30, sideways 6, depth 3 per tick
    p->doLogic();
    EXPECT_FLOAT_EQ(p->heightOffset(), -30.0f);
    EXPECT_FLOAT_EQ(p->floatSpeedY_, -29.5f);
    EXPECT_FLOAT_EQ(p->floatAccelY_, 0.05f);
    EXPECT_EQ(p->mapPos(), engine::Vec2(506, 603));
    EXPECT_FLOAT_EQ(p->getHolder()->getRotation(), 15.0f);
    EXPECT_EQ(p->getHolder()->getPosition(), engine::Vec2(0, 30)) << "lifted by the height";
    p->doLogic();
    EXPECT_FLOAT_EQ(p->heightOffset(), -59.5f);
    EXPECT_FLOAT_EQ(p->floatSpeedY_, -28.95f);
    EXPECT_FLOAT_EQ(p->floatAccelY_, 0.1f);
    EXPECT_EQ(p->mapPos(), engine::Vec2(512, 606)) << "the move of the tick is not kept";
    // Up 1 or more throws downwards at ten times the speed.
    p->initFloatingMotion(true, 2, 0, 0);
    EXPECT_FLOAT_EQ(p->floatSpeedY_, 30.0f);
    EXPECT_FLOAT_EQ(p->hitSpeedX_, 6.0f) << "sideways speeds add up";
    // Never thrown: stays where it was placed.
    DismemberedBodyObject* still = piece({300, 600}, -40);
    for (int k = 0; k < 5; ++k) still->doLogic();
    EXPECT_EQ(still->mapPos(), engine::Vec2(300, 600));
    EXPECT_FLOAT_EQ(still->heightOffset(), -40.0f);
    EXPECT_EQ(still->getNumberOfRunningActions(), 0);
}

struct Landing {
    const char* name;
    float speed;
    bool bounces;
};
void PrintTo(const Landing& l, std::ostream* os) { *os << l.name; }

class DismemberedBodyLandingTest : public DismemberedBodyObjectTest, public testing::WithParamInterface<Landing> {};

TEST_P(DismemberedBodyLandingTest, OnlyASpeedStrictlyInsideTwentyFiveComesToRest) {
    const Landing& l = GetParam();
    DismemberedBodyObject* p = piece({500, 600}, 0.5f);  // just past the ground line
    p->initFloatingMotion(true, 0, 3, 3);
    p->floatSpeedY_ = l.speed;
    p->floatAccelY_ = 0.3f;
    p->doLogic();
    if (l.bounces) {
        EXPECT_TRUE(p->flying_);
        EXPECT_FLOAT_EQ(p->heightOffset(), std::min(l.speed / -7.0f, 1.0f));
        EXPECT_FLOAT_EQ(p->floatSpeedY_, l.speed / -7.0f + 0.5f);
        EXPECT_FLOAT_EQ(p->hitSpeedX_, 4.5f / 3.0f);
        EXPECT_FLOAT_EQ(p->hitSpeedY_, 4.5f / 2.1f);
        EXPECT_EQ(p->getNumberOfRunningActions(), 0);
    } else {
        EXPECT_FALSE(p->flying_);
        EXPECT_FLOAT_EQ(p->heightOffset(), 0.0f);
        EXPECT_FLOAT_EQ(p->hitSpeedX_, 0.0f);
        EXPECT_EQ(p->mapPos(), engine::Vec2(500, 600)) << "no sideways move once at rest";
        EXPECT_EQ(p->getNumberOfRunningActions(), 1) << "the fade";
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, DismemberedBodyLandingTest,
                         testing::Values(Landing{"down25", 25, true}, Landing{"down24_9", 24.9f, false},
                                         Landing{"up24_9", -24.9f, false}, Landing{"up25", -25, true},
                                         Landing{"down40", 40, true}, Landing{"still", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DismemberedBodyObjectTest, SidewaysSpeedTurnsAtTheMapEndsAndShrinksAtTheCameraLock) {
    struct Case {
        const char* name;
        float x, speed;
        int32_t lockMode;
        float after;
    };
    const Case cases[] = {
        {"left end", 10, -6, 0, -6},          // box 7 - 6 = 1 stays on the map
        {"past the left end", 5, -6, 0, 6},   // box 2 - 6 < 0
        {"inside", 100, -6, 0, -6},
        {"right end", 3995, 6, 0, -6},        // box right 3998 + 6 > 4000
        {"lock left", 210, -12, 1, 4},        // left 207 - 12 left of the lock at 200
        {"lock right", 990, 12, 1, -4},
        {"inside the lock", 500, 12, 1, 12},
    };
    world_.lockRect = engine::Rect(200, 0, 800, 720);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world_.lockMode = c.lockMode;
        DismemberedBodyObject* p = piece({c.x, 600}, -100);
        p->initFloatingMotion(true, -2, 0, 0);
        p->hitSpeedX_ = c.speed;
        p->doLogic();
        EXPECT_FLOAT_EQ(p->hitSpeedX_, c.after);
    }
}

// At rest the part fades to black over 1.5 s, then leaves its parent
// through the queue.
TEST_F(DismemberedBodyObjectTest, APartAtRestFadesToBlackAndLeaves) {
    engine::WeakRef<DismemberedBodyObject> p = piece({500, 600}, 0.5f);
    p->initFloatingMotion(true, 0, 0, 0);
    p->floatSpeedY_ = 10;
    p->doLogic();
    ASSERT_FALSE(p->flying_);
    step(60);  // one second
    ASSERT_TRUE(p.get());
    EXPECT_GT(p->getOpacity(), 0);
    EXPECT_NE(p->getHolder()->getDisplayedColor(), engine::Color3B(0, 0, 0));
    int frames = 60;
    uint8_t lastOpacity = 255;
    engine::Color3B lastColour;
    while (p.get() && frames < 200) {
        lastOpacity = p->getOpacity();
        lastColour = p->getHolder()->getDisplayedColor();
        step(1), ++frames;
    }
    EXPECT_EQ(p.get(), nullptr) << "left its parent and was freed";
    EXPECT_GE(frames, 90);
    EXPECT_LE(frames, 93);
    EXPECT_EQ(lastOpacity, 0);
    EXPECT_EQ(lastColour, engine::Color3B(0, 0, 0));
}

// A part that has faded out is the next part made, as a new one: upright,
// opaque, white, not flying, its sprite holding no image, its fade ready
// to run again.
TEST_F(DismemberedBodyObjectTest, APartThatEndedServesTheNextOneAsNew) {
    DismemberedBodyObject* first = piece({500, 600}, 0.5f);
    const engine::Node* firstHolder = first->getHolder();
    first->initFloatingMotion(true, 0, 4, 0);
    first->floatSpeedY_ = 10;
    for (int k = 0; k < 3; ++k) first->doLogic();  // spun, then at rest
    ASSERT_FALSE(first->flying_);
    engine::WeakRef<DismemberedBodyObject> gone(first);
    for (int frames = 0; gone.get() && frames < 200; ++frames) step(1);
    ASSERT_EQ(gone.get(), nullptr);

    DismemberedBodyObject* next = piece({300, 610}, 0);
    EXPECT_EQ(next, first) << "the ended part, kept";
    EXPECT_EQ(next->getHolder(), firstHolder);
    EXPECT_EQ(next->getHolder()->getParent(), next);
    EXPECT_EQ(next->getPartSprite()->getParent(), next->getHolder());
    EXPECT_EQ(next->getPartSprite()->getTexture(), engine::Sprite::create()->getTexture()) << "no level image";
    EXPECT_FALSE(next->flying_);
    EXPECT_FLOAT_EQ(next->hitSpeedX_, 0.0f);
    EXPECT_FLOAT_EQ(next->getHolder()->getRotation(), 0.0f);
    EXPECT_EQ(next->getOpacity(), 255);
    EXPECT_EQ(next->getHolder()->getDisplayedColor(), engine::Color3B::WHITE);
    EXPECT_EQ(next->getPartSprite()->getDisplayedOpacity(), 255);
    EXPECT_EQ(next->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(next->hasStateFlags(GameObject::kVisibleFlag | GameObject::kFrozenFlag));
    EXPECT_EQ(next->mapPos(), engine::Vec2(300, 610));
    // Its second landing fades it and it leaves again.
    next->initFloatingMotion(true, 0, 0, 0);
    next->setHeightOffset(0.5f);
    next->floatSpeedY_ = 10;
    next->doLogic();
    EXPECT_EQ(next->getNumberOfRunningActions(), 1) << "the fade";
    gone = next;
    int frames = 0;
    for (; gone.get() && frames < 200; ++frames) step(1);
    EXPECT_EQ(gone.get(), nullptr);
    EXPECT_GE(frames, 90) << "the whole fade again";
}

// A fighter cut apart: its parts go under the game root at the next update
// and fly on their own; the fighter leaving first changes nothing.
TEST_F(DismemberedBodyObjectTest, PartsOfACutFigureFlyAndEndAfterTheirOwnerIsGone) {
    GameObject* owner = object().at({600, 600});
    owner->getAniPlayer()->setActionAtFrame(0, 1, 0);  // two parts
    engine::RandomHelper::seed(11);
    testing::internal::CaptureStdout();
    owner->getAniPlayer()->createDismemberedBody(600, 600, 6, -4, -10);
    testing::internal::GetCapturedStdout();
    const ssize_t before = root_->getChildrenCount();
    manager().removeObject(owner);
    runPosted();
    std::vector<engine::WeakRef<DismemberedBodyObject>> parts;
    for (engine::Node* child : root_->getChildren())
        if (auto* p = dynamic_cast<DismemberedBodyObject*>(child)) parts.push_back(p);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(root_->getChildrenCount(), before - 1 + 2);
    for (const auto& p : parts) {
        EXPECT_TRUE(p->flying_);
        EXPECT_NE(p->getPartSprite()->getTexture(), nullptr) << "the part is drawn into its sprite";
        EXPECT_LT(p->floatSpeedY_, 0) << "thrown upwards";
    }
    const float startX = parts[0]->mapPos().x;
    step(3);
    ASSERT_TRUE(parts[0].get());
    EXPECT_LT(parts[0]->heightOffset(), -10.0f) << "rising";
    EXPECT_NE(parts[0]->mapPos().x, startX);
    int frames = 0;
    while ((parts[0].get() || parts[1].get()) && frames < 2000) step(1), ++frames;
    EXPECT_EQ(parts[0].get(), nullptr);
    EXPECT_EQ(parts[1].get(), nullptr);
}

}  // namespace
}  // namespace tw::test

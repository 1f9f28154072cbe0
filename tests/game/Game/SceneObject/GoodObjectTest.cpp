/*
 * Drives copper heaps and goods on the ground through their throw, bounce, landing, pick-up and
 * looks. The fixture's ground() makes a drop, initFloatingMotion throws it and each doLogic call
 * is one tick; taking a heap posts its removal, which runPosted carries out. Height offsets are
 * negative upward with 0 as the ground line, and a resting drop is held at minus its lift. Three
 * parameterised fixtures vary the landing speed, the hero's distance and the kind of goods.
 */
#include "game/Game/SceneObject/GoodObject.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/2d/particles/ParticleSystemQuad.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/label/Label.h"
#include "tests/game/Game/SceneObject/DropTestSupport.h"

namespace tw::test {
// Named: unity builds put these tables beside the body parts'.
namespace groundgoodstest {

using GoodObjectTest = DropTest;

// The lift is half the height of the picture: 80 / 2 = 40 for copper and 80 * 0.7 / 2 = 28 for a
// good's smaller icon. The manager's list holds the good and leaves the copper out.
TEST_F(GoodObjectTest, TheFactoryMakesAGoodsObjectThePickUpAccepts) {
    EXPECT_NE(dynamic_cast<GoodObject*>(createObjectByType(GoodObject::kObjectType)), nullptr);
    GoodObject* stone = ground({300, 600}, make(BaseGood::eSundry, GoodsTestData::kStone));
    ASSERT_NE(stone->getAniPlayer(), nullptr);
    EXPECT_EQ(stone->getAniPlayer()->curAction(), 0);
    EXPECT_EQ(stone->objCategory(), GoodObject::kGoodsState);
    EXPECT_EQ(goodsDetailType(stone), 3) << "the stone's sub-kind";
    GoodObject* copper = ground({300, 600}, nullptr, 50);
    EXPECT_EQ(copper->objCategory(), GoodObject::kGoodsState);
    EXPECT_EQ(copper->getMoney(), 50);
    EXPECT_FLOAT_EQ(copper->getLiftOffset(), 40.0f) << "half the 80-point body";
    EXPECT_FLOAT_EQ(stone->getLiftOffset(), 28.0f) << "the icon shrinks to 0.7";
    EXPECT_EQ(manager().getGoodObjects(), std::vector<GameObject*>{stone}) << "copper is never listed";
}

// A goods object that has left the ground is the next drop, as new; a
// good's name label comes back with it, hidden until its first tick, and a
// copper heap made from it has none.
TEST_F(GoodObjectTest, AGoodsObjectThatLeftServesTheNextDropAsNew) {
    GoodObject* stone = ground({300, 600}, make(BaseGood::eSundry, GoodsTestData::kStone));
    // Throw and tick it first, so that there are flight speeds and a shown label for the next drop
    // to reset.
    stone->initFloatingMotion(true, -10, 4, 1);
    stone->doLogic();
    engine::Label* label = stone->getNameLabel();
    ASSERT_TRUE(label && label->isVisible());
    manager().removeGoodObject(stone);
    // Emptying the autorelease pool drops the references still waiting there, so that they do not
    // hold the removed object when the next drop is made.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    GoodObject* heap = ground({500, 610}, nullptr, 30);
    EXPECT_EQ(heap, stone) << "the goods object that left, kept";
    EXPECT_EQ(heap->getLinkedGood(), nullptr);
    EXPECT_EQ(heap->getMoney(), 30);
    EXPECT_FALSE(heap->isFlying());
    EXPECT_FLOAT_EQ(heap->hitSpeedX_, 0.0f);
    EXPECT_FLOAT_EQ(heap->getLiftOffset(), 40.0f);
    EXPECT_EQ(heap->getShadow(), nullptr) << "made on its first tick";
    EXPECT_EQ(heap->getGlow(), nullptr);
    // The label is detached, not destroyed: the iron drop below gets the same pointer back with
    // new text.
    EXPECT_EQ(heap->getNameLabel()->getParent(), nullptr) << "copper shows no name";
    EXPECT_EQ(heap->getNumberOfRunningActions(), 0);
    EXPECT_EQ(heap->getScale(), 1.0f);
    ASSERT_NE(heap->getAniPlayer(), nullptr);
    EXPECT_EQ(heap->getAniPlayer()->getParent(), heap);
    heap->removeFromParent();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    std::shared_ptr<BaseGood> iron = make(BaseGood::eSundry, GoodsTestData::kIron);
    GoodObject* again = ground({700, 600}, iron);
    EXPECT_EQ(again, stone);
    EXPECT_EQ(again->getNameLabel(), label) << "the label kept";
    EXPECT_EQ(label->getParent(), again);
    EXPECT_EQ(label->getString(), iron->getName());
    EXPECT_FALSE(label->isVisible()) << "hidden until the first tick";
    EXPECT_FLOAT_EQ(label->getPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(again->getAniPlayer()->getScale(), 0.7f);
    EXPECT_EQ(manager().getGoodObjects(), std::vector<GameObject*>{again});
}

TEST_F(GoodObjectTest, AThrowDownBouncesOffTheGroundAtOneSeventh) {
    GoodObject* g = ground({500, 600}, nullptr, 10);
    // The throw down of 2 becomes 2 * 17 = 34, and the ground speeds grow by half, 4 to 6 and 2 to
    // 3. An upward throw is multiplied by 1.7 instead, so -3 gives -5.1 at the end of this test.
    g->initFloatingMotion(true, 2, 4, 2);  // down at 34; sideways 6, depth 3
    EXPECT_FLOAT_EQ(g->floatSpeedY_, 34.0f);
    g->initFloatingMotion(true, -20, 10, 10);
    EXPECT_FLOAT_EQ(g->floatSpeedY_, 34.0f) << "a flying heap is not thrown again";
    EXPECT_FLOAT_EQ(g->hitSpeedX_, 6.0f);

    // The fall of 34 overshoots the ground, so the height is held at 1 and the bounce waits for
    // the next tick. The ground speeds are added to the map place, and the icon turns 15 degrees a
    // tick.
    g->doLogic();
    EXPECT_TRUE(g->isFlying());
    EXPECT_FLOAT_EQ(g->heightOffset(), 1.0f) << "held at the ground line";
    EXPECT_FLOAT_EQ(g->floatSpeedY_, 34.5f);
    EXPECT_FLOAT_EQ(g->floatAccelY_, 0.12f);
    EXPECT_EQ(g->mapPos(), engine::Vec2(506, 603));
    EXPECT_FLOAT_EQ(g->getAniPlayer()->getRotation(), 15.0f);
    EXPECT_EQ(g->getAniPlayer()->getPosition(), engine::Vec2(0, -1.0f));

    // The bounce divides the fall speed by -7: 34.5 becomes about -4.93, upward, and the heap
    // rises by that in the same tick. Sideways speed falls to a third, 6 to 2, and depth speed is
    // divided by 2.1.
    g->doLogic();
    const float bounced = 34.5f / -7.0f;
    EXPECT_TRUE(g->isFlying());
    EXPECT_FLOAT_EQ(g->heightOffset(), bounced);
    EXPECT_FLOAT_EQ(g->floatSpeedY_, bounced + 0.5f);
    EXPECT_FLOAT_EQ(g->floatAccelY_, 0.12f) << "the acceleration starts again";
    EXPECT_FLOAT_EQ(g->hitSpeedX_, 2.0f);
    EXPECT_FLOAT_EQ(g->hitSpeedY_, 3.0f / 2.1f);
    EXPECT_FLOAT_EQ(g->getAniPlayer()->getRotation(), 30.0f);

    // Up 1 or more is ten times as fast; sideways speeds add up once landed.
    GoodObject* h = ground({700, 600}, nullptr, 10);
    h->initFloatingMotion(true, -3, 0, 0);
    EXPECT_FLOAT_EQ(h->floatSpeedY_, -3 * 1.7f);
}

struct Landing {
    const char* name;
    float speed;
    bool bounces;
};
// GoogleTest finds PrintTo through the parameter's type and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const Landing& l, std::ostream* os) { *os << l.name; }

class GoodLandingTest : public GoodObjectTest, public testing::WithParamInterface<Landing> {};

// The hero stands on the heap throughout: it is taken only once the heap
// rests at its lift, never in flight nor on the landing tick.
TEST_P(GoodLandingTest, OnlyASpeedStrictlyInsideTwentyFiveComesToRest) {
    const Landing& l = GetParam();
    GameObject* hero = object().at({500, 600}).unlisted().hero();
    ASSERT_EQ(world_.hero, hero);
    GoodObject* g = ground({500, 600}, nullptr, 30);
    g->initFloatingMotion(true, 0, 2, 2);
    g->setHeightOffset(0.5f);  // just past the ground line
    g->floatSpeedY_ = l.speed;
    g->doLogic();
    EXPECT_EQ(heroCopper(), 0) << "not on the landing tick";
    // Exactly 25 still bounces, in either direction. For a fall, 25 / -7 + 0.5 is about -3.07,
    // where 0.5 is the downward pull added after the bounce.
    if (l.bounces) {
        EXPECT_TRUE(g->isFlying());
        EXPECT_FLOAT_EQ(g->floatSpeedY_, l.speed / -7.0f + 0.5f);
        return;
    }
    EXPECT_FALSE(g->isFlying());
    EXPECT_FLOAT_EQ(g->heightOffset(), 0.0f) << "at the ground on the landing tick";
    EXPECT_EQ(g->mapPos(), engine::Vec2(500, 600)) << "no speed left";
    // Coming to rest takes two ticks: the first puts the heap on the ground line without speed,
    // the second raises it by its lift of 40 and lets the hero take it.
    g->doLogic();
    EXPECT_FLOAT_EQ(g->heightOffset(), -40.0f) << "then held at its lift";
    EXPECT_FLOAT_EQ(g->getAniPlayer()->getRotation(), 0.0f);
    EXPECT_EQ(heroCopper(), 30);
}

// The names become part of the test names, which may hold letters, digits and underscores, hence
// down24_9.
INSTANTIATE_TEST_SUITE_P(Speeds, GoodLandingTest,
                         testing::Values(Landing{"down25", 25, true}, Landing{"down24_9", 24.9f, false},
                                         Landing{"up24_9", -24.9f, false}, Landing{"up25", -25, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// heroOffset is measured from the heap. pulled is not read for a heap that is taken, because the
// test returns before that check.
struct Contact {
    const char* name;
    engine::Vec2 heroOffset;
    int amount;
    bool flying;
    bool pulled, taken;
};
void PrintTo(const Contact& c, std::ostream* os) { *os << c.name; }

class CopperContactTest : public GoodObjectTest, public testing::WithParamInterface<Contact> {};

// A resting heap glides a third of the way to a hero closer than 100 and is
// taken when the hero stands in its 40 x 40 box, edges included.
TEST_P(CopperContactTest, TheHeapIsPulledWithinAHundredAndTakenInsideItsBox) {
    const Contact& c = GetParam();
    const engine::Vec2 at(1000, 500);
    object().at(at + c.heroOffset).unlisted().hero().build();
    GoodObject* heap = ground(at, nullptr, c.amount);
    if (c.flying) {
        // High enough to stay in flight for both ticks, so the hero on the same spot gets nothing.
        heap->initFloatingMotion(true, -10, 0, 0);
        heap->setHeightOffset(-200);
    }
    heap->doLogic();
    EXPECT_EQ(heroCopper(), c.taken ? c.amount : 0);
    // The removal is posted, so the parent is checked after it has run. For the heap of 0 copper
    // this is the check that counts, since the hero's copper reads 0 either way.
    runPosted();
    EXPECT_EQ(heap->getParent() == nullptr, c.taken) << "taken heaps leave at the end of the step";
    if (c.taken) return;
    const engine::Vec2 before = heap->mapPos();
    heap->doLogic();
    const engine::Vec2 moved = heap->mapPos() - before;
    // The second tick covers a third of the full offset, 99 / 3 = 33, so the first tick must have
    // left the heap in place. An offset of (-60, 60) is about 85 long and gives a step of (-20,
    // 20).
    if (c.pulled) {
        // Map coordinates near 1000 keep about 1e-4 of the third.
        EXPECT_NEAR(moved.x, c.heroOffset.x / 3, 1e-3);
        EXPECT_NEAR(moved.y, c.heroOffset.y / 3, 1e-3);
    } else if (!c.flying) {
        EXPECT_EQ(moved, engine::Vec2::ZERO);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Distances, CopperContactTest,
    testing::Values(Contact{"pulledAt99", {99, 0}, 20, false, true, false},
                    Contact{"notAt100", {100, 0}, 20, false, false, false},
                    Contact{"pulledDiagonally", {-60, 60}, 20, false, true, false},
                    Contact{"takenAtTheBoxCorner", {20, 20}, 20, false, true, true},
                    Contact{"takenAtTheOtherCorner", {-20, -20}, 20, false, true, true},
                    Contact{"justOutsideTheBox", {20.5f, 0}, 20, false, true, false},
                    Contact{"neverInFlight", {0, 0}, 20, true, false, false},
                    Contact{"zeroCopperStaysForEver", {0, 0}, 0, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Look {
    const char* name;
    int kind, id, quality;
    bool glows;
};
void PrintTo(const Look& l, std::ostream* os) { *os << l.name; }

class GoodLookTest : public GoodObjectTest, public testing::WithParamInterface<Look> {};

// The name in the quality colour under the icon, shown from the first tick;
// the glow only for equipment of some quality.
TEST_P(GoodLookTest, TheNameShowsUnderTheIconAndQualityEquipmentGlows) {
    const Look& l = GetParam();
    std::shared_ptr<BaseGood> good = make(l.kind, l.id);
    // Set the quality before the drop is made: label colour and glow are checked straight after,
    // ahead of the first tick.
    good->setProperty(BaseGood::kQuality, l.quality);
    GoodObject* g = ground({600, 600}, good);
    engine::Label* label = g->getNameLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), good->getName());
    // The colour is packed as 0xRRGGBB, and the uint8_t casts keep the low byte of each shifted
    // value.
    const int rgb = good->getQualityColor();
    EXPECT_EQ(label->getColor(), engine::Color3B(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)));
    EXPECT_FALSE(label->isVisible()) << "hidden until the first tick";
    EXPECT_FLOAT_EQ(g->getAniPlayer()->getScale(), 0.7f);
    EXPECT_EQ(g->getGlow() != nullptr, l.glows);

    g->initFloatingMotion(true, -10, 0, 0);
    g->doLogic();  // up 17: 17 above the ground
    EXPECT_TRUE(label->isVisible());
    // The label's y is the icon's height less the lift, 17 - 28 = -11. The 17 comes from the
    // throw, 10 * 1.7.
    EXPECT_FLOAT_EQ(label->getPositionY(), 17.0f - 28.0f) << "one label offset under the icon";
    EXPECT_FLOAT_EQ(label->getPositionX(), 0.0f);
    if (!l.glows) return;
    engine::ParticleSystemQuad* glow = g->getGlow();
    EXPECT_EQ(glow->getPosition(), engine::Vec2(0, 17.0f)) << "with the icon";
    EXPECT_EQ(glow->getLocalZOrder(), 100);
    EXPECT_EQ(glow->getPositionType(), engine::ParticleSystem::PositionType::RELATIVE);
    const engine::Color4F colour = glow->getStartColor();
    EXPECT_FLOAT_EQ(colour.r, float((rgb >> 16) & 0xFF) / 255);
    EXPECT_FLOAT_EQ(colour.g, float((rgb >> 8) & 0xFF) / 255);
    EXPECT_FLOAT_EQ(colour.b, float(rgb & 0xFF) / 255);
    EXPECT_FLOAT_EQ(colour.a, 1.0f);
    // The rest is the glow file's, as written.
    EXPECT_EQ(glow->getTotalParticles(), glow_.maxParticles);
    EXPECT_FLOAT_EQ(glow->getLife(), glow_.particleLifespan);
    EXPECT_FLOAT_EQ(glow->getSpeed(), glow_.speed);
    EXPECT_FLOAT_EQ(glow->getDuration(), glow_.duration);
}

INSTANTIATE_TEST_SUITE_P(
    Goods, GoodLookTest,
    testing::Values(Look{"blueSword", BaseGood::eEquipment, GoodsTestData::kSword, 1, true},
                    Look{"goldRing", BaseGood::eEquipment, GoodsTestData::kRing, 4, true},
                    Look{"plainSword", BaseGood::eEquipment, GoodsTestData::kSword, 0, false},
                    Look{"purpleStone", BaseGood::eSundry, GoodsTestData::kStone, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The shadow's scale is 50 / 74 times a factor that falls with height. At rest the height is
// divided by 300, in flight by 500: the throw from -250 reaches -267, which gives 50 * 0.466 / 74,
// about 0.31.
TEST_F(GoodObjectTest, TheShadowShrinksAsTheIconRises) {
    GoodObject* g = ground({600, 600}, nullptr, 5);
    g->doLogic();
    ASSERT_NE(g->getShadow(), nullptr);
    EXPECT_EQ(g->getShadow()->getLocalZOrder(), -1);
    // At rest the body's bottom is 40 above the ground line: 50 x (1 - 40/300) / 74.
    EXPECT_FLOAT_EQ(g->getShadow()->getScale(), 50.0f * (-40.0f / 300 + 1) / 74);
    EXPECT_FLOAT_EQ(g->getShadow()->getPositionX(), 5.0f) << "centred under the body";
    g->initFloatingMotion(true, -10, 0, 0);
    g->setHeightOffset(-250);
    g->doLogic();  // 17 higher
    EXPECT_FLOAT_EQ(g->getShadow()->getScale(), 50.0f * (-267.0f / 500 + 1) / 74);
    // More than 500 up, the factor would fall below zero, so the scale stops at 0.01.
    g->setHeightOffset(-600);
    g->doLogic();
    EXPECT_FLOAT_EQ(g->getShadow()->getScale(), 0.01f);
}

}  // namespace groundgoodstest
}  // namespace tw::test

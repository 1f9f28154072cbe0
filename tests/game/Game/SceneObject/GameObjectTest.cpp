/*
 * Checks how a scene object keeps its numbers and flags, follows a cut scene, comes into view,
 * moves on the map and marks the map cells it covers. The tests put the surroundings into world_
 * (map, view, lock, walls, cut scene), make objects through the object() builder or from level
 * data, and then run the logic step by step. State carries over between the steps of a test, so
 * many expected numbers depend on the calls before them.
 */
#include <gtest/gtest.h>

#include "game/Component/Resource/ResourceLoader.h"
#include "game/Game/SceneObject/ControlFieldObject.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {
namespace {

using datafmt::AIBlockSpec;

class GameObjectTest : public ObjectTest {};

// Property 0 is held between 0 and property 1, and property 2 between 0 and property 3, so the
// maxima 80 and 20 are set as well. Property 5 has no bounds here and may go negative.
TEST_F(GameObjectTest, PropertiesAreStoredBiasedAndClampedByTheirMaxima) {
    GameObject* o = object().at({0, 0}).noAnimation();
    o->setObjPropertyValue(0, 50);
    o->setObjPropertyValue(1, 80);
    o->setObjPropertyValue(2, 10);
    o->setObjPropertyValue(3, 20);
    o->setObjPropertyValue(5, 10);
    EXPECT_NE(o->properties().at(0).stored, 50) << "the number in memory is not the value";
    EXPECT_EQ(o->getObjPropertyValue(0), 50);

    struct Case {
        int32_t kind, delta, expected;
    } cases[] = {
        {0, -1000, 0}, {0, +1000, 80}, {0, -30, 50}, {2, -1000, 0}, {2, +1000, 20}, {5, +1000, 1010}, {5, -2000, -990},
    };
    // The cases build on each other, so their order matters: property 0 goes from 50 to 0 instead
    // of -950, then to 80 instead of 1000, then down 30 to 50.
    for (const Case& c : cases) {
        o->changeObjProperty(c.kind, c.delta);
        EXPECT_EQ(o->getObjPropertyValue(c.kind), c.expected) << "kind " << c.kind << " by " << c.delta;
    }
    // Changing a kind that was not set does not create it. It reads as -1, which a set kind could
    // also hold, so hasObjProperty tells the two apart.
    o->changeObjProperty(7, 5);
    EXPECT_FALSE(o->hasObjProperty(7)) << "an absent kind stays absent";
    EXPECT_EQ(o->getObjPropertyValue(7), -1);

    // The state-flag operations ignore the two top bits of their mask.
    o->addStateFlags(GameObject::kVisibleFlag | 0x40000000u);
    EXPECT_EQ(o->stateFlags(), 0x8u);
    EXPECT_TRUE(o->hasStateFlags(0xC0000008u));
    o->removeStateFlags(GameObject::kVisibleFlag);
    EXPECT_EQ(o->stateFlags(), 0u);
}

// Kinds kept in place and kinds kept aside behave alike, and a copy (a
// shadow takes its owner's) carries both.
TEST_F(GameObjectTest, EveryKindIsKeptApartAndCopied) {
    GameObject* o = object().at({0, 0}).noAnimation();
    const int32_t kinds[] = {-5, 5, 31, 32, 1000};  // 0 and 2 would be clamped
    for (int32_t kind : kinds) EXPECT_FALSE(o->hasObjProperty(kind)) << kind;
    // Set them all before reading any: a kind that shared another's place would then read back the
    // later value. Kind 31 gets 100 and kind 32 gets 103.
    for (int32_t kind : kinds) o->setObjPropertyValue(kind, kind * 3 + 7);
    for (int32_t kind : kinds) {
        EXPECT_TRUE(o->hasObjProperty(kind)) << kind;
        EXPECT_EQ(o->getObjPropertyValue(kind), kind * 3 + 7) << kind;
        o->changeObjProperty(kind, 2);
        EXPECT_EQ(o->getObjPropertyValue(kind), kind * 3 + 9) << kind;
    }
    EXPECT_FALSE(o->hasObjProperty(30)) << "a neighbour of a set kind stays absent";
    EXPECT_FALSE(o->hasObjProperty(33));
    PropertyStore copy = o->properties();
    // The original changes after the copy was taken, 32 from 105 to 0 and 31 from 102 to 0. The
    // copy must keep the old numbers.
    o->setObjPropertyValue(32, 0);
    o->setObjPropertyValue(31, 0);
    EXPECT_NE(copy.at(32).stored, o->properties().at(32).stored) << "the copy is its own";
    EXPECT_NE(copy.at(31).stored, o->properties().at(31).stored);
    for (int32_t kind : {-5, 5, 1000}) EXPECT_EQ(copy.at(kind).stored, o->properties().at(kind).stored) << kind;
    EXPECT_THROW(copy.at(7), std::out_of_range);
}

// One 9-byte key: frame (big-endian), action, an ignored byte, x, y (signed
// big-endian), flags.
void putKey(std::vector<signed char>& bytes, int frame, int action, int x, int y, int flags) {
    // High byte first, negative numbers in two's complement: 300 is 0x012C and gives 01 2C, -20 is
    // 0xFFEC and gives FF EC.
    auto be16 = [&](int v) {
        bytes.push_back(static_cast<signed char>((v >> 8) & 0xFF));
        bytes.push_back(static_cast<signed char>(v & 0xFF));
    };
    be16(frame);
    bytes.push_back(static_cast<signed char>(action));
    bytes.push_back(0x55);
    be16(x);
    be16(y);
    bytes.push_back(static_cast<signed char>(flags));
}

// One frame lasts two ticks, so the key of frame 20 belongs to tick 40. Between two keys the place
// is start + (end - start) * t / d, where t counts the ticks since the first key and d the ticks
// between both. Action, facing and visibility come from a key itself, when its frame is played on
// an even tick.
TEST_F(GameObjectTest, CutSceneKeysAreSearchedAppliedOnEvenTicksAndInterpolated) {
    LevelData level({{0, 0, 0}}, {actorWords(0, {0, 0}), actorWords(0, {0, 0})});
    std::vector<signed char> bytes;
    putKey(bytes, 10, 1, 100, 200, 0);
    putKey(bytes, 20, 0, 300, 100, 1);   // faces left
    putKey(bytes, 30, 1, 500, 100, 2);   // hides
    putKey(bytes, 40, 0, -20, 100, 4);   // the cut scene's own actor only
    putKey(bytes, 50, 0, 600, 100, 8);   // leaves the cut scene
    auto& frames = ResourceLoader::scene().trailerKeyFrames;
    frames.init(1);
    frames[0].init(1);
    frames[0][0].init(static_cast<uint32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) frames[0][0][static_cast<uint32_t>(i)] = bytes[i];

    // Level actor 1, following the cut scenes' actor 0.
    auto follower = [&](engine::Vec2 p) -> GameObject* { return object().at(p).fromActor(1).cutSceneActor(0); };
    GameObject* o = follower({0, 0});
    auto at = [&](int frame, int ticks, int actor = 1, GameObject* who = nullptr) {
        world_.trailer = {0, frame, ticks, actor};
        (who ? who : o)->followTrailer();
    };
    at(10, 20);
    EXPECT_EQ(mapPointOf(o), engine::Vec2(100, 200));
    EXPECT_TRUE(o->hasStateFlags(GameObject::kVisibleFlag));
    EXPECT_FALSE(facesLeft(o));
    EXPECT_EQ(o->getAniPlayer()->curAction(), 1);

    at(15, 30);  // halfway: t = 10 of d = 20
    EXPECT_EQ(mapPointOf(o), engine::Vec2(200, 150));
    at(20, 41);  // the key's frame on an odd tick: moved on, nothing applied
    EXPECT_EQ(mapPointOf(o), engine::Vec2(310, 100));
    EXPECT_FALSE(facesLeft(o));
    EXPECT_EQ(o->getAniPlayer()->curAction(), 1);
    // On an even tick the key itself is applied. The place is its x of 300, not the 320 that
    // interpolating two ticks past tick 40 would give.
    at(20, 42);
    EXPECT_EQ(mapPointOf(o), engine::Vec2(300, 100));
    EXPECT_TRUE(facesLeft(o));
    EXPECT_TRUE(o->hasStateFlags(GameObject::kFaceLeftFlag));
    EXPECT_EQ(o->getAniPlayer()->curAction(), 0);

    at(12, 25);  // a jump back searches down to key 0
    EXPECT_EQ(mapPointOf(o), engine::Vec2(100 + 5 * 200 / 20.f, 200 - 5 * 100 / 20.f));

    at(30, 60);
    EXPECT_FALSE(o->hasStateFlags(GameObject::kVisibleFlag));
    EXPECT_FALSE(o->isVisible());
    EXPECT_EQ(mapPointOf(o), engine::Vec2(500, 100)) << "a hiding key still places it";

    at(40, 80, 1);  // this object is the cut scene's actor: it stays
    EXPECT_EQ(mapPointOf(o), engine::Vec2(-20, 100));
    at(44, 88, 1);  // and follows on: 8 ticks of 20 towards (600, 100)
    EXPECT_EQ(mapPointOf(o), engine::Vec2(-20 + 8 * 620 / 20.f, 100));
    const engine::Vec2 leftAt = mapPointOf(o);
    at(40, 80, 7);  // another actor's cut scene: it leaves, hidden
    EXPECT_FALSE(o->isVisible());
    at(44, 88, 1);
    EXPECT_EQ(mapPointOf(o), leftAt) << "no longer following";

    GameObject* late = follower({7, 9});
    at(99, 198, 1, late);  // past the last key: no interpolation beyond it
    EXPECT_EQ(mapPointOf(late), engine::Vec2(7, 9));
    // The key of frame 50 ends the following without placing the object at its own (600, 100),
    // unlike the hiding key of frame 30, which does place it.
    at(50, 100, 1, late);
    at(10, 20, 1, late);
    EXPECT_EQ(mapPointOf(late), engine::Vec2(7, 9)) << "flag 8 ends the following";

    GameObject* idle = follower({7, 9});
    world_.trailer = {-1, 10, 20, 1};
    idle->followTrailer();
    EXPECT_EQ(mapPointOf(idle), engine::Vec2(7, 9)) << "no cut scene running";
}

// Enemies show up by their appearance mode (actor word 18) once their
// control field is activated; other objects by the camera view.
TEST_F(GameObjectTest, AppearanceModes) {
    // Type 0: enemies; type 1: other objects. Actor 0 is the watched object
    // of mode 3; the others are made per case.
    std::vector<std::vector<int>> actors = {actorWords(1, {0, 0})};
    // Actor 0 comes first, so each of these actors has its mode as its index and enemy(mode) finds
    // it. The pairs overwrite single words: 18 is the mode, 19 the count mode 4 waits for, 20 the
    // object mode 3 watches and 21 the threshold for that object's property 0.
    for (int mode = 1; mode <= 6; ++mode)
        actors.push_back(actorWords(0, {500, 300}, {400, 200, 200, 200}, {{18, mode}, {19, 3}, {20, 0}, {21, 40}}));
    actors.push_back(actorWords(0, {500, 300}, {}, {{18, 3}, {20, 99}, {21, 40}}));  // watches no object
    LevelData level({{-1, 0, 4}, {-1, 0, 0}}, actors);
    world_.map = {2000, 720};
    manager().createLevelObjects();
    GameObject* watched = manager().getLevelObject(0);
    ASSERT_NE(watched, nullptr);
    watched->setObjPropertyValue(0, 50);

    ControlFieldObject* field = ControlFieldObject::create();
    GameObject* hero = object().at({0, 0}).noAnimation().hero();
    auto enemy = [&](int mode) { return manager().getLevelObject(static_cast<uint32_t>(mode)); };
    // Before the activation mode 5 alone shows and the others stay frozen. This pass does not
    // advance mode 4's counter, which would otherwise reach 3 one tick early below.
    for (int mode = 1; mode <= 7; ++mode) {
        linkToField(enemy(mode), field);
        enemy(mode)->doAppearLogic();
        EXPECT_EQ(enemy(mode)->isVisible(), mode == 5) << "mode " << mode << " before the field is activated";
        EXPECT_EQ(enemy(mode)->hasStateFlags(GameObject::kFrozenFlag), mode != 5);
    }
    // Activated; the hero is outside the area, the watched object above the
    // threshold: modes 1 and 5 show, 4 counts.
    field->locked_ = true;
    // Runs one round of appearance logic and returns who is shown, with mode 1 at index 0. An
    // enemy is frozen exactly while it is not shown.
    auto tick = [&] {
        std::vector<bool> shown;
        for (int mode = 1; mode <= 7; ++mode) {
            enemy(mode)->doAppearLogic();
            shown.push_back(enemy(mode)->isVisible());
            EXPECT_EQ(enemy(mode)->hasStateFlags(GameObject::kFrozenFlag), !enemy(mode)->isVisible()) << mode;
        }
        return shown;
    };
    using V = std::vector<bool>;
    EXPECT_EQ(tick(), (V{true, false, false, false, true, false, false}));
    moveTo(hero, {450, 250});
    EXPECT_EQ(tick(), (V{true, true, false, false, true, false, false})) << "the hero stands in the area";
    // Property 0 falls from 50 to 40, equal to the threshold: mode 3 shows on reaching it, without
    // going below.
    watched->changeObjProperty(0, -10);
    // Mode 6 is unknown and never shows; actor 7 watches an object that
    // does not exist.
    EXPECT_EQ(tick(), (V{true, true, true, true, true, false, false}))
        << "property 0 at the threshold; the counter reached 3 on the third activated tick";
}

TEST_F(GameObjectTest, OtherObjectsAppearWhenTheViewReachesThemAndEnemiesEnterByTheirGroup) {
    AIBlockSpec none;
    loadAI(aiFile({{"stand", {none}}, {"chuchang1", {none}}, {"chuchang2", {none}}}));
    LevelData level({{-1, 1, 0}, {-1, 1, 4}},
                    {actorWords(0, {2000, 300}, {1900, 200, 200, 200}), actorWords(0, {2000, 300}, {}, {{2, 4}}),
                     actorWords(1, {0, 0}, {}, {{18, 5}, {17, 2}}), actorWords(1, {0, 0}, {}, {{18, 5}, {17, 1}})});
    world_.map = {4000, 720};
    manager().createLevelObjects();
    GameObject* far = manager().getLevelObject(0);
    GameObject* flagged = manager().getLevelObject(1);
    far->doAppearLogic();
    flagged->doAppearLogic();
    EXPECT_FALSE(far->isVisible());
    EXPECT_TRUE(flagged->isVisible()) << "state word bit 2 shows at once";
    world_.view = {1000, 0, 1280, 720};
    far->doAppearLogic();
    EXPECT_TRUE(far->isVisible());

    EXPECT_EQ(manager().getLevelObject(2)->getCurAIMachine().getCurGroupName(), "stand");
    // Word 17 selects the entry group, 2 for chuchang2 and 1 for chuchang1. Both enemies have mode
    // 5, which needs no activated field, so one call is enough.
    for (uint32_t i : {2u, 3u}) manager().getLevelObject(i)->doAppearLogic();
    EXPECT_EQ(manager().getLevelObject(2)->getCurAIMachine().getCurGroupName(), "chuchang2");
    EXPECT_EQ(manager().getLevelObject(3)->getCurAIMachine().getCurGroupName(), "chuchang1");

    // Shown once, the visibility follows the visible bit; a script's hiding
    // holds.
    far->addStateFlags(GameObject::kVisibleFlag);
    // syncVisibility carries the flag over to what is shown. setHidden wins over the flag, as the
    // last steps of this test show.
    far->syncVisibility();
    EXPECT_TRUE(far->isVisible());
    far->removeStateFlags(GameObject::kVisibleFlag);
    far->syncVisibility();
    EXPECT_FALSE(far->isVisible());
    far->setHidden(true);
    far->addStateFlags(GameObject::kVisibleFlag);
    far->syncVisibility();
    EXPECT_FALSE(far->isVisible());
}

// The box runs from x - 20 to x + 30, and a step that would bring its leading side onto an edge is
// refused. At x 21 the left side is at 1, so -1 would put it on 0; at 3969 the right side is at
// 3999, so +1 would put it on 4000. The lock works the same way with its sides 1000 and 2280.
TEST_F(GameObjectTest, MovesStopAtTheMapEdgeTheLockAndWalls) {
    // The body box is 50 wide, from x - 20.
    struct Case {
        const char* name;
        float x, dx;
        int32_t lockMode;
        float expected;
    } cases[] = {
        {"left edge, moving left", 21, -1, 0, 21},
        {"left edge, moving right", 21, 5, 0, 26},
        {"left edge, standing", 20, 0, 0, 20},
        {"right edge, moving right", 3969, 1, 0, 3969},
        {"right edge, moving left", 3969, -1, 0, 3968},
        {"lock's left side", 1021, -1, 1, 1021},
        {"lock's left side, moving right", 1021, 3, 1, 1024},
        {"lock's right side", 2249, 1, 1, 2249},
        {"lock's right side, moving left", 2249, -1, 1, 2248},
        {"inside the lock", 1500, -8, 1, 1492},
        {"wall at 1100: the step is cut to 9", 1090, 20, 0, 1099},
    };
    world_.map = {4000, 720};
    world_.lockRect = {1000, 0, 1280, 720};
    // A wall stops the object's point, not its box: from 1090 the step of 20 ends at 1099, one
    // short of the wall. The other cases do not step across 1100.
    world_.wallsX = {1100};
    GameObject* o = object().at({0, 300});
    for (const Case& c : cases) {
        world_.lockMode = c.lockMode;
        moveTo(o, {c.x, 300});
        requestMove(o, {c.dx, 4});
        o->updateScreenPosition();
        EXPECT_EQ(mapPointOf(o).x, c.expected) << c.name;
        EXPECT_EQ(mapPointOf(o).y, 304) << c.name << ": the y move is never blocked by the edge or lock";
    }

    world_.wallsX.clear();
    // Half scale turns the step (10, 10) into (5, 5). Map y grows downward and screen y upward, so
    // the screen place is 505 - 100 = 405 and 720 - 305 + 50 = 465.
    world_.moveScale = 0.5f;
    world_.view = {100, 50, 1280, 720};
    moveTo(o, {500, 300});
    requestMove(o, {10, 10});
    o->setHeightOffset(-30);
    o->updateScreenPosition();
    EXPECT_EQ(mapPointOf(o), engine::Vec2(505, 305));
    EXPECT_EQ(o->getPosition(), engine::Vec2(505 - 100, 720 - 305 + 50));
    EXPECT_EQ(o->getLocalZOrder(), 305) << "z follows the map y";
    EXPECT_EQ(o->getAniPlayer()->getPosition(), engine::Vec2(0, 30));
    o->setFixedZOrder(7);
    o->updateScreenPosition();
    EXPECT_EQ(o->getLocalZOrder(), 7);
}

// Cells are 256 x 256, numbered row by row, and cell n sets bit n % 64. With 4 columns, (300, 300)
// lies in column 1 of row 1 and gives bit 1 * 4 + 1 = 5. On big maps cells 6 and 70 share bit 6,
// so a common bit does not prove a common cell.
TEST_F(GameObjectTest, CellMasks) {
    struct Case {
        const char* name;
        engine::Size map;
        engine::Rect rect;
        uint64_t expected;
    } cases[] = {
        // 1000 x 600: 4 columns, 3 rows.
        {"outside, before the origin", {1000, 600}, {-600, -600, 100, 100}, 0},
        {"outside, past the far edge", {1000, 600}, {2000, 100, 10, 10}, 0},
        {"below the map", {1000, 600}, {100, 900, 10, 10}, 0},
        {"one cell", {1000, 600}, {300, 300, 10, 10}, uint64_t(1) << 5},
        {"straddling four cells", {1000, 600}, {200, 200, 100, 100}, (1ull << 0) | (1ull << 1) | (1ull << 4) | (1ull << 5)},
        {"starting before the origin", {1000, 600}, {-50, -50, 100, 100}, 1},
        {"reaching past the far edges", {1000, 600}, {900, 500, 500, 500}, (1ull << 7) | (1ull << 11)},
        // 2560 x 2560: 100 cells; cell 70 folds onto bit 6.
        {"cell 70 of 100", {2560, 2560}, {10, 1800, 10, 10}, 1ull << 6},
        {"cell 6 of 100", {2560, 2560}, {1540, 10, 10, 10}, 1ull << 6},
        {"cells 63 and 64", {2560, 2560}, {768, 1540, 256, 10}, (1ull << 63) | 1ull},
        {"the whole big map", {2560, 2560}, {0, 0, 2560, 2560}, ~uint64_t(0)},
    };
    // The far side of a rectangle counts as covered. In the case of cells 63 and 64, x runs from
    // 768 to 1024, and 1024 already belongs to column 4, which adds cell 64 and so bit 0.
    for (const Case& c : cases) {
        world_.map = c.map;
        EXPECT_EQ(getMapCellMask(c.rect), c.expected) << c.name;
    }
}

// The three actors stand at (0, 0), in cell 0, so bit 5 or bits 7 and 11 can come from their areas
// alone. The third area crosses y 512, the border between rows 1 and 2, and takes a bit from both.
TEST_F(GameObjectTest, LevelObjectsTakeTheMaskOfTheirArea) {
    world_.map = {1000, 600};
    LevelData level({{-1, 0, 0}}, {actorWords(0, {0, 0}, {300, 300, 10, 10}), actorWords(0, {0, 0}, {0, 0, 300, 10}),
                                   actorWords(0, {0, 0}, {900, 500, 50, 50})});
    EXPECT_EQ(manager().getLevelObject(0), nullptr) << "before the level's objects are made";
    manager().createLevelObjects();
    const uint64_t expected[] = {1ull << 5, 0b11, (1ull << 7) | (1ull << 11)};
    for (uint32_t i = 0; i < 3; ++i) {
        GameObject* o = manager().getLevelObject(i);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->getObjDataRect(), getLevelObjectRect(i));
        EXPECT_EQ(o->cellMask(), expected[i]) << "level object " << i;
        EXPECT_EQ(o->getParent(), root_);
    }
    EXPECT_EQ(manager().getLevelObject(3), nullptr);
    EXPECT_EQ(manager().getActorObjects().size(), 3u);
}

}  // namespace
}  // namespace tw::test

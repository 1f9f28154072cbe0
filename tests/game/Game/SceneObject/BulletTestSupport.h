#pragma once

#include <vector>

#include "game/Game/SceneObject/Bullet.h"
#include "tests/game/Game/SceneObject/FighterTestSupport.h"

namespace tw::test {

// Animation 1 of the bullet tests: one 20 x 20 box for body and attack, and
// the actions a bullet row names. Every frame lasts one tick.
struct BulletAnimation {
    enum Action {
        kLaunch = 0,     // 2 frames
        kFlight = 1,     // an attack frame: reaction 1, hit flag 1
        kEnd = 2,        // 2 frames, no attack
        kSplit = 3,      // flight that fires a sub-bullet of row kSubRow
        kInvulnerable = 4,  // a target's frame with value 6
        kGuard = 5,      // a target's frame with a guard rectangle
        kPercent = 6,    // flight with damage percent 150 (value 8)
        kReact = 7,      // an attack frame with reaction 1 and no hit flag
        kEvents = 8,     // a step of 7, a shake (3, 2) for 5 frames, the game at half speed
        kCount
    };
    static constexpr int kSubRow = 0;

    static datafmt::AniRecordSpec record() {
        using namespace datafmt;
        AniRecordSpec r;
        r.version = 203;
        r.slotMLGIds = {0};
        r.slotLists = {{}};
        r.slotAlternatives = {{}};
        r.imageRefs = {imageRef(0, 0)};
        r.frameBoxIndices = {0, 0};
        r.framePlacementCounts = {1};
        r.framePlacementStart = {0, 1};
        AniPlacement p;
        p.word = placementWord(0, 0);
        r.placements = {p};
        r.actionBytes = std::vector<int8_t>(kCount, 0);
        r.actionFrameCounts = {2, 1, 2, 1, 1, 1, 1, 1, 1};
        r.actionFirstWord.push_back(0);
        for (int8_t n : r.actionFrameCounts) r.actionFirstWord.push_back(int16_t(r.actionFirstWord.back() + 2 * n));
        const int frames = r.actionFirstWord.back() / 2;
        for (int k = 0; k < frames; ++k) {
            r.sequenceFrames.push_back(controlWord(0));
            r.sequenceFrames.push_back(0);
        }
        r.details.resize(size_t(frames));
        const std::array<int8_t, 6> hit = {1, 0, 0, 1, 0, 0};
        r.details[2].attributes = hit;
        r.details[5].attributes = hit;
        r.details[5].values = {{2, kSubRow}};
        r.details[6].values = {{6, 1}};
        r.details[7].rects = {{4, -30, -60, 60, 70}};
        r.details[8].attributes = hit;
        r.details[8].values = {{8, 150}};
        r.details[9].attributes = {1, 0, 0, 0, 0, 0};
        r.details[10].attributes = {0, 0, 7, 0, 0, 0};
        r.details[10].values = {{4, 50}, {9, 3}, {10, 2}, {11, 5}};
        r.boxes1 = {{-10, -10, 10, 10}};
        r.boxes2 = {{-10, -10, 10, 10}};
        return r;
    }

    // The fighters' animation 0 and this one as animation 1.
    static datafmt::AniArchiveSpec archive() {
        datafmt::AniArchiveSpec a = playerArchive();
        a.records.push_back(record());
        return a;
    }
};

// The bullet table's rows of the tests.
struct BulletRows {
    enum Row {
        kStraight = 0,     // launch, flight, end; 5 points a frame at 0 degrees; ends at its first hit
        kBallistic = 1,    // thrown up at 5, gravity 0.5; walls ignored
        kHoming = 2,       // 5 points a frame
        kLived = 3,        // still, passes through, 20 frames of life, no shadow
        kEvery3rd = 4,     // still, passes through, hits every 3rd attack frame, 100 frames of life
        kNoAnimation = 5,  // no state has an animation
        kSplitting = 6,    // still; fires a straight sub-bullet every frame
        kAt30 = 7,         // straight at 30, 150 and 120 degrees, walls ignored
        kAt150 = 8,
        kAt120 = 9,
        kUnloaded = 10,    // an animation that is not loaded
        kSingle = 11,      // still, single target, life 100
        kPercent = 12,     // still, damage percent 150, life 100
        kEvents = 13,      // moves only by its frames' steps; life 100
        kCount
    };

    static datafmt::DataTable table() {
        using D = GoodsTestData;
        datafmt::DataTable t;
        t.types = D::types(25);
        for (int c : {1, 2, 3}) t.types[size_t(c)] = 2;
        const int16_t A = 1;  // the animation
        auto row = [&](std::array<int16_t, 2> launch, int16_t flight, std::map<int, datafmt::DataCell> more) {
            std::map<int, datafmt::DataCell> cells = {
                {1, D::p(launch[0], launch[1])}, {2, D::p(flight < 0 ? -1 : A, flight)}, {3, D::p(A, 2)}};
            for (auto& [k, v] : more) cells[k] = v;
            t.rows.push_back(D::row(t, cells));
        };
        const std::array<int16_t, 2> none = {-1, -1};
        auto i = D::i;
        row({A, 0}, 1, {{6, i(50)}, {12, i(1)}});
        row(none, 1, {{6, i(50)}, {8, i(900)}, {10, i(5)}, {23, i(1)}});
        row(none, 1, {{4, i(1)}, {6, i(50)}});
        row(none, 1, {{11, i(1)}, {13, i(20)}, {22, i(1)}});
        row(none, 1, {{11, i(1)}, {13, i(100)}, {21, i(3)}});
        t.rows.push_back(D::row(t, {{1, D::p(-1, -1)}, {2, D::p(-1, 3)}, {3, D::p(A, -1)}}));
        row(none, BulletAnimation::kSplit, {{11, i(1)}, {13, i(100)}});
        row(none, 1, {{6, i(50)}, {9, i(300)}, {23, i(1)}});
        row(none, 1, {{6, i(50)}, {9, i(1500)}, {23, i(1)}});
        row(none, 1, {{6, i(50)}, {9, i(1200)}, {23, i(1)}});
        t.rows.push_back(D::row(t, {{1, D::p(-1, -1)}, {2, D::p(5, 1)}, {3, D::p(5, 2)}}));
        row(none, 1, {{11, i(1)}, {13, i(100)}, {17, i(1)}});
        row(none, BulletAnimation::kPercent, {{11, i(1)}, {13, i(100)}});
        row(none, BulletAnimation::kEvents, {{4, i(2)}, {11, i(1)}, {13, i(100)}});
        return t;
    }

    static void load() {
        std::vector<datafmt::DataTable> t = FighterTestData::tables();
        t[7] = table();
        GoodsTestData::load(t);
    }
};

// Fighters and bullets on the test tables, with the fighters' AI groups a
// hit changes to.
class BulletTest : public ObjectTest {
protected:
    static constexpr int kHero = 3, kMonster = 4;

    BulletTest() : ObjectTest(BulletAnimation::archive(), {0, 1}) {
        loadMonsterBarForm();
        BulletRows::load();
        loadAI(aiFile({{"stand", {}}, {"hurt1", {}}, {"hurt2", {}}, {"hurt_floating", {}}, {"denfence_break", {}}}));
    }
    ~BulletTest() override { UIResourceData::instance().releaseAll(); }

    SceneObject* fighter(int kind, engine::Vec2 at, AIID ai = -1) {
        SceneObject* o = SceneObject::create();
        o->setActorKind(kind);
        o->setDataRow(FighterTestData::kGrunt);
        return object(o).at(at).fromActor(0).shown().ai(ai).group(0);
    }
    // A fighter that fires: the hero, or a monster in group 1.
    SceneObject* shooter(bool hero = true, engine::Vec2 at = {400, 500}) {
        SceneObject* o = fighter(hero ? kHero : kMonster, at);
        if (hero) world_.hero = o;
        else o->setGroupID(1);
        o->setObjPropertyValue(SceneObject::kAttack, 100);
        o->setObjPropertyValue(SceneObject::kLevel, 1);
        o->setObjPropertyValue(SceneObject::kPower, 0);
        o->setObjPropertyValue(SceneObject::kHit, 20000);  // never misses
        o->setObjPropertyValue(SceneObject::kCritical, -1);  // never critical
        return o;
    }
    // A monster in group 1 with plenty of HP, defence 100 and no dodge.
    SceneObject* victim(engine::Vec2 at = {400, 500}, GameObjGroupID group = 1) {
        SceneObject* o = fighter(kMonster, at, 0);
        o->setGroupID(group);
        o->setObjPropertyValue(SceneObject::kMaxHP, 100000);
        o->setObjPropertyValue(SceneObject::kHP, 100000);
        o->setObjPropertyValue(SceneObject::kDefence, 100);
        o->setObjPropertyValue(SceneObject::kDodge, 0);
        o->setObjPropertyValue(SceneObject::kKnockBackImmunity, 1);
        return o;
    }
    // Fires and lets the bullet join the level.
    Bullet* fire(int row, GameObject* owner) {
        Bullet* b = Bullet::fire(row, owner);
        runPosted();
        return b;
    }
    static int hpOf(const GameObject* o) { return o->getObjPropertyValue(SceneObject::kHP); }
    static void tick(Bullet* b, int n = 1) {
        for (int k = 0; k < n; ++k) b->doLogic();
    }
    static bool listed(const GameObject* o) {
        for (GameObject* a : GameObjectManager::instance().getActorObjects())
            if (a == o) return true;
        return false;
    }
};

}  // namespace tw::test

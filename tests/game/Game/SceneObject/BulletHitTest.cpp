#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/Random.h"
#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/label/FontAtlasCache.h"
#include "engine/label/FontFNT.h"
#include "engine/label/Label.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/SceneObject/FighterData.h"
#include "game/Game/SceneObject/MapHolder.h"
#include "tests/game/Game/SceneObject/BulletTestSupport.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/datafmt/FontFormats.h"

namespace tw::test {
namespace {

using Rows = BulletRows;

// What a node and an animation player show, as lines of text, so that a
// difference between two objects names the field.
struct Shown {
    std::vector<std::string> f;

    template <typename... V>
    void add(const std::string& name, V... v) {
        std::string line = name;
        ((line += " " + std::to_string(v)), ...);
        f.push_back(line);
    }
    void node(const std::string& n, engine::Node* o) {
        add(n + " position, z, global z", o->getPositionX(), o->getPositionY(), o->getPositionZ(), o->getLocalZOrder(),
            o->getGlobalZOrder());
        add(n + " scale, rotation, skew", o->getScaleX(), o->getScaleY(), o->getRotationSkewX(), o->getRotationSkewY(),
            o->getSkewX(), o->getSkewY());
        add(n + " anchor, size", o->getAnchorPoint().x, o->getAnchorPoint().y, o->getContentSize().width,
            o->getContentSize().height);
        add(n + " visible, opacity, colour", int(o->isVisible()), int(o->getOpacity()), int(o->getDisplayedOpacity()),
            int(o->getColor().r), int(o->getColor().g), int(o->getColor().b));
        add(n + " cascades", int(o->isCascadeColorEnabled()), int(o->isCascadeOpacityEnabled()));
        f.push_back(n + " tag, name " + std::to_string(o->getTag()) + " " + o->getName());
        add(n + " actions, children, running, user data", int(o->getNumberOfRunningActions()),
            int(o->getChildrenCount()), int(o->isRunning()), int(o->getUserData() != nullptr));
    }
    void player(const std::string& n, AniPlayer* p) {
        add(n + " present", int(p != nullptr));
        if (!p) return;
        node(n, p);
        add(n + " action, frame, time, flip, flags, speed", p->curAction(), p->curFrameIndex(), p->getFrameTime(),
            int(p->isFlipX()), p->playFlags_, p->getSpeed());
        add(n + " parts", int(p->partSprites().size()), int(p->runningLights().size()));
        for (size_t k = 0; k < p->partSprites().size(); ++k) {
            engine::Sprite* s = p->partSprites()[k];
            const std::string part = n + " part " + std::to_string(k);
            node(part, s);
            const engine::Rect r = s->getTextureRect();
            add(part + " rect, flipped", r.origin.x, r.origin.y, r.size.width, r.size.height, int(s->isFlippedX()),
                int(s->isFlippedY()));
            f.push_back(part + " texture " + std::to_string(reinterpret_cast<uintptr_t>(s->getTexture())));
        }
    }
    // What every level object shows.
    void object(const std::string& n, GameObject* o) {
        node(n, o);
        add(n + " map, spawn", o->mapPos().x, o->mapPos().y, o->spawnPos().x, o->spawnPos().y);
        add(n + " move, face, group, category", o->moveDelta().x, o->moveDelta().y, o->faceDirection(), o->groupID(),
            o->objCategory());
        add(n + " hidden, flags, animation, action, fixed z", int(o->hiddenByScript()), o->stateFlags(),
            o->animationID(), o->actionID(), o->fixedZOrder());
        add(n + " height", o->heightOffset());
        const engine::Rect body = o->getBodyBox();
        add(n + " body", body.origin.x, body.origin.y, body.size.width, body.size.height);
        std::string groups = n + " target groups";
        for (GameObjGroupID g : o->targetGroups()) groups += " " + std::to_string(g);
        f.push_back(groups);
        for (int k = 0; k < 40; ++k) add(n + " property " + std::to_string(k), o->getObjPropertyValue(k));
        player(n + " body", o->getAniPlayer());
    }
};

// The numbers' font and the two marks in the bundle.
class BulletHitTest : public BulletTest {
protected:
    BulletHitTest() {
        putNumberFont(bundle_);
        bundle_.put("crit.png", datafmt::encodePNG(datafmt::RgbaImage(8, 8)));
        bundle_.put("miss.png", datafmt::encodePNG(datafmt::RgbaImage(6, 6)));
    }
    // The font's parse and atlas are cached by file name for the process:
    // another test's font of the same name must not find this one.
    ~BulletHitTest() override {
        engine::FontFNT::purgeCachedData();
        engine::FontAtlasCache::purgeCachedData();
    }

    std::vector<MapHolder*> holders() const {
        std::vector<MapHolder*> found;
        for (engine::Node* child : root_->getChildren())
            if (auto* h = dynamic_cast<MapHolder*>(child)) found.push_back(h);
        return found;
    }
    template <typename T>
    static std::vector<T*> inside(MapHolder* holder) {
        std::vector<T*> found;
        for (engine::Node* inner : holder->getChildren())
            for (engine::Node* child : inner->getChildren())
                if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
        return found;
    }
    void resetWorld() {
        world_.hero = nullptr;
        world_.soulEndure = false;
        world_.soulUp = world_.soulDown = 0;
    }
    // The damage the bullet does to the target with the seed.
    static int damageWithSeed(Bullet* b, GameObject* target, uint32_t seed) {
        engine::RandomHelper::seed(seed);
        const int before = hpOf(target);
        const int d = b->makeDamageTo(target);
        EXPECT_EQ(before - hpOf(target), d) << "the HP drop is the damage";
        return d;
    }
};

// A = 100, D = 100, L = 1: 67 before the spread, 64..70 after it.
TEST_F(BulletHitTest, DamageComesFromTheCopiedValuesAndSpreads) {
    SceneObject* owner = shooter();
    owner->setObjPropertyValue(SceneObject::kCritical, 7);
    SceneObject* target = victim();
    Bullet* b = fire(Rows::kEvery3rd, owner);
    ASSERT_NE(b, nullptr);
    const int kinds[] = {SceneObject::kLevel, SceneObject::kAttack, SceneObject::kPower, SceneObject::kCritical,
                         SceneObject::kHit};
    for (int k : kinds) EXPECT_EQ(b->getObjPropertyValue(k), owner->getObjPropertyValue(k)) << "property " << k;
    EXPECT_FALSE(b->hasObjProperty(SceneObject::kDefence)) << "only the attack values";

    b->setObjPropertyValue(SceneObject::kCritical, -1);
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const int d = damageWithSeed(b, target, seed);
        EXPECT_GE(d, 64);
        EXPECT_LE(d, 70);
        seen.insert(d);
    }
    EXPECT_GE(seen.size(), 5u) << "the spread is drawn";
}

// Each modifier against the plain damage with the same draws.
TEST_F(BulletHitTest, DamageModifiers) {
    const uint32_t seed = 17;
    struct Case {
        const char* name;
        int row;
        bool heroShoots, heroIsHit;
        std::function<void(TestWorld&, Bullet*, SceneObject*)> set;
        std::function<bool(int plain, int d)> expect;
    } cases[] = {
        {"plain", Rows::kEvery3rd, true, false, [](TestWorld&, Bullet*, SceneObject*) {},
         [](int p, int d) { return d == p; }},
        {"frame damage percent 150", Rows::kPercent, true, false, [](TestWorld&, Bullet*, SceneObject*) {},
         [](int p, int d) { return d == 150 * p / 100; }},
        {"critical: 1.25 times", Rows::kEvery3rd, true, false,
         [](TestWorld&, Bullet* b, SceneObject*) { b->setObjPropertyValue(SceneObject::kCritical, 10000); },
         [](int, int d) { return d >= 79 && d <= 87; }},
        {"soul up 50 for the hero's bullet", Rows::kEvery3rd, true, false,
         [](TestWorld& w, Bullet*, SceneObject*) { w.soulUp = 50; }, [](int p, int d) { return d == int(float(p) * 1.5f); }},
        {"soul up is the hero's only", Rows::kEvery3rd, false, false,
         [](TestWorld& w, Bullet*, SceneObject*) { w.soulUp = 50; }, [](int p, int d) { return d == p; }},
        {"soul down 50 for the hero hit", Rows::kEvery3rd, false, true,
         [](TestWorld& w, Bullet*, SceneObject*) { w.soulDown = 50; }, [](int p, int d) { return d == int(float(p) * 0.5f); }},
        {"a defence debuff above 100 % takes the whole defence", Rows::kEvery3rd, true, false,
         [](TestWorld&, Bullet*, SceneObject* t) {
             ObjectSpecialData down;
             down.type_ = special::kDefenceDown;
             down.value2_ = 150;
             down.frames_ = 100;
             t->addBuffer(down, 0);
         },
         [](int, int d) { return d >= 96 && d <= 106; }},
        {"no defence and level 0", Rows::kEvery3rd, true, false,
         [](TestWorld&, Bullet* b, SceneObject* t) {
             t->setObjPropertyValue(SceneObject::kDefence, 0);
             b->setObjPropertyValue(SceneObject::kLevel, 0);
         },
         [](int, int d) { return d >= 96 && d <= 106; }},
        {"at least 1", Rows::kEvery3rd, true, false,
         [](TestWorld&, Bullet* b, SceneObject*) { b->setObjPropertyValue(SceneObject::kAttack, -500); },
         [](int, int d) { return d == 1; }},
    };
    int plain = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        SceneObject* owner = shooter(c.heroShoots, {400, 500});
        SceneObject* target = c.heroIsHit ? fighter(kHero, {400, 500}, 0) : victim();
        target->setObjPropertyValue(SceneObject::kMaxHP, 100000);
        target->setObjPropertyValue(SceneObject::kHP, 100000);
        target->setObjPropertyValue(SceneObject::kDefence, 100);
        ASSERT_EQ(owner->isHero(), c.heroShoots);
        ASSERT_EQ(target->isHero(), c.heroIsHit);
        Bullet* b = fire(c.row, owner);
        ASSERT_NE(b, nullptr);
        c.set(world_, b, target);
        const int d = damageWithSeed(b, target, seed);
        if (plain < 0) plain = d;
        EXPECT_TRUE(c.expect(plain, d)) << "plain " << plain << ", got " << d;
        b->setHidden(true);
        owner->setGroupID(7);
        target->setGroupID(7);
    }
}

// Bullet hit rating 9000 against dodge 0: a miss when the draw of 0..10000
// is 9000 or more; a floating fighter is never missed.
TEST_F(BulletHitTest, MissWhenTheDrawReachesHitLessDodge) {
    SceneObject* owner = shooter();
    owner->setObjPropertyValue(SceneObject::kHit, 9000);
    SceneObject* target = victim();
    Bullet* b = fire(Rows::kEvery3rd, owner);
    ASSERT_NE(b, nullptr);
    int misses = 0;
    for (uint32_t seed = 1; seed <= 80; ++seed) {
        engine::RandomHelper::seed(seed);
        const bool expected = int(Tools::randomFraction() * 10001.0f) >= 9000;
        engine::RandomHelper::seed(seed);
        EXPECT_EQ(b->isMissTo(target), expected) << "seed " << seed;
        misses += expected;
    }
    EXPECT_GT(misses, 0);
    EXPECT_LT(misses, 40);

    b->setObjPropertyValue(SceneObject::kHit, 0);  // would always miss
    target->setFloating(true);
    EXPECT_FALSE(b->isMissTo(target));
}

// The reaction and the damage of one hit, by what the target's frame and
// state say.
TEST_F(BulletHitTest, ReactionAndDamageByTheTargetsState) {
    struct Case {
        const char* name;
        std::function<void(TestWorld&, SceneObject*)> set;
        const char* group;  // after the hit
        bool damaged;
    } cases[] = {
        {"an ordinary hit", [](TestWorld&, SceneObject*) {}, "hurt1", true},
        {"an invulnerable frame", [](TestWorld&, SceneObject* t) {
             t->getAniPlayer()->changeAnimation(0, 1, BulletAnimation::kInvulnerable, 0);
         }, "stand", false},
        {"the soul companion's endure", [](TestWorld& w, SceneObject*) { w.soulEndure = true; }, "stand", true},
        {"floating: relaunched", [](TestWorld&, SceneObject* t) { t->setFloating(true); }, "stand", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        SceneObject* target = fighter(kHero, {400, 500}, 0);
        target->setObjPropertyValue(SceneObject::kMaxHP, 1000);
        target->setObjPropertyValue(SceneObject::kHP, 1000);
        SceneObject* owner = shooter(false);
        Bullet* b = fire(Rows::kEvery3rd, owner);
        ASSERT_NE(b, nullptr);
        c.set(world_, target);
        const size_t numbers = holders().size();
        b->doKeyFrameLogicTo(target);
        runPosted();
        EXPECT_EQ(target->getCurAIMachine().getCurGroupName(), c.group);
        EXPECT_EQ(hpOf(target) < 1000, c.damaged);
        EXPECT_EQ(holders().size(), numbers + (c.damaged ? 1 : 0)) << "a number per damage";
        if (target->isFloating()) {
            EXPECT_EQ(target->getAniPlayer()->curAction(), 5) << "the relaunch";
        }
        b->setHidden(true);
        owner->setGroupID(7);
        target->setGroupID(7);
    }
}

// A reaction is a hurt as a fighter's own hit is: on the hero it ends the
// running skill and closes every slot's follow-up window; on a monster the
// windows stay open.
TEST_F(BulletHitTest, AReactionOnTheHeroEndsItsSkillAndClosesItsFollowUps) {
    const OpenFollowUps windows;
    Bullet* b = fire(Rows::kEvery3rd, shooter(false));
    ASSERT_NE(b, nullptr);
    SceneObject* monster = victim();
    b->doKeyFrameLogicTo(monster);
    EXPECT_EQ(monster->getCurAIMachine().getCurGroupName(), "hurt1");
    EXPECT_EQ(OpenFollowUps::state(), "open");

    SceneObject* hero = fighter(kHero, {400, 500}, 0);
    hero->setObjPropertyValue(SceneObject::kMaxHP, 1000);
    hero->setObjPropertyValue(SceneObject::kHP, 1000);
    hero->setCurSkill(std::make_shared<Skill>());
    hero->setSkillRunning(true);
    b->doKeyFrameLogicTo(hero);
    runPosted();
    EXPECT_EQ(hero->getCurAIMachine().getCurGroupName(), "hurt1");
    EXPECT_FALSE(hero->isSkillRunning());
    EXPECT_EQ(hero->curSkill(), nullptr);
    EXPECT_EQ(OpenFollowUps::state(), "closed");
}

// As for a fighter's own hit, a victim whose AI lacks the reaction's group
// stops the game at the machine's check.
TEST_F(BulletHitTest, AReactionWithoutItsHurtGroupStopsTheGame) {
    loadAI(aiFile({{"stand", {}}}));
    Bullet* b = fire(Rows::kEvery3rd, shooter(false));
    ASSERT_NE(b, nullptr);
    SceneObject* target = victim();
    EXPECT_DEATH(b->doKeyFrameLogicTo(target), "itr!=list_\\.end\\(\\)");
}

// A guard blocks a bullet that has a "denfence_break" group (which it then
// plays), from the side the guard faces only.
TEST_F(BulletHitTest, GuardBlocksFromItsSideABulletWithTheBreakGroup) {
    struct Case {
        bool guardFacesLeft;
        float bulletX;
        bool breakGroup;
        bool blocked;
    } cases[] = {
        {false, 420, true, true}, {false, 380, true, false}, {true, 380, true, true},
        {true, 420, true, false}, {false, 420, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.guardFacesLeft ? "facing left" : "facing right") + ", bullet at " +
                     std::to_string(int(c.bulletX)) + (c.breakGroup ? ", with the group" : ", without it"));
        SceneObject* target = victim({400, 500}, 1);
        target->getAniPlayer()->changeAnimation(0, 1, BulletAnimation::kGuard, 0);
        target->setFaceDirection(c.guardFacesLeft ? 0 : 1);
        Bullet* b = fire(Rows::kEvery3rd, shooter());
        ASSERT_NE(b, nullptr);
        if (c.breakGroup) {
            b->initAIByID(0);
            b->getCurAIMachine().setFirstGroup();
        }
        moveTo(b, {c.bulletX, 500});
        EXPECT_EQ(b->checkDefenceBreak(target), c.blocked);
        if (c.blocked) {
            EXPECT_EQ(b->getCurAIMachine().getCurGroupName(), "denfence_break");
        }
        b->doKeyFrameLogicTo(target);
        EXPECT_EQ(hpOf(target) == 100000, c.blocked);
        b->setHidden(true);
        target->setGroupID(7);
    }
}

TEST_F(BulletHitTest, NumbersAndMarksRiseOverTheTarget) {
    SceneObject* owner = shooter();
    SceneObject* target = victim({600, 500});
    Bullet* b = fire(Rows::kEvery3rd, owner);
    ASSERT_NE(b, nullptr);
    moveTo(b, {600, 500});
    struct Case {
        const char* name;
        int critical, hit;
        bool label, sprite;
        engine::Color3B colour;
    } cases[] = {
        {"normal: yellow", -1, 20000, true, false, {254, 245, 0}},
        {"critical: red over the mark", 10000, 20000, true, true, {254, 0, 0}},
        {"miss: the mark only", -1, -20000, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (MapHolder* h : holders()) h->removeFromParent();
        b->setObjPropertyValue(SceneObject::kCritical, c.critical);
        b->setObjPropertyValue(SceneObject::kHit, c.hit);
        const int before = hpOf(target);
        b->doKeyFrameLogicTo(target);
        EXPECT_TRUE(holders().empty()) << "added at the end of the scheduler step";
        runPosted();
        ASSERT_EQ(holders().size(), 1u);
        MapHolder* h = holders()[0];
        const engine::Rect body = target->getBodyBox();
        EXPECT_EQ(h->mapPosition, engine::Vec2(body.getMidX(), body.origin.y - 30));
        EXPECT_EQ(h->getMapZOrder(), 501);
        const auto labels = inside<engine::Label>(h);
        ASSERT_EQ(labels.size(), c.label ? 1u : 0u);
        if (c.label) {
            EXPECT_EQ(labels[0]->getString(), std::to_string(before - hpOf(target)));
            EXPECT_EQ(labels[0]->getColor(), c.colour);
        }
        EXPECT_EQ(inside<engine::Sprite>(h).size(), c.sprite ? 1u : 0u);
    }
}

// The critical word stands on its number instead of under it; a mark that
// starts where a live one rose from (a miss on one fighter, a number on the
// one beside him, in the same frame) starts above it.
TEST_F(BulletHitTest, MarksDoNotRunIntoEachOther) {
    SceneObject* owner = shooter();
    SceneObject* first = victim({600, 500});
    SceneObject* second = victim({640, 500});
    Bullet* b = fire(Rows::kEvery3rd, owner);
    ASSERT_NE(b, nullptr);
    moveTo(b, {600, 500});
    b->setObjPropertyValue(SceneObject::kCritical, 10000);
    b->setObjPropertyValue(SceneObject::kHit, 20000);
    b->doKeyFrameLogicTo(first);
    b->setObjPropertyValue(SceneObject::kHit, -20000);
    b->doKeyFrameLogicTo(second);
    runPosted();
    ASSERT_EQ(holders().size(), 2u);
    MapHolder* number = holders()[0];
    MapHolder* miss = holders()[1];
    const auto labels = inside<engine::Label>(number);
    const auto words = inside<engine::Sprite>(number);
    ASSERT_EQ(labels.size(), 1u);
    ASSERT_EQ(words.size(), 1u);
    const engine::Rect word = words[0]->getBoundingBox(), digits = labels[0]->getBoundingBox();
    EXPECT_GT(word.getMinY(), digits.getMidY()) << "the word covers the number";
    EXPECT_LE(word.getMinY(), digits.getMaxY()) << "the word floats off its number";
    EXPECT_EQ(number->mapPosition.y, first->getBodyBox().origin.y - 30);
    EXPECT_EQ(miss->mapPosition.x, second->getBodyBox().getMidX());
    EXPECT_LE(miss->mapPosition.y, number->mapPosition.y - 40) << "the miss starts inside the number";

    // Far apart, each starts over its own fighter.
    for (MapHolder* h : holders()) h->removeFromParent();
    SceneObject* far = victim({1200, 500});
    b->doKeyFrameLogicTo(first);
    moveTo(b, {1200, 500});
    b->doKeyFrameLogicTo(far);
    runPosted();
    ASSERT_EQ(holders().size(), 2u);
    for (MapHolder* h : holders()) EXPECT_EQ(h->mapPosition.y, first->getBodyBox().origin.y - 30);
}

// The owner leaves the level while its bullet flies: the bullet hits all
// the same, and what came from the owner (the hero's combo) counts as absent.
TEST_F(BulletHitTest, OwnerRemovedMidFlight) {
    SceneObject* owner = shooter();
    SceneObject* target = victim({400, 500});
    Bullet* first = fire(Rows::kEvery3rd, owner);
    ASSERT_NE(first, nullptr);
    tick(first, 3);
    EXPECT_EQ(world_.combo, 1) << "the hero's bullet counts a combo";
    first->setHidden(true);

    engine::RefPtr<Bullet> b(fire(Rows::kEvery3rd, owner));
    ASSERT_NE(b, nullptr);
    engine::WeakRef<SceneObject> gone(owner);
    world_.hero = nullptr;
    manager().removeObject(owner);
    step();
    ASSERT_EQ(gone.get(), nullptr) << "the owner is freed";
    EXPECT_EQ(b->getOwner(), nullptr);
    const int before = hpOf(target);
    tick(b.get(), 3);
    EXPECT_LT(hpOf(target), before) << "still hits";
    EXPECT_EQ(world_.combo, 1) << "no hero behind it any more";
}

// A bullet's frame fires a sub-bullet owned by the bullet, aimed at group 3;
// it flies on when its parent has gone.
TEST_F(BulletHitTest, SubBulletOutlivesItsParent) {
    engine::RefPtr<Bullet> parent(fire(Rows::kSplitting, shooter()));
    ASSERT_NE(parent, nullptr);
    tick(parent.get());
    runPosted();
    Bullet* sub = nullptr;
    for (GameObject* o : manager().getActorObjects())
        if (auto* s = dynamic_cast<Bullet*>(o); s && s != parent.get()) sub = s;
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getOwner(), parent.get());
    EXPECT_EQ(sub->getTargetGroups(), (std::vector<GameObjGroupID>{3}));
    engine::RefPtr<Bullet> held(sub);

    engine::WeakRef<Bullet> gone(parent.get());
    parent->setHidden(true);
    runPosted();
    parent = nullptr;
    step();
    ASSERT_EQ(gone.get(), nullptr);
    EXPECT_EQ(held->getOwner(), nullptr);
    const engine::Vec2 from = held->mapPos();
    step(5);
    EXPECT_NE(held->mapPos(), from) << "it flies on";
}

// A mark that has risen and left is handed out again for the next hit of
// its kind, in the state and with the motion a new one has: the same
// fields right after it is placed and part-way through its rise.
TEST_F(BulletHitTest, AMarkHandedOutAgainIsAsNew) {
    SceneObject* owner = shooter();
    SceneObject* target = victim({600, 500});
    Bullet* b = fire(Rows::kEvery3rd, owner);
    ASSERT_NE(b, nullptr);
    moveTo(b, {600, 500});
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // What the hit sets up and what its actions change, as text, so that
    // a difference names the field.
    auto fields = [&](MapHolder* h) {
        std::vector<std::string> f;
        auto add = [&f](const char* name, auto... v) {
            std::string line = name;
            ((line += " " + std::to_string(v)), ...);
            f.push_back(line);
        };
        add("holder map position", h->mapPosition.x, h->mapPosition.y);
        add("holder map z, z", h->getMapZOrder(), h->getLocalZOrder());
        add("holder position", h->getPositionX(), h->getPositionY());
        add("holder opacity, visible", int(h->getOpacity()), int(h->isVisible()));
        add("holder cascades", int(h->isCascadeColorEnabled()), int(h->isCascadeOpacityEnabled()));
        f.push_back("holder name " + h->getName());
        add("holder actions, children", int(h->getNumberOfRunningActions()), int(h->getChildrenCount()));
        if (h->getChildrenCount() != 1) return f;
        engine::Node* inner = h->getChildren().at(0);
        add("inner position", inner->getPositionX(), inner->getPositionY());
        add("inner scale, opacity", inner->getScaleX(), inner->getScaleY(), int(inner->getDisplayedOpacity()));
        add("inner cascades, actions, children", int(inner->isCascadeOpacityEnabled()),
            int(inner->getNumberOfRunningActions()), int(inner->getChildrenCount()));
        for (engine::Label* l : inside<engine::Label>(h)) {
            f.push_back("label text " + l->getString());
            add("label colour", int(l->getColor().r), int(l->getColor().g), int(l->getColor().b));
            add("label position, z", l->getPositionX(), l->getPositionY(), l->getLocalZOrder());
        }
        for (engine::Sprite* s : inside<engine::Sprite>(h)) {
            add("sprite anchor", s->getAnchorPoint().x, s->getAnchorPoint().y);
            add("sprite position, z", s->getPositionX(), s->getPositionY(), s->getLocalZOrder());
            add("sprite visible", int(s->isVisible()));
        }
        return f;
    };
    struct Case {
        const char* name;
        int critical, hit;
    } cases[] = {
        {"a number", -1, 20000},
        {"a critical number", 10000, 20000},
        {"a miss", -1, -20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b->setObjPropertyValue(SceneObject::kCritical, c.critical);
        b->setObjPropertyValue(SceneObject::kHit, c.hit);
        std::vector<std::string> placed[2], rising[2];
        MapHolder* shown[2] = {};
        size_t made[2] = {};
        for (int round = 0; round < 2; ++round) {
            engine::RandomHelper::seed(11);
            target->setObjPropertyValue(SceneObject::kHP, 1000);
            b->doKeyFrameLogicTo(target);
            runPosted();
            ASSERT_EQ(holders().size(), 1u);
            shown[round] = holders()[0];
            made[round] = FloatingMarks::instance().made();
            placed[round] = fields(shown[round]);
            // Part-way: the jump done, the fall under way, the fade at its
            // first step.
            for (int i = 0; i < 6; ++i) scheduler->update(0.025f);
            rising[round] = fields(shown[round]);
            // Then to its end: it leaves the level.
            for (int i = 0; i < 50; ++i) {
                scheduler->update(0.025f);
                runPosted();
            }
            EXPECT_TRUE(holders().empty()) << "it has left";
        }
        EXPECT_EQ(shown[1], shown[0]) << "the same mark again";
        EXPECT_EQ(made[1], made[0]) << "no new mark";
        EXPECT_EQ(placed[1], placed[0]);
        EXPECT_EQ(rising[1], rising[0]);
    }
}

// A bullet whose flight has ended and that nothing holds any more is
// handed out again for the next shot, in the state a new one has: the same
// fields and players (body and shadow, with their part sprites) when fired
// and after frames of flight, also after another row has flown in it. One
// still held elsewhere is not handed out.
TEST_F(BulletHitTest, ABulletHandedOutAgainIsAsNew) {
    SceneObject* owner = shooter();
    victim({900, 500});
    // What a shot shows.
    auto fields = [](Bullet* b) {
        Shown s;
        s.object("bullet", b);
        s.add("row, state, waiting, fading", b->getBulletID(), b->getState(), int(b->isWaiting()), int(b->isFading()));
        s.add("heading, angle, speeds, heights", b->getHeading(), b->getDirectionAngle(), b->getSpeed(),
              b->getVerticalSpeed(), b->getTopHeight(), b->getHeight());
        s.add("owner", int(b->getOwner() != nullptr));
        s.player("shadow", b->getShadow());
        return s.f;
    };
    struct Shot {
        std::vector<std::string> fired, flown;
        Bullet* bullet = nullptr;
    };
    // Fires a row, flies it for some frames and ends it.
    auto shoot = [&](int row) {
        Shot s;
        engine::RandomHelper::seed(11);
        s.bullet = fire(row, owner);
        EXPECT_NE(s.bullet, nullptr);
        if (!s.bullet) return s;
        s.fired = fields(s.bullet);
        step(7);
        s.flown = fields(s.bullet);
        engine::WeakRef<Bullet> gone(s.bullet);
        s.bullet->setHidden(true);
        step(2);
        EXPECT_EQ(gone.get(), nullptr) << "it has gone as a freed bullet goes";
        return s;
    };
    for (int row : {int(Rows::kStraight), int(Rows::kHoming), int(Rows::kBallistic)}) {
        SCOPED_TRACE(row);
        const Shot first = shoot(row);
        const Shot other = shoot(row == Rows::kStraight ? Rows::kLived : Rows::kStraight);
        const Shot again = shoot(row);
        EXPECT_EQ(other.bullet, first.bullet) << "handed out again";
        EXPECT_EQ(again.bullet, first.bullet) << "handed out again";
        EXPECT_EQ(again.fired, first.fired);
        EXPECT_EQ(again.flown, first.flown);
    }

    Bullet* ended = fire(Rows::kStraight, owner);
    ASSERT_NE(ended, nullptr);
    engine::RefPtr<Bullet> held(ended);
    ended->setHidden(true);
    step(2);
    EXPECT_NE(fire(Rows::kStraight, owner), ended) << "still held: a new one";
}

// Marks made ahead are handed out, in the order they were made, before any
// new one is made.
TEST_F(BulletHitTest, ReservedMarksAreHandedOutFirst) {
    SceneObject* owner = shooter();
    SceneObject* target = victim({600, 500});
    Bullet* b = fire(Rows::kEvery3rd, owner);
    ASSERT_NE(b, nullptr);
    moveTo(b, {600, 500});
    FloatingMarks& marks = FloatingMarks::instance();
    const size_t before = marks.made();
    marks.reserve(hitNumberLook(false), before + 2);
    EXPECT_EQ(marks.made(), before + 2);
    marks.reserve(hitNumberLook(false), before + 1);
    EXPECT_EQ(marks.made(), before + 2) << "as many are there already";
    for (int hit = 0; hit < 2; ++hit) {
        target->setObjPropertyValue(SceneObject::kHP, 1000);
        b->doKeyFrameLogicTo(target);
        runPosted();
    }
    ASSERT_EQ(holders().size(), 2u);
    EXPECT_EQ(marks.made(), before + 2) << "no new mark";
    for (MapHolder* h : holders()) {
        const auto labels = inside<engine::Label>(h);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_FALSE(labels[0]->getString().empty()) << "it shows its number";
    }
}

// A spark's end check, run again for the next spark once the first has
// gone: the second plays out, calls its own `finished` once and leaves in
// the same frames as the first, and no check is made for it.
TEST_F(BulletHitTest, AnEffectCheckHandedOutAgainIsAsNew) {
    size_t made[2] = {};
    int framesToLeave[2] = {}, calls[2] = {};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        engine::WeakRef<GameObject> effect(fighterdata::spawnOneShotEffect(
            1, BulletAnimation::kEnd, {300, 400}, 0, 401, [&calls, round] { ++calls[round]; }));
        ASSERT_NE(effect.get(), nullptr);
        made[round] = fighterdata::effectWatchesMade();
        runPosted();
        // A spark stands in the scene only, in no object list.
        auto inScene = [this](const GameObject* o) { return o && o->getParent() == manager().getActorsNode(); };
        ASSERT_TRUE(inScene(effect.get()));
        EXPECT_FALSE(listed(effect.get()));
        while (inScene(effect.get()) && framesToLeave[round] < 30) {
            step();
            runPosted();
            ++framesToLeave[round];
        }
        EXPECT_FALSE(inScene(effect.get())) << "it has left";
        step(3);
        EXPECT_EQ(calls[round], 1);
    }
    EXPECT_EQ(made[1], made[0]) << "no new check";
    EXPECT_EQ(framesToLeave[1], framesToLeave[0]);

    // Checks made ahead serve the sparks that then run at once.
    fighterdata::reserveEffectWatches(made[0] + 3);
    EXPECT_EQ(fighterdata::effectWatchesMade(), made[0] + 3);
    // Free from the frame's end on, when the new actions leave the
    // autorelease pool.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    std::vector<engine::WeakRef<GameObject>> sparks;
    for (int i = 0; i < 4; ++i)
        sparks.emplace_back(fighterdata::spawnOneShotEffect(1, BulletAnimation::kEnd, {300.0f + 20 * i, 400}, 0, 401, {}));
    EXPECT_EQ(fighterdata::effectWatchesMade(), made[0] + 3) << "no check made while reserved ones are free";
    runPosted();
    for (int frame = 0; frame < 30; ++frame) {
        step();
        runPosted();
    }
    for (const auto& spark : sparks) EXPECT_TRUE(!spark.get() || spark->getParent() == nullptr) << "each played out";
}

// An effect whose animation is missing (none loaded at 7) has nothing to show: it ends on its
// first check, calling `finished` once, instead of staying unseen for good.
TEST_F(BulletHitTest, AnEffectWithoutItsAnimationEndsAtOnce) {
    int calls = 0;
    engine::WeakRef<GameObject> effect(
        fighterdata::spawnOneShotEffect(7, BulletAnimation::kEnd, {300, 400}, 0, 401, [&calls] { ++calls; }));
    ASSERT_NE(effect.get(), nullptr);
    EXPECT_EQ(effect->getAniPlayer(), nullptr);
    runPosted();
    for (int frame = 0; frame < 3; ++frame) {
        step();
        runPosted();
    }
    EXPECT_TRUE(!effect.get() || effect->getParent() == nullptr) << "it has left";
    EXPECT_EQ(calls, 1);
}

// A spark is a fighter object kept once freed and handed out again as new:
// the next spark, even after a fighter has lived and gone in the same
// object, shows the same fields and player when shown and as it plays out.
TEST_F(BulletHitTest, ASparkHandedOutAgainIsAsNew) {
    auto fields = [](SceneObject* o) {
        Shown s;
        s.object("spark", o);
        s.add("float, hit speed, floating, jumping, skill", o->floatSpeedY(), o->hitSpeedX(), int(o->isFloating()),
              int(o->isJumping()), int(o->isSkillRunning()));
        s.add("hp bar, timer, mp frame, damage %, rank", int(o->hpBar() != nullptr), o->hpBarTimer(),
              o->lastMpGainFrame(), o->damagePercent(), o->monsterRank());
        s.add("markers, endure, buffers", int(o->missionMarker() != nullptr), int(o->promptMarker() != nullptr),
              int(o->bossMarker() != nullptr), int(o->endureEffect() != nullptr), int(o->bufferDatas().size()));
        s.add("pick-up, rewards, dismember, reward delay", o->pickupCooldown(), int(o->needKillRewards()),
              int(o->needDismember()), o->dismemberForceX(), o->dismemberForceY(), o->rewardDelay());
        s.player("shadow", o->shadow());
        return s.f;
    };
    struct Shown2 {
        std::vector<std::string> placed, playing;
        SceneObject* spark = nullptr;
    };
    auto spark = [&] {
        Shown2 r;
        GameObject* made = fighterdata::spawnOneShotEffect(1, BulletAnimation::kEnd, {300, 400}, 0, 401, [] {});
        r.spark = dynamic_cast<SceneObject*>(made);
        EXPECT_NE(r.spark, nullptr);
        if (!r.spark) return r;
        runPosted();
        r.placed = fields(r.spark);
        step(2);
        r.playing = fields(r.spark);
        engine::WeakRef<SceneObject> gone(r.spark);
        for (int i = 0; i < 40 && gone; ++i) {
            step();
            runPosted();
        }
        EXPECT_EQ(gone.get(), nullptr) << "it has gone as a freed spark goes";
        return r;
    };
    const Shown2 first = spark();
    // A fighter with its bar, shadow and buffer lives and goes in it.
    SceneObject* fighter = victim({500, 500});
    EXPECT_EQ(fighter, first.spark) << "handed out again";
    ObjectSpecialData slow;
    slow.type_ = special::kDefenceDown;
    slow.value2_ = 50;
    slow.frames_ = 100;
    fighter->addBuffer(slow, 0);
    step(5);
    engine::WeakRef<SceneObject> gone(fighter);
    manager().removeObject(fighter);
    step(2);
    ASSERT_EQ(gone.get(), nullptr);
    const Shown2 again = spark();
    EXPECT_EQ(again.spark, first.spark) << "handed out again";
    EXPECT_EQ(again.placed, first.placed);
    EXPECT_EQ(again.playing, first.playing);
}

// A number posted in a level's last frame finds no game root and is
// dropped.
TEST_F(BulletHitTest, NumberPostedAsTheLevelEndsIsDropped) {
    SceneObject* target = victim();
    Bullet* b = fire(Rows::kEvery3rd, shooter());
    ASSERT_NE(b, nullptr);
    engine::RefPtr<engine::Node> root(root_);
    b->doKeyFrameLogicTo(target);
    root_->removeFromParent();
    runPosted();
    EXPECT_EQ(manager().getActorsNode(), nullptr);
    EXPECT_TRUE(holders().empty());
}

}  // namespace
}  // namespace tw::test

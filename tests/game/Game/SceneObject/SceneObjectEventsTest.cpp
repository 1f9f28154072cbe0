/*
 * Checks what an animation frame makes a fighter do: step, jump, shake, slow motion, buffers, glow
 * and after-images, plus the effects and texts shown over it. A test puts a fighter into an
 * action, runs its frame events through drawFrame or a direct doAniFrameEventLogic call, then
 * reads the result from the fighter, from world_ or from the children of the actors node.
 * After-images and effect texts are queued rather than attached at once, so those tests look at
 * the actors node both before and after the queue runs. The managers are singletons shared between
 * tests, which is why state set on them is put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "game/Game/SceneObject/Effect.h"
#include "game/Game/SceneObject/GameShadowObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "tests/game/Game/SceneObject/CombatTestSupport.h"
#include "tests/support/Files.h"

namespace tw::test {
namespace {

using namespace combatframe;

// Gives each test an outline effect built from the shader file on disk instead of a stub.
class FrameEventTest : public CombatTest {
protected:
    // The shader text goes into bundle_ under the effect's own key before create() is called, so
    // the source is already there when the effect is built.
    FrameEventTest() {
        std::ifstream in(testsupport::dataPath("../../data/files/shader/example_outline.fsh"));
        std::stringstream shader;
        shader << in.rdbuf();
        bundle_.put(engine::EffectOutline::kShader, shader.str());
        GameManager::instance().setOutlineEffect(engine::EffectOutline::create());
    }
    // GameManager outlives the fixture, so the effect is taken back here and does not carry over
    // into the next test.
    ~FrameEventTest() override { GameManager::instance().setOutlineEffect(nullptr); }
};

// A frame held for six ticks steps, jumps and shakes once.
TEST_F(FrameEventTest, AHeldFrameActsOnce) {
    SceneObject* o = fighter(kNpc, {400, 500}, kEvents);
    drawFrame(o);
    EXPECT_TRUE(o->isJumping());
    EXPECT_FLOAT_EQ(o->floatSpeedY(), -8 * 1.7f) << "a negative jump is not scaled";
    // The frame moves the fighter 7 forward: 400 + 7 = 407. The mirrored fighter below ends at 400
    // - 7 = 393.
    EXPECT_FLOAT_EQ(o->mapPos().x, 407);
    // Five more ticks on top of the first make the six for which the frame is held. Acting on each
    // tick would give 400 + 6 * 7 = 442 and six shakes.
    for (int tick = 1; tick < 6; ++tick) drawFrame(o);
    EXPECT_FLOAT_EQ(o->mapPos().x, 407) << "stepped once";
    ASSERT_EQ(world_.shakes.size(), 1u);
    EXPECT_EQ(world_.shakes[0], (std::array<int32_t, 3>{3, 2, 4}));

    // Facing left steps left.
    SceneObject* left = fighter(kNpc, {400, 500}, kEvents, kRecoils, true);
    drawFrame(left);
    EXPECT_FLOAT_EQ(left->mapPos().x, 393);
}

// A jump flies on over frames without a jump value and comes down; only a
// frame that carries the value 0 holds it where it is.
TEST_F(FrameEventTest, AJumpFliesOnUnlessAFrameCarriesTheValueZero) {
    SceneObject* o = fighter(kNpc, {400, 500}, kEvents);
    o->doAniFrameEventLogic();
    ASSERT_TRUE(o->isJumping());
    // Up is negative. One airborne tick adds the whole starting speed to the height, 0 + -13.6,
    // which is the value the held frames must keep below.
    o->updateAirborne();
    EXPECT_FLOAT_EQ(o->heightOffset(), -8 * 1.7f);
    play(o, kJumpHeld);
    for (int tick = 0; tick < 3; ++tick) o->updateAirborne();
    EXPECT_FLOAT_EQ(o->heightOffset(), -8 * 1.7f) << "value 12 = 0: held";
    EXPECT_TRUE(o->isJumping());
    play(o, kStand);
    o->updateAirborne();
    EXPECT_LT(o->heightOffset(), -8 * 1.7f) << "no value 12: it climbs on";
    // Starts at 1 because one airborne tick has already run since the switch to kStand. The limit
    // of 200 turns a jump that never lands into a failed check instead of an endless loop.
    int ticks = 1;
    while (o->isJumping() && ticks < 200) {
        o->updateAirborne();
        ++ticks;
    }
    EXPECT_FALSE(o->isJumping()) << "and comes down, after " << ticks << " ticks";
    EXPECT_EQ(o->heightOffset(), 0);
}

TEST_F(FrameEventTest, SlowMotionAndTheSelfBuffer) {
    SceneObject* o = fighter(kNpc, {400, 500}, kSlow);
    o->doAniFrameEventLogic();
    EXPECT_FLOAT_EQ(world_.getMoveScale(), 0.5f);
    EXPECT_EQ(world_.slowMode, 1) << "monsters only";
    // The same fighter changes action, so the next event call reads the buffer frame rather than
    // the slow-motion one.
    play(o, kSelfBuffer);
    o->doAniFrameEventLogic();
    EXPECT_TRUE(o->hasBuffer(special::kRegeneration));
}

// Value 14 makes an after-image attacker of the fighter, which joins the
// actors at the end of the scheduler step with its live time, delay and
// damage percent.
TEST_F(FrameEventTest, AnAfterImageAttackerJoinsTheActors) {
    SceneObject* o = fighter(kNpc, {400, 500}, kAfterImage);
    o->doAniFrameEventLogic();
    // Searches the actors node afresh on each call, since the result has to differ before and
    // after the scheduler step. The cast drops the fighter and other plain actors.
    auto shadows = [&] {
        std::vector<GameShadowObject*> found;
        for (engine::Node* child : GameObjectManager::instance().getActorsNode()->getChildren())
            if (auto* s = dynamic_cast<GameShadowObject*>(child)) found.push_back(s);
        return found;
    };
    EXPECT_TRUE(shadows().empty()) << "not inside the actors' visit";
    // A step of zero seconds runs what was queued without letting time pass for the new
    // after-image.
    engine::Director::getInstance()->getScheduler()->update(0);
    const std::vector<GameShadowObject*> made = shadows();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->getOwner(), o);
    EXPECT_EQ(made[0]->damagePercent(), 50);
}

// The glow: red for an invulnerable frame whatever else holds, gold for
// super armour, the armour buffer or the soul's endure, none otherwise.
TEST_F(FrameEventTest, TheEndureGlow) {
    // One row of the glow table: action selects the frame, soulEndure and armourBuffer are the
    // sources outside the frame, and shown and colour are the expected outcome. The colour is
    // compared only when shown is true, so none merely fills the field.
    struct Case {
        const char* name;
        int action;
        bool soulEndure;
        bool armourBuffer;
        bool shown;
        engine::Color3B colour;
    };
    const engine::Color3B red(255, 0, 0), gold(255, 215, 0), none(0, 0, 0);
    const Case cases[] = {
        {"invulnerable", kInvulnerable, false, false, true, red},
        {"invulnerable beats the endure", kInvulnerable, true, true, true, red},
        {"super armour", kArmour, false, false, true, gold},
        {"values 0 with the soul's endure", kGlowOff, true, false, true, gold},
        {"values 0 alone", kGlowOff, false, false, false, none},
        {"the armour buffer", kStand, false, true, true, gold},
        {"nothing", kStand, false, false, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* hero = fighter(kHero, {400, 500}, c.action, kRecoils, true);
        world_.soulEndure = c.soulEndure;
        // The buffer has to be running before the event logic below, which decides the glow from
        // the state it finds at that moment.
        if (c.armourBuffer) runBuffer(hero, special::kSuperArmour, 1);
        hero->doAniFrameEventLogic();
        AniPlayer* copy = hero->endureEffect();
        ASSERT_NE(copy, nullptr) << "heroes make their copy at set-up";
        EXPECT_EQ(copy->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(copy->getColor(), c.colour);
            EXPECT_EQ(copy->curAction(), c.action) << "held on the body's frame";
            EXPECT_TRUE(copy->playFlags_ & AniPlayer::kFrozen);
            EXPECT_TRUE(copy->isFlipX()) << "mirrored like the body";
        }
        // Each row gets a new hero, so a buffer started for one row cannot make a later one glow.
        manager().removeObject(hero);
    }
    // A monster's buffer glows too; an NPC makes its copy when first asked.
    world_.soulEndure = true;
    SceneObject* npc = fighter(kNpc, {400, 500}, kArmour);
    EXPECT_EQ(npc->endureEffect(), nullptr);
    npc->doAniFrameEventLogic();
    ASSERT_NE(npc->endureEffect(), nullptr);
    EXPECT_EQ(npc->endureEffect()->getColor(), gold);
    // Leaving the armour frame removes the NPC's own reason to glow. With soulEndure still true, a
    // copy that stayed visible would mean the hero's endure was applied to it.
    play(npc, kStand);
    npc->doAniFrameEventLogic();
    EXPECT_FALSE(npc->endureEffect()->isVisible()) << "the soul's endure is only the hero's";
}

// The black after-image outlives its owner: it holds what it shows. It is
// in the scene only, never among the acting objects.
TEST_F(FrameEventTest, TheSkillCancelAfterImageFadesBehindAndOutlivesItsOwner) {
    SceneObject* o = fighter(kHero, {400, 500}, kArmour, kRecoils, true);
    const size_t before = manager().getActorObjects().size();
    engine::Node* actors = manager().getActorsNode();
    const size_t children = actors->getChildrenCount();
    // A copy of the list, because the node's own children change below. It serves only to tell new
    // nodes from old by address; its entries are not dereferenced, as the owner is removed
    // meanwhile.
    const std::vector<engine::Node*> earlier(actors->getChildren().begin(), actors->getChildren().end());
    o->addHeroCancelSkillEffect();
    EXPECT_EQ(actors->getChildrenCount(), children) << "added at the end of the step";
    manager().removeObject(o);
    runPosted();
    EXPECT_EQ(manager().getActorObjects().size(), before - 1) << "only the owner left the list";
    // The count is unchanged because the owner left and the after-image came in. The acting
    // objects lost the owner and gained nothing, hence before - 1 above.
    ASSERT_EQ(actors->getChildrenCount(), children);
    GameObject* ghost = nullptr;
    for (engine::Node* child : actors->getChildren())
        if (std::find(earlier.begin(), earlier.end(), child) == earlier.end()) ghost = dynamic_cast<GameObject*>(child);
    ASSERT_NE(ghost, nullptr);
    EXPECT_NE(ghost, o);
    EXPECT_EQ(ghost->getColor(), engine::Color3B(0, 0, 0));
    // One below the fighter's y of 500; the effect text in a later test is expected one above it,
    // at 501.
    EXPECT_EQ(ghost->getLocalZOrder(), 499) << "behind the owner's spot";
    EXPECT_EQ(ghost->getAniPlayer()->curAction(), kArmour);
    EXPECT_TRUE(ghost->getAniPlayer()->playFlags_ & AniPlayer::kFrozen);
    EXPECT_TRUE(ghost->getAniPlayer()->isFlipX());
    // Keeps the after-image alive once the actors node lets go of it, so that its parent can still
    // be read after the fade.
    engine::RefPtr<GameObject> watch(ghost);
    step(60);  // one second
    EXPECT_GT(ghost->getOpacity(), 0);
    EXPECT_LT(ghost->getOpacity(), 255);
    EXPECT_NE(ghost->getParent(), nullptr);
    // 60 + 70 = 130 steps, about 2.17 s at 60 steps a second, which is just past the 2 s fade.
    step(70);
    runPosted();
    EXPECT_EQ(ghost->getParent(), nullptr) << "gone after its 2 s fade";
    // By now both the owner and its after-image are gone, one fewer than at the start.
    EXPECT_EQ(actors->getChildrenCount(), children - 1);
}

// ---- effects over the fighter ----

TEST_F(FrameEventTest, AnAbilityAnimationIsMadeOnceAndRestarts) {
    SceneObject* o = fighter(kNpc, {400, 500});
    ObjectSpecialData shown = ability(special::kLifeSteal, 100, 5);
    shown.aniId_ = 0;
    shown.aniAction_ = kSparkA;
    shown.aniPosMode_ = 0;
    o->setSpecialData(special::kLifeSteal, shown);
    o->addSpecialEffectAndRemoveItWhenPlayEnd(special::kLifeSteal);
    ASSERT_EQ(o->bufferEffects().count(special::kLifeSteal), 1u);
    AniPlayer* player = o->bufferEffects().at(special::kLifeSteal);
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(player->getParent(), o->getAniPlayer());
    EXPECT_EQ(player->getLocalZOrder(), special::kLifeSteal + 1000);
    EXPECT_FLOAT_EQ(player->getPositionY(), 40) << "the body's centre: half its 80 height";
    // Puts the player into a played-out state by hand. The second request must then clear the
    // finished flag on this same player instead of making another.
    player->curFrame_.frameIndex.setValue(0);
    player->playFlags_ |= AniPlayer::kFinished;
    o->addSpecialEffectAndRemoveItWhenPlayEnd(special::kLifeSteal);
    EXPECT_EQ(o->bufferEffects().at(special::kLifeSteal), player) << "reused";
    EXPECT_FALSE(player->playFlags_ & AniPlayer::kFinished) << "restarted";

    ObjectSpecialData hidden = ability(special::kReflect, 100, 5);
    o->setSpecialData(special::kReflect, hidden);  // no animation
    o->addSpecialEffectAndRemoveItWhenPlayEnd(special::kReflect);
    o->addSpecialEffectAndRemoveItWhenPlayEnd(special::kPoison);  // no such ability
    // Still only the life steal entry: neither an ability without an animation nor an unknown one
    // leaves anything in the map.
    EXPECT_EQ(o->bufferEffects().size(), 1u);
}

TEST_F(FrameEventTest, AnEffectTextStandsOnTheObjectAndNeedsTextAndMotion) {
    SceneObject* o = fighter(kNpc, {400, 500});
    engine::Node* actors = manager().getActorsNode();
    const size_t before = actors->getChildrenCount();
    int calls = 0;
    auto motion = [&calls](engine::Node* holder, engine::Node* text) {
        ++calls;
        EXPECT_EQ(text->getParent(), holder);
    };
    // Each of the two calls lacks one half, first the text and then the motion. The queue is run
    // before checking, so a late addition would show up too.
    o->addEffectWiki("", motion);
    o->addEffectWiki("[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> +5]", nullptr);
    runPosted();
    EXPECT_EQ(actors->getChildrenCount(), before);
    EXPECT_EQ(calls, 0);
    o->addEffectWiki("[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> +5]", motion);
    // The motion is called at once, with the text already inside its holder, while the holder
    // itself waits for the queue to join the actors.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(actors->getChildrenCount(), before) << "added at the end of the step";
    runPosted();
    ASSERT_EQ(actors->getChildrenCount(), before + 1);
    engine::Node* holder = actors->getChildren().back();
    EXPECT_EQ(holder->getLocalZOrder(), 501);
}

// A number or text posted in the level's last frame finds no actors node
// and is dropped (the sanitizer pass checks nothing dangles).
TEST_F(FrameEventTest, APostedEffectAfterTheLevelEndsIsDropped) {
    SceneObject* o = fighter(kNpc, {400, 500});
    SceneObject* target = fighter(kMonster, {430, 500}, kStand);
    stats(o, 100, 0, 1, 0, -1);
    // A reference of its own keeps the old root readable after it has left the scene.
    engine::RefPtr<engine::Node> oldRoot(root_);
    o->addEffectWiki("[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> +5]",
                     [](engine::Node*, engine::Node*) {});
    play(o, kDamageOnly);
    o->addAttackEffectAndMakeDamage(target);
    o->addDamageNumberEffect(5, engine::Color3B::WHITE, target, "", "");
    // The teardown comes after the text, the hit and the damage number were requested, so whatever
    // they queued runs with no root set.
    manager().clearObjects();
    manager().setObjectRoot(nullptr, nullptr);
    root_->removeFromParent();
    const size_t left = oldRoot->getChildrenCount();
    // Swallows whatever the queued work prints, keeping it out of the test log.
    testing::internal::CaptureStdout();
    runPosted();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(oldRoot->getChildrenCount(), left) << "nothing reaches the old actors node";
    // The next level's root, as a level start gives it.
    scene_->addChild(root_);
    manager().setObjectRoot(root_, nullptr);
}

}  // namespace
}  // namespace tw::test

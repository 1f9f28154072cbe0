/*
 * Checks the timed ability effects a fighter carries, such as poison, stun and freeze, and the
 * players that show them. A test puts a record on with addBuffer, whose second argument is the
 * resistance in frames, then calls updateBuffers itself, one call being one tick. It reads the
 * result back from the fighter: HP, remaining count, AI value, animation flags or the step taken.
 * The expected HP follows from the record's count, which falls tick by tick and acts at multiples
 * of the interval. The last test stands apart and covers the names of ability sounds.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "game/Game/Sound/SoundManager.h"
#include "tests/game/Game/SceneObject/FighterTestSupport.h"

namespace tw::test {
namespace {

class FighterBufferTest : public FighterTest {
protected:
    // Runs before the test body, so the AI is loaded by the time target() makes a fighter whose
    // machine is asked for "stun".
    FighterBufferTest() { loadFighterAI(); }
    // A grunt with 500 HP and its AI.
    SceneObject* target() { return fighter(kMonster, FighterTestData::kGrunt, {400, 500}, 0); }
    static ObjectSpecialData record(int row) { return SceneObject::loadSpecialData(row); }
    // The HP after each of n buffer ticks.
    static std::vector<int> hpOverTicks(SceneObject* o, int n) {
        std::vector<int> out;
        for (int k = 0; k < n; ++k) {
            o->updateBuffers();
            out.push_back(hp(o));
        }
        return out;
    }
    // Counts the entries that differ from the one before, the first being compared with from: 500
    // and {493, 493, 486} give 2. A result of 0 means the HP never moved, not just that it ended
    // where it began.
    static int changesIn(const std::vector<int>& v, int from) {
        int changes = 0;
        for (size_t k = 0; k < v.size(); ++k) changes += v[k] != (k == 0 ? from : v[k - 1]);
        return changes;
    }
};

// Poison of 30 frames every 10 acts at the counts 30, 20 and 10: the first,
// eleventh and twenty-first tick.
TEST_F(FighterBufferTest, PoisonActsAtMultiplesOfItsInterval) {
    SceneObject* o = target();
    o->addBuffer(record(FighterTestData::kPoison), 0);
    // h[k] is the HP after tick k + 1, so h[10] is the eleventh tick. Each act takes 7: 500, 493,
    // 486, 479. The count 0 is a multiple of 10 as well, but must not act, which h[39] would show.
    const std::vector<int> h = hpOverTicks(o, 40);
    EXPECT_EQ(h[0], 493);
    EXPECT_EQ(h[9], 493);
    EXPECT_EQ(h[10], 486);
    EXPECT_EQ(h[20], 479);
    EXPECT_EQ(h[39], 479) << "three times, then it has run out";
    EXPECT_FALSE(o->hasBuffer(special::kPoison));
}

TEST_F(FighterBufferTest, AWeakerBufferIsIgnoredAnEqualOneRestarts) {
    SceneObject* o = target();
    o->addBuffer(record(FighterTestData::kStrongPoison), 0);
    // Five ticks bring the count from 30 to 25, so that running on (25) and restarting (30) can be
    // told apart below.
    hpOverTicks(o, 5);
    // Both records have the type special::kPoison and so compete for one entry: 7 against the 9
    // already there.
    o->addBuffer(record(FighterTestData::kPoison), 0);
    EXPECT_EQ(o->getBufferValue(special::kPoison), 9);
    EXPECT_EQ(o->getBufferData(special::kPoison).remainFrames_, 25) << "the stronger one runs on";
    o->addBuffer(record(FighterTestData::kStrongPoison), 0);
    EXPECT_EQ(o->getBufferData(special::kPoison).remainFrames_, 30) << "an equal one restarts";
}

// Buffers dropped by hiding leave nothing behind: one put on afterwards,
// in the room an older one had, holds only its own record's values.
TEST_F(FighterBufferTest, ABufferAfterHidingHoldsOnlyItsOwnValues) {
    SceneObject* o = target();
    // The yardstick: it gets the same stun but never carried another buffer.
    SceneObject* fresh = target();
    const ObjectSpecialData poison = record(FighterTestData::kPoison);
    ObjectSpecialData stun = record(FighterTestData::kStun);
    // Empties the fields that the poison before it fills, so that a value left over from the
    // poison shows up as a difference.
    stun.soundFile_.clear();
    stun.interval_ = 0;
    ObjectSpecialData loud = poison;
    loud.soundFile_ = "a-sound-name-too-long-to-be-kept-in-place.mp3";
    o->addBuffer(loud, 0);
    o->setHidden(true);
    EXPECT_TRUE(o->bufferDatas().empty());
    o->setHidden(false);
    o->addBuffer(stun, 0);
    fresh->addBuffer(stun, 0);
    // Stops the test here if the map is empty, since begin() could not be dereferenced then.
    ASSERT_EQ(o->bufferDatas().size(), 1u);
    const ObjectBufferData& reused = o->bufferDatas().begin()->second;
    const ObjectBufferData& made = fresh->bufferDatas().begin()->second;
    EXPECT_EQ(o->bufferDatas().begin()->first, special::kStun);
    EXPECT_EQ(reused.type_, made.type_);
    EXPECT_EQ(reused.value_, made.value_);
    EXPECT_EQ(reused.remainFrames_, made.remainFrames_);
    EXPECT_EQ(reused.interval_, made.interval_);
    EXPECT_EQ(reused.isEndless_, made.isEndless_);
    EXPECT_EQ(std::tie(reused.aniId_, reused.aniAction_, reused.aniPosMode_),
              std::tie(made.aniId_, made.aniAction_, made.aniPosMode_));
    EXPECT_EQ(reused.soundFile_, "");
}

TEST_F(FighterBufferTest, StunCountsDownWithoutEffectAndSetsTheAiValue) {
    SceneObject* o = target();
    o->addBuffer(record(FighterTestData::kStun), 0);
    EXPECT_EQ(datum(o->getCurAIMachine(), "stun"), 1);
    // One tick short of the stun's 20 frames: the buffer and the AI value must both still be
    // there, and the next tick ends both together.
    const std::vector<int> h = hpOverTicks(o, 19);
    EXPECT_EQ(changesIn(h, 500), 0) << "interval 0: no periodic effect";
    EXPECT_TRUE(o->hasBuffer(special::kStun));
    EXPECT_EQ(datum(o->getCurAIMachine(), "stun"), 1);
    o->updateBuffers();
    EXPECT_FALSE(o->hasBuffer(special::kStun));
    EXPECT_EQ(datum(o->getCurAIMachine(), "stun"), 0) << "cleared on the tick its count reaches 0";
}

// The resistance takes 25 frames off a 20-frame stun: nothing is put on,
// and no start effect stays behind.
TEST_F(FighterBufferTest, AFullyResistedBufferAddsNothing) {
    SceneObject* o = target();
    // 20 - 25 is below zero, so the record must be turned away before it sets the AI value. The
    // -999 below tells "never set" from the 0 that a finished stun leaves.
    o->addBuffer(record(FighterTestData::kStun), 25);
    EXPECT_FALSE(o->hasBuffer(special::kStun));
    EXPECT_EQ(o->bufferDatas().count(special::kStun), 0u);
    EXPECT_EQ(datum(o->getCurAIMachine(), "stun"), -999) << "never set";
    // The exact edge: the freeze lasts 15 frames, and 15 - 15 leaves 0, which also counts as fully
    // resisted.
    o->addBuffer(record(FighterTestData::kFreeze), 15);
    EXPECT_EQ(o->getAniPlayer()->playFlags_ & AniPlayer::kFrozen, 0u) << "no held animation";

    // Through the roll: the chief resists stun with 25 frames off.
    SceneObject* chief = fighter(kMonster, FighterTestData::kChief, {600, 500}, 0);
    SceneObject* attacker = fighter(kNpc);
    attacker->addSpecialData(FighterTestData::kStun);
    // Repeated because the effect depends on a roll; a single try that missed would look like a
    // resistance that worked.
    for (int n = 0; n < 20; ++n) attacker->trySpecialEffect(chief, special::kStun, special::kResistStun);
    EXPECT_FALSE(chief->hasBuffer(special::kStun));
    o->addBuffer(record(FighterTestData::kStun), 5);
    EXPECT_EQ(o->getBufferData(special::kStun).remainFrames_, 15) << "a partial resistance shortens it";
}

TEST_F(FighterBufferTest, PoisonNeverHealsNorActsOnTheDead) {
    SceneObject* resistant = target();
    resistant->addSpecialData(FighterTestData::kResistPoison);  // 10 against 7
    // 7 - 10 would be -3, a gain of 3 HP at each act if the damage had no floor. Starting at 300
    // instead of 500 leaves room for such a gain to show.
    resistant->setObjPropertyValue(SceneObject::kHP, 300);
    resistant->addBuffer(record(FighterTestData::kPoison), 0);
    EXPECT_EQ(changesIn(hpOverTicks(resistant, 30), 300), 0);

    SceneObject* dead = target();
    dead->setObjPropertyValue(SceneObject::kHP, 0);
    dead->addBuffer(record(FighterTestData::kBurn), 0);
    EXPECT_EQ(changesIn(hpOverTicks(dead, 10), 0), 0);
}

TEST_F(FighterBufferTest, EndlessBuffersCountTwoPerTickAndRunOn) {
    SceneObject* o = target();
    o->setObjPropertyValue(SceneObject::kHP, 100);
    o->addBuffer(record(FighterTestData::kEndless), 0);
    // Tick 1 sees the count 40 and adds 3. Ticks 2 to 5 see 38, 36, 34 and 32, and tick 6 sees 30
    // and adds 3 again, so an interval of 10 passes in five ticks.
    const std::vector<int> h = hpOverTicks(o, 60);
    EXPECT_EQ(h[0], 103) << "count 40";
    EXPECT_EQ(o->getBufferData(special::kEndlessRegeneration).remainFrames_, -40)
        << "20 ticks of 2 down to 0, then 40 ticks of 1";
    EXPECT_TRUE(o->hasBuffer(special::kEndlessRegeneration));
    EXPECT_EQ(h[4], 103);
    EXPECT_EQ(h[5], 106) << "count 30 five ticks later";
}

TEST_F(FighterBufferTest, AFreezeThatEndsOnTheDeadFlingsItOnce) {
    SceneObject* o = target();
    o->addBuffer(record(FighterTestData::kFreeze), 0);
    // The HP drops to 0 while the freeze is on. Fourteen of its 15 ticks follow, and the fling has
    // to wait for the last one.
    o->setObjPropertyValue(SceneObject::kHP, 0);
    hpOverTicks(o, 14);
    EXPECT_FALSE(o->isFloating()) << "frozen, it does not fly yet";
    o->updateBuffers();
    EXPECT_TRUE(o->isFloating());
    // The direction is left open. The value is kept because a second fling would set the speed
    // again.
    const float side = o->hitSpeedX();
    EXPECT_NE(side, 0);
    EXPECT_EQ(o->getAniPlayer()->playFlags_, AniPlayer::kHold) << "the held animation plays on";
    hpOverTicks(o, 5);
    EXPECT_EQ(o->hitSpeedX(), side) << "flung once";
}

// The effect players leave the screen when the machine switches, and when
// the fighter is hidden.
TEST_F(FighterBufferTest, EffectPlayersLeaveTheScreenOnTheSwitch) {
    SceneObject* o = target();
    o->addBuffer(record(FighterTestData::kPoison), 0);
    o->doCheckSpecialEffectAndShowTheAni();
    ASSERT_EQ(o->bufferEffects().count(special::kPoison), 1u);
    // Holds the player alive after the fighter lets go of it, so that its parent can still be
    // asked for.
    engine::RefPtr<AniPlayer> player(o->bufferEffects().at(special::kPoison));
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(player->getParent(), o->getAniPlayer());
    o->switchAIMachine(0);
    EXPECT_EQ(player->getParent(), nullptr);
    EXPECT_TRUE(o->bufferEffects().empty());

    // No new poison is put on: the switch took the player away but kept the buffer, and the
    // display step makes a player from it again.
    o->doCheckSpecialEffectAndShowTheAni();
    engine::RefPtr<AniPlayer> again(o->bufferEffects().at(special::kPoison));
    o->setHidden(true);
    EXPECT_EQ(again->getParent(), nullptr);
    EXPECT_TRUE(o->bufferDatas().empty());
}

// Slow and confusion change the move; neither acts in the air.
TEST_F(FighterBufferTest, SlowAndConfusionChangeTheStep) {
    SceneObject* o = target();
    requestMove(o, {10, 4});
    EXPECT_EQ(takeStep(o), engine::Vec2(10, 4));
    o->addBuffer(record(FighterTestData::kSlow), 0);  // 50
    requestMove(o, {10, 4});
    EXPECT_EQ(takeStep(o), engine::Vec2(5, 2));
    // Slow is still on, so both act: (10, 4) is halved to (5, 2) and then turned round to (-5,
    // -2).
    o->addBuffer(record(FighterTestData::kConfusion), 0);
    requestMove(o, {10, 4});
    EXPECT_EQ(takeStep(o), engine::Vec2(-5, -2));
    o->setFloating(true);
    requestMove(o, {10, 4});
    EXPECT_EQ(takeStep(o), engine::Vec2(10, 4)) << "in the air";
}

TEST_F(FighterBufferTest, AbilitySoundsStayUnderTheResourceRoot) {
    SoundManager& sounds = SoundManager::instance();
    // The sound manager is shared by the whole process, so the count is compared with its earlier
    // value and not with 0.
    const size_t before = sounds.sounds().size();
    // One name climbs out at once, one is absolute, and one starts in a folder before climbing
    // above the root.
    for (const char* refused : {"../secret/a.ogg", "/etc/a.ogg", "sound/../../a.ogg"}) {
        SCOPED_TRACE(refused);
        testing::internal::CaptureStdout();
        SceneObject::playSpecialSound(refused);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("refused"), std::string::npos);
        EXPECT_EQ(sounds.sounds().size(), before);
    }
    SceneObject::playSpecialSound("noslash.ogg");
    EXPECT_EQ(sounds.sounds().size(), before) << "a name without a path plays nothing";
}

}  // namespace
}  // namespace tw::test

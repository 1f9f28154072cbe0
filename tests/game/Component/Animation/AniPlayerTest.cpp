/*
 * Plays a small generated animation and checks what a player shows, sounds and answers after a
 * counted number of visits. The fixture writes an archive into a test bundle, loads it into the
 * level tables and collects the ids passed to the sound hook; the tests then step players with
 * visit(), which is the clock here, as no time is passed in. Players of one animation share its
 * AniData, so an image override made on one shows on another. A second fixture loads two
 * animations of different part counts and follows a player and its sprites through the object
 * pools.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "game/Base/tools/ObjectPool.h"
#include "game/Component/Animation/AniPlayer.h"
#include "tests/game/Component/Animation/AniPlayerFixture.h"
#include "tests/support/Files.h"

namespace tw::test {
namespace {

class AniPlayerTest : public AnimDrawTest {
protected:
    void SetUp() override {
        std::map<std::string, std::string> files;
        std::string error;
        ASSERT_TRUE(datafmt::writeSplitArchive(playerArchive(), files, error)) << error;
        for (const auto& [name, bytes] : files) bundle_.put(name, bytes);
        deferMLGCompletion = false;
        auto list = idList({0});
        testing::internal::CaptureStdout();
        AniData::loadAnimations("ani/ani.a", list, tables_.animations(), tables_.images(), true);
        testing::internal::GetCapturedStdout();
        // The hook holds this fixture's address, so TearDown has to clear it before sounds_ is
        // destroyed.
        AniData::setPlaySoundHook([this](int id) { sounds_.push_back(id); });
    }
    void TearDown() override {
        AniData::setPlaySoundHook(nullptr);
        deferMLGCompletion = true;
    }
    // The three numbers are the source (0 for the level, 1 for the UI, as the override test uses
    // them), the animation record and the action.
    AniPlayer* player(int action = 0) { return AniPlayer::create(CompactFrameID(0, 0, unsigned(action)), {0, 0}); }
    void visit(AniPlayer* p) {
        p->visit(renderer_, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
        renderer_->render();
    }
    // Visits until the frame index changes (at most 100).
    int visitsOfCurrentFrame(AniPlayer* p) {
        // Compares indices, so a frame that is followed by itself is never seen to end: action 1
        // has one frame and would give -1 after 100 visits.
        int frame = p->curFrameIndex();
        for (int n = 1; n <= 100; ++n) {
            visit(p);
            if (p->curFrameIndex() != frame) return n;
        }
        return -1;
    }

    BundleDir bundle_;
    LevelTables tables_{4, 4};
    std::vector<int> sounds_;
};

TEST_F(AniPlayerTest, FramesLastTwiceTheirDurationAtTheSpeed) {
    AniPlayer* p = player();
    // The visits are 2 x duration / speed: 2 x 3 / 1 = 6 for frame 0 and 2 x 1 / 1 = 2 for frame
    // 2. Duration 0 still gets one visit. The last change wraps to frame 0, where the own-speed
    // check goes on: 6 / 0.3 = 20.
    EXPECT_EQ(visitsOfCurrentFrame(p), 6) << "duration 3 at speed 1";
    EXPECT_EQ(visitsOfCurrentFrame(p), 1) << "duration 0 lasts one visit";
    EXPECT_EQ(visitsOfCurrentFrame(p), 2);
    EXPECT_EQ(p->curFrameIndex(), 0);

    p->ownSpeedEnabled_ = true;
    EXPECT_EQ(p->getSpeed(), 0.3f);
    EXPECT_EQ(visitsOfCurrentFrame(p), 20) << "duration 3 at own speed 0.3";

    AniPlayer* held = player();
    // The offset counts in the same unit as a duration, so 4 adds 2 x 4 = 8 visits to the 6 of
    // frame 0. It is back at 0 once that frame ends.
    held->setAniFrameDelayOffset(4);
    EXPECT_EQ(held->getFrameDelayOffset(), 4);
    EXPECT_EQ(visitsOfCurrentFrame(held), 6 + 8) << "the hold count lengthens the current frame";
    EXPECT_EQ(held->getFrameDelayOffset(), 0);
    EXPECT_EQ(visitsOfCurrentFrame(held), 1) << "and only that frame";
}

TEST_F(AniPlayerTest, PlayFlagsDecideTheEndOfAnAction) {
    struct Case {
        const char* name;
        uint32_t flags;
        int startFrame;
        std::vector<int> frames;  // frame index after each frame change
    } cases[] = {
        {"loop", 0, 0, {1, 2, 0, 1}},
        {"hold", AniPlayer::kHold, 0, {1, 2, 2, 2}},
        {"backwards", AniPlayer::kBackwards, 2, {1, 0, 2, 1}},
        {"backwards hold", AniPlayer::kBackwards | AniPlayer::kHold, 2, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AniPlayer* p = player();
        // The flags go in before setAction, which uses them to choose the start: frame 0 forwards,
        // frame 2 with kBackwards.
        p->playFlags_ = c.flags;
        p->setAction(0);
        EXPECT_EQ(p->curFrameIndex(), c.startFrame);
        std::vector<int> seen;
        bool finishedEarly = false;
        for (size_t k = 0; k < c.frames.size(); ++k) {
            int before = p->curFrameIndex();
            // Stops at an index change or at kFinished. A held action stays on its index, so
            // without the flag test it would use up the 40 visits, a limit well above the 6 of the
            // longest frame.
            for (int n = 0; n < 40 && p->curFrameIndex() == before && !(p->playFlags_ & AniPlayer::kFinished); ++n)
                visit(p);
            // Looks at the changes before the action's end: for {1, 2, 0, 1} these are k = 0 and
            // 1, where the flag must still be clear. In {1, 2, 2, 2}, k = 1 is skipped because the
            // held frame is already reached.
            if (k + 2 < c.frames.size() && (p->playFlags_ & AniPlayer::kFinished) && c.frames[k] != c.frames[k + 1])
                finishedEarly = true;
            seen.push_back(p->curFrameIndex());
            if (p->playFlags_ & AniPlayer::kFinished) {
                // Held or wrapped: the flag stays until the next action.
                visit(p);
                EXPECT_TRUE(p->playFlags_ & AniPlayer::kFinished);
                if (c.flags & AniPlayer::kHold) {
                    seen.resize(c.frames.size(), p->curFrameIndex());
                    break;
                }
                // Cleared by hand so that the inner loop can visit again; with the flag set it
                // would stop before its first visit and record the same frame twice.
                p->playFlags_ &= ~uint32_t(AniPlayer::kFinished);
            }
        }
        EXPECT_FALSE(finishedEarly);
        EXPECT_EQ(seen, c.frames);
    }
    AniPlayer* frozen = player();
    frozen->setActionAtFrame(0, 1, AniPlayer::kFrozen);
    EXPECT_EQ(frozen->getFrameTime(), -1.0f);
    for (int n = 0; n < 10; ++n) visit(frozen);
    EXPECT_EQ(frozen->curFrameIndex(), 1);
    EXPECT_TRUE(frozen->playFlags_ & AniPlayer::kFinished);
    EXPECT_EQ(frozen->getFrameTime(), -1.0f);
    frozen->setAction(1);
    EXPECT_FALSE(frozen->playFlags_ & AniPlayer::kFinished) << "a new action clears it";
}

TEST_F(AniPlayerTest, FrameSoundPlaysOnTheFirstVisitOfAFrameWithAttributes) {
    AniPlayer* p = player();
    for (int n = 0; n < 6; ++n) visit(p);
    EXPECT_EQ(sounds_, std::vector<int>{7}) << "six visits of frame 0, one sound";
    // Three visits take the player through frame 1 (one visit) and frame 2 (two). Frame 1 does
    // have sound 8, but without attributes it isn't heard.
    for (int n = 0; n < 3; ++n) visit(p);
    EXPECT_EQ(sounds_, std::vector<int>{7}) << "frame 1 has no attributes; frame 2's sound is 254";
    for (int n = 0; n < 6; ++n) visit(p);
    EXPECT_EQ(sounds_, (std::vector<int>{7, 7})) << "again when the loop comes back";

    sounds_.clear();
    AniPlayer* quiet = player();
    quiet->silent_ = true;
    AniPlayer* frozen = player();
    frozen->setActionAtFrame(0, 0, AniPlayer::kFrozen);
    for (int n = 0; n < 6; ++n) visit(quiet), visit(frozen);
    EXPECT_TRUE(sounds_.empty());
}

TEST_F(AniPlayerTest, FrameQueriesBoxesAndMirroring) {
    AniPlayer* p = player();
    EXPECT_TRUE(p->hasCurFrameFlags());
    EXPECT_EQ(p->getCurFrameAttr1(), 1) << "the low four bits";
    EXPECT_EQ(p->getCurFrameAttr5(), 5);
    EXPECT_EQ(p->getCurFrameAttr6(), -6);
    EXPECT_EQ(p->getCurFrameValue(5), 42);
    EXPECT_FALSE(p->hasCurFrameValue(4));
    EXPECT_EQ(p->getCurFrameRect(3), engine::Rect(-1, -2, 30, 40));
    EXPECT_EQ(p->getFrameAttr2(0, 2), 2);
    EXPECT_EQ(p->getFrameAttr2(0, 9), 0) << "outside the action";
    EXPECT_EQ(p->getActionFrameCount(0), 3);

    auto box = [](const TWVectorT<short>& b) { return std::vector<int>{b[0], b[1], b[2], b[3]}; };
    EXPECT_EQ(box(p->getCurFrameBox(1)), (std::vector<int>{-20, -80, 30, 0}));
    EXPECT_EQ(box(p->getCurFrameBox(2)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(box(p->getCurFrameBox(3)), (std::vector<int>{0, 0, 0, 0}));
    p->setFlipX(true);
    // Mirroring negates both x values and swaps them so that left stays below right: -20 and 30
    // become -30 and 20. The y values stay.
    EXPECT_EQ(box(p->getCurFrameBox(1)), (std::vector<int>{-30, -80, 20, 0}));
    p->setAction(1);
    // The flip outlasts the change of action. Action 1 draws composite frame 1, whose second box
    // is {-7, 0, -3, 9}; mirrored, its x values are 3 and 7.
    EXPECT_EQ(box(p->getCurFrameBox(2)), (std::vector<int>{3, 0, 7, 9}));

    // Frame 1 draws the 10-wide part at x = 5: mirrored, its left edge is at -15.
    AniPlayer* q = player();
    q->setActionAtFrame(0, 1, 0);
    q->setFlipX(true);
    visit(q);
    engine::Sprite* part = q->partSprites()[0];
    EXPECT_TRUE(part->isVisible());
    EXPECT_TRUE(part->isFlippedX());
    // The position is the part's centre, so half the width of 10 comes off to give the left edge:
    // the span 5 to 15 mirrors to -15 to -5, with its centre at -10.
    EXPECT_EQ(part->getPosition().x - 5, -15);
    EXPECT_EQ(q->partSprites().size(), 2u) << "the pool is as large as the largest frame";
    q->setAction(0);
    visit(q);
    EXPECT_FALSE(q->partSprites()[1]->isVisible()) << "unused pool sprites hide";
}

TEST_F(AniPlayerTest, PartImageOverridesLoadLevelImagesOnDemand) {
    AniPlayer* p = player();
    AniData* set = p->getAniData();
    EXPECT_EQ(tables_.images()[2], nullptr);
    // Alternatives count from 1, with 0 for the default, so 1 picks the first entry of slot 0's
    // list. Slot 1's list is empty, which puts 999 out of its range.
    p->setPartImage(0, 1, 7);
    p->setPartImage(1, 999, 0);
    visit(p);
    ASSERT_NE(tables_.images()[2], nullptr) << "alternative 1 of slot 0 is MLG 2, loaded on demand";
    EXPECT_EQ(set->slotEffectiveMLGIds[0], 2);
    EXPECT_EQ(set->slotEffectiveMLGIds[1], 1) << "999 changes nothing";
    EXPECT_EQ(tables_.images()[2]->imageKey, 40) << "frame tables borrowed from the default image";
    EXPECT_EQ(p->partSprites()[0]->getTexture(), tables_.images()[2]->texture);

    // A player without overrides draws with the ids the last one left.
    AniPlayer* plain = player();
    visit(plain);
    EXPECT_EQ(plain->partSprites()[0]->getTexture(), tables_.images()[2]->texture);
    p->setPartImage(0, 0, 0);
    visit(p);
    EXPECT_EQ(set->slotEffectiveMLGIds[0], 0) << "alternative 0 restores the default";
    EXPECT_EQ(p->partSprites()[0]->getTexture(), tables_.images()[0]->texture);

    // A UI player never loads a level image for an override.
    delete tables_.images()[2];
    tables_.images()[2] = nullptr;
    // The UI source shares the level's animations but has an image table of its own. Images 0 and
    // 1 are borrowed from the level table, which deletes them later; slot 2 stays empty so that a
    // load would show.
    AniTableRef ui{&tables_.animations(), new TWVectorT<ContractionMLG*>()};
    ui.images->init(4);
    (*ui.images)[0] = tables_.images()[0];
    (*ui.images)[1] = tables_.images()[1];
    // The hook refers to the local ui, so it is cleared before ui.images is deleted.
    AniPlayer::setUITablesHook([&] { return ui; });
    AniPlayer* fromUi = AniPlayer::create(CompactFrameID(1, 0, 0), {0, 0});
    fromUi->setPartImage(0, 1, 0);
    visit(fromUi);
    EXPECT_EQ(tables_.images()[2], nullptr);
    EXPECT_EQ((*ui.images)[2], nullptr);
    AniPlayer::setUITablesHook(nullptr);
    delete ui.images;
    AniData::setCurrentMLGTable(tables_.images());

    testing::internal::CaptureStdout();
    AniPlayer* unknown = AniPlayer::create(CompactFrameID(2, 0, 0), {0, 0});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("UnKnownSourceAnimation"), std::string::npos);
    EXPECT_EQ(unknown->getAniData(), set) << "plays the level animation";
}

// Two sizes of the fixture's animation: record 0 draws two parts at most,
// record 1 one.
class AniPlayerSizesTest : public AniPlayerTest {
protected:
    // Replaces the base SetUp instead of calling it, so no sound hook is set here; the inherited
    // TearDown still applies.
    void SetUp() override {
        datafmt::AniArchiveSpec archive = playerArchive();
        datafmt::AniRecordSpec small = archive.records[0];
        // The start indices are running sums of the counts and end in the total, so the three
        // tables change together: {1, 1} gives {0, 1, 2} and two placements. Composite frame 1
        // keeps its 16 x 16 part.
        small.framePlacementCounts = {1, 1};
        small.framePlacementStart = {0, 1, 2};
        small.placements = {small.placements[0], small.placements[2]};
        archive.records.push_back(small);
        std::map<std::string, std::string> files;
        std::string error;
        ASSERT_TRUE(datafmt::writeSplitArchive(archive, files, error)) << error;
        for (const auto& [name, bytes] : files) bundle_.put(name, bytes);
        deferMLGCompletion = false;
        auto list = idList({0, 1});
        testing::internal::CaptureStdout();
        AniData::loadAnimations("ani/ani.a", list, tables_.animations(), tables_.images(), true);
        testing::internal::GetCapturedStdout();
    }
    // What a player and its parts show after two visits.
    std::vector<std::string> shown(AniPlayer* p) {
        visit(p);
        visit(p);
        std::vector<std::string> lines{"children " + std::to_string(p->getChildrenCount()) + " action " +
                                       std::to_string(p->curAction()) + " frame " +
                                       std::to_string(p->curFrameIndex())};
        for (engine::Sprite* s : p->partSprites()) {
            const engine::Rect r = s->getTextureRect();
            char line[256];
            // The texture pointer and the number of running actions are part of the line, so a
            // reused sprite must match a new one in these too.
            std::snprintf(line, sizeof line, "at %g %g z %d scale %g %g visible %d opacity %d flip %d rect %g %g %g %g "
                          "texture %p actions %zd",
                          s->getPositionX(), s->getPositionY(), s->getLocalZOrder(), s->getScaleX(), s->getScaleY(),
                          int(s->isVisible()), int(s->getOpacity()), int(s->isFlippedX()), r.origin.x, r.origin.y,
                          r.size.width, r.size.height, static_cast<void*>(s->getTexture()),
                          s->getNumberOfRunningActions());
            lines.push_back(line);
        }
        return lines;
    }
    static void endFrame() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// A freed player handed out for an animation of another size shows what a
// new player of it shows: for a smaller one its first parts serve and the
// rest wait, off any node and holding no texture, for the next player that
// needs more; for a bigger one the waiting parts serve before any is made.
TEST_F(AniPlayerSizesTest, APlayerHandedOutForAnotherSizeIsAsNew) {
    using Spares = ObjectPool<engine::Sprite, AniPlayer>;
    ObjectPool<AniPlayer>& pool = ObjectPool<AniPlayer>::instance();
    // What earlier tests left kept, held aside: the first players are new.
    std::vector<engine::RefPtr<AniPlayer>> aside;
    while (AniPlayer* kept = pool.take()) {
        // RefPtr takes a reference of its own, then release() drops the one that take() handed
        // over, which leaves aside as the holder until the test ends.
        aside.emplace_back(kept);
        kept->release();
    }
    engine::RefPtr<AniPlayer> big(AniPlayer::create(CompactFrameID(0, 0, 0), {0, 0}));
    engine::RefPtr<AniPlayer> small(AniPlayer::create(CompactFrameID(0, 1, 0), {0, 0}));
    ASSERT_EQ(big->partSprites().size(), 2u);
    ASSERT_EQ(small->partSprites().size(), 1u);
    const auto bigShows = shown(big.get()), smallShows = shown(small.get());
    const std::vector<engine::Sprite*> bigParts = big->partSprites();
    // Drops the autorelease references, so that big holds the last one and setting it to null
    // sends the player to the object pool. small stays held and out of the pool.
    endFrame();
    AniPlayer* const freed = big.get();
    big = nullptr;
    ASSERT_EQ(pool.size(), 1u) << "kept";

    // Two parts shrink to one: the first sprite stays with the player and the second moves to the
    // spares, which grow by one.
    const size_t sparesBefore = Spares::instance().size();
    AniPlayer* asSmall = AniPlayer::create(CompactFrameID(0, 1, 0), {0, 0});
    ASSERT_EQ(asSmall, freed);
    EXPECT_EQ(asSmall->partSprites(), std::vector<engine::Sprite*>{bigParts[0]});
    ASSERT_EQ(Spares::instance().size(), sparesBefore + 1);
    engine::Sprite* spare = Spares::instance().take();
    EXPECT_EQ(spare, bigParts[1]);
    EXPECT_EQ(spare->getParent(), nullptr);
    for (ContractionMLG* image : {tables_.images()[0], tables_.images()[1]})
        EXPECT_NE(spare->getTexture(), image->texture) << "no level image kept alive";
    EXPECT_EQ(spare->getReferenceCount(), 1u) << "the spares' own";
    Spares::instance().keep(spare);
    EXPECT_EQ(shown(asSmall), smallShows);

    endFrame();
    ASSERT_EQ(pool.size(), 1u) << "kept again";
    AniPlayer* asBig = AniPlayer::create(CompactFrameID(0, 0, 0), {0, 0});
    ASSERT_EQ(asBig, freed);
    EXPECT_EQ(asBig->partSprites(), bigParts) << "the spare serves: no new sprite";
    EXPECT_EQ(Spares::instance().size(), sparesBefore);
    EXPECT_EQ(shown(asBig), bigShows);
}

}  // namespace
}  // namespace tw::test

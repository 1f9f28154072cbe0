/*
 * Checks how animation records and the images they draw get from an archive into a level's tables,
 * and how the list of animations a level needs is put together. A list of ids picks the records to
 * read; images are then loaded for what the animations in the table draw. The archive has a split
 * form, with images in files of their own, and an inline form that holds both. The tables hold raw
 * pointers, and a null slot means not loaded. Flags, hooks and scene lists outlive a test, so they
 * are put back at its end.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/renderer/Texture2D.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Game/GameData/GameDataManager.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tools/datafmt/GameDataFormats.h"

namespace tw::test {
namespace {

using namespace datafmt;

// Record i draws MLG i; record 4 also MLG 5, record 5 also MLG 6.
AniArchiveSpec sampleArchive() {
    // Some images are shared: MLG 5 is drawn by records 4 and 5, MLG 6 by records 5 and 6. The
    // release test depends on this overlap.
    AniArchiveSpec a;
    for (int16_t i = 0; i < 8; ++i) {
        // Braces make a list of one element, i; parentheses would make a list of i zeros.
        std::vector<int16_t> ids{i};
        if (i == 4) ids.push_back(5);
        if (i == 5) ids.push_back(6);
        a.records.push_back(simpleRecord(ids));
        a.images.push_back(smallImage(i));
    }
    return a;
}

// Writes the split archive into a bundle before each test and supplies tables to load it into,
// with helpers that tell which slots are filled.
class AniArchiveTest : public AnimDrawTest {
protected:
    void SetUp() override {
        std::map<std::string, std::string> files;
        std::string error;
        ASSERT_TRUE(writeSplitArchive(sampleArchive(), files, error)) << error;
        for (const auto& [name, bytes] : files) bundle_.put(name, bytes);
        // The tests look at textures as soon as a load returns, so the flag is false while they
        // run. TearDown sets it to true for whatever runs next, also after a failed assertion.
        deferMLGCompletion = false;
    }
    void TearDown() override {
        deferMLGCompletion = true;
    }
    // Runs a loader with its log captured.
    template <typename F>
    std::string logged(F f) {
        // Only one capture of stdout can be open at a time, so f must not start its own and calls
        // of logged cannot be nested.
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
    // Collects the ids of filled slots in ascending order, so comparisons do not depend on the
    // order of loading.
    std::vector<int> loadedAnimations() {
        std::vector<int> ids;
        for (int i = 0; i < tables_.animations().getSizeInt32(); ++i)
            if (tables_.animations()[i]) ids.push_back(i);
        return ids;
    }
    std::vector<int> loadedImages() {
        std::vector<int> ids;
        for (int i = 0; i < tables_.images().getSizeInt32(); ++i)
            if (tables_.images()[i]) ids.push_back(i);
        return ids;
    }

    BundleDir bundle_;
    // Eight slots each, to match the eight records and images of sampleArchive: ids 0 to 7 are
    // valid and 8 is the first one past the end.
    LevelTables tables_{8, 8};
};

TEST_F(AniArchiveTest, SplitFormReadsListedRecordsAndTheImagesOfTheTable) {
    auto list = idList({5, 3});
    // Record 3 draws MLG 3 and record 5 draws MLGs 5 and 6, hence the three images expected below.
    std::string log = logged([&] { AniData::loadAnimations("ani/ani.a", list, tables_.animations(), tables_.images(), true); });
    EXPECT_EQ(list[0], 3) << "the list is sorted in place";
    EXPECT_EQ(loadedAnimations(), (std::vector<int>{3, 5}));
    EXPECT_EQ(loadedImages(), (std::vector<int>{3, 5, 6}));
    EXPECT_EQ(tables_.animations()[5]->id, 5);
    EXPECT_EQ(tables_.animations()[5]->slotMLGIds[1], 6);
    ASSERT_NE(tables_.images()[6]->texture, nullptr);
    EXPECT_NE(log.find("加载mlgID=6"), std::string::npos);
    EXPECT_NE(log.find("Load file:ani/ani.a finish!"), std::string::npos);

    // Again: nothing is read, loaded animations are reset, and only the
    // missing image comes back.
    AniData* five = tables_.animations()[5];
    // A change that the reset has to undo: the id that record 5 gives for slot 0 is 5.
    five->slotEffectiveMLGIds[0] = 2;
    ContractionMLG* three = tables_.images()[3];
    // The slot must be cleared as well as deleted; a pointer left in it would count as a loaded
    // image.
    delete tables_.images()[6];
    tables_.images()[6] = nullptr;
    logged([&] { AniData::loadAnimationByCutMlg("other name", list, tables_.animations(), tables_.images(), true); });
    EXPECT_EQ(tables_.animations()[5], five);
    EXPECT_EQ(five->slotEffectiveMLGIds[0], 5);
    EXPECT_EQ(tables_.images()[3], three);
    ASSERT_NE(tables_.images()[6], nullptr);
    EXPECT_TRUE(tables_.images()[6]->texture->isAntialiasEnabled()) << "the filtering flag";

    // An empty list reads no record but completes the table's images; the
    // split form opens ani/ani.a whatever the name and logs the name.
    delete tables_.images()[3];
    // Animation 3 is still in the table and draws this image, so the next call has to bring it
    // back although its list is empty.
    tables_.images()[3] = nullptr;
    auto none = idList({});
    log = logged([&] { AniData::loadAnimationByCutMlg("some.a", none, tables_.animations(), tables_.images(), false); });
    EXPECT_EQ(loadedAnimations(), (std::vector<int>{3, 5}));
    EXPECT_NE(tables_.images()[3], nullptr);
    EXPECT_NE(log.find("Ready to load :some.a"), std::string::npos);
}

TEST_F(AniArchiveTest, RepeatedIdsHoldTheCursor) {
    // Sorted, the list is 3, 3, 5. Record 3 matches the first 3 and moves the cursor to the
    // second, which no later record can match, so 5 is not reached. Ids after a duplicate are
    // lost, and callers have to pass each id once.
    auto list = idList({5, 3, 3});
    logged([&] { AniData::loadAnimations("ani/ani.a", list, tables_.animations(), tables_.images(), true); });
    EXPECT_EQ(loadedAnimations(), (std::vector<int>{3}));
}

TEST_F(AniArchiveTest, ReleaseKeepsImagesThatKeptAnimationsDraw) {
    auto list = idList({4, 5});
    logged([&] { AniData::loadAnimations("ani/ani.a", list, tables_.animations(), tables_.images(), true); });
    EXPECT_EQ(loadedImages(), (std::vector<int>{4, 5, 6}));
    // Animation 5 draws MLGs 5 and 6. With it gone nothing uses 6, so that image goes too.
    auto release = idList({5});
    AniData::releaseAnimations(release, tables_.animations(), tables_.images());
    EXPECT_EQ(loadedAnimations(), (std::vector<int>{4}));
    EXPECT_EQ(loadedImages(), (std::vector<int>{4, 5})) << "MLG 5 is still drawn by animation 4";
}

TEST_F(AniArchiveTest, ForcedActionLoadsOnlyThatActionsImages) {
    auto list = idList({4});
    logged([&] {
        // The last two arguments name the forced animation and its action. Here it is animation 4,
        // which the same call loads, so its images 4 and 5 are found.
        AniData::loadAnimationByCutMlgAndUseForceAniActionID("portrait", list, tables_.animations(), tables_.images(),
                                                              4, 0);
    });
    EXPECT_EQ(loadedImages(), (std::vector<int>{4, 5}));
    EXPECT_FALSE(tables_.images()[4]->useAntiAlias);
    auto other = idList({2});
    // Animation 7 is not in the table, so there is no action to take images from. Animation 2 is
    // read from the list, yet its own image 2 stays out.
    logged([&] {
        AniData::loadAnimationByCutMlgAndUseForceAniActionID("portrait", other, tables_.animations(), tables_.images(),
                                                              7, 0);
    });
    EXPECT_EQ(loadedAnimations(), (std::vector<int>{2, 4})) << "records are read";
    EXPECT_EQ(loadedImages(), (std::vector<int>{4, 5})) << "but no image for an empty forced slot";
}

TEST_F(AniArchiveTest, PreloadKeepsBulletsAndReleasesTheRest) {
    auto first = idList({1, 2, 3});
    logged([&] { AniData::loadAnimations("ani/ani.a", first, tables_.animations(), tables_.images(), true); });
    // Three cases in one list: 6 still has to be read, -1 names no animation, and 2 is already
    // loaded and must survive although the level list holds only 1.
    tables_.animations()[1]->bulletAnimationIDs = {6, -1, 2};
    std::vector<int> preloaded;
    AniData::setSoundHooks(nullptr, [&](int id) { preloaded.push_back(id); });
    auto level = idList({1});
    std::string log = logged([&] { AniData::preloadAnimationByNotCut("ani/ani.a", level, tables_.animations(), tables_.images()); });
    // The hook refers to the local vector preloaded, so it has to be removed before that vector
    // goes out of scope.
    AniData::setSoundHooks(nullptr, nullptr);
    EXPECT_EQ(loadedAnimations(), (std::vector<int>{1, 2, 6})) << "bullet 6 read, bullet 2 kept, 3 released";
    EXPECT_EQ(loadedImages(), (std::vector<int>{1, 2})) << "image 3 released; 6 not loaded by a preload";
    EXPECT_NE(log.find("加载子弹动画 ID=6"), std::string::npos);
    EXPECT_NE(log.find("释放mlgID=3"), std::string::npos);
    EXPECT_NE(log.find("Load Anidata and Release mlg finish!"), std::string::npos);
    EXPECT_EQ(preloaded.size(), 3u) << "the sound of every animation met in the table, released ones too";
}

TEST_F(AniArchiveTest, OnDemandLoadsOnlyEmptyLevelSlots) {
    AniData::loadMLGOnDemand(2);
    ASSERT_NE(tables_.images()[2], nullptr);
    EXPECT_NE(tables_.images()[2]->texture, nullptr) << "made at once";
    ContractionMLG* two = tables_.images()[2];
    AniData::loadMLGOnDemand(2);
    // The ids just below and just above the table's range are ignored, with no change to the
    // table.
    AniData::loadMLGOnDemand(-1);
    AniData::loadMLGOnDemand(8);
    EXPECT_EQ(tables_.images()[2], two);
    EXPECT_EQ(loadedImages(), (std::vector<int>{2}));
}

TEST_F(AniArchiveTest, InlineFormReadsImagesInPlaceForTheListedAnimations) {
    std::string archive, error;
    ASSERT_TRUE(writeInlineArchive(sampleArchive(), archive, error)) << error;
    // These tables belong to the test and not to the fixture, so what is loaded into them is
    // deleted by hand below.
    AniData::AnimationTable animations;
    AniData::ImageTable images;
    animations.init(8);
    images.init(8);
    auto list = idList({4, 2});
    auto in = streamOf(archive);
    ASSERT_TRUE(AniData::readInlineArchive(*in, list, animations, images, false, error)) << error;
    std::vector<int> loaded;
    for (int k = 0; k < 8; ++k)
        if (images[k]) loaded.push_back(k);
    EXPECT_EQ(loaded, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(images[5]->imageKey, 5);
    EXPECT_EQ(animations[4]->slotMLGIds[1], 5);

    // A table longer than the archive, or an id past it, is refused.
    AniData::AnimationTable longer;
    // Id 8 fits this table of nine slots but has no record in the archive, so the check has to be
    // made against the archive's own count.
    longer.init(9);
    auto past = idList({8});
    auto again = streamOf(archive);
    EXPECT_FALSE(AniData::readInlineArchive(*again, past, longer, images, false, error));
    EXPECT_NE(error.find("beyond the archive's 8 records"), std::string::npos) << error;

    // The comma puts both deletes into the loop body. Deleting a null slot does nothing, so slots
    // that were not loaded need no test.
    for (uint32_t i = 0; i < 8; ++i) delete animations[i], delete images[i];
}

TEST_F(AniArchiveTest, BrokenArchivesAreRefused) {
    std::string archive, error;
    AniArchiveSpec spec = sampleArchive();
    // Three records keep the archive short, since every shorter length of it is tried.
    spec.records.resize(3);
    spec.images.resize(3);
    ASSERT_TRUE(writeInlineArchive(spec, archive, error)) << error;
    expectEveryPrefixFails(archive, [](TWInputStream& in, std::string& e) {
        AniData::AnimationTable animations;
        AniData::ImageTable images;
        animations.init(3);
        images.init(3);
        auto all = idList({0, 1, 2});
        // Keeps the log of the many failing reads out of the test output; the captured text is
        // thrown away.
        testing::internal::CaptureStdout();
        bool ok = AniData::readInlineArchive(in, all, animations, images, false, e);
        testing::internal::GetCapturedStdout();
        // A read that fails midway may already have filled some slots, so they are freed whatever
        // the result.
        for (uint32_t i = 0; i < 3; ++i) delete animations[i], delete images[i];
        return ok;
    });
    // Offsets that go backwards.
    std::string backwards = archive;
    // Offsets follow the 4-byte header, 4 bytes each, so offset 2 takes bytes 4 + 4 * 2 = 12 to
    // 15. A record's length is the next offset less its own, and with offset 2 at 0 the length of
    // record 1 drops below zero.
    for (int b = 12; b < 16; ++b) backwards[b] = 0;  // offset 2 below offset 1
    AniData::AnimationTable animations;
    AniData::ImageTable images;
    animations.init(3);
    images.init(3);
    auto all = idList({0, 1, 2});
    auto in = streamOf(backwards);
    EXPECT_FALSE(AniData::readInlineArchive(*in, all, animations, images, false, error));
    EXPECT_NE(error.find("negative length"), std::string::npos) << error;
    for (uint32_t i = 0; i < 3; ++i) delete animations[i], delete images[i];

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty archive is treated like a missing one. Unlike the read functions, which return an
    // error text, this loader ends the process with a message that starts with the file's name.
    bundle_.put("ani/ani.a", "");
    auto list = idList({1});
    EXPECT_DEATH(AniData::loadAnimations("ani/ani.a", list, tables_.animations(), tables_.images(), true),
                 "ani/ani.a: missing, or empty");
    bundle_.put("ani/ani.a", archive.substr(0, 30));
    EXPECT_DEATH(AniData::loadAnimations("ani/ani.a", list, tables_.animations(), tables_.images(), true),
                 "ani/ani.a: ");
}

// Every cut of the split form is refused: a cut of "ani/ani.a" with the
// piece it falls in and the byte that piece starts at, a cut of an image
// file with the file's name.
TEST_F(AniArchiveTest, EveryCutOfTheSplitFormIsRefusedSayingWhere) {
    std::map<std::string, std::string> files;
    std::string error;
    ASSERT_TRUE(writeSplitArchive(sampleArchive(), files, error)) << error;
    const std::string archive = files.at("ani/ani.a");
    // The piece a cut at n falls in, from the archive's own directory.
    auto pieceAt = [&](size_t n) -> std::string {
        // A 4-byte header and nine 4-byte offsets: the records start at byte 40.
        const size_t records = 4 + 4 * 9;
        if (n < 4) return "header";
        if (n < records) return "record offsets";
        // Offsets count from the end of the directory. The loop reads the first eight, where
        // records start, and keeps the last start not beyond n. A cut exactly at a start belongs
        // to the record that begins there, since none of its bytes are left. The ninth offset is
        // not needed, as no record starts at it.
        auto in = streamOf(archive.substr(4, 36));
        int cut = -1;
        for (int i = 0; i < 8; ++i)
            if (records + static_cast<size_t>(in->readInt32()) <= n) cut = i;
        return "record " + std::to_string(cut);
    };
    // The error must begin with the name of the piece, followed by brackets that end in "at byte"
    // and a number. Group 1 is the piece, group 2 the byte.
    const std::regex placed(R"(^(header|record offsets|record \d+) \([^)]*at byte (\d+)\))");
    // Reads with new tables each time and frees them before returning, so no attempt sees what an
    // earlier one loaded.
    auto read = [&](TWInputStream& in, std::string& e, int slots, std::vector<int> ids) {
        AniData::AnimationTable animations;
        AniData::ImageTable images;
        animations.init(static_cast<uint32_t>(slots));
        images.init(8);
        auto list = idList(ids);
        testing::internal::CaptureStdout();
        bool ok = AniData::readSplitArchive(in, list, animations, images, false, e);
        for (uint32_t i = 0; i < animations.getSize(); ++i) delete animations[i];
        for (uint32_t i = 0; i < images.getSize(); ++i) delete images[i];
        testing::internal::GetCapturedStdout();
        return ok;
    };
    // A table as long as the archive reads every record; a shorter one with
    // no ids passes over all of them.
    for (int slots : {8, 3}) {
        SCOPED_TRACE(slots);
        expectEveryPrefixFails(archive, [&](TWInputStream& in, std::string& e) {
            // The stream holds only the prefix, so its size is the place of the cut.
            const size_t n = static_cast<size_t>(in.getDataSize());
            bool ok = read(in, e, slots, slots == 8 ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7} : std::vector<int>{});
            std::smatch m;
            // A prefix that was accepted has no error text to look at; the result goes back to
            // expectEveryPrefixFails.
            if (ok) return ok;
            if (!std::regex_search(e, m, placed)) {
                ADD_FAILURE() << "a cut at " << n << " is refused without a place: " << e;
            } else {
                EXPECT_EQ(m[1].str(), pieceAt(n)) << e;
                // The piece cannot start beyond the cut, or the reader would have met the end of
                // the data before it.
                EXPECT_LE(std::stoul(m[2].str()), n) << e;
            }
            return ok;
        });
    }

    // Image 6 (drawn by record 5) cut anywhere; an empty file reads as a
    // missing one, which is no error.
    const std::string image = files.at("ani/6.am");
    // The archive stays whole here, so a failure can only come from the image file. The loop stops
    // one byte short of the full image.
    for (size_t n = 0; n < image.size(); ++n) {
        bundle_.put("ani/6.am", image.substr(0, n));
        auto in = streamOf(archive);
        std::string e;
        bool ok = read(*in, e, 8, {5});
        if (n == 0) {
            EXPECT_TRUE(ok) << e;
            continue;
        }
        EXPECT_FALSE(ok) << "image 6 cut at " << n << " of " << image.size() << " bytes was accepted";
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the message begins with the file's name.
        EXPECT_EQ(e.rfind("ani/6.am: ", 0), 0u) << "cut at " << n << ": " << e;
    }
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// Game data tables 0, 3, 7 and 11 with the pair cells the level list reads.
void loadLevelListTables() {
    using namespace datafmt;
    std::vector<DataTable> tables(12);
    // Gives table t the asked size, with every cell a pair of -1 and 0. The expected lists hold no
    // -1, so cells left like this add no animation. The returned reference stays valid because the
    // vector of tables is not resized.
    auto table = [&](int t, int rows, int columns) -> DataTable& {
        tables[size_t(t)].name = "t" + std::to_string(t);
        tables[size_t(t)].types.assign(size_t(columns), 2);
        tables[size_t(t)].rows.assign(size_t(rows), DataRow{{}, std::vector<DataCell>(size_t(columns), DataCell::pair(-1, 0))});
        return tables[size_t(t)];
    };
    // Each table gets one plain cell first; the four that matter are then built again at the size
    // their highest column needs, such as 36 columns to reach column 35.
    for (int t = 0; t < 12; ++t) table(t, 1, 1);
    table(0, 1, 36).rows[0].cells[35] = DataCell::pair(12, 0);
    DataTable& roles = table(3, 2, 20);
    roles.rows[1].cells[19] = DataCell::pair(10, 0);
    roles.rows[1].cells[18] = DataCell::pair(11, 0);
    DataTable& bullets = table(7, 3, 4);
    bullets.rows[2].cells[1] = DataCell::pair(22, 0);
    bullets.rows[2].cells[3] = DataCell::pair(23, 0);
    DataTable& souls = table(11, 2, 74);
    souls.rows[0].cells[2] = DataCell::pair(13, 0);
    souls.rows[1].cells[2] = DataCell::pair(20, 0);
    souls.rows[1].cells[73] = DataCell::pair(21, 0);
    // The second half of the pair, 2, names row 2 of table 7, which holds 22 and 23.
    souls.rows[1].cells[32] = DataCell::pair(0, 2);
    std::string bytes, error;
    ASSERT_TRUE(writeGameData(tables, bytes, error)) << error;
    auto in = streamOf(bytes);
    // ASSERT leaves only this helper; the calling test goes on even if the tables could not be
    // loaded.
    ASSERT_TRUE(GameDataManager::instance().loadTables(*in, error)) << error;
}

TEST(LevelAnimationList, SceneActorsHeroAndSoulFighter) {
    loadLevelListTables();
    LevelTables tables(40, 4);
    auto& global = ResourceLoader::globals();
    global.sceneAnimationLists.init(1);
    global.sceneAnimationLists[0] = [] {
        TWVectorT<short> list;
        list.init(3);
        list[0] = 5, list[1] = 6, list[2] = 7;
        return list;
    }();
    // Animation 5 is a hero-role animation used by one actor: left out.
    global.actorCountByAnimation = {{5, 1}, {6, 2}};
    AniData::LevelContext context;
    context.heroRole = 1;
    context.gameMode = 1;
    // The hook takes context by reference, so the changes made to it below are seen by the second
    // call. It has to be removed before context goes out of scope.
    AniData::setLevelContextHook([&] { return context; });
    auto ids = [](const AniData::IdList& l) {
        std::vector<int> v;
        for (uint32_t i = 0; i < l.getSize(); ++i) v.push_back(l[i]);
        return v;
    };
    testing::internal::CaptureStdout();
    // Of the scene's 5, 6 and 7, the first is left out; 6 has two actors and 7 has no count. The
    // role row adds 10 and 11, table 0 adds 12, and row 0 of table 11 adds 13.
    EXPECT_EQ(ids(AniData::loadLevelAnimations(0)), (std::vector<int>{6, 7, 10, 11, 12, 13}));
    context.gameMode = 0;
    context.soulFighterRow = 1;
    // Now 12 and 13 are gone. Row 1 of table 11 gives 20 and 21 and leads to 22 and 23 in table 7:
    // eight ids, the count looked for in the log.
    EXPECT_EQ(ids(AniData::loadLevelAnimations(0)), (std::vector<int>{6, 7, 10, 11, 20, 21, 22, 23}));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("ERROR:所携带斗魂BOSS动画数据有误！"), std::string::npos);
    EXPECT_NE(log.find("--AnimationCountInLevel:8"), std::string::npos);
    // With no hook there is no context to read, and loading a level list then ends the process.
    AniData::setLevelContextHook(nullptr);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(AniData::loadLevelAnimations(0), "gameManagerSuppliesLevelContext");
    global.sceneAnimationLists.clear();
    global.actorCountByAnimation.clear();
}

}  // namespace
}  // namespace tw::test

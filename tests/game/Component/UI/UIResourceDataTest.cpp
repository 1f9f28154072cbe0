// UI forms and UI animations from writer-made "uiform.bin" and "uires.bin".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/UI/UIResourceData.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/game/Component/UI/UITestKit.h"

namespace tw::uitest {
namespace {

using Record = datafmt::UIWidgetRecord;

// Ids run from 0 to 19, and the tests pass this same number as a table size, so 19 takes the last
// slot and 40 lies past the end.
constexpr int kAnimations = 20;

// Each test starts with both files written to its bundle and loads them through the shared
// UIResourceData instance, which outlives the test.
class UIResourceDataTest : public UITest {
protected:
    UIResourceDataTest() {
        datafmt::UIFormFile forms;
        forms.directory = {{"title", {0}}};
        // Form 0: two widgets share animation 3 (logged once), one has none.
        forms.forms = {{Record::make(Record::kButton, 2, 3, 1, 2, 9, 10, 20, 30, 40),
                        Record::make(Record::kImage, 1, 3, 0, 0, 0, 0, 0, 1280, 720),
                        Record::make(Record::kText, 5, -1, 0, 0, -4, 640, 700, 100, 20)},
                       {}};
        std::string bytes, error;
        // A constructor cannot use ASSERT_TRUE, which returns from its function, so a failed write
        // is reported here and construction goes on.
        EXPECT_TRUE(datafmt::writeUIForm(forms, bytes, error)) << error;
        bundle_.put(UIResourceData::kFormFile, bytes);

        datafmt::AniArchiveSpec archive;
        for (int16_t i = 0; i < kAnimations; ++i) {
            archive.records.push_back(tw::test::simpleRecord({i}));
            archive.images.push_back(tw::test::smallImage(i));
        }
        EXPECT_TRUE(datafmt::writeInlineArchive(archive, bytes, error)) << error;
        bundle_.put(UIResourceData::kArchive, bytes);
    }
    // This body runs before bundle_ is destroyed and before the UITest destructor, so the shared
    // tables are emptied while the bundle is still alive.
    ~UIResourceDataTest() override { UIResourceData::instance().releaseAll(); }

    // Slots are scanned upward, so the ids come out ascending whatever order they were loaded in.
    std::vector<int> loaded() {
        std::vector<int> ids;
        auto& table = UIResourceData::instance().uiAnimations();
        for (int i = 0; i < table.getSizeInt32(); ++i)
            if (table[i]) ids.push_back(i);
        return ids;
    }
    // GoogleTest allows one stdout capture at a time, so f must not start its own, as useForms
    // does.
    template <typename F>
    std::string logged(F f) {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }

    testsupport::BundleDir bundle_;
};

TEST_F(UIResourceDataTest, FormsLoadWithTablesOfTheGivenSizesAndAccessorsAnswerZeroOutside) {
    UIResourceData& ui = UIResourceData::instance();
    std::string log = logged([&] { ui.loadUIForm(kAnimations, kAnimations, 4); });
    EXPECT_NE(log.find("---FormID :0---"), std::string::npos);
    const size_t first = log.find("---AnimationID :3---");
    // Without this stop, npos + 1 would wrap to 0 and the second search would start over from the
    // beginning.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("---AnimationID :3---", first + 1), std::string::npos) << "one line per distinct id";
    EXPECT_NE(log.find("---AnimationID :-1---"), std::string::npos);

    EXPECT_EQ(ui.uiAnimations().getSizeInt32(), kAnimations);
    EXPECT_EQ(ui.uiMLGs().getSizeInt32(), kAnimations);
    ASSERT_EQ(ui.uiAnimationIDs().getSizeInt32(), 4);
    // The slot index is the animation id itself: with 4 slots, id 3 fills the last one.
    EXPECT_EQ(ui.uiAnimationIDs()[3], 3);
    EXPECT_EQ(loaded(), std::vector<int>{});

    EXPECT_EQ(ui.getWidgetAnimationID(0, 0), 3);
    EXPECT_EQ(ui.getWidgetActionID2(0, 0), 2);
    EXPECT_EQ(ui.getWidgetParam(0, 2), -4);
    // The record's y of 700 comes back as 20, which is 720 - 700 on a 720-high screen with y
    // counted up from the bottom.
    EXPECT_EQ(ui.getWidgetPosition(0, 2), engine::Vec2(640, 20));
    EXPECT_EQ(ui.getWidgetSize(0, 1), engine::Size(1280, 720));
    struct Outside {
        int form, widget;
    };
    // Form 1 exists but is empty; form 2 and widget 3 are one past the end. The 0 answered for an
    // animation id is also a real id, whereas a widget without an animation stores -1.
    for (Outside o : {Outside{2, 0}, Outside{1, 0}, Outside{0, 3}, Outside{-1, 0}, Outside{0, -1}}) {
        EXPECT_EQ(ui.getWidgetZOrder(o.form, o.widget), 0) << o.form << "," << o.widget;
        EXPECT_EQ(ui.getWidgetAnimationID(o.form, o.widget), 0) << o.form << "," << o.widget;
        EXPECT_EQ(ui.getWidgetParam(o.form, o.widget), 0) << o.form << "," << o.widget;
    }
}

TEST_F(UIResourceDataTest, ReleasingAllButAKeepListKeepsExactlyThose) {
    UIResourceData& ui = UIResourceData::instance();
    logged([&] { ui.loadUIForm(kAnimations, kAnimations, kAnimations); });
    TWVectorT<int> all = tw::test::idList({19, 0, 7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    logged([&] { ui.loadUIAnimations(all); });
    ASSERT_EQ(loaded().size(), size_t(kAnimations));
    ASSERT_NE(ui.uiMLGs()[14], nullptr);
    // Intended: the UI loader itself decodes at once and registers the
    // sounds (every caller draws the screen on its next frame), and gives
    // the caller's switches back as they were.
    EXPECT_NE(ui.uiMLGs()[14]->texture, nullptr) << "UI images are decoded at once";
    EXPECT_TRUE(deferMLGCompletion);
    EXPECT_EQ(pendingMLGCompletions, 0);

    // The animation player reads UI animations from these tables.
    AniTableRef tables = AniPlayer::tablesFor(1);
    EXPECT_EQ(tables.animations, &ui.uiAnimations());

    TWVectorT<int> keep = tw::test::idList({14, 2});
    std::string log = logged([&] { ui.releaseUIAnimationsExcept(keep); });
    EXPECT_EQ(keep[0], 2) << "sorted in place";
    EXPECT_EQ(loaded(), (std::vector<int>{2, 14}));
    EXPECT_EQ(ui.uiMLGs()[0], nullptr);
    EXPECT_NE(ui.uiMLGs()[2], nullptr);
    for (int i = 0; i < kAnimations; ++i) {
        // The newline in the search keeps id 1 from matching the lines of 10 to 19.
        const bool logs = log.find("NeedReleaseUIAni: " + std::to_string(i) + "\n") != std::string::npos;
        EXPECT_EQ(logs, i != 2 && i != 14) << i;
    }

    // Loading again brings back only what is missing; a keep list with
    // repeats or ids past the table does not overrun.
    TWVectorT<int> some = tw::test::idList({2, 5});
    logged([&] { ui.loadUIAnimations(some); });
    EXPECT_EQ(loaded(), (std::vector<int>{2, 5, 14}));
    // The table holds 2, 5 and 14 here. The second 5 changes nothing and 40 has no slot among the
    // 20, so 2 and 14 go and 5 stays.
    TWVectorT<int> odd = tw::test::idList({5, 5, 40});
    logged([&] { ui.releaseUIAnimationsExcept(odd); });
    EXPECT_EQ(loaded(), std::vector<int>{5});
}

}  // namespace
}  // namespace tw::uitest

// "uiform.bin": the form directory, then the forms of 18-field widget records.
#include <gtest/gtest.h>

#include "game/Component/UI/UIResourceData.h"
#include "tests/golden/GoldenBytes.h"
#include "tools/datafmt/UIFormFormats.h"

using tw::golden::bytes;

namespace {

// The reader's input and the writer's expected output, 96 bytes in all. Each widget takes 18
// signed 16-bit fields, 36 bytes, split here into two strings of nine, so the second string starts
// at field 9, x. A count has to match the entries after it, or the rest is read out of step.
const std::string kForms = bytes({
    "00 02",                 // directory entries: 2
    "00 02", "00 05 FF FE",  //   entry 0: two values, 5 and -2
    "00 04", "6D 61 69 6E",  //   name "main"
    "00 00",                 //   entry 1: no values
    "00 00",                 //   name ""
    "00 02",                 // forms: 2
    "00 02",                 //   form 0: two widgets
    // widget 0: kind 1, z 3, animation 14, actions 2 and 5, fields 5-6, param -7,
    // field 8, x 100, y 40, w 200, h 80, fields 13-17
    "00 01 00 03 00 0E 00 02 00 05 00 00 00 00 FF F9 00 00",
    "00 64 00 28 00 C8 00 50 00 00 00 00 00 00 00 00 00 00",
    // widget 1: no animation (-1), z -2, x 0, y 700, w 1280, h 20
    "00 00 FF FE FF FF 00 00 00 00 00 00 00 00 00 00 00 00",
    "00 00 02 BC 05 00 00 14 00 00 00 00 00 00 00 00 00 00",
    "00 00",                 //   form 1: no widgets
});

}  // namespace

TEST(GoldenUIForm, FormsReadAsLaidOutAndWrittenAlike) {
    tw::UIResourceData& ui = tw::UIResourceData::instance();
    auto in = tw::golden::streamOf(kForms);
    std::string error;
    ASSERT_TRUE(ui.readUIFormFile(*in, error)) << error;
    EXPECT_EQ(in->remaining(), 0);

    // ASSERT rather than EXPECT for these sizes: a wrong one ends the test before the lines below
    // index past the end.
    ASSERT_EQ(ui.formNames().getSizeInt32(), 2);
    EXPECT_EQ(ui.formNames()[0], "main");
    EXPECT_EQ(ui.formNames()[1], "");
    ASSERT_EQ(ui.formLists()[0].getSizeInt32(), 2);
    EXPECT_EQ(ui.formLists()[0][0], 5);
    EXPECT_EQ(ui.formLists()[0][1], -2);
    EXPECT_EQ(ui.formLists()[1].getSizeInt32(), 0);

    ASSERT_EQ(ui.getFormCount(), 2);
    ASSERT_EQ(ui.getWidgetCount(0), 2);
    EXPECT_EQ(ui.getWidgetCount(1), 0);
    EXPECT_EQ(ui.field(0, 0, 0), 1);
    EXPECT_EQ(ui.getWidgetZOrder(0, 0), 3);
    EXPECT_EQ(ui.getWidgetAnimationID(0, 0), 14);
    EXPECT_EQ(ui.getWidgetActionID(0, 0), 2);
    EXPECT_EQ(ui.getWidgetActionID2(0, 0), 5);
    EXPECT_EQ(ui.getWidgetParam(0, 0), -7);
    EXPECT_EQ(ui.getWidgetRect(0, 0), engine::Rect(100, 40, 200, 80));
    EXPECT_EQ(ui.getWidgetSize(0, 0), engine::Size(200, 80));
    // The rect keeps y as stored, but the position turns it over: 720 - 40 = 680 here, and 720 -
    // 700 = 20 for widget 1.
    EXPECT_EQ(ui.getWidgetPosition(0, 0), engine::Vec2(100, 680));  // (x, 720 - y)
    EXPECT_EQ(ui.getWidgetZOrder(0, 1), -2);
    EXPECT_EQ(ui.getWidgetAnimationID(0, 1), -1);
    EXPECT_EQ(ui.getWidgetRect(0, 1), engine::Rect(0, 700, 1280, 20));
    EXPECT_EQ(ui.getWidgetPosition(0, 1), engine::Vec2(0, 20));

    tw::datafmt::UIFormFile file;
    file.directory = {{"main", {5, -2}}, {"", {}}};
    // Only ten of the 18 fields are given; fields 5, 6, 8 and 13 to 17 have to come out as zero
    // for the bytes to match.
    auto w0 = tw::datafmt::UIWidgetRecord::make(1, 3, 14, 2, 5, -7, 100, 40, 200, 80);
    auto w1 = tw::datafmt::UIWidgetRecord::make(0, -2, -1, 0, 0, 0, 0, 700, 1280, 20);
    file.forms = {{w0, w1}, {}};
    std::string written;
    ASSERT_TRUE(tw::datafmt::writeUIForm(file, written, error)) << error;
    EXPECT_TRUE(tw::golden::sameBytes(kForms, written));
}

TEST(GoldenUIForm, ShortFilesAndNegativeCountsAreRefused) {
    tw::UIResourceData& ui = tw::UIResourceData::instance();
    // Even the first 94 bytes have to be refused: both widgets are complete there, but the widget
    // count of form 1 is not.
    testsupport::expectEveryPrefixFails(kForms, [&](tw::TWInputStream& in, std::string& error) {
        return ui.readUIFormFile(in, error);
    });
    // A refused file leaves no forms behind.
    EXPECT_EQ(ui.getFormCount(), 0);
    // One negative count in each place: directory entries (-1), forms (-1), values of an entry
    // (-1), widgets of a form (-2).
    for (const char* bad : {"FF FF", "00 00 FF FF", "00 01 FF FF 00 00", "00 00 00 01 FF FE"}) {
        auto in = tw::golden::streamOf(bytes({bad}));
        std::string error;
        EXPECT_FALSE(ui.readUIFormFile(*in, error)) << bad;
        // A plain refusal is not enough, since these inputs are also short; the message shows that
        // the sign was noticed.
        EXPECT_NE(error.find("negative"), std::string::npos) << bad << ": " << error;
    }
}

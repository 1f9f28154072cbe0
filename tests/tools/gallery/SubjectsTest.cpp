// The gallery's screen subjects: each has its own name, an area that is a
// folder of the screens (or the boxes of the game), one line of help and a
// golden image checked by a test.
#include "tools/gallery/Subjects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/Files.h"

namespace {

TEST(ScreenSubjects, EachHasANameAnAreaAndAGolden) {
    const std::set<std::string> areas = {"frontend", "world", "settlement", "store", "growth", "bag", "goods", "boxes"};
    std::set<std::string> names;
    for (const auto& s : tw::gallery::screenSubjects()) {
        EXPECT_TRUE(names.insert(s.name).second) << s.name << " twice";
        EXPECT_EQ(s.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-"), std::string::npos) << s.name;
        EXPECT_TRUE(areas.count(s.area)) << s.name << ": area " << s.area;
        EXPECT_FALSE(s.help.empty()) << s.name;
        EXPECT_EQ(s.help.find('\n'), std::string::npos) << s.name;
        EXPECT_TRUE(s.build || s.program.state >= 0) << s.name;
        EXPECT_TRUE(std::filesystem::exists(testsupport::dataPath("golden/" + s.area + "/" + s.name + ".png")))
            << s.name << ": no golden image (VANTOR_UPDATE_GOLDEN=1 and its test write it)";
        EXPECT_EQ(tw::gallery::findScreenSubject(s.name), &s);
    }
    EXPECT_EQ(tw::gallery::findScreenSubject("no_such_screen"), nullptr);
}

}  // namespace

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/datafmt/AnimationFormats.h"
#include "tools/demoart/DemoArt.h"

namespace {

// Every sheet of the level archive belongs to one record and every drawn
// figure draws from its own sheets: a figure placed after stand-ins (which
// have records but no images) must not name the next figure's sheet.
TEST(LevelArchive, EveryDrawnFigureDrawsFromSheetsOfItsOwn) {
    const tw::datafmt::AniArchiveSpec a = tw::demoart::levelArchive();
    std::map<int, std::vector<size_t>> namedBy;  // sheet -> records naming it
    for (size_t r = 0; r < a.records.size(); ++r)
        for (int16_t m : a.records[r].slotMLGIds) namedBy[m].push_back(r);
    for (size_t m = 0; m < a.images.size(); ++m) {
        const auto found = namedBy.find(int(m));
        ASSERT_NE(found, namedBy.end()) << "sheet " << m << " belongs to no record";
        EXPECT_EQ(found->second.size(), 1u) << "sheet " << m << " is named by record " << found->second.front()
                                            << " and " << found->second.back();
    }
    EXPECT_EQ(namedBy.rbegin()->first, int(a.images.size()) - 1) << "a record names a sheet past the last";
    for (const tw::demoart::FigureInfo& f : tw::demoart::levelFigures()) {
        SCOPED_TRACE(f.name);
        ASSERT_LT(size_t(f.animationId), a.records.size());
        EXPECT_FALSE(a.records[size_t(f.animationId)].slotMLGIds.empty()) << "drawn, yet a stand-in";
    }
}

}  // namespace

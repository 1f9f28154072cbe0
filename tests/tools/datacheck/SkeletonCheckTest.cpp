/*
 * Checks the demo's skeleton files, first as built and then with one fault at a time. Each row of
 * kBrokenSkeletons pairs a function that damages a DataSet with the file, place and text the
 * checker must then report, and the parameterised test runs once per row. A fault is an entry
 * erased or replaced in files, or a name added to fromDatabase, which changes where a file counts
 * as stored but not its bytes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/tools/datagen/DemoSupport.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datafmt/SkeletonFormats.h"
#include "game/Component/Animation/SkeletonData.h"
#include "tools/demoart/SkeletonArt.h"

namespace {

using tw::datacheck::DataSet;
using tw::datacheck::Problem;
namespace datafmt = tw::datafmt;
namespace demoart = tw::demoart;

// Problems of files outside spine/ are dropped, so a fault elsewhere in the demo does not fail
// these tests.
std::vector<Problem> problemsInSpine(const DataSet& set) {
    std::vector<Problem> found;
    for (const Problem& p : tw::datacheck::check(set))
        if (p.file.rfind("spine/", 0) == 0) found.push_back(p);
    return found;
}

TEST(SkeletonCheck, TheDemoSkeletonsAreSound) {
    DataSet set = demotest::inMemorySet(demotest::builtDemo());
    std::string all;
    for (const Problem& p : problemsInSpine(set)) all += "\n  " + p.text();
    EXPECT_EQ(all, "");
    // Both kinds of page: the logo's loose, the heroes' in the data files.
    EXPECT_FALSE(set.fromDatabase.count("spine/logo/logo.png"));
    EXPECT_TRUE(set.fromDatabase.count("spine/sj/skeleton.webp"));
}

// file and where are compared whole, what as a part of the message. name also becomes the end of
// the test's name, so GoogleTest needs it unique and made of letters and digits.
struct BrokenSkeleton {
    const char* name;
    std::function<void(DataSet&)> breakIt;
    const char* file;
    const char* where;
    const char* what;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenSkeleton; without it a failing row is printed as raw bytes.
void PrintTo(const BrokenSkeleton& c, std::ostream* os) { *os << c.name; }

class SkeletonCheckBroken : public ::testing::TestWithParam<BrokenSkeleton> {};

TEST_P(SkeletonCheckBroken, NamesFileRecordAndField) {
    const BrokenSkeleton& c = GetParam();
    DataSet set = demotest::inMemorySet(demotest::builtDemo());
    c.breakIt(set);
    bool found = false;
    std::string all;
    for (const Problem& p : problemsInSpine(set)) {
        all += "\n  " + p.text();
        found = found || (p.file == c.file && p.where == c.where && p.what.find(c.what) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected " << c.file << ": " << c.where << ": ..." << c.what << "...; got:" << all;
}

// hero indexes heroFolders(), so it must suit the folder the row writes to: 0 for sj, 1 for lh.
// The result holds one page, with the first page's file and size and every region of the atlas.
std::string editedHeroAtlas(int hero, const std::function<void(datafmt::AtlasPageSpec&)>& edit) {
    // The hero's own atlas as written, read back into a spec and edited.
    tw::SkeletonAtlasData atlas;
    std::string error;
    std::string text;
    for (const auto& f : demoart::skeletonArtFiles())
        if (f.name == demoart::heroFolders()[size_t(hero)] + "/skeleton.atlas") text = f.bytes;
    EXPECT_TRUE(tw::readSkeletonAtlas(text, atlas, error)) << error;
    datafmt::AtlasPageSpec page{atlas.pages[0].file, atlas.pages[0].width, atlas.pages[0].height, {}};
    for (const auto& r : atlas.regions) page.regions.push_back({r.name, r.x, r.y, r.width, r.height, r.rotate});
    edit(page);
    return datafmt::writeSkeletonAtlas({page});
}

// In NotJson the text is 15 bytes long, so byte 16 is the place just past its end, counted from 1.
const BrokenSkeleton kBrokenSkeletons[] = {
    {"SkeletonMissing", [](DataSet& s) { s.files.erase("spine/logo/logo.json"); }, "spine/logo/logo.json", "",
     "missing: the player of the start-up logo"},
    {"SkeletonInTheDatabase", [](DataSet& s) { s.fromDatabase.insert("spine/lh/skeleton.json"); },
     "spine/lh/skeleton.json", "", "inside the resource database"},
    {"RefusedValue",
     [](DataSet& s) {
         datafmt::SkeletonSpec spec = demoart::logoSkeleton();
         // 5e6 is itself finite, so this row shows that numbers are refused by size as well, under
         // the same wording.
         spec.bones[1].rotation = 5e6f;
         s.files["spine/logo/logo.json"] = datafmt::writeSkeletonJson(spec);
     },
     "spine/logo/logo.json", "bones[1].rotation", "must be a finite number"},
    {"NotJson", [](DataSet& s) { s.files["spine/sj/skeleton.json"] = "{\"bones\": [1, 2"; }, "spine/sj/skeleton.json",
     "byte 16", "not JSON"},
    {"AnimationMissing",
     [](DataSet& s) {
         datafmt::SkeletonSpec spec = demoart::heroSkeleton(2);
         spec.animations[0].name = "idle";
         s.files["spine/yh/skeleton.json"] = datafmt::writeSkeletonJson(spec);
     },
     "spine/yh/skeleton.json", "animations", "no \"animation\", which hero selection (hero 2) plays"},
    {"RegionMissing",
     [](DataSet& s) {
         // The fault shows in the skeleton and not in the atlas: its weapon attachment names the
         // region taken away here.
         s.files["spine/lh/skeleton.atlas"] = editedHeroAtlas(1, [](datafmt::AtlasPageSpec& p) { p.regions.pop_back(); });
     },
     "spine/lh/skeleton.json", "attachments.weapon.weapon.region", "\"weapon\" is no region of spine/lh/skeleton.atlas"},
    {"AtlasRefused", [](DataSet& s) { s.files["spine/sj/skeleton.atlas"] = "page skeleton.webp 256 128\nregion head 0 0\n"; },
     "spine/sj/skeleton.atlas", "line 2", "expected \"region NAME X Y WIDTH HEIGHT [rotate]\""},
    {"PageOfAnotherSize",
     [](DataSet& s) {
         // Only the atlas text changes; the image keeps its 256 x 128, and regions that fitted in
         // 256 still fit in 512.
         s.files["spine/sj/skeleton.atlas"] = editedHeroAtlas(0, [](datafmt::AtlasPageSpec& p) { p.width = 512; });
     },
     "spine/sj/skeleton.atlas", "page skeleton.webp", "spine/sj/skeleton.webp is 256 x 128, the atlas says 512 x 128"},
    {"PageNotWebP", [](DataSet& s) { s.files["spine/yh/skeleton.webp"] = "RIFF....WEBPVP8 "; }, "spine/yh/skeleton.atlas",
     "page skeleton.webp", "not a WebP image"},
    {"PagePngInTheDatabase", [](DataSet& s) { s.fromDatabase.insert("spine/logo/logo.png"); }, "spine/logo/logo.atlas",
     "page logo.png", "inside the resource database: the texture cache loads .png pages as loose files"},
};

INSTANTIATE_TEST_SUITE_P(DataCheck, SkeletonCheckBroken, ::testing::ValuesIn(kBrokenSkeletons),
                         [](const ::testing::TestParamInfo<BrokenSkeleton>& info) { return std::string(info.param.name); });

}  // namespace

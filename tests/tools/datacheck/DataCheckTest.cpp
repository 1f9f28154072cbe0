// The checker reads a data folder as the game finds its files: links
// followed wherever they lead, the database refused when it is cut.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/datafmt/ResourceDatabase.h"

namespace fs = std::filesystem;

namespace tw::datacheck {
namespace {

TEST(DataCheckFolder, LinksAreFollowedAsTheGameFollowsThemUnderTheNameAskedFor) {
    testsupport::TempDir outside, root;
    const std::string ring = datafmt::encodePNG(datafmt::RgbaImage(4, 4)), hit = "ID3 a sound";
    outside.write("ring.png", ring);
    outside.write("sounds/hit.mp3", hit);
    root.write("k.png", "k");
    fs::create_symlink(outside / "ring.png", root / "joy_back.png");
    fs::create_symlink(outside / "sounds", root / "sound");
    fs::create_symlink(root.path(), root / "again");            // a loop: walked once
    fs::create_symlink(outside / "gone.png", root / "joy_mid.png");  // leads nowhere
    DataSet set;
    std::string error;
    ASSERT_TRUE(loadDataSet(root.path(), "", set, error)) << error;
    ASSERT_NE(set.find("joy_back.png"), nullptr);
    EXPECT_EQ(*set.find("joy_back.png"), ring);
    ASSERT_NE(set.find("sound/hit.mp3"), nullptr);
    EXPECT_EQ(*set.find("sound/hit.mp3"), hit);
    EXPECT_EQ(set.files.size(), 3u) << "nothing read twice through the loop";
    EXPECT_TRUE(set.withStagedFiles);
    DataSet slashed;
    ASSERT_TRUE(loadDataSet(root.path() + "/", "", slashed, error)) << error;
    EXPECT_EQ(slashed.files, set.files) << "a root given with its trailing slash";

    bool named = false;
    for (const Problem& p : checkQuietly(set)) {
        EXPECT_NE(p.file, "joy_back.png") << p.text();
        EXPECT_NE(p.file, "sound/hit.mp3") << p.text();
        if (p.file == "joy_mid.png") {
            named = true;
            EXPECT_EQ(p.what.rfind("a symbolic link to " + (outside / "gone.png") + ", which does not exist", 0), 0u)
                << p.text();
        }
    }
    EXPECT_TRUE(named) << "the dangling link is named as one";
}

// SQLite reads zeros past a cut end, and the codec deciphers them into a
// page of garbage that may be a stored file's last part: the database is
// refused as cut, whatever row the garbage would fall in.
TEST(DataCheckFolder, ACutDatabaseIsNamedAsCut) {
    const tw::KeySettings& keys = testsupport::testKeys();
    for (uintmax_t cut : {uintmax_t(0), uintmax_t(1), uintmax_t(4095)}) {
        SCOPED_TRACE(cut);
        testsupport::TempDir root;
        std::string error;
        ASSERT_TRUE(datafmt::writeResourceDatabase(root / "encode.bin", {{"xml/string.xml", std::string(9000, 's')}},
                                                   keys.passphrase, error))
            << error;
        const auto size = fs::file_size(root / "encode.bin");
        ASSERT_EQ(size % 4096, 0u);
        fs::resize_file(root / "encode.bin", size - cut);
        DataSet set;
        const bool loaded = loadDataSet(root.path(), testsupport::dataPath("gamebase/test.keys"), set, error);
        EXPECT_EQ(loaded, cut == 0) << error;
        if (cut) {
            EXPECT_EQ(error, root / "encode.bin" + ": cut: " + std::to_string(size - cut) +
                                 " bytes, not a whole number of its 4096-byte pages");
            EXPECT_EQ(set.find("xml/string.xml"), nullptr);
        }
    }
}

}  // namespace
}  // namespace tw::datacheck

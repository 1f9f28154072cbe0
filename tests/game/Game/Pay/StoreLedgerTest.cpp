// The simulated store's ledger: golden bytes, every prefix refused, the
// file written safely and never through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/Game/Pay/StoreLedger.h"
#include "tests/support/Files.h"
#include "tests/support/HostileInputs.h"
#include "tools/datafmt/PayFormats.h"

namespace tw {
namespace {

// Written by hand: the header line, then one purchase per line.
const std::string kLedgerFixture =
    "vantor2-store-ledger 3\n"  // what the file is, and its version
    // pay point TAB product TAB CRC-32 of "CunDangJieSuo\tdemo.slot_unlock"
    "CunDangJieSuo\tdemo.slot_unlock\t07ff0f26\n"
    "CunDangJieSuo\tdemo.slot_unlock\t07ff0f26\n";  // bought twice

TEST(StoreLedger, ReadsTheFixtureAndBothWritersReproduceIt) {
    std::vector<StoreLedger::Entry> entries;
    std::string error;
    ASSERT_TRUE(StoreLedger::parse(kLedgerFixture, entries, error)) << error;
    const std::vector<StoreLedger::Entry> expected = {{"CunDangJieSuo", "demo.slot_unlock"},
                                                      {"CunDangJieSuo", "demo.slot_unlock"}};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(StoreLedger::format(entries), kLedgerFixture);
    EXPECT_EQ(datafmt::writeStoreLedger({{"CunDangJieSuo", "demo.slot_unlock"}, {"CunDangJieSuo", "demo.slot_unlock"}}),
              kLedgerFixture);
}

TEST(StoreLedger, EveryPrefixAndDamageIsRefused) {
    for (size_t n = 0; n < kLedgerFixture.size(); ++n) {
        // A prefix that ends a line is a whole ledger of fewer entries.
        if (n > 0 && kLedgerFixture[n - 1] == '\n') continue;
        std::vector<StoreLedger::Entry> entries;
        std::string error;
        EXPECT_FALSE(StoreLedger::parse(kLedgerFixture.substr(0, n), entries, error)) << n;
    }
    for (const std::string& bad : {std::string("vantor2-store-ledger 4\n"), std::string("vantor2-store-ledger 1\nnotab\n"),
                                  std::string("vantor2-store-ledger 1\n\tproduct\n"),
                                  std::string("vantor2-store-ledger 1\nA\t\n"),
                                  std::string("vantor2-store-ledger 1\nA\tb\x01\n")}) {
        std::vector<StoreLedger::Entry> entries;
        std::string error;
        EXPECT_FALSE(StoreLedger::parse(bad, entries, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// One bit flipped anywhere, a line's text, its check, a tab, a line end or
// the version, and the ledger is refused rather than read as another
// purchase.
TEST(StoreLedger, EveryFlippedBitIsRefused) {
    for (size_t bit = 0; bit < kLedgerFixture.size() * 8; ++bit) {
        std::string flipped = kLedgerFixture;
        flipped[bit / 8] = char(flipped[bit / 8] ^ (1 << (bit % 8)));
        std::vector<StoreLedger::Entry> entries;
        std::string error;
        EXPECT_FALSE(StoreLedger::parse(flipped, entries, error)) << "bit " << bit << ": " << flipped;
    }
    // Versions 1 and 2 carry no check, and are read as they were written.
    std::vector<StoreLedger::Entry> entries;
    std::string error;
    EXPECT_TRUE(StoreLedger::parse("vantor2-store-ledger 1\nCunDangJieSuo\tdemo.slot_unlock\n", entries, error)) << error;
    EXPECT_EQ(entries, (std::vector<StoreLedger::Entry>{{"CunDangJieSuo", "demo.slot_unlock"}}));
}

TEST(StoreLedger, WritesWholeAndNeverThroughALink) {
    testsupport::TempDir dir;
    const std::string path = dir / "ledger.txt";
    std::string error;
    std::vector<StoreLedger::Entry> entries;
    EXPECT_FALSE(StoreLedger::read(path, entries, error));
    EXPECT_NE(error.find("no ledger"), std::string::npos) << error;

    ASSERT_TRUE(StoreLedger::write(path, {{"A", "a"}}, error)) << error;
    ASSERT_TRUE(StoreLedger::read(path, entries, error)) << error;
    EXPECT_EQ(entries.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    size_t files = 0;
    for (auto it = std::filesystem::directory_iterator(dir.path()); it != std::filesystem::directory_iterator(); ++it) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left";

    // A link in the ledger's place is neither followed nor replaced.
    const std::string target = dir / "elsewhere.txt";
    std::ofstream(target) << "precious";
    const std::string linked = dir / "linked.txt";
    ASSERT_EQ(::symlink(target.c_str(), linked.c_str()), 0);
    EXPECT_FALSE(StoreLedger::write(linked, {{"A", "a"}}, error));
    EXPECT_FALSE(StoreLedger::read(linked, entries, error));
    EXPECT_EQ(testsupport::readFile(target), "precious");
}

// A named pipe or a folder in the ledger's place is refused at once: the
// read never waits for a writer that will not come.
TEST(StoreLedger, PipeOrFolderInItsPlaceIsRefusedWithoutWaiting) {
    testsupport::TempDir dir;
    const std::string pipe = dir / "ledger.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir / "folder.txt").c_str(), 0700), 0);
    for (const std::string& path : {pipe, dir / "folder.txt"}) {
        std::vector<StoreLedger::Entry> entries{{"kept", "kept"}};
        std::string error;
        bool read = true;
        EXPECT_TRUE(hostile::returnsWithoutWaiting(pipe, [&] { read = StoreLedger::read(path, entries, error); }))
            << path;
        EXPECT_FALSE(read) << path;
        EXPECT_EQ(error, path + ": not a plain file");
        EXPECT_EQ(entries.size(), 1u) << "nothing changes on a refusal";
    }
}

// Version 2, as earlier games wrote it: a ledger with transactions the game
// has not finished, read as it is and written again as version 3.
const std::string kOpenFixture =
    "vantor2-store-ledger 2\n"
    "CunDangJieSuo\tdemo.slot_unlock\n"  // a restorable purchase, as in version 1
    // open TAB id TAB pay point TAB product TAB the game's note
    "open\t0123456789abcdef\tXinShouLiBao\tdemo.newbie_pack\tslot=0 pack=0 mode=0 bag=0 soul=-1\n";

TEST(StoreLedger, OpenTransactionsOfVersion2AreReadAndWrittenWithTheirChecks) {
    StoreLedger::Contents contents;
    std::string error;
    ASSERT_TRUE(StoreLedger::parseAll(kOpenFixture, contents, error)) << error;
    const StoreLedger::Contents expected{
        {{"CunDangJieSuo", "demo.slot_unlock"}},
        {{"0123456789abcdef", "XinShouLiBao", "demo.newbie_pack", "slot=0 pack=0 mode=0 bag=0 soul=-1"}}};
    EXPECT_EQ(contents, expected);
    EXPECT_EQ(StoreLedger::formatAll(contents),
              "vantor2-store-ledger 3\n"
              "CunDangJieSuo\tdemo.slot_unlock\t07ff0f26\n"
              "open\t0123456789abcdef\tXinShouLiBao\tdemo.newbie_pack\tslot=0 pack=0 mode=0 bag=0 soul=-1\tfc1cd967\n");
    contents.open.clear();
    EXPECT_EQ(StoreLedger::formatAll(contents), "vantor2-store-ledger 3\nCunDangJieSuo\tdemo.slot_unlock\t07ff0f26\n");

    const std::string open = "open\t0123456789abcdef\tA\tb\tnote\n";
    for (const std::string& bad : std::vector<std::string>{"vantor2-store-ledger 1\n" + open,                        // not in version 1
                                   "vantor2-store-ledger 2\nopen\t0123456789ABCDEF\tA\tb\tn\n",  // upper-case id
                                   "vantor2-store-ledger 2\nopen\t0123456789abcde\tA\tb\tn\n",   // 15 digits
                                   "vantor2-store-ledger 2\nopen\t0123456789abcdef\tA\tb\n",      // no note
                                   "vantor2-store-ledger 2\nshut\t0123456789abcdef\tA\tb\tn\n",
                                   "vantor2-store-ledger 2\n" + open + open}) {  // open twice
        StoreLedger::Contents none;
        EXPECT_FALSE(StoreLedger::parseAll(bad, none, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(StoreLedger, ReadTellsAMissingFileFromADamagedOneAndRefusesWhatIsNotAPlainFile) {
    testsupport::TempDir dir;
    StoreLedger::Contents contents;
    std::string error;
    EXPECT_EQ(StoreLedger::readAll(dir / "none.txt", contents, error), StoreLedger::ReadResult::kMissing);
    std::ofstream(dir / "bad.txt") << "vantor2-store-ledger 1\ncut";
    EXPECT_EQ(StoreLedger::readAll(dir / "bad.txt", contents, error), StoreLedger::ReadResult::kDamaged);
    ASSERT_EQ(::symlink((dir / "bad.txt").c_str(), (dir / "link.txt").c_str()), 0);
    EXPECT_EQ(StoreLedger::readAll(dir / "link.txt", contents, error), StoreLedger::ReadResult::kNotPlain);
    std::filesystem::create_directory(dir / "folder.txt");
    EXPECT_EQ(StoreLedger::readAll(dir / "folder.txt", contents, error), StoreLedger::ReadResult::kNotPlain);
    // A pipe with no writer: refused at once, never waited on.
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(StoreLedger::readAll(dir / "pipe.txt", contents, error), StoreLedger::ReadResult::kNotPlain);

    // Kept aside under the first free name, the bytes untouched.
    const std::string first = StoreLedger::keepAside(dir / "bad.txt", error);
    EXPECT_EQ(first, dir / "bad.txt.damaged-1") << error;
    std::ofstream(dir / "bad.txt") << "again";
    EXPECT_EQ(StoreLedger::keepAside(dir / "bad.txt", error), dir / "bad.txt.damaged-2") << error;
    EXPECT_EQ(testsupport::readFile(dir / "bad.txt.damaged-1"), "vantor2-store-ledger 1\ncut");
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.txt"));
}

}  // namespace
}  // namespace tw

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
    "vantor2-store-ledger 1\n"          // what the file is, and its version
    "CunDangJieSuo\tdemo.slot_unlock\n"  // pay point TAB product
    "CunDangJieSuo\tdemo.slot_unlock\n";  // bought twice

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
    for (const std::string& bad : {std::string("vantor2-store-ledger 3\n"), std::string("vantor2-store-ledger 1\nnotab\n"),
                                  std::string("vantor2-store-ledger 1\n\tproduct\n"),
                                  std::string("vantor2-store-ledger 1\nA\t\n"),
                                  std::string("vantor2-store-ledger 1\nA\tb\x01\n")}) {
        std::vector<StoreLedger::Entry> entries;
        std::string error;
        EXPECT_FALSE(StoreLedger::parse(bad, entries, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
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

}  // namespace
}  // namespace tw

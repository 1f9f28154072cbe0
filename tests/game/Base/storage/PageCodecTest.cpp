/*
 * Checks the page cipher under SQLite by writing databases through it and then reading the files
 * on disk as raw bytes. Most tests fill a table with a known marker, close the connection, search
 * the file for that marker, and reopen it to count rows and run an integrity check. Others call
 * the key and page functions directly, or leave a rollback journal behind to see how a later open
 * treats it. One test forks a child whose file writes pass through a wrapper that kills it
 * partway. The connection has to be closed, or the transaction held open, at the right moment for
 * the bytes on disk to mean anything.
 */
#include <gtest/gtest.h>
#include <nettle/md5.h>
#include <nettle/sha2.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "game/Base/storage/PageCodec.h"
#include "game/Base/storage/SQLite.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"

namespace {

using tw::SQLite;
using testsupport::TempDir;
using testsupport::readFile;

// Rows carry this text so that contains() can tell a clear page from an enciphered one by a plain
// byte search.
const char kMarker[] = "PLAINTEXT-MARKER-7731";

// Fills a table with rows that carry the marker, spanning many pages.
void fill(SQLite& db, int rows) {
    // Each body is the 21-byte marker plus 200 filler letters, 221 bytes in all. With 100 rows
    // that makes about 22 KB, more than the four 4096-byte pages the first test asks for.
    db.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, body BLOB);");
    // One transaction around the loop spares a journal and a commit per row.
    db.transactionStart();
    for (int i = 0; i < rows; ++i) {
        db.execute("INSERT INTO t(body) VALUES('" + std::string(kMarker) + std::string(200, char('a' + i % 26)) +
                   "');");
    }
    db.transactionCommit();
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(db.good()) << db.errorMessage();
}

// The start value of -1 survives when the callback never runs, so a failed query cannot pass for
// an empty table.
int countRows(SQLite& db) {
    int rows = -1;
    db.execute("SELECT count(*) FROM t;", [&](int, int, const char* bytes, unsigned long size) {
        rows = std::stoi(std::string(bytes, size));
    });
    return rows;
}

// Joins the first column of the rows that the check returns. A sound database answers with the
// single row "ok", so callers compare the whole string; a query that fails outright leaves it
// empty or incomplete and fails that comparison too.
std::string integrity(sqlite3* db) {
    std::string result;
    sqlite3_exec(
        db, "PRAGMA integrity_check;",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            // Zero tells sqlite3_exec to go on with the next row; another value would abort the
            // query.
            return 0;
        },
        &result, nullptr);
    return result;
}

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// Child processes only: a "unix" file system in front of the real one that
// kills the process right after page 1 of a database was written, once armed.
sqlite3_vfs* gRealUnix = nullptr;
// Set by killingOpen and used by killingWrite. SQLite passes no user pointer to these callbacks,
// so the real method table has to be kept in a global.
const sqlite3_io_methods* gRealMethods = nullptr;
sqlite3_io_methods gKillingMethods;
// Stays false while the child opens its database, so that the kill can only come from a write made
// by the re-key.
bool gArmed = false;

// The real write goes first, so page 1 is in the file when the process dies. Offset 0 is the start
// of page 1. SIGKILL cannot be caught, so no destructor or rollback gets to tidy up and the
// journal stays behind.
int killingWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    int rc = gRealMethods->xWrite(f, buf, n, off);
    if (gArmed && off == 0) raise(SIGKILL);
    return rc;
}

int killingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    // Calls the real VFS with its own pointer, not the wrapper's, so that the real code sees the
    // object it belongs to.
    int rc = gRealUnix->xOpen(gRealUnix, name, f, flags, outFlags);
    // Only the main database file is wrapped. A rollback journal also has a write at offset 0, and
    // killing there would stop the re-key before page 1 changed.
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB) && f->pMethods) {
        gRealMethods = f->pMethods;
        // The real table is const and shared by other files, so it is copied and one entry
        // replaced in the copy; the other methods still go straight to the real ones.
        gKillingMethods = *f->pMethods;
        gKillingMethods.xWrite = killingWrite;
        f->pMethods = &gKillingMethods;
    }
    return rc;
}

void killAfterPageOneWrite() {
    // Static because SQLite keeps the pointer after registration; a local would dangle once this
    // function returns.
    static sqlite3_vfs vfs;
    gRealUnix = sqlite3_vfs_find("unix");
    // The copy keeps the name "unix" and the file object size, so code that looks the VFS up by
    // name gets the wrapper without being told.
    vfs = *gRealUnix;
    // The copied link belongs to the real VFS's place in SQLite's list; registering sets a new
    // one.
    vfs.pNext = nullptr;
    vfs.xOpen = killingOpen;
    sqlite3_vfs_register(&vfs, 0);  // found before the real one by name
}

// Googletest builds a new fixture object for each test, so the directory and passphrase are not
// carried from one test to the next.
class PageCodecTest : public ::testing::Test {
protected:
    void SetUp() override { pass_ = testsupport::testKeys().passphrase; }
    std::string pass_;
    TempDir dir_;
};

TEST_F(PageCodecTest, KeyedDatabaseIsWrittenEncipheredAndReadsBack) {
    std::string path = dir_ / "a.db";
    {
        SQLite db;
        ASSERT_EQ(db.open(path, pass_), SQLITE_OK);
        fill(db, 100);
    }
    std::string raw = readFile(path);
    // Guards the searches below: a missing or nearly empty file would hold no marker either and
    // would pass them for the wrong reason.
    ASSERT_GT(raw.size(), 4096u * 4);
    EXPECT_FALSE(contains(raw, kMarker));
    // The schema text is stored in the table that starts on page 1, so this covers the part of
    // page 1 behind the file header.
    EXPECT_FALSE(contains(raw, "CREATE TABLE"));

    SQLite db;
    ASSERT_EQ(db.open(path, pass_), SQLITE_OK);
    EXPECT_EQ(countRows(db), 100);
    EXPECT_EQ(integrity(db.handle()), "ok");
}

// Bytes 16 to 23 of an SQLite header hold the page size, format versions, reserved space and
// payload fractions. The same rows go into an enciphered and a clear file so that the two headers
// can be compared byte for byte.
TEST_F(PageCodecTest, PageOneKeepsHeaderBytes16To23InClear) {
    SQLite enc, clear;
    ASSERT_EQ(enc.open(dir_ / "enc.db", pass_), SQLITE_OK);
    ASSERT_EQ(clear.openPlain(dir_ / "clear.db"), SQLITE_OK);
    fill(enc, 3);
    fill(clear, 3);
    // Both files are closed before they are read, so nothing is still waiting in a connection's
    // cache.
    enc.close();
    clear.close();
    std::string e = readFile(dir_ / "enc.db");
    std::string c = readFile(dir_ / "clear.db");
    ASSERT_GE(e.size(), 100u);
    // Equality here also covers byte 20, the reserved space per page: the enciphered file sets
    // aside no more room than the clear one.
    EXPECT_EQ(e.substr(16, 8), c.substr(16, 8));
    EXPECT_EQ(static_cast<unsigned char>(e[21]), 64);
    EXPECT_EQ(static_cast<unsigned char>(e[22]), 32);
    EXPECT_EQ(static_cast<unsigned char>(e[23]), 32);
    // The explicit length of 16 keeps the closing NUL, which is part of the header text; the plain
    // constructor would stop at 15.
    EXPECT_EQ(c.substr(0, 16), std::string("SQLite format 3\0", 16));
    EXPECT_NE(e.substr(0, 16), c.substr(0, 16));
    // The check above would pass if only the second half differed, so the first eight bytes are
    // compared on their own.
    EXPECT_NE(e.substr(0, 8), c.substr(0, 8));
}

TEST_F(PageCodecTest, WrongPassphraseFailsWithClearMessage) {
    std::string path = dir_ / "a.db";
    {
        SQLite db;
        ASSERT_EQ(db.open(path, pass_), SQLITE_OK);
        fill(db, 5);
    }
    SQLite db;
    // The failed open reports on stdout. Each capture has to be ended by GetCapturedStdout before
    // the next one starts, because googletest allows only one at a time.
    testing::internal::CaptureStdout();
    int rc = db.open(path, "not the passphrase");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, SQLITE_NOTADB);
    EXPECT_EQ(db.resultCode(), SQLITE_NOTADB);
    // The handle has to survive a failed open, since the next line asks the library itself for the
    // error code.
    ASSERT_TRUE(db.handle());
    EXPECT_EQ(sqlite3_errcode(db.handle()), SQLITE_NOTADB);  // the library's own code, not only our text
    EXPECT_FALSE(db.good());
    EXPECT_EQ(db.errorMessage(), "file is encrypted or is not a database");
    // One log line that names the file and says what went wrong.
    EXPECT_TRUE(contains(log, "database " + path +
                                  " is not readable (wrong passphrase or damaged file): file is encrypted or is not a "
                                  "database\n"))
        << log;

    // A clear database opened with a key is refused the same way.
    SQLite plain;
    ASSERT_EQ(plain.openPlain(dir_ / "clear.db"), SQLITE_OK);
    fill(plain, 2);
    plain.close();
    SQLite keyed;
    testing::internal::CaptureStdout();
    EXPECT_EQ(keyed.open(dir_ / "clear.db", pass_), SQLITE_NOTADB);
    // Ends the capture; the text itself is not needed here.
    testing::internal::GetCapturedStdout();
}

TEST_F(PageCodecTest, EmptyPassphraseIsAnError) {
    SQLite db;
    testing::internal::CaptureStdout();
    EXPECT_NE(db.open(dir_ / "a.db", ""), SQLITE_OK);
    // The explicit length of 4 keeps the leading NUL in the string. Its size is not zero, yet a
    // passphrase that begins with NUL has to be refused like an empty one.
    EXPECT_NE(db.open(dir_ / "a.db", std::string("\0abc", 4)), SQLITE_OK);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(log, "passphrase is empty")) << log;
    // The refusal has to come before SQLite creates the file, so neither attempt may leave one
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "a.db"));
}

TEST_F(PageCodecTest, OnlyTheFirst32PassphraseBytesCount) {
    // 32 bytes of digits and letters followed by the eight bytes "EXTRA!!!", which must have no
    // effect on the key.
    std::string longPass = "0123456789abcdef0123456789abcdefEXTRA!!!";
    ASSERT_EQ(longPass.size(), 40u);
    uint8_t a[16], b[16], c[16];
    tw::codec::deriveKey(longPass.data(), longPass.size(), a);
    tw::codec::deriveKey(longPass.data(), 32, b);
    // One byte fewer must give another key. Together with the equal pair this pins the limit: byte
    // 32 still counts, byte 33 no longer does.
    tw::codec::deriveKey(longPass.data(), 31, c);
    EXPECT_EQ(0, std::memcmp(a, b, 16));
    EXPECT_NE(0, std::memcmp(a, c, 16));

    std::string path = dir_ / "a.db";
    {
        SQLite db;
        ASSERT_EQ(db.open(path, longPass), SQLITE_OK);
        fill(db, 3);
    }
    SQLite db;
    // Checks the same limit through a real file, written with 40 bytes and opened with the first
    // 32.
    EXPECT_EQ(db.open(path, longPass.substr(0, 32)), SQLITE_OK);
    EXPECT_EQ(countRows(db), 3);
}

TEST_F(PageCodecTest, PageKeysAndIVsFollowThePageNumber) {
    uint8_t dbKey[16];
    tw::codec::deriveKey(pass_.data(), pass_.size(), dbKey);
    uint8_t k1[16], k2[16];
    tw::codec::pageKey(dbKey, 1, k1);
    tw::codec::pageKey(dbKey, 2, k2);
    EXPECT_NE(0, std::memcmp(k1, k2, 16));

    // The IV of page n comes from z = n + 1 run through the generator
    // z = 40692 z mod (2^31 - 249), here computed directly in 64 bits.
    for (uint32_t pgno : {1u, 2u, 1000u, 0x7FFFFF00u}) {
        // Page 1 starts at z = 2, so the first step gives 81384, stored as E8 3D 01 00. Page
        // 0x7FFFFF00 starts at 2147483393, six below the modulus, which tests the generator at the
        // top of its range.
        uint64_t z = uint64_t(pgno) + 1;
        uint8_t seq[16];
        for (int i = 0; i < 4; ++i) {
            // The product can reach about 8.7e13, which overflows 32 bits but fits easily in 64,
            // so no split multiplication is needed here.
            z = z * 40692 % 2147483399ull;
            // Stores the low byte first by shifting, so the expected bytes do not depend on the
            // host's byte order.
            for (int b = 0; b < 4; ++b) seq[4 * i + b] = uint8_t(z >> (8 * b));
        }
        uint8_t expected[16], iv[16];
        md5_ctx ctx;
        md5_init(&ctx);
        // Nettle takes the length before the data. The four steps of four bytes fill the 16 bytes
        // that are hashed once to give the IV.
        md5_update(&ctx, sizeof seq, seq);
        md5_digest(&ctx, 16, expected);
        tw::codec::pageIV(pgno, iv);
        EXPECT_EQ(0, std::memcmp(expected, iv, 16)) << "page " << pgno;
    }
}

TEST_F(PageCodecTest, PagesRoundTripAndDifferByNumber) {
    uint8_t key[16];
    tw::codec::deriveKey(pass_.data(), pass_.size(), key);
    std::string page(4096, '\0');
    // Since 7 is odd, i * 7 runs through all 256 byte values before it repeats, so a byte that is
    // lost or moved within such a run shows up.
    for (size_t i = 0; i < page.size(); ++i) page[i] = char(i * 7);
    std::memcpy(page.data(), "SQLite format 3\0", 16);
    // Completes a believable page 1 header: 0x10 0x00 is 4096 as a big-endian page size, and 64,
    // 32, 32 are the fixed payload fractions. For pages 2 and 3 these are ordinary bytes.
    page[16] = 0x10; page[17] = 0; page[21] = 64; page[22] = 32; page[23] = 32;
    for (uint32_t pgno : {1u, 2u, 3u}) {
        std::string work = page;
        auto* p = reinterpret_cast<uint8_t*>(work.data());
        tw::codec::encipherPage(p, work.size(), pgno, key);
        EXPECT_NE(work, page);
        std::string again = page;
        // The offset of 10 gives pages 11 to 13, which never meet the numbers 1 to 3 under test.
        tw::codec::encipherPage(reinterpret_cast<uint8_t*>(again.data()), again.size(), pgno + 10, key);
        // Page 1 has header bytes that stay in clear, so the comparison starts behind them at byte
        // 32.
        EXPECT_NE(work.substr(32), again.substr(32));
        // Works in place on the buffer enciphered above, so the header bytes of page 1 have to
        // come back as well.
        tw::codec::decipherPage(p, work.size(), pgno, key);
        EXPECT_EQ(work, page) << "page " << pgno;
    }
}

TEST_F(PageCodecTest, RekeyRewritesEveryPageAndReopens) {
    std::string path = dir_ / "a.db";
    const std::string newPass = "a completely different passphrase";
    {
        SQLite db;
        ASSERT_EQ(db.open(path, pass_), SQLITE_OK);
        fill(db, 60);
        ASSERT_EQ(sqlite3_rekey(db.handle(), newPass.data(), int(newPass.size())), SQLITE_OK);
        // Reads through the same connection, which must be using the new key by now.
        EXPECT_EQ(countRows(db), 60);
    }
    {
        SQLite old;
        testing::internal::CaptureStdout();
        EXPECT_EQ(old.open(path, pass_), SQLITE_NOTADB);
        testing::internal::GetCapturedStdout();
    }
    {
        SQLite db;
        ASSERT_EQ(db.open(path, newPass), SQLITE_OK);
        EXPECT_EQ(countRows(db), 60);
        EXPECT_EQ(integrity(db.handle()), "ok");
        // Re-key to clear: the stock library then reads it without a key.
        ASSERT_EQ(sqlite3_rekey(db.handle(), nullptr, 0), SQLITE_OK);
    }
    // The marker has to turn up here, which also proves that the search finds it when pages really
    // are in clear.
    EXPECT_TRUE(contains(readFile(path), kMarker));
    {
        SQLite plain;
        ASSERT_EQ(plain.openPlain(path), SQLITE_OK);
        EXPECT_EQ(countRows(plain), 60);
    }
    // And a clear database keyed for the first time.
    sqlite3* raw = nullptr;
    // Opened without a key but through the codec's VFS. There is no create flag, so the open fails
    // if the earlier steps left no file.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, tw::codec::vfsName()), SQLITE_OK);
    EXPECT_EQ(sqlite3_rekey(raw, pass_.data(), int(pass_.size())), SQLITE_OK);
    EXPECT_EQ(integrity(raw), "ok");
    sqlite3_close(raw);
    // Read after the close, so the file holds the finished result of the re-key.
    EXPECT_FALSE(contains(readFile(path), kMarker));
    SQLite db;
    ASSERT_EQ(db.open(path, pass_), SQLITE_OK);
    EXPECT_EQ(countRows(db), 60);
}

TEST_F(PageCodecTest, FailedRekeyKeepsTheOldKey) {
    std::string path = dir_ / "a.db";
    SQLite db;
    ASSERT_EQ(db.open(path, pass_), SQLITE_OK);
    fill(db, 20);
    db.transactionStart();  // VACUUM cannot run inside a transaction
    // The open transaction makes the re-key fail. The connection must then go on with the old key,
    // or the file would no longer open with pass_ below.
    EXPECT_NE(sqlite3_rekey(db.handle(), "other", 5), SQLITE_OK);
    db.transactionCommit();
    db.close();
    SQLite again;
    ASSERT_EQ(again.open(path, pass_), SQLITE_OK);
    EXPECT_EQ(countRows(again), 20);
}

TEST_F(PageCodecTest, RekeyCutOffAfterPageOneReplaysUnderTheOldKey) {
    std::string path = dir_ / "a.db";
    const std::string newPass = "the passphrase after the re-key";
    {
        SQLite db;
        ASSERT_EQ(db.open(path, pass_), SQLITE_OK);
        fill(db, 40);
    }
    // These 16 bytes of page 1 are enciphered, so they change with the key; the parent uses them
    // later to see whether page 1 was rewritten.
    const std::string before = readFile(path).substr(0, 16);
    // Empties the stdio buffers so that the child does not inherit pending text and print it a
    // second time.
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Has to come before the open, because a file gets its method table at the moment it is
        // opened.
        killAfterPageOneWrite();
        SQLite db;
        // The child leaves through _exit, which skips destructors and exit handlers that belong to
        // the parent's test run. Code 3 means the open failed, 4 that the re-key returned without
        // being killed.
        if (db.open(path, pass_) != SQLITE_OK) _exit(3);
        // Armed only now, so a write during the open cannot end the child too early.
        gArmed = true;
        sqlite3_rekey(db.handle(), newPass.data(), int(newPass.size()));
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Accepts only death by SIGKILL; if the child left by itself, the message shows its code 3 or
    // 4.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exit " << WEXITSTATUS(status);
    // The journal holds page 1 as it was before the re-key, and without it the file could not be
    // brought back to the old key.
    ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
    ASSERT_NE(readFile(path).substr(0, 16), before) << "page 1 was not rewritten before the kill";

    {
        // The new key fits page 1 on disk but not the journal: refused, and
        // the journal stays for the old key.
        SQLite fresh;
        testing::internal::CaptureStdout();
        EXPECT_EQ(fresh.open(path, newPass), SQLITE_NOTADB);
        testing::internal::GetCapturedStdout();
    }
    // The refused open must neither replay nor delete the journal, because the next open depends
    // on it.
    ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
    SQLite old;
    // Under the old key SQLite replays the journal, which restores the original page 1 and makes
    // the file whole again.
    ASSERT_EQ(old.open(path, pass_), SQLITE_OK) << old.errorMessage();
    EXPECT_EQ(integrity(old.handle()), "ok");
    EXPECT_EQ(countRows(old), 40);
}

TEST_F(PageCodecTest, JournalHoldsNoClearPageAndRollsBackAfterACrash) {
    std::string path = dir_ / "a.db";
    SQLite db;
    ASSERT_EQ(db.open(path, pass_), SQLITE_OK);
    fill(db, 150);
    // A one-page cache spills changed pages into the database file before
    // the commit, as a crash in the middle of a commit would leave them.
    db.execute("PRAGMA cache_size=1;");
    db.transactionStart();
    db.execute("UPDATE t SET body = 'changed';");
    ASSERT_TRUE(db.good());
    // Read while the transaction is open: the journal now holds the old contents of the changed
    // pages, and those rows carried the marker.
    std::string journal = readFile(path + "-journal");
    // More than ten pages have to be in the journal, so the search below covers table rows and not
    // just a header.
    ASSERT_GT(journal.size(), 4096u * 10);
    EXPECT_FALSE(contains(journal, kMarker));

    TempDir crashed;
    std::filesystem::copy_file(path, crashed / "a.db");
    // SQLite finds a journal by the database name plus "-journal", so the copy needs the matching
    // name in the same directory. No live connection holds a lock on the copies, so the journal
    // counts as left over from a crash.
    std::filesystem::copy_file(path + "-journal", crashed / "a.db-journal");
    db.close();  // rolls the open transaction back

    {
        // A wrong key must not replay (and so lose) the journal.
        SQLite wrong;
        testing::internal::CaptureStdout();
        EXPECT_NE(wrong.open(crashed / "a.db", "wrong passphrase"), SQLITE_OK);
        testing::internal::GetCapturedStdout();
    }
    // This has to be checked before the right key is tried, since a successful replay removes the
    // journal.
    ASSERT_TRUE(std::filesystem::exists(crashed / "a.db-journal"));
    SQLite after;
    ASSERT_EQ(after.open(crashed / "a.db", pass_), SQLITE_OK);
    EXPECT_EQ(integrity(after.handle()), "ok");
    int changed = -1;
    after.execute("SELECT count(*) FROM t WHERE body = 'changed';",
                  [&](int, int, const char* b, unsigned long n) { changed = std::stoi(std::string(b, n)); });
    // Pages with 'changed' rows had been spilled into the copied file; none may be left after the
    // rollback, and all 150 rows must still be there.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(countRows(after), 150);
}

std::string journalModeAfter(sqlite3* db, const char* sql) {
    std::string mode;
    sqlite3_exec(
        db, sql,
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &mode, nullptr);
    return mode;
}

TEST_F(PageCodecTest, WalAndMemoryMappingStayOff) {
    // Exclusive locking needs no shared memory, so only the codec stands
    // between the pager and a log of clear pages.
    for (bool exclusive : {false, true}) {
        TempDir dir;
        std::string path = dir / "a.db";
        {
            SQLite db;
            ASSERT_EQ(db.open(path, pass_), SQLITE_OK);
            if (exclusive) {
                ASSERT_EQ(sqlite3_exec(db.handle(), "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr),
                          SQLITE_OK);
            }
            // The answer is ignored, because the request may be refused; the query on the next
            // line shows which mode really holds.
            journalModeAfter(db.handle(), "PRAGMA journal_mode=WAL;");
            EXPECT_EQ(journalModeAfter(db.handle(), "PRAGMA journal_mode;"), "delete") << exclusive;
            ASSERT_EQ(sqlite3_exec(db.handle(), "CREATE TABLE t(id INTEGER PRIMARY KEY, body BLOB);", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK)
                << exclusive;
            std::string insert = "INSERT INTO t(body) VALUES('" + std::string(kMarker) + "');";
            // Single results are not checked, since the row count below would expose a failed
            // insert.
            for (int i = 0; i < 10; ++i) sqlite3_exec(db.handle(), insert.c_str(), nullptr, nullptr, nullptr);
            // Asks for memory mapping before the rows are read; the count still has to come out
            // right.
            db.execute("PRAGMA mmap_size=1000000;");
            EXPECT_EQ(countRows(db), 10);
        }
        EXPECT_FALSE(contains(readFile(path), kMarker));
        EXPECT_FALSE(contains(readFile(path + "-wal"), kMarker)) << exclusive;
        SQLite again;
        ASSERT_EQ(again.open(path, pass_), SQLITE_OK) << exclusive;
        EXPECT_EQ(countRows(again), 10);
    }
}

TEST_F(PageCodecTest, SqliteCryptSaltsAndVerifies) {
    SQLite db;
    ASSERT_EQ(db.open(dir_ / "a.db", pass_), SQLITE_OK);
    // Runs one statement and returns its value as raw bytes, with SQL NULL turned into an empty
    // string. It uses EXPECT because ASSERT can only be used in functions that return void.
    auto crypt = [&](const std::string& sql) {
        std::string out;
        db.execute(sql, [&](int, int, const char* b, unsigned long n) { out.assign(b ? b : "", b ? n : 0); });
        EXPECT_TRUE(db.good()) << db.errorMessage();
        return out;
    };
    // Neither NULL nor a one-byte blob is a stored result to check against, so both calls must
    // produce a new one. The same text has to give two different results.
    std::string a = crypt("SELECT sqlite_crypt('secret', NULL);");
    std::string b = crypt("SELECT sqlite_crypt('secret', x'00');");
    ASSERT_EQ(a.size(), 48u);
    ASSERT_EQ(b.size(), 48u);
    EXPECT_NE(a, b);

    // Turns the binary result into digits for a blob literal, as it may contain NULs or quotes;
    // the byte 0x4F becomes "4f". The loop variable is unsigned so that bytes from 0x80 up cannot
    // give a negative index.
    auto hex = [](const std::string& s) {
        static const char* d = "0123456789abcdef";
        std::string h;
        for (unsigned char c : s) { h += d[c >> 4]; h += d[c & 15]; }
        return h;
    };
    // Passing a stored result as the second argument reuses its salt, so the right text reproduces
    // the result exactly. That is how a stored value is verified.
    EXPECT_EQ(crypt("SELECT sqlite_crypt('secret', x'" + hex(a) + "');"), a);
    EXPECT_NE(crypt("SELECT sqlite_crypt('Secret', x'" + hex(a) + "');"), a);

    uint8_t digest[32];
    sha256_ctx sha;
    sha256_init(&sha);
    // Recomputes the result by hand: SHA-256 over the first 16 bytes, which are the salt, and then
    // the text. The 48 bytes are thus 16 of salt plus 32 of digest.
    sha256_update(&sha, 16, reinterpret_cast<const uint8_t*>(a.data()));
    sha256_update(&sha, 6, reinterpret_cast<const uint8_t*>("secret"));
    sha256_digest(&sha, 32, digest);
    EXPECT_EQ(a.substr(16), std::string(reinterpret_cast<char*>(digest), 32));
}

TEST_F(PageCodecTest, GetKeyNeverYieldsThePassphrase) {
    SQLite db;
    ASSERT_EQ(db.open(dir_ / "a.db", pass_), SQLITE_OK);
    // Both outputs start with values the call must overwrite, so a call that does nothing fails
    // the test.
    void* key = reinterpret_cast<void*>(1);
    int length = -1;
    sqlite3CodecGetKey(db.handle(), 0, &key, &length);
    EXPECT_EQ(key, nullptr);
    // A length of 1 with a null pointer says that a key is set without handing it out; an unkeyed
    // database reports 0.
    EXPECT_EQ(length, 1);

    SQLite plain;
    ASSERT_EQ(plain.openPlain(dir_ / "b.db"), SQLITE_OK);
    sqlite3CodecGetKey(plain.handle(), 0, &key, &length);
    EXPECT_EQ(length, 0);
}

TEST_F(PageCodecTest, AttachedDatabaseTakesItsOwnKey) {
    SQLite db;
    ASSERT_EQ(db.open(dir_ / "main.db", pass_), SQLITE_OK);
    db.execute("ATTACH '" + dir_ / "aux.db" + "' AS aux;");
    // The key is set right after the ATTACH, before a statement touches a page of aux. The 8 is
    // the length of "aux pass".
    ASSERT_EQ(sqlite3_key_v2(db.handle(), "aux", "aux pass", 8), SQLITE_OK);
    db.execute("CREATE TABLE aux.t(body BLOB);");
    db.execute(std::string("INSERT INTO aux.t VALUES('") + kMarker + "');");
    db.execute("DETACH aux;");
    // The DETACH above closed the file, so its contents are complete.
    EXPECT_FALSE(contains(readFile(dir_ / "aux.db"), kMarker));
    SQLite aux;
    // Opened on its own with its own passphrase, which shows that the key of the main database was
    // not used for it.
    ASSERT_EQ(aux.open(dir_ / "aux.db", "aux pass"), SQLITE_OK);
    int rows = -1;
    aux.execute("SELECT count(*) FROM t;", [&](int, int, const char* b, unsigned long n) { rows = std::stoi(std::string(b, n)); });
    EXPECT_EQ(rows, 1);
}

// The stock library never hands an attached file to a codec: the shim gives
// it a copy of the main database's, so no page of it lies on disk in clear.
TEST_F(PageCodecTest, AttachedDatabaseWithoutKeyTakesTheMainCodec) {
    SQLite db;
    ASSERT_EQ(db.open(dir_ / "main.db", pass_), SQLITE_OK);
    db.execute("ATTACH '" + dir_ / "aux.db" + "' AS aux;");
    ASSERT_TRUE(db.good()) << db.errorMessage();
    db.execute("CREATE TABLE aux.t(id INTEGER PRIMARY KEY, body BLOB);");
    db.transactionStart();
    // 40 rows of 321 bytes make about 12 KB, so the attached file grows over several pages.
    for (int i = 0; i < 40; ++i)
        db.execute(std::string("INSERT INTO aux.t(body) VALUES('") + kMarker + std::string(300, 'x') + "');");
    ASSERT_TRUE(db.transactionCommit()) << db.errorMessage();

    // The rollback journal of the attached file is enciphered too.
    db.transactionStart();
    db.execute("DELETE FROM aux.t;");
    // Makes sure there is a journal to search; a missing one would make the next check
    // meaningless.
    ASSERT_TRUE(std::filesystem::exists(dir_ / "aux.db-journal"));
    EXPECT_FALSE(contains(readFile(dir_ / "aux.db-journal"), kMarker));
    // Puts the 40 rows back, which the copy and the reopened files are counted against below.
    db.transactionRollback();

    // VACUUM INTO writes its copy through the same codec.
    db.execute("VACUUM aux INTO '" + dir_ / "copy.db" + "';");
    ASSERT_TRUE(db.good()) << db.errorMessage();
    db.execute("DETACH aux;");
    ASSERT_TRUE(db.good()) << db.errorMessage();

    for (const char* name : {"aux.db", "copy.db"}) {
        std::string raw = readFile(dir_ / name);
        ASSERT_GE(raw.size(), 4096u) << name;
        EXPECT_NE(raw.substr(0, 16), std::string("SQLite format 3\0", 16)) << name;
        EXPECT_FALSE(contains(raw, kMarker)) << name;
        EXPECT_FALSE(contains(raw, "CREATE TABLE")) << name;
        SQLite reopened;
        // Both files open with the main passphrase, which proves that they were written with the
        // main database's key.
        ASSERT_EQ(reopened.open(dir_ / name, pass_), SQLITE_OK) << name;
        EXPECT_EQ(countRows(reopened), 40) << name;
    }

    // An enciphered file attaches and reads; ATTACH ... KEY never means clear.
    db.execute("ATTACH '" + dir_ / "aux.db" + "' AS again;");
    ASSERT_TRUE(db.good()) << db.errorMessage();
    int rows = -1;
    db.execute("SELECT count(*) FROM again.t;",
               [&](int, int, const char* b, unsigned long n) { rows = std::stoi(std::string(b, n)); });
    EXPECT_EQ(rows, 40);
    db.execute("ATTACH '" + dir_ / "keyed.db" + "' AS keyed KEY 'other';");
    ASSERT_TRUE(db.good()) << db.errorMessage();
    db.execute("CREATE TABLE keyed.t(body BLOB);");
    db.execute(std::string("INSERT INTO keyed.t VALUES('") + kMarker + "');");
    ASSERT_TRUE(db.good()) << db.errorMessage();
    db.execute("DETACH keyed;");
    ASSERT_TRUE(db.good()) << db.errorMessage();
    EXPECT_FALSE(contains(readFile(dir_ / "keyed.db"), kMarker));
}

// SQL that would put pages on disk around the codec is refused on an
// enciphered connection: an ATTACH of a URI (which can name the plain
// "unix" VFS), a computed file name, and file-backed temporary storage.
TEST_F(PageCodecTest, EncipheredConnectionsRefuseSQLThatWritesAroundTheCodec) {
    SQLite db;
    ASSERT_EQ(db.open(dir_ / "main.db", pass_), SQLITE_OK);
    fill(db, 20);
    const std::string clear = dir_ / "clear.db";
    // The same URI comes in several spellings: in capitals, with "%76fs", which decodes to "vfs",
    // and joined by || so that the name is known only at run time. For temp_store, 1 means FILE,
    // and default would leave the choice to how the library was built.
    const std::string refused[] = {
        "ATTACH 'file:" + clear + "?vfs=unix' AS c; CREATE TABLE c.t AS SELECT * FROM main.t;",
        "ATTACH 'FILE:" + clear + "?%76fs=unix' AS c; CREATE TABLE c.t AS SELECT * FROM main.t;",
        "ATTACH 'file:' || '" + clear + "?vfs=unix' AS c; CREATE TABLE c.t AS SELECT * FROM main.t;",
        "VACUUM INTO 'file:" + clear + "?vfs=unix';",
        "PRAGMA temp_store=FILE;",
        "PRAGMA temp_store=1;",
        "PRAGMA main.temp_store=default;",
        "PRAGMA temp_store_directory='" + dir_.path() + "';",
    };
    for (const std::string& sql : refused) {
        SCOPED_TRACE(sql);
        // SQLITE_AUTH is the code for a statement that was denied, as opposed to one that failed
        // on its own. sqlite3_exec stops at the first error, so the CREATE TABLE behind a refused
        // ATTACH does not run.
        EXPECT_EQ(sqlite3_exec(db.handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_AUTH)
            << sqlite3_errmsg(db.handle());
        // Nothing of the main database lies in clear anywhere.
        if (std::filesystem::exists(clear)) {
            const std::string raw = readFile(clear);
            EXPECT_FALSE(contains(raw, kMarker));
            EXPECT_NE(raw.substr(0, 16), std::string("SQLite format 3\0", 16));
        }
    }
    int store = -1;
    db.execute("PRAGMA temp_store;", [&](int, int, const char* b, unsigned long n) { store = std::stoi(std::string(b, n)); });
    EXPECT_EQ(store, 2) << "temporary storage stays in memory";
    EXPECT_EQ(sqlite3_exec(db.handle(), "PRAGMA temp_store=MEMORY;", nullptr, nullptr, nullptr), SQLITE_OK);

    // A plain file name still attaches, through the codec.
    const std::string attach =
        "ATTACH '" + dir_ / "aux.db" + "' AS aux; CREATE TABLE aux.t AS SELECT * FROM main.t; DETACH aux;";
    ASSERT_EQ(sqlite3_exec(db.handle(), attach.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.handle());
    EXPECT_FALSE(contains(readFile(dir_ / "aux.db"), kMarker));
    EXPECT_GT(readFile(dir_ / "aux.db").size(), 4096u);
}

// A connection without a key attaches in clear, also when it reuses the
// memory of a keyed connection that was closed.
TEST_F(PageCodecTest, UnkeyedConnectionAttachesInClear) {
    // Whether the new connection lands on the freed memory is up to the allocator, so several
    // rounds make it more likely.
    for (int round = 0; round < 3; ++round) {
        {
            SQLite keyed;
            ASSERT_EQ(keyed.open(dir_ / "keyed.db", pass_), SQLITE_OK);
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((dir_ / "main.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  tw::codec::vfsName()),
                  SQLITE_OK);
        // Each round attaches a new file, because CREATE TABLE would fail on one that already has
        // the table.
        std::string aux = dir_ / ("aux" + std::to_string(round) + ".db");
        std::string sql = "ATTACH '" + aux + "' AS aux; CREATE TABLE aux.t(body BLOB); INSERT INTO aux.t VALUES('" +
                          kMarker + "'); DETACH aux;";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        EXPECT_TRUE(contains(readFile(aux), kMarker));
    }
}

TEST_F(PageCodecTest, KeySettingsCannotChangeOnceSet) {
    const tw::KeySettings& keys = testsupport::testKeys();
    uint8_t before[tw::codec::kKeySize], after[tw::codec::kKeySize];
    tw::codec::deriveKey("pass", 4, before);
    // Setting the values already in force is accepted and changes nothing, so repeated setup is
    // harmless.
    EXPECT_TRUE(tw::codec::setParameters(keys.padding, keys.salt));
    std::string otherSalt = keys.salt;
    // Flips a single bit, the smallest change a salt can have, and it still has to be refused.
    otherSalt[0] = char(otherSalt[0] ^ 1);
    EXPECT_FALSE(tw::codec::setParameters(keys.padding, otherSalt));
    EXPECT_FALSE(tw::codec::setParameters(std::string(32, 'x'), keys.salt));
    tw::codec::deriveKey("pass", 4, after);
    // A refused call must not leave half of its values behind; the same passphrase still has to
    // give the same key.
    EXPECT_EQ(0, std::memcmp(before, after, sizeof before));
    uint8_t k1[tw::codec::kKeySize], k2[tw::codec::kKeySize];
    tw::codec::pageKey(before, 7, k1);
    EXPECT_TRUE(tw::codec::setParameters(keys.padding, keys.salt));
    tw::codec::pageKey(before, 7, k2);
    EXPECT_EQ(0, std::memcmp(k1, k2, sizeof k1));
}

}  // namespace

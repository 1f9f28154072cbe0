/*
 * Exercises KVStorage2D, a table of rows that each hold key/value entries, against a real SQLite
 * file opened with the test passphrase. Changes made by set, remove and clear stay in the object
 * until save writes them in one transaction, and load brings stored rows back. The tests check
 * both sides: what the object reports, and the raw bytes read by plain SQL. A stored row is one
 * blob of entries, each a two-byte big-endian key length, the key, a two-byte value length and the
 * value.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/LogCapture.h"

namespace {

using tw::IntCode;
using tw::KVStorage2D;
using tw::SQLite;

// Builds the string byte by byte so that zero bytes survive; a plain literal passed as a C string
// would end at the first one.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

// Each test gets its own directory and database file, so table names such as "Slots" can recur
// between tests without sharing rows.
class KVStorage2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = std::make_shared<SQLite>();
        ASSERT_EQ(db_->open(dir_ / "save.db", testsupport::testKeys().passphrase), SQLITE_OK);
    }

    // Stored rows of a table, straight from SQL.
    std::map<std::string, std::string> stored(const std::string& table) {
        // The callback runs once per column, so the key from column 0 is held until the value
        // arrives in the next call. A null value pointer is stored as an empty string.
        std::map<std::string, std::string> rows;
        std::string key;
        db_->execute("SELECT key, value FROM " + table + ";", [&](int, int col, const char* b, unsigned long n) {
            std::string v(b ? b : "", b ? n : 0);
            if (col == 0) key = v;
            else rows[key] = v;
        });
        return rows;
    }

    // Plants a blob as it stands, without going through encodeRow, which is how the tests get
    // empty or damaged rows into a table. The table must already exist, so a KVStorage2D of that
    // name has to be constructed first.
    void insertRaw(const std::string& table, const std::string& key, const std::string& value) {
        tw::SQLiteQuery q(db_, "INSERT OR REPLACE INTO " + table + "(key, value) VALUES(:1, :2);");
        q.bindBlob(1, key);
        q.bindBlob(2, value);
        db_->execute(q);
        ASSERT_TRUE(db_->good());
    }

    // Declared before db_ because members are destroyed in reverse order: the fixture lets go of
    // its connection before the directory goes.
    testsupport::TempDir dir_;
    std::shared_ptr<SQLite> db_;
};

TEST_F(KVStorage2DTest, RowBlobHasTheDocumentedBytes) {
    KVStorage2D kv(db_, "Role");
    kv.set(0, 5, bytes({0x78}));
    ASSERT_TRUE(kv.save());
    auto rows = stored("Role");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.begin()->first, bytes({0, 0, 0, 0}));
    // Read as 00 04 for the key length, 00 00 00 05 for key 5, 00 01 for the value length and 78
    // for the value.
    EXPECT_EQ(rows.begin()->second, bytes({0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x01, 0x78}));
}

TEST_F(KVStorage2DTest, EntriesAndRowsAreInUnsignedKeyOrder) {
    KVStorage2D kv(db_, "Ordering");
    kv.set(0, 2, "b");
    kv.set(0, 1, "a");
    // This key is negative as a signed 32-bit number, and its first byte is negative as a signed
    // char, so either signed comparison would sort it before 1 and 2.
    kv.set(0, 0x80000000u, "c");
    ASSERT_TRUE(kv.save());
    std::string blob = stored("Ordering").begin()->second;
    EXPECT_EQ(blob, bytes({0, 4, 0, 0, 0, 1, 0, 1, 'a', 0, 4, 0, 0, 0, 2, 0, 1, 'b', 0, 4, 0x80, 0, 0, 0, 0, 1, 'c'}));

    // -1 and 0xFFFFFFFF are one key, the last row in order.
    kv.set(KVStorage2D::toString(-1), IntCode::encode(1), "x");
    std::string out;
    EXPECT_TRUE(kv.get(0xFFFFFFFFu, 1, out));
    EXPECT_EQ(out, "x");
    EXPECT_EQ(kv.rows().rbegin()->first, bytes({0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(KVStorage2DTest, SavedRowsLoadBackIncludingEmptyAndLongValues) {
    {
        KVStorage2D kv(db_, "Pack0");
        EXPECT_EQ(stored("Pack0").size(), 0u);  // created by the constructor
        kv.load();
        std::string out;
        EXPECT_FALSE(kv.get(1, 1, out));
        // 200 is 00 C8 in the length field. Taken as a signed char, C8 would be -56 and the length
        // would come out wrong.
        kv.set(1, 1, std::string(200, 'v'));  // low length byte 0xC8
        kv.set(1, 2, "");
        kv.set(KVStorage2D::toString(2), IntCode::encode(0), "x");
        kv.remove(2);  // leaves row 2 removed
        kv.set(3, 0, "y");
        // Drops all that was set so far, including row 3. Rows 4 and 5 below are removed again
        // before the save, so row 1 is the only one left to write.
        ASSERT_TRUE(kv.clear());
        kv.set(1, 1, std::string(200, 'v'));
        kv.set(1, 2, "");
        kv.set(4, 9, "z");
        ASSERT_TRUE(kv.remove(4));
        kv.set(5, 0, "q");
        kv.remove(5);
        ASSERT_TRUE(kv.save());
    }
    KVStorage2D kv(db_, "Pack0");
    kv.load();
    ASSERT_EQ(kv.rows().size(), 1u);
    std::string out;
    ASSERT_TRUE(kv.get(1, 1, out));
    EXPECT_EQ(out, std::string(200, 'v'));
    ASSERT_TRUE(kv.get(1, 2, out));
    EXPECT_EQ(out, "");
}

TEST_F(KVStorage2DTest, EmptyRowComesBackAsAnExistingRow) {
    {
        KVStorage2D kv(db_, "Empty");
        kv.set(3, 1, "v");
        ASSERT_TRUE(kv.save());
    }
    insertRaw("Empty", IntCode::encode(8), "");
    KVStorage2D kv(db_, "Empty");
    kv.load();
    // A zero-length blob is a valid row with no entries, so hasRow must tell it apart from a row
    // that is absent.
    ASSERT_TRUE(kv.hasRow(8));
    EXPECT_TRUE(kv.rows().at(IntCode::encode(8)).empty());
    EXPECT_TRUE(kv.hasRow(3));
    ASSERT_TRUE(kv.save());
    EXPECT_EQ(stored("Empty")[IntCode::encode(8)], "");
}

TEST_F(KVStorage2DTest, RemoveClearAndPartialSaveSemantics) {
    {
        KVStorage2D kv(db_, "Slots");
        kv.set(0, 1, "a");
        kv.set(1, 1, "b");
        kv.set(2, 1, "c");
        ASSERT_TRUE(kv.save());
    }
    {
        // Never loaded: nothing to remove, the stored row stays.
        KVStorage2D kv(db_, "Slots");
        EXPECT_FALSE(kv.remove(1));
        kv.set(2, 1, "C");  // saving without load touches only its own rows
        ASSERT_TRUE(kv.save());
        auto rows = stored("Slots");
        EXPECT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[IntCode::encode(2)], bytes({0, 4, 0, 0, 0, 1, 0, 1, 'C'}));
    }
    {
        KVStorage2D kv(db_, "Slots");
        kv.load();
        // After load the object knows row 1, so remove succeeds; the row leaves the table only at
        // the save.
        EXPECT_TRUE(kv.remove(1));
        ASSERT_TRUE(kv.save());
        EXPECT_EQ(stored("Slots").count(IntCode::encode(1)), 0u);
        EXPECT_EQ(stored("Slots").size(), 2u);
    }
    {
        KVStorage2D kv(db_, "Slots");
        kv.load();
        // Clearing after a load also covers the stored rows 0 and 2: the save deletes them and
        // writes row 9 alone.
        kv.clear();
        kv.set(9, 9, "only");
        ASSERT_TRUE(kv.save());
        auto rows = stored("Slots");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.begin()->first, IntCode::encode(9));
        // Saving again writes the same state.
        ASSERT_TRUE(kv.save());
        EXPECT_EQ(stored("Slots"), rows);
    }
}

// Merging works entry by entry, not row by row: stored entry 1 replaces the held one, while entry
// 2, which the table lacks, stays in the same row.
TEST_F(KVStorage2DTest, LoadMergesStoredEntriesOverHeldOnes) {
    {
        KVStorage2D kv(db_, "Merge");
        kv.set(0, 1, "stored");
        kv.save();
    }
    KVStorage2D kv(db_, "Merge");
    kv.set(0, 1, "held");
    kv.set(0, 2, "held2");
    kv.load();
    std::string out;
    ASSERT_TRUE(kv.get(0, 1, out));
    EXPECT_EQ(out, "stored");
    ASSERT_TRUE(kv.get(0, 2, out));
    EXPECT_EQ(out, "held2");
}

TEST_F(KVStorage2DTest, DamagedRowsAreSkippedWithALogLine) {
    // Constructed before the raw inserts because the constructor creates the table they write to.
    KVStorage2D kv(db_, "Damaged");
    insertRaw("Damaged", IntCode::encode(0), bytes({0, 1, 'a', 0, 1, 'b'}));
    insertRaw("Damaged", IntCode::encode(1), bytes({0, 1, 'a', 0}));  // value length cut
    insertRaw("Damaged", IntCode::encode(2), bytes({0, 9, 'a'}));     // key runs past the end
    testing::internal::CaptureStdout();
    kv.load();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("damaged row"), std::string::npos) << log;
    EXPECT_EQ(kv.rows().size(), 1u);
    EXPECT_TRUE(kv.hasRow(0));
}

// decodeRow is all or nothing. On success the row holds just the decoded entries and "old" is
// gone; on failure, even after a good first entry, the caller's row keeps what it had.
TEST(KVRowBlob, DecodeBoundsEveryLength) {
    struct Case {
        const char* what;
        std::string blob;
        bool ok;
        size_t entries;
    };
    const Case cases[] = {
        {"empty", "", true, 0},
        {"empty key and value", bytes({0, 0, 0, 0}), true, 1},
        {"one entry", bytes({0, 1, 'k', 0, 2, 'v', 'w'}), true, 1},
        {"later equal key wins", bytes({0, 1, 'k', 0, 1, '1', 0, 1, 'k', 0, 1, '2'}), true, 1},
        {"one stray byte", bytes({0}), false, 0},
        {"key past the end", bytes({0, 5, 'a'}), false, 0},
        {"no value length", bytes({0, 1, 'a'}), false, 0},
        {"half a value length", bytes({0, 1, 'a', 0}), false, 0},
        {"value one byte short", bytes({0, 1, 'a', 0, 2, 'b'}), false, 0},
        {"good entry then damage", bytes({0, 1, 'a', 0, 1, 'b', 0xFF}), false, 0},
    };
    for (const Case& c : cases) {
        KVStorage2D::Row row;
        row["old"] = "kept on failure";
        bool ok = KVStorage2D::decodeRow(c.blob.data(), c.blob.size(), row);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (ok) EXPECT_EQ(row.size(), c.entries) << c.what;
        else EXPECT_EQ(row.count("old"), 1u) << c.what;
    }
    KVStorage2D::Row row;
    // 300 is 01 2C, so the round trip needs both bytes of the value length; a decoder using the
    // low byte alone would read 44.
    std::string big(300, 'x');
    std::string blob = KVStorage2D::encodeRow({{"k", big}});
    ASSERT_TRUE(KVStorage2D::decodeRow(blob.data(), blob.size(), row));
    EXPECT_EQ(row["k"], big);
}

TEST_F(KVStorage2DTest, IntegerValuesShorterThanFourBytesReadAsMissing) {
    KVStorage2D kv(db_, "Ints");
    kv.set(0, 0, KVStorage2D::toString(-2));
    // Three bytes cannot hold a 32-bit integer, so getInt returns false and leaves the caller's 7
    // in place, which lets callers preset a default.
    kv.set(0, 1, "abc");
    int32_t v = 7;
    EXPECT_TRUE(kv.getInt(0, 0, v));
    EXPECT_EQ(v, -2);
    v = 7;
    EXPECT_FALSE(kv.getInt(0, 1, v));
    EXPECT_EQ(v, 7);
    EXPECT_FALSE(kv.getInt(0, 2, v));
}

TEST_F(KVStorage2DTest, TableNamesAreCheckedAndFieldsBounded) {
    testing::internal::CaptureStdout();
    // The table name becomes part of the SQL text and cannot be bound as a parameter, so a name
    // with spaces or a semicolon makes the object unusable and its save fails.
    KVStorage2D bad(db_, "x; DROP TABLE y");
    EXPECT_FALSE(bad.usable());
    EXPECT_FALSE(bad.save());
    KVStorage2D kv(db_, "Ok_1");
    // A length field has two bytes, so 65535 is the longest value; 65536 would wrap to a length of
    // 0.
    EXPECT_FALSE(kv.set(0, 0, std::string(65536, 'x')));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(kv.set(0, 0, std::string(65535, 'x')));
    ASSERT_TRUE(kv.save());
    KVStorage2D back(db_, "Ok_1");
    back.load();
    std::string out;
    ASSERT_TRUE(back.get(0, 0, out));
    EXPECT_EQ(out.size(), 65535u);

    // The slot number is appended to the prefix. A slot above the limit, a negative slot or a
    // prefix unfit for a table name gives an empty string.
    EXPECT_EQ(KVStorage2D::slotTableName("Package", 3, 5), "Package3");
    EXPECT_EQ(KVStorage2D::slotTableName("Package", 6, 5), "");
    EXPECT_EQ(KVStorage2D::slotTableName("Package", -1, 5), "");
    EXPECT_EQ(KVStorage2D::slotTableName("Pack age", 1, 5), "");
}

TEST_F(KVStorage2DTest, SaveThatCannotCommitRollsBackAndKeepsItsRemovals) {
    {
        KVStorage2D kv(db_, "Slots");
        kv.set(1, 1, "a");
        kv.set(2, 1, "b");
        ASSERT_TRUE(kv.save());
    }
    // A reader in another connection keeps its shared lock: the commit
    // cannot take the file.
    SQLite reader;
    ASSERT_EQ(reader.open(db_->path(), testsupport::testKeys().passphrase), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader.handle(), "SELECT * FROM Slots;", -1, &read, nullptr), SQLITE_OK);
    // One step of a two-row SELECT leaves the statement unfinished, and it holds the shared lock
    // until it is finalized.
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    // With no busy timeout the blocked commit fails at once instead of waiting for the reader.
    sqlite3_busy_timeout(db_->handle(), 0);

    KVStorage2D kv(db_, "Slots");
    kv.load();
    ASSERT_TRUE(kv.remove(2u));
    kv.set(1, 1, "changed");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(kv.save());
    testing::internal::GetCapturedStdout();
    // SQLite reports 0 here while a transaction is open, so a nonzero result shows that the failed
    // save rolled back.
    EXPECT_NE(sqlite3_get_autocommit(db_->handle()), 0) << "transaction left open";

    // Ending the read frees the lock. The same object then saves again without repeating remove or
    // set, so the failed attempt must have kept both pending.
    sqlite3_finalize(read);
    ASSERT_TRUE(kv.save()) << db_->errorMessage();
    auto rows = stored("Slots");
    EXPECT_EQ(rows.count(IntCode::encode(2)), 0u);
    EXPECT_EQ(rows[IntCode::encode(1)], bytes({0, 4, 0, 0, 0, 1, 0, 7}) + "changed");
}

TEST_F(KVStorage2DTest, TableThatCannotBeCreatedLeavesTheObjectUnusable) {
    SQLite other;
    ASSERT_EQ(other.open(db_->path(), testsupport::testKeys().passphrase), SQLITE_OK);
    // An exclusive lock keeps the other connection from creating the table in the constructor
    // below.
    ASSERT_EQ(sqlite3_exec(other.handle(), "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db_->handle(), 0);
    testing::internal::CaptureStdout();
    KVStorage2D kv(db_, "Locked");
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(kv.usable());
    EXPECT_FALSE(kv.save());
    sqlite3_exec(other.handle(), "COMMIT;", nullptr, nullptr, nullptr);
    // A new object is needed: the table is created during construction, which can succeed now that
    // the lock is gone.
    EXPECT_TRUE(KVStorage2D(db_, "Locked").usable());
}

}  // namespace

namespace {

// A save writes only the rows that differ from what the database holds, so
// that the journal of a routine save stays small; a failure's log line
// names the error that happened, not SQLite's later "not an error".
TEST_F(KVStorage2DTest, OnlyChangedRowsAreWrittenAndAFailureNamesItsError) {
    {
        KVStorage2D kv(db_, "Goods");
        for (unsigned row = 0; row < 5; ++row) kv.set(row, 0, "v" + std::to_string(row));
        ASSERT_TRUE(kv.save());
    }
    {
        // Emptied and written again, as the goods sections do: one row differs.
        KVStorage2D kv(db_, "Goods");
        kv.load();
        kv.clear();
        for (unsigned row = 0; row < 4; ++row) kv.set(row, 0, row == 2 ? "changed" : "v" + std::to_string(row));
        // sqlite3_total_changes counts inserted, updated and deleted rows over the connection's
        // life, so the difference measures one save. Rewriting all four rows and deleting row 4
        // would add at least 5.
        const int before = sqlite3_total_changes(db_->handle());
        ASSERT_TRUE(kv.save());
        EXPECT_EQ(sqlite3_total_changes(db_->handle()) - before, 2) << "row 2 written, row 4 deleted";
        const int again = sqlite3_total_changes(db_->handle());
        ASSERT_TRUE(kv.save());
        EXPECT_EQ(sqlite3_total_changes(db_->handle()), again) << "nothing changed since";
    }
    auto rows = stored("Goods");
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[IntCode::encode(2)], bytes({0, 4, 0, 0, 0, 0, 0, 7}) + "changed");

    // Another connection holds the write lock.
    SQLite writer;
    ASSERT_EQ(writer.open(db_->path(), testsupport::testKeys().passphrase), SQLITE_OK);
    // An immediate transaction blocks other writers but still lets them read, so the object can be
    // set up on the existing table and the failure comes at the insert.
    writer.execute("BEGIN IMMEDIATE;");
    ASSERT_TRUE(writer.good()) << writer.errorMessage();
    sqlite3_busy_timeout(db_->handle(), 0);
    KVStorage2D kv(db_, "Goods");
    kv.set(9, 0, "new");
    testsupport::LogCapture log;
    EXPECT_FALSE(kv.save());
    EXPECT_EQ(log.linesWith("table Goods: save failed: insert: database is locked"), 1) << log.text();
    EXPECT_EQ(log.linesWith("not an error"), 0) << log.text();
    // The low byte is the primary result code; extended codes keep their detail above it, as in
    // 517 & 0xFF = 5, which is SQLITE_BUSY.
    EXPECT_EQ(db_->lastFailure() & 0xFF, SQLITE_BUSY);
    writer.execute("ROLLBACK;");
}

}  // namespace

/*
 * Checks that transactions on one SQLite connection can nest, and that KVStorage2D saves fit
 * inside them. The outermost start opens the real transaction and inner ones act as savepoints, so
 * each start needs its own commit or rollback, and nothing is final until the depth is back at 0.
 * The last test covers damaged rows, which load keeps apart from the good ones.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"

namespace {

using tw::KVStorage2D;
using tw::SQLite;

class NestedTransactionTest : public ::testing::Test {
protected:
    NestedTransactionTest() {
        db_ = std::make_shared<SQLite>();
        EXPECT_EQ(db_->open((dir_ / "save.db"), testsupport::testKeys().passphrase), SQLITE_OK);
        db_->execute("CREATE TABLE t (v INTEGER);");
    }
    int count() {
        // Starts at -1 so that a query that delivers no row is not mistaken for an empty table.
        int n = -1;
        db_->execute("SELECT count(*) FROM t;", [&](int, int, const char* b, unsigned long size) {
            n = std::stoi(std::string(b, size));
        });
        return n;
    }

    testsupport::TempDir dir_;
    std::shared_ptr<SQLite> db_;
};

// The depth runs 1, 2, 1, 2, 1, 0. The rollback takes only the value 2 with it, so 1 and 3 remain
// and the count is 2.
TEST_F(NestedTransactionTest, AnInnerRollbackUndoesOnlyItsOwnStep) {
    db_->transactionStart();
    db_->execute("INSERT INTO t VALUES (1);");
    db_->transactionStart();
    EXPECT_EQ(db_->transactionDepth(), 2);
    db_->execute("INSERT INTO t VALUES (2);");
    db_->transactionRollback();
    EXPECT_EQ(db_->transactionDepth(), 1);
    db_->transactionStart();
    db_->execute("INSERT INTO t VALUES (3);");
    EXPECT_TRUE(db_->transactionCommit());
    EXPECT_TRUE(db_->transactionCommit());
    EXPECT_EQ(db_->transactionDepth(), 0);
    EXPECT_EQ(count(), 2);
}

TEST_F(NestedTransactionTest, AnOuterRollbackUndoesWhatInnerStepsCommitted) {
    db_->transactionStart();
    // Constructed inside the transaction, so the creation of the table is rolled back too; the
    // later object creates it anew and finds it empty.
    KVStorage2D kv(db_, "Role");
    kv.set(0, 1, tw::IntCode::encode(5));
    EXPECT_TRUE(kv.save()) << "a save inside a transaction commits only its savepoint";
    db_->execute("INSERT INTO t VALUES (1);");
    db_->transactionRollback();
    EXPECT_EQ(db_->transactionDepth(), 0);
    EXPECT_EQ(count(), 0);
    KVStorage2D again(db_, "Role");
    again.load();
    EXPECT_TRUE(again.rows().empty());
}

TEST_F(NestedTransactionTest, DamagedRowsAreListedAndCanBeRemovedOrCleared) {
    KVStorage2D kv(db_, "Role");
    kv.set(1, 0, tw::IntCode::encode(7));
    ASSERT_TRUE(kv.save());
    for (int row : {2, 3}) {
        tw::SQLiteQuery raw(db_, "INSERT INTO Role(key, value) VALUES(:1, :2);");
        raw.bindBlob(1, tw::IntCode::encode(uint32_t(row)));
        // The explicit size keeps the leading zero byte. The blob announces a five-byte key but
        // only one byte follows, so it cannot be decoded.
        raw.bindBlob(2, std::string("\x00\x05\x01", 3));
        db_->execute(raw);
        ASSERT_TRUE(db_->good());
    }
    KVStorage2D loaded(db_, "Role");
    loaded.load();
    EXPECT_EQ(loaded.rows().size(), 1u);
    EXPECT_EQ(loaded.damagedRows().size(), 2u);
    EXPECT_TRUE(loaded.remove(2u)) << "a damaged row was loaded: it can go";
    EXPECT_FALSE(loaded.remove(9u));
    ASSERT_TRUE(loaded.save());
    KVStorage2D after(db_, "Role");
    after.load();
    EXPECT_EQ(after.damagedRows().size(), 1u);
    // Clearing covers damaged row 3 as well as good row 1, so the save leaves the table empty.
    after.clear();
    ASSERT_TRUE(after.save());
    KVStorage2D empty(db_, "Role");
    empty.load();
    EXPECT_TRUE(empty.rows().empty());
    EXPECT_TRUE(empty.damagedRows().empty());
}

}  // namespace

// The save's key-value rows: one SQL row per row key, its entries as one
// blob of {u16 length, key, u16 length, value} in unsigned key order.

#include <memory>
#include <string>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "tests/golden/GoldenBytes.h"
#include "tests/support/Files.h"

namespace {

using tw::golden::bytes;

TEST(GoldenSaveBlob, RowEntriesInKeyOrder) {
    const std::string golden = bytes({
        "00 04 00 00 00 01",  // key 1
        "00 01 78",           //   value 78
        "00 04 00 00 00 02",  // key 2
        "00 C8",              //   value of 200 bytes (low length byte above 0x7F), added below
    }) + std::string(200, 'v') + bytes({
        "00 04 00 00 00 05",  // key 5
        "00 00",              //   empty value
        "00 04 80 00 00 00",  // key 0x80000000 sorts last: keys are unsigned
        "00 04 FF FF FF FF",  //   value -1
    });

    tw::KVStorage2D::Row row;
    ASSERT_TRUE(tw::KVStorage2D::decodeRow(golden.data(), golden.size(), row));
    EXPECT_EQ(row, (tw::KVStorage2D::Row{{tw::IntCode::encode(1), "\x78"},
                                         {tw::IntCode::encode(2), std::string(200, 'v')},
                                         {tw::IntCode::encode(5), ""},
                                         {tw::IntCode::encode(0x80000000u), tw::KVStorage2D::toString(-1)}}));
    EXPECT_TRUE(tw::golden::sameBytes(golden, tw::KVStorage2D::encodeRow(row)));
}

TEST(GoldenSaveBlob, StoredRowKeyAndBlob) {
    const std::string rowKey = bytes({"00 00 00 00"});          // row 0
    const std::string blob = bytes({"00 04 00 00 00 05",        // key 5
                                    "00 01 78"});               //   value 78
    testsupport::TempDir dir;
    auto db = std::make_shared<tw::SQLite>();
    ASSERT_EQ(db->openPlain(dir / "save.db"), 0);
    {
        tw::KVStorage2D table(db, "Role");
        ASSERT_TRUE(table.set(0, 5, "\x78"));
        ASSERT_TRUE(table.save());
    }
    int rows = 0;
    db->execute("SELECT key, value, typeof(key), typeof(value) FROM Role;",
                [&](int, int column, const char* data, unsigned long size) {
                    std::string value(data ? data : "", data ? size : 0);
                    const std::string& expected = column == 0 ? rowKey : column == 1 ? blob : std::string("blob");
                    EXPECT_TRUE(tw::golden::sameBytes(expected, value)) << "column " << column;
                    rows += column == 0;
                });
    ASSERT_TRUE(db->good()) << db->errorMessage();
    EXPECT_EQ(rows, 1);

    tw::KVStorage2D reread(db, "Role");
    reread.load();
    std::string value;
    ASSERT_TRUE(reread.get(0, 5, value));
    EXPECT_EQ(value, "\x78");
}

}  // namespace

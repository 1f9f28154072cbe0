#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "game/Base/storage/SQLite.h"

namespace testsupport {

// The database a kill-round child writes. Odd rounds run without syncs
// (journal records then count by checksum, a different replay path) and
// with a cache so small that pages spill into the database before the
// commit. A database that does not open ends the child. guarded opens it as
// the game opens its save (a copy kept before each write).
inline std::shared_ptr<tw::SQLite> openWriterDatabase(const std::string& path, const std::string& pass, int round,
                                                      bool guarded = false) {
    auto db = std::make_shared<tw::SQLite>();
    if (db->open(path, pass, true, guarded) != SQLITE_OK) _exit(3);
    if (round % 2 == 1) {
        db->execute("PRAGMA cache_size=2;");
        db->execute("PRAGMA synchronous=OFF;");
    }
    return db;
}

// The database a killed child left: it must open and pass the integrity
// check (failures are the test's).
inline std::shared_ptr<tw::SQLite> openKilledDatabase(const std::string& path, const std::string& pass, int round,
                                                      bool guarded = false) {
    auto db = std::make_shared<tw::SQLite>();
    EXPECT_EQ(db->open(path, pass, true, guarded), SQLITE_OK) << "round " << round << ": " << db->errorMessage();
    std::string integrity;
    db->execute("PRAGMA integrity_check;",
                [&](int, int, const char* b, unsigned long n) { integrity.append(b, n); });
    EXPECT_EQ(integrity, "ok") << "round " << round;
    return db;
}

}  // namespace testsupport

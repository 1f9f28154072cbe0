#pragma once

// The codec settings and databases shared by the fuzz targets that open
// enciphered databases and by the seed writer, so that seeds and targets
// agree on the keys.
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/Base/storage/PageCodec.h"
#include "game/Base/storage/SQLite.h"

namespace fuzzcodec {

constexpr const char* kPassphrase = "fuzz passphrase";

inline bool configure() {
    static const bool configured = tw::codec::setParameters(std::string(32, 'p'), "salt");
    return configured;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The database every journal is replayed onto: small pages, so that a
// journal of all of them stays a few kilobytes.
inline bool buildJournalDatabase(const std::string& path) {
    ::unlink(path.c_str());
    ::unlink((path + "-journal").c_str());
    tw::SQLite db;
    if (!configure() || db.open(path, kPassphrase) != 0) return false;
    db.execute("PRAGMA page_size=512;");
    db.execute("CREATE TABLE t(k INTEGER PRIMARY KEY, v TEXT);");
    db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) "
               "INSERT INTO t SELECT i, printf('%.*c', 300, char(64 + i)) FROM n;");
    return db.good();
}

// The journal an unfinished transaction leaves beside that database: every
// row changed, written without syncs (so the journal says its records run to
// its end) and taken before the commit. SQLite's random numbers are seeded,
// so that the journal's checksum nonce, and the seed, come out the same on
// every run.
inline std::string openTransactionJournal(const std::string& path) {
    if (!buildJournalDatabase(path)) return {};
    sqlite3_test_control(SQLITE_TESTCTRL_PRNG_SEED, 20240601, nullptr);
    tw::SQLite db;
    if (db.open(path, kPassphrase) != 0) return {};
    db.execute("PRAGMA synchronous=OFF;");
    db.transactionStart();
    db.execute("UPDATE t SET v = upper(v) || 'x';");
    std::string journal = readFile(path + "-journal");
    db.transactionRollback();
    return journal;
}

}  // namespace fuzzcodec

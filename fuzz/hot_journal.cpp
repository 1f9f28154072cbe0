// Arbitrary bytes as the hot journal beside an enciphered database: opening
// replays it through the page codec, which must refuse or apply it without
// reading or writing outside its pages.
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "CodecFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/vantor-fuzz-journal-" + std::to_string(::getpid()) + ".db";
    static const std::string pristine = [] {
        fuzzcodec::buildJournalDatabase(path);
        return fuzzcodec::readFile(path);
    }();
    if (pristine.empty()) __builtin_trap();
    fuzzcodec::writeFile(path, pristine);
    fuzzcodec::writeFile(path + "-journal", std::string(reinterpret_cast<const char*>(data), size));
    {
        auto db = std::make_shared<tw::SQLite>();
        if (db->open(path, fuzzcodec::kPassphrase) == 0) {
            tw::SQLiteQuery check(db, "PRAGMA integrity_check;");
            db->execute(check);
            tw::SQLiteQuery rows(db, "SELECT count(*), sum(length(v)) FROM t;");
            db->execute(rows);
        }
    }
    ::unlink((path + "-journal").c_str());
    return 0;
}

// Arbitrary bytes as an enciphered database file: opening, probing and the
// resource lookup must fail cleanly, whatever page 1 claims.
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "CodecFixture.h"
#include "game/Base/file/FileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzcodec::configure()) __builtin_trap();
    static const std::string path = "/tmp/vantor-fuzz-codecdb-" + std::to_string(::getpid()) + ".bin";
    fuzzcodec::writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
    ::unlink((path + "-journal").c_str());
    auto db = std::make_shared<tw::SQLite>();
    if (db->open(path, fuzzcodec::kPassphrase) == 0) {
        tw::FileManager::sqliteRead(db, "GameDataNew.bin");
        tw::SQLiteQuery q(db, "PRAGMA integrity_check;");
        db->execute(q);
    }
    return 0;
}

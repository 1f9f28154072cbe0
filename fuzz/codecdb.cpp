// Arbitrary bytes as an enciphered database file: opening, probing and the
// resource lookup must fail cleanly, whatever page 1 claims.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "game/Base/file/FileManager.h"
#include "game/Base/storage/PageCodec.h"
#include "game/Base/storage/SQLite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool configured = tw::codec::setParameters(std::string(32, 'p'), "salt");
    (void)configured;
    static const std::string path = "/tmp/vantor-fuzz-codecdb-" + std::to_string(::getpid()) + ".bin";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ::unlink((path + "-journal").c_str());
    auto db = std::make_shared<tw::SQLite>();
    if (db->open(path, "fuzz passphrase") == 0) {
        tw::FileManager::sqliteRead(db, "GameDataNew.bin");
        tw::SQLiteQuery q(db, "PRAGMA integrity_check;");
        db->execute(q);
    }
    return 0;
}

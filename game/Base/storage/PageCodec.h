#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct sqlite3;

// Page cipher of the game's databases: AES-128-CBC per page, with a page key
// and IV derived from the database key and the page number. Pages keep their
// size; page 1 keeps its header bytes 16..23 in clear so the page size can be
// read before the key is known.
namespace tw::codec {

constexpr size_t kKeySize = 16;
constexpr size_t kPaddingSize = 32;
constexpr size_t kSaltSize = 4;
constexpr size_t kMaxPageSize = 65536;

// The padding string and salt come from the shared key settings; they must be
// set before any key is derived. They are set once: false when their sizes
// are wrong or other values are already in force.
bool setParameters(const std::string& padding, const std::string& salt);
bool hasParameters();

// Database key from a passphrase (only its first 32 bytes count).
void deriveKey(const void* passphrase, size_t length, uint8_t out[kKeySize]);
void pageKey(const uint8_t dbKey[kKeySize], uint32_t pgno, uint8_t out[kKeySize]);
void pageIV(uint32_t pgno, uint8_t out[kKeySize]);

// In place; size is a multiple of 16 (a page size).
void encipherPage(uint8_t* page, size_t size, uint32_t pgno, const uint8_t key[kKeySize]);
void decipherPage(uint8_t* page, size_t size, uint32_t pgno, const uint8_t key[kKeySize]);
// From `in` to `out` (another buffer of the same size, or the same one);
// much faster than in place.
void decipherPage(const uint8_t* in, uint8_t* out, size_t size, uint32_t pgno, const uint8_t key[kKeySize]);

// The deciphering state of pages read again under one key: a page's
// derivation (two digests and a key schedule) costs about half as much as
// deciphering 4 KB, and reads of a resource database come back to the same
// pages. A page's state is kept from its second read on, so that pages read
// once cost no more than without it. Holds key material, wiped when the key
// changes and at the end. One per database file, used under its
// connection's lock.
class PageKeyCache {
public:
    // Pages beyond this number are derived on every read (at most about
    // 6.5 MB kept, whatever the page size).
    static constexpr uint32_t kMaxPages = 32768;

    PageKeyCache();
    ~PageKeyCache();
    PageKeyCache(const PageKeyCache&) = delete;
    PageKeyCache& operator=(const PageKeyCache&) = delete;

    // As decipherPage; `in` and `out` may be the same buffer.
    void decipherPage(const uint8_t* in, uint8_t* out, size_t size, uint32_t pgno, const uint8_t key[kKeySize]);
    // Forgets (and wipes) every kept page.
    void clear();

private:
    // Mapped apart from the heap on the first read: the page-sized blobs
    // read around it must not end up on both sides of it.
    struct Table;
    Table* table_ = nullptr;  // owned; a mapping, not a reference-counted object
    uint8_t key_[kKeySize] = {};
    bool hasKey_ = false;
};

// Process-wide counts of how PageKeyCache served the pages it deciphered,
// for the benchmark that accounts for the codec's cost.
struct PageKeyCounts {
    uint64_t firstReads = 0;  // derived, not kept (a page's first read)
    uint64_t misses = 0;      // derived and kept (its second read)
    uint64_t hits = 0;        // deciphered with the kept state
    uint64_t uncached = 0;    // beyond kMaxPages, or no table could be mapped
};
PageKeyCounts pageKeyCounts();

// True when size is a power of two from 512 to 65536.
bool isPageSize(size_t size);

// Installs the enciphering VFS as the default one and registers sqlite_crypt
// on every new connection. Safe to call repeatedly; false when SQLite refused.
bool registerVfs();
// Name of the enciphering VFS ("vantor-codec"); "unix" bypasses it.
const char* vfsName();

// The copy of a guarded database as last committed, beside it while one of
// its write transactions is under way: made before the transaction's journal
// (and so before any page of the file changes), removed once the journal is
// gone. Found at an open, it is the save before a write that never finished.
constexpr const char* kBeforeWriteSuffix = ".before-save";
// Guards the main database of the connection from now on; false when it was
// not opened and keyed through the codec.
bool keepCopyBeforeWrites(sqlite3* db);

}  // namespace tw::codec

// The codec entry points, with their usual signatures.
extern "C" {
int sqlite3_key(sqlite3* db, const void* key, int length);
int sqlite3_key_v2(sqlite3* db, const char* dbName, const void* key, int length);
int sqlite3_rekey(sqlite3* db, const void* key, int length);
int sqlite3_rekey_v2(sqlite3* db, const char* dbName, const void* key, int length);
void sqlite3_activate_see(const char* passPhrase);
int sqlite3CodecAttach(sqlite3* db, int dbIndex, const void* key, int length);
void sqlite3CodecGetKey(sqlite3* db, int dbIndex, void** key, int* length);
}

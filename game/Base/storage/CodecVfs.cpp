// The page codec as a VFS shim: the main database file and its rollback
// journal are enciphered page by page below the pager, so the pager only ever
// sees clear pages and no page lies on disk in clear.

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <mutex>
#include <set>
#include <vector>

#include "engine/base/Console.h"
#include "game/Base/tools/Temporaries.h"
#include "game/Base/storage/PageCodec.h"
#include "game/Base/tools/ProgressProbe.h"

namespace tw::codec {
namespace {

const uint8_t kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', 0};
constexpr sqlite3_int64 kPendingByte = 0x40000000;

struct Codec {
    bool encrypted = false;
    bool hasReadKey = false;
    bool hasWriteKey = false;
    uint8_t readKey[kKeySize] = {};
    uint8_t writeKey[kKeySize] = {};
    // The read key was seen to decipher page 1 of the file.
    bool keyVerified = false;
    // While re-keying, pages already rewritten under the write key.
    bool rekeying = false;
    std::set<uint32_t> rekeyed;
    size_t pageSize = 0;
    // A copy of the file is kept while a write transaction is under way.
    bool keepCopy = false;
    bool copyKept = false;
    // Pages read under the read key keep their derived deciphering state.
    PageKeyCache readPages;
    uint8_t buffer[kMaxPageSize];
};

enum class Kind { MainDb, MainJournal, Other };

struct CodecFile {
    sqlite3_file base;
    Kind kind;
    const char* name;        // the name given to xOpen, used to pair journals
    CodecFile* mainFile;     // journals: their database's file
    Codec* codec;            // main databases: null while unkeyed
    sqlite3_file* real;
};

sqlite3_vfs* realVfs() { return static_cast<sqlite3_vfs*>(sqlite3_vfs_find("unix")); }

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::vector<CodecFile*>& openMainFiles() {
    static std::vector<CodecFile*> files;
    return files;
}
// Connections whose main database was keyed, with that database's file: an
// attached database of the connection takes a copy of its codec.
std::vector<std::pair<sqlite3*, CodecFile*>>& keyedMains() {
    static std::vector<std::pair<sqlite3*, CodecFile*>> mains;
    return mains;
}

uint32_t getBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

int rawRead(CodecFile* f, void* buf, int n, sqlite3_int64 off) { return f->real->pMethods->xRead(f->real, buf, n, off); }
int rawWrite(CodecFile* f, const void* buf, int n, sqlite3_int64 off) {
    if (tw::injectedDiskFull(n)) return SQLITE_FULL;
    return f->real->pMethods->xWrite(f->real, buf, n, off);
}

// Page size from the clear header bytes 16..17, 0 when not a page size.
size_t headerPageSize(CodecFile* f) {
    uint8_t b[2];
    if (rawRead(f, b, 2, 16) != SQLITE_OK) return 0;
    size_t p = size_t(b[0]) * 256 + size_t(b[1]) * 65536;
    return isPageSize(p) ? p : 0;
}

// Key that the page currently has on disk, or null when it lies in clear.
const uint8_t* diskKey(const Codec* c, uint32_t pgno) {
    if (c->rekeying && c->rekeyed.count(pgno)) return c->hasWriteKey ? c->writeKey : nullptr;
    return c->hasReadKey ? c->readKey : nullptr;
}

// A page read from the database file, from `in` to `out` (or in place).
void decipherRead(Codec* c, const uint8_t* in, uint8_t* out, size_t size, uint32_t pgno, const uint8_t* key) {
    if (key == c->readKey) c->readPages.decipherPage(in, out, size, pgno, key);
    else decipherPage(in, out, size, pgno, key);
}

bool isDbPage(int n, sqlite3_int64 off) { return isPageSize(size_t(n)) && off % n == 0; }

// Journal records are a 4-byte page number, the page and a checksum, behind a
// header sector; sector sizes are multiples of 8, so page images start 4 past
// a multiple of 8, and the lock-byte page number marks the super-journal name.
bool isJournalPage(int n, sqlite3_int64 off) { return isPageSize(size_t(n)) && off >= 4 && off % 8 == 4; }

uint32_t journalPageNumber(CodecFile* f, sqlite3_int64 off, int pageSize) {
    uint8_t b[4];
    if (rawRead(f, b, 4, off - 4) != SQLITE_OK) return 0;
    uint32_t pgno = getBE32(b);
    if (pgno == uint32_t(kPendingByte / pageSize) + 1) return 0;
    return pgno;
}

// Page 1 deciphers with the read key (an empty file proves nothing but needs
// no playback either).
bool verifyKey(CodecFile* f, Codec* c) {
    if (c->keyVerified) return true;
    sqlite3_int64 size = 0;
    if (f->real->pMethods->xFileSize(f->real, &size) != SQLITE_OK) return false;
    if (size == 0) return true;
    size_t p = headerPageSize(f);
    if (p == 0 || size < sqlite3_int64(p)) return false;
    std::vector<uint8_t> page(p);
    if (rawRead(f, page.data(), int(p), 0) != SQLITE_OK) return false;
    const uint8_t* key = diskKey(c, 1);
    if (key) decipherPage(page.data(), p, 1, key);
    c->keyVerified = std::memcmp(page.data(), kMagic, sizeof kMagic) == 0;
    return c->keyVerified;
}

const uint8_t kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr size_t kJournalHeaderBytes = 28;

enum class JournalKey { Fits, Wrong, NoPageOne };

// Page 1 as the journal holds it, which is always under the read key: a crash
// in the middle of a re-key leaves page 1 on disk under the new key, so only
// the journal's copy tells whether this key is the one to replay with.
JournalKey journalKeyCheck(CodecFile* j, const Codec* c) {
    sqlite3_int64 size = 0;
    if (j->real->pMethods->xFileSize(j->real, &size) != SQLITE_OK) return JournalKey::Wrong;
    std::vector<uint8_t> page;
    sqlite3_int64 header = 0;
    size_t pageSize = 0;
    while (header + sqlite3_int64(kJournalHeaderBytes) <= size) {
        uint8_t h[kJournalHeaderBytes];
        if (rawRead(j, h, int(sizeof h), header) != SQLITE_OK) return JournalKey::Wrong;
        if (std::memcmp(h, kJournalMagic, sizeof kJournalMagic) != 0) break;
        uint32_t records = getBE32(h + 8);
        uint32_t sector = getBE32(h + 20);
        if (header == 0) pageSize = getBE32(h + 24);
        if (!isPageSize(pageSize) || sector < kJournalHeaderBytes || sector > kMaxPageSize) break;
        sqlite3_int64 recordBytes = sqlite3_int64(pageSize) + 8;
        sqlite3_int64 first = header + sector;
        // Without syncs the count is not kept and the file size decides.
        if (records == 0xffffffffu) records = uint32_t(std::max<sqlite3_int64>(0, (size - first) / recordBytes));
        if (records == 0) break;
        page.resize(pageSize);
        for (uint32_t i = 0; i < records; ++i) {
            sqlite3_int64 off = first + sqlite3_int64(i) * recordBytes;
            if (off + recordBytes > size) return JournalKey::NoPageOne;
            uint8_t number[4];
            if (rawRead(j, number, 4, off) != SQLITE_OK) return JournalKey::Wrong;
            if (getBE32(number) != 1) continue;
            if (rawRead(j, page.data(), int(pageSize), off + 4) != SQLITE_OK) return JournalKey::Wrong;
            decipherPage(page.data(), pageSize, 1, c->readKey);
            return std::memcmp(page.data(), kMagic, sizeof kMagic) == 0 ? JournalKey::Fits : JournalKey::Wrong;
        }
        sqlite3_int64 end = first + sqlite3_int64(records) * recordBytes;
        header = (end + sector - 1) / sector * sector;
    }
    return JournalKey::NoPageOne;
}

Codec* activeCodec(CodecFile* f) {
    Codec* c = nullptr;
    if (f->kind == Kind::MainDb) c = f->codec;
    else if (f->kind == Kind::MainJournal && f->mainFile) c = f->mainFile->codec;
    return c && c->encrypted ? c : nullptr;
}

// ---- the copy before a write ----

int syncFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    const int err = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    return err;
}

// The file's bytes as they lie on disk (enciphered), written beside it and
// renamed into place whole: the name only ever holds a complete copy.
int keepCopyOf(CodecFile* m) {
    const std::string copy = std::string(m->name) + kBeforeWriteSuffix;
    sqlite3_int64 size = 0;
    int rc = m->real->pMethods->xFileSize(m->real, &size);
    if (rc != SQLITE_OK) return rc;
    std::string temporary = tw::temporaries::templateFor(copy);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) return errno == ENOSPC || errno == EDQUOT ? SQLITE_FULL : SQLITE_IOERR;
    std::vector<uint8_t> chunk(kMaxPageSize);
    int err = 0;
    for (sqlite3_int64 at = 0; !err && rc == SQLITE_OK && at < size;) {
        const int n = int(std::min<sqlite3_int64>(sqlite3_int64(chunk.size()), size - at));
        rc = m->real->pMethods->xRead(m->real, chunk.data(), n, at);
        for (int done = 0; rc == SQLITE_OK && !err && done < n;) {
            const ssize_t w = ::write(fd, chunk.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) err = w < 0 ? errno : EIO;
            else done += int(w);
        }
        at += n;
    }
    if (!err && rc == SQLITE_OK && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && rc == SQLITE_OK && std::rename(temporary.c_str(), copy.c_str()) != 0) err = errno;
    if (!err && rc == SQLITE_OK) err = syncFolderOf(copy);
    if (err || rc != SQLITE_OK) {
        ::unlink(temporary.c_str());
        engine::log("database %s: no copy before the write: %s", m->name,
                    err ? std::strerror(err) : sqlite3_errstr(rc));
        if (rc != SQLITE_OK) return rc;
        return err == ENOSPC || err == EDQUOT || err == EFBIG ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    return SQLITE_OK;
}

// ---- io methods ----

int xClose(sqlite3_file* file) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    if (f->kind == Kind::MainDb) {
        std::lock_guard<std::mutex> lock(registryMutex());
        auto& files = openMainFiles();
        files.erase(std::remove(files.begin(), files.end(), f), files.end());
        auto& mains = keyedMains();
        mains.erase(std::remove_if(mains.begin(), mains.end(), [f](const auto& m) { return m.second == f; }),
                    mains.end());
        delete f->codec;
        f->codec = nullptr;
    }
    return rc;
}

int readDbPartial(CodecFile* f, Codec* c, uint8_t* out, int n, sqlite3_int64 off) {
    size_t p = headerPageSize(f);
    sqlite3_int64 size = 0;
    int rc = f->real->pMethods->xFileSize(f->real, &size);
    if (rc != SQLITE_OK) return rc;
    if (p == 0 || size < sqlite3_int64(p)) return rawRead(f, out, n, off);
    int result = SQLITE_OK;
    sqlite3_int64 pos = off;
    sqlite3_int64 end = off + n;
    while (pos < end) {
        sqlite3_int64 pageStart = pos / sqlite3_int64(p) * sqlite3_int64(p);
        uint32_t pgno = uint32_t(pageStart / sqlite3_int64(p)) + 1;
        rc = rawRead(f, c->buffer, int(p), pageStart);
        if (rc == SQLITE_IOERR_SHORT_READ) {
            std::memset(c->buffer, 0, p);
            result = SQLITE_IOERR_SHORT_READ;
        } else if (rc != SQLITE_OK) {
            return rc;
        } else if (const uint8_t* key = diskKey(c, pgno)) {
            decipherRead(c, c->buffer, c->buffer, p, pgno, key);
        }
        sqlite3_int64 take = std::min(end, pageStart + sqlite3_int64(p)) - pos;
        std::memcpy(out + (pos - off), c->buffer + (pos - pageStart), size_t(take));
        pos += take;
    }
    return result;
}

int xRead(sqlite3_file* file, void* buf, int n, sqlite3_int64 off) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    Codec* c = activeCodec(f);
    if (!c) return rawRead(f, buf, n, off);
    uint8_t* out = static_cast<uint8_t*>(buf);
    if (f->kind == Kind::MainDb) {
        if (!isDbPage(n, off)) return readDbPartial(f, c, out, n, off);
        uint32_t pgno = uint32_t(off / n) + 1;
        const uint8_t* key = diskKey(c, pgno);
        if (!key) return rawRead(f, buf, n, off);
        // Read beside and decipher across: faster than in place.
        int rc = rawRead(f, c->buffer, n, off);
        if (rc == SQLITE_IOERR_SHORT_READ) std::memcpy(out, c->buffer, size_t(n));  // zero-filled, nothing to decipher
        if (rc != SQLITE_OK) return rc;
        decipherRead(c, c->buffer, out, size_t(n), pgno, key);
        return SQLITE_OK;
    }
    if (!isJournalPage(n, off)) return rawRead(f, buf, n, off);
    // Never replay a journal through a key that does not open the database:
    // the deciphered garbage would fail its checksum and the journal be lost.
    if (c->hasReadKey && !c->keyVerified) {
        JournalKey check = journalKeyCheck(f, c);
        if (check == JournalKey::Wrong) return SQLITE_NOTADB;
        if (check == JournalKey::Fits) c->keyVerified = true;
        else if (!verifyKey(f->mainFile, c)) return SQLITE_NOTADB;
    }
    int rc = rawRead(f, buf, n, off);
    if (rc != SQLITE_OK) return rc;
    uint32_t pgno = journalPageNumber(f, off, n);
    if (pgno && c->hasReadKey) decipherPage(out, size_t(n), pgno, c->readKey);
    return SQLITE_OK;
}

int xWrite(sqlite3_file* file, const void* buf, int n, sqlite3_int64 off) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    Codec* c = activeCodec(f);
    if (!c) return rawWrite(f, buf, n, off);
    if (f->kind == Kind::MainDb) {
        if (!isDbPage(n, off)) {
            engine::log("database codec: refused a write of %d bytes at %lld", n, static_cast<long long>(off));
            return SQLITE_IOERR_WRITE;
        }
        uint32_t pgno = uint32_t(off / n) + 1;
        c->pageSize = size_t(n);
        if (c->rekeying) c->rekeyed.insert(pgno);
        if (!c->hasWriteKey) return rawWrite(f, buf, n, off);
        std::memcpy(c->buffer, buf, size_t(n));
        encipherPage(c->buffer, size_t(n), pgno, c->writeKey);
        return rawWrite(f, c->buffer, n, off);
    }
    if (!isJournalPage(n, off) || !c->hasReadKey) return rawWrite(f, buf, n, off);
    uint32_t pgno = journalPageNumber(f, off, n);
    if (!pgno) return rawWrite(f, buf, n, off);
    std::memcpy(c->buffer, buf, size_t(n));
    encipherPage(c->buffer, size_t(n), pgno, c->readKey);
    return rawWrite(f, c->buffer, n, off);
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    return f->real->pMethods->xTruncate(f->real, size);
}
int xSync(sqlite3_file* file, int flags) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    return f->real->pMethods->xSync(f->real, flags);
}
int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    return f->real->pMethods->xFileSize(f->real, size);
}
int xLock(sqlite3_file* file, int level) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    return f->real->pMethods->xLock(f->real, level);
}
int xUnlock(sqlite3_file* file, int level) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    return f->real->pMethods->xUnlock(f->real, level);
}
int xCheckReservedLock(sqlite3_file* file, int* out) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    return f->real->pMethods->xCheckReservedLock(f->real, out);
}
// The library names the connection of every database file it opens, the
// attached ones and VACUUM INTO targets included, before it reads a page.
// The stock library has no codec hook for ATTACH: without this the attached
// file would be written in clear.
void adoptMainCodec(CodecFile* f, sqlite3* db) {
    if (f->kind != Kind::MainDb || f->codec || !db) return;
    std::lock_guard<std::mutex> lock(registryMutex());
    for (const auto& [owner, mainFile] : keyedMains()) {
        if (owner != db || mainFile == f || !mainFile->codec || !mainFile->codec->encrypted) continue;
        const Codec* m = mainFile->codec;
        Codec* c = new Codec;
        c->encrypted = true;
        c->hasReadKey = m->hasReadKey;
        c->hasWriteKey = m->hasWriteKey;
        std::memcpy(c->readKey, m->readKey, kKeySize);
        std::memcpy(c->writeKey, m->writeKey, kKeySize);
        f->codec = c;
        return;
    }
}

int xFileControl(sqlite3_file* file, int op, void* arg) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    if (op == SQLITE_FCNTL_PDB && arg) adoptMainCodec(f, *static_cast<sqlite3**>(arg));
    // Memory mapping would hand the pager enciphered pages.
    if (op == SQLITE_FCNTL_MMAP_SIZE) {
        if (arg) *static_cast<sqlite3_int64*>(arg) = 0;
        return SQLITE_OK;
    }
    // Exclusive locking makes WAL possible without shared memory; refused
    // here, before the database header is switched to the WAL format that
    // could then no longer be opened.
    if (op == SQLITE_FCNTL_PRAGMA && arg) {
        char** words = static_cast<char**>(arg);
        if (words[1] && words[2] && sqlite3_stricmp(words[1], "journal_mode") == 0 &&
            sqlite3_stricmp(words[2], "wal") == 0) {
            words[0] = sqlite3_mprintf("journal mode WAL is not available: its log would hold pages in clear");
            return SQLITE_ERROR;
        }
    }
    return f->real->pMethods->xFileControl(f->real, op, arg);
}
int xSectorSize(sqlite3_file* file) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    return f->real->pMethods->xSectorSize(f->real);
}
int xDeviceCharacteristics(sqlite3_file* file) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    int caps = f->real->pMethods->xDeviceCharacteristics(f->real);
    // Atomic-write devices make the pager buffer journals in memory and
    // spill them in chunks that are not page images.
    return caps & ~(SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_ATOMIC512 | SQLITE_IOCAP_ATOMIC1K | SQLITE_IOCAP_ATOMIC2K |
                    SQLITE_IOCAP_ATOMIC4K | SQLITE_IOCAP_ATOMIC8K | SQLITE_IOCAP_ATOMIC16K |
                    SQLITE_IOCAP_ATOMIC32K | SQLITE_IOCAP_ATOMIC64K | SQLITE_IOCAP_BATCH_ATOMIC);
}

// Version 1: no shared memory and no memory mapping.
const sqlite3_io_methods kIoMethods = {
    1,         xClose,       xRead,       xWrite,
    xTruncate, xSync,        xFileSize,   xLock,
    xUnlock,   xCheckReservedLock, xFileControl, xSectorSize,
    xDeviceCharacteristics, nullptr, nullptr, nullptr,
    nullptr,   nullptr,      nullptr,
};

// ---- vfs ----

int vfsOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    std::memset(f, 0, sizeof *f);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // The write-ahead log would hold pages in clear.
    if (flags & SQLITE_OPEN_WAL) {
        f->base.pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    sqlite3_vfs* real = realVfs();
    // A new journal starts a write transaction: the file is still as last
    // committed, and is copied before a page of it changes.
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && (flags & SQLITE_OPEN_CREATE) && name) {
        const char* dbName = sqlite3_filename_database(name);
        CodecFile* guarded = nullptr;
        {
            std::lock_guard<std::mutex> lock(registryMutex());
            for (CodecFile* m : openMainFiles())
                if (m->name == dbName && m->codec && m->codec->keepCopy) guarded = m;
        }
        if (guarded) {
            const int copied = keepCopyOf(guarded);
            if (copied != SQLITE_OK) {
                f->base.pMethods = nullptr;
                return copied;
            }
            guarded->codec->copyKept = true;
        }
    }
    int rc = real->xOpen(real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods) f->real->pMethods->xClose(f->real);
        f->base.pMethods = nullptr;
        return rc;
    }
    f->name = name;
    if (flags & SQLITE_OPEN_MAIN_DB) {
        f->kind = Kind::MainDb;
        std::lock_guard<std::mutex> lock(registryMutex());
        openMainFiles().push_back(f);
    } else if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && name) {
        f->kind = Kind::MainJournal;
        const char* dbName = sqlite3_filename_database(name);
        std::lock_guard<std::mutex> lock(registryMutex());
        for (CodecFile* m : openMainFiles()) {
            if (m->name == dbName) f->mainFile = m;
        }
    } else {
        f->kind = Kind::Other;
    }
    f->base.pMethods = &kIoMethods;
    return SQLITE_OK;
}

// The journal gone is the commit (or the rollback) done: the file is whole
// again, and its copy is no longer needed.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    const int rc = realVfs()->xDelete(realVfs(), name, syncDir);
    if (rc != SQLITE_OK || !name) return rc;
    std::string copy;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        for (CodecFile* m : openMainFiles()) {
            if (!m->codec || !m->codec->copyKept || std::string(m->name) + "-journal" != name) continue;
            m->codec->copyKept = false;
            copy = std::string(m->name) + kBeforeWriteSuffix;
        }
    }
    if (!copy.empty() && ::unlink(copy.c_str()) == 0) syncFolderOf(copy);
    return rc;
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realVfs()->xAccess(realVfs(), name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return realVfs()->xFullPathname(realVfs(), name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return realVfs()->xDlOpen(realVfs(), name); }
void vfsDlError(sqlite3_vfs*, int n, char* msg) { realVfs()->xDlError(realVfs(), n, msg); }
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* sym))(void) {
    return realVfs()->xDlSym(realVfs(), handle, sym);
}
void vfsDlClose(sqlite3_vfs*, void* handle) { realVfs()->xDlClose(realVfs(), handle); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return realVfs()->xRandomness(realVfs(), n, out); }
int vfsSleep(sqlite3_vfs*, int us) { return realVfs()->xSleep(realVfs(), us); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return realVfs()->xCurrentTime(realVfs(), out); }
int vfsGetLastError(sqlite3_vfs*, int n, char* out) { return realVfs()->xGetLastError(realVfs(), n, out); }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return realVfs()->xCurrentTimeInt64(realVfs(), out);
}

// ---- sqlite_crypt ----

void sqliteCrypt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const uint8_t* password = static_cast<const uint8_t*>(sqlite3_value_blob(argv[0]));
    int passwordLength = sqlite3_value_bytes(argv[0]);
    uint8_t* out = static_cast<uint8_t*>(sqlite3_malloc(48));
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (sqlite3_value_type(argv[1]) == SQLITE_BLOB && sqlite3_value_bytes(argv[1]) == 48) {
        std::memcpy(out, sqlite3_value_blob(argv[1]), 16);
    } else {
        sqlite3_randomness(16, out);
    }
    sha256_ctx sha;
    sha256_init(&sha);
    sha256_update(&sha, 16, out);
    if (password && passwordLength > 0) sha256_update(&sha, size_t(passwordLength), password);
    sha256_digest(&sha, SHA256_DIGEST_SIZE, out + 16);
    sqlite3_result_blob(ctx, out, 48, sqlite3_free);
}

int registerCrypt(sqlite3* db, const char**, const sqlite3_api_routines*) {
    return sqlite3_create_function(db, "sqlite_crypt", 2, SQLITE_UTF8, nullptr, sqliteCrypt, nullptr, nullptr);
}

// ---- key handling ----

CodecFile* dbFile(sqlite3* db, const char* dbName) {
    sqlite3_file* file = nullptr;
    if (!dbName) dbName = "main";
    if (sqlite3_file_control(db, dbName, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file) return nullptr;
    if (file->pMethods != &kIoMethods) return nullptr;
    CodecFile* f = reinterpret_cast<CodecFile*>(file);
    return f->kind == Kind::MainDb ? f : nullptr;
}

int dbIndex(sqlite3* db, const char* dbName) {
    if (!dbName) return 0;
    for (int i = 0;; ++i) {
        const char* name = sqlite3_db_name(db, i);
        if (!name) return 0;
        if (std::strcmp(name, dbName) == 0) return i;
    }
}

void rememberKeyedMain(sqlite3* db, CodecFile* f) {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& mains = keyedMains();
    mains.erase(std::remove_if(mains.begin(), mains.end(), [db](const auto& m) { return m.first == db; }),
                mains.end());
    mains.emplace_back(db, f);
}

// Pages rewritten under the new key before a failed re-key go back to the
// key the rest of the file still has.
int restoreRekeyedPages(CodecFile* f, Codec* c) {
    size_t p = c->pageSize;
    if (!p) return SQLITE_OK;
    sqlite3_int64 size = 0;
    int rc = f->real->pMethods->xFileSize(f->real, &size);
    if (rc != SQLITE_OK) return rc;
    int result = SQLITE_OK;
    for (uint32_t pgno : c->rekeyed) {
        sqlite3_int64 off = sqlite3_int64(pgno - 1) * sqlite3_int64(p);
        if (off + sqlite3_int64(p) > size) continue;
        // Keep going: every page put back is one less lost.
        rc = rawRead(f, c->buffer, int(p), off);
        if (rc != SQLITE_OK) {
            result = rc;
            continue;
        }
        if (c->hasWriteKey) decipherPage(c->buffer, p, pgno, c->writeKey);
        if (c->hasReadKey) encipherPage(c->buffer, p, pgno, c->readKey);
        rc = rawWrite(f, c->buffer, int(p), off);
        if (rc != SQLITE_OK) result = rc;
    }
    rc = f->real->pMethods->xSync(f->real, SQLITE_SYNC_NORMAL);
    return result != SQLITE_OK ? result : rc;
}

}  // namespace

const char* vfsName() { return "vantor-codec"; }

bool keepCopyBeforeWrites(sqlite3* db) {
    if (!db) return false;
    sqlite3_mutex_enter(sqlite3_db_mutex(db));
    CodecFile* f = dbFile(db, "main");
    const bool ok = f && f->codec && f->codec->encrypted;
    if (ok) f->codec->keepCopy = true;
    sqlite3_mutex_leave(sqlite3_db_mutex(db));
    return ok;
}

bool registerVfs() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        sqlite3_vfs* real = realVfs();
        if (!real) return;
        static sqlite3_vfs vfs;
        std::memset(&vfs, 0, sizeof vfs);
        vfs.iVersion = 2;
        vfs.szOsFile = int(sizeof(CodecFile)) + real->szOsFile;
        vfs.mxPathname = real->mxPathname;
        vfs.zName = vfsName();
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xDlOpen = vfsDlOpen;
        vfs.xDlError = vfsDlError;
        vfs.xDlSym = vfsDlSym;
        vfs.xDlClose = vfsDlClose;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK) return;
        sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(registerCrypt));
        ok = true;
    });
    return ok;
}

namespace {
// Connections opened before main() already go through the codec.
[[maybe_unused]] const bool kRegisteredAtStart = registerVfs();
}  // namespace

}  // namespace tw::codec

using namespace tw::codec;

extern "C" {

int sqlite3_key(sqlite3* db, const void* key, int length) { return sqlite3_key_v2(db, "main", key, length); }

int sqlite3_key_v2(sqlite3* db, const char* dbName, const void* key, int length) {
    return sqlite3CodecAttach(db, dbIndex(db, dbName), key, length);
}

int sqlite3CodecAttach(sqlite3* db, int index, const void* key, int length) {
    const char* name = sqlite3_db_name(db, index);
    if (!name) return SQLITE_OK;
    sqlite3_mutex_enter(sqlite3_db_mutex(db));
    int rc = SQLITE_OK;
    CodecFile* f = dbFile(db, name);
    if (key && length >= 1) {
        // Silently keeping the file in clear would be worse than failing.
        if (!f) {
            engine::log("database codec: \"%s\" was not opened through the codec", name);
            rc = SQLITE_MISUSE;
        } else if (!hasParameters()) {
            engine::log("database codec: no key settings loaded");
            rc = SQLITE_MISUSE;
        } else {
            Codec* c = f->codec ? f->codec : new Codec;
            c->encrypted = c->hasReadKey = c->hasWriteKey = true;
            deriveKey(key, size_t(length), c->readKey);
            c->readPages.clear();
            std::memcpy(c->writeKey, c->readKey, kKeySize);
            c->keyVerified = false;
            f->codec = c;
            if (index == 0) rememberKeyedMain(db, f);
            // Temporary databases and statement journals stay in memory:
            // as files they would hold pages in clear.
            sqlite3_exec(db, "PRAGMA temp_store=MEMORY;", nullptr, nullptr, nullptr);
        }
    } else if (!key && length > 0 && index != 0 && f) {
        CodecFile* mainFile = dbFile(db, "main");
        if (mainFile && mainFile->codec && mainFile->codec->encrypted) {
            Codec* c = f->codec ? f->codec : new Codec;
            const Codec* m = mainFile->codec;
            c->encrypted = m->encrypted;
            c->hasReadKey = m->hasReadKey;
            c->hasWriteKey = m->hasWriteKey;
            std::memcpy(c->readKey, m->readKey, kKeySize);
            std::memcpy(c->writeKey, m->writeKey, kKeySize);
            c->readPages.clear();
            c->keyVerified = false;
            f->codec = c;
        }
    }
    sqlite3_mutex_leave(sqlite3_db_mutex(db));
    return rc;
}

void sqlite3CodecGetKey(sqlite3* db, int, void** key, int* length) {
    // The passphrase is never handed out: only whether there is one.
    CodecFile* f = dbFile(db, "main");
    if (key) *key = nullptr;
    if (length) *length = (f && f->codec && f->codec->encrypted) ? 1 : 0;
}

int sqlite3_rekey(sqlite3* db, const void* key, int length) { return sqlite3_rekey_v2(db, "main", key, length); }

int sqlite3_rekey_v2(sqlite3* db, const char* dbName, const void* key, int length) {
    const char* name = sqlite3_db_name(db, dbIndex(db, dbName));
    if (!name) return SQLITE_ERROR;
    bool newKey = key && length > 0;
    sqlite3_mutex_enter(sqlite3_db_mutex(db));
    CodecFile* f = dbFile(db, name);
    if (!f || (newKey && !hasParameters())) {
        sqlite3_mutex_leave(sqlite3_db_mutex(db));
        return SQLITE_MISUSE;
    }
    Codec* c = f->codec;
    if (!newKey && (!c || !c->encrypted)) {
        sqlite3_mutex_leave(sqlite3_db_mutex(db));
        return SQLITE_OK;
    }
    if (!c || !c->encrypted) {
        if (!c) c = new Codec;
        c->encrypted = true;
        c->hasReadKey = false;
        c->hasWriteKey = true;
        deriveKey(key, size_t(length), c->writeKey);
        f->codec = c;
    } else if (!newKey) {
        c->hasWriteKey = false;
    } else {
        deriveKey(key, size_t(length), c->writeKey);
        c->hasWriteKey = true;
    }

    // VACUUM rewrites every page in one journaled transaction. The journal
    // keeps the old pages under the old key while page 1 on disk may already
    // be under the new one: after a crash the old key opens the database and
    // replays the journal, and the new key is refused while the journal lasts.
    c->rekeying = true;
    c->rekeyed.clear();
    std::string sql = "VACUUM \"";
    for (const char* p = name; *p; ++p) sql += (*p == '"') ? std::string("\"\"") : std::string(1, *p);
    sql += "\";";
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        if (c->hasWriteKey) {
            std::memcpy(c->readKey, c->writeKey, kKeySize);
            c->readPages.clear();
            c->hasReadKey = true;
        } else {
            c->encrypted = false;
        }
    } else {
        int restored = restoreRekeyedPages(f, c);
        if (restored != SQLITE_OK) {
            engine::log("database codec: pages of a failed re-key could not be put back (error %d)", restored);
            rc = restored;
        }
        if (c->hasReadKey) {
            std::memcpy(c->writeKey, c->readKey, kKeySize);
            c->hasWriteKey = true;
        } else {
            c->encrypted = false;
        }
    }
    c->rekeying = false;
    c->rekeyed.clear();
    c->keyVerified = false;
    if (!c->encrypted) {
        delete c;
        f->codec = nullptr;
    } else if (f == dbFile(db, "main")) {
        rememberKeyedMain(db, f);
    }
    sqlite3_mutex_leave(sqlite3_db_mutex(db));
    return rc;
}

void sqlite3_activate_see(const char*) {}

}  // extern "C"

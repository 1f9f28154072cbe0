#include "game/Base/storage/PageCodec.h"

#include <nettle/aes.h>
#include <nettle/arcfour.h>
#include <nettle/cbc.h>
#include <nettle/md5.h>
#include <sys/mman.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace tw::codec {

namespace {

struct Parameters {
    uint8_t padding[kPaddingSize];
    uint8_t salt[kSaltSize];
    bool set = false;
};

// The salt again, for the per-page derivation: written once before
// saltReady is raised and never again, so pages read it without the lock.
uint8_t g_pageSalt[kSaltSize];
std::atomic<bool> g_saltReady{false};

Parameters& parameters() {
    static Parameters p;
    return p;
}
std::mutex& parametersMutex() {
    static std::mutex m;
    return m;
}

void md5(const void* data, size_t length, uint8_t out[MD5_DIGEST_SIZE]) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, length, static_cast<const uint8_t*>(data));
    md5_digest(&ctx, MD5_DIGEST_SIZE, out);
}

void pad(const Parameters& p, const void* pass, size_t length, uint8_t out[kPaddingSize]) {
    size_t n = length < kPaddingSize ? length : kPaddingSize;
    if (n) std::memcpy(out, pass, n);
    std::memcpy(out + n, p.padding, kPaddingSize - n);
}

void putLE32(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
    out[3] = static_cast<uint8_t>(v >> 24);
}

void cbcEncipher(uint8_t* data, size_t length, const uint8_t key[kKeySize], const uint8_t iv[kKeySize]) {
    if (length == 0) return;
    aes128_ctx ctx;
    uint8_t chain[AES_BLOCK_SIZE];
    std::memcpy(chain, iv, AES_BLOCK_SIZE);
    aes128_set_encrypt_key(&ctx, key);
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(aes128_encrypt), AES_BLOCK_SIZE, chain, length, data,
                data);
}

const uint8_t kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', 0};

// What deciphering one page takes: its key schedule and its IV.
struct PageSecrets {
    aes128_ctx schedule;
    uint8_t iv[AES_BLOCK_SIZE];
};

void derivePage(const uint8_t key[kKeySize], uint32_t pgno, PageSecrets& out) {
    uint8_t k[kKeySize];
    pageKey(key, pgno, k);
    pageIV(pgno, out.iv);
    aes128_set_decrypt_key(&out.schedule, k);
}

// From `in` to `out`, which may be the same. Deciphering runs much faster
// between two buffers: the library then deciphers all blocks in one call and
// chains them after, where in place it goes through a bounce buffer.
void cbcDecipher(const PageSecrets& s, const uint8_t* in, uint8_t* out, size_t length) {
    if (length == 0) return;
    uint8_t chain[AES_BLOCK_SIZE];
    std::memcpy(chain, s.iv, AES_BLOCK_SIZE);
    cbc_decrypt(&s.schedule, reinterpret_cast<nettle_cipher_func*>(aes128_decrypt), AES_BLOCK_SIZE, chain, length,
                out, in);
}

// From `in` to `out`, which may be the same buffer.
void decipherWith(const PageSecrets& s, const uint8_t* in, uint8_t* out, size_t size, uint32_t pgno) {
    if (pgno != 1) {
        cbcDecipher(s, in, out, size);
        return;
    }
    // Page 1 is rare and rearranges its header: done in place.
    if (in != out) std::memcpy(out, in, size);
    uint8_t* page = out;
    uint8_t clear[8];
    std::memcpy(clear, page + 16, 8);
    size_t declared = static_cast<size_t>(page[16]) * 256 + static_cast<size_t>(page[17]) * 65536;
    if (isPageSize(declared) && page[21] == 64 && page[22] == 32 && page[23] == 32) {
        std::memcpy(page + 16, page + 8, 8);
        cbcDecipher(s, page + 16, page + 16, size - 16);
        // Half of the magic block was overwritten, so it cannot be
        // deciphered; a right key shows in the header bytes coming back.
        if (std::memcmp(page + 16, clear, 8) == 0) std::memcpy(page, kMagic, sizeof kMagic);
    } else {
        cbcDecipher(s, page, page, size);
    }
}

}  // namespace

bool setParameters(const std::string& padding, const std::string& salt) {
    if (padding.size() != kPaddingSize || salt.size() != kSaltSize) return false;
    std::lock_guard<std::mutex> lock(parametersMutex());
    Parameters& p = parameters();
    // Open databases were keyed with the values in force: other values now
    // would make them unreadable and their new pages unreadable later.
    if (p.set) {
        return std::memcmp(p.padding, padding.data(), kPaddingSize) == 0 &&
               std::memcmp(p.salt, salt.data(), kSaltSize) == 0;
    }
    std::memcpy(p.padding, padding.data(), kPaddingSize);
    std::memcpy(p.salt, salt.data(), kSaltSize);
    p.set = true;
    std::memcpy(g_pageSalt, salt.data(), kSaltSize);
    g_saltReady.store(true, std::memory_order_release);
    return true;
}

bool hasParameters() {
    std::lock_guard<std::mutex> lock(parametersMutex());
    return parameters().set;
}

void deriveKey(const void* passphrase, size_t length, uint8_t out[kKeySize]) {
    Parameters p;
    {
        std::lock_guard<std::mutex> lock(parametersMutex());
        p = parameters();
    }
    uint8_t user[kPaddingSize];
    uint8_t owner[kPaddingSize];
    pad(p, passphrase, length, user);
    pad(p, nullptr, 0, owner);

    uint8_t d[MD5_DIGEST_SIZE];
    md5(owner, sizeof owner, d);
    for (int i = 0; i < 50; ++i) md5(d, sizeof d, d);

    uint8_t k[kPaddingSize];
    std::memcpy(k, user, sizeof k);
    for (int i = 0; i < 20; ++i) {
        uint8_t m[MD5_DIGEST_SIZE];
        for (size_t j = 0; j < sizeof m; ++j) m[j] = static_cast<uint8_t>(d[j] ^ i);
        arcfour_ctx rc4;
        arcfour_set_key(&rc4, sizeof m, m);
        arcfour_crypt(&rc4, sizeof k, k, k);
    }

    uint8_t both[2 * kPaddingSize];
    std::memcpy(both, user, kPaddingSize);
    std::memcpy(both + kPaddingSize, k, kPaddingSize);
    md5(both, sizeof both, d);
    for (int i = 0; i < 50; ++i) md5(d, sizeof d, d);
    std::memcpy(out, d, kKeySize);
}

void pageKey(const uint8_t dbKey[kKeySize], uint32_t pgno, uint8_t out[kKeySize]) {
    uint8_t in[kKeySize + 4 + kSaltSize];
    std::memcpy(in, dbKey, kKeySize);
    putLE32(in + kKeySize, pgno);
    if (g_saltReady.load(std::memory_order_acquire)) {
        std::memcpy(in + kKeySize + 4, g_pageSalt, kSaltSize);
    } else {
        std::lock_guard<std::mutex> lock(parametersMutex());
        std::memcpy(in + kKeySize + 4, parameters().salt, kSaltSize);
    }
    md5(in, sizeof in, out);
}

void pageIV(uint32_t pgno, uint8_t out[kKeySize]) {
    // L'Ecuyer's generator, modulus 2^31 - 249, by Schrage's method.
    constexpr int32_t kModulus = 2147483399;
    int32_t z = static_cast<int32_t>(pgno + 1);
    uint8_t seq[16];
    for (int i = 0; i < 4; ++i) {
        int32_t q = z / 52774;
        z = 40692 * (z - 52774 * q) - 3791 * q;
        if (z < 0) z += kModulus;
        putLE32(seq + 4 * i, static_cast<uint32_t>(z));
    }
    md5(seq, sizeof seq, out);
}

bool isPageSize(size_t size) { return size >= 512 && size <= kMaxPageSize && (size & (size - 1)) == 0; }

void encipherPage(uint8_t* page, size_t size, uint32_t pgno, const uint8_t key[kKeySize]) {
    uint8_t k[kKeySize], iv[kKeySize];
    pageKey(key, pgno, k);
    pageIV(pgno, iv);
    if (pgno != 1) {
        cbcEncipher(page, size, k, iv);
        return;
    }
    // Page 1: bytes 16..23 (page size, format bytes) stay readable; their
    // enciphered form takes the place of the second half of the magic block.
    uint8_t clear[8];
    std::memcpy(clear, page + 16, 8);
    cbcEncipher(page, 16, k, iv);
    cbcEncipher(page + 16, size - 16, k, iv);
    std::memcpy(page + 8, page + 16, 8);
    std::memcpy(page + 16, clear, 8);
}

void decipherPage(const uint8_t* in, uint8_t* out, size_t size, uint32_t pgno, const uint8_t key[kKeySize]) {
    PageSecrets s;
    derivePage(key, pgno, s);
    decipherWith(s, in, out, size, pgno);
}

void decipherPage(uint8_t* page, size_t size, uint32_t pgno, const uint8_t key[kKeySize]) {
    decipherPage(page, page, size, pgno, key);
}

// ---- PageKeyCache ----

namespace {
void prefetch(const void* p, size_t size) {
    const char* c = static_cast<const char*>(p);
    for (size_t off = 0; off < size; off += 64) __builtin_prefetch(c + off);
}

// Counts only: relaxed, and a handful of cycles against a page's deciphering.
struct AtomicPageKeyCounts {
    std::atomic<uint64_t> firstReads{0}, misses{0}, hits{0}, uncached{0};
} g_counts;

void count(std::atomic<uint64_t>& counter) { counter.fetch_add(1, std::memory_order_relaxed); }

bool testBit(const uint64_t* bits, uint32_t i) { return (bits[i / 64] >> (i % 64)) & 1; }
void setBit(uint64_t* bits, uint32_t i) { bits[i / 64] |= uint64_t(1) << (i % 64); }
}  // namespace

// Zero-filled when mapped, and only the pages of it written are ever backed
// by memory: a page's state is written on its second read.
struct PageKeyCache::Table {
    uint64_t seen[kMaxPages / 64];   // read once
    uint64_t ready[kMaxPages / 64];  // state kept
    PageSecrets secrets[kMaxPages];
};

PageKeyCounts pageKeyCounts() {
    PageKeyCounts c;
    c.firstReads = g_counts.firstReads.load(std::memory_order_relaxed);
    c.misses = g_counts.misses.load(std::memory_order_relaxed);
    c.hits = g_counts.hits.load(std::memory_order_relaxed);
    c.uncached = g_counts.uncached.load(std::memory_order_relaxed);
    return c;
}

PageKeyCache::PageKeyCache() = default;

PageKeyCache::~PageKeyCache() { clear(); }

void PageKeyCache::clear() {
    if (table_) {
        for (uint32_t i = 0; i < kMaxPages; ++i) {
            if (testBit(table_->ready, i)) explicit_bzero(&table_->secrets[i], sizeof(PageSecrets));
        }
        ::munmap(table_, sizeof(Table));
        table_ = nullptr;
    }
    explicit_bzero(key_, sizeof key_);
    hasKey_ = false;
}

void PageKeyCache::decipherPage(const uint8_t* in, uint8_t* out, size_t size, uint32_t pgno,
                                const uint8_t key[kKeySize]) {
    if (pgno == 0 || pgno > kMaxPages) {
        count(g_counts.uncached);
        codec::decipherPage(in, out, size, pgno, key);
        return;
    }
    if (!hasKey_ || std::memcmp(key_, key, kKeySize) != 0) {
        clear();
        std::memcpy(key_, key, kKeySize);
        hasKey_ = true;
    }
    if (!table_) {
        void* p = ::mmap(nullptr, sizeof(Table), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                         -1, 0);
        if (p == MAP_FAILED) {
            count(g_counts.uncached);
            codec::decipherPage(in, out, size, pgno, key);
            return;
        }
        table_ = static_cast<Table*>(p);
    }
    const uint32_t i = pgno - 1;
    if (!testBit(table_->seen, i)) {
        setBit(table_->seen, i);
        count(g_counts.firstReads);
        codec::decipherPage(in, out, size, pgno, key);
        return;
    }
    PageSecrets& s = table_->secrets[i];
    if (testBit(table_->ready, i)) {
        count(g_counts.hits);
        // Overflow chains mostly run in page order: the next page's state
        // is fetched while this one deciphers (the table is too big to stay
        // cached between reads).
        if (i + 1 < kMaxPages && testBit(table_->ready, i + 1)) prefetch(&table_->secrets[i + 1], sizeof(PageSecrets));
    } else {
        count(g_counts.misses);
        derivePage(key, pgno, s);
        setBit(table_->ready, i);
    }
    decipherWith(s, in, out, size, pgno);
}

}  // namespace tw::codec

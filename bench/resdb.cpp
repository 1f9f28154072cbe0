// Reading every file of a 64 MB resource database through the file manager,
// enciphered, against the same database in clear read without the codec.

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include <sqlite3.h>

#include "game/Base/file/FileManager.h"
#include "game/Base/storage/PageCodec.h"
#include "game/Base/storage/SQLite.h"
#include "tools/datafmt/ResourceDatabase.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 256;
constexpr size_t kFileSize = 256 * 1024;  // 64 MB in all

struct Fixture {
    std::string error;
    std::string dir;
    std::string enciphered, clear;
    std::vector<std::string> names;
    tw::KeySettings keys;

    Fixture() {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        std::string keyFile = (exe.parent_path().parent_path() / "data" / tw::KeySettings::kFileName).string();
        if (!tw::KeySettings::loadFile(keyFile, keys, error)) return;
        keys.applyToCodec();

        dir = (fs::temp_directory_path() / ("vantor-bench-" + std::to_string(::getpid()))).string();
        fs::create_directories(dir);
        enciphered = dir + "/encode.bin";
        clear = dir + "/clear.bin";
        std::mt19937 rng(7);
        std::vector<tw::datafmt::ResourceEntry> entries;
        for (int i = 0; i < kFiles; ++i) {
            tw::datafmt::ResourceEntry e;
            e.name = "ani/" + std::to_string(i) + ".am";
            e.value.resize(kFileSize);
            for (size_t j = 0; j < kFileSize; j += 4) {
                uint32_t r = rng();
                std::memcpy(&e.value[j], &r, 4);
            }
            names.push_back(e.name);
            entries.push_back(std::move(e));
        }
        if (!tw::datafmt::writeResourceDatabase(enciphered, entries, keys.passphrase, error)) return;
        if (!tw::datafmt::writeResourceDatabase(clear, entries, std::string(), error)) return;
    }
    ~Fixture() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

tw::FilePlatform noBundle() {
    tw::FilePlatform p;
    p.writablePath = [] { return std::string(); };
    p.readBundleFile = [](const std::string&, std::string&) { return false; };
    return p;
}

size_t readAllEnciphered(tw::FileManager& fm) {
    size_t total = 0;
    for (const std::string& name : fixture().names) {
        auto file = fm.readFile(name);
        total += file ? file->bytes.size() : 0;
        benchmark::DoNotOptimize(file);
    }
    return total;
}

size_t readAllClear(const std::shared_ptr<tw::SQLite>& db) {
    size_t total = 0;
    for (const std::string& name : fixture().names) {
        auto file = tw::FileManager::sqliteRead(db, name);
        total += file ? file->bytes.size() : 0;
        benchmark::DoNotOptimize(file);
    }
    return total;
}

void BM_ReadAllFiles_Enciphered(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    tw::FileManager fm(f.keys, noBundle());
    fm.openSQLite(tw::FileManager::ShippedDatabase, f.enciphered);
    size_t bytes = 0;
    for (auto _ : state) bytes += readAllEnciphered(fm);
    if (bytes != size_t(state.iterations()) * kFiles * kFileSize) state.SkipWithError("files missing");
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_ReadAllFiles_Enciphered)->Unit(benchmark::kMillisecond);

void BM_ReadAllFiles_ClearWithoutCodec(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    auto db = std::make_shared<tw::SQLite>();
    db->openPlain(f.clear);
    size_t bytes = 0;
    for (auto _ : state) bytes += readAllClear(db);
    if (bytes != size_t(state.iterations()) * kFiles * kFileSize) state.SkipWithError("files missing");
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_ReadAllFiles_ClearWithoutCodec)->Unit(benchmark::kMillisecond);

// This thread's CPU time in seconds (reads from the page cache are CPU work;
// on a loaded machine this leaves out the waits for a core).
double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Pages a connection has read from its file since the last call (SQLite's
// page cache misses).
int64_t pagesRead(sqlite3* db) {
    int current = 0, highest = 0;
    if (!db || sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 1) != SQLITE_OK) return 0;
    return current;
}

// What one 4 KB page of the codec costs, measured on pages 2..n+1 of random
// bytes under one key, each figure a mean over n pages on the thread's CPU
// clock (the least of three passes, so a loaded machine's cache thrashing
// counts as little as it can):
//   deciphered  AES-128-CBC with the state kept (a kept-state hit)
//   derived     the page key and IV (two digests)
//   scheduled   the AES key schedule: a first read (derive, schedule and
//               decipher) less the two above
struct PageCosts {
    double decipherNs = 0, deriveNs = 0, scheduleNs = 0, firstReadNs = 0;
};

PageCosts measurePageCosts(const tw::KeySettings& keys) {
    constexpr uint32_t kPages = 16384;
    constexpr size_t kPage = 4096;
    uint8_t dbKey[tw::codec::kKeySize];
    tw::codec::deriveKey(keys.passphrase.data(), keys.passphrase.size(), dbKey);
    std::vector<uint8_t> in(kPage), out(kPage);
    std::mt19937 rng(3);
    for (auto& b : in) b = uint8_t(rng());
    // The least of three passes of `body` over the pages, per page.
    auto perPage = [](auto body) {
        double best = 1e300;
        for (int pass = 0; pass < 3; ++pass) {
            const double t0 = threadSeconds();
            for (uint32_t pgno = 2; pgno < kPages + 2; ++pgno) body(pgno);
            best = std::min(best, (threadSeconds() - t0) * 1e9 / kPages);
        }
        return best;
    };
    PageCosts c;
    c.firstReadNs =
        perPage([&](uint32_t pgno) { tw::codec::decipherPage(in.data(), out.data(), kPage, pgno, dbKey); });
    uint8_t k[tw::codec::kKeySize], iv[tw::codec::kKeySize];
    c.deriveNs = perPage([&](uint32_t pgno) {
        tw::codec::pageKey(dbKey, pgno, k);
        tw::codec::pageIV(pgno, iv);
        benchmark::DoNotOptimize(k);
        benchmark::DoNotOptimize(iv);
    });
    {
        // Two passes make every page's state kept; the timed ones hit it.
        tw::codec::PageKeyCache cache;
        for (int pass = 0; pass < 2; ++pass)
            for (uint32_t pgno = 2; pgno < kPages + 2; ++pgno)
                cache.decipherPage(in.data(), out.data(), kPage, pgno, dbKey);
        c.decipherNs =
            perPage([&](uint32_t pgno) { cache.decipherPage(in.data(), out.data(), kPage, pgno, dbKey); });
    }
    c.scheduleNs = c.firstReadNs - c.decipherNs - c.deriveNs;
    return c;
}

// The floor of an enciphered read: what the page format makes every page
// read cost, measured alone. `pages` 4 KB pages (pages 2 on, under the
// database's key) deciphered from one buffer to another as the codec does
// it, on the wall clock: with their state kept (a repeated read) or derived
// for each (a read with no state kept yet: two digests and a key schedule).
class DecipherFloor {
public:
    explicit DecipherFloor(const tw::KeySettings& keys) : in_(kPage), out_(kPage) {
        tw::codec::deriveKey(keys.passphrase.data(), keys.passphrase.size(), key_);
        std::mt19937 rng(5);
        for (auto& b : in_) b = uint8_t(rng());
    }
    double seconds(int64_t pages, bool kept) {
        const uint32_t last = uint32_t(std::min<int64_t>(pages, tw::codec::PageKeyCache::kMaxPages - 1)) + 1;
        if (kept && warmedTo_ < last) {
            for (int pass = 0; pass < 2; ++pass)  // seen, then kept
                for (uint32_t pgno = 2; pgno <= last; ++pgno) decipher(pgno, true);
            warmedTo_ = last;
        }
        const auto t0 = std::chrono::steady_clock::now();
        for (int64_t i = 0; i < pages; ++i) decipher(uint32_t(2 + i % (last - 1)), kept);
        benchmark::DoNotOptimize(out_.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

private:
    static constexpr size_t kPage = 4096;
    void decipher(uint32_t pgno, bool kept) {
        if (kept) cache_.decipherPage(in_.data(), out_.data(), kPage, pgno, key_);
        else tw::codec::decipherPage(in_.data(), out_.data(), kPage, pgno, key_);
    }
    uint8_t key_[tw::codec::kKeySize];
    std::vector<uint8_t> in_, out_;
    tw::codec::PageKeyCache cache_;
    uint32_t warmedTo_ = 0;
};

// Both in each iteration; the counter "ratio" is enciphered time / clear time
// on the wall clock, "cpu_ratio" the same on the thread's CPU clock. The
// codec keeps what it derives for a page from the page's second read on, so
// the first two rounds after opening cost more than the later ones: without
// `reopen` they run untimed before the timed rounds, and every timed page
// read is a repeated one; with `reopen` the enciphered database is opened
// again (untimed) before every round, and every page read is a first read.
void encipheredToClearRatio(benchmark::State& state, bool reopen) {
    Fixture& f = fixture();
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    auto open = [&f] {
        auto fm = std::make_unique<tw::FileManager>(f.keys, noBundle());
        fm->openSQLite(tw::FileManager::ShippedDatabase, f.enciphered);
        return fm;
    };
    std::unique_ptr<tw::FileManager> fm = open();
    auto db = std::make_shared<tw::SQLite>();
    db->openPlain(f.clear);
    auto encipheredDb = [&fm] { return fm->database(tw::FileManager::ShippedDatabase)->handle(); };
    if (!reopen) {
        for (int round = 0; round < 2; ++round) readAllEnciphered(*fm);  // seen, then kept
    }
    pagesRead(encipheredDb());
    pagesRead(db->handle());
    double enc = 0, clr = 0, encCpu = 0, clrCpu = 0, alone = 0;
    int64_t encPages = 0, clrPages = 0;
    const tw::codec::PageKeyCounts before = tw::codec::pageKeyCounts();
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        if (reopen) {
            fm.reset();
            fm = open();
            pagesRead(encipheredDb());
        }
        auto t0 = clock::now();
        const double c0 = threadSeconds();
        readAllEnciphered(*fm);
        auto t1 = clock::now();
        const double c1 = threadSeconds();
        readAllClear(db);
        auto t2 = clock::now();
        const double c2 = threadSeconds();
        enc += std::chrono::duration<double>(t1 - t0).count();
        clr += std::chrono::duration<double>(t2 - t1).count();
        encCpu += c1 - c0;
        clrCpu += c2 - c1;
        encPages += pagesRead(encipheredDb());
        clrPages += pagesRead(db->handle());
    }
    const tw::codec::PageKeyCounts after = tw::codec::pageKeyCounts();
    const double rounds = double(state.iterations());
    // After the rounds, so that its own kept state neither pushes the
    // database's out of the caches nor counts with it: a round's pages,
    // with their state kept for repeated reads, derived after a reopen.
    {
        DecipherFloor floor(f.keys);
        const int64_t roundPages = int64_t(double(encPages) / rounds + 0.5);
        constexpr int kFloorRuns = 3;
        for (int run = 0; run < kFloorRuns; ++run) alone += floor.seconds(roundPages, !reopen) / kFloorRuns;
    }
    state.counters["enciphered_ms"] = 1000.0 * enc / rounds;
    state.counters["clear_ms"] = 1000.0 * clr / rounds;
    state.counters["ratio"] = clr > 0 ? enc / clr : 0;
    state.counters["cpu_ratio"] = clrCpu > 0 ? encCpu / clrCpu : 0;
    // What the difference rests on, per round: pages read by each side, how
    // the kept page state served the enciphered ones, and the extra time per
    // enciphered page against what deciphering alone costs.
    state.counters["pages_read"] = double(encPages) / rounds;
    state.counters["clear_pages_read"] = double(clrPages) / rounds;
    state.counters["kept_hits"] = double(after.hits - before.hits) / rounds;
    state.counters["kept_misses"] = double(after.misses - before.misses) / rounds;
    state.counters["first_reads"] = double(after.firstReads - before.firstReads) / rounds;
    state.counters["uncached"] = double(after.uncached - before.uncached) / rounds;
    state.counters["extra_ns_per_page"] = encPages > 0 ? 1e9 * (enc - clr) / double(encPages) : 0;
    // The floor: the clear read plus deciphering its pages alone, over the
    // clear read; `above_floor` is what the enciphered read costs beyond it
    // (enciphered over clear plus decipher), the part the codec's own code
    // could still take off.
    state.counters["decipher_alone_ms"] = 1000.0 * alone;
    const double clrRound = clr / rounds, encRound = enc / rounds;
    state.counters["floor_ratio"] = clrRound > 0 ? (clrRound + alone) / clrRound : 0;
    state.counters["above_floor"] = clrRound + alone > 0 ? encRound / (clrRound + alone) : 0;
    static const PageCosts costs = measurePageCosts(f.keys);
    state.counters["decipher_ns"] = costs.decipherNs;
    state.counters["derive_ns"] = costs.deriveNs;
    state.counters["schedule_ns"] = costs.scheduleNs;
}

void BM_EncipheredToClearRatio(benchmark::State& state) { encipheredToClearRatio(state, false); }
BENCHMARK(BM_EncipheredToClearRatio)->Unit(benchmark::kMillisecond);

void BM_EncipheredToClearRatio_FirstReads(benchmark::State& state) { encipheredToClearRatio(state, true); }
BENCHMARK(BM_EncipheredToClearRatio_FirstReads)->Unit(benchmark::kMillisecond);

}  // namespace

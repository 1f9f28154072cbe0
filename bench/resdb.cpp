// Reading every file of a 64 MB resource database through the file manager,
// enciphered, against the same database in clear read without the codec.

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "game/Base/file/FileManager.h"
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

// Both in each iteration; the counter "ratio" is enciphered time / clear time
// on the wall clock, "cpu_ratio" the same on the thread's CPU clock. The
// codec keeps what it derives for each page it reads, so the first round
// after opening costs more than the later ones: with `reopen` the enciphered
// database is opened again (untimed) before every round, and every page read
// is a first read.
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
    double enc = 0, clr = 0, encCpu = 0, clrCpu = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        if (reopen) {
            fm.reset();
            fm = open();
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
    }
    state.counters["enciphered_ms"] = 1000.0 * enc / double(state.iterations());
    state.counters["clear_ms"] = 1000.0 * clr / double(state.iterations());
    state.counters["ratio"] = clr > 0 ? enc / clr : 0;
    state.counters["cpu_ratio"] = clrCpu > 0 ? encCpu / clrCpu : 0;
}

void BM_EncipheredToClearRatio(benchmark::State& state) { encipheredToClearRatio(state, false); }
BENCHMARK(BM_EncipheredToClearRatio)->Unit(benchmark::kMillisecond);

void BM_EncipheredToClearRatio_FirstReads(benchmark::State& state) { encipheredToClearRatio(state, true); }
BENCHMARK(BM_EncipheredToClearRatio_FirstReads)->Unit(benchmark::kMillisecond);

}  // namespace

// Reading every file of a 64 MB resource database through the file manager,
// enciphered, against the same database in clear read without the codec.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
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

// Both in each iteration; the counter "ratio" is enciphered time / clear time.
void BM_EncipheredToClearRatio(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    tw::FileManager fm(f.keys, noBundle());
    fm.openSQLite(tw::FileManager::ShippedDatabase, f.enciphered);
    auto db = std::make_shared<tw::SQLite>();
    db->openPlain(f.clear);
    double enc = 0, clr = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = clock::now();
        readAllEnciphered(fm);
        auto t1 = clock::now();
        readAllClear(db);
        auto t2 = clock::now();
        enc += std::chrono::duration<double>(t1 - t0).count();
        clr += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["enciphered_ms"] = 1000.0 * enc / double(state.iterations());
    state.counters["clear_ms"] = 1000.0 * clr / double(state.iterations());
    state.counters["ratio"] = clr > 0 ? enc / clr : 0;
}
BENCHMARK(BM_EncipheredToClearRatio)->Unit(benchmark::kMillisecond);

}  // namespace

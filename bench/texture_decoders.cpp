// Software decoding of compressed texture levels: megapixels per second per
// block format, over a 512 x 512 level of random blocks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/renderer/TextureDecoders.h"

namespace {

constexpr int kSide = 512;

// The fixed seed gives the same bytes on each run, so timings can be compared. Each byte is the
// low eight bits of one draw.
std::vector<unsigned char> randomBlocks(int64_t size) {
    std::mt19937 rng(7);
    std::vector<unsigned char> out(static_cast<size_t>(size));
    for (auto& b : out) b = static_cast<unsigned char>(rng());
    return out;
}

// One iteration decodes 512 x 512 pixels, or 0.262144 megapixels. The flag multiplies that by the
// iterations and divides by the time: 4000 iterations in one second read as about 1049.
void reportPixels(benchmark::State& state) {
    state.counters["Mpixels"] = benchmark::Counter(double(kSide) * kSide / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// DXT and ATC share their block sizes and modes: 1 colour only (DXT1, ATC
// RGB), 3 explicit alpha, 5 interpolated alpha.
template <void (*Decode)(const unsigned char*, unsigned char*, int, int, int)>
void BM_Blocks(benchmark::State& state) {
    const int mode = int(state.range(0));
    const auto blocks = randomBlocks(engine::s3tcLevelSize(kSide, kSide, mode));
    // Four bytes a pixel, 1,048,576 in all, allocated ahead of the loop so that only decoding is
    // timed.
    std::vector<unsigned char> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        Decode(blocks.data(), out.data(), kSide, kSide, mode);
        // Nothing else reads the output, so this keeps the optimiser from dropping the work.
        benchmark::DoNotOptimize(out.data());
    }
    reportPixels(state);
}
BENCHMARK(BM_Blocks<engine::s3tcDecode>)->Name("BM_S3TC")->Arg(1)->Arg(3)->Arg(5)->ArgName("DXT");
BENCHMARK(BM_Blocks<engine::atitcDecode>)->Name("BM_ATC")->Arg(1)->Arg(3)->Arg(5)->ArgName("mode");

void BM_ETC1(benchmark::State& state) {
    const auto blocks = randomBlocks(engine::etc1LevelSize(kSide, kSide));
    std::vector<unsigned char> out(size_t(kSide) * kSide * 3);
    for (auto _ : state) {
        // Three bytes a pixel, with rows 512 x 3 = 1536 bytes apart and no padding between them.
        engine::etc1DecodeImage(blocks.data(), out.data(), kSide, kSide, 3, kSide * 3);
        benchmark::DoNotOptimize(out.data());
    }
    reportPixels(state);
}
BENCHMARK(BM_ETC1);

void BM_PVRTC(benchmark::State& state) {
    // The argument is bits per pixel; 2 picks the two-bit layout, which changes both the level
    // size and the decoding.
    const bool twoBit = state.range(0) == 2;
    const auto blocks = randomBlocks(engine::pvrtcLevelSize(kSide, kSide, twoBit));
    std::vector<unsigned char> out(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        engine::pvrtcDecompress(blocks.data(), kSide, kSide, out.data(), twoBit);
        benchmark::DoNotOptimize(out.data());
    }
    reportPixels(state);
}
BENCHMARK(BM_PVRTC)->Arg(4)->Arg(2)->ArgName("bpp");

}  // namespace

/*
 * Times a scheduler's update at a fixed step of 1/60 s, first over registered targets, then over
 * functions queued just before each step.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/base/Scheduler.h"

namespace {

class Ticker : public engine::Ref {
public:
    void update(float dt) { total += dt; }
    void tick(float elapsed) { total += elapsed; }
    float total = 0.0f;
};

// Cost of one scheduler step with many per-frame callbacks and timers.
void BM_SchedulerFrame(benchmark::State& state) {
    const int perFrame = static_cast<int>(state.range(0));
    const int timers = static_cast<int>(state.range(1));
    auto* scheduler = new engine::Scheduler();
    std::vector<std::unique_ptr<Ticker>> targets;
    for (int i = 0; i < perFrame; ++i) {
        targets.push_back(std::make_unique<Ticker>());
        // The second argument cycles from -3 to 3: i = 0 gives -3, i = 6 gives 3, i = 7 starts
        // over.
        scheduler->scheduleUpdate(targets.back().get(), i % 7 - 3, false);
    }
    for (int i = 0; i < timers; ++i) {
        targets.push_back(std::make_unique<Ticker>());
        // Intervals cycle through 0, 0.01, 0.02 and 0.03 s; the last two are longer than one step
        // (about 0.0167 s).
        scheduler->schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::tick), targets.back().get(), (i % 4) * 0.01f, false);
    }
    for (auto _ : state) {
        scheduler->update(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    // Targets were registered by raw pointer, so this release comes while the vector still owns
    // them.
    scheduler->release();
    // Counts registrations, not calls: arguments {10000, 10000} give 20000 items per iteration.
    state.SetItemsProcessed(state.iterations() * (perFrame + timers));
}
BENCHMARK(BM_SchedulerFrame)->Args({10000, 0})->Args({0, 10000})->Args({10000, 10000});

// Posting from the main thread and draining at the end of the step.
void BM_SchedulerPostedFunctions(benchmark::State& state) {
    auto* scheduler = new engine::Scheduler();
    int ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) scheduler->performFunctionInEngineThread([&ran] { ++ran; });
        scheduler->update(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(ran);
    scheduler->release();
}
BENCHMARK(BM_SchedulerPostedFunctions);

}  // namespace

// The game manager's frame logic: an idle frame (nothing queued) and a
// frame that runs a full script queue. The idle frame allocates nothing; a
// run that sees an allocation there stops with an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/HeadlessView.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/file/FileBuffer.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Script/ScriptActions.h"
#include "game/Game/Script/ScriptManager.h"
#include "game/Game/Script/StoryLink.h"
#include "tools/datafmt/GameDataFormats.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Nodes start on a cache line, so they are made by the aligned forms: those
// count too.
void* operator new(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = nullptr;
    if (posix_memalign(&p, std::max(std::size_t(align), sizeof(void*)), size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// The system variables the frame reads, with 97 set: skipping is off, so
// the queue runs without its skip button (a screen of its own).
bool prepare() {
    static bool ready = [] {
        // Every scene start makes the outline effect's GL program.
        if (!bench::headlessView(true)) return false;
        tw::linkStoryScripts();
        tw::datafmt::QuestVarFile quests;
        quests.kinds.assign(100, 0);
        std::string bytes, error;
        if (!tw::datafmt::writeQuestVar(quests, bytes, error)) return false;
        auto buffer = std::make_unique<tw::FileBuffer>();
        buffer->bytes = bytes;
        tw::TWInputStream in(std::move(buffer));
        return tw::GameDataManager::instance().loadQuestVar(in, error);
    }();
    if (!ready) return false;
    tw::GameDataManager::instance().setSystemVariateValue(97, 1);
    return true;
}

void BM_IdleFrame(benchmark::State& state) {
    if (!prepare()) return state.SkipWithError("no system variables");
    tw::GameManager& game = tw::GameManager::instance();
    game.initBeforeRunGame();
    game.runFrameLogic();  // first frame: the delayed callback's arming
    const long before = g_allocations.load();
    for (auto _ : state) game.runFrameLogic();
    const long allocations = g_allocations.load() - before;
    state.counters["allocations"] = benchmark::Counter(double(allocations));
    if (allocations != 0) state.SkipWithError("an idle frame allocated");
}
BENCHMARK(BM_IdleFrame);

// Steps that do nothing and let the queue go on.
void BM_FullScriptQueueFrame(benchmark::State& state) {
    if (!prepare()) return state.SkipWithError("no system variables");
    tw::GameManager& game = tw::GameManager::instance();
    tw::ScriptManager& scripts = tw::ScriptManager::instance();
    game.initBeforeRunGame();
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < steps; ++i)
            scripts.addScriptAction(std::make_shared<tw::scriptAction::ActionScriptBase>(
                0, tw::scriptAction::ActionScriptBase::kGoOn));
        state.ResumeTiming();
        game.runFrameLogic();
    }
    if (!scripts.isQueueEmpty()) state.SkipWithError("the queue did not run through");
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_FullScriptQueueFrame)->Arg(64);

}  // namespace

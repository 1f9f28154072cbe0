// Creating each screen of the gallery (tools/gallery/Subjects.cpp) on the
// built demo set (build/data), as the game does when it opens one: the
// screen built on a fresh running scene and taken down again with the
// scene. A new screen is measured by adding its gallery subject; forms,
// UI animations, tables and strings are loaded once, outside the timing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "bench/HeadlessView.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/renderer/Texture2D.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/ObjectWorldLink.h"
#include "game/Game/SceneObject/TranScript.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Screens/frontend/SceneUIAnimations.h"
#include "game/Screens/store/GUIstoreLayer.h"
#include "game/Screens/world/GUIFuBenLayer.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/SubjectParts.h"
#include "tools/gallery/Subjects.h"

namespace {

// The loaders log every file they read.
class QuietStdout {
public:
    QuietStdout() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }

private:
    int saved_;
};

// The headless design screen and the screens' resources, once; the error
// when they cannot be had.
const std::string& ready() {
    static const std::string error = [] {
        engine::GLViewImpl* view = bench::headlessView(true);
        if (!view) return std::string("no headless OpenGL ES 2.0 context");
        view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::EXACT_FIT);
        engine::Director::getInstance()->setProjection(engine::Director::Projection::_2D);
        std::error_code ec;
        const std::string root =
            (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "data").string();
        std::string why;
        QuietStdout quiet;
        if (!tw::gallery::useDataSet(root, why) || !tw::gallery::loadScreenResources(why))
            return why + " (build the demo_data target first)";
        return std::string();
    }();
    return error;
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// What a subject's screen costs, in seconds on the wall clock: made, or
// made and its first frame drawn and read back. A front-end screen runs on
// the program's own scene, made, opened and drawn by the director as the
// player meets it, and is timed from its start (its state set, or its
// opening's tap) to its first frame finished (glFinish), whether made or
// shown: its scene is entered, and mostly built, in that frame. The save
// and the loads before its start, and the frames after its first, are not
// in it. Any other screen is built on a fresh stage, its teardown left out.
// `madeMs` gets a front-end screen's part before its first frame: its
// opening, or its state switch, returned.
bool screenTime(const tw::gallery::ScreenSubject& subject, bool firstFrame, double& time, double& madeMs,
                std::string& error) {
    if (subject.program.state >= 0) {
        tw::gallery::ProgramScreenTimes times;
        if (!tw::gallery::timeProgramScreen(subject, times, error)) return false;
        time = times.firstFrameMs / 1000.0;
        madeMs += times.createdMs;
        return true;
    }
    tw::gallery::ScreenStage stage;
    const Clock::time_point start = Clock::now();
    if (!subject.build(stage.scene(), error)) return false;
    if (firstFrame) benchmark::DoNotOptimize(tw::gallery::drawAndRead(stage.scene(), 1280, 720));
    time = seconds(Clock::now() - start);
    return true;
}

void BM_CreateScreen(benchmark::State& state, const tw::gallery::ScreenSubject* subject) {
    if (!ready().empty()) {
        state.SkipWithError(ready().c_str());
        return;
    }
    std::string error;
    QuietStdout quiet;  // a pop-up logs its leaving
    double madeMs = 0;
    for (auto _ : state) {
        double time = 0;
        if (!screenTime(*subject, false, time, madeMs, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(time);
    }
    if (subject->program.state >= 0) state.counters["made_ms"] = benchmark::Counter(madeMs, benchmark::Counter::kAvgIterations);
}

// One frame of the settlement in its box phase (every box open, the goods'
// cells up): timers and actions, then the screen drawn (its visit runs the
// reward test) and read back.
void BM_SettlementBoxFrame(benchmark::State& state) {
    if (!ready().empty()) {
        state.SkipWithError(ready().c_str());
        return;
    }
    const tw::gallery::ScreenSubject* subject = tw::gallery::findScreenSubject("settlement_open");
    std::string error;
    QuietStdout quiet;
    tw::gallery::ScreenStage stage;
    if (!subject || !subject->build(stage.scene(), error)) {
        state.SkipWithError(subject ? error.c_str() : "no settlement subject");
        return;
    }
    for (auto _ : state) {
        stage.frames(1);
        benchmark::DoNotOptimize(tw::gallery::drawAndRead(stage.scene(), 1280, 720));
    }
}
BENCHMARK(BM_SettlementBoxFrame)->Unit(benchmark::kMicrosecond);

// The goods screens of the fixture save made and their first frame drawn
// and read back; the bag and the storage with every row of their grids open
// and every cell filled (the most cells and icons they build).
void BM_GoodsScreenFirstFrame(benchmark::State& state, tw::gallery::GoodsScreen which, bool fullGrids) {
    if (!ready().empty()) {
        state.SkipWithError(ready().c_str());
        return;
    }
    std::string error;
    QuietStdout quiet;
    for (auto _ : state) {
        tw::gallery::ScreenStage stage;
        if (!tw::gallery::buildGoodsScreen(stage.scene(), which, fullGrids, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(tw::gallery::drawAndRead(stage.scene(), 1280, 720));
    }
}
BENCHMARK_CAPTURE(BM_GoodsScreenFirstFrame, bag_full, tw::gallery::GoodsScreen::kBag, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GoodsScreenFirstFrame, storage_full, tw::gallery::GoodsScreen::kStorage, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GoodsScreenFirstFrame, unlimited, tw::gallery::GoodsScreen::kUnlimited, false)
    ->Unit(benchmark::kMillisecond);

// The bag, the storage and the unlimited storage holding 10, 100 and 1,000
// goods, made and their first frame drawn and read back. The time is the
// whole round; its parts are counters, in ms: `goods` (the save loaded and
// the goods put in place), `open` (the screen made and its first frame
// drawn and read back: what a player waits for) and `close` (the screen
// taken down with its scene).
void BM_GoodsCountFirstFrame(benchmark::State& state) {
    if (!ready().empty()) {
        state.SkipWithError(ready().c_str());
        return;
    }
    const auto which = static_cast<tw::gallery::GoodsScreen>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    std::string error;
    QuietStdout quiet;
    using Clock = std::chrono::steady_clock;
    Clock::duration goods{}, open{}, close{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Clock::time_point prepared, drawn;
        {
            tw::gallery::ScreenStage stage;
            if (!tw::gallery::prepareGoodsCount(stage.scene(), which, count, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            prepared = Clock::now();
            if (!tw::gallery::openGoodsScreen(stage.scene(), which, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            benchmark::DoNotOptimize(tw::gallery::drawAndRead(stage.scene(), 1280, 720));
            drawn = Clock::now();
        }
        goods += prepared - start;
        open += drawn - prepared;
        close += Clock::now() - drawn;
    }
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    using benchmark::Counter;
    state.counters["goods"] = Counter(ms(goods), Counter::kAvgIterations);
    state.counters["open"] = Counter(ms(open), Counter::kAvgIterations);
    state.counters["close"] = Counter(ms(close), Counter::kAvgIterations);
}
BENCHMARK(BM_GoodsCountFirstFrame)
    ->ArgNames({"screen", "goods"})
    ->ArgsProduct({{static_cast<int>(tw::gallery::GoodsScreen::kBag), static_cast<int>(tw::gallery::GoodsScreen::kStorage),
                    static_cast<int>(tw::gallery::GoodsScreen::kUnlimited)},
                   {10, 100, 1000}})
    ->Unit(benchmark::kMillisecond);

// A gate's dungeon selection with 12 entries (the demo's dungeons in turn,
// drops and costs included), created on a fresh scene and its first frame
// drawn and read back: the time from a tap's request to the screen shown.
void BM_DungeonSelection12Entries(benchmark::State& state) {
    if (!ready().empty()) {
        state.SkipWithError(ready().c_str());
        return;
    }
    QuietStdout quiet;  // each record logs its release
    tw::ObjectWorldLink::install();
    const int rows = tw::GameDataManager::instance().getRowCount(tw::tables::kDungeon);
    if (rows < 1) {
        state.SkipWithError("no dungeon entries in the data");
        return;
    }
    std::vector<tw::TranScript> entries;
    for (int i = 0; i < 12; ++i) entries.emplace_back(i % rows);
    for (auto _ : state) {
        tw::gallery::ScreenStage stage;
        tw::GUIFuBenLayer* screen =
            tw::GUIFuBenLayer::create(static_cast<int>(engine::Touch::DispatchMode::ONE_BY_ONE));
        screen->setTranScriptLists(entries, {});
        stage.scene()->addChild(screen);
        stage.frames(1);
        benchmark::DoNotOptimize(tw::gallery::drawAndRead(stage.scene(), 1280, 720));
    }
}
BENCHMARK(BM_DungeonSelection12Entries)->Unit(benchmark::kMillisecond);

// A screen's subject created (a growth screen on its slot, whose strengthen
// list holds a full equipment bag) and its first frame drawn and read back
// (a front-end screen: from its start to its first frame, finished).
void BM_ScreenFirstFrame(benchmark::State& state, const tw::gallery::ScreenSubject* subject) {
    if (!ready().empty()) {
        state.SkipWithError(ready().c_str());
        return;
    }
    std::string error;
    QuietStdout quiet;
    double madeMs = 0;
    for (auto _ : state) {
        double time = 0;
        if (!screenTime(*subject, true, time, madeMs, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(time);
    }
}

// The store's gift packs made 30 (the demo's in turn), in pack mode 0.
bool thirtyGiftPacks() {
    tw::GameManager& game = tw::GameManager::instance();
    game.setHeroInfo(tw::GameManager::kRole, 0);
    game.setPackMode(0);
    tw::GoodsManager& goods = tw::GoodsManager::instance();
    goods.loadPayTables(0);
    goods.loadTables();
    std::vector<tw::RechargeShopInfo>& packs = goods.getRechargeShopInfos();
    if (packs.empty()) return false;
    const std::vector<tw::RechargeShopInfo> demo = packs;
    packs.clear();
    for (int i = 0; i < 30; ++i) packs.push_back(demo[static_cast<size_t>(i) % demo.size()]);
    return true;
}

// The store on 30 gift packs created on a fresh scene and its first frame
// drawn and read back: the time from the hub's tap to the store shown.
void BM_Store30GiftPacks(benchmark::State& state) {
    if (!ready().empty()) {
        state.SkipWithError(ready().c_str());
        return;
    }
    QuietStdout quiet;
    if (!thirtyGiftPacks()) {
        state.SkipWithError("no gift packs in the data");
        return;
    }
    for (auto _ : state) {
        tw::gallery::ScreenStage stage;
        stage.scene()->addChild(tw::GUIstoreLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
        benchmark::DoNotOptimize(tw::gallery::drawAndRead(stage.scene(), 1280, 720));
    }
}
BENCHMARK(BM_Store30GiftPacks)->Unit(benchmark::kMillisecond);

// A tab switch of that store, the shop and the 30 packs in turn: the
// switch, the rebuild on the next scheduler step and the frame drawn.
void BM_StoreTabSwitch(benchmark::State& state) {
    if (!ready().empty()) {
        state.SkipWithError(ready().c_str());
        return;
    }
    QuietStdout quiet;
    if (!thirtyGiftPacks()) {
        state.SkipWithError("no gift packs in the data");
        return;
    }
    tw::gallery::ScreenStage stage;
    tw::GUIstoreLayer* store = tw::GUIstoreLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    stage.scene()->addChild(store);
    stage.frames(1);
    int tab = 0;
    for (auto _ : state) {
        tab = 1 - tab;
        store->switchTab(tab);
        stage.frames(1);
        benchmark::DoNotOptimize(tw::gallery::drawAndRead(stage.scene(), 1280, 720));
    }
}
BENCHMARK(BM_StoreTabSwitch)->Unit(benchmark::kMillisecond);

// A front scene's UI animations loaded as it enters, from none: its
// design list alone, or with every animation its forms name (the lists the
// scenes kept while the data set's front art lay in animations of its
// own). Counters: the textures' bytes and the animations held.
void BM_FrontSceneUI(benchmark::State& state, int scene, bool withForms) {
    if (!ready().empty()) {
        state.SkipWithError(ready().c_str());
        return;
    }
    // The forms each scene shows: the menu with its options, help and about,
    // the hero selection with the suit display, the save slots; the message
    // boxes' buttons in every one.
    static const std::vector<std::vector<int>> forms = {{6, 38, 59, 60, 61}, {1, 52, 61}, {7, 61}};
    const tw::SceneUIList& list = tw::frontSceneUIAnimations()[static_cast<size_t>(scene)];
    tw::UIResourceData& ui = tw::UIResourceData::instance();
    std::vector<int> wanted(list.ids);
    if (withForms)
        for (int form : forms[static_cast<size_t>(scene)])
            for (int w = 0; w < ui.getWidgetCount(form); ++w)
                if (ui.getWidgetAnimationID(form, w) >= 0) wanted.push_back(ui.getWidgetAnimationID(form, w));
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    tw::TWVectorT<int> ids, none, all;
    ids.init(static_cast<uint32_t>(wanted.size()));
    for (size_t k = 0; k < wanted.size(); ++k) ids[static_cast<uint32_t>(k)] = wanted[k];
    none.init(0);
    QuietStdout quiet;
    for (auto _ : state) {
        state.PauseTiming();
        ui.releaseUIAnimationsExcept(none);
        state.ResumeTiming();
        ui.loadUIAnimations(ids);
    }
    double bytes = 0;
    for (uint32_t k = 0; k < ui.uiMLGs().getSize(); ++k)
        if (const tw::ContractionMLG* image = ui.uiMLGs()[k]; image && image->texture)
            bytes += double(image->texture->getPixelsWide()) * image->texture->getPixelsHigh() *
                     image->texture->getBitsPerPixelForFormat() / 8;
    state.counters["texture_bytes"] = bytes;
    state.counters["animations"] = static_cast<double>(wanted.size());
    // The other subjects find every animation loaded again.
    all.init(static_cast<uint32_t>(ui.uiAnimations().getSize()));
    for (uint32_t k = 0; k < all.getSize(); ++k) all[k] = static_cast<int>(k);
    ui.loadUIAnimations(all);
}
BENCHMARK_CAPTURE(BM_FrontSceneUI, main_menu, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontSceneUI, main_menu_with_forms, 0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontSceneUI, hero_select, 1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontSceneUI, hero_select_with_forms, 1, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontSceneUI, save_slots, 2, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontSceneUI, save_slots_with_forms, 2, true)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    for (const auto& subject : tw::gallery::screenSubjects()) {
        benchmark::RegisterBenchmark(("BM_CreateScreen/" + subject.name).c_str(), BM_CreateScreen, &subject)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        // The growth screens and the screens on the road from the menu into
        // a level and back.
        static const std::set<std::string> road = {"main_menu", "hero_select", "loading",         "hub",
                                                   "worldmap",  "dungeon",     "hud",             "settlement_open",
                                                   "revive_box"};
        if (subject.area == "growth" || road.count(subject.name))
            benchmark::RegisterBenchmark(("BM_ScreenFirstFrame/" + subject.name).c_str(), BM_ScreenFirstFrame, &subject)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

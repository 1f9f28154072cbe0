/*
 * Times the building of one wiki panel from about 2,000 characters of mixed Chinese and Latin
 * markup. installFont() links the system font into a temporary folder at the head of the search
 * paths, which must happen before the first label is made. mixedMarkup() builds the text and keeps
 * a count of its characters. The benchmark holds a label for each text size, builds one panel
 * untimed to warm the glyphs, then creates and frees a panel per iteration.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/HeadlessView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/label/Label.h"
#include "engine/platform/FileUtils.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Game/Wiki/WikiMarkup.h"

namespace {

constexpr const char* kCJKFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The panel's font name resolves to WenQuanYi Micro Hei, as in the demo data.
bool installFont() {
    // Runs once, so the folder is put into the search paths a single time however often the
    // benchmark is entered.
    static bool ok = [] {
        std::error_code ec;
        auto dir = std::filesystem::temp_directory_path() / "vantor2-bench-wiki";
        std::filesystem::create_directories(dir / "fonts", ec);
        auto link = dir / "fonts/msyh.ttf";
        // A link left by an earlier run would make create_symlink fail. Removing one that is not
        // there is no error.
        std::filesystem::remove(link, ec);
        std::filesystem::create_symlink(kCJKFont, link, ec);
        // A link can be made to a file that does not exist; exists() follows it, so a system
        // without the font is caught here.
        if (ec || !std::filesystem::exists(link)) return false;
        engine::FileUtils* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        // In front, so that this msyh.ttf is found before another of the same name.
        paths.insert(paths.begin(), dir.string() + "/");
        files->setSearchPaths(paths);
        return true;
    }();
    return ok;
}

// About 2,000 characters of goods-information markup: a title, a side
// column of four rows, then lines of mixed Chinese and Latin text, some
// long enough to wrap.
std::string mixedMarkup(int* characters) {
    const std::string cjk = "\xe6\x94\xbb\xe5\x87\xbb\xe5\x8a\x9b\xe6\x8f\x90\xe5\x8d\x87";  // 5 characters
    std::string markup = tw::makeWikiText(cjk + " Sword of Dawn", 30, 0xfcff00, true, 2, false) + tw::makeWikiLF(10);
    int count = 5 + 14;
    markup += tw::wikiRltLFO();
    for (int row = 0; row < 4; ++row) {
        markup += tw::makeWikiIndent(10) + tw::makeWikiText(cjk + " +" + std::to_string(row * 37), 20, 0xffffff,
                                                            false, 0, false) + tw::wikiRltLFn();
        count += 5 + 3;
    }
    markup += std::string(tw::wikiRltLFE()) + tw::wikiAbsLF();
    // The count is tested between lines, so the last line is whole and may pass 2,000.
    for (int line = 0; count < 2000; ++line) {
        std::string text;
        for (int k = 0; k < 1 + line % 6; ++k) text += cjk + " level " + std::to_string(line) + " ";
        count += (1 + line % 6) * (5 + 8 + int(std::to_string(line).size()));
        markup += tw::makeWikiIndent(20) + tw::makeWikiText(text, 20, 0xffffff, true, 0, false);
    }
    *characters = count;
    return markup;
}

// Parse, renderers and layout of one panel (glyphs already in the atlas;
// a label per size keeps it).
void BM_WikiPanelMixedCJK(benchmark::State& state) {
    if (!bench::headlessView(true) || !installFont()) {
        state.SkipWithError("no headless OpenGL ES 2.0 context or no WenQuanYi font");
        return;
    }
    int characters = 0;
    const std::string markup = mixedMarkup(&characters);
    // Sizes 20 and 30 are the two that mixedMarkup() uses.
    engine::Label* keep[] = {engine::Label::createWithTTF("", tw::UIWiki::kFont, 20),
                             engine::Label::createWithTTF("", tw::UIWiki::kFont, 30)};
    for (engine::Label* label : keep) {
        if (!label) {
            state.SkipWithError("font not found");
            return;
        }
        label->retain();
    }
    tw::UIWiki::create(0, 0, markup);  // renders the glyphs once
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    size_t lines = 0;
    for (auto _ : state) {
        tw::UIWiki* panel = tw::UIWiki::create(0, 0, markup);
        lines = panel->lines().size();
        benchmark::DoNotOptimize(panel);
        // The line count is read before this, since the panel does not outlive the pool. Freeing
        // it is part of the measured time.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    for (engine::Label* label : keep) label->release();
    state.counters["characters"] = characters;
    state.counters["lines"] = double(lines);
    // Bytes of UTF-8 markup, tags included: the five Chinese characters alone are 15 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(markup.size()));
}
BENCHMARK(BM_WikiPanelMixedCJK)->Unit(benchmark::kMillisecond);

}  // namespace

#pragma once

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "tools/demoart/DemoArt.h"

namespace bench {

// The demo's drawn figures, UI animations and maps as loose files in a
// temporary folder of that name, which becomes the resource root.
inline bool useDemoArt(const char* folder) {
    std::string root = (std::filesystem::temp_directory_path() / folder).string();
    std::map<std::string, std::string> files;
    std::string error;
    if (!tw::demoart::writeAll(files, error)) return false;
    for (const auto& [name, bytes] : files) {
        std::filesystem::path p = std::filesystem::path(root) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    engine::FileUtils::getInstance()->setSearchPaths({root + "/"});
    return true;
}

// Room for every demo figure in the level tables, images completed at once.
inline void openLevelAnimations() {
    auto& global = tw::ResourceLoader::globals();
    const tw::datafmt::AniArchiveSpec archive = tw::demoart::levelArchive();
    global.levelAnimations.init(static_cast<uint32_t>(archive.records.size()));
    global.levelMLGs.init(static_cast<uint32_t>(archive.images.size()));
    tw::deferMLGCompletion = false;
}

inline void releaseLevelAnimations() {
    auto& global = tw::ResourceLoader::globals();
    for (uint32_t i = 0; i < global.levelAnimations.getSize(); ++i) delete global.levelAnimations[i];
    for (uint32_t i = 0; i < global.levelMLGs.getSize(); ++i) delete global.levelMLGs[i];
    global.levelAnimations.clear();
    global.levelMLGs.clear();
}

// The timed frames: the visit of `root`, then the drawing, drained with
// glFinish so the rasteriser's work is in the frame that queued it, or
// (untimed) the dropping of the queued commands: the GL-free figure.
inline void visitFrames(benchmark::State& state, engine::Node* root, bool drawToo) {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    for (auto _ : state) {
        root->visit(renderer, engine::Mat4::IDENTITY, 0);
        if (drawToo) {
            renderer->render();
            glFinish();
        } else {
            state.PauseTiming();
            renderer->clean();
            state.ResumeTiming();
        }
    }
}

}  // namespace bench

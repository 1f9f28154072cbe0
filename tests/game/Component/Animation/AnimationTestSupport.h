/*
 * Builds the inputs for the animation tests and prepares the tables they load into. quadrantSheet
 * and mlgOf make images, simpleRecord a record and idList the ids to load, while LevelTables sizes
 * the resource loader's tables for one test. These tables are global, so two LevelTables can't be
 * in use at once. Work posted to the main thread waits for runPosted(), which the scene fixture
 * also calls as it is destroyed.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "tests/support/Files.h"
#include "tests/support/LoaderChecks.h"
#include "tests/support/Pixels.h"
#include "tests/support/SceneTest.h"
#include "tools/datafmt/AnimationFormats.h"
#include "tools/datafmt/ImageEncode.h"

namespace tw::test {

using testsupport::BundleDir;
using testsupport::dataPath;
using testsupport::expectEveryPrefixFails;
using testsupport::RGBA;
using testsupport::streamOf;

// A sheet whose frame f is a w x h block split into four coloured
// quadrants (red top-left, green top-right, blue bottom-left, white
// bottom-right), so that every turn and mirror shows.
inline datafmt::RgbaImage quadrantSheet(int sheetW, int sheetH, const std::vector<datafmt::MlgFrame>& frames,
                                        uint8_t alpha = 255) {
    datafmt::RgbaImage img(sheetW, sheetH);
    for (const auto& f : frames)
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                uint8_t* p = img.at(f.x + x, f.y + y);
                // In an odd size the middle column or row goes right or down: a width of 5 gives 2
                // left and 3 right. The bottom-right quadrant sets all three channels below, which
                // makes it white.
                bool right = x >= f.width / 2, bottom = y >= f.height / 2;
                p[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
                p[1] = (right && !bottom) || (right && bottom) ? 255 : 0;
                p[2] = (!right && bottom) || (right && bottom) ? 255 : 0;
                p[3] = alpha;
            }
    return img;
}

inline datafmt::MlgSpec mlgOf(const datafmt::RgbaImage& sheet, const std::vector<datafmt::MlgFrame>& frames,
                              datafmt::MlgSpec::Payload payload = datafmt::MlgSpec::Payload::WebP) {
    datafmt::MlgSpec m;
    m.frames = frames;
    m.payload = payload;
    // Palette and EngineImage payloads both carry PNG data; a palette one also gets eight palette
    // bytes, two entries of 4.
    m.image = payload == datafmt::MlgSpec::Payload::WebP ? datafmt::encodeWebP(sheet) : datafmt::encodePNG(sheet);
    if (payload == datafmt::MlgSpec::Payload::Palette) {
        m.paletteEntrySize = 4;
        m.palette = {1, 2, 3, 4, 5, 6, 7, 8};
    }
    return m;
}

inline ContractionMLG* readMlg(const std::string& bytes, bool deferred = false, std::string* error = nullptr) {
    auto in = streamOf(bytes);
    // gtest allows one stdout capture at a time, so a caller mustn't have one open.
    testing::internal::CaptureStdout();
    ContractionMLG* m = ContractionMLG::createByInputStream(*in, deferred, error);
    testing::internal::GetCapturedStdout();
    return m;
}

// Runs the functions posted to the main thread.
inline void runPosted() { engine::Director::getInstance()->getScheduler()->update(0.0f); }

// The level tables of the resource loader, sized and emptied for a test,
// then emptied again (deleting what the test loaded).
class LevelTables {
public:
    LevelTables(int animations, int images) {
        auto& g = ResourceLoader::globals();
        g.levelAnimations.init(static_cast<uint32_t>(animations));
        g.levelMLGs.init(static_cast<uint32_t>(images));
        g.animationCount = static_cast<int16_t>(animations);
    }
    ~LevelTables() {
        auto& g = ResourceLoader::globals();
        // Slots that were never loaded hold null, which delete ignores.
        for (uint32_t i = 0; i < g.levelAnimations.getSize(); ++i) delete g.levelAnimations[i];
        for (uint32_t i = 0; i < g.levelMLGs.getSize(); ++i) delete g.levelMLGs[i];
        g.levelAnimations.clear();
        g.levelMLGs.clear();
        // Leaves the current table without pointers to the images just deleted.
        AniData::setCurrentMLGTable(TWVectorT<ContractionMLG*>());
    }
    AniData::AnimationTable& animations() { return ResourceLoader::globals().levelAnimations; }
    AniData::ImageTable& images() { return ResourceLoader::globals().levelMLGs; }
};

// One composite frame of one placement drawing the first slot's image.
inline datafmt::AniRecordSpec simpleRecord(std::vector<int16_t> mlgIds) {
    datafmt::AniRecordSpec r;
    r.version = 203;
    r.slotMLGIds = mlgIds;
    r.slotLists.resize(mlgIds.size());
    r.slotAlternatives.resize(mlgIds.size());
    for (size_t k = 0; k < mlgIds.size(); ++k) r.imageRefs.push_back(datafmt::imageRef(mlgIds[k], 0));
    r.frameBoxIndices = {0, 0};
    // Each id gets a placement of its own, so ids {3, 5} give a count of 2, start indices {0, 2}
    // and placements of image references 0 and 1. The count is stored in one byte, which limits
    // the list to 255 ids.
    r.framePlacementCounts = {static_cast<uint8_t>(mlgIds.size())};
    r.framePlacementStart = {0, static_cast<uint16_t>(mlgIds.size())};
    for (size_t k = 0; k < mlgIds.size(); ++k) {
        datafmt::AniPlacement p;
        p.word = datafmt::placementWord(int(k), 0);
        r.placements.push_back(p);
    }
    r.actionBytes = {0};
    r.actionFrameCounts = {1};
    // A frame takes two words, its control word and its composite frame, so the one action ends at
    // word 2.
    r.actionFirstWord = {0, 2};
    r.details.resize(1);
    r.sequenceFrames = {datafmt::controlWord(1), 0};
    r.boxes1 = {{0, 0, 1, 1}};
    r.boxes2 = {{0, 0, 1, 1}};
    return r;
}

inline datafmt::MlgSpec smallImage(int16_t key) {
    datafmt::RgbaImage sheet = quadrantSheet(4, 4, {{key, 4, 4, 0, 0}});
    return mlgOf(sheet, {{key, 4, 4, 0, 0}}, datafmt::MlgSpec::Payload::EngineImage);
}

inline AniData::IdList idList(std::vector<int> ids) {
    AniData::IdList list;
    list.init(static_cast<uint32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) list[static_cast<uint32_t>(i)] = ids[i];
    return list;
}

// The harness's scene fixture (headless 1280 x 720, one point per pixel)
// that also runs the functions posted to the main thread before it ends.
class AnimDrawTest : public testsupport::SceneTest {
protected:
    // Runs after the members of a derived fixture are destroyed, its LevelTables among them, and
    // before SceneTest's own destructor.
    ~AnimDrawTest() override { runPosted(); }
};

}  // namespace tw::test

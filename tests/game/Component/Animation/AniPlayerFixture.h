#pragma once

#include <map>
#include <string>

#include "tests/game/Component/Animation/AnimationTestSupport.h"

namespace tw::test {

// A figure of two actions over three images. MLG 0: frames 20 x 10 and
// 10 x 10 (key 40); MLG 1: 16 x 16 (key 41); MLG 2: MLG 0's alternative,
// recoloured and without frame tables. Action 0: frames of duration 3
// (attributes, sound 7, value 42, a rectangle), 0 (sound 8, no
// attributes) and 1; action 1: one frame of duration 2.
inline datafmt::AniArchiveSpec playerArchive() {
    using namespace datafmt;
    AniRecordSpec r;
    r.version = 203;
    r.slotMLGIds = {0, 1};
    r.slotLists = {{}, {}};
    r.slotAlternatives = {{2}, {}};
    r.imageRefs = {imageRef(0, 0), imageRef(0, 1), imageRef(1, 0)};
    r.frameBoxIndices = {0, 0, 0, 1};
    r.framePlacementCounts = {1, 2};
    r.framePlacementStart = {0, 1, 3};
    AniPlacement p0;
    p0.word = placementWord(0, 0);
    p0.x = 5;
    AniPlacement p1;
    p1.word = placementWord(1, 0);
    p1.x = 5;
    AniPlacement p2;
    p2.word = placementWord(2, 0);
    p2.x = 20;
    r.placements = {p0, p1, p2};
    r.actionBytes = {0, 0};
    r.actionFrameCounts = {3, 1};
    r.actionFirstWord = {0, 6, 8};
    r.sequenceFrames = {controlWord(3), 0, controlWord(0), 1, controlWord(1), 0, controlWord(2), 1};
    r.details.resize(4);
    r.details[0].attributes = {0x31, 0, 0, 0, 5, -6};
    r.details[0].sound = 7;
    r.details[0].values = {{5, 42}};
    r.details[0].rects = {{3, -1, -2, 30, 40}};
    r.details[1].sound = 8;
    r.details[2].attributes = {0, 2, 0, 0, 0, 0};
    r.boxes1 = {{-20, -80, 30, 0}};
    r.boxes2 = {{1, 2, 3, 4}, {-7, 0, -3, 9}};

    AniArchiveSpec a;
    a.records = {r};
    std::vector<MlgFrame> frames0 = {{40, 20, 10, 0, 0}, {40, 10, 10, 32, 0}};
    a.images.push_back(mlgOf(quadrantSheet(64, 16, frames0), frames0));
    std::vector<MlgFrame> frames1 = {{41, 16, 16, 0, 0}};
    a.images.push_back(mlgOf(quadrantSheet(16, 16, frames1), frames1));
    MlgSpec alternative = mlgOf(quadrantSheet(64, 16, frames0, 200), {});
    alternative.frameTables = false;
    alternative.frameCount = 2;
    a.images.push_back(alternative);
    return a;
}

}  // namespace tw::test

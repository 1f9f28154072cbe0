#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/Component/Animation/SkeletonData.h"
#include "tools/datafmt/SkeletonFormats.h"

namespace tw::test {

using datafmt::SkeletonKeySpec;
using datafmt::SkeletonSpec;
using datafmt::SkeletonTimelineSpec;

// Reads a skeleton the test wrote; fails the test when refused.
inline SkeletonData readSkeleton(const SkeletonSpec& spec, float scale = 1.0f) {
    SkeletonData data;
    std::string error;
    EXPECT_TRUE(readSkeletonJson(datafmt::writeSkeletonJson(spec), scale, data, error)) << error;
    return data;
}

// The refusal of a skeleton text; empty when it was read.
inline std::string refusalOf(const std::string& json) {
    SkeletonData data;
    std::string error;
    if (readSkeletonJson(json, 1.0f, data, error)) return "";
    EXPECT_FALSE(error.empty());
    return error;
}

inline datafmt::SkeletonBoneSpec bone(std::string name, std::string parent = "", float x = 0, float y = 0,
                                     float rotation = 0, float scaleX = 1, float scaleY = 1) {
    return {std::move(name), std::move(parent), x, y, rotation, scaleX, scaleY};
}

inline datafmt::SkeletonSlotSpec slot(std::string name, std::string bone, std::string color = "",
                                     std::string attachment = "") {
    return {std::move(name), std::move(bone), std::move(color), std::move(attachment)};
}

inline datafmt::AtlasRegionSpec region(std::string name, int x, int y, int w, int h, bool rotate = false) {
    return {std::move(name), x, y, w, h, rotate};
}

inline SkeletonKeySpec key(float time, float a, float b = 0) {
    SkeletonKeySpec k;
    k.time = time, k.a = a, k.b = b;
    return k;
}

inline SkeletonKeySpec textKey(float time, const std::string& text, bool none = false) {
    SkeletonKeySpec k;
    k.time = time, k.text = text, k.none = none;
    return k;
}

// One bone "b" under the root with a setup pose of its own (x 5, y 6,
// rotation 10, scale 2 x 3) and slot "s" on it showing "A" of attachments
// "A" and "B"; the animation "run" holds the given timelines.
inline SkeletonSpec oneBone(std::vector<SkeletonTimelineSpec> timelines = {}) {
    SkeletonSpec s;
    s.bones = {{"root", "", 0, 0, 0, 1, 1}, {"b", "root", 5, 6, 10, 2, 3}};
    s.slots = {{"s", "b", "", "A"}};
    s.regions = {{"s", "A", "pic", 0, 0, 0, 1, 1, 8, 4}, {"s", "B", "pic", 1, 1, 0, 1, 1, 2, 2}};
    s.animations = {{"run", std::move(timelines)}};
    return s;
}

}  // namespace tw::test

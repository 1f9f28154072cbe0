// Skeleton JSON over arbitrary bytes: refused with a reason, or read into
// data whose every index holds, then posed through every animation.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "game/Component/Animation/SkeletonData.h"

// Reads the input as a skeleton, checks the links between bones, slots and attachments, then poses
// it. The checks come first because posing works from the same skeleton. One pose object serves
// all the animations.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    tw::SkeletonData skeleton;
    std::string error;
    bool ok = tw::readSkeletonJson(text, 1.0f, skeleton, error);
    fuzzinput::requireReason(ok, error);
    if (!ok) return 0;
    const int bones = static_cast<int>(skeleton.bones.size());
    // A parent must stand before its child, so bone 0 passes only with a negative parent.
    for (int i = 0; i < bones; ++i)
        if (skeleton.bones[size_t(i)].parent >= i) __builtin_trap();
    for (const auto& slot : skeleton.slots) {
        if (slot.bone < 0 || slot.bone >= bones) __builtin_trap();
        // A negative attachment passes, and is the only kind a slot with no attachments may have.
        if (slot.attachment >= static_cast<int>(slot.attachments.size())) __builtin_trap();
    }
    tw::SkeletonPose pose;
    for (const auto& animation : skeleton.animations) {
        // A duration of 2 is posed at 0, 0.74, 2 and 3, the last past its end.
        for (float t : {0.0f, animation.duration * 0.37f, animation.duration, animation.duration + 1.0f}) {
            pose.setToSetup(skeleton);
            pose.apply(skeleton, animation, t);
            pose.updateWorldTransforms(skeleton);
            for (const auto& slot : pose.slots)
                if (slot.attachment >= 0 && std::isnan(slot.color.a)) __builtin_trap();
        }
    }
    return 0;
}

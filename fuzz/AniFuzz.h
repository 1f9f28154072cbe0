#pragma once

// What the animation-archive targets do with what a read left in its tables:
// use every animation that loaded, free the slots, and check that no image
// completion is still pending before the posted work runs.
#include <cstdint>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"

namespace fuzzani {

inline void useAndFree(tw::AniData::AnimationTable& animations, tw::AniData::ImageTable& images, uint32_t slots) {
    for (uint32_t i = 0; i < slots; ++i) {
        if (animations[i]) {
            tw::TWVectorT<long long> bits;
            bits.init(1);
            animations[i]->markUsedMLGs(bits);
            animations[i]->getActionMLGIds(0);
        }
        delete animations[i];
        delete images[i];
    }
    if (tw::pendingMLGCompletions != 0) __builtin_trap();
    engine::Director::getInstance()->getScheduler()->update(0.0f);
}

}  // namespace fuzzani

// One MLG record: frame tables and a WebP, engine-image or palette payload.
#include "FuzzInput.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "game/Component/Animation/ContractionMLG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzinput::stream(data, size);
    std::string error;
    // Deferred: no texture (no GL here); deleting cancels the completion.
    tw::ContractionMLG* mlg = tw::ContractionMLG::createByInputStream(*in, true, &error);
    fuzzinput::requireReason(mlg != nullptr, error);
    if (mlg) {
        for (int i = -1; i <= mlg->frameCount && i < 64; ++i)
            if (mlg->frameSizes.getSize() > static_cast<uint32_t>(2 * i + 1) && i >= 0) mlg->getFrameWidth(i);
        delete mlg;
    }
    if (tw::pendingMLGCompletions != 0) __builtin_trap();
    engine::Director::getInstance()->getScheduler()->update(0.0f);
    return 0;
}

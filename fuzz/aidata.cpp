// "AIData.bin": type declarations, then the AI machines and their pools.
#include "FuzzInput.h"
#include "game/Component/AI/AIDataLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzinput::stream(data, size);
    tw::AIDataLoader ai;
    std::string error;
    bool ok = ai.load(*in, error);
    fuzzinput::requireReason(ok, error);
    if (!ok) return 0;
    // Every slot a record names lies in its pools' range.
    for (const auto& type : ai.vecAITypes_)
        for (const auto& state : type.states)
            for (const auto& block : state.blocks)
                for (const auto& cond : block.conditions)
                    for (int slot : cond.vectorData)
                        if (slot < 0 || slot >= ai.intSlotCount_ + ai.stringSlotCount_ + ai.vectorSlotCount_)
                            __builtin_trap();
    return 0;
}

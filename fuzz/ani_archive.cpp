// An inline animation archive ("uires.bin" layout): the first byte's bits
// are the requested animation ids (0-7) of an eight-slot table.
#include "AniFuzz.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    tw::AniData::IdList ids;
    int count = __builtin_popcount(data[0]);
    ids.init(static_cast<uint32_t>(count));
    for (int bit = 0, k = 0; bit < 8; ++bit)
        if (data[0] & (1 << bit)) ids[static_cast<uint32_t>(k++)] = bit;
    tw::AniData::AnimationTable animations;
    tw::AniData::ImageTable images;
    animations.init(8);
    images.init(8);
    auto in = fuzzinput::stream(data + 1, size - 1);
    std::string error;
    tw::deferMLGCompletion = true;
    bool ok = tw::AniData::readInlineArchive(*in, ids, animations, images, false, error);
    fuzzinput::requireReason(ok, error);
    fuzzani::useAndFree(animations, images, 8);
    return 0;
}

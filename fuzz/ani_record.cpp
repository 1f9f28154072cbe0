// Animation records back to back, as an inline archive holds them; the first
// byte sets the format version in effect before the first record.
#include "FuzzInput.h"
#include "game/Component/Animation/AniData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const int16_t kVersions[4] = {0, 202, 203, 210};
    tw::animationFormatVersion = kVersions[data[0] % 4];
    auto in = fuzzinput::stream(data + 1, size - 1);
    for (int i = 0; i < 4 && in->remaining() > 0; ++i) {
        tw::AniData record;
        std::string error;
        bool ok = tw::AniData::readRecord(record, *in, &error);
        fuzzinput::requireReason(ok, error);
        if (!ok) break;
        for (int a = -1; a <= record.actionCount; ++a) record.getActionMLGIds(a);
        record.resetSlotMLGs();
        record.getSlotOverrideTemplate();
    }
    return 0;
}

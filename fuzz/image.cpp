// libFuzzer target: any bytes through the image front end.
#include <cstddef>
#include <cstdint>

#include "engine/renderer/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image* image = new engine::Image();
    if (image->initWithImageData(data, static_cast<ssize_t>(size))) {
        // Read every pixel so a short buffer would show.
        unsigned sum = 0;
        for (ssize_t i = 0; i < image->getDataLen(); ++i) sum += image->getData()[i];
        volatile unsigned sink = sum;
        (void)sink;
    }
    image->release();
    return 0;
}

// libFuzzer target: the DDS (DXT) container reader.
#include "TextureContainerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzztexture::run(&fuzztexture::Reader::initWithS3TCData, data, size);
    return 0;
}

// libFuzzer target: the KTX (ATC) container reader.
#include "TextureContainerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzztexture::run(&fuzztexture::Reader::initWithATITCData, data, size);
    return 0;
}

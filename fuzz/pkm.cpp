// libFuzzer target: the PKM (ETC1) container reader.
#include "TextureContainerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzztexture::run(&fuzztexture::Reader::initWithETCData, data, size);
    return 0;
}

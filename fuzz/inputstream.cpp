// The input stream driven by its own bytes: the first byte of each step picks
// the read, so every read and move meets arbitrary positions and lengths.
#include <cstdint>
#include <cstdlib>

#include "game/Base/file/TWInputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto buffer = std::make_unique<tw::FileBuffer>();
    buffer->bytes.assign(reinterpret_cast<const char*>(data), size);
    tw::TWInputStream s(std::move(buffer));
    for (int step = 0; step < 64 && s.remaining() > 0; ++step) {
        switch (static_cast<uint8_t>(s.readInt8()) % 8) {
            case 0: s.readInt32(); break;
            case 1: s.readInt16(); break;
            case 2: s.readUInt16(); break;
            case 3: s.readString(); break;
            case 4: s.skip(s.readInt16()); break;
            case 5: {
                tw::TWVectorT<unsigned char> v;
                v.init(static_cast<uint8_t>(s.readInt8()));
                s.readBytes(v);
                break;
            }
            case 6: s.rewind(); s.skip(static_cast<int32_t>(step)); break;
            default: s.readInt8(); break;
        }
        if (s.tell() < 0 || s.tell() > s.getDataSize()) std::abort();
    }
    return 0;
}

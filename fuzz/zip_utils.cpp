// Feeds arbitrary bytes to the inflaters and the ENZ reader.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/ZipUtils.h"

// Gives the same bytes to the plain inflater and then to the ENZ reader, checking that result and
// output pointer agree.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser sets the key once per process, before the first read.
    static const bool keyed = [] {
        const uint32_t key[4] = {1, 2, 3, 4};
        engine::ZipUtils::setEncryptionKey(key);
        return true;
    }();
    (void)keyed;
    unsigned char* out = nullptr;
    const ssize_t n = engine::ZipUtils::inflateMemoryWithHint(data, static_cast<ssize_t>(size), &out, 64);
    // Zero bytes and a null buffer must go together.
    if ((n == 0) != (out == nullptr)) std::abort();
    std::free(out);

    std::vector<unsigned char> copy(data, data + size);
    out = nullptr;
    const int m = engine::ZipUtils::inflateENZBuffer(copy.data(), static_cast<ssize_t>(copy.size()), &out);
    // A negative result must leave no buffer behind.
    if (m < 0 && out) std::abort();
    std::free(out);
    return 0;
}

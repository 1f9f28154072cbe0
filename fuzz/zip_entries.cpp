// Arbitrary bytes as a zip file: every entry the directory names is read
// through the file utilities, which must refuse sizes that lie or pass the
// limit instead of trusting them.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <minizip/unzip.h>

#include "engine/platform/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/vantor-fuzz-zip-" + std::to_string(::getpid()) + ".zip";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> names;
    if (unzFile zip = unzOpen(path.c_str())) {
        for (int err = unzGoToFirstFile(zip); err == UNZ_OK && names.size() < 8; err = unzGoToNextFile(zip)) {
            char name[260];
            unz_file_info info{};
            if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
            names.push_back(name);
        }
        unzClose(zip);
    }
    names.push_back("not in the file");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const std::string& name : names) {
        ssize_t length = -1;
        unsigned char* bytes = files->getFileDataFromZip(path, name, &length);
        if (!bytes && length != 0) std::abort();
        if (length < 0 || static_cast<size_t>(length) > engine::FileUtils::kMaxZipEntryBytes) std::abort();
        std::free(bytes);
    }
    return 0;
}

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/FileUtils.h"
#include "game/Base/file/TWInputStream.h"

namespace tw::test {

inline std::unique_ptr<TWInputStream> streamOf(const std::string& bytes) {
    auto buffer = std::make_unique<FileBuffer>();
    buffer->bytes = bytes;
    return std::make_unique<TWInputStream>(std::move(buffer));
}

// Every proper prefix of a well-formed file (the empty one included) must be
// refused with a message: the loader never reads past the data or takes
// zeros for values.
inline void expectEveryPrefixFails(const std::string& bytes,
                                   const std::function<bool(TWInputStream&, std::string&)>& parse) {
    for (size_t n = 0; n < bytes.size(); ++n) {
        auto in = streamOf(bytes.substr(0, n));
        std::string error;
        bool ok = parse(*in, error);
        EXPECT_FALSE(ok) << "a prefix of " << n << " of " << bytes.size() << " bytes was accepted";
        if (ok) return;
        EXPECT_FALSE(error.empty()) << "no message for a prefix of " << n << " bytes";
    }
}

// Data files served to the file manager through the engine's search path
// (the bundle), in a temporary folder.
class BundleFiles {
public:
    BundleFiles() {
        std::string templ = (std::filesystem::temp_directory_path() / "vantor-loaders-XXXXXX").string();
        char* made = mkdtemp(templ.data());
        root_ = made ? made : "";
        auto* files = engine::FileUtils::getInstance();
        saved_ = files->getSearchPaths();
        files->setSearchPaths({root_ + "/"});
        files->purgeCachedEntries();
    }
    ~BundleFiles() {
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths(saved_);
        files->purgeCachedEntries();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void put(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = std::filesystem::path(root_) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

private:
    std::string root_;
    std::vector<std::string> saved_;
};

}  // namespace tw::test

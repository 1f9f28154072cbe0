#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"

namespace testutil {

// A fresh folder under /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/vantor-platform-XXXXXX";
        const char* made = mkdtemp(tmpl);
        path_ = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        if (!path_.empty()) engine::FileUtils::getInstance()->removeDirectory(path_);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends with "/".
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + rel; }

    // Writes a file, creating its folders.
    std::string write(const std::string& rel, const std::string& content) const {
        std::string full = path_ + rel;
        auto slash = full.find_last_of('/');
        engine::FileUtils::getInstance()->createDirectory(full.substr(0, slash + 1));
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

private:
    std::string path_;
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A new file-utilities singleton over the given resource root.
inline engine::FileUtilsDesktop* freshFileUtils(const std::string& root) {
    engine::FileUtils::destroyInstance();
    auto* fu = engine::FileUtilsDesktop::getDesktopInstance();
    fu->setResourceRoot(root);
    return fu;
}

}  // namespace testutil

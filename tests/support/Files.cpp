/*
 * Gives tests their files: fixtures read from a data root, and scratch folders that live as long
 * as an object does. TempDir makes and removes the folder; BundleDir builds on it and points the
 * engine's shared FileUtils at that folder until it is destroyed. That singleton is the state
 * shared here, so replacing it while a BundleDir lives loses the search paths it set.
 */
#include "tests/support/Files.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"

namespace testsupport {

std::string dataRoot() {
    // A variable set to an empty string counts as unset.
    if (const char* root = std::getenv("VANTOR_TEST_DATA"); root && *root) return root;
    return VANTOR_TEST_DATA_DIR;
}

std::string dataPath(const std::string& relative) { return dataRoot() + "/" + relative; }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A failed open leaves the stream at its end, so a missing file reads the same as an empty
    // one.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> readBytes(const std::string& path) {
    const std::string bytes = readFile(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TempDir::TempDir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "vantor-test-XXXXXX").string();
    if (ec) pattern = "/tmp/vantor-test-XXXXXX";
    // mkdtemp fills in the X's inside pattern itself; on failure path_ stays empty, which the
    // destructor checks.
    if (const char* made = mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (path_.empty()) return;
    // A test may leave a folder read-only; make it writable again to remove it.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path full = std::filesystem::path(path_) / relative;
    std::error_code ec;
    std::filesystem::create_directories(full.parent_path(), ec);
    // The temporary stream closes at the end of this statement, so the content is flushed before
    // the path is returned.
    std::ofstream(full, std::ios::binary) << content;
    return full.string();
}

BundleDir::BundleDir() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    savedSearchPaths_ = files->getSearchPaths();
    files->setSearchPaths({path() + "/"});
    files->purgeCachedEntries();
}

// Runs before ~TempDir, so the old search paths are back before the folder is deleted.
BundleDir::~BundleDir() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths(savedSearchPaths_);
    files->purgeCachedEntries();
}

std::string BundleDir::put(const std::string& relative, const std::string& content) const {
    std::string full = write(relative, content);
    engine::FileUtils::getInstance()->purgeCachedEntries();
    return full;
}

std::vector<std::string> namesLeadingTo(const std::string& folder, const std::string& outside) {
    std::string up;
    // One "../" per named component of an absolute folder: "/a/b/" gives "../../", as the trailing
    // slash adds none.
    for (size_t i = 0; i < folder.size(); ++i)
        if (folder[i] == '/' && i + 1 < folder.size() && folder[i + 1] != '/') up += "../";
    const std::string fromTop = outside.substr(outside.find_first_not_of('/'));
    return {up + fromTop, "pages/../" + up + fromTop, outside};
}

engine::FileUtilsDesktop* freshFileUtils(const std::string& root) {
    engine::FileUtils::destroyInstance();
    engine::FileUtilsDesktop* files = engine::FileUtilsDesktop::getDesktopInstance();
    files->setResourceRoot(root);
    return files;
}

}  // namespace testsupport

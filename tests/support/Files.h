#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class FileUtilsDesktop;
}

namespace testsupport {

// The fixtures folder, tests/data: $VANTOR_TEST_DATA (the test main sets it),
// else the source tree's own.
std::string dataRoot();
// A file or folder under it, e.g. dataPath("sprites/atlas.plist").
std::string dataPath(const std::string& relative);

// A whole file as it is on disk; empty when it cannot be read.
std::string readFile(const std::string& path);
std::vector<uint8_t> readBytes(const std::string& path);

// A fresh folder under the system's temporary folder, removed with all it
// holds when this goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // No trailing "/".
    const std::string& path() const { return path_; }
    // A path inside: dir / "a/b.txt".
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
    // Writes a file, making its folders; answers its path.
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::string path_;
};

// A temporary folder put first on the engine's search paths for its life
// (files served as if from the bundle); the old search paths come back after.
class BundleDir : public TempDir {
public:
    BundleDir();
    ~BundleDir();
    // Writes a file into the bundle and makes the file lookup see it.
    std::string put(const std::string& relative, const std::string& content) const;

private:
    std::vector<std::string> savedSearchPaths_;
};

// Names that a data file lying in `folder` could give to reach `outside`, a
// file outside the resource root: climbing out with "..", climbing out
// behind a folder name ("a/../../x"), and its absolute path.
std::vector<std::string> namesLeadingTo(const std::string& folder, const std::string& outside);

// A new file-utilities singleton whose resource root is `root`.
engine::FileUtilsDesktop* freshFileUtils(const std::string& root);

}  // namespace testsupport

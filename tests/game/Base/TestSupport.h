#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/Base/file/KeySettings.h"

namespace tw::test {

// The fixtures folder: VANTOR_TEST_DATA, else found from this header's own
// place in the source tree (tests/game/Base/ -> tests/data).
inline std::string dataPath(const std::string& relative) {
    const char* root = std::getenv("VANTOR_TEST_DATA");
    if (root && *root) return std::string(root) + "/" + relative;
    std::filesystem::path here(__FILE__);
    return (here.parent_path().parent_path().parent_path() / "data" / relative).string();
}

// The test key file, applied to the codec.
inline const KeySettings& testKeys() {
    static KeySettings keys = [] {
        KeySettings k;
        std::string error;
        std::ifstream in(dataPath("gamebase/test.keys"));
        std::stringstream ss;
        ss << in.rdbuf();
        if (!KeySettings::parse(ss.str(), "test.keys", k, error)) ADD_FAILURE() << error;
        k.applyToCodec();
        return k;
    }();
    keys.applyToCodec();
    return keys;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "vantor-test-XXXXXX").string();
        char* made = mkdtemp(templ.data());
        path_ = made ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readBinary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace tw::test

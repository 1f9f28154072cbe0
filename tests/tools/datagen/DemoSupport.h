#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datagen/DataGen.h"

// The demo data set for the data tools' tests: its sources, built once in
// memory, and copies of the sources broken on purpose.
namespace demotest {

// data/demo, beside the tests' fixtures folder.
inline std::string demoSourceDir() {
    return std::filesystem::weakly_canonical(std::filesystem::path(testsupport::dataRoot()) / ".." / ".." / "data" /
                                             "demo")
        .string();
}

// The demo set built in memory once per test program.
inline const tw::datagen::Outputs& builtDemo() {
    static const tw::datagen::Outputs outputs = [] {
        tw::datagen::Outputs out;
        std::string error;
        if (!tw::datagen::generate(demoSourceDir(), out, error)) ADD_FAILURE() << error;
        return out;
    }();
    return outputs;
}

// A data set as the checker sees it, from built outputs.
inline tw::datacheck::DataSet inMemorySet(const tw::datagen::Outputs& outputs) {
    return tw::datagen::dataSetOf(outputs, "passphrase = x");
}

// One text replaced in a source file: exactly once, or every time it occurs
// (at least once).
struct Edit {
    std::string file, from, to;
    bool everywhere = false;
};

// A copy of the demo sources at `to` with some texts replaced.
inline bool copyWithEdits(const std::string& to, const std::vector<Edit>& edits, std::string& error) {
    namespace fs = std::filesystem;
    fs::copy(demoSourceDir(), to, fs::copy_options::recursive);
    for (const Edit& e : edits) {
        fs::path path = fs::path(to) / e.file;
        std::string text = testsupport::readFile(path.string());
        size_t at = text.find(e.from);
        if (at == std::string::npos || (!e.everywhere && text.find(e.from, at + 1) != std::string::npos)) {
            error = e.file + ": \"" + e.from + "\" is not there " + (e.everywhere ? "at all" : "exactly once");
            return false;
        }
        for (; at != std::string::npos; at = text.find(e.from, at + e.to.size())) text.replace(at, e.from.size(), e.to);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    return true;
}

inline bool copyWithEdit(const std::string& to, const std::string& file, const std::string& from,
                         const std::string& replacement, std::string& error) {
    return copyWithEdits(to, {{file, from, replacement}}, error);
}

}  // namespace demotest

/*
 * Turns a UIFormFile into the byte layout the header describes and builds sample files with the
 * same writer. Every list goes out behind a 16-bit count that is checked before it is written. The
 * first size or name that does not fit ends the write with a message in error.
 */
#include "tools/datafmt/UIFormFormats.h"

#include "tools/datafmt/BinaryWriter.h"

namespace tw::datafmt {

namespace {

// The limit is the largest int16_t: 32768 would come out of the cast as -32768, so it is refused
// before anything is written.
bool count(BinaryWriter& out, size_t n, const char* what, std::string& error) {
    if (n > 32767) {
        error = std::string(what) + ": " + std::to_string(n) + " is more than a 16-bit count holds";
        return false;
    }
    out.writeInt16(static_cast<int16_t>(n));
    return true;
}

}  // namespace

bool writeUIForm(const UIFormFile& file, std::string& out, std::string& error) {
    BinaryWriter w;
    if (!count(w, file.directory.size(), "directory entries", error)) return false;
    for (const auto& [name, values] : file.directory) {
        if (!count(w, values.size(), "directory values", error)) return false;
        for (int16_t v : values) w.writeInt16(v);
        if (!w.writeString(name)) {
            error = "directory name of " + std::to_string(name.size()) + " bytes is too long";
            return false;
        }
    }
    if (!count(w, file.forms.size(), "forms", error)) return false;
    for (size_t g = 0; g < file.forms.size(); ++g) {
        if (!count(w, file.forms[g].size(), ("widgets of form " + std::to_string(g)).c_str(), error)) return false;
        for (const UIWidgetRecord& r : file.forms[g])
            for (int16_t f : r.fields) w.writeInt16(f);
    }
    // Assigned only after every part was accepted, so a refused file leaves the caller's out as it
    // was.
    out = w.bytes();
    return true;
}

std::vector<std::string> uiFormFuzzSeeds() {
    std::vector<std::string> seeds;
    std::string bytes, error;
    UIFormFile empty;
    if (writeUIForm(empty, bytes, error)) seeds.push_back(bytes);
    UIFormFile two;
    // The entry with no name and no values, and the form without widgets below, put zero counts
    // next to filled ones.
    two.directory = {{"main", {0, 1}}, {"", {}}};
    two.forms = {{UIWidgetRecord::make(UIWidgetRecord::kButton, 2, 3, 0, 1, 7, 100, 200, 64, 32)},
                 {},
                 {UIWidgetRecord::make(UIWidgetRecord::kImage, 0, -1, 0, 0, 0, 0, 0, 1280, 720),
                  UIWidgetRecord::make(UIWidgetRecord::kBar, 5, 3, 2, 0, 0, 40, 40, 300, 20)}};
    if (writeUIForm(two, bytes, error)) seeds.push_back(bytes);
    return seeds;
}

}  // namespace tw::datafmt

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tw::datafmt {

// ---- uiform.bin ----

// One widget record: 18 signed 16-bit fields. The game reads 1 (z-order),
// 2 (UI animation, -1 for none), 3 and 4 (action ids), 7 (a parameter the
// screen gives a meaning) and 9 to 12 (x, y of the top-left corner on the
// 1280 x 720 design screen, width, height). Field 0 is the form editor's
// widget kind, which only the tools read (the gallery draws by it).
struct UIWidgetRecord {
    std::array<int16_t, 18> fields{};

    enum Kind : int16_t { kImage = 0, kButton = 1, kText = 2, kBar = 3, kCheckBox = 4, kCells = 5, kMultiBar = 6 };

    UIWidgetRecord() { fields[2] = -1; }
    static UIWidgetRecord make(int16_t kind, int16_t z, int16_t animation, int16_t action, int16_t action2,
                               int16_t param, int16_t x, int16_t y, int16_t w, int16_t h) {
        UIWidgetRecord r;
        r.fields[0] = kind;
        r.fields[1] = z;
        r.fields[2] = animation;
        r.fields[3] = action;
        r.fields[4] = action2;
        r.fields[7] = param;
        r.fields[9] = x;
        r.fields[10] = y;
        r.fields[11] = w;
        r.fields[12] = h;
        return r;
    }
};

struct UIFormFile {
    // The form directory: a name and a list of values per entry (the game
    // reads and keeps it; nothing looks at it).
    std::vector<std::pair<std::string, std::vector<int16_t>>> directory;
    // Forms by index.
    std::vector<std::vector<UIWidgetRecord>> forms;
};

// Directory count, entries (value count, values, name), form count, forms
// (widget count, records). Counts above 32767 are refused.
bool writeUIForm(const UIFormFile& file, std::string& out, std::string& error);

// Seeds for the form reader's fuzz target.
std::vector<std::string> uiFormFuzzSeeds();

}  // namespace tw::datafmt

#pragma once

#include <array>
#include <string>
#include <vector>

namespace tw::datafmt {

// "story/<id>.xml": three element levels, one text line a third-level
// element in its attribute "Value"; the lines in groups.
std::string writeStoryFile(const std::vector<std::vector<std::string>>& groups);

// One tutorial step of "teach/<id>.xml".
struct TeachStepSpec {
    std::array<int, 4> rect{};  // x, y, width, height; top-left design space
    std::array<int, 2> pos{};   // the text panel's top-left corner
    int width = 0;              // the text panel's width
    std::string info;           // the panel's markup
    int waitTime = 0;           // frames; 0 waits for a touch on the rectangle
};
std::string writeTeachFile(const std::vector<TeachStepSpec>& steps);

}  // namespace tw::datafmt

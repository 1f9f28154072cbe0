#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// Writes RGBA pixels given bottom row first (as glReadPixels reads them) to
// a PNG, top row first. Answers an empty string or the reason it failed.
std::string writePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp);

}  // namespace desktop

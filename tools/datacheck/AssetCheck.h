#pragma once

#include <functional>
#include <string>

#include "tools/datacheck/DataCheck.h"

namespace tw::datacheck {

// The loose pictures and fonts of the data folder, read as the game reads
// them: every image decoded by the engine's decoder, every TrueType font's
// tables inside the file and matching their sums and the start-up texts
// drawn, every bitmap font parsed by the engine's reader with its page
// present in the folder. Reports (file, where, what) per problem.
void checkAssets(const DataSet& set,
                 const std::function<void(const std::string& file, const std::string& where,
                                          const std::string& what)>& report);

}  // namespace tw::datacheck

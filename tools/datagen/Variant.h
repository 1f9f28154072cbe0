#pragma once

#include <string>

namespace tw::datagen {

// A data set built from the same sources with a few texts changed: a
// variant file (JSON with comments) lists its edits,
//
//     {"edits": [{"file": "tables/00-config.json", "from": "\"packMode\": 0", "to": "\"packMode\": 1"}, ...]}
//
// each a text that must stand exactly once in that source file. The
// sources are copied to a fresh folder under the system's temporary folder
// and edited there; the caller builds from it and removes it.
bool stageVariant(const std::string& sourceDir, const std::string& variantFile, std::string& stagedDir,
                  std::string& error);

}  // namespace tw::datagen

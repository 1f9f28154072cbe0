#pragma once

#include <string>

namespace tw {

// The game's writers replace a file by writing "<name>.vantor2-tmp-XXXXXX"
// beside it and renaming that over it. The marker in the middle is what
// tells such a leftover from a file of the player's ("<name>.backup"): the
// start-up clean-up takes nothing else.
namespace temporaries {

constexpr const char* kMarker = ".vantor2-tmp-";

// The mkostemp template for a temporary beside path.
std::string templateFor(const std::string& path);
// True when name (a folder entry, no separator) is exactly a temporary of
// the file named written: written, the marker, six letters or digits.
bool isTemporaryOf(const std::string& name, const std::string& written);

}  // namespace temporaries
}  // namespace tw

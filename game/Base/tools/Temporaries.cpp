/*
 * Builds the names of temporary files and recognises them again, with both directions resting on
 * the same marker.
 */
#include "game/Base/tools/Temporaries.h"

#include <cctype>
#include <cstring>

namespace tw::temporaries {

std::string templateFor(const std::string& path) { return path + kMarker + "XXXXXX"; }

bool isTemporaryOf(const std::string& name, const std::string& written) {
    const size_t marker = std::strlen(kMarker);
    // Checked first, since the comparisons and the loop below rely on name being exactly this
    // long.
    if (name.size() != written.size() + marker + 6) return false;
    if (name.compare(0, written.size(), written) != 0) return false;
    if (name.compare(written.size(), marker, kMarker) != 0) return false;
    for (size_t i = written.size() + marker; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace tw::temporaries

#pragma once

#include <string>

namespace tw::datafmt {

// ---- ENZ container ----

// "ENZ!" (the plain variant), compression type 0 (zlib), the version, four
// reserved bytes, the payload's length and its zlib stream at the given
// level (0 stores, 9 packs best). The enciphered "ENZp" variant is not
// written: no key for it is set anywhere.
bool writeENZ(const std::string& payload, int level, std::string& out, std::string& error, int version = 2);

}  // namespace tw::datafmt

#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Value.h"

namespace engine::plist {

// Parses an XML property list. The top-level dict becomes a MAP value and an
// array a VECTOR; strings, integers (32-bit, truncated), reals (DOUBLE) and
// booleans map to their kinds, data and date entries are skipped. False when
// the text is not a well-formed property list.
bool parse(const char* bytes, size_t size, Value& out);

// The XML property-list text of a value: MAP as dict, VECTOR as array,
// STRING, INTEGER, FLOAT/DOUBLE (real) and BOOLEAN; NONE, BYTE and
// INT_KEY_MAP entries are left out. Dict keys are written sorted.
std::string toXml(const Value& root);

}  // namespace engine::plist

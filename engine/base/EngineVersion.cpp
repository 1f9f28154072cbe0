/*
 * Returns a string literal, so callers must not free the pointer.
 */
#include "engine/base/EngineVersion.h"

namespace engine {

const char* engineVersion() { return "engine 1.0"; }

}  // namespace engine

#pragma once

namespace engine {

// The engine's version text, "engine 1.0".
const char* engineVersion();

}  // namespace engine

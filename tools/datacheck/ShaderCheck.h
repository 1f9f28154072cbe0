#pragma once

#include <string>

namespace tw::datacheck {

// Builds a fragment shader of the data set as the game builds its sprite
// effects: the engine's sprite vertex shader, the program compiled and
// linked by the GL ES 2.0 driver (the only GLSL compiler the game meets).
// On the context current in the process, else on a headless one made on
// first use and kept. False with why when it does not build or no context
// can be had (why says which).
bool buildsAsTheGameBuildsIt(const std::string& fragmentSource, std::string& why);

}  // namespace tw::datacheck

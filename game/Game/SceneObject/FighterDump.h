#pragma once

#include <string>

namespace tw {

// One line per fighter on the object manager's list, in list order: actor
// id (-1 without one), HP, MP and map position. What scripted runs compare.
std::string describeFighters();

}  // namespace tw

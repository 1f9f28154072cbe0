#pragma once

#include <functional>
#include <string>

#include "tools/datacheck/DataCheck.h"

namespace tw::datacheck {

// The skeletons the start-up logo and the hero selection play, checked as
// the player reads them: each file present where the player looks for it
// (skeleton and atlas loose, ".png" pages loose, other pages anywhere), read
// without refusal, every attachment's region in the atlas, every page an
// image of the size the atlas gives, and the "animation" they play present.
// Reports (file, where, what) per problem.
void checkSkeletons(const DataSet& set,
                    const std::function<void(const std::string& file, const std::string& where,
                                             const std::string& what)>& report);

}  // namespace tw::datacheck

/*
 * Releases blocks with free() because initAlloc() takes them from calloc().
 */
#include "game/Base/memory/TWVectorT.h"

namespace tw::detail {

void freeVectorBlock(TWVectorBlock* block) { std::free(block); }

}  // namespace tw::detail

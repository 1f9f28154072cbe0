/*
 * Passes on mid()'s result, 2, so this source needs lib/mid to build.
 */
#include "lib/low/Low.h"

#include "lib/mid/Mid.h"

int wrong() { return mid(); }

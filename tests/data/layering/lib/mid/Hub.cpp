/*
 * Adds top() and mid(), 3 + 2, so hub() returns 5.
 */
#include "Mid.h"
#include "lib/top/Top.h"

int hub() { return top() + mid(); }

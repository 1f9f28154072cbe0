/*
 * Sums both lower headers' values, 2 + 1, so top() returns 3.
 */
#pragma once

#include "lib/low/Low.h"
#include "lib/mid/Mid.h"

inline int top() { return mid() + low(); }

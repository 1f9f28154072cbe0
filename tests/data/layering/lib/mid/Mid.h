/*
 * Builds one step on low(): 1 + 1 makes mid() return 2.
 */
#pragma once

#include "lib/low/Low.h"

inline int mid() { return low() + 1; }

/*
 * Supplies the constant 1 from which mid() and top() build their sums.
 */
#pragma once

#include <cstdint>

inline int32_t low() { return 1; }

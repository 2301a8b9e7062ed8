// Number routines of the runtime: the one pseudo-random generator of the program with its seed,
// and rounding to the nearest integer with halves to even.
#pragma once

#include <cstdint>

// The generator's state. It starts at 0 and nothing reseeds it, so every run draws the same
// sequence.
extern uint32_t RandSeed;

// Steps the seed (seed x 134775813 + 1, modulo 2^32) and answers seed x 2^-32, in [0, 1).
double Random();

// x rounded to the nearest integer, halves to the even neighbour. A NaN or a value outside the
// 64-bit range gives the integer indefinite -2^63, as the floating-point unit stores it with its
// exceptions masked.
int64_t Round(long double x);

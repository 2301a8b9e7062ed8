// Deterministic randomness for the pictures: a hash, a small generator, smooth value noise
// and its fractal sum, and film grain. The same seed gives the same picture on every machine.
#pragma once

#include <cairo.h>

#include <cstdint>

// A well-mixed 32-bit hash of a value.
uint32_t Hash32(uint32_t v);
// A hash of a lattice point and a seed.
uint32_t Hash2(int32_t x, int32_t y, uint32_t seed);

// A small generator: numbers in [0, 1) from a hashed counter. Draw each number in a statement
// of its own: the order in which a call's arguments are worked out differs between compilers.
class Random {
 public:
  explicit Random(uint32_t seed) : seed_(seed) {}
  double Next();
  double Range(double low, double high) { return low + (high - low) * Next(); }

 private:
  uint32_t seed_;
  uint32_t counter_ = 0;
};

// Smooth noise in [0, 1]: hashed lattice values blended with a quintic ease.
double ValueNoise(double x, double y, uint32_t seed);
// Value noise that repeats every period units both ways (period a whole number).
double TileableNoise(double x, double y, int32_t period, uint32_t seed);

// Octaves of value noise, each twice as fine and half as strong; in [0, 1].
double Fractal(double x, double y, int octaves, uint32_t seed);

// Adds grain of up to +-amount levels to the colour of every pixel, keeping its alpha.
void AddGrain(cairo_surface_t* surface, double amount, uint32_t seed);

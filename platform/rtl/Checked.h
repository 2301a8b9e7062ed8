// Overflow- and range-checked integer arithmetic: the checks the engine's integer code runs
// under, raising EIntOverflow, ERangeError and EDivByZero.
#pragma once

#include <concepts>
#include <cstddef>
#include <limits>
#include <utility>

#include "platform/rtl/Exceptions.h"

template <std::integral T>
T CheckedAdd(T a, T b) {
  T r;
  if (__builtin_add_overflow(a, b, &r)) throw EIntOverflow();
  return r;
}

template <std::integral T>
T CheckedSub(T a, T b) {
  T r;
  if (__builtin_sub_overflow(a, b, &r)) throw EIntOverflow();
  return r;
}

template <std::integral T>
T CheckedMul(T a, T b) {
  T r;
  if (__builtin_mul_overflow(a, b, &r)) throw EIntOverflow();
  return r;
}

// Integer division: a zero divisor raises EDivByZero, the one overflowing quotient EIntOverflow.
template <std::integral T>
T CheckedDiv(T a, T b) {
  if (b == 0) throw EDivByZero();
  if constexpr (std::is_signed_v<T>) {
    if (a == std::numeric_limits<T>::min() && b == -1) throw EIntOverflow();
  }
  return a / b;
}

template <std::integral T>
T CheckedMod(T a, T b) {
  if (b == 0) throw EDivByZero();
  if constexpr (std::is_signed_v<T>) {
    if (b == -1) return 0;
  }
  return a % b;
}

// The value converted to To; a value To cannot hold is a range error.
template <std::integral To, std::integral From>
To RangeChecked(From value) {
  if (!std::in_range<To>(value)) throw ERangeError();
  return static_cast<To>(value);
}

// table[index] of a declared array; an index outside it is a range error.
template <class T, std::size_t N>
const T& CheckedAt(const T (&table)[N], std::size_t index) {
  if (index >= N) throw ERangeError();
  return table[index];
}

// Raises ERangeError unless low <= index <= high.
template <std::integral T>
void CheckRange(T index, T low, T high) {
  if (index < low || index > high) throw ERangeError();
}

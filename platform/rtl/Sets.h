// Sets of a small enumeration as the platform's language stores them: member n is bit n of an
// unsigned integer (one byte for up to 8 members, four bytes for up to 32). Union +, difference -,
// intersection *, membership Contains.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <class E, class Bits = uint8_t>
class TSet {
  static_assert(std::is_enum_v<E>, "a set holds members of an enumeration");
  static_assert(std::is_unsigned_v<Bits>, "a set is stored in an unsigned integer");

 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E member : members) bits_ |= Bit(member);
  }

  // The set whose stored form is bits (member n present when bit n is set).
  static constexpr TSet FromBits(Bits bits) {
    TSet set;
    set.bits_ = bits;
    return set;
  }
  constexpr Bits ToBits() const { return bits_; }

  constexpr bool Contains(E member) const { return (bits_ & Bit(member)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }

  constexpr TSet& Include(E member) {
    bits_ |= Bit(member);
    return *this;
  }
  constexpr TSet& Exclude(E member) {
    bits_ &= static_cast<Bits>(~Bit(member));
    return *this;
  }

  constexpr TSet& operator+=(TSet other) {
    bits_ |= other.bits_;
    return *this;
  }
  constexpr TSet& operator-=(TSet other) {
    bits_ &= static_cast<Bits>(~other.bits_);
    return *this;
  }
  constexpr TSet& operator*=(TSet other) {
    bits_ &= other.bits_;
    return *this;
  }
  friend constexpr TSet operator+(TSet a, TSet b) { return a += b; }
  friend constexpr TSet operator-(TSet a, TSet b) { return a -= b; }
  friend constexpr TSet operator*(TSet a, TSet b) { return a *= b; }
  friend constexpr bool operator==(TSet a, TSet b) { return a.bits_ == b.bits_; }

 private:
  // Members must have ordinals below the bit width of the set.
  static constexpr Bits Bit(E member) {
    return static_cast<Bits>(Bits{1} << static_cast<unsigned>(member));
  }

  Bits bits_ = 0;
};

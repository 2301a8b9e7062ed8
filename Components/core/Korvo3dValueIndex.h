// The hash index behind the value lists' find-or-add: finds the first element whose bytes equal
// a run of values without walking the list. It keeps element numbers only and reads the values
// from the list's storage, so the list tells it when values may have changed (Invalidate); it is
// then rebuilt at the next lookup, as it is for another value size or fewer elements than it
// covers. Elements appended behind those it covers are taken in at the next lookup, so
// appending never costs a rebuild.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class T3dValueIndex {
 public:
  // Forget everything: the next lookup indexes the elements afresh.
  void Invalidate() { Valid_ = false; }

  // The first of the Count elements of ValueSize values at Values whose bytes equal those at
  // Key, or -1 when none does.
  int32_t Find(const float* Values, int32_t ValueSize, int32_t Count, const void* Key);

 private:
  // One slot of the open-addressed table: a 32-bit hash of the element and its number, -1 when
  // the slot is free.
  struct TSlot {
    uint32_t Hash;
    int32_t Element;
  };

  static uint32_t HashOf(const void* Bytes, size_t Size);
  // The slot holding an element equal to Key, or the free slot where it belongs.
  TSlot& SlotFor(const float* Values, const void* Key, uint32_t Hash);
  // Drops every slot and sizes the table for Count elements.
  void Reset(int32_t Count);
  // Doubles the table, placing each element again by its kept hash.
  void Grow();

  std::vector<TSlot> Slots_;
  size_t Used_ = 0;         // slots holding an element
  int32_t Covered_ = 0;     // elements 0 .. Covered_ - 1 are in the table (or equal an earlier one)
  int32_t ValueSize_ = 0;   // the value size they were indexed with
  bool Valid_ = false;
};

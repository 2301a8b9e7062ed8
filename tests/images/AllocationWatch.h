// Watches the allocations made through operator new, on every thread, while a watch is alive:
// it keeps the largest size asked for and refuses (std::bad_alloc) any above its limit, so that
// a test sees an allocation out of proportion to its input without that memory being taken.
// This test program replaces the global operator new and delete for it (AllocationWatch.cpp).
#pragma once

#include <cstddef>

class TAllocationWatch {
 public:
  explicit TAllocationWatch(size_t limit);
  ~TAllocationWatch();
  TAllocationWatch(const TAllocationWatch&) = delete;
  TAllocationWatch& operator=(const TAllocationWatch&) = delete;

  // The largest allocation asked for since the watch began, refused or not.
  size_t Largest() const;
};

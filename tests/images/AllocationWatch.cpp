// The replaced global operator new and delete of this test program: malloc and free, with the
// watch's record and limit. Every plain and array form is replaced, so that each allocation is
// freed by its own kind; the aligned forms stay the library's, in pairs as well.
#include "tests/images/AllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gWatching{false};
std::atomic<size_t> gLimit{0};
std::atomic<size_t> gLargest{0};

void* Allocate(size_t size) {
  if (gWatching.load(std::memory_order_relaxed)) {
    size_t largest = gLargest.load();
    while (size > largest && !gLargest.compare_exchange_weak(largest, size)) {
    }
    if (size > gLimit.load()) return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

TAllocationWatch::TAllocationWatch(size_t limit) {
  gLimit = limit;
  gLargest = 0;
  gWatching = true;
}

TAllocationWatch::~TAllocationWatch() { gWatching = false; }

size_t TAllocationWatch::Largest() const { return gLargest.load(); }

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

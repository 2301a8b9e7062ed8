// The layer's handle tables: each kind of handle (window, device context, rendering context,
// pbuffer, buffer region, module) is a 32-bit number handed out by one table. Numbers are never
// reused, so a stale handle never reaches a newer object, and each table starts at its own
// base so that a handle of one kind is never taken for another.
#pragma once

#include <cstdint>
#include <map>

namespace winimpl {

template <typename T>
class THandleTable {
 public:
  // first: the first number handed out; count: how many numbers the table may hand out.
  THandleTable(uint32_t first, uint32_t count) : next_(first), end_(first + count) {}

  // A new handle for item, or 0 when the table's numbers are used up.
  uint32_t Add(T item) {
    if (next_ == end_) return 0;
    const uint32_t handle = next_++;
    items_.emplace(handle, std::move(item));
    return handle;
  }
  // The item of handle, or null when the handle is not (or no longer) in the table.
  T* Find(uint32_t handle) {
    auto it = items_.find(handle);
    return it == items_.end() ? nullptr : &it->second;
  }
  bool Remove(uint32_t handle) { return items_.erase(handle) != 0; }
  std::map<uint32_t, T>& Items() { return items_; }

 private:
  uint32_t next_;
  uint32_t end_;
  std::map<uint32_t, T> items_;
};

// The bases of the tables.
constexpr uint32_t kWindowHandles = 0x10000000;
constexpr uint32_t kDcHandles = 0x20000000;
constexpr uint32_t kContextHandles = 0x30000000;
constexpr uint32_t kPbufferHandles = 0x40000000;
constexpr uint32_t kRegionHandles = 0x50000000;
constexpr uint32_t kHandlesPerTable = 0x10000000;

}  // namespace winimpl

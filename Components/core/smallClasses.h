// The engine's own lightweight pointer list, smallClasses::TList: the base of the pixel format
// list. It is not the platform's list class; it never owns its items and tells a derived class
// through Notify when an item enters or leaves.
#pragma once

#include <cstdint>

#include "platform/rtl/Object.h"

namespace smallClasses {

enum TListNotification : uint8_t { lnAdded = 0, lnDeleted = 2 };

// An ordered list of untyped pointers, 0-based. Slots between Count and Capacity are null.
class TList : public TObject {
 public:
  // The most slots a list may have; a larger capacity is refused.
  static constexpr int32_t MaxListSize = 134217727;

  TList() = default;
  // Clears the list; the items themselves are not freed. A derived class that reacts to
  // deletions in Notify calls Clear in its own destructor, since this one reaches only
  // TList's Notify.
  ~TList() override;

  // Appends item and returns its index; raises ERangeError when the storage cannot grow.
  int32_t Add(void* item);
  // Removes the item at index; an index outside 0..Count-1 does nothing.
  void Delete(int32_t index);
  // The item at index; null outside 0..Count-1.
  void* Get(int32_t index) const;
  // Replaces the item at index; an index outside 0..Count-1 or the same pointer does nothing.
  void Put(int32_t index, void* item);
  // Resizes the storage; ignored below Count, above MaxListSize or when unchanged.
  void SetCapacity(int32_t newCapacity);
  // Grows with null slots or deletes from the end, last item first.
  void SetCount(int32_t newCount);

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  // The item storage (Capacity slots); null while the list has no storage.
  void* const* Items() const { return items_; }

  // The virtual operations stand in their slot order: Grow, Notify, Clear.
 protected:
  // Enlarges the capacity by 4 up to 8 slots, by 16 up to 64, then by a quarter.
  virtual void Grow();
  // Called after item entered (lnAdded) or left (lnDeleted) the list; nothing here.
  virtual void Notify(void* item, TListNotification action);

 public:
  // Count 0, then no storage.
  virtual void Clear();

 private:
  void** items_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

}  // namespace smallClasses

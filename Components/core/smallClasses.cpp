// The engine's pointer list: growth, notifications and the index rules of its operations.
#include "Components/core/smallClasses.h"

#include <cstdlib>
#include <cstring>

#include "platform/rtl/Exceptions.h"

namespace smallClasses {

TList::~TList() { TList::Clear(); }

// Grows first when full; an index the storage cannot hold (the list is at its limit, or a
// derived Grow did not enlarge it) is a range error and the item is refused.
int32_t TList::Add(void* item) {
  if (count_ == capacity_) Grow();
  if (count_ >= capacity_) throw ERangeError();
  const int32_t index = count_;
  items_[index] = item;
  ++count_;
  if (item != nullptr) Notify(item, lnAdded);
  return index;
}

// Closes the gap and clears the freed slot at the end, so slots beyond Count stay null. A slot
// that is null already is left unwritten: a long list of null slots then stays untouched memory.
void TList::Delete(int32_t index) {
  if (index < 0 || index >= count_) return;
  void* item = items_[index];
  --count_;
  std::memmove(items_ + index, items_ + index + 1, sizeof(void*) * static_cast<size_t>(count_ - index));
  if (items_[count_] != nullptr) items_[count_] = nullptr;
  if (item != nullptr) Notify(item, lnDeleted);
}

void* TList::Get(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  return items_[index];
}

// Stores first, then tells of the old item leaving and the new one entering.
void TList::Put(int32_t index, void* item) {
  if (index < 0 || index >= count_) return;
  void* old = items_[index];
  if (item == old) return;
  items_[index] = item;
  if (old != nullptr) Notify(old, lnDeleted);
  if (item != nullptr) Notify(item, lnAdded);
}

// New storage starts zeroed (null slots); the items keep their places.
void TList::SetCapacity(int32_t newCapacity) {
  if (newCapacity < count_ || newCapacity > MaxListSize || newCapacity == capacity_) return;
  void** fresh = nullptr;
  if (newCapacity > 0) {
    fresh = static_cast<void**>(std::calloc(static_cast<size_t>(newCapacity), sizeof(void*)));
    if (fresh == nullptr) throw EOutOfMemory();
    if (count_ > 0) std::memcpy(fresh, items_, sizeof(void*) * static_cast<size_t>(count_));
  }
  std::free(items_);
  items_ = fresh;
  capacity_ = newCapacity;
}

// Slots beyond Count are already null, so growing only moves Count; shrinking deletes from the
// end so every removed item is notified, last first. Deleting the last item needs no move, so
// the loop does Delete's work for that case itself.
void TList::SetCount(int32_t newCount) {
  if (newCount < 0 || newCount > MaxListSize) return;
  if (newCount > capacity_) SetCapacity(newCount);
  if (newCount > count_) {
    count_ = newCount;
    return;
  }
  while (count_ > newCount) {
    --count_;
    void* item = items_[count_];
    if (item != nullptr) {
      items_[count_] = nullptr;
      Notify(item, lnDeleted);
    }
  }
}

void TList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

void TList::Grow() {
  int32_t delta = 4;
  if (capacity_ > 64) {
    delta = capacity_ / 4;
  } else if (capacity_ > 8) {
    delta = 16;
  }
  SetCapacity(capacity_ + delta);
}

void TList::Notify(void* item, TListNotification action) {
  (void)item;
  (void)action;
}

}  // namespace smallClasses

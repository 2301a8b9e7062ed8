// The interface list: every operation holds the list's lock.
#include "platform/rtl/InterfaceList.h"

#include "platform/rtl/Exceptions.h"

int32_t TInterfaceList::Add(const TRef<IInterface>& item) {
  std::lock_guard<std::mutex> guard(lock_);
  items_.push_back(item);
  return static_cast<int32_t>(items_.size() - 1);
}

int32_t TInterfaceList::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int32_t>(items_.size());
}

TRef<IInterface> TInterfaceList::Get(int32_t index) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (index < 0 || index >= static_cast<int32_t>(items_.size())) throw EListError::IndexOutOfBounds(index);
  return items_[static_cast<size_t>(index)];
}

// The references are released outside the lock, so an item freed by its release may use lists.
void TInterfaceList::Clear() {
  std::vector<TRef<IInterface>> released;
  {
    std::lock_guard<std::mutex> guard(lock_);
    released.swap(items_);
  }
}

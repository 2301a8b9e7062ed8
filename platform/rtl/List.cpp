// The pointer list.
#include "platform/rtl/List.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"

int32_t TList::Add(void* item) {
  items_.push_back(item);
  return static_cast<int32_t>(items_.size() - 1);
}

void TList::CheckIndex(int32_t index) const {
  // Items, SetItems and Delete rely on this test, as the vector's own indexing and erase do none:
  // with three items, 0 to 2 pass and -1 or 3 throws.
  if (index < 0 || index >= Count()) throw EListError::IndexOutOfBounds(index);
}

void* TList::Items(int32_t index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)];
}

void TList::SetItems(int32_t index, void* item) {
  CheckIndex(index);
  items_[static_cast<size_t>(index)] = item;
}

int32_t TList::IndexOf(void* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

void TList::Delete(int32_t index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
}

int32_t TList::Remove(void* item) {
  int32_t index = IndexOf(item);
  // A -1 must not reach Delete, whose index check would throw for it.
  if (index >= 0) Delete(index);
  return index;
}

void TList::Clear() { items_.clear(); }

void TList::Sort(TListSortCompare compare) {
  // stable_sort wants a strict "less than", so a result of 0 counts as not less.
  std::stable_sort(items_.begin(), items_.end(),
                   [compare](void* a, void* b) { return compare(a, b) < 0; });
}

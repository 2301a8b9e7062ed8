// The class library's pointer list: an ordered list of untyped item pointers that it does not
// own. Owning lists derive from it and free their items themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/Object.h"

// Answers < 0, 0 or > 0 as item1 sorts before, with or after item2.
using TListSortCompare = int (*)(void* item1, void* item2);

class TList : public TObject {
 public:
  // Appends item (null is allowed) and returns its index.
  int32_t Add(void* item);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // The item at index; outside 0..Count-1 raises "List index out of bounds (%d)".
  void* Items(int32_t index) const;
  void SetItems(int32_t index, void* item);
  // Index of the first occurrence of item; -1 when it is not in the list.
  int32_t IndexOf(void* item) const;
  // Removes the item at index; the ones behind it move up.
  void Delete(int32_t index);
  // Removes the first occurrence of item and answers its former index, or -1.
  int32_t Remove(void* item);
  // Empties the list; the items themselves are left alone.
  virtual void Clear();
  // Orders the items by compare; items that compare equal keep their order.
  void Sort(TListSortCompare compare);

  // The item at index as a T*: for lists that hold objects of one kind.
  template <class T>
  T* Get(int32_t index) const {
    return static_cast<T*>(Items(index));
  }

 private:
  void CheckIndex(int32_t index) const;

  std::vector<void*> items_;
};

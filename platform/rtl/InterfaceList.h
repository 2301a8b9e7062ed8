// The class library's interface list: an ordered list of counted interface references, guarded
// by a lock of its own so that one list may be used from several threads.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Object.h"

class TInterfaceList : public TObject {
 public:
  // Appends item (null is allowed) and returns its index.
  int32_t Add(const TRef<IInterface>& item);
  int32_t Count() const;
  // The item at index; outside 0..Count-1 raises "List index out of bounds (%d)".
  TRef<IInterface> Get(int32_t index) const;
  // Releases every item.
  void Clear();

 private:
  mutable std::mutex lock_;
  std::vector<TRef<IInterface>> items_;
};

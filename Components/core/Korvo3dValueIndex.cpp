// The value lists' hash index.
#include "Components/core/Korvo3dValueIndex.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace {

constexpr int32_t kFree = -1;
// Must be a power of two: probing masks with size - 1, and the table only ever doubles.
constexpr size_t kSmallestTable = 16;

}  // namespace

uint32_t T3dValueIndex::HashOf(const void* Bytes, size_t Size) {
  const size_t h = std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(Bytes), Size));
  // Widening to 64 bits keeps the shift by 32 defined even where size_t has 32 bits.
  return static_cast<uint32_t>(h ^ (static_cast<uint64_t>(h) >> 32));
}

T3dValueIndex::TSlot& T3dValueIndex::SlotFor(const float* Values, const void* Key, uint32_t Hash) {
  const size_t mask = Slots_.size() - 1;
  const size_t bytes = static_cast<size_t>(ValueSize_) * sizeof(float);
  for (size_t at = Hash & mask;; at = (at + 1) & mask) {
    TSlot& slot = Slots_[at];
    if (slot.Element == kFree) return slot;
    // The kept hash spares most byte comparisons. Bytes decide equality, so 0.0 and -0.0 differ,
    // while NaNs with the same bits match.
    if (slot.Hash == Hash &&
        std::memcmp(Values + static_cast<size_t>(slot.Element) * static_cast<size_t>(ValueSize_), Key, bytes) == 0)
      return slot;
  }
}

void T3dValueIndex::Reset(int32_t Count) {
  // For 20 elements the size goes 16, 32, 64, the first that is at least 40.
  size_t size = kSmallestTable;
  while (size < static_cast<size_t>(Count) * 2) size *= 2;
  Slots_.assign(size, TSlot{0, kFree});
  Used_ = 0;
  Covered_ = 0;
}

void T3dValueIndex::Grow() {
  std::vector<TSlot> old(Slots_.size() * 2, TSlot{0, kFree});
  old.swap(Slots_);
  const size_t mask = Slots_.size() - 1;
  for (const TSlot& slot : old) {
    if (slot.Element == kFree) continue;
    // Kept elements all differ, so the first free slot will do without comparing values.
    size_t at = slot.Hash & mask;
    while (Slots_[at].Element != kFree) at = (at + 1) & mask;
    Slots_[at] = slot;
  }
}

// The table is kept at most half full, so probes stay short and always meet a free slot.
int32_t T3dValueIndex::Find(const float* Values, int32_t ValueSize, int32_t Count, const void* Key) {
  // A shortened list or another value size leaves entries that no longer hold.
  if (!Valid_ || ValueSize != ValueSize_ || Count < Covered_) {
    ValueSize_ = ValueSize;
    Reset(Count);
    Valid_ = true;
  }
  const size_t bytes = static_cast<size_t>(ValueSize_) * sizeof(float);
  for (; Covered_ < Count; ++Covered_) {
    const float* element = Values + static_cast<size_t>(Covered_) * static_cast<size_t>(ValueSize_);
    const uint32_t hash = HashOf(element, bytes);
    TSlot& slot = SlotFor(Values, element, hash);
    if (slot.Element != kFree) continue;  // an earlier equal element answers for it
    slot = TSlot{hash, Covered_};
    // With 16 slots the ninth distinct element gives 18 > 16 and doubles the table. Grow replaces
    // the storage, so slot must not be used after it.
    if (++Used_ * 2 > Slots_.size()) Grow();
  }
  // A miss ends on a free slot, whose Element is already -1; Key itself is not inserted.
  return SlotFor(Values, Key, HashOf(Key, bytes)).Element;
}

// Value, face and index lists.
#include "Components/core/Korvo3dLists.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LittleEndian.h"
#include "platform/rtl/Streams.h"

namespace {

// Values read per piece while loading, so a damaged count allocates only what really arrives.
constexpr int32_t kLoadPiece = 16384;

// Resizes values to count floats; new ones are zero. Memory exhaustion is the platform's error.
void ResizeValues(T3dValueArray& values, int32_t count) {
  if (count < 0) throw ERangeError();
  try {
    values.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  } catch (const std::length_error&) {
    throw EOutOfMemory();
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// T3dValueList

int32_t T3dValueList::CapacityValues() const {
  if (Data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw EIntOverflow();
  return static_cast<int32_t>(Data.size());
}

float* T3dValueList::ElementAt(int32_t Index) {
  const int64_t first = CheckedMul(Index, ValueSize);
  const int64_t end = first + ValueSize;
  const auto size = static_cast<int64_t>(Data.size());
  if (first < 0 || first >= size || end > size) throw ERangeError();
  return Data.data() + first;
}

void T3dValueList::LoadFromStream(TStream& Stream) {
  uint8_t head[4];
  Stream.ReadBuffer(head, 4);
  const int32_t values = GetI32LE(head);
  const int32_t elements = CheckedDiv(values, ValueSize);
  if (values < 0 || values % ValueSize != 0) throw EReadError();
  std::vector<uint8_t> bytes;
  for (int32_t done = 0; done < values;) {
    const int32_t piece = values - done < kLoadPiece ? values - done : kLoadPiece;
    const size_t at = bytes.size();
    bytes.resize(at + static_cast<size_t>(piece) * 4);
    Stream.ReadBuffer(bytes.data() + at, piece * 4);
    done += piece;
  }
  SetCount(elements);
  ValuesChanged();
  for (int32_t i = 0; i < values; ++i) {
    const uint32_t bits = GetU32LE(bytes.data() + static_cast<size_t>(i) * 4);
    std::memcpy(&Data[static_cast<size_t>(i)], &bits, 4);
  }
}

void T3dValueList::SaveToStream(TStream& Stream) {
  const int32_t values = CheckedMul(GetCount(), ValueSize);
  // A capacity set below the count leaves elements without storage; refuse to write them.
  if (static_cast<size_t>(values) > Data.size()) throw ERangeError();
  uint8_t head[4];
  PutU32LE(head, static_cast<uint32_t>(values));
  Stream.WriteBuffer(head, 4);
  if (values == 0) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(values) * 4);
  for (int32_t i = 0; i < values; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &Data[static_cast<size_t>(i)], 4);
    PutU32LE(bytes.data() + static_cast<size_t>(i) * 4, bits);
  }
  Stream.WriteBuffer(bytes.data(), CheckedMul(values, 4));
}

// Growing only appends zero storage; shrinking loses values the index may cover.
void T3dValueList::SetCapacity(int32_t NewCapacity) {
  const int32_t values = CheckedMul(NewCapacity, ValueSize);
  if (static_cast<size_t>(values) < Data.size()) ValuesChanged();
  ResizeValues(Data, values);
}

void T3dValueList::SetCount(int32_t NewCount) {
  // A negative count would let the next Add write in front of the storage.
  if (NewCount < 0) throw ERangeError();
  const int32_t values = CheckedMul(NewCount, ValueSize);
  if (NewCount >= GetCapacity()) SetCapacity(CheckedAdd(NewCount, 1));
  // A longer count appends what the storage holds, which the find index takes in as it comes;
  // behind a shorter one, Add overwrites elements the index covers.
  if (values < Count) ValuesChanged();
  Count = values;
}

void T3dValueList::SetValueSize(int32_t NewValueSize) {
  if (NewValueSize < 0) throw ERangeError();
  if (ValueSize > 0)
    InsertValues(ValueSize, CheckedSub(NewValueSize, ValueSize));
  else
    ValueSize = NewValueSize;
}

int32_t T3dValueList::GetCapacity() { return CheckedDiv(CapacityValues(), ValueSize); }

int32_t T3dValueList::GetCount() { return CheckedDiv(Count, ValueSize); }

T3dValueArray& T3dValueList::GetData() {
  ValuesChanged();
  return Data;
}

void* T3dValueList::GetItem(int32_t Index) {
  float* element = ElementAt(Index);
  ValuesChanged();
  return element;
}

void T3dValueList::SetItem(int32_t Index, const void* Values) {
  float* element = ElementAt(Index);
  ValuesChanged();
  std::memmove(element, Values, static_cast<size_t>(ValueSize) * 4);
}

// Rebuilds the storage with N zero values before value Position of every element; without
// storage only the value size changes. Nothing changes when a check fails.
void T3dValueList::InsertValues(int32_t Position, int32_t N) {
  CheckRange(Position, 0, ValueSize);
  const int32_t newSize = CheckedAdd(ValueSize, N);
  if (newSize < 0) throw ERangeError();
  if (Data.empty()) {
    const int32_t elements = ValueSize > 0 ? Count / ValueSize : 0;
    Count = CheckedMul(elements, newSize);
    ValueSize = newSize;
    return;
  }
  // Fewer values per element cannot hold the old ones.
  if (N < 0) throw ERangeError();
  const int32_t capacityElements = CheckedDiv(CapacityValues(), ValueSize);
  const int32_t countElements = Count / ValueSize;
  T3dValueArray values;
  ResizeValues(values, CheckedMul(capacityElements, newSize));
  const auto walk = static_cast<size_t>(capacityElements);
  const auto oldSize = static_cast<size_t>(ValueSize);
  const auto width = static_cast<size_t>(newSize);
  const auto head = static_cast<size_t>(Position);
  for (size_t e = 0; e < walk; ++e) {
    const float* from = Data.data() + e * oldSize;
    float* to = values.data() + e * width;
    std::memcpy(to, from, head * 4);
    std::memcpy(to + head + static_cast<size_t>(N), from + head, (oldSize - head) * 4);
  }
  const int32_t newCount = CheckedMul(countElements, newSize);
  Data = std::move(values);
  ValueSize = newSize;
  Count = newCount;
}

void T3dValueList::Add(const void* Values) {
  const int32_t count = GetCount();
  // An element of this list handed back to Add must survive the storage's reallocation.
  std::vector<float> copy;
  const auto from = reinterpret_cast<uintptr_t>(Values);
  const auto begin = reinterpret_cast<uintptr_t>(Data.data());
  if (!Data.empty() && from >= begin && from < begin + Data.size() * sizeof(float)) {
    copy.resize(static_cast<size_t>(ValueSize));
    std::memcpy(copy.data(), Values, copy.size() * 4);
    Values = copy.data();
  }
  if (count >= GetCapacity()) SetCapacity(CheckedAdd(count, 1));
  SetCount(count + 1);
  std::memcpy(ElementAt(count), Values, static_cast<size_t>(ValueSize) * 4);
}

// Equal means all the element's bytes: +0.0 and -0.0 differ, NaNs of the same bits match. A
// counted element without storage (a capacity set below the count) is a range error once the
// search reaches it, as a walk over the elements in order would find.
int32_t T3dValueList::FindOrAdd(const void* Values) {
  const int32_t count = GetCount();
  (void)CheckedMul(ValueSize, 4);  // an element's bytes must be countable
  const int32_t stored = std::min(count, CheckedDiv(CapacityValues(), ValueSize));
  const int32_t found = FindIndex.Find(Data.data(), ValueSize, stored, Values);
  if (found >= 0) return found;
  if (stored < count) throw ERangeError();
  Add(Values);
  return GetCount() - 1;
}

// ---------------------------------------------------------------------------------------------
// T3dFaceList

T3dFaceList::T3dFaceList() { SetValueSize(16); }

void T3dFaceList::AddFace(const T3dFace* Face) { Add(Face); }

void T3dFaceList::AddPrimitives(int32_t First, int32_t IndexCount, T3dPrimitive Kind, int32_t Material) {
  (void)Material;
  // Reserved0 and the filling bytes carry no meaning; zero keeps equal faces bytewise equal.
  T3dFace face;
  std::memset(&face, 0, sizeof face);
  face.First = First;
  face.Count = IndexCount;
  face.Kind = Kind;
  Add(&face);
}

// ---------------------------------------------------------------------------------------------
// T3dIndexList

T3dIndexList::T3dIndexList() { SetValueSize(1); }

void T3dIndexList::AddIndex(int32_t Index) { Add(&Index); }

void T3dIndexList::CreateBuffer(TRef<I3dDevice> Device, TRef<I3dIndexBuffer>& Buffer) {
  (void)Device;
  Buffer.Reset();
}

// Value lists (part of the engine's base unit): the growable array of fixed-size elements of
// 32-bit float values behind the plain value list, the face list (T3dFace records) and the
// index list (32-bit indices). Face records and indices are kept bit for bit in the float
// slots, never converted, so the arrays can be handed to the graphics API as they are.
#pragma once

#include <cstdint>

#include "Components/core/Korvo3dBase.h"
#include "Components/core/Korvo3dValueIndex.h"

// The plain value list: counted in elements at the interface, kept in values inside. Every
// element conversion is overflow-checked; a value size of 0 makes counting a division error.
class T3dValueList : public TInterfaced<I3dValueList> {
 public:
  T3dValueList() = default;

  // Reads what SaveToStream writes: a 32-bit count of values, then the values, taken as
  // elements of the current value size. The list is unchanged when the read fails.
  void LoadFromStream(TStream& Stream) override;
  // Writes the number of values as a 32-bit little-endian integer, then the values.
  void SaveToStream(TStream& Stream) override;
  void SetCapacity(int32_t NewCapacity) override;
  // Sets the count and keeps at least one spare element behind it.
  void SetCount(int32_t NewCount) override;
  // Widens every element at its end on a list that has a value size; else just sets it.
  void SetValueSize(int32_t NewValueSize) override;
  // The storage itself. The caller may write through it, so FindOrAdd indexes the elements
  // afresh next time; writes through a reference kept past that FindOrAdd are not seen by it.
  T3dValueArray& GetData() override;
  int32_t GetCapacity() override;
  int32_t GetCount() override;
  int32_t GetValueSize() override { return ValueSize; }
  // Address of element Index's first value; the element must lie inside the storage (the
  // spare area included), else ERangeError.
  void* GetItem(int32_t Index) override;
  void SetItem(int32_t Index, const void* Values) override;
  // Inserts N zero values before value Position of every element.
  void InsertValues(int32_t Position, int32_t N) override;
  // Appends one element copied from Values; the storage grows by one element per call.
  void Add(const void* Values) override;
  // The index of the first element bytewise equal to Values; else appends it. Found through a
  // hash index of the elements, which every operation that may change values invalidates.
  int32_t FindOrAdd(const void* Values) override;

  // ---- fields ----
  // The capacity in values is the length of Data itself and is kept nowhere else: callers
  // resize, clear and swap Data through GetData, and a separate count would go stale.
  int32_t Count = 0;      // values in use
  int32_t ValueSize = 0;  // values per element
  T3dValueArray Data;

 protected:
  // The capacity in values: the length of Data (EIntOverflow beyond what an int holds).
  int32_t CapacityValues() const;
  // Address of element Index, which must lie wholly inside Data (ERangeError).
  float* ElementAt(int32_t Index);
  // To be called wherever values may change other than by appending (a writable address handed
  // out counts): FindOrAdd then indexes the elements afresh.
  void ValuesChanged() { FindIndex.Invalidate(); }

 private:
  // Writes to the public fields bypass it: change values through the operations.
  T3dValueIndex FindIndex;
};

// A value list of T3dFace records, 16 values each.
class T3dFaceList : public TImplements<T3dValueList, I3dFaceList> {
 public:
  T3dFaceList();

  void AddFace(const T3dFace* Face) override;
  // Appends a face of First, IndexCount and Kind; Material is not stored.
  void AddPrimitives(int32_t First, int32_t IndexCount, T3dPrimitive Kind, int32_t Material) override;
};

// A value list of 32-bit indices, one value each.
class T3dIndexList : public TImplements<T3dValueList, I3dIndexList> {
 public:
  T3dIndexList();

  void AddIndex(int32_t Index) override;
  // Makes no buffer: Buffer comes back null.
  void CreateBuffer(TRef<I3dDevice> Device, TRef<I3dIndexBuffer>& Buffer) override;
};

// Little-endian fields of p3d payloads, read one by one from a stream, and the check that a
// count read from the file fits in the bytes that are left. Used by the loader and its readers.
#pragma once

#include <bit>
#include <cstdint>

#include "Components/core/Color_decl.h"
#include "Components/core/Geometry_decl.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LittleEndian.h"
#include "platform/rtl/Streams.h"

namespace p3dfields {

inline uint32_t ReadUInt(TStream& Stream) {
  uint8_t bytes[4];
  Stream.ReadBuffer(bytes, 4);
  return GetU32LE(bytes);
}
inline int32_t ReadInt(TStream& Stream) { return static_cast<int32_t>(ReadUInt(Stream)); }
inline float ReadFloat(TStream& Stream) { return std::bit_cast<float>(ReadUInt(Stream)); }

inline TVector3f ReadVector3(TStream& Stream) {
  const float x = ReadFloat(Stream);
  const float y = ReadFloat(Stream);
  return {x, y, ReadFloat(Stream)};
}

inline TColor4f ReadColor4(TStream& Stream) {
  const float r = ReadFloat(Stream);
  const float g = ReadFloat(Stream);
  const float b = ReadFloat(Stream);
  return {r, g, b, ReadFloat(Stream)};
}

// A quaternion stored as X, Y, Z, W.
inline TQuaternion4f ReadQuaternionXYZW(TStream& Stream) {
  const float x = ReadFloat(Stream);
  const float y = ReadFloat(Stream);
  const float z = ReadFloat(Stream);
  return {ReadFloat(Stream), x, y, z};
}

// The float stored at byte offset Offset of a block.
inline float FloatAt(const uint8_t* Block, size_t Offset) { return std::bit_cast<float>(GetU32LE(Block + Offset)); }

inline int64_t BytesLeft(TStream& Stream) {
  const int64_t position = Stream.GetPosition();
  return Stream.GetSize() - position;
}

// Whether Count elements of ElementBytes each (Count >= 0) fit in the bytes left.
inline bool Fits(TStream& Stream, int64_t Count, int64_t ElementBytes) {
  return Count >= 0 && Count * ElementBytes <= BytesLeft(Stream);
}

// Raises the stream's read error unless they fit: the read would come up short anyway, and
// nothing is allocated for a count the file cannot back.
inline void CheckFits(TStream& Stream, int64_t Count, int64_t ElementBytes) {
  if (!Fits(Stream, Count, ElementBytes)) throw EReadError();
}

}  // namespace p3dfields

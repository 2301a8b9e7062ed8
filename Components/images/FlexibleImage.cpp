// The image container: description, owned or borrowed element block, element addressing and
// the whole-image operations.
#include "Components/images/FlexibleImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"

namespace {

// A new block of size bytes; its contents are not part of any promise (they happen to be zero).
void* AllocateBlock(uint32_t size) {
  void* block = std::calloc(size, 1);
  if (block == nullptr && size != 0) throw EOutOfMemory();
  return block;
}

}  // namespace

TFlexibleImage::~TFlexibleImage() { ReleaseBlock(); }

void TFlexibleImage::ReleaseBlock() {
  if (Owned) std::free(Data);
  Owned = false;
  Data = nullptr;
}

void TFlexibleImage::SetFormat(TFlexibleFormat format) {
  Format = format;
  Channels = FlexibleChannelCount(format);
}

void TFlexibleImage::SetWidth(uint32_t width) { Width = std::max(width, 1u); }
void TFlexibleImage::SetHeight(uint32_t height) { Height = std::max(height, 1u); }
void TFlexibleImage::SetDepth(uint32_t depth) { Depth = std::max(depth, 1u); }

uint32_t TFlexibleImage::GetDataSize() {
  uint32_t size = CheckedMul(Width, Height);
  size = CheckedMul(size, Depth);
  size = CheckedMul(size, FlexibleChannelCount(Format));
  return CheckedMul(size, FlexibleElementSize(DataType));
}

uint32_t TFlexibleImage::ElementIndex(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) {
  uint32_t index = CheckedAdd(CheckedMul(z, Height), y);
  index = CheckedAdd(CheckedMul(index, Width), x);
  return CheckedAdd(CheckedMul(index, Channels), static_cast<uint32_t>(channel));
}

void TFlexibleImage::CheckDefined() {
  (void)CheckedSub(Width, 1u);
  (void)CheckedSub(Height, 1u);
  (void)CheckedSub(Depth, 1u);
}

// Elements are copied bytewise: a borrowed block need not be aligned for the element type.
template <class T>
T TFlexibleImage::ReadElement(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) {
  const size_t offset = static_cast<size_t>(ElementIndex(x, y, z, channel)) * sizeof(T);
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(Data) + offset, sizeof(T));
  return value;
}

template <class T>
void TFlexibleImage::WriteElement(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, T value) {
  const size_t offset = static_cast<size_t>(ElementIndex(x, y, z, channel)) * sizeof(T);
  std::memcpy(static_cast<uint8_t*>(Data) + offset, &value, sizeof(T));
}

uint8_t TFlexibleImage::GetByte(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) {
  return ReadElement<uint8_t>(x, y, z, channel);
}
void TFlexibleImage::SetByte(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, uint8_t value) {
  WriteElement(x, y, z, channel, value);
}
int8_t TFlexibleImage::GetShortInt(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) {
  return ReadElement<int8_t>(x, y, z, channel);
}
void TFlexibleImage::SetShortInt(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, int8_t value) {
  WriteElement(x, y, z, channel, value);
}
uint16_t TFlexibleImage::GetWord(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) {
  return ReadElement<uint16_t>(x, y, z, channel);
}
void TFlexibleImage::SetWord(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, uint16_t value) {
  WriteElement(x, y, z, channel, value);
}
int16_t TFlexibleImage::GetSmallInt(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) {
  return ReadElement<int16_t>(x, y, z, channel);
}
void TFlexibleImage::SetSmallInt(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, int16_t value) {
  WriteElement(x, y, z, channel, value);
}
uint32_t TFlexibleImage::GetCardinal(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) {
  return ReadElement<uint32_t>(x, y, z, channel);
}
void TFlexibleImage::SetCardinal(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, uint32_t value) {
  WriteElement(x, y, z, channel, value);
}
int32_t TFlexibleImage::GetInteger(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) {
  return ReadElement<int32_t>(x, y, z, channel);
}
void TFlexibleImage::SetInteger(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, int32_t value) {
  WriteElement(x, y, z, channel, value);
}
float TFlexibleImage::GetSingle(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) {
  return ReadElement<float>(x, y, z, channel);
}
void TFlexibleImage::SetSingle(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, float value) {
  WriteElement(x, y, z, channel, value);
}
double TFlexibleImage::GetDouble(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) {
  return ReadElement<double>(x, y, z, channel);
}
void TFlexibleImage::SetDouble(uint32_t x, uint32_t y, uint32_t z, uint8_t channel, double value) {
  WriteElement(x, y, z, channel, value);
}

// Copies every pixel, all its channels as whole elements, to its mirrored place in a temporary
// block, then the temporary block over the image's. Each slice is mirrored by itself.
void TFlexibleImage::Flip(bool mirrorX, bool mirrorY) {
  CheckDefined();
  const uint32_t size = GetDataSize();
  // An image described by its setters alone has no elements to move.
  if (Data == nullptr) return;
  const std::unique_ptr<uint8_t, decltype(&std::free)> mirrored(static_cast<uint8_t*>(AllocateBlock(size)), &std::free);
  const size_t elementSize = FlexibleElementSize(DataType);
  const size_t pixelSize = Channels * elementSize;
  const auto* source = static_cast<const uint8_t*>(Data);
  for (uint32_t z = 0; z < Depth; ++z) {
    for (uint32_t y = 0; y < Height; ++y) {
      const uint32_t targetY = mirrorY ? Height - 1 - y : y;
      if (!mirrorX) {
        std::memcpy(mirrored.get() + ElementIndex(0, targetY, z, 0) * elementSize,
                    source + ElementIndex(0, y, z, 0) * elementSize, Width * pixelSize);
        continue;
      }
      for (uint32_t x = 0; x < Width; ++x) {
        std::memcpy(mirrored.get() + ElementIndex(Width - 1 - x, targetY, z, 0) * elementSize,
                    source + ElementIndex(x, y, z, 0) * elementSize, pixelSize);
      }
    }
  }
  std::memcpy(Data, mirrored.get(), size);
}

void TFlexibleImage::FlipVertical() { Flip(false, true); }
void TFlexibleImage::FlipHorizontal() { Flip(true, false); }

// Zeroes every element of the block, of whatever type: all-zero bytes are 0 and 0.0 alike.
void TFlexibleImage::Clear() {
  CheckDefined();
  const uint32_t size = GetDataSize();
  if (Data != nullptr) std::memset(Data, 0, size);
}

// Becomes an owned copy of Source. The previous block is released only after the copy, so a
// source that is this image, or that borrows this image's block, is copied intact.
void TFlexibleImage::Assign(TRef<IFlexibleImage> source) {
  if (!source) return;
  void* previous = Data;
  const bool previousOwned = Owned;
  Owned = false;
  try {
    Init(nullptr, source->GetWidth(), source->GetHeight(), source->GetDepth(), source->GetDataType(),
         source->GetFormat());
  } catch (...) {
    if (previousOwned) std::free(previous);
    throw;
  }
  const void* from = source.Get() == static_cast<IFlexibleImage*>(this) ? previous : source->GetData();
  // A source that was never defined has no block; the copy keeps the contents of a new block.
  if (from != nullptr) std::memcpy(Data, from, GetDataSize());
  if (previousOwned) std::free(previous);
}

void TFlexibleImage::Init(void* data, uint32_t width, uint32_t height, uint32_t depth, TFlexibleDataType dataType,
                          TFlexibleFormat format) {
  // The old block goes first; until the new one exists the image holds none.
  ReleaseBlock();
  SetWidth(width);
  SetHeight(height);
  SetDepth(depth);
  SetFormat(format);
  DataType = dataType;
  if (data != nullptr) {
    Data = data;
    return;
  }
  Data = AllocateBlock(GetDataSize());
  Owned = true;
}

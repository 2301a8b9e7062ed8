// Reading and writing k3dTex files.
#include "Components/images/k3dTex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LittleEndian.h"

bool Isk3dTexMagic(const uint8_t* bytes) { return std::memcmp(bytes, k3dTexMagic, sizeof k3dTexMagic) == 0; }

Tk3dTexPicture Readk3dTexBody(TStream& stream) {
  uint8_t extents[12];
  // Read may return fewer bytes than asked without raising, so the count is compared here.
  if (stream.Read(extents, sizeof extents) != static_cast<int32_t>(sizeof extents))
    throw EInvalidGraphic("The k3dTex data ends inside its header");
  Tk3dTexPicture picture;
  picture.Width = GetI32LE(extents);
  picture.Height = GetI32LE(extents + 4);
  picture.Depth = GetI32LE(extents + 8);
  // This must come before the multiplication: extents of -2, -2 and 1 would otherwise pass as a
  // plausible 16 bytes.
  if (picture.Height < 0 || picture.Depth < 0 || picture.Width < 0) throw ERangeError();
  // The number of pixel bytes expected in the stream, which is 0 as soon as one extent is 0.
  const int32_t count = CheckedMul(CheckedMul(CheckedMul(picture.Width, picture.Height), picture.Depth), int32_t{4});
  // The block holds at least one pixel per extent, as the container does; an extent of 0 must
  // not make the others count for nothing.
  const int64_t blockPixels =
      int64_t{std::max(picture.Width, 1)} * std::max(picture.Height, 1) * std::max(picture.Depth, 1);
  // With one extent 0, count is 0 whatever the others are, so only this test limits the block. The
  // 64-bit product cannot overflow then, as the two remaining factors are each below 2^31.
  if (blockPixels > MaxGraphicPixels) throw EInvalidGraphic("The k3dTex texture is too large");
  const int64_t remaining = int64_t{stream.GetSize()} - stream.GetPosition();
  if (remaining < count) throw EInvalidGraphic("The k3dTex data ends before its pixels are complete");
  const auto blockSize = static_cast<size_t>(blockPixels) * 4;
  // Zero-filled because count can be smaller than the block: 0 x 4 x 4 reads nothing, yet gets 16
  // pixels, 64 bytes. Pixels owns the block at once, so a failing read below still frees it.
  picture.Pixels.reset(std::calloc(blockSize, 1));
  if (!picture.Pixels) throw EOutOfMemory();
  stream.ReadBuffer(picture.Pixels.get(), count);
  return picture;
}

void Writek3dTex(const std::string& fileName, IFlexibleImage& image) {
  if (image.GetDataType() != fdtByte || image.GetFormat() != ffRGBA)
    throw EConvertError("Only RGBA byte images can be saved as k3dTex");
  uint8_t header[k3dTexHeaderSize];
  std::memcpy(header, k3dTexMagic, sizeof k3dTexMagic);
  PutU32LE(header + 6, static_cast<uint32_t>(RangeChecked<int32_t>(image.GetWidth())));
  PutU32LE(header + 10, static_cast<uint32_t>(RangeChecked<int32_t>(image.GetHeight())));
  PutU32LE(header + 14, static_cast<uint32_t>(RangeChecked<int32_t>(image.GetDepth())));
  const uint32_t size = image.GetInstance()->GetDataSize();
  // Tested before the file is created, since fmCreate would already have emptied an existing one.
  if (size > 0 && image.GetData() == nullptr) throw EConvertError("The image has no pixels to save");
  TFileStream file(fileName, fmCreate);
  file.WriteBuffer(header, sizeof header);
  // The pixels in storage order, Z, then Y, then X: the element block as it stands.
  if (size > 0) file.WriteBuffer(image.GetData(), RangeChecked<int32_t>(size));
}

// The engine's raw texture file, k3dTex: the six magic bytes "k3dTex", width, height and depth
// as little-endian 32-bit signed integers, then the pixels of an RGBA byte image exactly as the
// image container holds them (X fastest, then rows, then slices), no compression, nothing after.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/images/FlexibleImage.h"
#include "platform/graphics/PixelBlock.h"
#include "platform/rtl/Streams.h"

constexpr char k3dTexMagic[6] = {'k', '3', 'd', 'T', 'e', 'x'};
constexpr int32_t k3dTexHeaderSize = 18;

// Whether six bytes are the magic, byte for byte (letter case counts).
bool Isk3dTexMagic(const uint8_t* bytes);

// A decoded k3dTex picture: the header's extents and an element block sized as the image
// container sizes it (each extent at least 1, four bytes per pixel), made by std::malloc as the
// container's blocks are.
struct Tk3dTexPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Depth = 0;
  std::unique_ptr<void, TFreeBlock> Pixels;
};

// Reads the rest of a k3dTex file whose magic has just been read. A negative extent (tested in
// the order height, depth, width) raises the range error and a width x height x depth x 4 beyond
// the signed 32-bit range the integer-overflow error. The file is not trusted: a header that
// ends early, a picture of more than MaxGraphicPixels pixels, or fewer pixel bytes than the
// header promises raise EInvalidGraphic, the last two before the block is allocated.
Tk3dTexPicture Readk3dTexBody(TStream& stream);

// Writes an fdtByte ffRGBA image to the file, replacing one of that name. Any other element
// type or layout raises EConvertError before the file is made; an extent above the signed
// 32-bit range raises the range error.
void Writek3dTex(const std::string& fileName, IFlexibleImage& image);

// Fuzz target: arbitrary bytes loaded as a texture image, so that the content detection sends
// them to the k3dTex, TGA or JPEG decoder. A failed load must leave the new image empty; a
// successful one must hold a whole block, and a picture that passes through the TGA writer
// must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Components/images/TextureImage.h"
#include "platform/graphics/Targa.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Pictures up to this many pixels also go through the TGA writer and reader.
constexpr uint32_t kRoundTripPixels = 1 << 16;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The image's slice 0 as a bitmap, written as TGA and read back: the same rows.
void RoundTrip(T3dImage& image) {
  TBitmap* bitmap = image.ToBitmap(0);
  TTargaGraphic copy;
  copy.SetPixelFormat(bitmap->GetPixelFormat());
  copy.SetWidth(bitmap->GetWidth());
  copy.SetHeight(bitmap->GetHeight());
  copy.SetPalette(bitmap->GetPalette());
  const size_t rowBytes = static_cast<size_t>(bitmap->GetWidth()) * (bitmap->GetPixelFormat() == pf8bit    ? 1
                                                                     : bitmap->GetPixelFormat() == pf24bit ? 3
                                                                                                           : 4);
  for (int32_t y = 0; y < bitmap->GetHeight(); ++y) std::memcpy(copy.ScanLine(y), bitmap->ScanLine(y), rowBytes);
  TMemoryStream file;
  copy.SaveToStream(file);
  file.SetPosition(0);
  TTargaGraphic back;
  back.LoadFromStream(file);
  Check(back.GetWidth() == copy.GetWidth() && back.GetHeight() == copy.GetHeight());
  Check(back.GetPixelFormat() == copy.GetPixelFormat());
  for (int32_t y = 0; y < copy.GetHeight(); ++y) Check(std::memcmp(back.ScanLine(y), copy.ScanLine(y), rowBytes) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  TMemoryStream stream;
  if (size > 0) stream.WriteBuffer(data, static_cast<int32_t>(size));
  stream.SetPosition(0);
  auto* object = new T3dImage;
  TRef<I3dImage> image = object;
  try {
    image->LoadFromStream(stream);
  } catch (const Exception&) {
    Check(image->GetWidth() == 0 && image->GetHeight() == 0 && image->GetDepth() == 0 && image->GetData() == nullptr);
    return 0;
  }
  Check(image->GetWidth() >= 1 && image->GetHeight() >= 1 && image->GetDepth() >= 1);
  Check(image->GetDataType() == fdtByte && image->GetData() != nullptr);
  // The block's first and last bytes are read, so AddressSanitizer sees a block shorter than
  // the image's description.
  const auto* block = static_cast<const volatile uint8_t*>(image->GetData());
  (void)block[0];
  (void)block[object->GetDataSize() - 1];
  // TGA holds 16-bit extents.
  if (image->GetWidth() <= 0xFFFF && image->GetHeight() <= 0xFFFF &&
      image->GetWidth() * image->GetHeight() <= kRoundTripPixels)
    RoundTrip(*object);
  return 0;
}

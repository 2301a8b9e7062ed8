// The engine's texture image: the extended image that fills itself from k3dTex, TGA and JPEG
// data (by content, in that order), from a bitmap, or at the size of a render context; saves
// TGA and k3dTex files; and builds the faces of a normalisation cube map. Pictures decoded from
// TGA and JPEG keep their bottom row as row 0, the order in which textures are uploaded.
#pragma once

#include <cstdint>
#include <string>

#include "Components/core/Korvo3dBase.h"
#include "Components/images/ExtendedImage.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelBlock.h"
#include "platform/rtl/Streams.h"

class T3dImage : public TImplements<TExtendedImage, I3dImage> {
 public:
  // Opens the name as an asset stream and loads it; errors pass to the caller.
  void LoadFromFile(const std::string& fileName) override;
  // k3dTex by its magic (taken as stored), else the reader the format list finds by content,
  // else JPEG; the last two are flipped so the picture's bottom row is row 0. A failure of any
  // kind leaves the image as it was.
  void LoadFromStream(TStream& stream) override;
  // A byte image of depth 1 with the bitmap's rows in its order (top row is row 0); device and
  // custom pixel formats leave the image unchanged.
  void LoadFromBitmap(TBitmap& bitmap) override;
  // LoadFromFile answering false instead of raising; the image then keeps its previous state.
  bool TryLoadFromFile(const char* fileName) override;
  // Kind 0 writes a TGA file of slice 0 (row 0 at the bottom), Kind 1 a k3dTex file, any other
  // Kind nothing; true in all three cases.
  bool SaveToFile(const char* fileName, uint8_t kind) override;
  // Keeps the context, then defines an owned block of the context's width, height and depth.
  bool AttachContext(TRef<I3dContext> context, TFlexibleDataType dataType, TFlexibleFormat format) override;
  // A Size x Size RGB byte image of the unit direction through each texel of one cube face.
  bool MakeNormalizationCubeFace(int32_t size, T3dCubeFace face) override;
  int32_t ReservedA(int32_t reserved) override;
  void SetContext(TRef<I3dContext> context) override { Context = context; }
  TRef<I3dContext> GetContext() override { return Context; }
  bool Refresh(int32_t level) override;

 protected:
  // The render context the image was attached to.
  TRef<I3dContext> Context;

 private:
  // LoadFromBitmap, with the rows stored bottom row first when bottomUp is set: the load and the
  // flip that follows it done in one pass.
  void CopyBitmap(TBitmap& bitmap, bool bottomUp);
  // Takes over a decoded picture's block as a byte image of depth 1.
  void AdoptPixels(TPixelBlock picture);
  // Takes over a malloc'd block as the image's own byte image of that size and layout.
  void Adopt(void* block, uint32_t width, uint32_t height, uint32_t depth, TFlexibleFormat format);
  void LoadTexture(TStream& stream);
  void SaveTarga(const std::string& fileName);
};

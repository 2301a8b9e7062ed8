// The image reader pack's graphics and its global format list. Each reader class of the pack
// is a bitmap that decodes a whole picture into itself (and may also decode straight into a
// pixel block); the list finds the class that accepts a stream's content, trying the pack's
// classes in the order they were registered.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelBlock.h"
#include "platform/rtl/Streams.h"

// A reader of the pack: a bitmap that fills itself, top row first, from a stream.
class TGraphicExGraphic : public TBitmap {
 public:
  // Decodes the picture at the stream's current position. Data it cannot decode raises
  // EInvalidGraphic, and the bitmap's pixels are then of no use.
  virtual void LoadFromStream(TStream& stream) = 0;
};

// What the pack knows of one reader class: its name, its content test and how to make one.
struct TGraphicExGraphicClass {
  const char* ClassName;
  // True when the data at the stream's position is this class's; the position is kept.
  bool (*CanLoad)(TStream& stream);
  std::unique_ptr<TGraphicExGraphic> (*Create)();
  // Decodes the picture straight into a pixel block, for callers that keep pictures that way;
  // none for a class that only decodes into itself.
  TPixelBlock (*LoadPixels)(TStream& stream, TRowOrder order) = nullptr;
};

class TFileFormatList : public TObject {
 public:
  // The list with the pack's own readers registered, the TGA reader first.
  TFileFormatList();

  void RegisterFileFormat(const TGraphicExGraphicClass& graphicClass);
  // The first registered class whose content test accepts the stream, or null. The stream is
  // left where it was, whatever the tests read.
  const TGraphicExGraphicClass* GraphicFromContent(TStream& stream) const;

 private:
  std::vector<const TGraphicExGraphicClass*> classes_;
};

// The pack's one format list, made on first use.
TFileFormatList& FileFormatList();
